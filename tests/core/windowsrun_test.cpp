// A run of a Windows tool in the Windows build, as the output window gets
// it: the stand-in tools started from the command text, their output read
// through pipes, no console window, an answer, Stop and the run's end.
#include "core/picturejob.h"
#include "core/processlauncher.h"
#include "core/programinfo.h"
#include "core/toolrun.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tintwell {
namespace {

#ifdef Q_OS_WIN

// A single-file job for the stand-in at `tool`: tree.bmp from "My
// Pictures" (when `withInput`) to small.pcx in "Out Folder".
ToolJob standInJob(test::TestEnvironment& env, const QString& tool, bool withInput)
{
    if (withInput)
        env.writeFile(QStringLiteral("My Pictures/tree.bmp"), "BM picture");
    QDir().mkpath(env.path(QStringLiteral("My Pictures")));
    QDir().mkpath(env.path(QStringLiteral("Out Folder")));
    ToolJob job;
    job.style = PathStyle::Windows;
    job.toolSetting = QDir::toNativeSeparators(QFileInfo(tool).absolutePath());
    job.inputFolder = QDir::toNativeSeparators(env.path(QStringLiteral("My Pictures")));
    job.inputName = QStringLiteral("tree.bmp");
    job.outputFolder = QDir::toNativeSeparators(env.path(QStringLiteral("Out Folder")));
    job.outputName = QStringLiteral("small.pcx");
    job.switches = SwitchString(QStringLiteral(" -colors 64"));
    return job;
}

// Starts the job's run; fails the test when it does not start.
std::unique_ptr<ToolRun> started(const ToolJob& job)
{
    StartedRun start = startToolRun(job);
    EXPECT_EQ(start.result.status, LaunchResult::Status::Started)
        << start.result.errorNumber << " " << start.result.description.toStdString();
    return std::move(start.run);
}

// A variable the stand-in reads, set for the runs of one test.
class ScopedVariable {
public:
    explicit ScopedVariable(const char* name) : name_(name) { qputenv(name, "1"); }
    ~ScopedVariable() { qunsetenv(name_); }

private:
    const char* name_;
};

// Wine without its 32-bit part runs no 32-bit program, and says nothing:
// such a program exits 0 at once. Its prefix then has an empty SysWOW64.
bool runs32BitPrograms()
{
    wchar_t folder[MAX_PATH] = L"";
    if (!runningUnderWine())
        return true;
    if (GetSystemWow64DirectoryW(folder, MAX_PATH) == 0)
        return false;
    return QFile::exists(QString::fromWCharArray(folder) + QStringLiteral("\\kernel32.dll"));
}

bool processEnded(long id)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(id));
    if (!process)
        return true;
    const bool ended = WaitForSingleObject(process, 5000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

struct PipedRunCase {
    const char* name;
    const char* tool;
    const char* bits;
    bool withInput;
    int exitCode;
};

class PipedRunTest : public ::testing::TestWithParam<PipedRunCase> {};

// The tool's output and errors come through the pipes, each on its own
// channel, in the ANSI code page; the command text arrives unchanged; the
// run ends with the tool's exit code; and no console window is made, so
// nothing pops up per run. Both builds of the stand-in, where Wine can run
// the 32-bit one.
TEST_P(PipedRunTest, OutputComesThroughPipesWithTheExitCodeAndNoConsoleWindow)
{
    const PipedRunCase& c = GetParam();
    ASSERT_FALSE(QByteArray(c.tool).isEmpty()) << "the " << c.bits << "-bit stand-in was not built";
    if (QByteArray(c.bits) == "32" && !runs32BitPrograms())
        GTEST_SKIP() << "this Wine runs no 32-bit program (wine32 is not installed)";
    ScopedVariable umlaut("STANDIN_SAY_UMLAUT");
    test::TestEnvironment env;
    const QString tool = env.installWindowsTool(c.tool);
    const ToolJob job = standInJob(env, tool, c.withInput);
    StartedRun start = startToolRun(job);
    ASSERT_TRUE(start.run) << start.result.description.toStdString();
    ToolRun& run = *start.run;
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run));
    EXPECT_EQ(run.commandText(), job.commandText());
    EXPECT_EQ(run.end()->exitCode, c.exitCode);
    EXPECT_FALSE(run.end()->signalled);
    EXPECT_FALSE(run.end()->stoppedByUser);
    const QString output = run.text(ToolRun::Channel::Output);
    EXPECT_TRUE(output.startsWith(QStringLiteral("command line: ") + job.commandText() + QLatin1Char('\n')))
        << output.toStdString();
    EXPECT_TRUE(output.contains(c.withInput ? QStringLiteral("opened: yes\n") : QStringLiteral("opened: no\n")));
    if (GetACP() == 1252) {
        EXPECT_TRUE(output.endsWith(QStringLiteral("\u00dc\n"))) << output.toStdString();
    }
    EXPECT_EQ(run.text(ToolRun::Channel::Errors),
              QStringLiteral("stand-in tool (%1-bit) done\n").arg(QLatin1String(c.bits)));
    // The stand-in's own record, written beside it.
    const QString folder = QFileInfo(tool).absolutePath();
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("cmdline")), job.commandText());
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("window")), QStringLiteral("no"));
    // Like the tool, the stand-in wrote its output where the command said.
    EXPECT_EQ(QFile::exists(env.path(QStringLiteral("Out Folder/small.pcx"))), c.withInput);
}

