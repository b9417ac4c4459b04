/*
 * Checks applyLanguage by building the program's windows in memory, applying a table of numbered
 * texts to one of them, and reading back the captions of every window that could have been
 * touched. Because an entry's text carries its own number, a wrong caption shows at once which
 * entry was used in its place. Windows holds the whole set for one test, and its caption() goes
 * through findChild and captionOf, so menus, actions, controls and file dialogs are compared as
 * plain strings. The helpers that add controls need a parent that already has a layout, which
 * fixes the order of construction. The last test fills its table from a language file through
 * loadLanguage instead.
 */
#include "ui/common/applylanguage.h"

#include "lang/loadlanguage.h"
#include "testsupport.h"
#include "ui/common/filedialog.h"
#include "ui/common/tabcontrol.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tintwell::test {
namespace {

// Entry k reads prefix + k, so every caption tells which entry it came from.
LangText numberedTexts(const QString& prefix)
{
    // Entries count from 1 up to and including entryCount. With the prefix "E", entry 9 reads
    // "E9", so a button that adds " >" must show "E9 >".
    LangText texts;
    for (int k = 1; k <= entryCount; ++k)
        texts.setEntry(k, prefix + QString::number(k));
    return texts;
}

// Returns a marker instead of failing when there is no object or no known caption, so a mismatch
// prints "<missing>" or "<no caption>" as the actual value and the loop that called it goes on.
QString captionOf(const QObject* object)
{
    if (!object)
        return QStringLiteral("<missing>");
    if (auto* menu = qobject_cast<const QMenu*>(object))
        return menu->title();
    if (auto* action = qobject_cast<const QAction*>(object))
        return action->text();
    // The base class covers push buttons, check boxes and radio buttons in one cast.
    if (auto* button = qobject_cast<const QAbstractButton*>(object))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(object))
        return label->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(object))
        return frame->title();
    // The title of a file dialog is a member of the object, not the text of a widget, so it needs
    // a branch of its own.
    if (auto* dialog = qobject_cast<const FileOpenDialog*>(object))
        return dialog->DialogTitle;
    return QStringLiteral("<no caption>");
}

// T needs a constructor that takes a text and a parent, which also fits QLineEdit, where the
// caption becomes the typed text. The parent must already have a layout, as layout() is used
// without a null check.
template <typename T>
T* named(QWidget* parent, const char* name, const QString& caption)
{
    auto* widget = new T(caption, parent);
    widget->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(widget);
    return widget;
}

// Both windows give their tab control this same object name, so a lookup by name alone cannot tell
// them apart. The pointer is returned so that tests can reach each one directly.
TabControl* tabControl(QWidget* parent)
{
    auto* tabs = new TabControl(parent);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    parent->layout()->addWidget(tabs);
    return tabs;
}

// Tab indexes follow the order of these calls: the first page added is index 0. The layout
// installs itself on the page, ready for named() to add controls.
QWidget* pageWithLayout(TabControl* tabs, const QString& caption)
{
    auto* page = new QWidget;
    new QVBoxLayout(page);
    tabs->addTab(page, caption);
    return page;
}

// The box itself goes into the parent's layout, then gets a layout of its own so that named() can
// put controls inside it.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption)
{
    QGroupBox* box = named<QGroupBox>(parent, name, caption);
    new QVBoxLayout(box);
    return box;
}

// The windows as the program builds them, reduced to the controls that take
// language texts, with their built-in captions. The switches dialog is a
// child of the main window and made first, so a search that looked into it
// would find its tab control before the main window's own.
struct Windows {
    // Declared before frmMain because members are destroyed in reverse order: the window and the
    // file dialogs it owns go first, while the picker they were made with still exists.
    ScriptedFilePicker picker;
    QMainWindow frmMain;
    // These pointers own nothing. The objects belong to frmMain through Qt's parent links and are
    // deleted with it.
    QDialog* frmSwitches = nullptr;
    QDialog* frmHelp = nullptr;
    QDialog* frmAbout = nullptr;
    TabControl* mainTabs = nullptr;
    TabControl* switchesTabs = nullptr;

