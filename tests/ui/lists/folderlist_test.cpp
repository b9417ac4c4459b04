/*
 * Drives a real FolderList over a temporary folder tree and checks what it shows, which moves it
 * accepts or refuses, and when it signals. The fixture builds the tree anew for each test; a test
 * then calls setPath, runs the event loop until the listing has ended, and compares rows, paths
 * and signal counts. setPath answers at once while subfolder names arrive later through the event
 * loop, so it matters where a test attaches its spies and where it waits. Refusals are worded by
 * folderRefusal, which looks at the disk itself. On Linux, folder opens are counted to show that a
 * folder passed over goes unread.
 */
#include "ui/lists/folderlist.h"

#include "core/langtext.h"
#include "listfixture.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderscan.h"
#include "ui/lists/namelistmodel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif

#include <map>

namespace tintwell {
namespace {

using test::makeFiles;
using test::makeFolders;
using test::PermissionsEnforced;
using test::waitUntil;
using test::waitUntilListed;

// FolderList reports paths with the system's separators while the tests build theirs with "/", so
// expected paths pass through here. On Unix the text comes back unchanged.
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// A real double-click: the window system delivers a press and a release
// before the double-click event itself.
void doubleClickRow(FolderList& list, int row)
{
    // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the list.
    // The row must be scrolled into view, or the point lies outside it.
    const QPoint centre = list.visualRect(list.model()->index(row, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
}

// A temporary folder holding subfolders in no particular order, a hidden one
// and a plain file.
class FolderListTest : public ::testing::Test {
protected:
    // A failed ASSERT here is fatal, and GoogleTest then skips the test body, so the tests may
    // rely on the whole tree being there.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // Cleaned so that root has no trailing or doubled separator; the tests append "/name" to
        // it and compare the result as text.
        root = QDir::cleanPath(temp.path());
        ASSERT_TRUE(makeFolders(root, {"b", "Zed", "a10", "a9", "A", ".hidden", "a9/deeper"}));
        ASSERT_TRUE(makeFiles(root, {"file.txt"}));
    }

    // The texts the list shows, top to bottom.
    static QStringList shownRows(const FolderList& list)
    {
        QStringList rows;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            rows << list.model()->index(row, 0).data().toString();
        return rows;
    }

    // Deletes the tree when the fixture goes, which is after the lists local to the test body are
    // gone.
    QTemporaryDir temp;
    QString root;
};

TEST_F(FolderListTest, StartsAtTheCurrentFolder)
{
    // No setPath call: a new list must already have a folder and end its listing of it unaided.
    FolderList list;
    EXPECT_EQ(list.path(), native(QDir::currentPath()));
    EXPECT_TRUE(waitUntilListed(list));
}

TEST_F(FolderListTest, SetPathAcceptsFoldersInEveryWriting)
{
    const struct {
        QString given;
        QString expected;
    } cases[] = {
        {root + "/b", root + "/b"},
        {root + "/b/", root + "/b"},
        {native(root + "/a9/deeper/"), root + "/a9/deeper"},
        {root + "/a9/../Zed", root + "/Zed"},
        {root + "//a10", root + "/a10"},
        {QDir::rootPath(), QDir::rootPath()},
    };
    // One list goes through all the cases, so each move starts from the folder of the case before.
    // For example "a9/../Zed" must be reported as "Zed" under root, with the detour resolved,
    // while the file system's root keeps the separator that other folders lose.
    FolderList list;
    for (const auto& c : cases) {
        EXPECT_TRUE(list.setPath(c.given)) << c.given.toStdString();
        EXPECT_EQ(list.path(), native(c.expected)) << c.given.toStdString();
    }
}

TEST_F(FolderListTest, RootKeepsItsSeparatorAndHasNoAncestors)
{
    FolderList list;
    ASSERT_TRUE(list.setPath(QDir::rootPath()));
    EXPECT_EQ(list.path(), native(QDir::rootPath()));
    // The count includes the current folder's own row, so at the root it is 1 and not 0.
    EXPECT_EQ(list.ancestorCount(), 1);
    EXPECT_EQ(list.folderAt(0), native(QDir::rootPath()));
    EXPECT_TRUE(waitUntilListed(list));
    // Relies on the machine's root folder having at least one visible subfolder.
    EXPECT_FALSE(list.subfolderNames().isEmpty());
}

TEST_F(FolderListTest, SetPathFailsAndChangesNothingForWhatCannotBeListed)
{
    FolderList list;
    ASSERT_TRUE(list.setPath(root));
    ASSERT_TRUE(waitUntilListed(list));
    const QStringList before = shownRows(list);
    // The spies are attached after the first listing has ended, so the expected counts are zero
    // and any signal comes from a refused path.
    QSignalSpy change(&list, &FolderList::changed);
    QSignalSpy finished(&list, &FolderList::listingFinished);

    for (const QString& bad : {root + "/missing", root + "/missing/", root + "/file.txt", QString(), QString(" ")}) {
        EXPECT_FALSE(list.setPath(bad)) << bad.toStdString();
        EXPECT_EQ(list.path(), native(root)) << bad.toStdString();
        // A refusal must not start a listing, not even one that would end at once.
        EXPECT_FALSE(list.isListing());
    }
    // Lets the event loop run, so that a signal or a row change queued by a refused call would
    // arrive before the checks.
    QTest::qWait(20);
    EXPECT_EQ(shownRows(list), before);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(FolderListTest, ChangeComesBeforeSetPathReturnsAndOnlyWhenThePathChanges)
{
    FolderList list;
    // Moved before the connection is made, so that this first change is not recorded.
    ASSERT_TRUE(list.setPath(root));
    QStringList pathsSeen;
    bool insideSetPath = false;
    int changesOutside = 0;
    QObject::connect(&list, &FolderList::changed, [&] {
        pathsSeen << list.path();
        if (!insideSetPath)
            ++changesOutside;
    });

    // Marks the time spent inside setPath. A signal put off to the event loop would arrive during
    // waitUntilListed with the flag down and count in changesOutside.
    const auto move = [&](const QString& path) {
        insideSetPath = true;
        const bool moved = list.setPath(path);
        insideSetPath = false;
        return moved;
    };
    // Six moves, two changes: the first goes to b, the next three name b again in other writings
    // and succeed silently, "nowhere" is refused, and the last returns to root.
    EXPECT_TRUE(move(root + "/b"));
    EXPECT_TRUE(move(root + "/b"));
    EXPECT_TRUE(move(root + "/b/"));
    EXPECT_TRUE(move(native(root + "/b")));
    EXPECT_FALSE(move(root + "/nowhere"));
    EXPECT_TRUE(move(root));
    ASSERT_TRUE(waitUntilListed(list));

    EXPECT_EQ(pathsSeen, (QStringList{native(root + "/b"), native(root)}));
    EXPECT_EQ(changesOutside, 0);
}

TEST_F(FolderListTest, ShowsAncestorsThenVisibleSubfoldersInNaturalOrder)
{
    FolderList list;
    QSignalSpy finished(&list, &FolderList::listingFinished);
    ASSERT_TRUE(list.setPath(root));
    ASSERT_TRUE(waitUntilListed(list));
    // The list starts out on the current folder, yet just one end is signalled: the listing
    // replaced by setPath must not report its own.
    EXPECT_EQ(finished.count(), 1);

    // The root ("/", "C:/") is one row; the folders below it one row each.
    const QString rootPath = QDir::rootPath();
    // The expected rows are cut from root's text after this prefix, so the temporary folder has to
    // lie below QDir::rootPath(). Case is ignored because a drive letter may be written either
    // way.
    ASSERT_TRUE(root.startsWith(rootPath, Qt::CaseInsensitive)) << qPrintable(root);
    QStringList ancestors{native(rootPath)};
    ancestors << root.mid(rootPath.size()).split(u'/', Qt::SkipEmptyParts);
    // Letter case is ignored and numbers count by value, so a9 comes before a10 and b before Zed.
    // The hidden folder and file.txt must not appear.
    const QStringList subfolders{"A", "a9", "a10", "b", "Zed"};
    EXPECT_EQ(shownRows(list), ancestors + subfolders);
    EXPECT_EQ(list.ancestorCount(), ancestors.size());
    EXPECT_EQ(list.subfolderNames(), subfolders);

    // Every row opens the folder it names, and rows indent by depth.
    const int first = list.ancestorCount();
    // With root "/tmp/x" the ancestor rows are "/", "tmp" and "x", so first is 3: row 2 opens root
    // itself, row 1 "/tmp", and row 5, the third subfolder, a10.
    EXPECT_EQ(list.folderAt(first - 1), native(root));
    EXPECT_EQ(list.folderAt(first - 2), native(QFileInfo(root).path()));
    EXPECT_EQ(list.folderAt(first + 2), native(root + "/a10"));
    for (int row = 0; row < first; ++row)
        EXPECT_EQ(list.model()->index(row, 0).data(NameListModel::LevelRole).toInt(), row);
    // Subfolders all sit one step below the current folder, whose level is first - 1, so the last
    // of them, Zed, has level first and not its row number.
    EXPECT_EQ(list.model()->index(first + 4, 0).data(NameListModel::LevelRole).toInt(), first);

    // The current folder is the selected row.
    EXPECT_EQ(list.currentIndex().row(), first - 1);
}

TEST_F(FolderListTest, DoubleClickOpensASubfolderOrAnAncestor)
{
    FolderList list;
    // Tall enough to keep the rows in view, which doubleClickRow needs to hit them.
    list.resize(300, 600);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(list.setPath(root));
    ASSERT_TRUE(waitUntilListed(list));
    QSignalSpy change(&list, &FolderList::changed);

    // The subfolders follow the ancestors in the order A, a9, a10, b, Zed, so a9 is at offset 1.
    const int a9 = list.ancestorCount() + 1;
    ASSERT_EQ(list.model()->index(a9, 0).data().toString(), QStringLiteral("a9"));
    doubleClickRow(list, a9);
    EXPECT_EQ(list.path(), native(root + "/a9"));
    // The single click that comes before the double-click must not open the folder as well, or the
    // row then under the mouse could be opened in turn.
    EXPECT_EQ(change.count(), 1);
    ASSERT_TRUE(waitUntilListed(list));
    EXPECT_EQ(list.subfolderNames(), QStringList{"deeper"});

    // The last ancestor row is now a9 itself, so its parent, root, is one row further up.
    const int parent = list.ancestorCount() - 2;
    doubleClickRow(list, parent);
    EXPECT_EQ(list.path(), native(root));
    EXPECT_EQ(change.count(), 2);
}

TEST_F(FolderListTest, EnterOpensTheCurrentRow)
{
    FolderList list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(list.setPath(root));
    ASSERT_TRUE(waitUntilListed(list));
    list.setFocus();
    QSignalSpy change(&list, &FolderList::changed);

    // From the current folder's row, two rows down is the second subfolder.
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.path(), native(root + "/a9"));
    ASSERT_TRUE(waitUntilListed(list));

    // Opening a9 made its own row the current one, so a single step down reaches "deeper", its one
    // subfolder.
    QTest::keyClick(&list, Qt::Key_Down);
    // The keypad's Enter has a key code of its own, apart from Key_Return, so it is tried
    // separately.
    QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(list.path(), native(root + "/a9/deeper"));
    EXPECT_EQ(change.count(), 2);
}

TEST_F(FolderListTest, OpeningAFolderRemovedMeanwhileStaysPut)
{
    FolderList list;
    list.show();
    ASSERT_TRUE(list.setPath(root));
    ASSERT_TRUE(waitUntilListed(list));
    QSignalSpy change(&list, &FolderList::changed);
    QSignalSpy refused(&list, &FolderList::openRefused);

    // Zed is the fifth and last subfolder, at offset 4.
    const int zed = list.ancestorCount() + 4;
    ASSERT_EQ(list.folderAt(zed), native(root + "/Zed"));
    // Removed behind the list's back: the row is still there and can be activated, but the folder
    // it names is gone.
    ASSERT_TRUE(QDir(root + "/Zed").removeRecursively());
    list.setCurrentIndex(list.model()->index(zed, 0));
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Return);

    EXPECT_EQ(list.path(), native(root));
    EXPECT_EQ(change.count(), 0);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), native(root + "/Zed"));
    // folderRefusal gets just the path and the texts, so it finds the reason on the disk; a
    // LangText left as constructed supplies the built-in words.
    EXPECT_EQ(folderRefusal(native(root + "/Zed"), LangText()),
              QStringLiteral("The folder %1 no longer exists.").arg(native(root + "/Zed")));
}

