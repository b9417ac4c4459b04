// What the window does so that a job does what it shows: the typed source
// is the source, Go! never writes over the input, a setting that cannot be
// kept is said once, and a first start points at folders the user can use
// and at the tool's Set path.

#include "mainwindowtest.h"

#include "core/programinfo.h"
#include "ui/common/filedialog.h"
#include "ui/common/tabcontrol.h"
#include "ui/lists/folderlist.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <functional>
#include <ostream>
#include <string>

namespace tintwell::test {

namespace {

// How the typed name is handed over: Enter in the box, Next, or the
// destination tab.
enum class Hand { Enter, Next, Tab };

void handOver(MainWindowTest& test, Hand hand)
{
    switch (hand) {
    case Hand::Enter:
        QTest::keyClick(test.control<QLineEdit>("txtSource"), Qt::Key_Return);
        break;
    case Hand::Next:
        test.click("cmdNext");
        break;
    case Hand::Tab: {
        auto* tabs = test.control<TabControl>("SSTab1");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        break;
    }
    }
}

}  // namespace

// A name typed or pasted into the source box is taken as Browse would take
// it: the state, the stored input folder, the summary and the job all name
// that file, also after an earlier Browse picked another one.
TEST_F(MainWindowTest, TypedSourceIsTheSourceAsBrowseWouldTakeIt)
{
    env.writeFile(QStringLiteral("pics/tree.bmp"), "BM");
    env.writeFile(QStringLiteral("pics/lake.BMP"), "BM");
    struct Case {
        const char* name;
        Hand hand;
        bool browseFirst;
        QString typed;
    };
    const Case cases[] = {
        {"enterWithoutBrowse", Hand::Enter, false, path(QStringLiteral("pics/lake.BMP"))},
        {"nextAfterBrowsingAnother", Hand::Next, true, path(QStringLiteral("pics/lake.BMP"))},
        {"tabAfterBrowsingAnother", Hand::Tab, true, path(QStringLiteral("pics/lake.BMP"))},
        // A bare name lies in the input folder, as the file dialog reads it.
        {"nameInTheInputFolder", Hand::Next, true, QStringLiteral("lake.BMP")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(settingkeys::savePath, path(QStringLiteral("out")));
        store(settingkeys::loadPath, path(QStringLiteral("pics")));
        start();
        if (c.browseFirst) {
            env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
            click("cmdSource");
        }
        typeInto("txtSource", c.typed);
        handOver(*this, c.hand);

        EXPECT_TRUE(env.messages.messages.empty());
        EXPECT_EQ(window->state().imageBaseName, QStringLiteral("lake"));
        EXPECT_EQ(window->state().imageExtension, QStringLiteral(".BMP"));
        EXPECT_EQ(window->state().loadPath, path(QStringLiteral("pics")) + sep());
        EXPECT_EQ(stored(settingkeys::loadPath), path(QStringLiteral("pics")) + sep());
        EXPECT_EQ(text("txtSource"), path(QStringLiteral("pics/lake.BMP")));
        if (c.hand == Hand::Enter) {
            EXPECT_EQ(page(), 0);
            click("cmdNext");
        }
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(text("lblInput"), path(QStringLiteral("pics/lake.BMP")));

        typeInto("txtName", QStringLiteral("result"));
        click("cmdReduce");
        const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
        ASSERT_TRUE(arguments);
        EXPECT_EQ(arguments->value(0), path(QStringLiteral("pics/lake.BMP")));
        QFile::remove(toolFolder + QStringLiteral("/bright.record"));
        env.messages.messages.clear();
    }
}

// A typed name that is no picture file gets a box that says what is wrong;
// the page, the state and the store stay as they were, and the focus is in
// the box.
TEST_F(MainWindowTest, TypedSourceThatIsNoPictureSaysWhatIsWrong)
{
    env.writeFile(QStringLiteral("pics/notes.txt"), "x");
    struct Case {
        const char* name;
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {"missing", path(QStringLiteral("pics/lake.bmp")),
         QStringLiteral("There is no file ") + path(QStringLiteral("pics/lake.bmp")) + QLatin1Char('.')},
        {"folder", path(QStringLiteral("pics")), path(QStringLiteral("pics")) + QStringLiteral(" is a folder.")},
        {"otherType", path(QStringLiteral("pics/notes.txt")),
         path(QStringLiteral("pics/notes.txt")) + QStringLiteral(" is not a BMP, TGA or PCX picture")},
    };
    for (const Hand hand : {Hand::Enter, Hand::Next, Hand::Tab}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " hand " << int(hand));
            start();
            activate();
            recordingStore.writes.clear();
            typeInto("txtSource", c.typed);
            handOver(*this, hand);
            ASSERT_EQ(env.messages.messages.size(), 1u);
            EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Warning);
            EXPECT_TRUE(env.messages.messages[0].text.startsWith(c.expected))
                << env.messages.messages[0].text.toStdString();
            EXPECT_EQ(page(), 0);
            EXPECT_TRUE(window->state().imageBaseName.isEmpty());
            EXPECT_TRUE(recordingStore.writes.isEmpty());
            EXPECT_TRUE(hasFocus("txtSource"));
            env.messages.messages.clear();
        }
    }
}

