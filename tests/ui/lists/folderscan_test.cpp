#include "ui/lists/folderscan.h"

#include "core/programinfo.h"
#include "listfixture.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QCollatorSortKey>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace tintwell {
namespace {

// Names of many kinds: numbers of every length, both letter cases, names a
// collator holds equal, letters outside ASCII, blanks.
QStringList mixedNames(int count)
{
    static const char* const stems[] = {"photo_", "Photo ", "IMG", "img", "Äpfel ", "apfel ", "zebra", "Zebra", ""};
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString stem = QString::fromUtf8(stems[i % 9]);
        names << stem + QString::number(qint64(i) * 7919 % (count + 1)) + (i % 3 ? QStringLiteral(".bmp") : QStringLiteral(".BMP"));
    }
    return names;
}

NameBlock blockOf(const QStringList& names)
{
    NameBlock block;
    for (const QString& name : names)
        EXPECT_TRUE(block.append(name.toUtf8()));
    return block;
}

// The order a single sort on every name's key gives: what the lists showed
// before they sorted in runs.
QStringList sortedAtOnce(QStringList names)
{
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    for (const QString& name : names)
        keyed.emplace_back(collator.sortKey(name), name);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : a.second.toUtf8() < b.second.toUtf8();
    });
    QStringList sorted;
    for (const auto& [key, name] : keyed)
        sorted << name;
    return sorted;
}

TEST(SortNames, GivesTheOrderOfOneSortAtEverySize)
{
    const std::atomic<bool> running{false};
    // Around the size of one run of the sort, and several runs.
    for (const int count : {0, 1, 2, 500, 8191, 8192, 8193, 30000}) {
        const QStringList names = mixedNames(count);
        NameBlock block = blockOf(names);
        ASSERT_TRUE(sortNames(block, running)) << count;
        ASSERT_EQ(block.size(), count);
        EXPECT_EQ(block.toStringList(), sortedAtOnce(names)) << count;
    }
}

TEST(SortNames, NumbersByValueLetterCaseIgnored)
{
    // The Windows collator's sort keys come from LCMapStringEx, whose Wine
    // version (8.0) ignores both the case and the digits-as-numbers flag.
    if (runningUnderWine())
        GTEST_SKIP() << "Wine's sort keys order neither by number nor without case";
    const std::atomic<bool> running{false};
    NameBlock block = blockOf({"img10.bmp", "IMG9.bmp", "b", "A", "a", "img9.bmp", "Zed", "img100.bmp"});
    ASSERT_TRUE(sortNames(block, running));
    EXPECT_EQ(block.toStringList(),
              (QStringList{"A", "a", "b", "IMG9.bmp", "img9.bmp", "img10.bmp", "img100.bmp", "Zed"}));
}

// Closing the window while a million names are being sorted: the sort must
// notice its cancel flag and stop, not run on to the end.
TEST(SortNames, StopsSoonAfterItIsCancelled)
{
    const QStringList names = mixedNames(1000000);
    NameBlock block = blockOf(names);
    std::atomic<bool> cancelled{false};
    std::promise<bool> sorted;
    std::future<bool> result = sorted.get_future();
    std::thread sorter([&] { sorted.set_value(sortNames(block, cancelled)); });
    // Making the keys of a million names alone takes far longer than this.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    cancelled.store(true);
    // The bound only keeps a sort that never stops from stalling the suite.
    const bool stopped = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    sorter.join();
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(result.get()) << "the sort ran to its end";
    // A cancelled sort leaves the order as it was.
    EXPECT_EQ(block.at(0), names.at(0));
    EXPECT_EQ(block.at(999999), names.at(999999));
}

TEST(ScanFolder, KeepsEveryNameAsTheSystemGaveIt)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QStringList names{"with blank.bmp", "K\u00e4se.bmp", "\u65e5\u672c.bmp", "plain.bmp"};
    ASSERT_TRUE(test::makeFiles(temp.path(), names));
    ASSERT_TRUE(test::makeFiles(temp.path(), {".hidden.bmp", "other.txt"}));
#ifdef Q_OS_UNIX
    // A name that is not UTF-8: shown the way Qt decodes file names.
    const QByteArray odd = QFile::encodeName(temp.path()) + "/odd\xff.bmp";
    QFile oddFile(QFile::decodeName(odd));
    ASSERT_TRUE(oddFile.open(QIODevice::WriteOnly));
    oddFile.close();
#endif
    const std::atomic<bool> running{false};
    const NameBlock block = scanFolder({temp.path(), EntryKind::Files, QStringLiteral("*.bmp")}, running);
    QStringList expected = names;
#ifdef Q_OS_UNIX
    expected << QFile::decodeName(QByteArray("odd\xff.bmp"));
#endif
    QStringList listed = block.toStringList();
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace tintwell