INSTANTIATE_TEST_SUITE_P(WindowsToolRun, PipedRunTest,
                         ::testing::Values(PipedRunCase{"Converted64", TINTWELL_WINDOWS_TOOL64, "64", true, 0},
                                           PipedRunCase{"InputMissing64", TINTWELL_WINDOWS_TOOL64, "64", false, 1},
                                           PipedRunCase{"Converted32", TINTWELL_WINDOWS_TOOL32, "32", true, 0}),
                         [](const ::testing::TestParamInfo<PipedRunCase>& info) {
                             return std::string(info.param.name);
                         });

// The tool's question shows while it waits for the answer, and the answer
// sent through the run reaches it.
TEST(WindowsToolRun, AnAnswerSentReachesTheToolWaitingForIt)
{
    test::TestEnvironment env;
    ScopedVariable ask("STANDIN_ASK");
    auto run = started(standInJob(env, env.installWindowsTool(TINTWELL_WINDOWS_TOOL64), true));
    ASSERT_TRUE(run);
    ASSERT_TRUE(test::waitUntil([&] { return run->text(ToolRun::Channel::Output) == QStringLiteral("Overwrite (y/n)? "); }))
        << run->text(ToolRun::Channel::Output).toStdString();
    EXPECT_TRUE(run->isRunning());
    EXPECT_TRUE(run->inputOpen());
    ASSERT_TRUE(run->sendInput(QStringLiteral("y")));
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(*run));
    EXPECT_TRUE(run->text(ToolRun::Channel::Output).contains(QStringLiteral("\nanswer: y\n")))
        << run->text(ToolRun::Channel::Output).toStdString();
    EXPECT_EQ(run->text(ToolRun::Channel::Input), QStringLiteral("y\n"));
    EXPECT_EQ(run->end()->exitCode, 0);
    EXPECT_FALSE(run->sendInput(QStringLiteral("late")));
}

// A tool that closes its input reads its end: an unanswered question does
// not keep it waiting.
TEST(WindowsToolRun, ClosingTheInputEndsTheToolsWait)
{
    test::TestEnvironment env;
    ScopedVariable ask("STANDIN_ASK");
    auto run = started(standInJob(env, env.installWindowsTool(TINTWELL_WINDOWS_TOOL64), true));
    ASSERT_TRUE(run);
    ASSERT_TRUE(test::waitUntil([&] { return !run->text(ToolRun::Channel::Output).isEmpty(); }));
    run->closeInput();
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(*run));
    EXPECT_TRUE(run->text(ToolRun::Channel::Output).contains(QStringLiteral("\nanswer: \n")));
}

// Stop, and a run that goes while its tool runs (Tintwell closing), end the
// tool and the child it started, which shares its pipes; Stop says so, and
// a run that goes reports nothing more.
TEST(WindowsToolRun, StopAndTheRunsEndEndTheToolAndItsChild)
{
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stop" : "runGoes");
        test::TestEnvironment env;
        auto run = started(standInJob(env, env.installWindowsTool(TINTWELL_WINDOWS_PARENT_TOOL), true));
        ASSERT_TRUE(run);
        ASSERT_TRUE(test::waitUntil([&] { return run->text(ToolRun::Channel::Output).contains(QStringLiteral("started child")); }))
            << run->text(ToolRun::Channel::Output).toStdString();
        const std::vector<long> processes = run->processes().alive();
        ASSERT_GE(processes.size(), 2u) << "the tool and its child";
        if (stop) {
            run->stop();
            ASSERT_TRUE(test::CollectingRunSink::waitForEnd(*run, 10000));
            EXPECT_TRUE(run->end()->stoppedByUser);
            EXPECT_FALSE(run->end()->succeeded());
            EXPECT_TRUE(run->processes().alive().empty());
        } else {
            int reports = 0;
            QObject::connect(run.get(), &ToolRun::ended, [&] { ++reports; });
            run.reset();
            EXPECT_EQ(reports, 0);
        }
        for (const long id : processes)
            EXPECT_TRUE(processEnded(id)) << "process " << id << " still runs";
    }
}

// A tool that cannot be started says why, as the launcher reports it.
TEST(WindowsToolRun, AMissingToolIsNotFound)
{
    test::TestEnvironment env;
    ToolJob job = standInJob(env, env.path(QStringLiteral("No Tool/bright.exe")), true);
    QDir().mkpath(env.path(QStringLiteral("No Tool")));
    const StartedRun start = startToolRun(job);
    EXPECT_FALSE(start.run);
    EXPECT_EQ(start.result.status, LaunchResult::Status::NotFound);
    EXPECT_EQ(start.result.lookedFor, job.commandProgram());
}

