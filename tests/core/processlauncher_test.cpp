// The real launcher on POSIX, started through Go! on stand-in tools: the
// fixture that records the arguments it received, and small scripts that
// talk and exit in chosen ways.
#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "core/launchplan.h"
#include "core/processlauncher.h"
#include "core/product.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "core/shortpath.h"
#include "core/processtree.h"
#include "core/toolrun.h"

#include "casename.h"
#include "fixturejob.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tintwell {
namespace {

#ifndef Q_OS_WIN

// Runs the test in a folder of its own, so that a command that should never
// run would leave its file where the test looks.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : previous_(QDir::currentPath())
    {
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

QString systemDescription(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Waits a little for a file that must not appear; true when it did.
bool appears(const QString& path)
{
    QDeadlineTimer deadline(300);
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(path))
            return true;
        QThread::msleep(10);
    }
    return QFileInfo::exists(path);
}

TEST(SystemProcessLauncher, FoldersWithBlanksArriveWholeInSingleFileMode)
{
    FixtureJob job;
    job.go();
    EXPECT_TRUE(job.env.messages.messages.empty());
    const auto arguments = test::TestEnvironment::waitForToolArguments(job.toolFolder);
    ASSERT_TRUE(arguments.has_value()) << "the tool never ran";
    EXPECT_EQ(*arguments, (QStringList{job.input() + QStringLiteral("tree.bmp"),
                                       job.output() + QStringLiteral("small.pcx"), QStringLiteral("-colors"),
                                       QStringLiteral("64"), QStringLiteral("-o")}));
}

// A multiple-file job that stays one run (a common palette ties its
// pictures together) gives the tool its pattern as it is.
TEST(SystemProcessLauncher, PatternArrivesUnexpandedInMultipleFileMode)
{
    FixtureJob job;
    // Files the pattern would match, were anything to expand it.
    job.env.writeFile(QStringLiteral("My Pictures/tree.tga"), "x");
    job.env.writeFile(QStringLiteral("My Pictures/trunk.tga"), "x");
    job.state.switchString = QStringLiteral(" -common -colors 64");
    job.state.fileMode = FileMode::Multiple;
    job.choices.newName.clear();
    job.choices.namePrefix = QStringLiteral("tr");
    job.choices.inputType = InputType::Tga;
    job.choices.outputType = OutputType::Bmp;
    job.choices.overwrite = false;
    job.go();
    EXPECT_TRUE(job.env.messages.messages.empty());
    const auto arguments = test::TestEnvironment::waitForToolArguments(job.toolFolder);
    ASSERT_TRUE(arguments.has_value()) << "the tool never ran";
    EXPECT_EQ(*arguments, (QStringList{job.input() + QStringLiteral("tr*.tga"), job.output(), QStringLiteral("-bmp"),
                                       QStringLiteral("-common"), QStringLiteral("-colors"), QStringLiteral("64")}));
}

// The tool picked through Set path runs whatever the case of its name, and
// a folder holding it under another case is searched.
TEST(SystemProcessLauncher, ToolIsFoundWhateverTheCaseOfItsName)
{
    const struct {
        const char* name;
        bool pickTheFile;
    } cases[] = {{"Bright.exe", true}, {"BRIGHT.EXE", false}, {"Bright.Exe", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureJob job;
        const QString folder = job.env.path(QStringLiteral("Case Tools"));
        QDir().mkpath(folder);
        const QString tool = folder + QLatin1Char('/') + QLatin1String(c.name);
        QFile::rename(job.toolFolder + QStringLiteral("/bright.exe"), tool);
        job.state.brightPath = c.pickTheFile ? tool : folder;
        job.go();
        EXPECT_TRUE(job.env.messages.messages.empty());
        const auto arguments = test::TestEnvironment::waitForToolArguments(folder);
        ASSERT_TRUE(arguments.has_value()) << "the tool never ran";
        EXPECT_EQ(arguments->first(), job.input() + QStringLiteral("tree.bmp"));
    }
}

// Text the user typed or picked reaches the tool literally: no shell sees
// it, so nothing in it runs. Paths are whole; the switches split on blanks.
struct LiteralCase {
    const char* name;
    std::function<void(FixtureJob&)> change;
    std::function<QStringList(const FixtureJob&)> expected;
};

void PrintTo(const LiteralCase& c, std::ostream* out) { *out << c.name; }

class LiteralTextTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralTextTest, ReachesTheToolAsTyped)
{
    FixtureJob job;
    const QString work = job.env.path(QStringLiteral("work"));
    CurrentFolder inWork(work);
    GetParam().change(job);
    job.go();

