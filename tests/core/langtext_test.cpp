#include "core/langtext.h"

#include <gtest/gtest.h>

#include <set>

namespace tintwell::test {
namespace {

// A message shows the language's text where the table holds the entry, even
// an empty one, and its built-in English otherwise; an entry every language
// file holds has no English of its own, so a table without a language shows
// it empty.
TEST(LanguageText, GivesTheTablesTextOrTheBuiltInEnglish)
{
    LangText texts;
    texts.setEntry(langentry::sourceIsFolder, QStringLiteral("%1 ist ein Ordner."));
    texts.setEntry(langentry::reasonDiskFull, QString());
    EXPECT_EQ(languageText(texts, langentry::sourceIsFolder), QStringLiteral("%1 ist ein Ordner."));
    EXPECT_TRUE(languageText(texts, langentry::reasonDiskFull).isEmpty());
    EXPECT_EQ(languageText(texts, langentry::reasonNotAFile), QStringLiteral("it is a folder, not a file"));
    EXPECT_TRUE(languageText(texts, langentry::fileNotFound).isEmpty());

    // A table cut short (a language file of fewer entries than the program
    // knows) still gives the English of what it lacks.
    const LangText shortTable(requiredEntries);
    EXPECT_EQ(languageText(shortTable, langentry::settingsNotRead), builtInText(langentry::settingsNotRead));
}

// The message table: each entry once, in order, inside the entries the
// program knows; English exactly for the optional ones. No message is a
// caption, so no window may show one as its own text.
// A value is put in as it is, whatever it holds, and a translation may
// order the values its own way or leave one out.
TEST(LanguageText, PlaceholdersAreFilledInOnePass)
{
    const struct {
        const char* text;
        QStringList values;
        const char* filled;
    } cases[] = {
        {"%1 of %2", {"3", "10"}, "3 of 10"},
        {"in %2: %1", {"a.bmp", "/pics"}, "in /pics: a.bmp"},
        {"%1 is gone", {"/tmp/%2 and %1", "unused"}, "/tmp/%2 and %1 is gone"},
        {"only %2", {"left out", "this"}, "only this"},
        {"100% done, %3 stays", {"x", "y"}, "100% done, %3 stays"},
        {"ends in %", {"x"}, "ends in %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillPlaceholders(QString::fromUtf8(c.text), c.values), QString::fromUtf8(c.filled)) << c.text;
}

TEST(LanguageText, MessageTableHoldsEachEntryOnceWithItsEnglish)
{
    std::set<int> seen;
    int previous = 0;
    for (const MessageEntry& message : messageEntries) {
        SCOPED_TRACE(message.entry);
        EXPECT_TRUE(seen.insert(message.entry).second);
        EXPECT_GT(message.entry, previous);
        previous = message.entry;
        EXPECT_GE(message.entry, 1);
        EXPECT_LE(message.entry, entryCount);
        EXPECT_NE(message.entry, langentry::languageName);
        EXPECT_EQ(message.builtIn == nullptr, message.entry <= requiredEntries);
        EXPECT_FALSE(isCaptionEntry(message.entry));
    }
    EXPECT_TRUE(isCaptionEntry(1));
    EXPECT_TRUE(isCaptionEntry(langentry::toolNotFoundNote));
    EXPECT_FALSE(isCaptionEntry(langentry::languageName));
    EXPECT_FALSE(isCaptionEntry(entryCount + 1));
}

}  // namespace
}  // namespace tintwell::test
