// Go! on Windows through the real window and launcher with the stand-in
// Windows tool: a multiple-file job shows in Tintwell's output window, a
// single-file job keeps the tool's own console.
#include "mainwindowtest.h"

#include "core/toolrun.h"
#include "ui/lists/folderlist.h"
#include "ui/output/tooloutputwindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tintwell::test {
namespace {

#ifdef Q_OS_WIN

class WindowsOutputTest : public MainWindowTest {
protected:
    WindowsOutputTest()
    {
        for (const char* name : {"a.bmp", "b.bmp"})
            env.writeFile(QStringLiteral("pics/") + QLatin1String(name), "BM");
        qputenv("STANDIN_ASK", "1");
    }
    ~WindowsOutputTest() override { qunsetenv("STANDIN_ASK"); }

    ToolOutputWindow* output() const { return window->toolOutput(); }

    // The job from "pics" to "out", through the pages as a user goes.
    void prepareJob(bool multipleFiles)
    {
        if (multipleFiles) {
            click("optFileM");
            ASSERT_TRUE(control<FolderList>("Dir2")->setPath(path(QStringLiteral("pics"))));
        } else {
            env.picker.willPick(path(QStringLiteral("pics/a.bmp")));
            click("cmdSource");
        }
        click("cmdNext");
        ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("out"))));
        click("optType3");
        if (!multipleFiles)
            typeInto("txtName", QStringLiteral("small"));
    }
};

// The multiple-file job's run shows with its command as it reached the
// tool, what the tool writes as it comes, its question answered through
// the answer line, and its end; the window is there without any console.
TEST_F(WindowsOutputTest, AMultipleFileJobShowsInTheOutputWindowAndIsAnswered)
{
    start();
    prepareJob(true);
    click("cmdReduce");
    ASSERT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* run = output()->runs().at(0);
    EXPECT_TRUE(output()->isVisible());
    EXPECT_EQ(output()->runList->count(), 1);
    EXPECT_EQ(output()->commandBox->toPlainText(), run->commandText());
    EXPECT_TRUE(run->commandText().contains(QStringLiteral("\\*.bmp "))) << run->commandText().toStdString();

    ASSERT_TRUE(waitUntil([&] { return output()->outputView->toPlainText().endsWith(QStringLiteral("(y/n)? ")); }))
        << output()->outputView->toPlainText().toStdString();
    QLineEdit* input = output()->inputLine;
    ASSERT_TRUE(input->isEnabled());
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("y"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*run));

    const QString shown = output()->outputView->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("\nanswer: y\ncommand line: ") + run->commandText() + QLatin1Char('\n')))
        << shown.toStdString();
    // The pattern is no file the stand-in can open: it fails, as it says.
    EXPECT_TRUE(shown.contains(QStringLiteral("opened: no")));
    EXPECT_TRUE(output()->endLabel->text().startsWith(QStringLiteral("exit code 1, ")))
        << output()->endLabel->text().toStdString();
    EXPECT_FALSE(input->isEnabled());
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(toolFolder, QStringLiteral("window")), QStringLiteral("no"));
}

// A single-file job starts the tool in a console of its own, as before: no
// run reaches the output window, which stays hidden.
TEST_F(WindowsOutputTest, ASingleFileJobKeepsTheToolsConsole)
{
    qunsetenv("STANDIN_ASK");
    start();
    prepareJob(false);
    click("cmdReduce");
    ASSERT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
    ASSERT_TRUE(test::TestEnvironment::waitForToolArguments(toolFolder).has_value()) << "the tool never ran";
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(toolFolder, QStringLiteral("console")), QStringLiteral("own"));
    EXPECT_EQ(output()->runs().count(), 0);
    EXPECT_FALSE(output()->isVisible());
}

#endif

}  // namespace
}  // namespace tintwell::test
