// The real launcher, started through Go! on the fixture tool that records
// the arguments it received.
#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "core/processlauncher.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"

#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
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

// A job in the test's program folder: the fixture tool in tools/, pictures
// in "My Pictures", output in out.
struct FixtureJob {
    test::TestEnvironment env;
    QString toolFolder = env.installFixtureTool(QStringLiteral("tools"));
    LauncherState state;
    JobChoices choices;

    FixtureJob()
    {
        state.brightPath = toolFolder;
        state.loadPath = env.path(QStringLiteral("My Pictures")) + QLatin1Char('/');
        state.savePath = env.path(QStringLiteral("out"));
        state.imageBaseName = QStringLiteral("tree");
        state.imageExtension = QStringLiteral(".bmp");
        state.fileMode = 1;
        state.switchString = QStringLiteral(" -colors 64");
        for (int k = 66; k <= 69; ++k)
            state.languageTexts.setEntry(k, QStringLiteral("entry %1").arg(k));
        choices.outputType = OutputType::Pcx;
        choices.newName = QStringLiteral("small");
        choices.overwrite = true;
    }

    QString shortInput() const { return env.folder() + QStringLiteral("/MyPict~1/"); }
    QString shortOutput() const { return env.folder() + QStringLiteral("/out/"); }

    void go() { Go(state, choices, env.store(), env.launcher, env.messages, PathStyle::Posix); }
};

TEST(SystemProcessLauncher, GoStartsTheToolInSingleFileMode)
{
    FixtureJob job;
    job.go();
    EXPECT_TRUE(job.env.messages.messages.empty());
    const auto arguments = test::TestEnvironment::waitForToolArguments(job.toolFolder);
    ASSERT_TRUE(arguments.has_value()) << "the tool never ran";
    EXPECT_EQ(*arguments, (QStringList{job.shortInput() + QStringLiteral("tree.bmp"),
                                       job.shortOutput() + QStringLiteral("small.pcx"), QStringLiteral("-colors"),
                                       QStringLiteral("64"), QStringLiteral("-o")}));
}

TEST(SystemProcessLauncher, GoStartsTheToolInMultipleFileMode)
{
    FixtureJob job;
    job.state.fileMode = 2;
    job.choices.newName.clear();
    job.choices.namePrefix = QStringLiteral("tr");
    job.choices.inputType = 1;
    job.choices.outputType = OutputType::Bmp;
    job.choices.overwrite = false;
    job.go();
    EXPECT_TRUE(job.env.messages.messages.empty());
    const auto arguments = test::TestEnvironment::waitForToolArguments(job.toolFolder);
    ASSERT_TRUE(arguments.has_value()) << "the tool never ran";
    EXPECT_EQ(*arguments, (QStringList{job.shortInput() + QStringLiteral("tr*.tga"), job.shortOutput(),
                                       QStringLiteral("-bmp"), QStringLiteral("-colors"), QStringLiteral("64")}));
}

