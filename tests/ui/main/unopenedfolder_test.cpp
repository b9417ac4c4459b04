// A folder in either page's folder list that cannot be entered leaves the
// list where it was and gets a box in the language in use that names it and
// says why.

#include "mainwindowtest.h"

#include "ui/lists/folderlist.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tintwell::test {
namespace {

#ifdef Q_OS_UNIX
// The helpers are static and take the list as an argument, so one test serves both pages. Unix
// alone has the test, because it takes a folder's permissions away with chmod and probes the
// result with opendir.
class UnopenedFolderTest : public MainWindowTest {
public:
    // Opens the row of `folder` in `folders` as a user does, by double-click.
    static void open(FolderList* folders, const QString& folder)
    {
        // Rows are matched by the full path and not by the shown name, so another row with the
        // same last part is not taken by mistake.
        for (int row = 0; row < folders->model()->rowCount(); ++row) {
            if (folders->folderAt(row) != folder)
                continue;
            const QModelIndex index = folders->model()->index(row, 0);
            // visualRect() can lie outside the viewport for a row that is scrolled away, and a
            // click there would miss it.
            folders->scrollTo(index);
            const QPoint centre = folders->visualRect(index).center();
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centre);
            return;
        }
        ADD_FAILURE() << "no row for " << folder.toStdString();
    }
    // Returns at once when the list is idle, since a spy set up then would wait for a signal that
    // has already gone. Otherwise the result is false after 5 seconds without the signal.
    static bool listed(FolderList* folders)
    {
        if (!folders->isListing())
            return true;
        QSignalSpy finished(folders, &FolderList::listingFinished);
        return finished.wait(5000);
    }
};

TEST_F(UnopenedFolderTest, BothPagesSayInGermanWhyAFolderCannotBeOpened)
{
    store(settingkeys::language, QStringLiteral("German"));
    MainWindow& shown = start();
    ASSERT_EQ(shown.state().currentLanguage, QStringLiteral("German"));
    const QString locked = path(QStringLiteral("pics/locked"));
    const QByteArray lockedName = QFile::encodeName(locked);

    const struct {
        const char* list;
        int page;
    } lists[] = {{"Dir2", 0}, {"Dir1", 1}};
    // The source page's folder list is for a job of many files.
    click("optFileM");
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        // The page has to be in front before the mouse clicks in open() can reach its list.
        control<TabControl>("SSTab1")->setCurrentIndex(l.page);
        auto* folders = control<FolderList>(l.list);
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("pics/gone"))));
        ASSERT_TRUE(QDir().mkpath(locked));
        // The detour by way of "out" makes "pics" a real change of folder, so the list reads the
        // two folders just made.
        ASSERT_TRUE(folders->setPath(path(QStringLiteral("out"))));
        ASSERT_TRUE(folders->setPath(path(QStringLiteral("pics"))));
        ASSERT_TRUE(listed(folders));
        // The folder goes after the listing, so its row is still there to double-click. Removed
        // earlier, it would have no row and open() would fail.
        ASSERT_TRUE(QDir(path(QStringLiteral("pics/gone"))).removeRecursively());
        ASSERT_EQ(::chmod(lockedName.constData(), 0), 0);

        const struct {
            const char* folder;
            const char* says;
            bool needsPermissions;
        } cases[] = {
            {"pics/gone", "existiert nicht mehr", false},
            {"pics/locked", "Sie haben keine Berechtigung, ihn zu lesen", true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.folder);
            const QString folder = path(QString::fromUtf8(c.folder));
            // Lives for one case, so the opendir probe and the double-click run under the same
            // permissions.
            PermissionsEnforced permissions;
            if (c.needsPermissions) {
                // If opendir succeeds, mode 0 does not bind this user and there is no refusal to
                // show. GTEST_SKIP leaves the test at once, so the folder gets its mode back
                // before it and not at the end of the loop.
                if (DIR* readable = ::opendir(lockedName.constData())) {
                    ::closedir(readable);
                    ::chmod(lockedName.constData(), 0755);
                    GTEST_SKIP() << "this user reads a folder without read permission, even with root's file "
                                    "privileges dropped, so the refusal cannot be shown here";
                }
            }
            env.messages.messages.clear();
            open(folders, folder);

            // The list has not moved, so the next case finds its row without another listing.
            EXPECT_EQ(folders->path(), path(QStringLiteral("pics")));
            ASSERT_EQ(env.messages.messages.size(), 1u);
            const QString said = env.messages.messages[0].text;
            EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Error);
            EXPECT_TRUE(said.startsWith(QStringLiteral("Der Ordner %1 ").arg(folder))) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        }
        ::chmod(lockedName.constData(), 0755);
    }
}
#endif

}  // namespace
}  // namespace tintwell::test
