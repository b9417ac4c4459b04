// The stand-in Windows tools, built with mingw-w64, started by the real
// launcher through the real Wine in the private prefix the test set-up
// starts. They write their command line and whether they could open their
// first argument.
#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "core/launchplan.h"
#include "core/toolfile.h"
#include "core/toolrun.h"

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

// A single-file job whose tool is a stand-in Windows tool, copied without
// its execute bit (Wine needs none), from "My Pictures" to "Out Folder".
struct WineJob {
    test::TestEnvironment env;
    LauncherState state;
    JobChoices choices;
    QString tool;

    explicit WineJob(const char* standIn)
    {
        test::usePrivateWinePrefix();
        tool = env.installWindowsTool(standIn);
        env.setPictureFoldersJob(state, choices, env.path(QStringLiteral("Win Tools")));
    }

    void go() { Go(state, choices, env.store(), env.launcher, env.messages, PathStyle::Posix); }

    // The Windows form under which the tool sees a path in the program folder.
    QString windowsPath(const QString& relative) const
    {
        return windowsPathInWine(env.path(relative), WineSetup::find().prefix);
    }
};

// Skips the test unless Wine and the stand-in are there.
#define REQUIRE_WINE_AND(standIn)                                                                          \
    do {                                                                                                   \
        test::usePrivateWinePrefix();                                                                      \
        if (WineSetup::find().wine.isEmpty())                                                              \
            GTEST_SKIP() << "wine is not installed (apt-get install wine wine64)";                         \
        if (!QFileInfo::exists(QString::fromUtf8(standIn)))                                                \
            GTEST_SKIP() << "the mingw-w64 stand-in " << (standIn)                                         \
                         << " was not built (apt-get install gcc-mingw-w64-x86-64-posix "                  \
                            "gcc-mingw-w64-i686-posix)";                                                   \
    } while (false)

constexpr int wineRunLimitMs = 60000;

TEST(WindowsToolThroughWine, OpensAnInputInAFolderWithBlanksAndItsOutputArrives)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL64);
    WineJob job(TINTWELL_WINDOWS_TOOL64);
    QElapsedTimer clock;
    clock.start();
    job.go();
    ASSERT_TRUE(job.env.messages.messages.empty()) << job.env.messages.messages.front().text.toStdString();
    ASSERT_EQ(job.env.runs.runs.size(), 1u);
    ToolRun& run = *job.env.runs.runs.front();
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run, wineRunLimitMs)) << "the run never ended";
    const qint64 elapsed = clock.elapsed();

    const QString input = job.windowsPath(QStringLiteral("My Pictures/tree.bmp"));
    const QString output = job.windowsPath(QStringLiteral("Out Folder/small.pcx"));
    EXPECT_TRUE(input.startsWith(QStringLiteral("Z:\\"))) << input.toStdString();
    EXPECT_EQ(run.text(ToolRun::Channel::Output),
              QStringLiteral("command line: \"%1\" \"%2\" \"%3\" -colors 64 -o\nfirst argument: %2\nopened: yes\n")
                  .arg(job.windowsPath(QStringLiteral("Win Tools/bright.exe")), input, output));
    EXPECT_EQ(run.text(ToolRun::Channel::Errors), QStringLiteral("stand-in tool (64-bit) done\n"));
    ASSERT_TRUE(run.end());
    EXPECT_TRUE(run.end()->succeeded());
    EXPECT_EQ(run.program(), WineSetup::find().wine);
    std::cout << "Wine run took " << elapsed << " ms\n";
}

TEST(WindowsToolThroughWine, PatternKeepsItsStarAndAFailedOpenIsANonZeroExit)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL64);
    WineJob job(TINTWELL_WINDOWS_TOOL64);
    job.state.fileMode = 2;
    job.choices.namePrefix = QStringLiteral("tr");
    job.choices.overwrite = false;
    job.state.switchString.clear();
    job.go();
    ASSERT_EQ(job.env.runs.runs.size(), 1u);
    ToolRun& run = *job.env.runs.runs.front();
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run, wineRunLimitMs)) << "the run never ended";

    const QString pattern = job.windowsPath(QStringLiteral("My Pictures")) + QStringLiteral("\\tr*.bmp");
    EXPECT_TRUE(run.text(ToolRun::Channel::Output)
                    .contains(QStringLiteral("first argument: %1\nopened: no\n").arg(pattern)))
        << run.text(ToolRun::Channel::Output).toStdString();
    ASSERT_TRUE(run.end());
    EXPECT_FALSE(run.end()->signalled);
    EXPECT_EQ(run.end()->exitCode, 1);
}

// Wine without its 32-bit part exits 0 and runs nothing, so the header
// decides: a box when the part is missing, the run when it is there.
TEST(WindowsToolThroughWine, ThirtyTwoBitToolRunsOnlyWithWinesThirtyTwoBitPart)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL32);
    WineJob job(TINTWELL_WINDOWS_TOOL32);
    job.go();
    if (!WineSetup::find().has32BitPart) {
        EXPECT_TRUE(job.env.runs.runs.empty());
        ASSERT_EQ(job.env.messages.messages.size(), 1u);
        EXPECT_EQ(job.env.messages.messages[0].text, refusal::noWine32(job.tool));
        EXPECT_TRUE(job.env.messages.messages[0].text.contains(QStringLiteral("apt-get install wine32:i386")));
        return;
    }
    ASSERT_TRUE(job.env.messages.messages.empty()) << job.env.messages.messages.front().text.toStdString();
    ASSERT_EQ(job.env.runs.runs.size(), 1u);
    ToolRun& run = *job.env.runs.runs.front();
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run, wineRunLimitMs)) << "the run never ended";
    EXPECT_TRUE(run.text(ToolRun::Channel::Output).contains(QStringLiteral("opened: yes")));
    EXPECT_EQ(run.text(ToolRun::Channel::Errors), QStringLiteral("stand-in tool (32-bit) done\n"));
    EXPECT_TRUE(run.end()->succeeded());
}

}  // namespace
}  // namespace tintwell