// Go!'s launcher with a multiple-file job of three pictures, one of whose
// outputs is there: the job is asked about once, then each picture is a run
// of its own in single-file form through pipes, with -o only for the one
// the user agreed to replace (Yes), or that one left alone (No).
TEST(WindowsToolRun, AMultipleFileJobRunsPictureByPictureAfterOneQuestion)
{
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        test::TestEnvironment env;
        const QString tool = env.installWindowsTool(TINTWELL_WINDOWS_TOOL64);
        ToolJob many = standInJob(env, tool, false);
        for (const char* name : {"a", "b", "c"})
            env.writeFile(QStringLiteral("My Pictures/%1.bmp").arg(QLatin1String(name)), QByteArray("BM ") + name);
        env.writeFile(QStringLiteral("Out Folder/b.pcx"), "earlier");
        many.inputName = QStringLiteral("*.bmp");
        many.outputName.clear();
        many.outputExtension = QStringLiteral(".pcx");
        int questions = 0;
        JobQuestions asked;
        asked.existingOutputs = [&](const QStringList& existing, int pictures) {
            ++questions;
            EXPECT_EQ(existing, QStringList{QStringLiteral("b.pcx")});
            EXPECT_EQ(pictures, 3);
            return answer;
        };
        ASSERT_EQ(env.launcher.start(many, asked).status, LaunchResult::Status::Started);
        ASSERT_EQ(env.runs.jobs.size(), 1u);
        ASSERT_TRUE(env.runs.runs.empty());
        PictureJob& job = *env.runs.jobs.front();
        ASSERT_TRUE(test::CollectingRunSink::waitForEnd(job));
        EXPECT_EQ(questions, 1);
        ASSERT_EQ(job.count(), 3);
        EXPECT_EQ(job.counts().done, answer == Answer::Yes ? 3 : 2);
        EXPECT_EQ(job.counts().skipped, answer == Answer::Yes ? 0 : 1);
        for (int index = 0; index < job.count(); ++index) {
            const QString name = job.picture(index).inputName;
            SCOPED_TRACE(name.toStdString());
            ToolRun* run = job.runAt(index);
            if (name == QStringLiteral("b.bmp") && answer == Answer::No) {
                EXPECT_EQ(run, nullptr);
                continue;
            }
            ASSERT_TRUE(run);
            ToolJob single = many;
            single.inputName = name;
            single.outputName = QFileInfo(name).completeBaseName() + QStringLiteral(".pcx");
            single.overwrite = name == QStringLiteral("b.bmp");
            EXPECT_EQ(run->commandText(), single.commandText());
            EXPECT_TRUE(run->text(ToolRun::Channel::Output).contains(QStringLiteral("opened: yes")));
            EXPECT_EQ(run->end()->exitCode, 0);
        }
        QFile replaced(env.path(QStringLiteral("Out Folder/b.pcx")));
        ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
        EXPECT_EQ(replaced.readAll(), answer == Answer::Yes ? QByteArray("BM b") : QByteArray("earlier"));
        EXPECT_EQ(test::TestEnvironment::toolRecordValue(QFileInfo(tool).absolutePath(), QStringLiteral("window")),
                  QStringLiteral("no"));
    }
}

// A switch that ties the pictures together keeps the tool's own loop: one
// wildcard run through pipes to the sink, saying what tied it. A
// single-file job keeps the tool's own console and hands over no run.
TEST(WindowsToolRun, ATiedJobIsOneRunAndASingleFileJobKeepsItsConsole)
{
    test::TestEnvironment env;
    const QString tool = env.installWindowsTool(TINTWELL_WINDOWS_TOOL64);
    const QString folder = QFileInfo(tool).absolutePath();
    ToolJob many = standInJob(env, tool, true);
    many.inputName = QStringLiteral("tr*.bmp");
    many.outputName.clear();
    many.outputExtension = QStringLiteral(".pcx");
    many.switches = SwitchString(QStringLiteral(" -common"));
    ASSERT_EQ(env.launcher.start(many).status, LaunchResult::Status::Started);
    ASSERT_TRUE(env.runs.jobs.empty());
    ASSERT_EQ(env.runs.runs.size(), 1u);
    ToolRun& run = *env.runs.runs.front();
    EXPECT_EQ(run.commandText(), many.commandText());
    ASSERT_TRUE(run.fileBatch());
    EXPECT_EQ(run.fileBatch()->tiedBy, QStringLiteral("-common"));
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run));
    EXPECT_TRUE(run.text(ToolRun::Channel::Output).contains(QStringLiteral("tr*.bmp")));
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("window")), QStringLiteral("no"));

    QFile::remove(folder + QStringLiteral("/bright.record"));
    ASSERT_EQ(env.launcher.start(standInJob(env, tool, true)).status, LaunchResult::Status::Started);
    ASSERT_TRUE(test::TestEnvironment::waitForToolArguments(folder).has_value()) << "the tool never ran";
    EXPECT_EQ(env.runs.runs.size(), 1u) << "a single-file job went to the sink";
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(folder, QStringLiteral("console")), QStringLiteral("own"));
}

#endif

}  // namespace
}  // namespace tintwell
