#include "lang/languagefile.h"

#include "casename.h"
#include "langtestfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <utility>
#include <vector>

namespace tintwell::test {
namespace {

using Status = LanguageReadResult::Status;

struct ReadOutcome {
    LanguageReadResult result;
    LangText table;
};

ReadOutcome readBytes(const QByteArray& bytes, LangText table = untouchedTable())
{
    TestEnvironment env;
    env.writeFile(QStringLiteral("X.txt"), bytes);
    const LanguageReadResult result = readLanguageFile(env.path(QStringLiteral("X.txt")), table);
    return {result, table};
}

// One case of the field rules: `head` is the start of a file whose records
// 1..headRecords are the case; well-formed records fill the file up to 70, so
// a rule that reads too many or too few fields shows as a shifted filler.
struct FieldCase {
    const char* name;
    QByteArray head;
    int headRecords;
    std::vector<std::pair<int, QString>> expected;
    bool fillerAligned = true;
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class FieldRules : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldRules, ReadsTheEntries)
{
    const FieldCase& c = GetParam();
    const auto [result, table] = readBytes(c.head + fillerRecords(c.headRecords + 1, requiredEntries));
    EXPECT_EQ(result.status, Status::Loaded) << result.description.toStdString();
    EXPECT_EQ(result.recordsRead, 70);
    for (const auto& [entry, text] : c.expected)
        EXPECT_EQ(table.entry(entry), text) << "entry " << entry;
    if (c.fillerAligned) {
        EXPECT_EQ(table.entry(c.headRecords + 1), fillerText(c.headRecords + 1));
        EXPECT_EQ(table.entry(70), fillerText(70));
    }
}

const FieldCase fieldCases[] = {
    {"QuotedTextOnTheFirstLine", "Label,\"&File\"\r\n", 1, {{1, "&File"}}},
    {"CommaInsideQuotes", "mnuFile,\"one, two,three\"\r\n", 1, {{1, "one, two,three"}}},
    // An unquoted comma ends the text; the rest of the line becomes the next
    // field, so every later entry moves by one field.
    {"CommaOutsideQuotesShiftsLaterEntries", "a,one, two\r\n", 1,
     {{1, "one"}, {2, "L2"}, {3, "L3"}, {70, "L70"}}, false},
    {"BlanksBeforeAFieldSkipped", "   a,    text\r\n", 1, {{1, "text"}}},
    {"BlanksBeforeAQuoteSkippedBlanksInsideKept", "a,   \"  both ends  \"\r\n", 1, {{1, "  both ends  "}}},
    {"TextAfterClosingQuoteSkipped", "a,\"kept\" dropped here\r\n", 1, {{1, "kept"}}},
    {"TextAfterClosingQuoteSkippedUpToComma", "a,\"kept\"dropped,next\r\nT2\r\n", 2, {{1, "kept"}, {2, "T2"}}},
    {"TrailingBlanksOfUnquotedTextDropped", "a,text \t \r\n", 1, {{1, "text"}}},
    {"TabsAreBlanksAtTheEdgesKeptInside", "\ta,\tone\ttwo\t\r\n", 1, {{1, "one\ttwo"}}},
    {"EmptyQuotedText", "a,\"\"\r\n", 1, {{1, ""}}},
    {"EmptyTextAfterComma", "a,\r\nb,  \r\n", 2, {{1, ""}, {2, ""}}},
    {"EmptyLinesSkipped", "\r\n  \r\na,first\r\n\r\n\t\r\nb,second\r\n\r\n", 2, {{1, "first"}, {2, "second"}}},
    {"LabelAndTextOnSeparateLines", "label\r\ntext\r\n", 1, {{1, "text"}}},
    {"LfAndLoneCrAreLineEnds", "a,lf\nb,cr\rc,crlf\r\n", 3, {{1, "lf"}, {2, "cr"}, {3, "crlf"}}},
    // A quote left open ends at the line end, so the next line is still read.
    {"UnclosedQuoteEndsAtLineEnd", "a,\"never closed, \r\nb,next\r\n", 2, {{1, "never closed, "}, {2, "next"}}},
    {"QuoteInsideUnquotedTextKept", "a,it\"s\r\n", 1, {{1, "it\"s"}}},
    {"MarkupIsJustText", "a,<b>x</b>\r\n", 1, {{1, "<b>x</b>"}}},
    {"Utf8", "a,\"\xC3\x9C" "ber \xE2\x82\xAC\"\r\n", 1, {{1, QString::fromUtf8("\xC3\x9C" "ber \xE2\x82\xAC")}}},
    // Kept, the mark would be a field of its own on the empty first line.
    {"Utf8ByteOrderMarkDropped", "\xEF\xBB\xBF\r\nL1,T1\r\n", 1, {{1, "T1"}}},
    {"Windows1252", "a,\"\xDC" "ber \x80 \x93q\x94 \x85\"\r\n", 1,
     {{1, QString::fromUtf8("\xC3\x9C" "ber \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\xA6")}}},
    // One byte that is not UTF-8 makes the whole file the single-byte code page.
    {"OneBadByteMakesTheWholeFileWindows1252", "a,\xC3\xA4\r\nb,\xE4\r\n", 2,
     {{1, QString::fromUtf8("\xC3\x83\xC2\xA4")}, {2, QString::fromUtf8("\xC3\xA4")}}},
    {"NulCharactersAreText", QByteArray("a,x\0y\r\n", 7), 1, {{1, QString(QStringLiteral("x") + QChar(0) + "y")}}},
};

INSTANTIATE_TEST_SUITE_P(LanguageFile, FieldRules, ::testing::ValuesIn(fieldCases),
                         test::CaseName());

TEST(LanguageFile, WhatFollowsTheLastKnownEntryIsIgnored)
{
    const QByteArray next = QByteArray::number(entryCount + 1);
    const auto [result, table] = readBytes(fillerRecords(1, entryCount) + "L" + next +
                                           ",\"never read\r\n\xFF\xFE garbage,,,\"\"\r\n" +
                                           fillerRecords(entryCount + 2, 5000));
    EXPECT_EQ(result.status, Status::Loaded);
    EXPECT_EQ(result.recordsRead, entryCount);
    for (int k = 1; k <= entryCount; ++k)
        EXPECT_EQ(table.entry(k), fillerText(k));
}

// A table longer than the 70 records every file holds, as the program's is
// once it knows entries after 70: a file of 70 records still loads, and the
// entries it lacks hold nothing, so their controls keep their built-in texts.
TEST(LanguageFile, EntriesAfterTheSeventiethAreOptional)
{
    const int longer = requiredEntries + 2;
    const auto [seventy, fromSeventy] = readBytes(fillerRecords(1, requiredEntries), untouchedTable(longer));
    EXPECT_EQ(seventy.status, Status::Loaded);
    EXPECT_EQ(seventy.recordsRead, requiredEntries);
    EXPECT_EQ(fromSeventy.entry(requiredEntries), fillerText(requiredEntries));
    EXPECT_FALSE(fromSeventy.has(requiredEntries + 1));
    EXPECT_FALSE(fromSeventy.has(requiredEntries + 2));

    const auto [seventyOne, fromSeventyOne] =
        readBytes(fillerRecords(1, requiredEntries + 1), untouchedTable(longer));
    EXPECT_EQ(seventyOne.status, Status::Loaded);
    EXPECT_EQ(seventyOne.recordsRead, requiredEntries + 1);
    EXPECT_EQ(fromSeventyOne.entry(requiredEntries + 1), fillerText(requiredEntries + 1));
    EXPECT_FALSE(fromSeventyOne.has(requiredEntries + 2));

    // Every record of a longer file is read, none past the table's end.
    const auto [all, fromAll] = readBytes(fillerRecords(1, longer + 5), untouchedTable(longer));
    EXPECT_EQ(all.status, Status::Loaded);
    EXPECT_EQ(all.recordsRead, longer);
    EXPECT_EQ(fromAll.entry(longer), fillerText(longer));

    // A file of 69 records is still short, whatever the table's length.
    const auto [short69, fromShort] = readBytes(fillerRecords(1, requiredEntries - 1), untouchedTable(longer));
    EXPECT_EQ(short69.status, Status::EndedEarly);
    EXPECT_TRUE(short69.description.contains(QStringLiteral("69 of the 70 records"))) << short69.description.toStdString();
    EXPECT_EQ(fromShort.entry(requiredEntries + 1), untouchedTable(longer).entry(requiredEntries + 1));
}

// A language read after one that had an optional entry does not inherit it.
TEST(LanguageFile, AShorterFileDropsTheOptionalEntriesOfTheLanguageBefore)
{
    LangText table(requiredEntries + 1);
    TestEnvironment env;
    env.writeFile(QStringLiteral("Long.txt"), fillerRecords(1, requiredEntries + 1));
    env.writeFile(QStringLiteral("Short.txt"), "a,\"other\"\r\n" + fillerRecords(2, requiredEntries));
    ASSERT_EQ(readLanguageFile(env.path(QStringLiteral("Long.txt")), table).status, Status::Loaded);
    ASSERT_TRUE(table.has(requiredEntries + 1));
    ASSERT_EQ(readLanguageFile(env.path(QStringLiteral("Short.txt")), table).status, Status::Loaded);
    EXPECT_EQ(table.entry(1), "other");
    EXPECT_FALSE(table.has(requiredEntries + 1));
}

TEST(LanguageFile, LastRecordWithoutLineEndIsRead)
{
    const auto [result, table] = readBytes(fillerRecords(1, 69) + "L70,\"last\"");
    EXPECT_EQ(result.status, Status::Loaded);
    EXPECT_EQ(table.entry(70), "last");
}

// A file that stops short: the records read replace theirs, the others keep
// their previous values.
struct ShortFileCase {
    const char* name;
    QByteArray bytes;
    int recordsRead;
};

void PrintTo(const ShortFileCase& c, std::ostream* out) { *out << c.name; }

class ShortFile : public ::testing::TestWithParam<ShortFileCase> {};

TEST_P(ShortFile, EndsEarlyKeepingTheRest)
{
    const ShortFileCase& c = GetParam();
    const LangText before = untouchedTable();
    const auto [result, table] = readBytes(c.bytes, before);
    EXPECT_EQ(result.status, Status::EndedEarly);
    EXPECT_EQ(result.recordsRead, c.recordsRead);
    EXPECT_TRUE(result.description.contains(QStringLiteral("too early"))) << result.description.toStdString();
    for (int k = 1; k <= c.recordsRead; ++k)
        EXPECT_EQ(table.entry(k), fillerText(k));
    for (int k = c.recordsRead + 1; k <= 70; ++k)
        EXPECT_EQ(table.entry(k), before.entry(k));
}

const ShortFileCase shortFileCases[] = {
    {"SixtyNineRecords", fillerRecords(1, 69), 69},
    {"LastRecordWithoutText", fillerRecords(1, 69) + "L70\r\n", 69},
    {"TrailingEmptyLinesAreNoRecord", fillerRecords(1, 3) + "\r\n\r\n   \r\n", 3},
    {"Empty", "", 0},
    {"OnlyLineEnds", "\r\n\n\r\r\n", 0},
};

INSTANTIATE_TEST_SUITE_P(LanguageFile, ShortFile, ::testing::ValuesIn(shortFileCases),
                         test::CaseName());

TEST(LanguageFile, OpeningFailures)
{
    TestEnvironment env;
    QDir(env.folder()).mkdir(QStringLiteral("Folder.txt"));

    struct Case {
        const char* name;
        QString path;
        Status status;
    };
    std::vector<Case> cases = {
        {"missing", env.path(QStringLiteral("Missing.txt")), Status::NotFound},
        {"folder", env.path(QStringLiteral("Folder.txt")), Status::CannotOpen},
    };
#ifdef Q_OS_UNIX
    // A pipe would block the reader until someone writes to it.
    const QString fifo = env.path(QStringLiteral("Pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    cases.push_back({"pipe", fifo, Status::CannotOpen});
#endif
    for (const auto& c : cases) {
        LangText table = untouchedTable();
        const LanguageReadResult result = readLanguageFile(c.path, table);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.recordsRead, 0) << c.name;
        EXPECT_TRUE(result.description.contains(QDir::toNativeSeparators(c.path))) << c.name;
        EXPECT_EQ(table, untouchedTable()) << c.name;
    }
}

TEST(LanguageFile, ReadErrorReported)
{
#ifdef Q_OS_LINUX
    // Reading this process's memory file from its start fails with an I/O
    // error, although it is a regular file that opens.
    TestEnvironment env;
    const QString link = env.path(QStringLiteral("Broken.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), link));
    LangText table = untouchedTable();
    const LanguageReadResult result = readLanguageFile(link, table);
    EXPECT_EQ(result.status, Status::ReadFailed);
    EXPECT_FALSE(result.description.isEmpty());
    EXPECT_EQ(table, untouchedTable());
#else
    GTEST_SKIP() << "needs a file that opens but cannot be read";
#endif
}

TEST(LanguageFile, HugeFileReadOnlyAsFarAsTheLimit)
{
    // 70 records, then more than the limit of one endless line.
    const QByteArray endless(maxLanguageFileBytes, 'x');
    const auto [loaded, table] = readBytes(fillerRecords(1, 70) + endless);
    EXPECT_EQ(loaded.status, Status::Loaded);
    EXPECT_EQ(table.entry(70), fillerText(70));

    // The limit falls inside the records: what lies before it is stored, and
    // the record the limit cuts keeps its previous value.
    const LangText before = untouchedTable();
    const auto [cut, cutTable] = readBytes(fillerRecords(1, 2) + "L3,\"" + endless + "\"\r\n" + fillerRecords(4, 70));
    EXPECT_EQ(cut.status, Status::ReadFailed);
    EXPECT_EQ(cut.recordsRead, 2);
    EXPECT_TRUE(cut.description.contains(QStringLiteral("too large"))) << cut.description.toStdString();
    EXPECT_EQ(cutTable.entry(2), fillerText(2));
    EXPECT_EQ(cutTable.entry(3), before.entry(3));
}

TEST(LanguageFile, LimitCuttingACharacterKeepsUtf8)
{
    // Two-byte characters from an odd offset: the limit splits one of them,
    // which must not make the file look like the single-byte code page.
    QByteArray bytes = "a,\"\xC3\xA4\"\r\n" + fillerRecords(2, 70) + "x";
    if ((maxLanguageFileBytes - bytes.size()) % 2 == 0)
        bytes += "x";
    while (bytes.size() <= maxLanguageFileBytes)
        bytes += "\xC3\xA4";
    const auto [result, table] = readBytes(bytes);
    EXPECT_EQ(result.status, Status::Loaded);
    EXPECT_EQ(table.entry(1), QString::fromUtf8("\xC3\xA4"));
}

// Interesting and once-troublesome inputs, kept as files: whatever they hold,
// the reader returns, stores only the records it reports, and stores no more
// text than the file has bytes.
TEST(LanguageFile, CorpusReplays)
{
    const QDir corpus(QStringLiteral(TINTWELL_LANG_CORPUS_DIR));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = corpus.filePath(name);
        LangText table = untouchedTable();
        const LanguageReadResult result = readLanguageFile(path, table);
        ASSERT_GE(result.recordsRead, 0);
        ASSERT_LE(result.recordsRead, entryCount);
        EXPECT_EQ(result.status == Status::Loaded, result.recordsRead >= requiredEntries);
        EXPECT_NE(result.status, Status::NotFound);
        EXPECT_NE(result.status, Status::CannotOpen);
        qsizetype stored = 0;
        for (int k = 1; k <= result.recordsRead; ++k)
            stored += table.entry(k).size();
        EXPECT_LE(stored, QFileInfo(path).size());
        // A whole file empties the optional entries it lacks; a failed read
        // leaves every entry it did not reach as it was.
        for (int k = result.recordsRead + 1; k <= entryCount; ++k) {
            if (result.status == Status::Loaded)
                EXPECT_FALSE(table.has(k)) << "entry " << k;
            else
                EXPECT_EQ(table.entry(k), untouchedTable().entry(k)) << "entry " << k;
        }
    }
}

}  // namespace
}  // namespace tintwell::test