    EXPECT_TRUE(job.env.messages.messages.empty());
    const auto arguments = test::TestEnvironment::waitForToolArguments(job.toolFolder);
    ASSERT_TRUE(arguments.has_value()) << "the tool never ran";
    EXPECT_EQ(*arguments, GetParam().expected(job));
    EXPECT_EQ(test::TestEnvironment::toolWorkingFolder(job.toolFolder), work);
    EXPECT_FALSE(appears(work + QStringLiteral("/PWNED"))) << "a second command ran";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LiteralTextTest,
    ::testing::Values(
        LiteralCase{"commandSeparatorsInOutputName",
                    [](FixtureJob& j) { j.choices.newName = QStringLiteral("x;touch PWNED"); },
                    [](const FixtureJob& j) {
                        return QStringList{j.input() + QStringLiteral("tree.bmp"),
                                           j.output() + QStringLiteral("x;touch PWNED.pcx"),
                                           QStringLiteral("-colors"), QStringLiteral("64"), QStringLiteral("-o")};
                    }},
        LiteralCase{"substitutionsInInputName",
                    [](FixtureJob& j) {
                        j.state.imageBaseName = QStringLiteral("$(touch PWNED)`touch PWNED`");
                        j.choices.overwrite = false;
                        j.state.switchString.clear();
                    },
                    [](const FixtureJob& j) {
                        return QStringList{j.input() + QStringLiteral("$(touch PWNED)`touch PWNED`.bmp"),
                                           j.output() + QStringLiteral("small.pcx")};
                    }},
        LiteralCase{"quotesPipesAndVariablesInSwitches",
                    [](FixtureJob& j) {
                        j.state.switchString =
                            QStringLiteral(" -pal 'my pal.pal' \"q q\" |touch PWNED $HOME ${IFS} a&&touch PWNED \\");
                    },
                    [](const FixtureJob& j) {
                        return QStringList{j.input() + QStringLiteral("tree.bmp"),
                                           j.output() + QStringLiteral("small.pcx"),
                                           QStringLiteral("-pal"),
                                           QStringLiteral("'my"),
                                           QStringLiteral("pal.pal'"),
                                           QStringLiteral("\"q"),
                                           QStringLiteral("q\""),
                                           QStringLiteral("|touch"),
                                           QStringLiteral("PWNED"),
                                           QStringLiteral("$HOME"),
                                           QStringLiteral("${IFS}"),
                                           QStringLiteral("a&&touch"),
                                           QStringLiteral("PWNED"),
                                           QStringLiteral("\\"),
                                           QStringLiteral("-o")};
                    }},
        LiteralCase{"paletteFileWithBlanksAndShellText",
                    [](FixtureJob& j) {
                        j.state.switchString.text = QStringLiteral(" -palette ignored");
                        j.state.switchString.arguments = {
                            {QStringLiteral("-palette"), false},
                            {j.env.path(QStringLiteral("My Palettes/it's $(touch PWNED).bmp")), true}};
                        j.choices.overwrite = false;
                    },
                    [](const FixtureJob& j) {
                        return QStringList{j.input() + QStringLiteral("tree.bmp"),
                                           j.output() + QStringLiteral("small.pcx"), QStringLiteral("-palette"),
                                           j.env.path(QStringLiteral("My Palettes/it's $(touch PWNED).bmp"))};
                    }},
        LiteralCase{"shellTextInPrefix",
                    [](FixtureJob& j) {
                        j.state.fileMode = FileMode::Multiple;
                        j.choices.namePrefix = QStringLiteral("a b;touch PWNED|x'\"$(touch PWNED)");
                        j.choices.overwrite = false;
                        j.state.switchString.clear();
                    },
                    [](const FixtureJob& j) {
                        return QStringList{j.input() + QStringLiteral("a b;touch PWNED|x'\"$(touch PWNED)*.bmp"),
                                           j.output()};
                    }},
        LiteralCase{"nonAsciiLetters",
                    [](FixtureJob& j) {
                        j.state.loadPath = j.env.path(QStringLiteral("Übersicht Grüße")) + QLatin1Char('/');
                        j.state.savePath = j.env.path(QStringLiteral("Ausgabe"));
                        j.state.imageBaseName = QStringLiteral("Bäume ñ");
                        j.choices.newName = QStringLiteral("Ölgemälde 日本 \U0001F4F7");
                        j.state.switchString = QStringLiteral(" -titel Straße");
                        j.choices.overwrite = false;
                    },
                    [](const FixtureJob& j) {
                        return QStringList{j.env.path(QStringLiteral("Übersicht Grüße/Bäume ñ.bmp")),
                                           j.env.path(QStringLiteral("Ausgabe/Ölgemälde 日本 \U0001F4F7.pcx")),
                                           QStringLiteral("-titel"), QStringLiteral("Straße")};
                    }}),
    test::CaseName());

// Starts that cannot work: each is told apart, in its own box, and nothing
// runs. A refusal names the tool file and what to do.
struct StartFailureCase {
    const char* name;
    std::function<QString(test::TestEnvironment&)> prepareTool;  // returns brightPath
    std::function<QString(const QString& brightPath, const test::TestEnvironment&)> expectedBox;
};

void PrintTo(const StartFailureCase& c, std::ostream* out) { *out << c.name; }

class StartFailureTest : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailureTest, ShowsItsOwnBoxAndStartsNothing)
{
    FixtureJob job;
    job.state.brightPath = GetParam().prepareTool(job.env);
    job.go();
    EXPECT_TRUE(job.env.runs.runs.empty());
    ASSERT_EQ(job.env.messages.messages.size(), 1u);
    EXPECT_EQ(job.env.messages.messages[0].level, MessageLevel::Error);
    EXPECT_EQ(job.env.messages.messages[0].title, productName());
    EXPECT_EQ(job.env.messages.messages[0].text, GetParam().expectedBox(job.state.brightPath, job.env));
    EXPECT_FALSE(appears(job.toolFolder + QStringLiteral("/bright.record")));
    // The settings Go! stores before the start stay stored.
    EXPECT_EQ(readSetting(QSettingsStore(job.env.iniFile()), settingkeys::savePath, {}), job.state.savePath);
}