#ifdef Q_OS_UNIX
// Folders that are listed but cannot be entered: opening one leaves the list
// where it is and says why, naming the folder.
TEST_F(FolderListTest, OpeningAFolderThatCannotBeEnteredSaysWhy)
{
    // Bytes that are no UTF-8 at all, as another system may have written them.
    const QByteArray badName = QFile::encodeName(root) + "/caf\xE9-\xFF";
    // Made by the system call from raw bytes, because a QString holds replacement characters in
    // place of the invalid ones and could not be turned back into this name.
    ASSERT_EQ(::mkdir(badName.constData(), 0755), 0);
    ASSERT_TRUE(makeFolders(root, {"locked"}));
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/locked").constData(), 0), 0);

    FolderList list;
    list.show();
    ASSERT_TRUE(list.setPath(root));
    ASSERT_TRUE(waitUntilListed(list));
    // Begins below the ancestors, so just subfolders are searched. A result of -1 means no row
    // fits, which ASSERT_GE catches before the row is used.
    const auto rowOf = [&](const auto& fits) {
        for (int row = list.ancestorCount(); row < list.model()->rowCount(); ++row)
            if (fits(list.folderAt(row)))
                return row;
        return -1;
    };

    // The rows are looked up once, ahead of the loop. They stay right from case to case because a
    // refused opening leaves the list where it is.
    const struct {
        const char* what;
        int row;
        QString says;
        bool needsPermissions;
    } cases[] = {
        {"name not valid in the encoding",
         rowOf([](const QString& folder) { return folder.contains(QChar::ReplacementCharacter); }),
         QStringLiteral("not valid text in this system's character encoding"), false},
        {"no read permission", rowOf([&](const QString& folder) { return folder == native(root + "/locked"); }),
         QStringLiteral("no permission to read it"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.row, 0);
        // Lives for one pass of the loop, so the trial opendir, the key press and the wording of
        // the reason all happen under it.
        PermissionsEnforced permissions;
        if (c.needsPermissions) {
            // If the folder opens in spite of mode 0, no refusal can be provoked. GTEST_SKIP
            // returns from the test at once, past the clean-up at its end, so the same clean-up is
            // done here first.
            if (DIR* readable = ::opendir(QFile::encodeName(root + "/locked").constData())) {
                ::closedir(readable);
                ::chmod(QFile::encodeName(root + "/locked").constData(), 0755);
                ::rmdir(badName.constData());
                GTEST_SKIP() << "this user reads a folder without read permission, even with root's file "
                                "privileges dropped, so the refusal cannot be shown here";
            }
        }
        // New spies for each case, so that every count starts from zero.
        QSignalSpy change(&list, &FolderList::changed);
        QSignalSpy refused(&list, &FolderList::openRefused);
        const QString folder = list.folderAt(c.row);
        list.setCurrentIndex(list.model()->index(c.row, 0));
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Return);

        EXPECT_EQ(list.path(), native(root));
        EXPECT_EQ(change.count(), 0);
        ASSERT_EQ(refused.count(), 1);
        EXPECT_EQ(refused.at(0).at(0).toString(), folder);
        // Asked while the obstacle still stands: the reason is looked up at this moment and not
        // remembered from the key press.
        const QString reason = folderRefusal(folder, LangText());
        EXPECT_TRUE(reason.contains(c.says)) << reason.toStdString();
        EXPECT_TRUE(reason.contains(folder)) << reason.toStdString();
    }
    ::chmod(QFile::encodeName(root + "/locked").constData(), 0755);
    // Qt cannot name it either, so the temporary folder's clean-up could not.
    ::rmdir(badName.constData());
}
#endif

