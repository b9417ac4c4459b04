#include "lang/languagefile.h"

#include "langtestfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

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

class FieldRules : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldRules, ReadsTheEntries)
{
    const FieldCase& c = GetParam();
    const auto [result, table] = readBytes(c.head + fillerRecords(c.headRecords + 1, LangText::Count));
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
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageFile, WhatFollowsTheSeventiethRecordIsIgnored)
{
    const auto [result, table] =
        readBytes(fillerRecords(1, 70) + "L71,\"never read\r\n\xFF\xFE garbage,,,\"\"\r\n" + fillerRecords(72, 5000));
    EXPECT_EQ(result.status, Status::Loaded);
    EXPECT_EQ(result.recordsRead, 70);
    for (int k = 1; k <= 70; ++k)
        EXPECT_EQ(table.entry(k), fillerText(k));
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
                         [](const auto& info) { return std::string(info.param.name); });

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
        ASSERT_LE(result.recordsRead, 70);
        EXPECT_EQ(result.status == Status::Loaded, result.recordsRead == 70);
        EXPECT_NE(result.status, Status::NotFound);
        EXPECT_NE(result.status, Status::CannotOpen);
        qsizetype stored = 0;
        for (int k = 1; k <= result.recordsRead; ++k)
            stored += table.entry(k).size();
        EXPECT_LE(stored, QFileInfo(path).size());
        for (int k = result.recordsRead + 1; k <= 70; ++k)
            EXPECT_EQ(table.entry(k), untouchedTable().entry(k)) << "entry " << k;
    }
}

}  // namespace
}  // namespace tintwell::test