QString notFoundBox(const QString& lookedFor) { return QStringLiteral("entry 68\rentry 69\r") + lookedFor; }

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(
        StartFailureCase{"missingFolder", [](test::TestEnvironment& e) { return e.path(QStringLiteral("nowhere")); },
                         [](const QString& b, const test::TestEnvironment&) {
                             return notFoundBox(b + QStringLiteral("/bright.exe"));
                         }},
        StartFailureCase{"folderWithoutTool",
                         [](test::TestEnvironment& e) {
                             e.writeFile(QStringLiteral("empty/bright.txt"), "not the tool");
                             return e.path(QStringLiteral("empty"));
                         },
                         [](const QString& b, const test::TestEnvironment&) {
                             return notFoundBox(b + QStringLiteral("/bright.exe"));
                         }},
        StartFailureCase{"pickedToolMovedAway",
                         [](test::TestEnvironment& e) { return e.path(QStringLiteral("gone/Bright.exe")); },
                         [](const QString& b, const test::TestEnvironment&) { return notFoundBox(b); }},
        StartFailureCase{"scriptWithoutExecuteBit",
                         [](test::TestEnvironment& e) {
                             const QString folder = e.installFixtureTool(QStringLiteral("no exec"));
                             QFile::setPermissions(folder + QStringLiteral("/bright.exe"), notExecutable);
                             return folder;
                         },
                         [](const QString& b, const test::TestEnvironment&) {
                             const QString tool = b + QStringLiteral("/bright.exe");
                             return tool + QStringLiteral(" may not be run as a program: its execute permission "
                                                          "is not set.\n\nAllow it with:\n    chmod +x '") +
                                    tool + QStringLiteral("'\nthen press Go! again.");
                         }},
        StartFailureCase{"programWithoutExecuteBit",
                         [](test::TestEnvironment& e) {
                             QFile::copy(QStringLiteral("/bin/true"), e.path(QStringLiteral("true")));
                             QFile::setPermissions(e.path(QStringLiteral("true")), notExecutable);
                             return e.path(QStringLiteral("true"));
                         },
                         [](const QString& b, const test::TestEnvironment&) {
                             return refusal::notExecutable(b);
                         }},
        StartFailureCase{"toolIsAFolder",
                         [](test::TestEnvironment& e) {
                             QDir().mkpath(e.path(QStringLiteral("dir/Bright.exe")));
                             return e.path(QStringLiteral("dir"));
                         },
                         [](const QString& b, const test::TestEnvironment&) {
                             return b + QStringLiteral("/Bright.exe is a folder, not the tool.\n\nPick the tool's "
                                                       "own file with File > Set path for Bright.exe..., then "
                                                       "press Go! again.");
                         }},
        StartFailureCase{"dosProgram",
                         [](test::TestEnvironment& e) {
                             // An MS-DOS header whose e_lfanew leads to no PE header.
                             QByteArray dos(128, '\0');
                             dos[0] = 'M';
                             dos[1] = 'Z';
                             dos[0x3c] = 0x40;
                             e.writeFile(QStringLiteral("dos/bright.exe"), dos);
                             return e.path(QStringLiteral("dos"));
                         },
                         [](const QString& b, const test::TestEnvironment&) {
                             return b + QStringLiteral("/bright.exe is an MS-DOS (or 16-bit Windows) program, "
                                                       "which Wine cannot run.\n\nGet a version of the tool made "
                                                       "for Windows or for Linux and pick it with File > Set path "
                                                       "for Bright.exe....");
                         }}),
    test::CaseName());