    Windows()
    {
        frmMain.setObjectName(QStringLiteral("frmMain"));
        frmMain.setWindowTitle(QStringLiteral("Tintwell 2.2"));

        frmSwitches = new QDialog(&frmMain);
        frmSwitches->setObjectName(QStringLiteral("frmSwitches"));
        frmSwitches->setWindowTitle(QStringLiteral("Advanced Switches"));
        new QVBoxLayout(frmSwitches);
        switchesTabs = tabControl(frmSwitches);
        // The order of these four pages matters: the dialog test expects entries 29 to 32 on tabs
        // 0 to 3.
        QWidget* general = pageWithLayout(switchesTabs, QStringLiteral("General options"));
        QWidget* masking = pageWithLayout(switchesTabs, QStringLiteral("Masking + transparency"));
        QWidget* sampling = pageWithLayout(switchesTabs, QStringLiteral("Color sampling"));
        QWidget* other = pageWithLayout(switchesTabs, QStringLiteral("Other"));
        named<QCheckBox>(general, "chkColors", QStringLiteral("target number of colors to quantize to (1-256)"));
        named<QCheckBox>(general, "chkDither", QStringLiteral("dither strength:  0 = no dither,  100 = max"));
        named<QRadioButton>(masking, "optPinkmask", QStringLiteral("forced masking of all pink (255,0,255) colors"));
        named<QCheckBox>(masking, "chkMask", QStringLiteral("automatic 'magic wand' masking, tolerance X (0.0..1.0)"));
        named<QCheckBox>(sampling, "chkYcc", QStringLiteral("YCbCr color space (default)"));
        named<QCheckBox>(sampling, "chkRgb", QStringLiteral("RGB colors space"));
        named<QLabel>(other, "lblCluster", QStringLiteral("Clustering palette"));
        named<QCheckBox>(other, "chkPerfect",
                         QStringLiteral("Perfect (force losless RGB (limited-hue pictures only!))"));
        // This label and the button below sit on the dialog itself, outside the tab pages.
        named<QLabel>(frmSwitches, "lblSeeHelp", QStringLiteral("See help for more info about switches"));
        named<QPushButton>(frmSwitches, "cmdCancel", QStringLiteral("&Cancel"));

        // Help and About have nothing but a title here and no layout, so named() cannot add
        // controls to them as they stand.
        frmHelp = new QDialog(&frmMain);
        frmHelp->setObjectName(QStringLiteral("frmHelp"));
        frmHelp->setWindowTitle(QStringLiteral("Tintwell - How to use?"));
        frmAbout = new QDialog(&frmMain);
        frmAbout->setObjectName(QStringLiteral("frmAbout"));
        frmAbout->setWindowTitle(QStringLiteral("About Tintwell"));

        QMenu* mnuFile = frmMain.menuBar()->addMenu(QStringLiteral("&File"));
        mnuFile->setObjectName(QStringLiteral("mnuFile"));
        mnuFile->addAction(QStringLiteral("Set &path for Bright.exe..."))->setObjectName(QStringLiteral("mnuPath"));
        // The object name goes on the submenu, not on the action that opens it, so captionOf reads
        // it through the QMenu branch.
        QMenu* mnuLangSel = mnuFile->addMenu(QStringLiteral("&Languages"));
        mnuLangSel->setObjectName(QStringLiteral("mnuLangSel"));
        mnuLangSel->addAction(QStringLiteral("English"))->setObjectName(QStringLiteral("mnuLang"));
        mnuFile->addSeparator();
        mnuFile->addAction(QStringLiteral("Exit"))->setObjectName(QStringLiteral("mnuExit"));
        QMenu* mnuHelp = frmMain.menuBar()->addMenu(QStringLiteral("&Help"));
        mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
        mnuHelp->addAction(QStringLiteral("How to &use?..."))->setObjectName(QStringLiteral("mnuHow"));
        mnuHelp->addAction(QStringLiteral("&About Tintwell..."))->setObjectName(QStringLiteral("mnuAbout"));

        // The layout must exist before the tab control and the Exit button are added below.
        // setCentralWidget makes the window the owner.
        auto* central = new QWidget;
        new QVBoxLayout(central);
        frmMain.setCentralWidget(central);
        mainTabs = tabControl(central);
        QWidget* source = pageWithLayout(mainTabs, QStringLiteral("Input (source)"));
        QWidget* destination = pageWithLayout(mainTabs, QStringLiteral("Output (destination)"));
        named<QPushButton>(central, "cmdExit", QStringLiteral("Exit"));

        // The checked, disabled and current-tab states set from here on differ from what a new
        // widget starts with, so a call that reset them would show in ChangesOnlyTexts.
        named<QRadioButton>(source, "optFileS", QStringLiteral("Work with single file"))->setChecked(true);
        named<QRadioButton>(source, "optFileM", QStringLiteral("Work with multiple files"));
        QGroupBox* single = frame(source, "frameSourceS", QStringLiteral("Source for single file"));
        named<QPushButton>(single, "cmdSource", QStringLiteral("Browse..."));
        QGroupBox* multiple = frame(source, "frameSourceM", QStringLiteral("Source for multiple files"));
        multiple->setEnabled(false);
        named<QLabel>(multiple, "lblStart", QStringLiteral("Input filenames start with (leave empty for all)"));
        named<QLabel>(multiple, "lblFType", QStringLiteral("Filetype"));
        named<QPushButton>(source, "cmdNext", QStringLiteral("&Next >"))->setEnabled(false);

        QGroupBox* target = frame(destination, "frameDestination", QStringLiteral("Destination"));
        named<QLabel>(target, "lblNewName", QStringLiteral("Name for new (single) file"));
        named<QCheckBox>(target, "chkName", QStringLiteral("Use original name when saving in different location"))
            ->setChecked(true);
        named<QCheckBox>(target, "chkOverw", QStringLiteral("Overwrite files without warning"));
        named<QLabel>(target, "lblOut", QStringLiteral("Output type:"));
        named<QPushButton>(target, "cmdSwitches", QStringLiteral("Advanced..."));
        named<QPushButton>(target, "cmdPrev", QStringLiteral("< &Previous"));
        named<QPushButton>(target, "cmdReduce", QStringLiteral("&Go!"));
        named<QLabel>(target, "lblCapInput", QStringLiteral("Input:"));
        named<QLabel>(target, "lblCapOutput", QStringLiteral("Output path:"));
        named<QLabel>(target, "lblInput", QStringLiteral("C:\\Pics\\tree.bmp"));

        // The name passed here is the one caption() searches for, and frmMain as parent puts the
        // dialog within reach of that search.
        auto* dlgOpen = new FileOpenDialog(picker, QStringLiteral("dlgOpen"), &frmMain);
        dlgOpen->DialogTitle = QStringLiteral("Select file");
        auto* dlgBright = new FileOpenDialog(picker, QStringLiteral("dlgBright"), &frmMain);
        dlgBright->DialogTitle = QStringLiteral("Path for Bright.exe");
        // Leaves the second tab current, so a jump back to the first while captions are being set
        // can be noticed.
        mainTabs->setTab(1);
    }

