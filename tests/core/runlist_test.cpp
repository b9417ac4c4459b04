// The runs since the program started: their numbers, the budget of output
// they keep together, and the rule that a job still running is not started
// again. The runs are real ones of a small shell stand-in.
#include "core/runlist.h"

#include "core/toolrun.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

#ifndef Q_OS_WIN

// Writes `lines` numbered lines, then, when `waits`, keeps running until its
// input ends.
ToolRun* startRun(RunList& runs, const QString& folder, int lines, bool waits, const QString& name = {})
{
    const QString script = QStringLiteral("seq 1 %1\n").arg(lines) + (waits ? QStringLiteral("cat > /dev/null\n") : QString());
    QStringList arguments{QStringLiteral("-c"), script};
    if (!name.isEmpty())
        arguments += {QStringLiteral("stand-in"), name};
    auto* run = new ToolRun(QStringLiteral("/bin/sh"), arguments, folder);
    EXPECT_FALSE(run->start());
    runs.adoptRun(run);
    return run;
}

// Runs the event loop until `run` has written `lines` lines (or has ended,
// when `untilEnd`); false when that did not come within ten seconds.
bool waitFor(ToolRun& run, qint64 lines, bool untilEnd)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const RunOutput& output = run.output();
        const bool written = output.droppedLines() + output.endLine() - output.firstLine() >= lines;
        if (written && (!untilEnd || run.end()))
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
}

class RunListTest : public ::testing::Test {
protected:
    RunListTest() { qRegisterMetaType<ToolRun*>(); }
    QTemporaryDir folder;
    RunList runs;
    QString out() const { return folder.path(); }
};

// A number stays with its run when earlier runs are cleared, and is never
// given again; only a run that has ended can be cleared, and the list says
// which one left while it is still there to let go of.
TEST_F(RunListTest, NumbersStayWithTheirRunsAndOnlyEndedRunsAreCleared)
{
    QSignalSpy added(&runs, &RunList::runAdded);
    ToolRun* first = startRun(runs, out(), 1, false);
    ToolRun* second = startRun(runs, out(), 1, false);
    ToolRun* going = startRun(runs, out(), 1, true);
    ASSERT_EQ(added.count(), 3);
    EXPECT_EQ(added.at(1).at(0).value<ToolRun*>(), second);
    ASSERT_TRUE(waitFor(*first, 1, true));
    ASSERT_TRUE(waitFor(*second, 1, true));
    ASSERT_TRUE(waitFor(*going, 1, false));

    EXPECT_FALSE(runs.clear(2)) << "a run still going was cleared";
    EXPECT_FALSE(runs.clear(3));
    EXPECT_FALSE(runs.clear(-1));
    EXPECT_EQ(runs.count(), 3);

    int removedIndex = -1;
    QString removedCommand;
    QObject::connect(&runs, &RunList::runRemoved, [&](int index, ToolRun* run) {
        removedIndex = index;
        removedCommand = run->displayCommand();
    });
    const QString secondCommand = second->displayCommand();
    ASSERT_TRUE(runs.clear(1));
    EXPECT_EQ(removedIndex, 1);
    EXPECT_EQ(removedCommand, secondCommand);
    ASSERT_EQ(runs.count(), 2);
    EXPECT_EQ(runs.at(0), first);
    EXPECT_EQ(runs.at(1), going);
    EXPECT_EQ(runs.indexOf(going), 1);
    EXPECT_EQ(runs.number(0), 1);
    EXPECT_EQ(runs.number(1), 3);

    ToolRun* fourth = startRun(runs, out(), 1, false);
    EXPECT_EQ(runs.number(runs.indexOf(fourth)), 4);
    going->closeInput();
    ASSERT_TRUE(waitFor(*going, 1, true));
    ASSERT_TRUE(waitFor(*fourth, 1, true));
}

