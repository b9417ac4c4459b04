// Preview through the wizard as a user meets it: the real window, the real
// launcher and the stand-in tool, the run in the output window, the view,
// and the private folder from its making to its removal.
#include "mainwindowtest.h"

#include "core/picturejob.h"
#include "core/toolrun.h"
#include "ui/output/picturelist.h"
#include "ui/lists/folderlist.h"
#include "ui/output/tooloutputwindow.h"
#include "ui/preview/previewwindow.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

namespace tintwell::test {
namespace {

#ifndef Q_OS_WIN

class PreviewTest : public MainWindowTest {
protected:
    PreviewTest()
    {
        QDir().mkpath(path(QStringLiteral("Out Folder")));
        writePicture(QStringLiteral("My Pictures/tree.bmp"), {9, 4});
    }

    // A small real picture with four colours of its own palette.
    void writePicture(const QString& relative, QSize size)
    {
        QImage image(size, QImage::Format_Indexed8);
        image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(10, 20, 30)});
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, uint((x + y) % 4));
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        ASSERT_TRUE(image.save(path(relative), "BMP"));
    }
    void pickScriptTool(const QByteArray& body)
    {
        const QString tool = path(QStringLiteral("Script Tool/bright.exe"));
        env.writeFile(QStringLiteral("Script Tool/bright.exe"), "#!/bin/sh\n" + body);
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.picker.willPick(tool);
        menuItem("mnuPath")->trigger();
    }
    // The single-file job of tree.bmp to "Out Folder", BMP out.
    void prepareJob()
    {
        env.picker.willPick(path(QStringLiteral("My Pictures/tree.bmp")));
        click("cmdSource");
        click("cmdNext");
        ASSERT_EQ(page(), 1);
        ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("Out Folder"))));
        typeInto("txtName", QStringLiteral("small"));
    }
    ToolOutputWindow* output() const { return window->toolOutput(); }
    // The user goes back to the wizard from the output window, which came
    // to the front with the last run.
    void bringWizardToFront()
    {
        QApplication::setActiveWindow(window.get());
        activate();
    }
    // F5 on the destination page, then the preview's run, ended.
    ToolRun* previewAndWait()
    {
        const int before = output()->runs().count();
        bringWizardToFront();
        QTest::keyClick(control<QWidget>("txtName"), Qt::Key_F5);
        if (output()->runs().count() != before + 1) {
            ADD_FAILURE() << "Preview started no run"
                          << (env.messages.messages.empty() ? std::string()
                                                            : env.messages.messages.back().text.toStdString());
            return nullptr;
        }
        ToolRun* run = output()->runs().at(before);
        EXPECT_TRUE(CollectingRunSink::waitForEnd(*run)) << "the run never ended";
        return run;
    }
    PreviewWindow* waitForView(std::size_t count = 1)
    {
        EXPECT_TRUE(waitUntil([&] { return window->previewWindows().size() == count; }, 10000));
        if (window->previewWindows().size() != count)
            return nullptr;
        PreviewWindow* view = window->previewWindows().back();
        EXPECT_TRUE(waitUntil([&] { return view->picturesRead(); }, 30000));
        return view;
    }
    QStringList entries(const QString& relative) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(PreviewTest, RunsIntoItsOwnFolderShowsBothAndTheFolderGoesWithTheView)
{
    start();
    // The key is the destination page's: on the first page it does nothing.
    activate();
    QTest::keyClick(control<QWidget>("txtSource"), Qt::Key_F5);
    EXPECT_TRUE(env.messages.messages.empty());
    EXPECT_TRUE(entries(QStringLiteral("temp")).isEmpty());
    prepareJob();
    ToolRun* run = previewAndWait();
    ASSERT_TRUE(run);
    EXPECT_TRUE(env.messages.messages.empty());
    ASSERT_EQ(window->previewFolders().size(), 1);
    const QString folder = window->previewFolders().front();
    EXPECT_TRUE(folder.startsWith(path(QStringLiteral("temp")) + QStringLiteral("/tintwell-preview-")));

    // The tool read the picture and wrote into the folder, nowhere else.
    const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    const QString result = folder + QStringLiteral("/result/tree.bmp");
    EXPECT_EQ(*arguments, (QStringList{path(QStringLiteral("My Pictures/tree.bmp")), result, QStringLiteral("-bmp"),
                                       QStringLiteral("-o")}));
    EXPECT_TRUE(entries(QStringLiteral("Out Folder")).isEmpty());
    EXPECT_EQ(entries(QStringLiteral("My Pictures")), QStringList{QStringLiteral("tree.bmp")});
    // A trial stores nothing: the output folder is Go!'s to store.
    EXPECT_EQ(stored(settingkeys::savePath), QStringLiteral("<absent>"));

    // The output window shows it as a run of its own, marked.
    EXPECT_EQ(output()->runList->item(0)->text(), QStringLiteral("Run 1 (preview): exit code 0"));

    PreviewWindow* view = waitForView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), QStringLiteral("frmPreview"));
    EXPECT_EQ(view->picturePath(PreviewWindow::Side::Original), path(QStringLiteral("My Pictures/tree.bmp")));
    EXPECT_EQ(view->picturePath(PreviewWindow::Side::Result), result);
    EXPECT_TRUE(view->factsLine(PreviewWindow::Side::Result)->text().startsWith(QString::fromUtf8("9 × 4 pixels")))
        << view->factsLine(PreviewWindow::Side::Result)->text().toStdString();
    EXPECT_TRUE(QFileInfo(result).isFile());

    view->close();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(window->previewFolders().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return window->previewWindows().empty(); }, 5000));
    EXPECT_TRUE(entries(QStringLiteral("temp")).isEmpty());
}