#ifdef Q_OS_UNIX
// What stands in the way of a folder, found afresh when the refusal is
// worded: something else under its name, a link that leads round in a
// circle, or nothing any more (it was made readable meanwhile).
TEST_F(FolderListTest, ARefusalNamesWhatIsInTheWay)
{
    // The link's target is its own name, relative to root, so following it never reaches a folder.
    ASSERT_EQ(::symlink("loop", QFile::encodeName(root + "/loop").constData()), 0);
    // The expected texts keep %1, which the loop fills with the folder. The wording for "loop"
    // takes the system's own error message, so it need not match one fixed text.
    const struct {
        const char* name;
        QString says;
    } cases[] = {
        {"file.txt", QStringLiteral("%1 is not a folder.")},
        {"loop", QStringLiteral("The folder %1 cannot be opened: ") +
                     QString::fromLocal8Bit(std::make_error_code(std::errc::too_many_symbolic_link_levels).message()) +
                     u'.'},
        {"a9", QStringLiteral("The folder %1 cannot be opened.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = native(root + u'/' + QString::fromUtf8(c.name));
        EXPECT_EQ(folderRefusal(folder, LangText()), c.says.arg(folder));
    }

    // A language's own words, with the folder where the language puts it.
    LangText texts;
    // The built-in sentence begins with the folder, this one ends with it, which shows that the
    // place of %1 decides and not a fixed joining of parts.
    texts.setEntry(langentry::folderIsNoFolder, QStringLiteral("Kein Ordner: %1"));
    EXPECT_EQ(folderRefusal(native(root + "/file.txt"), texts), QStringLiteral("Kein Ordner: ") + native(root + "/file.txt"));
}
#endif

TEST_F(FolderListTest, AFolderThatVanishesWhileListedEndsTheListingCleanly)
{
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("sub%1").arg(i);
    ASSERT_TRUE(makeFolders(root + "/doomed", many));

    FolderList list;
    QSignalSpy finished(&list, &FolderList::listingFinished);
    // The folder has to exist for setPath to accept it. It is removed before the event loop runs
    // again, and the test leaves open how many names get through: those shown must be among the
    // 200, and the end must be signalled once.
    ASSERT_TRUE(list.setPath(root + "/doomed"));
    ASSERT_TRUE(QDir(root + "/doomed").removeRecursively());
    ASSERT_TRUE(waitUntilListed(list));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(list.path(), native(root + "/doomed"));
    for (const QString& name : list.subfolderNames())
        EXPECT_TRUE(many.contains(name)) << name.toStdString();
}

TEST_F(FolderListTest, NamesArriveInSlicesOfOneInsertionEach)
{
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("n%1").arg(i);
    ASSERT_TRUE(makeFolders(root + "/ten", names));

    FolderList list;
    list.setRowsPerEvent(3);
    ASSERT_TRUE(list.setPath(root + "/ten"));
    // Connected after setPath, so rows put in during that call are not counted. The names are not
    // missed, since they arrive once the event loop runs.
    QList<int> insertedSizes;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { insertedSizes << last - first + 1; });
    ASSERT_TRUE(waitUntilListed(list));

    // Ten names at three rows an event make three full slices and a last one of 1. The names also
    // have to stay in number order, with n10 after n9.
    EXPECT_EQ(insertedSizes, (QList<int>{3, 3, 3, 1}));
    EXPECT_EQ(list.subfolderNames(), names);
}

#ifdef Q_OS_LINUX
// Counts how often each watched folder itself is opened, through inotify;
// opens of one folder by two threads at once may merge into one event.
class FolderOpenCounter {
public:
    // Non-blocking, so that read in opens() fails once no event is left instead of waiting for the
    // next. If the set-up itself fails, fd_ is negative and watch() returns false.
    FolderOpenCounter() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FolderOpenCounter()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool watch(const QString& folder)
    {
        // Closes are asked for although they are not counted: a close between two opens keeps
        // inotify from merging them into one event.
        const int wd = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE_NOWRITE);
        folders_[wd] = folder;
        return wd >= 0;
    }
    // Opens seen so far, by folder.
    std::map<QString, int> opens()
    {
        // Aligned for inotify_event, because the events are read in place through a cast pointer.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // An event with a name (len above 0) concerns an entry inside the folder, such as
                // one.bmp being opened; without a name it concerns the watched folder itself.
                if (event->len == 0 && (event->mask & IN_OPEN))
                    ++opens_[folders_[event->wd]];
                // Events vary in size: the fixed part is followed by len bytes of name, padding
                // included.
                at += sizeof(inotify_event) + event->len;
            }
        // Reading takes the events off the queue, so the totals are kept in opens_ and a copy is
        // returned; a later call adds to them.
        return opens_;
    }

