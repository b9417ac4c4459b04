// The main window started with a file or folder named on the command line,
// as a desktop's "Open with" or a shell starts it.

#include "mainwindowtest.h"

#include "ui/common/tabcontrol.h"
#include "ui/lists/folderlist.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDialog>
#include <QRadioButton>
#include <QTest>

namespace tintwell::test {
namespace {

class StartPathTest : public MainWindowTest {
protected:
    bool enabled(const char* name) const { return control<QWidget>(name)->isEnabled(); }
    bool checked(const char* name) const { return control<QRadioButton>(name)->isChecked(); }
};

// A picture, in a folder with blanks and in any letter case, is the single
// source as if Browse had picked it: the box names it, Next is ready, its
// folder is stored, and the destination page names it as the input.
TEST_F(StartPathTest, APictureIsTheSourceAsBrowseWouldMakeIt)
{
    for (const char* relative : {"My Pictures/tree one.bmp", "scans/ROCK.TGA", "logo.pcx"}) {
        SCOPED_TRACE(relative);
        const QString file = path(QString::fromUtf8(relative));
        env.writeFile(QString::fromUtf8(relative), "BM");
        start().openStartPath(file);
        EXPECT_TRUE(env.messages.messages.empty());
        EXPECT_TRUE(checked("optFileS"));
        EXPECT_EQ(text("txtSource"), file);
        EXPECT_TRUE(enabled("cmdNext"));
        const QString folder = QFileInfo(file).absolutePath();
        EXPECT_EQ(stored(settingkeys::loadPath), QDir::toNativeSeparators(folder) + sep());
        click("cmdNext");
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(text("lblInput"), file);
    }
}

// A file that is missing, or that the tool does not read, gets a warning
// that names it, and the window stays as a start without it leaves it.
TEST_F(StartPathTest, AFileThatCannotBeTheSourceGetsAWarningAndChangesNothing)
{
    env.writeFile(QStringLiteral("pics/notes.txt"), "notes");
    env.writeFile(QStringLiteral("pics/photo.jpeg"), "jpeg");
    struct Case {
        const char* relative;
        int entry;  // the language entry the warning starts with
    };
    const Case cases[] = {
        {"pics/gone.bmp", langentry::fileNotFound},
        {"no such folder/tree.bmp", langentry::fileNotFound},
        {"pics/notes.txt", langentry::noSingleSource},
        {"pics/photo.jpeg", langentry::noSingleSource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        env.messages.messages.clear();
        const QString file = path(QString::fromUtf8(c.relative));
        start().openStartPath(file);
        ASSERT_EQ(env.messages.messages.size(), 1u);
        const RecordingMessageSink::Message& message = env.messages.messages[0];
        EXPECT_EQ(message.level, MessageLevel::Warning);
        EXPECT_EQ(message.title, QStringLiteral("Tintwell"));
        EXPECT_TRUE(message.text.startsWith(window->state().languageTexts.entry(c.entry))) << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(file)) << message.text.toStdString();
        EXPECT_TRUE(checked("optFileS"));
        EXPECT_TRUE(text("txtSource").isEmpty());
        EXPECT_FALSE(enabled("cmdNext"));
        EXPECT_TRUE(window->state().imageBaseName.isEmpty());
        EXPECT_EQ(stored(settingkeys::loadPath), QStringLiteral("<absent>"));
    }
}

// A folder opens multiple-file mode on it, its pictures listed; a folder
// whose name looks like a picture's is still a folder.
TEST_F(StartPathTest, AFolderOpensMultipleFileModeOnIt)
{
    for (const char* relative : {"pics/Summer 2026", "pics/old.bmp"}) {
        SCOPED_TRACE(relative);
        const QString folder = path(QString::fromUtf8(relative));
        ASSERT_TRUE(QDir().mkpath(folder));
        env.writeFile(QString::fromUtf8(relative) + QStringLiteral("/lake.bmp"), "BM");
        start().openStartPath(folder);
        EXPECT_TRUE(env.messages.messages.empty());
        EXPECT_TRUE(checked("optFileM"));
        EXPECT_EQ(window->state().fileMode, FileMode::Multiple);
        EXPECT_TRUE(enabled("cmdNext"));
        EXPECT_EQ(control<FolderList>("Dir2")->path(), folder);
        EXPECT_EQ(window->state().loadPath, folder);
        EXPECT_EQ(stored(settingkeys::loadPath), folder);
        click("cmdNext");
        EXPECT_EQ(text("lblInput"), folder + sep() + QStringLiteral("*.bmp"));
    }
}

// A picture handed over by a later start of Tintwell while Advanced is
// open waits until the dialog has closed, so that no page changes under
// it; then it is the source as a picture on the command line would be.
TEST_F(StartPathTest, APictureHandedOverBehindADialogWaitsForTheDialog)
{
    const QString first = path(QStringLiteral("scans/rock.tga"));
    const QString file = path(QStringLiteral("My Pictures/tree one.bmp"));
    env.writeFile(QStringLiteral("scans/rock.tga"), "TGA");
    env.writeFile(QStringLiteral("My Pictures/tree one.bmp"), "BM");
    MainWindow& shown = start();
    shown.show();
    shown.openStartPath(first);
    click("cmdNext");
    ASSERT_EQ(page(), 1);
    click("cmdSwitches");
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("frmSwitches"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());

    shown.openHandedOverPath(file);
    QTest::qWait(300);
    EXPECT_EQ(text("txtSource"), first) << "the source changed under the open dialog";
    EXPECT_TRUE(dialog->isVisible());

    dialog->reject();
    const QDeadlineTimer bound(5000);
    while (text("txtSource") != file && !bound.hasExpired())
        QTest::qWait(20);
    EXPECT_EQ(text("txtSource"), file);
    EXPECT_TRUE(checked("optFileS"));
    EXPECT_TRUE(env.messages.messages.empty());
}

}  // namespace
}  // namespace tintwell::test
