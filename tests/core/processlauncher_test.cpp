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

constexpr QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions notExecutable = QFile::ReadOwner | QFile::WriteOwner;

// A job in the test's program folder: the fixture tool in tools/, pictures
// in "My Pictures", output in "Out Folder".
struct FixtureJob {
    test::TestEnvironment env;
    QString toolFolder = env.installFixtureTool(QStringLiteral("tools"));
    LauncherState state;
    JobChoices choices;

    FixtureJob()
    {
        env.setPictureFoldersJob(state, choices, toolFolder);
        for (int k = 66; k <= 69; ++k)
            state.languageTexts.setEntry(k, QStringLiteral("entry %1").arg(k));
    }

    QString input() const { return env.path(QStringLiteral("My Pictures")) + QLatin1Char('/'); }
    QString output() const { return env.path(QStringLiteral("Out Folder")) + QLatin1Char('/'); }

    // A stand-in tool written as a shell script, set as the tool file.
    QString useScript(const QByteArray& body, QFile::Permissions permissions = executable)
    {
        const QString tool = env.path(QStringLiteral("script tool/bright.exe"));
        env.writeFile(QStringLiteral("script tool/bright.exe"), "#!/bin/sh\n" + body);
        QFile::setPermissions(tool, permissions);
        state.brightPath = tool;
        return tool;
    }

    void go() { startJob(state, choices, env.store(), env.launcher, env.messages, PathStyle::Posix); }

    // Go!, then the one run it started, ended; fails the test when there is
    // none or it does not end in time.
    ToolRun* goAndWait()
    {
        go();
        EXPECT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
        if (env.runs.runs.size() != 1) {
            ADD_FAILURE() << "runs started: " << env.runs.runs.size();
            return nullptr;
        }
        ToolRun* run = env.runs.runs.front().get();
        EXPECT_TRUE(test::CollectingRunSink::waitForEnd(*run)) << "the run never ended";
        return run;
    }
};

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

