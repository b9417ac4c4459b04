#include "lang/languagefile.h"
#include "lang/languagelist.h"
#include "lang/loadlanguage.h"

#include "core/launcherstate.h"

#include <QDir>
#include <QFile>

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
    QStringList listedFiles;
    for (const QString& name : lines)
        listedFiles << name + QStringLiteral(".txt");
    files.sort();
    listedFiles.sort();
    EXPECT_EQ(listedFiles, files);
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