    // findChild searches all levels below the window, child dialogs included. Asking frmMain for
    // "cmdCancel" therefore reads the switches dialog's button, which lets a test check that it
    // was left alone.
    QString caption(QWidget* window, const char* name) const
    {
        return captionOf(window->findChild<QObject*>(QString::fromLatin1(name)));
    }
};

// One row of a table: an object name and the caption it must end up with. Both are Latin-1 text,
// converted when they are compared.
struct Expected {
    const char* object;
    const char* caption;
};

// Main window captions with entry k reading "Ek".
const Expected mainWindowCaptions[] = {
    {"mnuFile", "E1"},         {"mnuPath", "E2"},        {"mnuExit", "E3"},           {"mnuHelp", "E4"},
    {"mnuHow", "E5"},          {"mnuAbout", "E6"},       {"mnuLangSel", "E7"},        {"cmdSource", "E8..."},
    {"cmdNext", "E9 >"},       {"cmdSwitches", "E10..."}, {"cmdPrev", "< E11"},       {"cmdReduce", "E12"},
    {"cmdExit", "E3"},         {"optFileS", "E14"},      {"optFileM", "E15"},         {"chkName", "E16"},
    {"chkOverw", "E17"},       {"dlgBright", "E2"},      {"dlgOpen", "E20"},          {"frameSourceS", "E20"},
    {"frameSourceM", "E21"},   {"lblStart", "E22"},      {"lblFType", "E23"},         {"frameDestination", "E24"},
    {"lblNewName", "E25"},     {"lblOut", "E26"},        {"lblCapInput", "E27"},      {"lblCapOutput", "E28"},
    // Never translated: the program fills it.
    {"lblInput", "C:\\Pics\\tree.bmp"},
    // Not the main window's: applying there leaves the dialog's caption alone.
    {"cmdCancel", "&Cancel"},
};

