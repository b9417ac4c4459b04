/*
 * Swallows Alt+character key presses before a surface's text boxes handle them, through one event
 * filter shared by the line edits, plain text edits and spin boxes it holds.
 */
#include "ui/common/accesskeyguard.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tintwell {

namespace {

class AccessKeyGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Alt+F carries the text "f" and is stopped; Alt+Left has no text and Alt+Backspace
            // only a control character, so both still reach the box.
            const Qt::KeyboardModifiers held = key->modifiers();
            // A shortcut that matched never arrives here; what does is an
            // access key nobody takes now.
            if ((held & Qt::AltModifier) && !(held & (Qt::ControlModifier | Qt::MetaModifier)) &&
                !key->text().isEmpty() && key->text().at(0).isPrint())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void keepAccessKeysOutOfBoxes(QWidget* surface)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(surface);
#else
    // The surface owns the guard and deletes it with itself.
    auto* guard = new AccessKeyGuard(surface);
    // The search covers nested children too, but only those that exist now: call this after the
    // surface is built.
    for (QWidget* box : surface->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box) ||
            qobject_cast<QAbstractSpinBox*>(box))
            box->installEventFilter(guard);
    }
#endif
}

}  // namespace tintwell
