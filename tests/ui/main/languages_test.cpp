// The Languages menu and the texts it puts on every window, and the
// secondary windows opened from the main window.

#include "mainwindowtest.h"

#include "lang/languagelist.h"
#include "lang/languagelocale.h"
#include "ui/help/helpfiles.h"
#include "ui/common/listingfiledialog.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/windowtexts.h"
#include "ui/lists/folderlist.h"

#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace tintwell::test {

namespace {

// Finds the item by its visible caption, going through the slots mnuLang_0, mnuLang_1 and so on.
// Hidden slots are passed over, and of two equal captions the lower slot wins. The result is null
// when no visible item matches, so a test that triggers it at once must have put the name in the
// list.
QAction* languageItem(MainWindow& window, const QString& caption)
{
    for (int index = 0; index < maxLanguages; ++index) {
        auto* item = window.findChild<QAction*>(QStringLiteral("mnuLang_%1").arg(index));
        if (item && item->isVisible() && item->text() == caption)
            return item;
    }
    return nullptr;
}

// Returns the captions in slot order with " [x]" after a checked one, so a single list comparison
// covers order, visibility and check mark together.
QStringList visibleLanguages(MainWindow& window)
{
    QStringList captions;
    for (int index = 0; index < maxLanguages; ++index) {
        auto* item = window.findChild<QAction*>(QStringLiteral("mnuLang_%1").arg(index));
        if (item && item->isVisible())
            captions << item->text() + (item->isChecked() ? QStringLiteral(" [x]") : QString());
    }
    return captions;
}

}  // namespace

TEST_F(MainWindowTest, ShippedLanguagesAreListedAndEnglishIsAppliedAtStartUp)
{
    start();
    // Each item is the language's own name, entry 70 of its file.
    const QStringList shipped = listLanguages(QStringLiteral(TINTWELL_DATA_DIR));
    QStringList expected;
    for (const QString& name : shipped) {
        const QString ownName = languageOwnName(QStringLiteral(TINTWELL_DATA_DIR), name);
        EXPECT_FALSE(ownName.isEmpty()) << name.toStdString();
        expected << ownName + (name == QLatin1String("English") ? QStringLiteral(" [x]") : QString());
    }
    EXPECT_EQ(visibleLanguages(*window), expected);
    EXPECT_EQ(text("cmdNext"), QStringLiteral("&Next >"));
    EXPECT_EQ(text("cmdPrev"), QStringLiteral("< &Previous"));
    EXPECT_EQ(text("cmdSource"), QStringLiteral("B&rowse..."));
    for (qsizetype index = 0; index < shipped.size(); ++index)
        EXPECT_EQ(window->state().installedLanguages[index], shipped[index]);
    EXPECT_TRUE(env.messages.messages.empty());
}

TEST_F(MainWindowTest, PickingATranslationAppliesItEverywhereAndSurvivesARestart)
{
    start();
    QAction* finnish = languageItem(*window, QStringLiteral("Suomi"));
    ASSERT_NE(finnish, nullptr);
    finnish->trigger();

    const LangText& texts = window->state().languageTexts;
    EXPECT_EQ(texts.entry(14), QStringLiteral("&Käsittele yhtä tiedostoa"));
    EXPECT_EQ(text("optFileS"), texts.entry(14));
    EXPECT_EQ(text("cmdNext"), texts.entry(9) + QStringLiteral(" >"));
    EXPECT_EQ(control<QMenu>("mnuFile")->title(), texts.entry(1));
    EXPECT_EQ(control<TabControl>("SSTab1")->tabText(1), texts.entry(19));
    // The item shows the language's own name; what is stored is still the
    // languages.txt line, which older versions read.
    EXPECT_TRUE(finnish->isChecked());
    for (QAction* other : control<QMenu>("mnuLangSel")->actions())
        EXPECT_TRUE(other == finnish || !other->isChecked()) << other->text().toStdString();
    EXPECT_EQ(window->state().currentLanguage, QStringLiteral("Finnish"));
    EXPECT_EQ(stored(settingkeys::language), QStringLiteral("Finnish"));

    // A switches dialog opened afterwards shows the same language.
    click("optFileM");
    click("cmdNext");
    click("cmdSwitches");
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), titleFromCaption(texts.entry(10)));
    EXPECT_EQ(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdCancel"))->text(), texts.entry(13));
    EXPECT_EQ(dialog->findChild<TabControl*>(QStringLiteral("SSTab1"))->tabText(2), texts.entry(31));
    dialog->close();

    // The next start applies the stored language before the user does anything.
    start();
    EXPECT_EQ(text("optFileS"), QStringLiteral("&Käsittele yhtä tiedostoa"));
    EXPECT_TRUE(languageItem(*window, QStringLiteral("Suomi"))->isChecked());
    EXPECT_TRUE(env.messages.messages.empty());
}

