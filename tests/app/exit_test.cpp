#include "core/spoolfile.h"
#include "spoolcleanup.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <thread>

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

#ifndef Q_OS_WIN

QByteArray readAll(std::FILE* file)
{
    std::rewind(file);
    QByteArray text;
    char buffer[512];
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, qsizetype(got));
    return text;
}

// The end of the program waits for a save under way and says so; one that
// ends in time is not stopped; one that does not is asked to stop, and the
// words say whether it has ended. The program's spool folder goes in any
// case.
TEST(ProgramExit, WaitsForASaveUnderWayThenStopsItAndSaysSo)
{
    SpoolSaves& saves = SpoolSaves::ofThisProcess();
    SpoolFile spool;
    spool.open(SpoolFolder::forThisProcess());
    spool.append("bytes");
    const QString folder = SpoolFolder::forThisProcess()->path();
    ASSERT_TRUE(QFileInfo(folder).isDir());

    const struct {
        const char* name;
        int endsAfterMs;  // -1: ends once asked to stop; -2: never within the bound
        const char* said;
    } cases[] = {
        {"endsInTime", 100, nullptr},
        {"stopped", -1, "was stopped as the program ended; /somewhere/run.txt was left as it was\n"},
        {"stuck", -2, "but an unfinished copy may remain in /somewhere\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ticket = saves.begin(QStringLiteral("/somewhere/run.txt"));
        std::thread saving([&] {
            if (c.endsAfterMs >= 0) {
                QThread::msleep(c.endsAfterMs);
            } else {
                while (!ticket->stopRequested())
                    QThread::msleep(5);
            }
            // Longer than the end gives a stopped save.
            if (c.endsAfterMs == -2)
                QThread::msleep(1500);
            ticket.reset();
        });
        std::FILE* errors = std::tmpfile();
        ASSERT_TRUE(errors);
        QElapsedTimer clock;
        clock.start();
        endSavesAndSpool(c.endsAfterMs == -2 ? 50 : 2000, errors);
        const qint64 took = clock.elapsed();
        saving.join();
        const QByteArray said = readAll(errors);
        std::fclose(errors);
        EXPECT_TRUE(said.startsWith("tintwell: waiting for the tool's output to be saved to /somewhere/run.txt\n"))
            << said.toStdString();
        if (c.said) {
            EXPECT_TRUE(said.endsWith(c.said)) << said.toStdString();
        } else {
            EXPECT_EQ(said.count('\n'), 1) << said.toStdString();
        }
        if (c.endsAfterMs >= 0) {
            EXPECT_GE(took, c.endsAfterMs - 10);
        }
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

#endif

}  // namespace
}  // namespace tintwell
