// Go! on Windows through the real window and launcher with the stand-in
// Windows tool: a multiple-file job shows its pictures in Tintwell's output
// window, a single-file job keeps the tool's own console.
#include "mainwindowtest.h"

#include "core/picturejob.h"
#include "core/toolrun.h"
#include "ui/output/picturelist.h"
#include "ui/lists/folderlist.h"
#include "ui/output/tooloutputwindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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

// The multiple-file job is one entry with its pictures, each converted by
// a run of its own through pipes, no console made; a picture selected
// shows its command as it reached the tool and what the tool wrote, and
// its question is answered through the answer line.
TEST_F(WindowsOutputTest, AMultipleFileJobShowsItsPicturesInTheOutputWindow)
{
    start();
    prepareJob(true);
    click("cmdReduce");
    ASSERT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
    ASSERT_EQ(output()->runs().count(), 1);
    PictureJob* job = output()->runs().jobAt(0);
    ASSERT_TRUE(job);
    EXPECT_TRUE(output()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return job->isListed() && job->runAt(0) && job->runAt(1); }));
    ASSERT_EQ(job->count(), 2);

    // Each stand-in asks; the first picture's is answered in the window.
    output()->pictureList->setCurrentIndex(output()->pictureModel()->index(0, 0));
    ToolRun* first = job->runAt(0);
    ASSERT_EQ(output()->shownRun(), first);
    EXPECT_TRUE(output()->commandBox->toPlainText().startsWith(first->commandText() + QLatin1Char('\n')))
        << output()->commandBox->toPlainText().toStdString();
    EXPECT_TRUE(first->commandText().contains(QStringLiteral("\\a.bmp "))) << first->commandText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return output()->outputView->toPlainText().endsWith(QStringLiteral("(y/n)? ")); }))
        << output()->outputView->toPlainText().toStdString();
    QLineEdit* input = output()->inputLine;
    ASSERT_TRUE(input->isEnabled());
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("y"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*first));
    EXPECT_TRUE(waitUntil([&] {
        return output()->outputView->toPlainText().contains(QStringLiteral("\nanswer: y\ncommand line: ") +
                                                            first->commandText() + QLatin1Char('\n'));
    })) << output()->outputView->toPlainText().toStdString();
    EXPECT_TRUE(waitUntil([&] { return output()->endLabel->text().startsWith(QStringLiteral("exit code 0, ")); }))
        << output()->endLabel->text().toStdString();
    job->runAt(1)->closeInput();
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*job));
    EXPECT_EQ(job->counts().done, 2);
    for (const char* name : {"out/a.pcx", "out/b.pcx"}) {
        QFile converted(path(QLatin1String(name)));
        EXPECT_TRUE(converted.open(QIODevice::ReadOnly) && converted.readAll() == "BM") << name;
    }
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
