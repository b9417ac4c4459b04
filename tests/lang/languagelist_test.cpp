#include "lang/languagelist.h"

#include "casename.h"
#include "testsupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

namespace tintwell::test {
namespace {

struct ListCase {
    const char* name;
    std::optional<QByteArray> file;  // nothing: no languages.txt at all
    QStringList expected;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ListLanguages : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListLanguages, ReadsTheNames)
{
    const ListCase& c = GetParam();
    TestEnvironment env;
    if (c.file)
        env.writeFile(QStringLiteral("languages.txt"), *c.file);
    EXPECT_EQ(listLanguages(env.folder()), c.expected);
}

// One line more than the menu offers, and the names that are kept of it.
QByteArray oneLineTooMany()
{
    QByteArray bytes;
    for (int k = 1; k <= maxLanguages + 1; ++k)
        bytes += "Lang" + QByteArray::number(k) + "\r\n";
    return bytes;
}
QStringList firstLanguagesOfTheCap()
{
    QStringList names;
    for (int k = 1; k <= maxLanguages; ++k)
        names << QStringLiteral("Lang%1").arg(k);
    return names;
}

const ListCase listCases[] = {
    {"TwoLinesCrLf", "English\r\nFinnish\r\n", {"English", "Finnish"}},
    {"TwoLinesLf", "English\nFinnish\n", {"English", "Finnish"}},
    {"LastLineWithoutLineEnd", "English\r\nFinnish", {"English", "Finnish"}},
    {"LinesBeyondTheCapAreIgnored", oneLineTooMany(), firstLanguagesOfTheCap()},
    {"EmptyLineIsAnEmptyName", "English\r\n\r\nGerman\r\n", {"English", "", "German"}},
    // A name is the whole line, blanks and letter case included.
    {"WholeLineIsTheName", " English \r\nfinnish\r\n", {" English ", "finnish"}},
    {"Utf8Name", "Fran\xC3\xA7" "ais\r\n", {QString::fromUtf8("Fran\xC3\xA7" "ais")}},
    {"Windows1252Name", "Fran\xE7" "ais\r\n", {QString::fromUtf8("Fran\xC3\xA7" "ais")}},
    {"EmptyFile", "", {}},
    {"Missing", std::nullopt, {}},
};

INSTANTIATE_TEST_SUITE_P(LanguageList, ListLanguages, ::testing::ValuesIn(listCases),
                         test::CaseName());

TEST(LanguageList, FolderInsteadOfFileGivesNoNames)
{
    TestEnvironment env;
    QDir(env.folder()).mkdir(QStringLiteral("languages.txt"));
    EXPECT_TRUE(listLanguages(env.folder()).isEmpty());
}

TEST(LanguageList, CutOffLastLineIsNoName)
{
    // Only the start of a longer file was read: its last line may be cut.
    EXPECT_EQ(languageNames(u"English\r\nFinn", false), QStringList{QStringLiteral("English")});
    EXPECT_EQ(languageNames(u"English\r\nFinn", true), (QStringList{"English", "Finn"}));
}

}  // namespace
}  // namespace tintwell::test
