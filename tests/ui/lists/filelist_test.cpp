/*
 * Checks name patterns on their own, then a FileList reading real files in a temporary folder. A
 * list takes a folder and a pattern in either order, and the names that fit arrive later through
 * the event loop, so waitUntilListed stands between a change and the check of its names. A change
 * made while a listing still runs supersedes it, and the last test holds the list to showing
 * nothing of the old one.
 */
#include "ui/lists/filelist.h"

#include "listfixture.h"
#include "ui/lists/folderscan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tintwell {
namespace {

using test::makeFiles;
using test::makeFolders;
using test::waitUntil;
using test::waitUntilListed;

TEST(NamePattern, MatchesWildcardsIgnoringLetterCase)
{
    // "?" takes exactly one character, so "a?c" fits "abc" but neither "ac" nor "abbc", while "*"
    // may take none, so "*.bmp" fits ".bmp". Brackets stand for themselves, ";" separates
    // alternatives, and an empty pattern fits any name.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.bmp", "tree.bmp", true},     {"*.bmp", "TREE.BMP", true},    {"*.BMP", "tree.Bmp", true},
        {"*.bmp", "tree.bmpx", false},   {"*.bmp", "tree.bm", false},    {"*.bmp", ".bmp", true},
        {"*.bmp", "bmp", false},         {"a?c", "abc", true},           {"a?c", "ac", false},
        {"a?c", "abbc", false},          {"*a*b", "xaxxb", true},        {"*a*b", "xaxxbx", false},
        {"*a*b*", "ab", true},           {"a**b", "ab", true},           {"*", "anything", true},
        {"", "anything", true},          {"*.bmp;*.tga", "x.TGA", true}, {"*.bmp;*.tga", "x.pcx", false},
        {"[ab].bmp", "a.bmp", false},    {"[ab].bmp", "[ab].bmp", true}, {"*.\u00c4", "x.\u00e4", true},
        {"img1*.bmp", "img10.bmp", true}, {"img1*.bmp", "img2.bmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamePattern(QString::fromUtf8(c.pattern)).matches(QString::fromUtf8(c.name)), c.matches)
            << c.pattern << " / " << c.name;
}

// A folder with files of mixed letter case, a hidden file, a folder whose
// name matches the pattern, and files of other types.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running on a folder that is not there.
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        ASSERT_TRUE(makeFiles(root, {"b.bmp", "A.BMP", "img10.bmp", "img9.Bmp", "notes.txt", ".hidden.bmp",
                                     "x.bmpx", "pic.tga"}));
        ASSERT_TRUE(makeFolders(root, {"folder.bmp"}));
    }

    QTemporaryDir temp;
    QString root;
};

TEST_F(FileListTest, ShowsMatchingRegularFilesInNaturalOrder)
{
    // Compared letter by letter, img10.bmp would come before img9.Bmp. "*" still leaves out
    // .hidden.bmp and folder.bmp.
    const struct {
        QString pattern;
        QStringList expected;
    } cases[] = {
        {"*.bmp", {"A.BMP", "b.bmp", "img9.Bmp", "img10.bmp"}},
        {"*.BMP", {"A.BMP", "b.bmp", "img9.Bmp", "img10.bmp"}},
        {"*.tga", {"pic.tga"}},
        {"*.pcx", {}},
        {"img?.bmp", {"img9.Bmp"}},
        {"*", {"A.BMP", "b.bmp", "img9.Bmp", "img10.bmp", "notes.txt", "pic.tga", "x.bmpx"}},
    };
    // One list serves all cases, so each new pattern must also clear away the names of the case
    // before.
    FileList list;
    list.setPath(root);
    for (const auto& c : cases) {
        list.setPattern(c.pattern);
        EXPECT_EQ(list.pattern(), c.pattern);
        ASSERT_TRUE(waitUntilListed(list));
        EXPECT_EQ(list.fileNames(), c.expected) << c.pattern.toStdString();
        EXPECT_EQ(list.model()->rowCount(), c.expected.size());
    }
}

TEST_F(FileListTest, PatternBeforeFolderAndFolderChanges)
{
    FileList list;
    QSignalSpy finished(&list, &FileList::listingFinished);
    list.setPattern("*.txt");
    // Without a folder there is nothing to list, so the pattern is just kept for later.
    EXPECT_FALSE(list.isListing());
    EXPECT_TRUE(list.fileNames().isEmpty());

    list.setPath(root + "/");
    EXPECT_EQ(list.path(), QDir::toNativeSeparators(QDir::cleanPath(root)));
    ASSERT_TRUE(waitUntilListed(list));
    EXPECT_EQ(list.fileNames(), QStringList{"notes.txt"});
    EXPECT_EQ(finished.count(), 1);

    ASSERT_TRUE(makeFiles(root + "/folder.bmp", {"inside.txt", "other.bmp"}));
    list.setPath(root + "/folder.bmp");
    ASSERT_TRUE(waitUntilListed(list));
    EXPECT_EQ(list.fileNames(), QStringList{"inside.txt"});

    // A missing folder is listed as an empty one and still reports its end, which makes three with
    // the two folders before it.
    list.setPath(root + "/missing");
    ASSERT_TRUE(waitUntilListed(list));
    EXPECT_TRUE(list.fileNames().isEmpty());
    EXPECT_EQ(finished.count(), 3);

    // A null path empties the list at once, without a turn of the event loop.
    list.setPath(QString());
    EXPECT_FALSE(list.isListing());
    EXPECT_TRUE(list.fileNames().isEmpty());
}

TEST_F(FileListTest, ASupersededListingNeverShowsItsNames)
{
    QDir(root).mkdir("old");
    QDir(root).mkdir("new");
    QStringList stale;
    for (int i = 0; i < 60; ++i)
        stale << QStringLiteral("stale%1.bmp").arg(i);
    ASSERT_TRUE(makeFiles(root + "/old", stale));
    ASSERT_TRUE(makeFiles(root + "/new", {"fresh.bmp"}));

    FileList list;
    // Sixty names at two per event need thirty steps, which leaves time to step in after the first
    // names show.
    list.setRowsPerEvent(2);
    list.setPattern("*.bmp");
    list.setPath(root + "/old");
    ASSERT_TRUE(waitUntil([&] { return !list.fileNames().isEmpty(); }));
    ASSERT_TRUE(list.isListing());

    list.setPath(root + "/new");
    ASSERT_TRUE(waitUntilListed(list));
    // A slice of the old listing still under way would show up during this wait.
    QTest::qWait(50);
    EXPECT_EQ(list.fileNames(), QStringList{"fresh.bmp"});

    // A pattern change supersedes in the same way.
    list.setPath(root + "/old");
    // No event loop runs between the two calls, so the listing begun with "*.bmp" is overtaken
    // before it can deliver names.
    list.setPattern("*.tga");
    ASSERT_TRUE(waitUntilListed(list));
    QTest::qWait(50);
    EXPECT_TRUE(list.fileNames().isEmpty());
}

}  // namespace
}  // namespace tintwell