// One entry may serve several objects: entry 3 goes to both the Exit menu item and the Exit
// button, and entry 2 to a menu item and a file dialog's title. Fixed text is added around the
// entry, so cmdPrev gets "< " before entry 11.
TEST(ApplyLanguage, MainWindowGetsItsEntriesWithTheFixedText)
{
    Windows windows;
    applyLanguage(&windows.frmMain, numberedTexts(QStringLiteral("E")));

    // EXPECT rather than ASSERT lets the loop run on after a mismatch, and the object name in the
    // message tells which row failed.
    for (const Expected& expected : mainWindowCaptions)
        EXPECT_EQ(windows.caption(&windows.frmMain, expected.object), QString::fromLatin1(expected.caption))
            << expected.object;
    // Tab captions belong to a page index and have no object name, so they are checked apart from
    // the table.
    EXPECT_EQ(windows.mainTabs->TabCaption(0), "E18");
    EXPECT_EQ(windows.mainTabs->TabCaption(1), "E19");
    EXPECT_EQ(windows.frmMain.windowTitle(), "Tintwell 2.2");

    // The other windows keep their captions; the dialog's tab control is not
    // mistaken for the main window's.
    EXPECT_EQ(windows.switchesTabs->TabCaption(0), "General options");
    EXPECT_EQ(windows.frmSwitches->windowTitle(), "Advanced Switches");
    EXPECT_EQ(windows.frmHelp->windowTitle(), "Tintwell - How to use?");
    EXPECT_EQ(windows.frmAbout->windowTitle(), "About Tintwell");
}

TEST(ApplyLanguage, ChangesOnlyTexts)
{
    Windows windows;
    applyLanguage(&windows.frmMain, numberedTexts(QStringLiteral("E")));
    EXPECT_EQ(windows.mainTabs->Tab(), 1);
    EXPECT_TRUE(windows.frmMain.findChild<QRadioButton*>(QStringLiteral("optFileS"))->isChecked());
    EXPECT_TRUE(windows.frmMain.findChild<QCheckBox*>(QStringLiteral("chkName"))->isChecked());
    EXPECT_FALSE(windows.frmMain.findChild<QPushButton*>(QStringLiteral("cmdNext"))->isEnabled());
    EXPECT_FALSE(windows.frmMain.findChild<QGroupBox*>(QStringLiteral("frameSourceM"))->isEnabled());
}

