// Every row of the language target table lands on a real control of a real
// window, and the texts last applied hold for windows opened later.

#include "mainwindowtest.h"

#include "lang/languagetargets.h"
#include "ui/common/applylanguage.h"
#include "ui/common/filedialog.h"
#include "ui/common/tabcontrol.h"
#include "ui/help/frmAbout.h"
#include "ui/help/frmHelp.h"
#include "ui/switches/frmSwitches.h"

#include <QDialog>
#include <QGroupBox>
#include <QMenu>

namespace tintwell::test {

namespace {

// Numbered texts, so each caption tells which entry it came from.
LangText numberedTexts()
{
    LangText texts;
    // Entries count from 1 up to and including Count. Entry 14 becomes "E14", so a row that points
    // at the wrong entry shows a different text and cannot pass by chance.
    for (int entry = 1; entry <= LangText::Count; ++entry)
        texts.setEntry(entry, QStringLiteral("E%1").arg(entry));
    return texts;
}

// What a target shows now, read the way a user sees it; nullopt when the
// window has no such target.
std::optional<QString> shownCaption(QWidget* window, const LanguageTarget& target)
{
    const QString name = QString::fromLatin1(target.object);
    switch (target.kind) {
    case LanguageTarget::Kind::WindowTitle:
        return window->windowTitle();
    case LanguageTarget::Kind::PageCaption:
        // The search also descends into child dialogs, and the main window and the switches dialog
        // both have an SSTab1. The window() test keeps the tabs of the window asked about.
        for (TabControl* tabs : window->findChildren<TabControl*>(name)) {
            if (tabs->window() == window)
                return tabs->TabCaption(target.page);
        }
        return std::nullopt;
    case LanguageTarget::Kind::DialogTitle:
        if (auto* dialog = window->findChild<FileOpenDialog*>(name))
            return dialog->DialogTitle;
        return std::nullopt;
    case LanguageTarget::Kind::Control:
        break;
    }
    // Menus come first for a reason: a QMenu is a widget and a window of its own, so the window
    // test below would skip it. Actions are not widgets and have no window to compare.
    for (QObject* object : window->findChildren<QObject*>(name)) {
        if (auto* menu = qobject_cast<QMenu*>(object))
            return menu->title();
        if (auto* action = qobject_cast<QAction*>(object))
            return action->text();
        // Passes over a control of the same name that sits in a dialog opened from this window.
        if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->window() != window)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            return button->text();
        if (auto* label = qobject_cast<QLabel*>(object))
            return label->text();
        if (auto* frame = qobject_cast<QGroupBox*>(object))
            return frame->title();
    }
    return std::nullopt;
}

// Returns void because ASSERT_TRUE needs it. A failed assertion ends this helper alone; the
// calling test goes on to its next window.
void expectEveryTargetOf(QWidget* window, const LangText& texts)
{
    const QString windowName = window->objectName();
    int rows = 0;
    for (const LanguageTarget& target : languageTargets()) {
        if (windowName != QLatin1String(target.window))
            continue;
        ++rows;
        SCOPED_TRACE(std::string(target.window) + " " + target.object + " entry " + std::to_string(target.entry));
        const std::optional<QString> caption = shownCaption(window, target);
        // Must come before the caption is dereferenced below.
        ASSERT_TRUE(caption.has_value()) << "no such target on the real window";
        // With an empty prefix and the suffix " >", entry 9 has to show as "E9 >".
        EXPECT_EQ(*caption, QString::fromUtf8(target.prefix) + texts.entry(target.entry) +
                                QString::fromUtf8(target.suffix));
    }
    // Rows are matched by object name, so a renamed window would match none and the loop would
    // pass without checking anything.
    EXPECT_GT(rows, 0) << "no rows for " << windowName.toStdString();
}

}  // namespace

TEST_F(MainWindowTest, EveryLanguageTargetIsARealControl)
{
    start();
    const LangText texts = numberedTexts();
    applyLanguage(window.get(), texts);
    expectEveryTargetOf(window.get(), texts);

    SwitchString strSwitches;
    // The dialogs here are locals with the main window as parent. They are destroyed at the end of
    // the test, before the fixture's window, and so leave its children in time not to be deleted
    // twice.
    frmSwitches switches(env.picker, env.messages, strSwitches, window.get());
    applyLanguage(&switches, texts);
    expectEveryTargetOf(&switches, texts);

    frmHelp help(env.folder(), texts, env.messages, QIcon(), window.get());
    applyLanguage(&help, texts);
    expectEveryTargetOf(&help, texts);

    frmAbout about(QIcon(), window.get());
    applyLanguage(&about, texts);
    expectEveryTargetOf(&about, texts);
}

TEST_F(MainWindowTest, SwitchesDialogOpensFreshWithTheTextsLastApplied)
{
    // A German file that ends after 69 records: read into the table, never
    // applied.
    QFile german(path(QStringLiteral("German.txt")));
    ASSERT_TRUE(german.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves any carriage return on its line, so joining restores the
    // kept lines unchanged.
    QList<QByteArray> lines = german.readAll().split('\n');
    env.writeFile(QStringLiteral("Short.txt"), lines.mid(0, 69).join('\n'));
    env.writeFile(QStringLiteral("languages.txt"), "English\r\nShort\r\n");
    start();
    click("optFileM");
    click("cmdNext");

    click("cmdSwitches");
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(dialog, nullptr);
    // Confirms a switch first, so that there is an earlier choice the second opening could wrongly
    // bring back.
    clickButton(dialog->findChild<QAbstractButton*>(QStringLiteral("chkSizebias")));
    clickButton(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOk")));
    // A deferred delete waits for the event loop, so it is delivered by hand. Otherwise the lookup
    // after the second click could find the old dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window->findChild<QDialog*>(QStringLiteral("frmSwitches")), nullptr);

    window->findChild<QAction*>(QStringLiteral("mnuLang_1"))->trigger();
    ASSERT_EQ(env.messages.messages.size(), 1u);  // the file ended early
    // Shows that the short file did overwrite the table before it ended. The dialog below must
    // still say "&Cancel", so it cannot be taking its captions from this table.
    EXPECT_NE(window->state().langText.entry(13), QStringLiteral("&Cancel"));

    click("cmdSwitches");
    dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->findChild<QAbstractButton*>(QStringLiteral("chkSizebias"))->isChecked());
    EXPECT_TRUE(dialog->findChild<QAbstractButton*>(QStringLiteral("chkYcc"))->isChecked());
    EXPECT_EQ(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Advanced"));
    // The dialog is open again, neither confirmed nor cancelled, and the switches from the earlier
    // OK are already gone.
    EXPECT_TRUE(window->state().strSwitches.isEmpty());
}

}  // namespace tintwell::test