private:
    int fd_;
    std::map<int, QString> folders_;
    std::map<QString, int> opens_;
};

// A list moved on before the event loop ran again reads only the folder it
// then shows: the window's start moves its lists from the current folder to
// the stored ones, and the first folder must not be read for nothing.
TEST_F(FolderListTest, ListsMovedTwiceInOneTurnReadOnlyTheFolderTheyShow)
{
    ASSERT_TRUE(makeFolders(root, {"first", "second", "probe"}));
    ASSERT_TRUE(makeFiles(root, {"first/one.bmp", "second/two.bmp"}));
    FolderOpenCounter counter;
    for (const char* name : {"first", "second", "probe"})
        ASSERT_TRUE(counter.watch(root + "/" + name));
    // What the check that a folder can be listed costs in opens, by itself.
    ASSERT_TRUE(canListFolder(root + "/probe"));
    // Measured and not assumed, so the limits below hold however often the check opens a folder.
    // If it is once, "first" must show 1 open and "second" 2 or 3.
    const int checkOpens = counter.opens()[root + "/probe"];

    FolderList folders;
    FileList files;
    files.setPattern(QStringLiteral("*.bmp"));
    // The event loop must not run between here and the moves to "second"; otherwise reading
    // "first" could rightly begin.
    ASSERT_TRUE(folders.setPath(root + "/first"));
    files.setPath(root + "/first");
    ASSERT_TRUE(folders.setPath(root + "/second"));
    files.setPath(root + "/second");
    ASSERT_TRUE(waitUntilListed(folders));
    ASSERT_TRUE(waitUntilListed(files));
    EXPECT_EQ(files.fileNames(), QStringList{"two.bmp"});

    std::map<QString, int> opens = counter.opens();
    // The folder list checks each folder it moves to; the file list does not.
    EXPECT_EQ(opens[root + "/first"], checkOpens) << "the first folder was read";
    // Once by each list; inotify merges two identical events in a row, so
    // two lists opening it at the same moment may show as one open.
    EXPECT_GE(opens[root + "/second"], checkOpens + 1) << "the second folder was not read";
    EXPECT_LE(opens[root + "/second"], checkOpens + 2) << "the second folder was read more than once by a list";
}
#endif