// A file with its execute bit that the system cannot run, and a script
// whose interpreter is missing: the system's own error, by number.
TEST(SystemProcessLauncher, ToolThatCannotRunIsReportedWithTheSystemError)
{
    const struct {
        const char* name;
        QByteArray content;
        int error;
    } cases[] = {
        {"not a program", "neither a script nor a binary", ENOEXEC},
        {"interpreter missing", "#!/nonexistent/interpreter\n", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureJob job;
        job.env.writeFile(QStringLiteral("bad/bright.exe"), c.content);
        QFile::setPermissions(job.env.path(QStringLiteral("bad/bright.exe")), executable);
        job.state.brightPath = job.env.path(QStringLiteral("bad"));
        job.go();
        EXPECT_TRUE(job.env.runs.runs.empty());
        ASSERT_EQ(job.env.messages.messages.size(), 1u);
        EXPECT_EQ(job.env.messages.messages[0].text,
                  QStringLiteral("Error #%1: %2").arg(c.error).arg(systemDescription(c.error)));
    }
}

// Wine's programs that serve the whole prefix carry the mark of the run
// whose tool started the session; they are never taken for the tool's own.
TEST(RunProcesses, WineSharedProgramsAreToldFromTheToolsOwn)
{
    const struct {
        const char* commandLine;
        const char* executable;
        bool shared;
    } cases[] = {
        {"/usr/lib/wine/wineserver64\0-p0\0", "wineserver64", true},
        {"C:\\windows\\system32\\services.exe\0", "wine64", true},
        {"C:\\windows\\system32\\svchost.exe -k LocalServiceNetworkRestricted\0", "wine64", true},
        {"C:\\WINDOWS\\SysWOW64\\winedevice.exe\0", "wine", true},
        {"C:\\windows\\system32\\explorer.exe /desktop\0", "wine64", true},
        {"Z:\\tmp\\tools\\bright.exe child\0", "wine64", false},
        {"C:\\windows\\system32\\cmd.exe /c x\0", "wine64", false},
        {"C:\\tools\\services.exe\0", "wine64", false},
        {"/bin/sh\0/tmp/bright.exe\0", "dash", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        const QByteArray commandLine(c.commandLine, qstrlen(c.commandLine) + 1);
        EXPECT_EQ(isWineSharedProcess(commandLine, c.executable), c.shared);
    }
}

// No Wine on PATH: a Windows tool gets the box that says how to get Wine.
TEST(SystemProcessLauncher, WindowsToolWithoutWineIsRefused)
{
    FixtureJob job;
    // Only the header counts: the smallest file with a 64-bit PE header.
    QByteArray pe(256, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    pe[0x3c] = char(0x80);
    pe.replace(0x80, 6, QByteArray("PE\0\0\x64\x86", 6));
    job.env.writeFile(QStringLiteral("win/bright.exe"), pe);
    job.state.brightPath = job.env.path(QStringLiteral("win"));

    const QByteArray path = qgetenv("PATH");
    QDir().mkpath(job.env.path(QStringLiteral("empty bin")));
    qputenv("PATH", QFile::encodeName(job.env.path(QStringLiteral("empty bin"))));
    job.go();
    qputenv("PATH", path);

    EXPECT_TRUE(job.env.runs.runs.empty());
    ASSERT_EQ(job.env.messages.messages.size(), 1u);
    EXPECT_EQ(job.env.messages.messages[0].text,
              job.state.brightPath + QStringLiteral("/bright.exe is a Windows program. On Linux it runs through Wine, "
                                               "and Wine is not installed (there is no \"wine\" command on "
                                               "PATH).\n\nInstall it with:\n    sudo apt-get install wine\nthen "
                                               "press Go! again."));
}

#endif

#ifdef Q_OS_WIN

// The system's text for a Windows error number, as the launcher reports it.
QString windowsDescription(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString description = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return description;
}

// Wine gives a console a window only when it has an X display to put it on.
bool consolesCanHaveWindows() { return !runningUnderWine() || qEnvironmentVariableIsSet("DISPLAY"); }

// A Windows job for the stand-in tool in `toolFolder`, its paths free of
// blanks so that the command text is exactly what the fields say.
ToolJob windowsJob(const QString& toolFolder)
{
    ToolJob job;
    job.style = PathStyle::Windows;
    job.toolSetting = toolFolder;
    job.inputFolder = QStringLiteral("C:\\in\\");
    job.inputName = QStringLiteral("tree.bmp");
    job.outputFolder = QStringLiteral("C:\\out");
    job.outputName = QStringLiteral("small.pcx");
    return job;
}

// The command text reaches the tool exactly as built: runs of blanks, quotes
// and backslashes included, nothing added around it.
TEST(SystemProcessLauncher, CommandTextReachesTheWindowsToolUnchangedInAConsoleOfItsOwn)
{
    test::TestEnvironment env;
    const QString folder = env.installFixtureTool(QStringLiteral("tools"));
    ToolJob job = windowsJob(folder);
    job.switches = SwitchString(QStringLiteral("   \"q q\"  a\\\"b -colors 64 "));
    job.overwrite = true;
    const QString command = job.commandText();
    ASSERT_TRUE(command.endsWith(QStringLiteral("small.pcx   \"q q\"  a\\\"b -colors 64  -o"))) << qPrintable(command);
    ASSERT_EQ(env.launcher.start(job).status, LaunchResult::Status::Started);

    ASSERT_TRUE(test::TestEnvironment::waitForToolArguments(folder).has_value()) << "the tool never ran";
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("cmdline")), command);
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("console")), QStringLiteral("own"));
    if (consolesCanHaveWindows()) {
        EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("window")), QStringLiteral("yes"));
    }
}