// Go! never hands the tool its own input as the output: the box says what
// to change, nothing is stored or started, and the focus is on the box to
// change.
TEST_F(MainWindowTest, GoRefusesToWriteOverTheInput)
{
    env.writeFile(QStringLiteral("pics/tree.bmp"), "BM");
    struct Case {
        const char* name;
        bool multiple;
        const char* focus;
        const char* textStart;
    };
    const Case cases[] = {
        {"singleSameNameAndType", false, "txtName", "The output file would be the input file itself:"},
        {"multipleSameFolderAndTypeWithOverwrite", true, "Dir1", "The output folder is the input folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(settingkeys::loadPath, path(QStringLiteral("pics")));
        store(settingkeys::savePath, path(QStringLiteral("pics")));
        start();
        activate();
        if (c.multiple) {
            click("optFileM");
        } else {
            env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
            click("cmdSource");
        }
        click("cmdNext");
        typeInto("txtName", QStringLiteral("tree"));
        click("chkOverw");
        recordingStore.writes.clear();
        click("cmdReduce");

        ASSERT_EQ(env.messages.messages.size(), 1u);
        EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Warning);
        EXPECT_TRUE(env.messages.messages[0].text.startsWith(QLatin1String(c.textStart)))
            << env.messages.messages[0].text.toStdString();
        EXPECT_TRUE(recordingStore.writes.isEmpty());
        EXPECT_FALSE(TestEnvironment::waitForToolArguments(toolFolder, 300).has_value());
        EXPECT_TRUE(hasFocus(c.focus));
        env.messages.messages.clear();

        // Another type in the same folder is a new file: that job runs
        // (replacing what the case before made, should it ask about that).
        click("optType2");
        env.messages.answers.push_back(Answer::Yes);
        click("cmdReduce");
        EXPECT_TRUE(TestEnvironment::waitForToolArguments(toolFolder).has_value());
        EXPECT_TRUE(env.messages.messages.empty());
        QFile::remove(toolFolder + QStringLiteral("/bright.record"));
    }
}