// Text the user typed or picked reaches the tool split on blanks and
// otherwise literal: no shell sees it, so nothing in it runs.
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
                        return QStringList{j.shortInput() + QStringLiteral("tree.bmp"),
                                           j.shortOutput() + QStringLiteral("x;touch"), QStringLiteral("PWNED.pcx"),
                                           QStringLiteral("-colors"), QStringLiteral("64"), QStringLiteral("-o")};
                    }},
        LiteralCase{"substitutionsInInputName",
                    [](FixtureJob& j) {
                        j.state.imageBaseName = QStringLiteral("$(touch PWNED)`touch PWNED`");
                        j.choices.overwrite = false;
                        j.state.switchString.clear();
                    },
                    [](const FixtureJob& j) {
                        return QStringList{j.shortInput() + QStringLiteral("$(touch"),
                                           QStringLiteral("PWNED)`touch"), QStringLiteral("PWNED`.bmp"),
                                           j.shortOutput() + QStringLiteral("small.pcx")};
                    }},
        LiteralCase{"quotesPipesAndVariablesInSwitches",
                    [](FixtureJob& j) {
                        j.state.switchString =
                            QStringLiteral(" -pal 'my pal.pal' \"q q\" |touch PWNED $HOME ${IFS} a&&touch PWNED \\");
                    },
                    [](const FixtureJob& j) {
                        return QStringList{j.shortInput() + QStringLiteral("tree.bmp"),
                                           j.shortOutput() + QStringLiteral("small.pcx"),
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
        LiteralCase{"shellTextInPrefix",
                    [](FixtureJob& j) {
                        j.state.fileMode = 2;
                        j.choices.namePrefix = QStringLiteral("a b;touch PWNED|x'\"$(touch PWNED)");
                        j.choices.overwrite = false;
                        j.state.switchString.clear();
                    },
                    [](const FixtureJob& j) {
                        return QStringList{j.shortInput() + QStringLiteral("a"), QStringLiteral("b;touch"),
                                           QStringLiteral("PWNED|x'\"$(touch"), QStringLiteral("PWNED)*.bmp"),
                                           j.shortOutput()};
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
                        return QStringList{j.env.folder() + QStringLiteral("/Übersi~1/Bäume"),
                                           QStringLiteral("ñ.bmp"),
                                           j.env.folder() + QStringLiteral("/Ausgabe/Ölgemälde"),
                                           QStringLiteral("日本"),
                                           QStringLiteral("\U0001F4F7.pcx"),
                                           QStringLiteral("-titel"),
                                           QStringLiteral("Straße")};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts that cannot work, asked of the launcher directly.
struct StartFailureCase {
    const char* name;
    std::function<QString(test::TestEnvironment&)> prepareToolFolder;  // returns brightPath
    LaunchResult::Status status;
    int errorNumber;
};

void PrintTo(const StartFailureCase& c, std::ostream* out) { *out << c.name; }

class StartFailureTest : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailureTest, IsToldApart)
{
    test::TestEnvironment env;
    const QString folder = GetParam().prepareToolFolder(env);
    const LaunchResult result =
        env.launcher.start(folder + QStringLiteral("/bright.exe ") + env.path(QStringLiteral("in.bmp")));
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.errorNumber, GetParam().errorNumber);
    if (GetParam().status == LaunchResult::Status::Failed) {
        EXPECT_EQ(result.description, systemDescription(GetParam().errorNumber));
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/bright.record")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(
        StartFailureCase{"missingFolder", [](test::TestEnvironment& e) { return e.path(QStringLiteral("nowhere")); },
                         LaunchResult::Status::NotFound, ENOENT},
        StartFailureCase{"folderWithoutTool",
                         [](test::TestEnvironment& e) {
                             QDir().mkpath(e.path(QStringLiteral("empty")));
                             return e.path(QStringLiteral("empty"));
                         },
                         LaunchResult::Status::NotFound, ENOENT},
        StartFailureCase{"folderIsAFile",
                         [](test::TestEnvironment& e) {
                             e.writeFile(QStringLiteral("plain"), "not a folder");
                             return e.path(QStringLiteral("plain"));
                         },
                         LaunchResult::Status::NotFound, ENOTDIR},
        // Root runs anything with an execute bit, but nothing without one.
        StartFailureCase{"notExecutable",
                         [](test::TestEnvironment& e) {
                             const QString folder = e.installFixtureTool(QStringLiteral("noexec"));
                             QFile::setPermissions(folder + QStringLiteral("/bright.exe"),
                                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                       QFile::ReadOther);
                             return folder;
                         },
                         LaunchResult::Status::Failed, EACCES},
        StartFailureCase{"toolIsAFolder",
                         [](test::TestEnvironment& e) {
                             QDir().mkpath(e.path(QStringLiteral("dir/bright.exe")));
                             return e.path(QStringLiteral("dir"));
                         },
                         LaunchResult::Status::Failed, EISDIR},
        StartFailureCase{"notAProgram",
                         [](test::TestEnvironment& e) {
                             e.writeFile(QStringLiteral("garbage/bright.exe"), "neither a script nor a binary");
                             QFile::setPermissions(e.path(QStringLiteral("garbage/bright.exe")),
                                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                             return e.path(QStringLiteral("garbage"));
                         },
                         LaunchResult::Status::Failed, ENOEXEC}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemProcessLauncher, MissingToolIsReportedAsNotFoundAndSettingsStayStored)
{
    FixtureJob job;
    job.state.brightPath = job.env.path(QStringLiteral("nowhere"));
    job.choices.useOriginalName = true;
    job.go();

    ASSERT_EQ(job.env.messages.messages.size(), 1u);
    EXPECT_EQ(job.env.messages.messages[0].level, MessageLevel::Error);
    EXPECT_EQ(job.env.messages.messages[0].title, productName());
    EXPECT_EQ(job.env.messages.messages[0].text, QStringLiteral("entry 68\rentry 69"));
    const QSettingsStore reread(job.env.iniFile());
    EXPECT_EQ(readSetting(reread, settingkeys::savePath, {}), job.state.savePath);
    EXPECT_EQ(readSetting(reread, settingkeys::origName, {}), QStringLiteral("1"));
    EXPECT_EQ(readSetting(reread, settingkeys::overwrite, {}), QStringLiteral("1"));
}

TEST(SystemProcessLauncher, ToolThatCannotRunIsReportedWithTheSystemError)
{
    const struct {
        const char* name;
        std::function<void(const QString& toolFolder)> spoil;
        int error;
    } cases[] = {
        {"no execute bit",
         [](const QString& folder) {
             QFile::setPermissions(folder + QStringLiteral("/bright.exe"), QFile::ReadOwner | QFile::WriteOwner);
         },
         EACCES},
        {"a folder",
         [](const QString& folder) {
             QFile::remove(folder + QStringLiteral("/bright.exe"));
             QDir().mkpath(folder + QStringLiteral("/bright.exe"));
         },
         EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureJob job;
        c.spoil(job.toolFolder);
        job.go();
        ASSERT_EQ(job.env.messages.messages.size(), 1u);
        EXPECT_EQ(job.env.messages.messages[0].level, MessageLevel::Error);
        EXPECT_EQ(job.env.messages.messages[0].text,
                  QStringLiteral("Error #%1: %2").arg(c.error).arg(systemDescription(c.error)));
        EXPECT_EQ(readSetting(QSettingsStore(job.env.iniFile()), settingkeys::savePath, {}), job.state.savePath);
    }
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

// The command text reaches the tool exactly as built: runs of blanks, quotes
// and backslashes included, nothing added around it.
TEST(SystemProcessLauncher, CommandTextReachesTheWindowsToolUnchangedInAConsoleOfItsOwn)
{
    test::TestEnvironment env;
    const QString folder = env.installFixtureTool(QStringLiteral("tools"));
    const QString command = folder + QStringLiteral("\\bright.exe   C:\\in put.bmp \"q q\"  a\\\"b -colors 64 -o ");
    ASSERT_EQ(env.launcher.start(command).status, LaunchResult::Status::Started);

    ASSERT_TRUE(test::TestEnvironment::waitForToolArguments(folder).has_value()) << "the tool never ran";
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("cmdline")), command);
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("console")), QStringLiteral("own"));
    if (consolesCanHaveWindows()) {
        EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("window")), QStringLiteral("yes"));
    }
}

// A single-file job through Go! in Windows style: the tool gets the command
// that the Windows rules build, opens the input and writes the output.
TEST(SystemProcessLauncher, GoRunsASingleFileJobWithTheWindowsTool)
{
    test::TestEnvironment env;
    LauncherState state;
    state.brightPath = env.installFixtureTool(QStringLiteral("tools"));
    state.loadPath = env.path(QStringLiteral("pictures")) + QLatin1Char('\\');
    state.savePath = env.path(QStringLiteral("out"));
    state.imageBaseName = QStringLiteral("tree");
    state.imageExtension = QStringLiteral(".bmp");
    state.fileMode = 1;
    state.switchString = QStringLiteral(" -colors 64");
    env.writeFile(QStringLiteral("pictures/tree.bmp"), "BM picture");
    QDir().mkpath(state.savePath);
    JobChoices choices;
    choices.outputType = OutputType::Pcx;
    choices.newName = QStringLiteral("small");
    choices.overwrite = true;

    Go(state, choices, env.store(), env.launcher, env.messages, PathStyle::Windows);
    EXPECT_TRUE(env.messages.messages.empty());
    ASSERT_TRUE(test::TestEnvironment::waitForToolArguments(state.brightPath).has_value()) << "the tool never ran";
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(state.brightPath, QStringLiteral("cmdline")),
              state.brightPath + QStringLiteral("\\bright.exe ") + state.loadPath + QStringLiteral("tree.bmp ") +
                  state.savePath + QStringLiteral("\\small.pcx -colors 64 -o"));
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(state.brightPath, QStringLiteral("input")), QStringLiteral("opened"));
    QFile output(state.savePath + QStringLiteral("\\small.pcx"));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll(), QByteArray("BM picture"));
}