class SupersededFolderListing : public FolderListTest {
protected:
    // The base set-up comes first because it sets root. Sixty stale names at two rows an event
    // take thirty slices, which leaves time to interrupt the filling.
    void SetUp() override
    {
        FolderListTest::SetUp();
        QStringList stale;
        for (int i = 0; i < 60; ++i)
            stale << QStringLiteral("stale%1").arg(i);
        ASSERT_TRUE(makeFolders(root + "/old", stale));
        ASSERT_TRUE(makeFolders(root + "/new", {"fresh1", "fresh2"}));
    }

    // Waits a little longer than needed, so that a stale slice still on its
    // way would show.
    static void settle() { QTest::qWait(50); }
};

TEST_F(SupersededFolderListing, BeforeItsResultsArrive)
{
    FolderList list;
    list.setRowsPerEvent(2);
    QSignalSpy finished(&list, &FolderList::listingFinished);
    ASSERT_TRUE(list.setPath(root + "/old"));
    ASSERT_TRUE(list.setPath(root + "/new"));
    ASSERT_TRUE(waitUntilListed(list));
    // waitUntilListed returns as soon as the new listing is done, so a late slice of the old one
    // could still follow; the names are compared after this pause.
    settle();
    EXPECT_EQ(list.subfolderNames(), (QStringList{"fresh1", "fresh2"}));
    // One signal for two accepted paths: the listing that was replaced never reports an end.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(SupersededFolderListing, HalfwayThroughFillingTheList)
{
    FolderList list;
    list.setRowsPerEvent(2);
    QSignalSpy finished(&list, &FolderList::listingFinished);
    ASSERT_TRUE(list.setPath(root + "/old"));
    // Checks after each round of events, so it stops with the first names in place, long before
    // all sixty are in.
    ASSERT_TRUE(waitUntil([&] { return !list.subfolderNames().isEmpty(); }));
    ASSERT_TRUE(list.isListing()) << "the old listing should still be filling the list";

    ASSERT_TRUE(list.setPath(root + "/new"));
    // The old names must be gone when setPath returns, before the new ones have come.
    EXPECT_TRUE(list.subfolderNames().isEmpty());
    ASSERT_TRUE(waitUntilListed(list));
    settle();
    EXPECT_EQ(list.subfolderNames(), (QStringList{"fresh1", "fresh2"}));
    // Counts the rows of the model as well, so that a leftover row outside subfolderNames would
    // also be noticed.
    EXPECT_EQ(list.model()->rowCount(), list.ancestorCount() + 2);
    EXPECT_EQ(finished.count(), 1);
}

}  // namespace
}  // namespace tintwell