// A single-file job through Go! with folders whose names hold blanks: the
// command carries them under their real short names, so it holds no blank
// in a path, and the tool, reading it word by word, opens the very input
// and writes into the very output folder.
TEST(SystemProcessLauncher, GoRunsASingleFileJobWithTheWindowsToolThroughFoldersWithBlanks)
{
    test::TestEnvironment env;
    LauncherState state;
    JobChoices choices;
    env.setPictureFoldersJob(state, choices, env.installFixtureTool(QStringLiteral("Bright Tool")));
    env.writeFile(QStringLiteral("My Pictures/tree.bmp"), "BM picture");

    startJob(state, choices, env.store(), env.launcher, env.messages, PathStyle::Windows);
    EXPECT_TRUE(env.messages.messages.empty());
    const auto arguments = test::TestEnvironment::waitForToolArguments(state.brightPath);
    ASSERT_TRUE(arguments.has_value()) << "the tool never ran";
    const QString command = test::TestEnvironment::toolRecordValue(state.brightPath, QStringLiteral("cmdline"));
    EXPECT_TRUE(command.endsWith(QStringLiteral("\\tree.bmp ") + arguments->value(1) + QStringLiteral(" -colors 64 -o")))
        << qPrintable(command);
    ASSERT_EQ(arguments->size(), 5) << qPrintable(command);
    EXPECT_TRUE(arguments->value(1).endsWith(QStringLiteral("\\small.pcx"))) << qPrintable(command);
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(state.brightPath, QStringLiteral("input")), QStringLiteral("opened"));
    QFile output(env.path(QStringLiteral("Out Folder/small.pcx")));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll(), QByteArray("BM picture"));
}

