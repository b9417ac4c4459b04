// Go! on Windows through the real window and launcher with the stand-in
// Windows tool: a multiple-file job shows its pictures in Tintwell's output
// window, a single-file job keeps the tool's own console, and a preview
// runs in the output window and opens its view.
#include "mainwindowtest.h"

#include "core/picturejob.h"
#include "core/toolrun.h"
#include "ui/output/picturelist.h"
#include "ui/lists/folderlist.h"
#include "ui/output/tooloutputwindow.h"
#include "ui/preview/previewwindow.h"

#include <QFile>
#include <QFontInfo>
#include <QFileInfo>
#include <QImage>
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

    // A small real picture with a palette of its own, for the view to read.
    void writePicture(const QString& relative, QSize size)
    {
        QImage image(size, QImage::Format_Indexed8);
        image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, uint((x + y) % 3));
        ASSERT_TRUE(image.save(path(relative), "BMP"));
    }
    static bool sameFile(const QString& one, const QString& other)
    {
        return QFileInfo(one).canonicalFilePath().compare(QFileInfo(other).canonicalFilePath(), Qt::CaseInsensitive) ==
               0;
    }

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
    // The command and the tool's text keep their columns: a fixed-pitch
    // font, also where Windows' own is missing (under Wine, and in this
    // test's font folder).
    for (QPlainTextEdit* box : {output()->commandBox, output()->outputView})
        EXPECT_TRUE(QFontInfo(box->font()).fixedPitch()) << QFontInfo(box->font()).family().toStdString();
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

    // Each picture's finished run compares its own input and output.
    output()->pictureList->setCurrentIndex(output()->pictureModel()->index(1, 0));
    ASSERT_EQ(output()->shownRun(), job->runAt(1));
    ASSERT_TRUE(output()->compareButton->isEnabled());
    clickButton(output()->compareButton);
    ASSERT_EQ(window->previewWindows().size(), 1u);
    PreviewWindow* view = window->previewWindows().front();
    EXPECT_TRUE(sameFile(view->picturePath(PreviewWindow::Side::Original), path(QStringLiteral("pics/b.bmp"))))
        << view->picturePath(PreviewWindow::Side::Original).toStdString();
    EXPECT_TRUE(sameFile(view->picturePath(PreviewWindow::Side::Result), path(QStringLiteral("out/b.pcx"))))
        << view->picturePath(PreviewWindow::Side::Result).toStdString();
    view->close();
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

// A preview writes into its private folder and asks nothing: its run goes
// through pipes to the output window, marked as a preview, with no console
// made, and its view opens on the picture and the result when it ends.
TEST_F(WindowsOutputTest, APreviewRunsInTheOutputWindowAndOpensItsView)
{
    qunsetenv("STANDIN_ASK");
    writePicture(QStringLiteral("pics/a.bmp"), {7, 3});
    start();
    prepareJob(false);
    click("optTYpe1");
    click("cmdPreview");
    ASSERT_TRUE(env.messages.messages.empty()) << env.messages.messages.front().text.toStdString();
    ASSERT_EQ(output()->runs().count(), 1);
    ToolRun* run = output()->runs().at(0);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->isPreview());
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*run));
    EXPECT_EQ(output()->runList->item(0)->text(), QStringLiteral("Run 1 (preview): exit code 0"));
    EXPECT_EQ(test::TestEnvironment::toolRecordValue(toolFolder, QStringLiteral("window")), QStringLiteral("no"));
    EXPECT_TRUE(QDir(path(QStringLiteral("out"))).isEmpty());

    ASSERT_TRUE(waitUntil([&] { return window->previewWindows().size() == 1; }, 10000));
    PreviewWindow* view = window->previewWindows().front();
    ASSERT_TRUE(waitUntil([&] { return view->picturesRead(); }, 30000));
    ASSERT_EQ(window->previewFolders().size(), 1);
    const QString folder = window->previewFolders().front();
    EXPECT_TRUE(sameFile(view->picturePath(PreviewWindow::Side::Original), path(QStringLiteral("pics/a.bmp"))));
    EXPECT_TRUE(sameFile(view->picturePath(PreviewWindow::Side::Result), folder + QStringLiteral("/result/a.bmp")))
        << view->picturePath(PreviewWindow::Side::Result).toStdString();
    EXPECT_TRUE(view->factsLine(PreviewWindow::Side::Result)->text().startsWith(QString::fromUtf8("7 × 3 pixels")))
        << view->factsLine(PreviewWindow::Side::Result)->text().toStdString();
    view->close();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

#endif

}  // namespace
}  // namespace tintwell::test
