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

// A settings file far too big to be Tintwell's: the window starts at once
// with the defaults, says which file it did not read, and never writes it,
// with no further box for the writes it refuses.
TEST_F(MainWindowTest, AHugeSettingsFileIsSaidAndLeftAlone)
{
    {
        QFile file(env.iniFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Paths]\nsavePath=" + QFile::encodeName(path(QStringLiteral("out"))) + "\n[Lang]\nLanguage=German\n");
        file.write(QByteArray(QSettingsStore::largestFile, '\n'));
    }
    const FileSnapshot before = FileSnapshot::agedAndTaken(env.iniFile());
    QSettingsStore huge(env.iniFile());
    services = std::make_unique<Services>(env.services(huge));
    window = std::make_unique<MainWindow>(*services);
    window->show();

    ASSERT_EQ(env.messages.messages.size(), 1u);
    const QString text = env.messages.messages[0].text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(env.iniFile()))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tintwell did not read its settings file"))) << text.toStdString();
    EXPECT_EQ(window->state().currentLanguage, QStringLiteral("English"));
    EXPECT_NE(window->state().savePath, path(QStringLiteral("out")));

    menuItem("mnuLang_2")->trigger();
    EXPECT_EQ(window->state().currentLanguage, QStringLiteral("German"));
    EXPECT_EQ(env.messages.messages.size(), 1u);
    window.reset();
    EXPECT_EQ(FileSnapshot::taken(env.iniFile()), before);
}

}  // namespace
}  // namespace tintwell::test