// Every value of `key` in the record the stand-in left in `folder`.
QStringList recordValues(const QString& folder, const QString& key)
{
    QFile file(folder + QStringLiteral("/bright.record"));
    QStringList values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            values << line.mid(key.size() + 1);
    }
    return values;
}

// The stand-in opens its files as the tool does, an ANSI program, under the
// names Windows makes from the command line in the ANSI code page with
// look-alikes ("Omega.bmp" for "\u03a9mega.bmp"). A name that code page
// cannot carry, or with a blank, goes in by its real short name, the
// -palette file's as well as the input's and their folders', and the tool
// picked as BRIGHT.EXE is started as that file: the tool reads the chosen
// picture, not the look-alike beside it.
TEST(SystemProcessLauncher, GoGivesTheWindowsToolTheChosenFilesWhateverTheirNames)
{
    const QString omega = QStringLiteral("\u03a9");
    if (ansiCodePageCarries(omega))
        GTEST_SKIP() << "the ANSI code page " << ansiCodePage() << " has the Omega sign";
    const struct {
        const char* name;
        QString folder;
        QString picture;
    } cases[] = {
        {"outsideTheCodePage", QStringLiteral("Pictures"), omega + QStringLiteral("mega.bmp")},
        {"outsideTheCodePageInAFolderWithABlank", omega + QStringLiteral(" Pictures"), omega + QStringLiteral("mega.bmp")},
        {"blankInTheName", QStringLiteral("Pictures"), QStringLiteral("tree one.bmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEnvironment env;
        const QString toolFolder = env.installFixtureTool(QStringLiteral("Bright Tool"));
        ASSERT_TRUE(QFile::rename(toolFolder + QStringLiteral("/bright.exe"), toolFolder + QStringLiteral("/BRIGHT.EXE")));
        env.writeFile(c.folder + QLatin1Char('/') + c.picture, "the chosen picture");
        // What a best-fit conversion of the name would open instead.
        env.writeFile(c.folder + QStringLiteral("/Omega.bmp"), "a look-alike");
        env.writeFile(QStringLiteral("Pal ") + omega + QStringLiteral("/my pal ") + omega + QStringLiteral(".bmp"),
                      "the palette");
        QDir().mkpath(env.path(QStringLiteral("Out")));

        LauncherState state;
        state.brightPath = toolFolder + QStringLiteral("\\BRIGHT.EXE");
        state.loadPath = env.path(c.folder) + QLatin1Char('\\');
        state.savePath = env.path(QStringLiteral("Out"));
        state.imageBaseName = c.picture.chopped(4);
        state.imageExtension = QStringLiteral(".bmp");
        state.switchString.text = QStringLiteral(" -palette ignored");
        state.switchString.arguments = {
            {QStringLiteral("-palette"), false},
            {env.path(QStringLiteral("Pal ") + omega + QStringLiteral("/my pal ") + omega + QStringLiteral(".bmp")), true}};
        JobChoices choices;
        choices.newName = QStringLiteral("small");
        choices.outputType = OutputType::Pcx;

        const JobOutcome outcome = startJob(state, choices, env.store(), env.launcher, env.messages, PathStyle::Windows);
        ASSERT_TRUE(env.messages.messages.empty()) << qPrintable(env.messages.messages.front().text);
        EXPECT_TRUE(outcome.started);
        ASSERT_TRUE(test::TestEnvironment::waitForToolArguments(toolFolder).has_value()) << "the tool never ran";
        const QStringList ansi = recordValues(toolFolder, QStringLiteral("ansiarg"));
        ASSERT_EQ(ansi.size(), 4) << qPrintable(ansi.join(QLatin1Char('|')));
        for (const QString& argument : ansi) {
            EXPECT_FALSE(argument.contains(QLatin1Char('?'))) << qPrintable(argument);
            EXPECT_FALSE(argument.contains(QStringLiteral("Omega"))) << qPrintable(argument);
        }
        EXPECT_EQ(test::TestEnvironment::toolRecordValue(toolFolder, QStringLiteral("input")), QStringLiteral("opened"));
        QFile output(env.path(QStringLiteral("Out/small.pcx")));
        ASSERT_TRUE(output.open(QIODevice::ReadOnly));
        EXPECT_EQ(output.readAll(), QByteArray("the chosen picture"));
        QFile palette(ansi.value(3));
        ASSERT_TRUE(palette.open(QIODevice::ReadOnly)) << qPrintable(ansi.value(3));
        EXPECT_EQ(palette.readAll(), QByteArray("the palette"));
    }
}

// A name the tool is to write cannot take a short name: when the code page
// lacks a character of it, Go! says so and starts nothing.
TEST(SystemProcessLauncher, GoRefusesANewNameTheWindowsCodePageLacks)
{
    const QString omega = QStringLiteral("\u03a9");
    if (ansiCodePageCarries(omega))
        GTEST_SKIP() << "the ANSI code page " << ansiCodePage() << " has the Omega sign";
    test::TestEnvironment env;
    LauncherState state;
    JobChoices choices;
    env.setPictureFoldersJob(state, choices, env.installFixtureTool(QStringLiteral("tools")));
    choices.newName = omega + QStringLiteral("ut");
    test::RecordingLauncher launcher;
    const JobOutcome outcome = startJob(state, choices, env.store(), launcher, env.messages, PathStyle::Windows);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.concern, JobConcern::OutputName);
    EXPECT_TRUE(launcher.commands.isEmpty());
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].text,
              JobMessages().newNameOutsideCodePage.arg(omega + QStringLiteral("ut.pcx"), QString::number(ansiCodePage())));
}

