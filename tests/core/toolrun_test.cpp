// A run of the tool on POSIX: what it reads of the tool's output, how it
// ends, and that it ends everything the tool started.
#include "core/toolrun.h"

#include "fixturejob.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

namespace tintwell {
namespace {

#ifndef Q_OS_WIN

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
        // /proc shows the command in brackets before the state: one that
        // reads like the end of it and a zombie's state is still found.
        {"childInItsOwnSessionNamedLikeAZombie",
         "odd=\"$(dirname \"$0\")/z) Z 1 (\"\ncp /bin/sleep \"$odd\"\nsetsid \"$odd\" 1000 &\n"
         "echo \"$$ $!\" > \"$0.pids\"\nwait\n",
         SIGTERM},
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

    ASSERT_TRUE(test::waitUntil([&] { return run.toolEnd().has_value(); }));
    EXPECT_EQ(run.toolEnd()->exitCode, 3);
    EXPECT_TRUE(run.isRunning());
    EXPECT_FALSE(run.end());
    EXPECT_FALSE(run.inputOpen());
    // Told once the look at what the tool left has found the child.
    EXPECT_TRUE(test::waitUntil([&] { return exits > 0; }));
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(test::waitUntil([&] { return run.text(ToolRun::Channel::Output).contains(QStringLiteral("child still")); }));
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

// Many runs whose tools exit in the same moment are answered by one look
// through the processes: the one whose tool left a child in a session of
// its own (out of its group, found by its mark only) must still wait for
// that child, while the others end at once.
TEST(ToolRun, RunsEndingTogetherEachWaitForWhatTheyLeft)
{
    test::TestEnvironment dir;
    const QString gate = dir.path(QStringLiteral("gate"));
    const QString childGate = dir.path(QStringLiteral("child-gate"));
    const QString pidFile = dir.path(QStringLiteral("child.pid"));
    const QByteArray waitForGate = "while [ ! -e \"$1\" ]; do sleep 0.01; done\n";
    constexpr int runCount = 20;
    constexpr int withChild = 7;
    std::vector<std::unique_ptr<ToolRun>> runs;
    for (int i = 0; i < runCount; ++i) {
        QByteArray script = waitForGate;
        if (i == withChild)
            script += "setsid sh -c 'while [ ! -e \"$1\" ]; do sleep 0.01; done' child \"$2\" &\n"
                      "echo $! > \"$3\"\n";
        runs.push_back(std::make_unique<ToolRun>(
            QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("tool"), gate, childGate,
                        pidFile},
            dir.folder()));
        ASSERT_FALSE(runs.back()->start().has_value());
    }
    dir.writeFile(QStringLiteral("gate"), "");

    ToolRun& kept = *runs[withChild];
    ASSERT_TRUE(test::waitUntil([&] {
        for (const auto& run : runs)
            if (run.get() != &kept && run->isRunning())
                return false;
        return kept.toolEnd().has_value();
    }));
    QFile recorded(pidFile);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const long child = recorded.readAll().trimmed().toLong();
    ASSERT_GT(child, 0);
    // Several rounds of looks go by while the child lives.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300 && kept.isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(kept.isRunning());
    EXPECT_TRUE(test::processAlive(child));

    dir.writeFile(QStringLiteral("child-gate"), "");
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(kept, 10000));
    EXPECT_TRUE(kept.end()->succeeded());
    EXPECT_TRUE(survivors({child}).isEmpty());
    for (const auto& run : runs)
        EXPECT_TRUE(run->end() && run->end()->succeeded());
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
        EXPECT_TRUE(test::waitUntil([&] { return watched.isNull(); })) << "the released run was never deleted";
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

TEST(ToolRun, DisplayCommandQuotesForAShellOnly)
{
    const ToolRun run(QStringLiteral("/opt/my tools/bright.exe"),
                      {QStringLiteral("/home/u/My Pictures/tree.bmp"), QStringLiteral("it's"),
                       QStringLiteral("$(x)"), QStringLiteral("-colors"), QStringLiteral("64"), QString()},
                      QStringLiteral("/out"));
    EXPECT_EQ(run.displayCommand(), QStringLiteral("'/opt/my tools/bright.exe' '/home/u/My Pictures/tree.bmp' "
                                                   "'it'\\''s' '$(x)' -colors 64 ''"));
}

#endif

}  // namespace
}  // namespace tintwell