#ifdef Q_OS_UNIX
// The same through a hard link in another folder: the output, then the
// -writepal picture, each refused with the focus where the change is made.
TEST_F(MainWindowTest, GoRefusesAHardLinkToTheInputAsOutputOrPalettePicture)
{
    env.writeFile(QStringLiteral("pics/tree.bmp"), "BM");
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("pics/tree.bmp"))).constData(),
                     QFile::encodeName(path(QStringLiteral("out/tree.bmp"))).constData()),
              0);
    store(settingkeys::savePath, path(QStringLiteral("out")));
    start();
    activate();
    env.picker.willPick(path(QStringLiteral("pics/tree.bmp")));
    click("cmdSource");
    click("cmdNext");
    typeInto("txtName", QStringLiteral("tree"));
    click("cmdReduce");
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_TRUE(env.messages.messages[0].text.startsWith(QLatin1String("The output file would be the input file")));
    EXPECT_TRUE(hasFocus("txtName"));
    env.messages.messages.clear();

    // A bare -writepal name goes into the output folder, onto the link.
    SwitchString palette;
    palette.text = QStringLiteral(" -writepal tree.bmp");
    palette.arguments = {ToolArgument{QStringLiteral("-writepal")}, ToolArgument{QStringLiteral("tree.bmp"), true, true}};
    window->state().switchString = palette;
    click("optType2");
    click("cmdReduce");
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_TRUE(env.messages.messages[0].text.startsWith(QLatin1String("The palette picture that -writepal names")))
        << env.messages.messages[0].text.toStdString();
    EXPECT_TRUE(hasFocus("cmdSwitches"));
    EXPECT_FALSE(TestEnvironment::waitForToolArguments(toolFolder, 300).has_value());
    QFile picture(path(QStringLiteral("pics/tree.bmp")));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), QByteArray("BM"));
}
#endif

// A setting that cannot be kept is said at once by the command that tried,
// with the file and the reason, and only the first time in a run; Go! says
// that its job started all the same. (One fixture per command: Qt keeps
// what a process failed to write to a file in memory for that file.)
struct StoreFailureCase {
    const char* name;
    void (*act)(MainWindowTest&);
    bool jobStarts;
};

void PrintTo(const StoreFailureCase& c, std::ostream* out) { *out << c.name; }

void setPathCommand(MainWindowTest& t)
{
    t.env.picker.willPick(t.toolFolder + t.sep() + QStringLiteral("bright.exe"));
    t.menuItem("mnuPath")->trigger();
}
// English again: the box comes in the language shown.
void languageCommand(MainWindowTest& t) { t.menuItem("mnuLang_0")->trigger(); }
void browseCommand(MainWindowTest& t)
{
    t.env.picker.willPick(t.path(QStringLiteral("pics/tree.bmp")));
    t.click("cmdSource");
}
void goCommand(MainWindowTest& t)
{
    t.click("optFileM");
    t.click("cmdNext");
    t.click("optType3");
    t.click("cmdReduce");
}

class StoreFailureTest : public MainWindowTest, public ::testing::WithParamInterface<StoreFailureCase> {};

