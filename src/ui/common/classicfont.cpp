#include "ui/common/classicfont.h"

#include "ui/common/drawnpictures.h"

#include <QApplication>
#include <QEvent>
#include <QFont>

namespace tintwell {

namespace {

// Puts the program's font back whenever something else replaces the
// application font. Desktop themes do that after the program has set its
// own: qt6ct, for one, applies its font once the event loop runs and again
// whenever its settings change, and the fixed twips layout would then cut
// captions off.
class ProgramFontKeeper final : public QObject {
public:
    ProgramFontKeeper(QApplication& application, const QFont& font) : QObject(&application), font_(font)
    {
        setObjectName(QStringLiteral("ProgramFontKeeper"));
        application.installEventFilter(this);
    }
    void keep(const QFont& font) { font_ = font; }

protected:
    // At once, while the other font is being set: it is back before
    // anything is painted in the other.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::ApplicationFontChange && QApplication::font() != font_)
            QApplication::setFont(font_);
        return false;
    }

private:
    QFont font_;
};

ProgramFontKeeper* keeperOf(QApplication& application)
{
    return application.findChild<ProgramFontKeeper*>(QStringLiteral("ProgramFontKeeper"), Qt::FindDirectChildrenOnly);
}

}  // namespace

QFont classicDialogFont(const QFont& base)
{
    QFont font = base;
    // The Windows families first, then the family the Linux package depends
    // on (Liberation Sans, metric-compatible with Arial, so that the layout
    // measured on Linux holds on Windows), then what any system has.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Tahoma"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans"), base.family()});
    font.setPointSizeF(8.25);
    return font;
}

void useClassicDialogFont(QApplication& application)
{
    const QFont font = classicDialogFont(application.font());
    if (ProgramFontKeeper* keeper = keeperOf(application))
        keeper->keep(font);
    else
        new ProgramFontKeeper(application, font);
    application.setFont(font);
}

void stopKeepingProgramFont(QApplication& application) { delete keeperOf(application); }

void useProgramLook(QApplication& application)
{
    useDrawnPicturesStyle(application);
    useClassicDialogFont(application);
}

}  // namespace tintwell