TEST(ApplyLanguage, SwitchesDialogGetsItsEntriesAndTitle)
{
    Windows windows;
    applyLanguage(windows.frmSwitches, numberedTexts(QStringLiteral("E")));

    // The fixed part comes from the code under test and not from the old caption: chkMask was
    // built with "(0.0..1.0)" but must end with "(0.0-1.0)". For chkYcc and chkRgb it stands in
    // front of the entry.
    const Expected captions[] = {
        {"cmdCancel", "E13"},           {"lblCluster", "E33"},   {"lblSeeHelp", "E36"},
        {"chkColors", "E40 (1-256)"},   {"chkDither", "E42"},    {"optPinkmask", "E45"},
        {"chkMask", "E50 (0.0-1.0)"},   {"chkYcc", "YCbCr E53"}, {"chkRgb", "RGB E54"},
        {"chkPerfect", "E65"},
    };
    for (const Expected& expected : captions)
        EXPECT_EQ(windows.caption(windows.frmSwitches, expected.object), QString::fromLatin1(expected.caption))
            << expected.object;
    // Page 0 takes entry 29 and page 3 takes entry 32.
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(windows.switchesTabs->TabCaption(page), QStringLiteral("E%1").arg(29 + page));
    // The same entry as the main window's cmdSwitches button, here without the "..." that the
    // button adds.
    EXPECT_EQ(windows.frmSwitches->windowTitle(), "E10");

    // The reverse of the main window's test: applying to the child dialog must not reach up into
    // its parent.
    EXPECT_EQ(windows.mainTabs->TabCaption(0), "Input (source)");
    EXPECT_EQ(windows.caption(&windows.frmMain, "mnuFile"), "&File");
}

// The same table is applied to both dialogs, and each window's object name decides which entry
// becomes its title. These are the entries that the menu items mnuHow and mnuAbout use.
TEST(ApplyLanguage, HelpAndAboutGetTheirTitles)
{
    Windows windows;
    const LangText texts = numberedTexts(QStringLiteral("E"));
    applyLanguage(windows.frmHelp, texts);
    applyLanguage(windows.frmAbout, texts);
    EXPECT_EQ(windows.frmHelp->windowTitle(), "E5");
    EXPECT_EQ(windows.frmAbout->windowTitle(), "E6");
}

// Covers text added after an entry, before it, and after it without a space. If the second call
// built on the current caption, cmdNext would carry " >" twice or keep the "A9" of the first call.
TEST(ApplyLanguage, ApplyingAgainReplacesTheFixedTextInsteadOfAddingIt)
{
    Windows windows;
    applyLanguage(&windows.frmMain, numberedTexts(QStringLiteral("A")));
    applyLanguage(&windows.frmMain, numberedTexts(QStringLiteral("B")));
    EXPECT_EQ(windows.caption(&windows.frmMain, "cmdNext"), "B9 >");
    EXPECT_EQ(windows.caption(&windows.frmMain, "cmdPrev"), "< B11");
    EXPECT_EQ(windows.caption(&windows.frmMain, "cmdSource"), "B8...");
}

TEST(ApplyLanguage, MissingTargetsAreSkipped)
{
    // A window with one menu, a tab control with only one page and a text box
    // where a button would be: the rest of its targets do not exist.
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    QMenu* mnuFile = window.menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    auto* central = new QWidget;
    new QVBoxLayout(central);
    window.setCentralWidget(central);
    TabControl* tabs = tabControl(central);
    pageWithLayout(tabs, QStringLiteral("Input (source)"));
    // Has the name of a button but another type, so a match by name alone is not enough for the
    // text to be replaced.
    QLineEdit* notAButton = named<QLineEdit>(central, "cmdNext", QStringLiteral("typed"));

    applyLanguage(&window, numberedTexts(QStringLiteral("E")));
    EXPECT_EQ(mnuFile->title(), "E1");
    // Entry 19 belongs to a second page, which must not be created just to hold it.
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->TabCaption(0), "E18");
    EXPECT_EQ(notAButton->text(), "typed");

    // With no controls at all, the dialog still gets its title.
    QDialog bare;
    bare.setObjectName(QStringLiteral("frmSwitches"));
    applyLanguage(&bare, numberedTexts(QStringLiteral("E")));
    EXPECT_EQ(bare.windowTitle(), "E10");

    // A window the table does not know gets nothing.
    QDialog unknown;
    unknown.setObjectName(QStringLiteral("frmOther"));
    unknown.setWindowTitle(QStringLiteral("kept"));
    applyLanguage(&unknown, numberedTexts(QStringLiteral("E")));
    EXPECT_EQ(unknown.windowTitle(), "kept");
    // A null window must be accepted. There is nothing to compare, so the check is that the call
    // returns.
    applyLanguage(nullptr, numberedTexts(QStringLiteral("E")));
}