TEST_F(MainWindowTest, MissingLanguageFileKeepsTheOldTextsButIsStillChosen)
{
    // The list names a language for which no file is written, so its item appears in the menu but
    // loading it fails.
    env.writeFile(QStringLiteral("languages.txt"), "English\r\nKlingon\r\n");
    start();
    const QString nextBefore = text("cmdNext");
    // Copied before the pick, because the error is expected in the language in use at the moment
    // of failure, whatever the failed load does to the table.
    const QString notFound = window->state().languageTexts.entry(68);
    languageItem(*window, QStringLiteral("Klingon"))->trigger();

    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Error);
    EXPECT_EQ(env.messages.messages[0].text, notFound);
    // Guards the comparison above, which two empty strings would satisfy as well.
    EXPECT_FALSE(notFound.isEmpty());
    EXPECT_EQ(text("cmdNext"), nextBefore);
    // The check mark and the stored setting follow the user's choice, not the outcome of the load:
    // Klingon is marked although the captions are still the old ones.
    EXPECT_EQ(visibleLanguages(*window), (QStringList{QStringLiteral("English"), QStringLiteral("Klingon [x]")}));
    EXPECT_EQ(stored(settingkeys::language), QStringLiteral("Klingon"));
}

// A language file in a folder below the program's is not reached by a name
// with a separator, neither stored nor from languages.txt.
TEST_F(MainWindowTest, LanguageNamesWithAFolderAreNotFound)
{
    QFile german(QStringLiteral(TINTWELL_DATA_DIR "/German.txt"));
    ASSERT_TRUE(german.open(QIODevice::ReadOnly));
    env.writeFile(QStringLiteral("sub/German.txt"), german.readAll());
    env.writeFile(QStringLiteral("languages.txt"), "English\r\nsub/German\r\n");
    store(settingkeys::language, QStringLiteral("sub/German"));
    start();
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].text, QString());
    EXPECT_EQ(text("optFileS"), QStringLiteral("Work with &single file"));

    languageItem(*window, QStringLiteral("English"))->trigger();
    ASSERT_EQ(text("optFileS"), QStringLiteral("Work with &single file"));
    const QString notFound = window->state().languageTexts.entry(68);
    languageItem(*window, QStringLiteral("sub/German"))->trigger();
    ASSERT_EQ(env.messages.messages.size(), 2u);
    EXPECT_EQ(env.messages.messages[1].text, notFound);
    EXPECT_EQ(text("optFileS"), QStringLiteral("Work with &single file"));
}