struct WindowsStartFailureCase {
    const char* name;
    std::function<QString(test::TestEnvironment&)> prepareToolFolder;  // returns the tool setting
    LaunchResult::Status status;
    DWORD errorNumber;
};

void PrintTo(const WindowsStartFailureCase& c, std::ostream* out) { *out << c.name; }

class WindowsStartFailureTest : public ::testing::TestWithParam<WindowsStartFailureCase> {};

// A missing tool or folder is "not found", naming the file looked for; a
// file that is there but cannot run carries the system's number and text.
TEST_P(WindowsStartFailureTest, IsToldApart)
{
    test::TestEnvironment env;
    const ToolJob job = windowsJob(GetParam().prepareToolFolder(env));
    const LaunchResult result = env.launcher.start(job);
    EXPECT_EQ(result.status, GetParam().status);
    if (GetParam().status == LaunchResult::Status::NotFound) {
        // Which of the two a missing folder gives differs between Windows
        // versions (Wine says "file"); both are "not found".
        EXPECT_TRUE(DWORD(result.errorNumber) == ERROR_FILE_NOT_FOUND || DWORD(result.errorNumber) == ERROR_PATH_NOT_FOUND)
            << result.errorNumber;
        EXPECT_EQ(result.lookedFor, job.commandProgram());
    } else {
        EXPECT_EQ(result.errorNumber, int(GetParam().errorNumber));
        EXPECT_EQ(result.description, windowsDescription(GetParam().errorNumber));
        EXPECT_FALSE(result.description.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsStartFailureTest,
    ::testing::Values(
        WindowsStartFailureCase{"missingFolder",
                                [](test::TestEnvironment& e) { return e.path(QStringLiteral("nowhere")); },
                                LaunchResult::Status::NotFound, ERROR_PATH_NOT_FOUND},
        WindowsStartFailureCase{"folderWithoutTool",
                                [](test::TestEnvironment& e) {
                                    QDir().mkpath(e.path(QStringLiteral("empty")));
                                    return e.path(QStringLiteral("empty"));
                                },
                                LaunchResult::Status::NotFound, ERROR_FILE_NOT_FOUND},
        WindowsStartFailureCase{"notAProgram",
                                [](test::TestEnvironment& e) {
                                    e.writeFile(QStringLiteral("garbage/bright.exe"), "neither a script nor a binary");
                                    return e.path(QStringLiteral("garbage"));
                                },
                                LaunchResult::Status::Failed, ERROR_BAD_EXE_FORMAT}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace tintwell
