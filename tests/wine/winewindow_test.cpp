// The stand-in Windows tools started from the real main window through the
// real Wine: Set path, Browse, Go!, and what the output window then shows.
#include "mainwindowtest.h"

#include "core/launchplan.h"
#include "core/toolfile.h"
#include "core/toolrun.h"
#include "ui/lists/folderlist.h"
#include "ui/output/tooloutputwindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

namespace tintwell::test {
namespace {

class WineWindowTest : public MainWindowTest {
protected:
    // True when Wine and the stand-in are there to run; the test skips
    // otherwise, saying what to install.
    bool prepare(const char* standIn)
    {
        usePrivateWinePrefix();
        if (const auto reason = wineUnavailable(standIn)) {
            // GTEST_SKIP returns only from the function it stands in, so the reason is kept here
            // for the test body to skip with.
            skipReason = *reason;
            return false;
        }
        tool = env.installWindowsTool(standIn);
        // The blanks in both folder names matter: an unquoted path would reach the tool split into
        // two arguments.
        env.writeFile(QStringLiteral("My Pictures/tree.bmp"), "BM");
        QDir().mkpath(path(QStringLiteral("Out Folder")));
        return true;
    }

    // Returns void because ASSERT_TRUE needs that.
    void goWithTheStandIn()
    {
        start();
        // The picker's answer is set before the click that asks for it, here for the tool and
        // below for the input picture.
        env.picker.willPick(tool);
        menuItem("mnuPath")->trigger();
        env.picker.willPick(path(QStringLiteral("My Pictures/tree.bmp")));
        click("cmdSource");
        click("cmdNext");
        ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("Out Folder"))));
        typeInto("txtName", QStringLiteral("small"));
        click("cmdReduce");
    }

    // Converts in the prefix that WineSetup finds, so that the result can be compared with the
    // paths the tool prints.
    QString windowsPath(const QString& relative) const
    {
        return windowsPathInWine(path(relative), WineSetup::find().prefix);
    }

    std::string skipReason;
    QString tool;
};

TEST_F(WineWindowTest, WindowsToolOpensAnInputInAFolderWithBlanksAndItsOutputReachesTheWindow)
{
    if (!prepare(TINTWELL_WINDOWS_TOOL64))
        GTEST_SKIP() << skipReason;
    QElapsedTimer clock;
    clock.start();
    goWithTheStandIn();
    // front() is evaluated only when the assertion fails, and then the list holds a message.
    ASSERT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
    ToolOutputWindow* output = window->toolOutput();
    ASSERT_EQ(output->runs().count(), 1);
    // Bounded, although Wine's helpers keep the pipes open after the tool.
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*output->runs().at(0), 60000)) << "the run never ended";
    std::cout << "Go! to the end of the run through Wine: " << clock.elapsed() << " ms\n";

    EXPECT_TRUE(output->isVisible());
    const QString shown = output->outputView->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("first argument: %1\nopened: yes\n")
                                   .arg(windowsPath(QStringLiteral("My Pictures/tree.bmp")))))
        << shown.toStdString();
    // Only "small" was typed as the name; the .bmp comes from the job. The quotes keep "Out
    // Folder/small.bmp" one argument.
    EXPECT_TRUE(shown.contains(QStringLiteral("\"%1\" -bmp\n").arg(windowsPath(QStringLiteral("Out Folder/small.bmp")))))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("stand-in tool (64-bit) done"))) << shown.toStdString();
    EXPECT_TRUE(output->endLabel->text().startsWith(QStringLiteral("exit code 0, ")));
    // The command is shown over several lines, each break a shell continuation: the Wine path, a
    // blank, a backslash, a newline.
    EXPECT_TRUE(output->commandBox->toPlainText().startsWith(WineSetup::find().wine + QStringLiteral(" \\\n")));
}

// Without Wine's 32-bit part the box, and nothing started; with it, the run.
TEST_F(WineWindowTest, ThirtyTwoBitToolGetsTheBoxOrRunsAsWinesThirtyTwoBitPartAllows)
{
    if (!prepare(TINTWELL_WINDOWS_TOOL32))
        GTEST_SKIP() << skipReason;
    goWithTheStandIn();
    ToolOutputWindow* output = window->toolOutput();
    if (!WineSetup::find().has32BitPart) {
        EXPECT_EQ(output->runs().count(), 0);
        EXPECT_FALSE(output->isVisible());
        // Fatal on a mismatch, since the next line reads element 0.
        ASSERT_EQ(env.messages.messages.size(), 1u);
        EXPECT_EQ(env.messages.messages[0].text, refusal::noWine32(tool));
        return;
    }
    ASSERT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
    ASSERT_EQ(output->runs().count(), 1);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*output->runs().at(0), 60000)) << "the run never ended";
    EXPECT_TRUE(output->outputView->toPlainText().contains(QStringLiteral("opened: yes")));
    EXPECT_TRUE(output->outputView->toPlainText().contains(QStringLiteral("stand-in tool (32-bit) done")));
    EXPECT_TRUE(output->endLabel->text().startsWith(QStringLiteral("exit code 0, ")));
}

}  // namespace
}  // namespace tintwell::test