TEST_F(PreviewTest, TheFolderGoesWhenTintwellEnds)
{
    start();
    prepareJob();
    ASSERT_TRUE(previewAndWait());
    ASSERT_TRUE(waitForView());
    const QString folder = window->previewFolders().value(0);
    ASSERT_TRUE(QFileInfo(folder).isDir());
    window.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(entries(QStringLiteral("temp")).isEmpty());
}

// The view reads the original while the tool still works, hidden, so that
// once the tool ends only the result is left to read; a preview whose tool
// fails takes that hidden view with it.
TEST_F(PreviewTest, TheOriginalIsReadWhileTheToolWorks)
{
    start();
    prepareJob();
    const QString gate = path(QStringLiteral("gate"));
    pickScriptTool("while [ ! -e '" + QFile::encodeName(gate) + "' ]; do sleep 0.02; done\n"
                   "[ -e '" + QFile::encodeName(gate) + "-fail' ] && exit 1\ncp \"$1\" \"$2\"\n");
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the tool fails" : "the tool succeeds");
        QFile::remove(gate);
        if (fails)
            env.writeFile(QStringLiteral("gate-fail"), "");
        const int before = output()->runs().count();
        bringWizardToFront();
        QTest::keyClick(control<QWidget>("txtName"), Qt::Key_F5);
        ASSERT_EQ(output()->runs().count(), before + 1);
        ToolRun* run = output()->runs().at(before);
        const auto hiddenView = [&]() -> PreviewWindow* {
            const auto views = window->findChildren<PreviewWindow*>();
            return views.size() == 1 ? views.front() : nullptr;
        };
        ASSERT_TRUE(waitUntil([&] {
            PreviewWindow* view = hiddenView();
            return view && view->factsLine(PreviewWindow::Side::Original)->text().startsWith(
                               QString::fromUtf8("9 × 4 pixels"));
        })) << "the original was not read while the tool worked";
        EXPECT_TRUE(run->isRunning());
        EXPECT_FALSE(hiddenView()->isVisible());
        EXPECT_TRUE(window->previewWindows().empty());

        env.writeFile(QStringLiteral("gate"), "");
        ASSERT_TRUE(CollectingRunSink::waitForEnd(*run));
        if (fails) {
            EXPECT_TRUE(window->previewWindows().empty());
            EXPECT_TRUE(waitUntil([&] { return window->findChildren<PreviewWindow*>().isEmpty(); }));
            EXPECT_TRUE(window->previewFolders().isEmpty());
            continue;
        }
        PreviewWindow* view = waitForView();
        ASSERT_TRUE(view);
        EXPECT_EQ(view, hiddenView());
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(view->factsLine(PreviewWindow::Side::Result)->text().startsWith(QString::fromUtf8("9 × 4 pixels")))
            << view->factsLine(PreviewWindow::Side::Result)->text().toStdString();
        view->close();
        EXPECT_TRUE(waitUntil([&] { return window->findChildren<PreviewWindow*>().isEmpty(); }));
    }
}

// A run that fails, or ends cleanly without its picture, shows no view: the
// output window says why, and the folder goes at once.
TEST_F(PreviewTest, ARunThatShowsNothingSaysWhyAndLeavesNothing)
{
    const struct {
        const char* name;
        QByteArray tool;
        const char* note;
    } cases[] = {
        {"fails", "echo 'cannot read it' >&2\nexit 3\n",
         "The preview is not shown: the tool did not end cleanly (exit code 3)."},
        {"writesNothing", "exit 0\n", "The preview is not shown: the tool wrote no "},
    };
    start();
    prepareJob();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pickScriptTool(c.tool);
        ToolRun* run = previewAndWait();
        ASSERT_TRUE(run);
        EXPECT_TRUE(run->output().text(ToolRun::Channel::Note).contains(QString::fromLatin1(c.note)))
            << run->output().text(ToolRun::Channel::Note).toStdString();
        EXPECT_TRUE(window->previewWindows().empty());
        EXPECT_TRUE(window->previewFolders().isEmpty());
        EXPECT_TRUE(entries(QStringLiteral("temp")).isEmpty());
        EXPECT_TRUE(env.messages.messages.empty());
    }
}