TEST(SystemProcessLauncher, PatternArrivesUnexpandedInMultipleFileMode)
{
    FixtureJob job;
    // Files the pattern would match, were anything to expand it.
    job.env.writeFile(QStringLiteral("My Pictures/tree.tga"), "x");
    job.env.writeFile(QStringLiteral("My Pictures/trunk.tga"), "x");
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
    EXPECT_EQ(*arguments, (QStringList{job.input() + QStringLiteral("tr*.tga"), job.output(),
                                       QStringLiteral("-bmp"), QStringLiteral("-colors"), QStringLiteral("64")}));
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

// The tool's output and errors are read, and how it ended is told apart.
TEST(ToolRun, OutputErrorsAndExitCodeAreRead)
{
    const struct {
        const char* name;
        QByteArray script;
        QString output;
        QString errors;
        bool signalled;
        int exitCode;
    } cases[] = {
        {"success", "echo converted; echo 'a note' >&2\n", QStringLiteral("converted\n"),
         QStringLiteral("a note\n"), false, 0},
        {"failure", "echo working; echo 'cannot read <b>x</b>' >&2; exit 3\n", QStringLiteral("working\n"),
         QStringLiteral("cannot read <b>x</b>\n"), false, 3},
        {"killed", "echo before; kill -9 $$\n", QStringLiteral("before\n"), QString(), true, SIGKILL},
        // CR LF ends a line; a lone CR goes back to its start, as on a terminal.
        {"lineEndsAsOnATerminal", "printf 'one\\r\\ntwo\\rthree\\n'\n", QStringLiteral("one\nthree\n"), QString(),
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureJob job;
        job.useScript(c.script);
        ToolRun* run = job.goAndWait();
        ASSERT_TRUE(run && run->end());
        EXPECT_EQ(run->text(ToolRun::Channel::Output), c.output);
        EXPECT_EQ(run->text(ToolRun::Channel::Errors), c.errors);
        EXPECT_EQ(run->end()->signalled, c.signalled);
        EXPECT_EQ(run->end()->exitCode, c.exitCode);
        EXPECT_EQ(run->end()->succeeded(), !c.signalled && c.exitCode == 0);
        EXPECT_FALSE(run->end()->stoppedByUser);
        EXPECT_EQ(run->outputFolder(), job.state.savePath);
    }
}

TEST(ToolRun, OutputArrivesWhileTheToolStillRuns)
{
    FixtureJob job;
    const QString gate = job.env.path(QStringLiteral("gate"));
    job.useScript("echo first\nwhile [ ! -e \"$GATE\" ]; do sleep 0.05; done\necho second\n");
    qputenv("GATE", QFile::encodeName(gate));
    job.go();
    qunsetenv("GATE");
    ASSERT_EQ(job.env.runs.runs.size(), 1u);
    ToolRun& run = *job.env.runs.runs.front();
    QDeadlineTimer deadline(10000);
    while (run.text(ToolRun::Channel::Output).isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(run.text(ToolRun::Channel::Output), QStringLiteral("first\n"));
    EXPECT_TRUE(run.isRunning());
    job.env.writeFile(QStringLiteral("gate"), "");
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run));
    EXPECT_EQ(run.text(ToolRun::Channel::Output), QStringLiteral("first\nsecond\n"));
}

// A tool that leaves a program behind holding its pipes that is not one of
// the run's, as Wine's server is (it left the tool's session and carries no
// mark): the run ends when the tool exits, not when the pipes close.
TEST(ToolRun, EndsAtTheExitWhileAHelperStillHoldsThePipes)
{
    FixtureJob job;
    job.useScript("echo started\nenv -u TINTWELL_RUN setsid sleep 20 &\necho $! > \"$0.helper\"\nexit 0\n");
    QElapsedTimer clock;
    clock.start();
    ToolRun* run = job.goAndWait();
    ASSERT_TRUE(run && run->end());
    EXPECT_LT(clock.elapsed(), 15000) << "the run waited for the helper";
    EXPECT_EQ(run->end()->exitCode, 0);
    EXPECT_EQ(run->text(ToolRun::Channel::Output), QStringLiteral("started\n"));
    QFile helper(job.state.brightPath + QStringLiteral(".helper"));
    if (helper.open(QIODevice::ReadOnly))
        ::kill(pid_t(helper.readAll().trimmed().toInt()), SIGKILL);
}

TEST(ToolRun, StopEndsARunningToolAndSaysSo)
{
    FixtureJob job;
    job.useScript("echo waiting\nexec sleep 30\n");
    job.go();
    ASSERT_EQ(job.env.runs.runs.size(), 1u);
    ToolRun& run = *job.env.runs.runs.front();
    run.stop();
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run, 10000));
    EXPECT_TRUE(run.end()->signalled);
    EXPECT_EQ(run.end()->exitCode, SIGTERM);
    EXPECT_TRUE(run.end()->stoppedByUser);
    EXPECT_FALSE(run.end()->succeeded());
}

// A run that goes while its tool still runs (its window closed, the program
// ends) ends the tool, and tells nobody: whoever listened may be going away
// with it.
TEST(ToolRun, ARunThatGoesEndsItsToolAndReportsNothingMore)
{
    FixtureJob job;
    job.useScript("echo waiting\nexec sleep 30\n");
    job.go();
    ASSERT_EQ(job.env.runs.runs.size(), 1u);
    std::unique_ptr<ToolRun> run = std::move(job.env.runs.runs.front());
    job.env.runs.runs.clear();
    ASSERT_TRUE(run->isRunning());
    int reports = 0;
    QObject::connect(run.get(), &ToolRun::ended, [&] { ++reports; });
    QObject::connect(run.get(), &ToolRun::outputChanged, [&] { ++reports; });
    QElapsedTimer clock;
    clock.start();
    run.reset();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(reports, 0);
}