TEST_F(MainWindowTest, StoredLanguageIsCheckedOnlyWhenALineMatchesExactly)
{
    struct Case {
        const char* list;
        const char* stored;
        QStringList items;
        QString optFileS;  // what the stored language put on the window
    };
    const Case cases[] = {
        // The second of two lines is the stored language: checked and applied.
        {"English\r\nFinnish\r\n", "Finnish", {QStringLiteral("English"), QStringLiteral("Suomi [x]")},
         QStringLiteral("&Käsittele yhtä tiedostoa")},
        // Not in the list: nothing checked, but it is still loaded by name.
        {"English\r\n", "German", {QStringLiteral("English")}, QStringLiteral("E&inzelne Datei bearbeiten")},
        // A line that differs only in letter case is not the same language.
        // (A file system that ignores letter case finds their files, and the
        // items show the files' own names.)
        {"english\r\nFINNISH\r\n", "Finnish",
         QFile::exists(path(QStringLiteral("english.txt")))
             ? QStringList{QStringLiteral("English"), QStringLiteral("Suomi")}
             : QStringList{QStringLiteral("english"), QStringLiteral("FINNISH")},
         QStringLiteral("&Käsittele yhtä tiedostoa")},
        // An empty line gives an item with an empty caption.
        {"English\r\n\r\nFinnish", "English",
         {QStringLiteral("English [x]"), QString(), QStringLiteral("Suomi")}, QStringLiteral("Work with &single file")},
        // A language whose file has no entry 70 shows its languages.txt line.
        {"English\r\nNoName\r\n", "NoName", {QStringLiteral("English"), QStringLiteral("NoName [x]")},
         QStringLiteral("Work with &single file")},
    };
    QFile english(path(QStringLiteral("English.txt")));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = english.readAll().split('\n');
    env.writeFile(QStringLiteral("NoName.txt"), lines.mid(0, requiredEntries - 1).join('\n') + "\nLanguage,\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        env.writeFile(QStringLiteral("languages.txt"), c.list);
        store(settingkeys::language, QString::fromUtf8(c.stored));
        start();
        EXPECT_EQ(visibleLanguages(*window), c.items);
        EXPECT_EQ(text("optFileS"), c.optFileS);
    }
}

TEST_F(MainWindowTest, MoreThanTenLanguagesShowTheFirstTen)
{
    QByteArray list;
    // Two names more than there are slots. With a limit of ten the list runs from Language0 to
    // Language11, and the menu must end at Language9.
    for (int index = 0; index < maxLanguages + 2; ++index)
        list += "Language" + QByteArray::number(index) + "\r\n";
    env.writeFile(QStringLiteral("languages.txt"), list);
    start();
    const QStringList items = visibleLanguages(*window);
    // Stops the test on a wrong count, since last() must not be called on an empty list.
    ASSERT_EQ(items.size(), maxLanguages);
    EXPECT_EQ(items.last(), QStringLiteral("Language%1").arg(maxLanguages - 1));
}

TEST_F(MainWindowTest, UnreadableStoredLanguageOpensWithBuiltInTexts)
{
    store(settingkeys::language, QStringLiteral("Nowhere"));
    start();
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Error);
    // No language was loaded before, so its not-found text is empty.
    EXPECT_EQ(env.messages.messages[0].text, QString());
    EXPECT_EQ(text("cmdNext"), QStringLiteral("&Next >"));
    EXPECT_EQ(text("optFileS"), QStringLiteral("Work with &single file"));
}

TEST_F(MainWindowTest, MarkupInALanguageFileShowsLiterally)
{
    QFile english(path(QStringLiteral("English.txt")));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QByteArray file = english.readAll();
    file.replace("\"Filetype\"", "\"<b>Filetype</b>\"");
    file.replace("\"&Destination\"", "\"<img src=x>\"");
    env.writeFile(QStringLiteral("Markup.txt"), file);
    store(settingkeys::language, QStringLiteral("Markup"));
    start();
    EXPECT_EQ(text("lblFType"), QStringLiteral("<b>Filetype</b>"));
    EXPECT_EQ(control<QLabel>("lblFType")->textFormat(), Qt::PlainText);
    EXPECT_EQ(control<QGroupBox>("frameDestination")->title(), QStringLiteral("<img src=x>"));
}