// All runs together keep at most the total, as the output comes and when
// the limits change: finished runs give way first, the oldest of them
// first, and runs still going only when those are not enough.
TEST_F(RunListTest, FinishedRunsGiveWayFirstTheOldestFirst)
{
    OutputLimits limits;
    limits.keptLines = 1000;
    runs.setOutputLimits(limits, qsizetype(1) << 30);
    ToolRun* going = startRun(runs, out(), 1000, true);
    ASSERT_TRUE(waitFor(*going, 1000, false));
    const qsizetype oneRun = going->output().keptBytes();
    ASSERT_GT(oneRun, 0);
    ToolRun* older = startRun(runs, out(), 1000, false);
    ToolRun* newer = startRun(runs, out(), 1000, false);
    ASSERT_TRUE(waitFor(*older, 1000, true));
    ASSERT_TRUE(waitFor(*newer, 1000, true));

    QSignalSpy changed(&runs, &RunList::outputChanged);
    runs.setOutputLimits(limits, oneRun * 3 / 2 + oneRun);
    EXPECT_LE(runs.keptOutputBytes(), runs.totalOutputLimit());
    EXPECT_EQ(going->output().droppedLines(), 0) << "a running run gave way before a finished one";
    EXPECT_GT(older->output().droppedLines(), 0);
    EXPECT_EQ(newer->output().droppedLines(), 0);
    bool olderTold = false;
    for (const QList<QVariant>& signal : changed)
        olderTold = olderTold || signal.at(0).value<ToolRun*>() == older;
    EXPECT_TRUE(olderTold) << "a run that gave way was not told of";

    // Not enough in the finished runs: the one going gives way too.
    runs.setOutputLimits(limits, oneRun / 2);
    EXPECT_LE(runs.keptOutputBytes(), oneRun / 2);
    EXPECT_EQ(older->output().keptBytes(), 0);
    EXPECT_EQ(newer->output().keptBytes(), 0);
    EXPECT_GT(going->output().droppedLines(), 0);
    EXPECT_GT(going->output().keptBytes(), 0);

    // What comes later stays within the total as it comes, and new runs
    // take the list's limits.
    limits.keptLines = 100;
    runs.setOutputLimits(limits, oneRun / 2);
    ToolRun* later = startRun(runs, out(), 1000, false);
    EXPECT_EQ(later->output().limits().keptLines, 100);
    ASSERT_TRUE(waitFor(*later, 1000, true));
    EXPECT_LE(runs.keptOutputBytes(), oneRun / 2);
    going->closeInput();
    ASSERT_TRUE(waitFor(*going, 1000, true));
}

// A job asked for again while a run of that very command goes on is pointed
// out instead; a run that ended, or another command, does not count.
TEST_F(RunListTest, AJobStillRunningIsPointedOutNotStartedAgain)
{
    ToolRun* ended = startRun(runs, out(), 1, false, QStringLiteral("a"));
    ASSERT_TRUE(waitFor(*ended, 1, true));
    ToolRun* olderA = startRun(runs, out(), 1, true, QStringLiteral("a"));
    ToolRun* newerA = startRun(runs, out(), 1, true, QStringLiteral("a"));
    ToolRun* b = startRun(runs, out(), 1, true, QStringLiteral("b"));
    ASSERT_TRUE(waitFor(*b, 1, false));

    const QString program = olderA->program();
    const QStringList argumentsA = olderA->arguments();
    const QStringList argumentsB = b->arguments();
    const struct {
        const char* name;
        QString program;
        QStringList arguments;
        ToolRun* expected;
    } cases[] = {
        {"theNewestOfTheSameCommand", program, argumentsA, newerA},
        {"anotherCommand", program, argumentsB, b},
        {"otherArguments", program, argumentsA.mid(0, 2), nullptr},
        {"anotherProgram", QStringLiteral("/bin/bash"), argumentsA, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy asked(&runs, &RunList::sameJobAsked);
        EXPECT_EQ(runs.findRunningSameJob(c.program, c.arguments), c.expected);
        EXPECT_EQ(runs.showRunOfSameJob(c.program, c.arguments), c.expected != nullptr);
        ASSERT_EQ(asked.count(), c.expected ? 1 : 0);
        if (c.expected) {
            EXPECT_EQ(asked.at(0).at(0).value<ToolRun*>(), c.expected);
        }
    }

    // Once those have ended, the command starts again.
    for (ToolRun* run : {olderA, newerA})
        run->closeInput();
    ASSERT_TRUE(waitFor(*olderA, 1, true));
    ASSERT_TRUE(waitFor(*newerA, 1, true));
    EXPECT_EQ(runs.findRunningSameJob(program, argumentsA), nullptr);
    EXPECT_FALSE(runs.showRunOfSameJob(program, argumentsA));
    b->closeInput();
    ASSERT_TRUE(waitFor(*b, 1, true));
}

#endif

}  // namespace
}  // namespace tintwell