TEST_P(StoreFailureTest, ASettingThatCannotBeKeptIsSaidOnce)
{
    env.installFixtureTool();  // in the program folder, where the tool is looked for by default
    env.writeFile(QStringLiteral("pics/tree.bmp"), "BM");
    const QString settingsFile = env.iniFile();
    // The settings file replaced by a folder: nothing can be written.
    QFile::remove(settingsFile);
    ASSERT_TRUE(QDir().mkpath(settingsFile));
    start();
    GetParam().act(*this);
    ASSERT_EQ(env.messages.messages.size(), 1u);
    const QString said = env.messages.messages[0].text;
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Warning);
    EXPECT_TRUE(said.contains(QStringLiteral("A setting could not be stored in ") + settingsFile +
                              QStringLiteral(": it is a folder, not a file.")))
        << said.toStdString();
    EXPECT_EQ(said.startsWith(QStringLiteral("The job was started, but its settings were not kept.\r")),
              GetParam().jobStarts)
        << said.toStdString();
    if (GetParam().jobStarts) {
        EXPECT_TRUE(TestEnvironment::waitForToolArguments(env.folder()).has_value());
    }

    // Every other command meets the same store: not a word more.
    setPathCommand(*this);
    languageCommand(*this);
    browseCommand(*this);
    EXPECT_EQ(env.messages.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Commands, StoreFailureTest,
                         ::testing::Values(StoreFailureCase{"setPath", setPathCommand, false},
                                           StoreFailureCase{"language", languageCommand, false},
                                           StoreFailureCase{"browse", browseCommand, false},
                                           StoreFailureCase{"go", goCommand, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lock file another program holds does not freeze the window when a
// language is chosen: the language changes, and a box says why it will not
// be remembered.
TEST_F(MainWindowTest, AHeldSettingsLockIsGivenUpOnAndSaid)
{
    start();
    HeldLock lock(env.iniFile() + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.held());
    {
        Watchdog watchdog(15, "choosing a language with the settings lock held");
        menuItem("mnuLang_2")->trigger();
    }
    EXPECT_EQ(window->state().currentLanguage, QStringLiteral("German"));
    EXPECT_EQ(text("cmdNext"), QStringLiteral("&Weiter >"));
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_TRUE(env.messages.messages[0].text.contains(QStringLiteral("settings.ini.lock")))
        << env.messages.messages[0].text.toStdString();
}

// A first start from an installed package, whose program folder the user
// cannot write: the lists and dialogs start in the start folder (the
// user's Pictures or home), and until the tool is found, the destination
// page says how to show Tintwell where it is.
TEST_F(MainWindowTest, AFirstStartPointsAtUsableFoldersAndAtSetPath)
{
    QFile::remove(env.iniFile());  // nothing stored, the tool not set
    QDir(env.folder()).mkpath(QStringLiteral("home/Pictures"));
    startFolder = path(QStringLiteral("home/Pictures"));
    start();
    EXPECT_EQ(window->state().loadPath, startFolder);
    EXPECT_EQ(window->state().savePath, startFolder);
    EXPECT_EQ(control<FolderList>("Dir1")->path(), startFolder);
    EXPECT_EQ(control<FolderList>("Dir2")->path(), startFolder);
    EXPECT_EQ(text("lblOPath"), startFolder);
    env.picker.willCancel();
    click("cmdSource");
    env.picker.willCancel();
    menuItem("mnuPath")->trigger();
    ASSERT_EQ(env.picker.requests.size(), 2u);
    EXPECT_EQ(env.picker.requests[0].initialDir, startFolder);
    EXPECT_EQ(env.picker.requests[1].initialDir, startFolder);

    click("optFileM");
    click("cmdNext");
    auto* note = control<QLabel>("lblToolNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("Set path for Bright.exe...")));
    EXPECT_EQ(note->textFormat(), Qt::PlainText);

    // Once the tool is picked the note goes.
    env.picker.willPick(toolFolder + sep() + QStringLiteral("bright.exe"));
    menuItem("mnuPath")->trigger();
    EXPECT_FALSE(note->isVisible());
}

// With the tool where the setting says, there is no note.
TEST_F(MainWindowTest, NoToolNoteOnceTheToolIsFound)
{
    start();
    click("optFileM");
    click("cmdNext");
    EXPECT_FALSE(control<QLabel>("lblToolNote")->isVisible());
}

#ifdef Q_OS_UNIX
// The start folder is the program folder when the user may write there, and
// otherwise the Pictures folder that the desktop's user folders name, or
// home when that folder does not exist.
TEST(StartFolder, IsAFolderTheUserCanWriteTo)
{
    TestEnvironment env;
    const QString home = env.path(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    env.writeFile(QStringLiteral("home/.config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    const QString programFolder = env.path(QStringLiteral("program"));
    QDir().mkpath(programFolder);

    EXPECT_EQ(startFolderFor(programFolder), programFolder);
    ASSERT_TRUE(QFile::setPermissions(programFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        PermissionsEnforced permissions;
        EXPECT_EQ(startFolderFor(programFolder), home);  // no Bilder folder yet
        QDir().mkpath(home + QStringLiteral("/Bilder"));
        EXPECT_EQ(startFolderFor(programFolder), home + QStringLiteral("/Bilder"));
    }
    QFile::setPermissions(programFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}
#endif

}  // namespace tintwell::test
