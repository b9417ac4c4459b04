/*
 * Walks the language target table and, for the rows whose window name equals the given window's
 * objectName, joins prefix, entry text and suffix and hands the result to the object it finds. The
 * search goes through the QObject tree by name and by type, and stops at other windows. Nothing is
 * remembered between calls, so object names have to be set before the texts are applied.
 */
#include "ui/common/applylanguage.h"

#include "lang/languagetargets.h"
#include "ui/common/filedialog.h"
#include "ui/common/tabcontrol.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace tintwell {

namespace {

// Another window parented to this one (a dialog) has its own targets, even
// where it reuses a control name such as SSTab1; menus are windows in Qt's
// sense but belong to their window.
bool isOtherWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget);
}

// The first object named `name` below `root` that `accepts`, nearer ones
// first, without looking into other windows.
template <typename Accept>
QObject* findInWindow(const QObject* root, const QString& name, Accept accepts)
{
    // The whole level is tested before any child is entered, so a direct child wins over a deeper
    // object of the same name. A child with the right name but a refused type does not end the
    // search.
    const QObjectList& children = root->children();
    for (QObject* child : children) {
        if (child->objectName() == name && !isOtherWindow(child) && accepts(child))
            return child;
    }
    for (QObject* child : children) {
        if (isOtherWindow(child))
            continue;
        if (QObject* found = findInWindow(child, name, accepts))
            return found;
    }
    return nullptr;
}

// Keep these types in step with setCaption: a type accepted here but not handled there would end
// the search and then change nothing.
bool isCaptionTarget(const QObject* object)
{
    return qobject_cast<const QMenu*>(object) || qobject_cast<const QAction*>(object) ||
           qobject_cast<const QAbstractButton*>(object) || qobject_cast<const QLabel*>(object) ||
           qobject_cast<const QGroupBox*>(object);
}

void setCaption(QObject* object, const QString& caption)
{
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(caption);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(caption);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        // Set before the text, because a label's default format guesses: a caption such as
        // "<b>x</b>" would be taken as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
    } else if (auto* frame = qobject_cast<QGroupBox*>(object)) {
        frame->setTitle(caption);
    }
}

void applyTarget(QWidget* window, const LanguageTarget& target, const QString& text)
{
    const QString name = QString::fromLatin1(target.object);
    switch (target.kind) {
    case LanguageTarget::Kind::Control:
        if (QObject* control = findInWindow(window, name, isCaptionTarget))
            setCaption(control, text);
        break;
    case LanguageTarget::Kind::PageCaption: {
        // The cast holds because the lambda accepts tab controls only; a null result stays null.
        auto* tabs = static_cast<TabControl*>(
            findInWindow(window, name, [](const QObject* object) { return qobject_cast<const TabControl*>(object); }));
        // Pages count from 0: with three pages, 2 is the last one set and 3 is skipped.
        if (tabs && target.page < tabs->count())
            tabs->setTabCaption(target.page, text);
        break;
    }
    case LanguageTarget::Kind::DialogTitle: {
        auto* dialog = static_cast<FileOpenDialog*>(findInWindow(
            window, name, [](const QObject* object) { return qobject_cast<const FileOpenDialog*>(object); }));
        if (dialog)
            dialog->DialogTitle = text;
        break;
    }
    case LanguageTarget::Kind::WindowTitle:
        window->setWindowTitle(text);
        break;
    }
}

}  // namespace

void applyLanguage(QWidget* window, const LangText& texts)
{
    if (!window)
        return;
    const QString windowName = window->objectName();
    for (const LanguageTarget& target : languageTargets()) {
        if (windowName != QLatin1String(target.window))
            continue;
        // Built afresh from the table and the entry, not from the caption on screen, so switching
        // languages repeatedly does not pile up prefixes and suffixes.
        const QString text =
            QString::fromUtf8(target.prefix) + texts.entry(target.entry) + QString::fromUtf8(target.suffix);
        applyTarget(window, target, text);
    }
}

}  // namespace tintwell