TEST(ApplyLanguage, MarkupInTextsIsShownLiterally)
{
    Windows windows;
    LangText texts = numberedTexts(QStringLiteral("E"));
    // Entries 22, 27 and 12 land on lblStart, lblCapInput and cmdReduce, which gives two labels
    // and one button.
    texts.setEntry(22, QStringLiteral("<b>x</b>"));
    texts.setEntry(27, QStringLiteral("<img src=\"/nonexistent/picture.png\">"));
    texts.setEntry(12, QStringLiteral("<i>Go</i>"));
    auto* lblStart = windows.frmMain.findChild<QLabel*>(QStringLiteral("lblStart"));
    auto* lblCapInput = windows.frmMain.findChild<QLabel*>(QStringLiteral("lblCapInput"));
    // One label starts in the mode that guesses whether a text is markup, the other in the mode
    // that always treats it as markup. Both have to be switched for the texts to show as written.
    lblStart->setTextFormat(Qt::AutoText);
    lblCapInput->setTextFormat(Qt::RichText);
    // The width of the same string drawn as markup, a single bold x, measured on a separate label
    // as the baseline for the comparison below.
    const int richWidth = [] {
        QLabel rich;
        rich.setTextFormat(Qt::RichText);
        rich.setText(QStringLiteral("<b>x</b>"));
        return rich.sizeHint().width();
    }();

    applyLanguage(&windows.frmMain, texts);

    // A label's text() gives back the string it was set to in any format, so the text alone would
    // not prove that the tags are shown. The format and the width do.
    EXPECT_EQ(lblStart->textFormat(), Qt::PlainText);
    EXPECT_EQ(lblStart->text(), "<b>x</b>");
    EXPECT_GT(lblStart->sizeHint().width(), richWidth);  // all eight characters are laid out
    EXPECT_EQ(lblCapInput->textFormat(), Qt::PlainText);
    EXPECT_EQ(lblCapInput->text(), "<img src=\"/nonexistent/picture.png\">");
    EXPECT_EQ(windows.caption(&windows.frmMain, "cmdReduce"), "<i>Go</i>");
}

TEST(ApplyLanguage, FirstLineQuotedFileCaptionReachesTheFileMenu)
{
    TestEnvironment env;
    // The first line's text is quoted too, and its quotes must not end up in the menu title.
    QByteArray file = "Label,\"&File\"\r\n";
    for (int k = 2; k <= 70; ++k)
        file += "L" + QByteArray::number(k) + ",\"T" + QByteArray::number(k) + ", quoted\"\r\n";
    env.writeFile(QStringLiteral("Mine.txt"), file);
    Windows windows;
    LangText table;
    // The language is named without the ".txt" of the file written above, and the texts come back
    // through the last argument.
    const LanguageLoad load = loadLanguage(env.folder(), QStringLiteral("Mine"), table);
    // Stops here when the load fails, since the captions checked below would then say nothing
    // about the file.
    ASSERT_TRUE(load.apply) << load.errorText.toStdString();
    applyLanguage(&windows.frmMain, table);
    EXPECT_EQ(windows.caption(&windows.frmMain, "mnuFile"), "&File");
    EXPECT_EQ(windows.caption(&windows.frmMain, "cmdNext"), "T9, quoted >");
}

}  // namespace
}  // namespace tintwell::test