// A tool that is not where the setting says: the box offers Set path, and
// once the tool is picked the preview goes on as pressed.
TEST_F(PreviewTest, AMissingToolIsPickedAndThePreviewGoesOn)
{
    store(settingkeys::brightPath, path(QStringLiteral("gone")));
    start();
    prepareJob();
    env.messages.answers.push_back(Answer::Yes);
    env.picker.willPick(toolFolder + QStringLiteral("/bright.exe"));
    ToolRun* run = previewAndWait();
    ASSERT_TRUE(run);
    ASSERT_EQ(env.messages.offeredCommands.size(), 1u);
    EXPECT_TRUE(run->isPreview());
    EXPECT_TRUE(waitForView());
    EXPECT_EQ(stored(settingkeys::brightPath), toolFolder + QStringLiteral("/bright.exe"));
    EXPECT_TRUE(entries(QStringLiteral("Out Folder")).isEmpty());
    // The folder of the refused first try went with it.
    EXPECT_EQ(entries(QStringLiteral("temp")).size(), 1);
}

TEST_F(PreviewTest, MultipleFilesPreviewTheFirstMatchingPicture)
{
    writePicture(QStringLiteral("pics/tree10.bmp"), {5, 5});
    writePicture(QStringLiteral("pics/tree2.bmp"), {6, 3});
    writePicture(QStringLiteral("pics/rock.bmp"), {4, 4});
    start();
    click("optFileM");
    ASSERT_TRUE(control<FolderList>("Dir2")->setPath(path(QStringLiteral("pics"))));
    typeInto("txtContains", QStringLiteral("tr"));
    click("cmdNext");
    ASSERT_EQ(page(), 1);
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("Out Folder"))));
    ToolRun* run = previewAndWait();
    ASSERT_TRUE(run);
    const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->value(0), path(QStringLiteral("pics/tree2.bmp")));
    PreviewWindow* view = waitForView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->factsLine(PreviewWindow::Side::Original)->text().startsWith(QString::fromUtf8("6 × 3 pixels")));
    EXPECT_TRUE(entries(QStringLiteral("Out Folder")).isEmpty());
    view->close();

    // Shift+F5: the user picks one of the job's pictures in its folder.
    env.picker.willPick(path(QStringLiteral("pics/tree10.bmp")));
    bringWizardToFront();
    QTest::keyClick(control<QWidget>("cmdReduce"), Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_EQ(env.picker.requests.size(), 1u);
    EXPECT_EQ(env.picker.requests.front().initialDir, path(QStringLiteral("pics")));
    EXPECT_EQ(env.picker.requests.front().filter, QStringLiteral("Bitmap (tr*.bmp)|tr*.bmp"));
    ASSERT_EQ(output()->runs().count(), 2);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*output()->runs().at(1)));
    EXPECT_EQ(TestEnvironment::waitForToolArguments(toolFolder).value_or(QStringList()).value(0),
              path(QStringLiteral("pics/tree10.bmp")));
    view = waitForView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->factsLine(PreviewWindow::Side::Original)->text().startsWith(QString::fromUtf8("5 × 5 pixels")));
    view->close();
    // Cancelled, nothing runs.
    env.picker.willCancel();
    bringWizardToFront();
    QTest::keyClick(control<QWidget>("cmdReduce"), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(output()->runs().count(), 2);

    // No picture the job would take: a warning, no run, the prefix box.
    click("cmdPrev");
    typeInto("txtContains", QStringLiteral("oak"));
    click("cmdNext");
    const int runs = output()->runs().count();
    bringWizardToFront();
    QTest::keyClick(control<QWidget>("cmdReduce"), Qt::Key_F5);
    EXPECT_EQ(output()->runs().count(), runs);
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages.front().text,
              QStringLiteral("The preview has no picture to run on: %1 matches no file. Choose another folder or prefix "
                             "on the first page.")
                  .arg(path(QStringLiteral("pics/oak*.bmp"))));
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(hasFocus("txtContains"));
}

