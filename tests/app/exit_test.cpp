#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

namespace tintwell {
namespace {

// The program ends when its window closes, whatever its listing threads are
// doing: here a sort of a million names is under way and another listing
// thread never finishes. The bound only keeps a process that never ends
// from stalling the suite.
TEST(ProgramExit, DoesNotWaitForListingThreads)
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(QStringLiteral(TINTWELL_EXIT_HELPER), {QStringLiteral(TINTWELL_PROGRAM_DIR)});
    ASSERT_TRUE(helper.waitForStarted(10000)) << helper.errorString().toStdString();
    ASSERT_TRUE(helper.waitForReadyRead(30000)) << "the helper never closed its window";
    EXPECT_EQ(helper.readLine().trimmed(), QByteArray("closing"));
    QElapsedTimer sinceClosing;
    sinceClosing.start();
    // The end may have been seen already while the line was read (Windows'
    // QProcess does), and waitForFinished() is false for a process that has
    // ended.
    const bool ended = helper.state() == QProcess::NotRunning || helper.waitForFinished(20000);
    if (!ended) {
        helper.kill();
        helper.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "the process waited for its listing threads";
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
    ::testing::Test::RecordProperty("ms_from_closing_to_gone", int(sinceClosing.elapsed()));
}

}  // namespace
}  // namespace tintwell
