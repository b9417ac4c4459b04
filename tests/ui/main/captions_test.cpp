// Every window's captions on the real windows: which entry each control
// takes, with the program's fixed text, what the shipped English gives, and
// that the texts last applied hold for windows opened later.

#include "mainwindowtest.h"

#include "core/programinfo.h"
#include "lang/languagefile.h"
#include "lang/loadlanguage.h"
#include "ui/common/filedialog.h"
#include "ui/common/listingfiledialog.h"
#include "ui/common/tabcontrol.h"
#include "ui/help/aboutdialog.h"
#include "ui/help/helpwindow.h"
#include "ui/preview/previewwindow.h"
#include "ui/switches/switchesdialog.h"

#include <QDialog>
#include <QGroupBox>
#include <QMenu>

#include <set>

namespace tintwell::test {

namespace {

// Numbered texts, so each caption tells which entry it came from.
LangText numberedTexts(const QString& prefix = QStringLiteral("E"), int size = entryCount)
{
    // Entries count from 1, so a table of size n takes entries 1 to n. With the default prefix,
    // entry 9 reads "E9"; a control showing "E9 >" therefore took entry 9 and added " >" itself.
    LangText texts(size);
    for (int entry = 1; entry <= size; ++entry)
        texts.setEntry(entry, prefix + QString::number(entry));
    return texts;
}

// What the control named `name` shows now, read the way a user sees it; a
// name with "#k" is page k of the window's tab control SSTab1, "title" the
// window title.
QString shown(QWidget* window, const QString& name)
{
    // The two special names are handled before the object lookup, because neither a window title
    // nor a tab page is found as a child object by these names.
    if (name == QLatin1String("title"))
        return window->windowTitle();
    // The prefix "SSTab1#" is seven characters long, so mid(7) leaves just the page number:
    // "SSTab1#2" asks for the tab text of page 2, counted from 0. The window must have a tab
    // control named SSTab1, since the result is used directly.
    if (name.startsWith(QLatin1String("SSTab1#")))
        return window->findChild<TabControl*>(QStringLiteral("SSTab1"))->tabText(name.mid(7).toInt());
    // The search is by object name alone, through nested children too, and the casts below then
    // pick the property that holds the caption. A name that isn't found gives null, every cast of
    // null gives null, and control falls through to the last line.
    QObject* object = window->findChild<QObject*>(name);
    if (auto* menu = qobject_cast<QMenu*>(object))
        return menu->title();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    if (auto* frame = qobject_cast<QGroupBox*>(object))
        return frame->title();
    if (auto* dialog = qobject_cast<FileOpenDialog*>(object))
        return dialog->title();
    // A missing or unsupported control yields a text that no table expects, so the comparison
    // fails with a readable message instead of a crash.
    return QStringLiteral("<no such control>");
}

// One row of a caption table: a name in the form shown() accepts, and the whole caption including
// fixed text around the entry. Both are read as Latin-1, so rows must stay within that character
// set.
struct Expected {
    const char* name;
    const char* caption;
};

// With entry k reading "Ek".
const Expected mainWindowCaptions[] = {
    {"mnuFile", "E1"},         {"mnuPath", "E2"},         {"mnuExit", "E3"},         {"mnuHelp", "E4"},
    {"mnuHow", "E5"},          {"mnuAbout", "E6"},        {"mnuLangSel", "E7"},      {"cmdSource", "E8..."},
    {"cmdNext", "E9 >"},       {"cmdSwitches", "E10..."}, {"cmdPrev", "< E11"},      {"cmdReduce", "E12"},
    {"cmdExit", "E3"},         {"optFileS", "E14"},       {"optFileM", "E15"},       {"chkName", "E16"},
    {"chkOverw", "E17"},       {"dlgBright", "E2"},       {"dlgOpen", "E20"},        {"SSTab1#0", "E18"},
    {"SSTab1#1", "E19"},       {"frameSourceS", "E20"},   {"frameSourceM", "E21"},   {"lblStart", "E22"},
    {"lblFType", "E23"},       {"frameDestination", "E24"}, {"lblNewName", "E25"},   {"lblOut", "E26"},
    {"lblCapInput", "E27"},    {"lblCapOutput", "E28"},
    // Never translated.
    {"optTYpe1", "&BMP"},      {"optTypeI1_2", "P&CX"},    {"mnuLang_0", "English"},
};

// Fixed text can stand on either side of an entry: chkYcc puts "YCbCr " before entry 53, while
// chkColors puts " (1-256)" after entry 40. A row with the bare entry would fail for these.
const Expected switchesCaptions[] = {
    {"title", "E10"},           {"cmdCancel", "E13"},      {"SSTab1#0", "E29"},      {"SSTab1#1", "E30"},
    {"SSTab1#2", "E31"},        {"SSTab1#3", "E32"},       {"lblCluster", "E33"},    {"lblSpecial", "E34"},
    {"lblPresets", "E35"},      {"lblSeeHelp", "E36"},     {"chkSizebias", "E37"},   {"chkMips", "E38"},
    {"chk8", "E39"},            {"chkColors", "E40 (1-256)"}, {"chkCommon", "E41"},  {"chkDither", "E42"},
    {"chkBump", "E43"},         {"chkMasking", "E44"},     {"optPinkmask", "E45"},   {"optGraymask", "E46"},
    {"optColmask", "E47"},      {"optPinkscreen", "E48"},  {"optBlack", "E49"},      {"chkMask", "E50 (0.0-1.0)"},
    {"chkOutmask", "E51"},      {"optTrans", "E52"},       {"chkYcc", "YCbCr E53"},  {"chkRgb", "RGB E54"},
    {"chkDepth", "E55"},        {"chkMipmaps", "E56"},     {"chkBins", "E57"},       {"chkAuto", "E58"},
    {"chkPredepth", "E59"},     {"chkError", "E60"},       {"chkPalette", "E61"},    {"chkWritepal", "E62"},
    {"chkFast", "E63"},         {"chkBest", "E64"},        {"chkPerfect", "E65"},
    // Never translated.
    {"cmdOk", "&OK"},           {"lblR1", "&R"},
};

// Compares each row with what the window shows at that moment, so the language has to be applied
// before the call. The checks don't stop at the first mismatch, and the row's name is added to
// tell failures apart.
void expectCaptions(QWidget* window, std::span<const Expected> expected)
{
    for (const Expected& row : expected)
        EXPECT_EQ(shown(window, QString::fromLatin1(row.name)), QString::fromLatin1(row.caption)) << row.name;
}

// Collects entry numbers from the windows' own tables, so no language has to be applied first. The
// main window reports its numbers through languageEntries(); the other five windows are built here
// just to be asked. An entry used by several controls may occur more than once in the result.
std::vector<int> entriesOfEveryWindow(MainWindow& main, TestEnvironment& env)
{
    SwitchesDialog switches(env.picker, env.messages);
    HelpWindow help(HelpFolders{env.folder()}, LangText(), env.messages, QIcon());
    AboutDialog about{QIcon()};
    PreviewWindow preview;
    ListingFileDialog files;
    std::vector<int> entries = main.languageEntries();
    // The pointers refer to the local windows above, so the numbers are copied out before those
    // windows go out of scope.
    for (const WindowTexts* texts :
         {&switches.texts(), &help.texts(), &about.texts(), &preview.texts(), &files.texts()}) {
        const std::vector<int> more = texts->entries();
        entries.insert(entries.end(), more.begin(), more.end());
    }
    return entries;
}

}  // namespace

// Checks both directions: an entry used by a window must be a caption entry, and a caption entry
// must be used by some window. A new caption entry without a control fails the second half; a
// control wired to a message's entry fails the first.
TEST_F(MainWindowTest, EveryCaptionEntryReachesAWindowAndNoMessageDoes)
{
    start();
    const std::vector<int> entries = entriesOfEveryWindow(*window, env);
    // The set removes repeats, so an entry shared by several controls, such as 13 for two cancel
    // buttons, is reported once.
    const std::set<int> distinct(entries.begin(), entries.end());
    for (int entry : distinct)
        EXPECT_TRUE(isCaptionEntry(entry)) << "entry " << entry << " is not a caption";
    for (int entry = 1; entry <= entryCount; ++entry) {
        if (isCaptionEntry(entry)) {
            EXPECT_TRUE(distinct.count(entry)) << "entry " << entry << " reaches no window";
        }
    }
}

TEST_F(MainWindowTest, EveryWindowPutsItsEntriesOnItsOwnControls)
{
    start();
    const LangText texts = numberedTexts();
    window->applyLanguage(texts);
    expectCaptions(window.get(), mainWindowCaptions);
    // The main window's title is built from the product name and version, not from an entry, so it
    // must read the same after the language is applied.
    EXPECT_EQ(window->windowTitle(), productName() + QLatin1Char(' ') + versionMajorMinor());

    SwitchesDialog switches(env.picker, env.messages);
    // This dialog is created by the test and not opened by the main window, so it needs its own
    // applyLanguage call. The same goes for the windows below.
    switches.applyLanguage(texts);
    expectCaptions(&switches, switchesCaptions);
    // The file types the tool's and the palette's dialogs list, with
    // their patterns kept.
    EXPECT_EQ(window->findChild<FileOpenDialog*>(QStringLiteral("dlgBright"))->filter(),
              "E196 (bright.exe)|bright.exe");
    // Just the description of the last file type comes from an entry (197); "Bitmap" and both
    // patterns are fixed text that must survive translation.
    EXPECT_EQ(switches.findChild<FileOpenDialog*>(QStringLiteral("dlgPalette"))->filter(),
              "Bitmap (*.bmp)|*.bmp|E197 (*.*)|*.*");

    HelpWindow help(HelpFolders{env.folder()}, texts, env.messages, QIcon());
    help.applyLanguage(texts);
    EXPECT_EQ(help.windowTitle(), "E5");

    AboutDialog about{QIcon()};
    about.applyLanguage(texts);
    EXPECT_EQ(about.windowTitle(), "E6");
    EXPECT_EQ(shown(&about, QStringLiteral("Label1")), productName());

    // The file dialog's button is Open or Save as it is set up, whichever
    // came first: the language or the setup.
    ListingFileDialog files;
    // First order: set up for saving, then translated. The button must take entry 183 because the
    // dialog is already in its save form when the texts arrive.
    files.setupSave(QStringLiteral("Save"), path(QStringLiteral("out/x.txt")),
                    [](const QString&) { return Answer::Yes; });
    files.applyLanguage(texts);
    // Looks for a label first and then a button, since the names below cover both kinds. A missing
    // control gives a text naming it, for example "<no cancel>", so the comparison fails without
    // using a null pointer.
    const auto fileDialogCaption = [&files](const char* name) {
        if (auto* label = files.findChild<QLabel*>(QLatin1String(name)))
            return label->text();
        auto* button = files.findChild<QAbstractButton*>(QLatin1String(name));
        return button ? button->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    };
    EXPECT_EQ(fileDialogCaption("open"), "E183");
    // Second order: the same dialog is set up for opening after the texts were applied. No further
    // applyLanguage call follows, so it must have kept the texts to change the button from entry
    // 183 to 182.
    files.setup(QStringLiteral("Open"), path(QStringLiteral("pics")), QString());
    const std::pair<const char*, const char*> fileDialogCaptions[] = {
        {"open", "E182"},          {"cancel", "E13"},       {"fileNameLabel", "E184"},
        {"foldersLabel", "E185"},  {"fileTypeLabel", "E186"}, {"drivesLabel", "E187"},
    };
    for (const auto& [name, caption] : fileDialogCaptions)
        EXPECT_EQ(fileDialogCaption(name), caption) << name;
}

// Puts the window into a state that differs from a new one, translates it twice, and checks that
// page, choices and enabled state are untouched.
TEST_F(MainWindowTest, ApplyingALanguageChangesOnlyTexts)
{
    start();
    click("optFileM");
    click("chkOverw");
    click("cmdNext");
    // The later page check means something only if the window has really moved on to page 1, so
    // the test stops here otherwise.
    ASSERT_EQ(page(), 1);
    // Two rounds with different prefixes are needed: a caption built from the current text would
    // grow on the second round, giving something like "A9 > >" instead of "B9 >".
    window->applyLanguage(numberedTexts(QStringLiteral("A")));
    window->applyLanguage(numberedTexts(QStringLiteral("B")));
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(control<QRadioButton>("optFileM")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("chkOverw")->isChecked());
    EXPECT_FALSE(control<QWidget>("frameSourceS")->isEnabled());
    EXPECT_EQ(text("cmdNext"), "B9 >");  // the fixed text replaced, not added again
    EXPECT_EQ(text("cmdPrev"), "< B11");
}

TEST_F(MainWindowTest, MarkupInTextsIsShownLiterally)
{
    start();
    LangText texts = numberedTexts();
    texts.setEntry(22, QStringLiteral("<b>x</b>"));
    texts.setEntry(27, QStringLiteral("<img src=\"/nonexistent/picture.png\">"));
    texts.setEntry(12, QStringLiteral("<i>Go</i>"));
    window->applyLanguage(texts);
    // The format has to be checked as well as the text. A QLabel left on automatic format would
    // draw this as bold, yet text() would still return the raw string, so the next check alone
    // would pass.
    EXPECT_EQ(control<QLabel>("lblStart")->textFormat(), Qt::PlainText);
    EXPECT_EQ(text("lblStart"), "<b>x</b>");
    EXPECT_EQ(control<QLabel>("lblCapInput")->textFormat(), Qt::PlainText);
    EXPECT_EQ(text("lblCapInput"), "<img src=\"/nonexistent/picture.png\">");
    // Qt buttons draw their text without interpreting markup, so comparing the text is enough
    // here.
    EXPECT_EQ(text("cmdReduce"), "<i>Go</i>");
}

// The shipped entries that serve a menu item or button and a title: the menu
// item keeps its Alt key and "...", the title reads cleanly.
TEST_F(MainWindowTest, TitlesFromTheShippedEntriesDropAcceleratorsAndEllipsis)
{
    start();
    LangText english;
    // The test goes on only if the load reports that the texts may be applied; otherwise the
    // captions below would be compared against an incomplete table.
    ASSERT_TRUE(loadLanguage(env.folder(), QStringLiteral("English"), english).apply);
    window->applyLanguage(english);
    EXPECT_EQ(shown(window.get(), QStringLiteral("mnuPath")), "Set &path for Bright.exe...");
    // Only the trailing "..." and the "&" go: the dot inside "Bright.exe" stays, as does the
    // question mark in "How to use?" below.
    EXPECT_EQ(shown(window.get(), QStringLiteral("dlgBright")), "Set path for Bright.exe");
    EXPECT_EQ(shown(window.get(), QStringLiteral("mnuHow")), "How to &use?...");
    EXPECT_EQ(shown(window.get(), QStringLiteral("mnuAbout")), "&About Tintwell...");

    HelpWindow help(HelpFolders{env.folder()}, english, env.messages, QIcon());
    help.applyLanguage(english);
    EXPECT_EQ(help.windowTitle(), "How to use?");
    AboutDialog about{QIcon()};
    about.applyLanguage(english);
    EXPECT_EQ(about.windowTitle(), "About Tintwell");

    LangText german;
    ASSERT_TRUE(loadLanguage(env.folder(), QStringLiteral("German"), german).apply);
    // The same about window is translated a second time, from English to German, so its title must
    // be replaced. Here the "&" sits inside the word: "Ü&ber" has to become "Über" without a gap.
    about.applyLanguage(german);
    EXPECT_EQ(about.windowTitle(), "Über Tintwell");
    window->applyLanguage(german);
    EXPECT_EQ(shown(window.get(), QStringLiteral("mnuAbout")), "Ü&ber Tintwell...");
}

// data/English.txt holds, entry for entry, the text each window shows
// before any language is applied, once the program's fixed text around it
// is taken off: every caption of every window is checked, and every caption
// entry of the file must be one of them. Titles are left out (an entry that
// also titles a window has the window's own built-in title), and so is the
// magic wand box, whose built-in caption writes its range "0.0..1.0".
TEST_F(MainWindowTest, EnglishFileMatchesTheBuiltInTextsEntryForEntry)
{
    // This entry is left out of both loops below. Skipping it in the first alone would make the
    // second report it as unmatched.
    constexpr int rangeWrittenDifferently = 50;
    start();
    SwitchesDialog switches(env.picker, env.messages);
    HelpWindow help(HelpFolders{env.folder()}, LangText(), env.messages, QIcon());
    AboutDialog about{QIcon()};
    PreviewWindow preview;
    ListingFileDialog files;
    std::vector<const WindowTexts*> parts = window->languageTexts();
    // The list holds pointers into the windows declared above, so those windows must outlive it.
    // No language has been applied to any of them.
    parts.insert(parts.end(), {&switches.texts(), &help.texts(), &about.texts(), &preview.texts(), &files.texts()});

    LangText english;
    const LanguageReadResult read = readLanguageFile(QStringLiteral(TINTWELL_DATA_DIR "/English.txt"), english);
    ASSERT_EQ(read.status, LanguageReadResult::Status::Loaded) << read.description.toStdString();
    std::set<int> matched;
    for (const WindowTexts* part : parts) {
        for (const WindowTexts::BuiltIn& text : part->builtInTexts()) {
            const Translation& t = text.translation;
            // Skipped rows are not recorded as matched either, so an entry that served nothing but
            // a title would be reported by the last loop.
            if (text.title || t.entry == rangeWrittenDifferently)
                continue;
            // The file's entry is put back between the fixed texts before comparing: a row with
            // prefix "< " and no suffix must equal "< " plus the entry.
            EXPECT_EQ(QString::fromUtf8(t.prefix) + english.entry(t.entry) + QString::fromUtf8(t.suffix), text.text)
                << "entry " << t.entry;
            // Recorded even when the comparison failed, so a differing text is reported once as a
            // mismatch and not again as an entry without a window.
            matched.insert(t.entry);
        }
    }
    for (int k = 1; k <= entryCount; ++k) {
        if (isCaptionEntry(k) && k != rangeWrittenDifferently) {
            EXPECT_TRUE(matched.count(k)) << "entry " << k << " (" << english.entry(k).toStdString()
                                          << ") is no window's caption";
        }
    }
}

TEST_F(MainWindowTest, FirstLineQuotedFileCaptionReachesTheFileMenu)
{
    // The first record is labelled differently from the "L2", "L3" records that follow, and its
    // text is in quotes. It must still count as entry 1, with the quotes removed.
    QByteArray file = "Label,\"&File\"\r\n";
    // Each text contains a comma, which must be kept as part of the text because it is inside the
    // quotes. The file stops at requiredEntries, and that has to be enough for loading without a
    // message.
    for (int k = 2; k <= requiredEntries; ++k)
        file += "L" + QByteArray::number(k) + ",\"T" + QByteArray::number(k) + ", quoted\"\r\n";
    env.writeFile(QStringLiteral("Mine.txt"), file);
    // The language choice is stored before start(), so that the window picks it up while starting
    // and no menu action is needed.
    store(settingkeys::language, QStringLiteral("Mine"));
    start();
    EXPECT_TRUE(env.messages.messages.empty());
    EXPECT_EQ(window->findChild<QMenu*>(QStringLiteral("mnuFile"))->title(), "&File");
    EXPECT_EQ(text("cmdNext"), "T9, quoted >");
}

// Adding a translated check box to the Advanced dialog is one row in its
// table with the next entry: every file of today's 70 records still loads,
// shows the box with its built-in caption and everything else translated; a
// file that has the record translates the box too.
TEST_F(MainWindowTest, AdvancedDialogCheckBoxWithAnEntryAfterSeventy)
{
    const int newEntry = entryCount + 1;
    // The new row goes into a copy of the dialog's table, which leaves the shared one unchanged
    // for other tests.
    std::vector<SwitchControl> rows(switchControls().begin(), switchControls().end());
    rows.push_back(switchrow::check(0, "chkNewOption", 720, 3720, 4815, 255, "a new option", &SwitchChoices::mipmapColors,
                                    {newEntry}));
    QFile german(path(QStringLiteral("German.txt")));
    ASSERT_TRUE(german.open(QIODevice::ReadOnly));
    const QByteArray germanBytes = german.readAll();
    // The record is appended directly to the German bytes, so that file has to end with a line
    // break for the new record to stand on its own line.
    env.writeFile(QStringLiteral("Longer.txt"), germanBytes + "chkNewOption,\"eine neue Option\"\r\n");

    // The table is made one entry larger than usual to have a place for the new text. Both rounds
    // share it, and German comes first, so the longer file has not yet filled that place when the
    // built-in caption is expected.
    LangText texts(newEntry);
    for (const char* language : {"German", "Longer"}) {
        SCOPED_TRACE(language);
        const LanguageLoad load = loadLanguage(env.folder(), QString::fromLatin1(language), texts);
        ASSERT_TRUE(load.apply) << load.errorText.toStdString();
        SwitchesDialog switches(env.picker, env.messages, rows);
        switches.applyLanguage(texts);
        auto* box = switches.findChild<QCheckBox*>(QStringLiteral("chkNewOption"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QByteArray(language) == "German" ? "a new option" : "eine neue Option");
        EXPECT_EQ(switches.findChild<QCheckBox*>(QStringLiteral("chkSizebias"))->text(), texts.entry(37));
        // Confirms that entry 37 is not the English text. Without this, the comparison above could
        // pass on a dialog that was never translated.
        EXPECT_NE(texts.entry(37), "compensate for image size, for common palettes");
    }
}

TEST_F(MainWindowTest, SwitchesDialogOpensFreshWithTheTextsLastApplied)
{
    // A German file that ends after 69 records: read into the table, never
    // applied.
    QFile german(path(QStringLiteral("German.txt")));
    ASSERT_TRUE(german.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = german.readAll().split('\n');
    // Splitting at "\n" leaves any "\r" on its line, so joining the first 69 lines restores them
    // as they were, merely without the rest.
    env.writeFile(QStringLiteral("Short.txt"), lines.mid(0, 69).join('\n'));
    // The list must exist before start(). Its second name, counted from 0, is what mnuLang_1
    // selects below.
    env.writeFile(QStringLiteral("languages.txt"), "English\r\nShort\r\n");
    start();
    click("optFileM");
    click("cmdNext");

    click("cmdSwitches");
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(dialog, nullptr);
    // Leaves a trace in the first dialog, a changed box confirmed with OK, so that the second
    // opening can show whether anything carries over.
    clickButton(dialog->findChild<QAbstractButton*>(QStringLiteral("chkSizebias")));
    clickButton(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOk")));
    // A deferred deletion waits for the event loop, which the test doesn't run here, so it is
    // carried out by hand. Otherwise the old dialog could still be found by name and be mistaken
    // for the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window->findChild<QDialog*>(QStringLiteral("frmSwitches")), nullptr);

    window->findChild<QAction*>(QStringLiteral("mnuLang_1"))->trigger();
    ASSERT_EQ(env.messages.messages.size(), 1u);  // the file ended early
    // Shows that the short file really overwrote the table in the state. If entry 13 still read
    // "&Cancel", the caption check on the new dialog would prove nothing.
    EXPECT_NE(window->state().languageTexts.entry(13), QStringLiteral("&Cancel"));

    click("cmdSwitches");
    dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(dialog, nullptr);
    // The box clicked in the first dialog is clear again, while chkYcc, which the test never
    // touched, is checked: the new dialog starts from its defaults, not from the earlier choices.
    EXPECT_FALSE(dialog->findChild<QAbstractButton*>(QStringLiteral("chkSizebias"))->isChecked());
    EXPECT_TRUE(dialog->findChild<QAbstractButton*>(QStringLiteral("chkYcc"))->isChecked());
    // The table in the state now holds another text for entry 13, so "&Cancel" shows that the
    // dialog doesn't take its captions from that table after a failed load.
    EXPECT_EQ(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Advanced"));
    // No switches remain once the dialog is open again, although the earlier one was confirmed
    // with OK.
    EXPECT_TRUE(window->state().switchString.isEmpty());
}

}  // namespace tintwell::test