// Compare shows the same view on a real job's input and output, while
// both are there; Go! in a preview's view starts the real job.
TEST_F(PreviewTest, CompareOpensTheViewOnAFinishedJobAndGoThereRunsTheJob)
{
    start();
    prepareJob();
    ASSERT_TRUE(previewAndWait());
    PreviewWindow* view = waitForView();
    ASSERT_TRUE(view);
    const QString folder = window->previewFolders().value(0);
    clickButton(view->findChild<QPushButton*>(QStringLiteral("cmdReduce")));
    ASSERT_EQ(output()->runs().count(), 2);
    ToolRun* job = output()->runs().at(1);
    EXPECT_FALSE(job->isPreview());
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*job));
    EXPECT_EQ(output()->runList->item(1)->text(), QStringLiteral("Run 2: exit code 0"));
    const auto arguments = TestEnvironment::waitForToolArguments(toolFolder);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->value(1), path(QStringLiteral("Out Folder/small.bmp")));
    // The job started, so the view closed and its folder went.
    EXPECT_TRUE(waitUntil([&] { return window->previewWindows().empty(); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(folder));

    // The job's run: Compare opens the view on its two pictures.
    output()->runList->setCurrentRow(1);
    ASSERT_TRUE(output()->compareButton->isEnabled());
    clickButton(output()->compareButton);
    PreviewWindow* compared = waitForView();
    ASSERT_TRUE(compared);
    EXPECT_EQ(compared->picturePath(PreviewWindow::Side::Original), path(QStringLiteral("My Pictures/tree.bmp")));
    EXPECT_EQ(compared->picturePath(PreviewWindow::Side::Result), path(QStringLiteral("Out Folder/small.bmp")));
    compared->close();
    // Closing it leaves the user's files as they are.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Out Folder/small.bmp"))).isFile());

    // The preview's run: its folder is gone, so nothing to compare; nor
    // for the job once its output is gone.
    output()->runList->setCurrentRow(0);
    EXPECT_FALSE(output()->compareButton->isEnabled());
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Out Folder/small.bmp"))));
    output()->runList->setCurrentRow(1);
    EXPECT_FALSE(output()->compareButton->isEnabled());
}

// Each finished picture of a job opens the same view on its own input and
// output; a skipped picture, converted by no run, has nothing to compare.
TEST_F(PreviewTest, CompareOpensTheViewOnAPictureOfAFinishedJob)
{
    writePicture(QStringLiteral("pics/a.bmp"), {5, 5});
    writePicture(QStringLiteral("pics/b.bmp"), {6, 3});
    writePicture(QStringLiteral("pics/c.bmp"), {4, 4});
    env.writeFile(QStringLiteral("Out Folder/c.bmp"), "kept");
    start();
    click("optFileM");
    ASSERT_TRUE(control<FolderList>("Dir2")->setPath(path(QStringLiteral("pics"))));
    click("cmdNext");
    ASSERT_TRUE(control<FolderList>("Dir1")->setPath(path(QStringLiteral("Out Folder"))));
    // c.bmp's output is there: No skips it and converts the others.
    env.messages.answers.push_back(Answer::No);
    click("cmdReduce");
    ASSERT_EQ(output()->runs().count(), 1);
    PictureJob* job = output()->runs().jobAt(0);
    ASSERT_TRUE(job);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(*job));
    ASSERT_EQ(job->count(), 3);
    EXPECT_EQ(job->counts().done, 2);
    EXPECT_EQ(job->counts().skipped, 1);

    QListView* pictures = output()->pictureList;
    pictures->setCurrentIndex(output()->pictureModel()->index(1));
    ASSERT_EQ(output()->shownRun(), job->runAt(1));
    ASSERT_TRUE(output()->compareButton->isEnabled());
    clickButton(output()->compareButton);
    PreviewWindow* view = waitForView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->picturePath(PreviewWindow::Side::Original), path(QStringLiteral("pics/b.bmp")));
    EXPECT_EQ(view->picturePath(PreviewWindow::Side::Result), path(QStringLiteral("Out Folder/b.bmp")));
    EXPECT_TRUE(view->factsLine(PreviewWindow::Side::Result)->text().startsWith(QString::fromUtf8("6 × 3 pixels")))
        << view->factsLine(PreviewWindow::Side::Result)->text().toStdString();
    view->close();
    EXPECT_TRUE(waitUntil([&] { return window->previewWindows().empty(); }, 5000));
    // The user's files stay.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Out Folder/b.bmp"))).isFile());

    // The skipped picture has no run, so nothing to compare, whatever the
    // picture shown before it had.
    pictures->setCurrentIndex(output()->pictureModel()->index(2));
    EXPECT_EQ(output()->shownRun(), nullptr);
    EXPECT_FALSE(output()->compareButton->isEnabled());
    pictures->setCurrentIndex(output()->pictureModel()->index(0));
    EXPECT_TRUE(output()->compareButton->isEnabled());
}

#endif

}  // namespace
}  // namespace tintwell::test