// Help and About follow the current language: titles, the language's own
// help notes, the note on the missing tool text, About's texts, and a credit
// made from the shipped language files.
TEST_F(MainWindowTest, HelpAndAboutFollowTheCurrentLanguage)
{
    const QString data = QStringLiteral(TINTWELL_DATA_DIR);
    for (const QString& language : listLanguages(data)) {
        SCOPED_TRACE(language.toStdString());
        store(settingkeys::language, language);
        start();
        const LangText& texts = window->state().languageTexts;

        menuItem("mnuHow")->trigger();
        auto* help = window->findChild<QDialog*>(QStringLiteral("frmHelp"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->windowTitle(), titleFromCaption(texts.entry(5)));
        EXPECT_TRUE(help->isModal());
        QFile notes(data + QLatin1Char('/') +
                    (QFile::exists(path(helpFileName(language))) ? helpFileName(language) : QStringLiteral("help.txt")));
        ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
        const QString firstLine = QString::fromUtf8(notes.readLine()).trimmed();
        EXPECT_TRUE(help->findChild<QPlainTextEdit*>(QStringLiteral("txtHelp"))->toPlainText().startsWith(firstLine));
        // Bright183Public.txt is not there: a note in the window, in the
        // language, naming the user's folder; no box.
        auto* note = help->findChild<QLabel*>(QStringLiteral("lblHelpNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().startsWith(texts.entry(langentry::helpToolDocumentMissing).section(u'%', 0, 0)));
        EXPECT_TRUE(note->text().contains(QDir::toNativeSeparators(services->userDataFolder)));
        help->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        menuItem("mnuAbout")->trigger();
        auto* about = window->findChild<QDialog*>(QStringLiteral("frmAbout"));
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), titleFromCaption(texts.entry(6)));
        EXPECT_TRUE(about->isModal());
        const auto label = [about](const char* name) { return about->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
        EXPECT_EQ(label("lblVersion"), texts.entry(langentry::aboutVersion).arg(QStringLiteral(TINTWELL_VERSION)));
        EXPECT_EQ(label("Label6"), texts.entry(langentry::aboutRelease));
        EXPECT_EQ(label("Label3"), texts.entry(langentry::aboutSeparateTool));
        for (const QString& other : listLanguages(data)) {
            const QString ownName = languageOwnName(data, other);
            if (other != QLatin1String("English")) {
                EXPECT_TRUE(label("Label5").contains(ownName))
                    << ownName.toStdString() << " not in " << label("Label5").toStdString();
            }
        }
        about->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(env.messages.messages.empty());
    }
    // With the tool's text in the user's folder, the help shows it and no note.
    env.writeFile(QStringLiteral("user-data/Bright183Public.txt"), "BRIGHT TOOL TEXT");
    menuItem("mnuHow")->trigger();
    auto* help = window->findChild<QDialog*>(QStringLiteral("frmHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->findChild<QPlainTextEdit*>(QStringLiteral("txtHelp"))->toPlainText().endsWith(QStringLiteral("BRIGHT TOOL TEXT")));
    EXPECT_TRUE(help->findChild<QLabel*>(QStringLiteral("lblHelpNote"))->isHidden());
    help->close();
}

// Browse on the first page opens the real file dialog in the language
// the program starts in, and in the one picked later: its buttons, the
// labels of its boxes and lists, and its line about a name that is not
// there.
TEST_F(MainWindowTest, TheFileDialogShowsTheLanguageOfTheWindows)
{
    ListingFilePicker real;
    env.picker.opensWith = &real;
    store(settingkeys::language, QStringLiteral("German"));
    start();
    const QString missing = path(QStringLiteral("pics/nicht-da.bmp"));

    // What Browse's dialog shows, or why it did not come up.
    const auto browse = [&] {
        QStringList shown;
        bool found = false;
        whenModalDialogOpens<ListingFileDialog>(
            [&](ListingFileDialog& dialog) {
                for (const char* name : {"open", "cancel"})
                    shown << dialog.findChild<QAbstractButton*>(QLatin1String(name))->text();
                for (const char* name : {"fileNameLabel", "foldersLabel", "fileTypeLabel", "drivesLabel"})
                    shown << dialog.findChild<QLabel*>(QLatin1String(name))->text();
                auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileName"));
                fileName->setText(missing);
                QTest::keyClick(fileName, Qt::Key_Return);
                shown << dialog.findChild<QLabel*>(QStringLiteral("status"))->text();
                dialog.reject();
            },
            found);
        click("cmdSource");
        EXPECT_TRUE(found) << "no file dialog came up";
        return shown;
    };
    const auto expected = [&](const LangText& texts) {
        QStringList captions;
        for (int entry : {langentry::fileDialogOpen, langentry::cancelButton, langentry::fileDialogFileName,
                          langentry::fileDialogFolders, langentry::fileDialogFileTypes, langentry::fileDialogDrives})
            captions << texts.entry(entry);
        captions << languageText(texts, langentry::fileDialogNotFound).arg(QDir::toNativeSeparators(missing));
        return captions;
    };

    const LangText german = window->state().languageTexts;
    ASSERT_EQ(german.entry(langentry::fileDialogOpen), QStringLiteral("Ö&ffnen"));
    EXPECT_EQ(browse(), expected(german));

    QAction* finnish = languageItem(*window, QStringLiteral("Suomi"));
    ASSERT_NE(finnish, nullptr);
    finnish->trigger();
    const LangText finnishTexts = window->state().languageTexts;
    ASSERT_EQ(finnishTexts.entry(langentry::fileDialogOpen), QStringLiteral("A&vaa"));
    EXPECT_EQ(browse(), expected(finnishTexts));

    languageItem(*window, QStringLiteral("English"))->trigger();
    const QString notFound = builtInText(langentry::fileDialogNotFound).arg(QDir::toNativeSeparators(missing));
    EXPECT_EQ(browse(), (QStringList{QStringLiteral("&Open"), QStringLiteral("&Cancel"), QStringLiteral("File &name:"),
                                     QStringLiteral("&Folders:"), QStringLiteral("Files of &type:"),
                                     QStringLiteral("&Drives:"), notFound}));
    EXPECT_TRUE(env.messages.messages.empty());
}

// With no language stored, the first start takes the desktop's where a
// language file is in it, and stores nothing, so that the desktop's language
// is followed until the user picks one.
TEST_F(MainWindowTest, FirstStartTakesTheDesktopsLanguageWhereAFileMatches)
{
    struct Case {
        QStringList desktop;
        const char* stored;  // nullptr: nothing stored
        QString optFileS;
        QString checked;
    };
    const QString english = QStringLiteral("Work with &single file");
    const QString german = QStringLiteral("E&inzelne Datei bearbeiten");
    const QString finnish = QStringLiteral("&Käsittele yhtä tiedostoa");
    const Case cases[] = {
        {{QStringLiteral("de-DE")}, nullptr, german, QStringLiteral("Deutsch [x]")},
        {{QStringLiteral("fi")}, nullptr, finnish, QStringLiteral("Suomi [x]")},
        // The first of the desktop's languages that a file is in.
        {{QStringLiteral("sv-SE"), QStringLiteral("fi-FI"), QStringLiteral("de-DE")}, nullptr, finnish,
         QStringLiteral("Suomi [x]")},
        {{QStringLiteral("sv-SE")}, nullptr, english, QStringLiteral("English [x]")},
        {{QStringLiteral("C")}, nullptr, english, QStringLiteral("English [x]")},
        {{}, nullptr, english, QStringLiteral("English [x]")},
        // A stored choice wins over the desktop.
        {{QStringLiteral("de-DE")}, "English", english, QStringLiteral("English [x]")},
        {{QStringLiteral("de-DE")}, "Finnish", finnish, QStringLiteral("Suomi [x]")},
    };
    // These three, whatever else ships: a language added later must not
    // change which of them a desktop gets.
    env.writeFile(QStringLiteral("languages.txt"), "English\r\nFinnish\r\nGerman\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop.join(u' ').toStdString() + (c.stored ? std::string(" stored ") + c.stored : ""));
        // An empty value is no choice, as an absent one.
        store(settingkeys::language, c.stored ? QString::fromUtf8(c.stored) : QString());
        desktopLanguages = c.desktop;
        start();
        EXPECT_EQ(text("optFileS"), c.optFileS);
        EXPECT_TRUE(visibleLanguages(*window).contains(c.checked)) << visibleLanguages(*window).join(u',').toStdString();
        EXPECT_EQ(stored(settingkeys::language), c.stored ? QString::fromUtf8(c.stored) : QString());
        EXPECT_TRUE(env.messages.messages.empty());
    }
}

// A language named in its own tongue in languages.txt ("Svenska", not
// "Swedish") is found by its file's own name too.
TEST_F(MainWindowTest, DesktopLanguageMatchesAFileByItsOwnName)
{
    QFile german(path(QStringLiteral("German.txt")));
    ASSERT_TRUE(german.open(QIODevice::ReadOnly));
    env.writeFile(QStringLiteral("Hochdeutsch.txt"), german.readAll());
    env.writeFile(QStringLiteral("languages.txt"), "English\r\nHochdeutsch\r\n");
    desktopLanguages = {QStringLiteral("de-AT")};
    start();
    EXPECT_EQ(text("optFileS"), QStringLiteral("E&inzelne Datei bearbeiten"));
    EXPECT_EQ(visibleLanguages(*window), (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch [x]")}));
    EXPECT_EQ(window->state().currentLanguage, QStringLiteral("Hochdeutsch"));
}

// Qt's own texts (message box buttons, a text box's menu) follow the language
// chosen, from Qt's translations: Debian's on Linux, and on Windows the
// ones the program folder carries, as the zip does.
TEST_F(MainWindowTest, QtsOwnTextsFollowTheLanguage)
{
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    start();
    ASSERT_EQ(cancel(), QStringLiteral("Cancel"));
    languageItem(*window, QStringLiteral("Deutsch"))->trigger();
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen")) << "is qt6-translations-l10n installed?";
    languageItem(*window, QStringLiteral("Suomi"))->trigger();
    EXPECT_EQ(cancel(), QStringLiteral("Peru"));
    languageItem(*window, QStringLiteral("English"))->trigger();
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    languageItem(*window, QStringLiteral("Suomi"))->trigger();
    window.reset();
    EXPECT_EQ(cancel(), QStringLiteral("Cancel")) << "a closed window leaves no translation behind";
}

TEST_F(MainWindowTest, AdvancedSwitchesReachTheToolInOrderWithOverwriteLast)
{
    store(settingkeys::savePath, path(QStringLiteral("out")));
    start();
    click("optFileM");
    click("cmdNext");
    click("chkOverw");

    click("cmdSwitches");
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    for (const char* box : {"chkSizebias", "chkMips"})
        clickButton(dialog->findChild<QAbstractButton*>(QString::fromLatin1(box)));
    auto* pages = dialog->findChild<TabControl*>(QStringLiteral("SSTab1"));
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
    auto* rgb = dialog->findChild<QAbstractButton*>(QStringLiteral("chkRgb"));
    ASSERT_EQ(pages->currentIndex(), 2);
    clickButton(rgb);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    click("cmdReduce");
    auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->mid(2), (QStringList{QStringLiteral("-bmp"), QStringLiteral("-sizebias"),
                                              QStringLiteral("-mips"), QStringLiteral("-ycc"), QStringLiteral("-rgb"),
                                              QStringLiteral("-o")}));

    // Cancel after an earlier OK leaves no switches for the next Go!.
    QFile::remove(toolFolder + QStringLiteral("/bright.record"));
    click("cmdSwitches");
    dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    EXPECT_TRUE(window->state().switchString.isEmpty());
    click("cmdReduce");
    arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->mid(2), (QStringList{QStringLiteral("-bmp"), QStringLiteral("-o")}));
}

}  // namespace tintwell::test
