#include "lang/languagefile.h"
#include "lang/languagelist.h"
#include "lang/loadlanguage.h"

#include "core/launcherstate.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>


namespace tintwell::test {
namespace {

const QString dataFolder = QStringLiteral(TINTWELL_DATA_DIR);

// The shipped languages are the names in languages.txt: every test here
// reads them from there.
QStringList shippedLanguages() { return listLanguages(dataFolder); }

// languages.txt names every language file in data/ and only those, one a
// line with CR LF, no more than the Languages menu shows; English, the
// default language, among them.
TEST(ShippedLanguages, ListNamesEveryLanguageFileOnce)
{
    QFile list(dataFolder + QStringLiteral("/languages.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray bytes = list.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    for (const QString& line : lines)
        EXPECT_FALSE(line.isEmpty() || line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
    EXPECT_EQ(shippedLanguages(), lines);
    EXPECT_LE(lines.size(), maxLanguages);
    EXPECT_TRUE(lines.contains(defaultLanguage()));

    QStringList files = QDir(dataFolder).entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const char* other : {"CMakeLists.txt", "help.txt", "languages.txt"})
        files.removeAll(QString::fromLatin1(other));
    // A language's own help notes (help-German.txt) belong to a listed
    // language.
    for (const QString& file : QStringList(files)) {
        if (file.startsWith(QStringLiteral("help-"))) {
            EXPECT_TRUE(lines.contains(file.mid(5).chopped(4))) << file.toStdString() << " has no language";
            files.removeAll(file);
        }
    }
    QStringList listedFiles;
    for (const QString& name : lines)
        listedFiles << name + QStringLiteral(".txt");
    files.sort();
    listedFiles.sort();
    EXPECT_EQ(listedFiles, files);
}

QString readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The documents that name the shipped languages are made from languages.txt,
// so a language added there appears in each.
TEST(ShippedLanguages, DocumentsNameEveryOne)
{
    const QStringList languages = shippedLanguages();
    ASSERT_FALSE(languages.isEmpty());
    struct Document {
        const char* path;
        QString (*named)(const QString& language);
    };
    const Document documents[] = {
        {TINTWELL_WINDOWS_README, [](const QString& language) { return language + QStringLiteral(".txt"); }},
        {TINTWELL_MAN_PAGE, [](const QString& language) { return language + QStringLiteral(".txt"); }},
        {TINTWELL_METAINFO, [](const QString& language) { return language; }},
        // Written by hand: its Languages section names each file.
        {TINTWELL_README, [](const QString& language) { return QLatin1Char('`') + language + QStringLiteral(".txt`"); }},
    };
    for (const Document& document : documents) {
        const QString path = QString::fromUtf8(document.path);
        if (!QFile::exists(path) && QString::fromUtf8(document.path) != QLatin1String(TINTWELL_WINDOWS_README) &&
            QString::fromUtf8(document.path) != QLatin1String(TINTWELL_README))
            continue;  // not made on this platform
        SCOPED_TRACE(document.path);
        const QString text = readAll(path);
        EXPECT_FALSE(text.contains(QStringLiteral("@TINTWELL_"))) << "a placeholder was left";
        for (const QString& language : languages)
            EXPECT_TRUE(text.contains(document.named(language))) << language.toStdString();
    }
}

// docs/translating.md lists the optional entries by number with the label of
// each group's first and last line in English.txt; the rows must cover
// every entry after the required ones, in order, and the entry count it
// states must be the program's.
TEST(ShippedLanguages, TranslatorsGuideNamesTheEntriesAsTheyAre)
{
    const QString guide = readAll(QStringLiteral(TINTWELL_TRANSLATING_GUIDE));
    QFile english(languageFilePath(dataFolder, defaultLanguage()));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QStringList labels;  // labels[k - 1] is the label of entry k
    for (const QByteArray& line : english.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            labels << QString::fromUtf8(line.left(line.indexOf(',')));
    }
    ASSERT_EQ(labels.size(), entryCount);

    const QRegularExpression row(
        QStringLiteral("^\\| (\\d+)(?: to (\\d+))? \\| `([^`]+)`(?: to `([^`]+)`)? \\|"),
        QRegularExpression::MultilineOption);
    int next = requiredEntries + 1;
    for (auto match = row.globalMatch(guide); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        SCOPED_TRACE(m.captured(0).toStdString());
        EXPECT_EQ(first, next) << "the rows leave out or repeat entries";
        ASSERT_TRUE(first <= last && last <= entryCount) << "entry " << last << " does not exist";
        EXPECT_EQ(m.captured(3), labels[first - 1]);
        EXPECT_EQ(m.captured(4).isEmpty() ? m.captured(3) : m.captured(4), labels[last - 1]);
        next = last + 1;
    }
    EXPECT_EQ(next, entryCount + 1) << "the guide's table stops at entry " << next - 1;

    const QRegularExpression count(QStringLiteral("\\((\\d+) in this version\\)"));
    const QRegularExpressionMatch stated = count.match(guide);
    ASSERT_TRUE(stated.hasMatch());
    EXPECT_EQ(stated.captured(1).toInt(), entryCount);
}

class ShippedLanguage : public ::testing::TestWithParam<QString> {};

// The shipped files hold every entry the program knows, the optional ones too.
TEST_P(ShippedLanguage, LoadsWithEveryEntry)
{
    LangText table;
    const LanguageReadResult result =
        readLanguageFile(languageFilePath(dataFolder, GetParam()), table);
    EXPECT_EQ(result.status, LanguageReadResult::Status::Loaded) << result.description.toStdString();
    EXPECT_EQ(result.recordsRead, entryCount);
    for (int k = 1; k <= entryCount; ++k) {
        if (k != langentry::languageName) {
            EXPECT_FALSE(table.entry(k).trimmed().isEmpty()) << "entry " << k;
        }
    }
}

// Every text holding a comma must be quoted, or it would end at the comma
// and shift every later entry. Checked on the raw lines, so a file that
// happens to load with 70 records cannot hide the fault.
TEST_P(ShippedLanguage, RawLinesAreOneQuotedRecordEach)
{
    QFile file(languageFilePath(dataFolder, GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QList<QByteArray> lines = bytes.split('\n');
    ASSERT_TRUE(lines.last().isEmpty()) << "the last line has no line end";
    lines.removeLast();
    ASSERT_EQ(lines.size(), entryCount);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line.toStdString());
        EXPECT_TRUE(line.endsWith(u'\r'));
        const QString record = line.chopped(1);
        const qsizetype labelEnd = record.indexOf(u',');
        ASSERT_GT(labelEnd, 0);
        const QString text = record.mid(labelEnd + 1);
        if (text.contains(u',')) {
            EXPECT_TRUE(text.startsWith(u'"') && text.endsWith(u'"') && text.count(u'"') == 2);
        }
    }
}

// English.txt gives every message, entry for entry, the English the program
// shows without it, so that no user of English sees one text before a
// language is chosen and another after.
TEST(ShippedLanguages, EnglishFileHoldsEveryMessagesBuiltInText)
{
    LangText english;
    const LanguageReadResult read = readLanguageFile(languageFilePath(dataFolder, defaultLanguage()), english);
    ASSERT_EQ(read.status, LanguageReadResult::Status::Loaded) << read.description.toStdString();
    for (const MessageEntry& message : messageEntries) {
        if (message.builtIn)
            EXPECT_EQ(english.entry(message.entry), builtInText(message)) << "entry " << message.entry;
    }
}

// Accelerators: at most one per caption, and never the last character.
TEST_P(ShippedLanguage, AcceleratorsAreSensible)
{
    LangText table;
    readLanguageFile(languageFilePath(dataFolder, GetParam()), table);
    for (int k = 1; k <= table.size(); ++k) {
        if (!isCaptionEntry(k))
            continue;
        const QString text = table.entry(k);
        QString withoutDoubled = text;
        withoutDoubled.remove(QStringLiteral("&&"));
        EXPECT_LE(withoutDoubled.count(u'&'), 1) << "entry " << k << ": " << text.toStdString();
        EXPECT_FALSE(withoutDoubled.endsWith(u'&')) << "entry " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, ShippedLanguage, ::testing::ValuesIn(shippedLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

}  // namespace
}  // namespace tintwell::test