// The processes a stand-in recorded in "<tool>.pids" (its own and its
// child's), once it has written them; empty when it never did.
QList<long> recordedProcesses(const QString& tool)
{
    QFile file(tool + QStringLiteral(".pids"));
    QDeadlineTimer deadline(10000);
    while (!file.exists() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QList<long> pids;
    // Written with one echo; a line end tells that it is whole.
    while (!deadline.hasExpired()) {
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            file.close();
            if (text.endsWith('\n')) {
                for (const QByteArray& word : text.simplified().split(' '))
                    pids << word.toLong();
                break;
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return pids;
}

// Waits up to ten seconds for all of `pids` to be gone; those still alive.
QList<long> survivors(const QList<long>& pids)
{
    QDeadlineTimer deadline(10000);
    QList<long> alive;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        alive.clear();
        for (const long pid : pids)
            if (test::processAlive(pid))
                alive << pid;
    } while (!alive.isEmpty() && !deadline.hasExpired());
    return alive;
}

void killAll(const QList<long>& pids)
{
    for (const long pid : pids)
        ::kill(pid_t(pid), SIGKILL);
}

// Stop ends what the tool started too, wherever it went: a wrapper script
// that runs its work as a child (no exec), a tool that ignores SIGTERM (it
// is killed after the grace time), and a child that left the tool's group
// for a session of its own, as Wine's Windows children with a console of
// their own do.
TEST(ToolRun, StopEndsEverythingTheToolStarted)
{
    const struct {
        const char* name;
        QByteArray script;
        int endSignal;
    } cases[] = {
        {"wrapperWithoutExec",
         "( while :; do echo child writing; sleep 0.05; done ) &\necho \"$$ $!\" > \"$0.pids\"\nwait\n", SIGTERM},
        {"ignoresSigterm",
         "trap '' TERM\n( while :; do sleep 0.05; done ) &\necho \"$$ $!\" > \"$0.pids\"\nwait\nwait\n", SIGKILL},
#ifdef Q_OS_LINUX
        {"childInASessionOfItsOwn",
         "setsid sh -c 'while :; do sleep 0.05; done' &\necho \"$$ $!\" > \"$0.pids\"\nwait\n", SIGTERM},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureJob job;
        const QString tool = job.useScript(c.script);
        job.go();
        ASSERT_EQ(job.env.runs.runs.size(), 1u);
        ToolRun& run = *job.env.runs.runs.front();
        const QList<long> pids = recordedProcesses(tool);
        ASSERT_EQ(pids.size(), 2) << "the stand-in never recorded its processes";
        for (const long pid : pids)
            EXPECT_TRUE(test::processAlive(pid)) << pid;
        run.stop();
        EXPECT_TRUE(test::CollectingRunSink::waitForEnd(run, 10000));
        const QList<long> left = survivors(pids);
        EXPECT_TRUE(left.isEmpty()) << "left running: " << left.size();
        killAll(left);
        ASSERT_TRUE(run.end());
        EXPECT_TRUE(run.end()->signalled);
        EXPECT_EQ(run.end()->exitCode, c.endSignal);
        EXPECT_TRUE(run.end()->stoppedByUser);
        // Nor anything else of the group or marked: a short-lived child
        // such as a sleep may need its moment to end.
        QDeadlineTimer deadline(10000);
        while (!run.processes().alive().empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(run.processes().alive().empty());
    }
}

// A run that goes (its window closes, the program ends) ends all its tool
// started, as Stop does, also a child that outlived the tool itself.
TEST(ToolRun, ARunThatGoesEndsAllItsToolStarted)
{
    const struct {
        const char* name;
        QByteArray script;
    } cases[] = {
        {"toolStillRunning", "( while :; do sleep 0.05; done ) &\necho \"$$ $!\" > \"$0.pids\"\nwait\n"},
        {"toolEndedChildGoesOn", "( trap '' TERM; while :; do sleep 0.05; done ) &\necho \"$$ $!\" > \"$0.pids\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureJob job;
        const QString tool = job.useScript(c.script);
        job.go();
        ASSERT_EQ(job.env.runs.runs.size(), 1u);
        std::unique_ptr<ToolRun> run = std::move(job.env.runs.runs.front());
        job.env.runs.runs.clear();
        const QList<long> pids = recordedProcesses(tool);
        ASSERT_EQ(pids.size(), 2);
        EXPECT_TRUE(test::processAlive(pids[1]));
        run.reset();
        const QList<long> left = survivors(pids);
        EXPECT_TRUE(left.isEmpty()) << "left running: " << left.size();
        killAll(left);
    }
}

// Runs the event loop until `done` holds, at most `ms`.
bool eventually(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A tool that exits while a child it started goes on writing, and ignores
// SIGTERM: the run goes on, with the tool's end known, the child's later
// lines are read, and Stop ends the child (killed after the grace time).
TEST(ToolRun, AChildThatOutlivesTheToolKeepsTheRunGoing)
{
    FixtureJob job;
    const QString tool = job.useScript(
        "( trap '' TERM; sleep 0.3; echo child after the tool; echo child error >&2;"
        " while :; do echo child still; sleep 0.2; done ) &\n"
        "echo \"$$ $!\" > \"$0.pids\"\necho tool done\nexit 3\n");
    job.go();
    ASSERT_EQ(job.env.runs.runs.size(), 1u);
    ToolRun& run = *job.env.runs.runs.front();
    int exits = 0;
    QObject::connect(&run, &ToolRun::toolExited, [&] { ++exits; });
    const QList<long> pids = recordedProcesses(tool);
    ASSERT_EQ(pids.size(), 2);

    ASSERT_TRUE(eventually([&] { return run.toolEnd().has_value(); }));
    EXPECT_EQ(run.toolEnd()->exitCode, 3);
    EXPECT_TRUE(run.isRunning());
    EXPECT_FALSE(run.end());
    EXPECT_FALSE(run.inputOpen());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(eventually([&] { return run.text(ToolRun::Channel::Output).contains(QStringLiteral("child still")); }));
    EXPECT_TRUE(run.text(ToolRun::Channel::Output).startsWith(QStringLiteral("tool done\nchild after the tool\n")))
        << run.text(ToolRun::Channel::Output).toStdString();
    EXPECT_EQ(run.text(ToolRun::Channel::Errors), QStringLiteral("child error\n"));

    run.stop();
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run, 10000));
    EXPECT_EQ(run.end()->exitCode, 3);
    EXPECT_FALSE(run.end()->signalled);
    EXPECT_TRUE(run.end()->stoppedByUser);
    const QList<long> left = survivors(pids);
    EXPECT_TRUE(left.isEmpty()) << "left running: " << left.size();
    killAll(left);
}

// The same child, ending on its own a moment after the tool: the run ends
// then, as the tool ended, and has everything the child wrote.
TEST(ToolRun, ARunEndsWhenTheLastChildDoes)
{
    FixtureJob job;
    job.useScript("( sleep 0.5; echo late line ) &\necho early line\nexit 0\n");
    ToolRun* run = job.goAndWait();
    ASSERT_TRUE(run && run->end());
    EXPECT_TRUE(run->end()->succeeded());
    EXPECT_FALSE(run->end()->stoppedByUser);
    EXPECT_EQ(run->text(ToolRun::Channel::Output), QStringLiteral("early line\nlate line\n"));
    EXPECT_TRUE(run->processes().alive().empty());
}

// A run let go of while a child that ignores SIGTERM still lives is not
// waited for: the child is still there when release() returns, and is
// killed at the grace time's end while the event loop runs. At the
// program's end, endReleasedRuns() leaves nothing running.
TEST(ToolRun, AReleasedRunEndsItsChildrenWithoutWaiting)
{
    for (const bool programEnds : {false, true}) {
        SCOPED_TRACE(programEnds ? "programEnds" : "eventLoopGoesOn");
        FixtureJob job;
        const QString tool =
            job.useScript("( trap '' TERM; while :; do sleep 0.05; done ) &\necho \"$$ $!\" > \"$0.pids\"\n");
        job.go();
        ASSERT_EQ(job.env.runs.runs.size(), 1u);
        std::unique_ptr<ToolRun> run = std::move(job.env.runs.runs.front());
        job.env.runs.runs.clear();
        const QList<long> pids = recordedProcesses(tool);
        ASSERT_EQ(pids.size(), 2);
        const QPointer<ToolRun> watched(run.get());
        int reports = 0;
        QObject::connect(run.get(), &ToolRun::ended, [&] { ++reports; });

        ToolRun::release(std::move(run));
        EXPECT_TRUE(test::processAlive(pids[1])) << "release() waited for the child";
        if (programEnds) {
            // Deleted before it returns: no timer of the run is left to end
            // the child later, so a child gone below was ended here.
            ToolRun::endReleasedRuns();
            EXPECT_TRUE(watched.isNull());
        }
        EXPECT_TRUE(eventually([&] { return watched.isNull(); })) << "the released run was never deleted";
        const QList<long> left = survivors(pids);
        EXPECT_TRUE(left.isEmpty()) << "left running: " << left.size();
        killAll(left);
        EXPECT_EQ(reports, 0);
    }
}

// The tool's input is a pipe from Tintwell: a line sent reaches the tool
// with its line end, the echo shows among the output, and closing the input
// gives the tool the end of its input.
TEST(ToolRun, ALineSentReachesTheToolAndClosingTheInputEndsIt)
{
    FixtureJob job;
    job.useScript("printf 'small.pcx exists. Overwrite (y/n)? '\nread answer\necho \"answer=[$answer]\"\n"
                  "if read more; then echo \"more=$more\"; else echo 'end of input'; fi\n"
                  "[ \"$answer\" = y ]\n");
    job.go();
    ASSERT_EQ(job.env.runs.runs.size(), 1u);
    ToolRun& run = *job.env.runs.runs.front();
    QDeadlineTimer deadline(10000);
    while (!run.text(ToolRun::Channel::Output).contains(QStringLiteral("(y/n)? ")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(run.inputOpen());
    EXPECT_TRUE(run.sendInput(QStringLiteral("y")));
    while (!run.text(ToolRun::Channel::Output).contains(QStringLiteral("answer=")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    run.closeInput();
    EXPECT_FALSE(run.inputOpen());
    EXPECT_FALSE(run.sendInput(QStringLiteral("too late")));
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run));
    EXPECT_EQ(run.text(ToolRun::Channel::Output),
              QStringLiteral("small.pcx exists. Overwrite (y/n)? answer=[y]\nend of input\n"));
    EXPECT_EQ(run.end()->exitCode, 0);
    // The answer is a line of its own between the question and what follows.
    const RunOutput& kept = run.output();
    ASSERT_EQ(kept.endLine(), 4);
    EXPECT_EQ(kept.line(1).channel, ToolRun::Channel::Input);
    EXPECT_EQ(kept.line(1).text, QStringLiteral("y"));
    EXPECT_TRUE(kept.line(1).ended);
    EXPECT_EQ(kept.text(ToolRun::Channel::Input), QStringLiteral("y\n"));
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

TEST(ToolRun, DisplayCommandQuotesForAShellOnly)
{
    const ToolRun run(QStringLiteral("/opt/my tools/bright.exe"),
                      {QStringLiteral("/home/u/My Pictures/tree.bmp"), QStringLiteral("it's"),
                       QStringLiteral("$(x)"), QStringLiteral("-colors"), QStringLiteral("64"), QString()},
                      QStringLiteral("/out"));
    EXPECT_EQ(run.displayCommand(), QStringLiteral("'/opt/my tools/bright.exe' '/home/u/My Pictures/tree.bmp' "
                                                   "'it'\\''s' '$(x)' -colors 64 ''"));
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
