#include "mainwindowtest.h"

#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"

#include <QKeyEvent>
#include <QTest>

namespace tintwell::test {
namespace {

// A store as a user's looks after some use: every value present, folders
// that exist, the input folder written with a trailing separator.
class StartUpStoreTest : public MainWindowTest {
protected:
    StartUpStoreTest()
    {
        QDir(env.folder()).mkpath(QStringLiteral("pics/holiday"));
        store(settingkeys::loadPath, path(QStringLiteral("pics")) + sep());
        store(settingkeys::savePath, path(QStringLiteral("out")));
        store(settingkeys::origName, QStringLiteral("1"));
        store(settingkeys::overwrite, QStringLiteral("0"));
        store(settingkeys::language, QStringLiteral("English"));
    }

    // Starts the window and lets it settle: the lists read their folders
    // and the events queued by the start run.
    void startAndSettle()
    {
        start();
        for (const char* list : {"Dir1", "Dir2"})
            ASSERT_TRUE(waitFor([&] { return !control<FolderList>(list)->isListing(); })) << list;
        ASSERT_TRUE(waitFor([&] { return !control<FileList>("File1")->isListing(); }));
        QTest::qWait(50);
    }

    template <typename Condition>
    static bool waitFor(Condition done)
    {
        return QTest::qWaitFor(done, 10000);
    }
};

TEST_F(StartUpStoreTest, AStartLeavesAnUnchangedStoreAsItWas)
{
    const FileSnapshot before = FileSnapshot::agedAndTaken(env.iniFile());
    startAndSettle();
    window->close();
    EXPECT_EQ(FileSnapshot::taken(env.iniFile()), before);
    EXPECT_TRUE(recordingStore.writes.isEmpty()) << recordingStore.writes.join(u' ').toStdString();
}

TEST_F(StartUpStoreTest, AChangeIsStoredAtOnceAndChoosingTheSameAgainWritesNothing)
{
    startAndSettle();
    // The user opens a subfolder of the input folder.
    click("optFileM");
    auto* folders = control<FolderList>("Dir2");
    const int holiday = folders->ancestorCount();
    ASSERT_EQ(folders->folderAt(holiday), path(QStringLiteral("pics/holiday")));
    folders->setFocus();
    folders->setCurrentIndex(folders->model()->index(holiday, 0));
    QTest::keyClick(folders, Qt::Key_Return);
    EXPECT_EQ(QSettingsStore(env.iniFile()).read(QStringLiteral("Paths"), QStringLiteral("loadPath"), {}),
              path(QStringLiteral("pics/holiday")));

    // English, the language in use, chosen again from the menu.
    const FileSnapshot before = FileSnapshot::agedAndTaken(env.iniFile());
    menuItem("mnuLang_0")->trigger();
    EXPECT_EQ(stored(settingkeys::language), QStringLiteral("English"));
    EXPECT_EQ(FileSnapshot::taken(env.iniFile()), before);
}

}  // namespace
}  // namespace tintwell::test