struct WindowsStartFailureCase {
    const char* name;
    std::function<QString(test::TestEnvironment&)> prepareTool;  // returns the tool's path
    LaunchResult::Status status;
    DWORD errorNumber;
};

void PrintTo(const WindowsStartFailureCase& c, std::ostream* out) { *out << c.name; }

class WindowsStartFailureTest : public ::testing::TestWithParam<WindowsStartFailureCase> {};

// A missing tool or folder is "not found"; a file that is there but cannot
// run carries the system's number and text.
TEST_P(WindowsStartFailureTest, IsToldApart)
{
    test::TestEnvironment env;
    const QString tool = GetParam().prepareTool(env);
    const LaunchResult result = env.launcher.start(tool + QStringLiteral(" ") + env.path(QStringLiteral("in.bmp")));
    EXPECT_EQ(result.status, GetParam().status);
    if (GetParam().status == LaunchResult::Status::NotFound) {
        // Which of the two a missing folder gives differs between Windows
        // versions (Wine says "file"); both are "not found".
        EXPECT_TRUE(DWORD(result.errorNumber) == ERROR_FILE_NOT_FOUND || DWORD(result.errorNumber) == ERROR_PATH_NOT_FOUND)
            << result.errorNumber;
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
                                [](test::TestEnvironment& e) { return e.path(QStringLiteral("nowhere\\bright.exe")); },
                                LaunchResult::Status::NotFound, ERROR_PATH_NOT_FOUND},
        WindowsStartFailureCase{"folderWithoutTool",
                                [](test::TestEnvironment& e) {
                                    QDir().mkpath(e.path(QStringLiteral("empty")));
                                    return e.path(QStringLiteral("empty\\bright.exe"));
                                },
                                LaunchResult::Status::NotFound, ERROR_FILE_NOT_FOUND},
        WindowsStartFailureCase{"notAProgram",
                                [](test::TestEnvironment& e) {
                                    e.writeFile(QStringLiteral("garbage/bright.exe"), "neither a script nor a binary");
                                    return e.path(QStringLiteral("garbage\\bright.exe"));
                                },
                                LaunchResult::Status::Failed, ERROR_BAD_EXE_FORMAT}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

TEST(SplitCommandLine, RunsOfBlanksSeparateAndEverythingElseIsLiteral)
{
    EXPECT_EQ(splitCommandLine(QStringLiteral("  a  'b c'\t\"d\"   ")),
              (QStringList{QStringLiteral("a"), QStringLiteral("'b"), QStringLiteral("c'\t\"d\"")}));
    EXPECT_TRUE(splitCommandLine(QStringLiteral("   ")).isEmpty());
}

}  // namespace
}  // namespace tintwell
