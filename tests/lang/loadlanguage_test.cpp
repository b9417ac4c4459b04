#include "lang/loadlanguage.h"

#include "langtestfiles.h"
#include "casename.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace tintwell::test {
namespace {

TEST(LoadLanguage, FilePathIsFolderSeparatorNameTxt)
{
    EXPECT_EQ(languageFilePath(QStringLiteral("/opt/tintwell"), QStringLiteral("Finnish")),
              QStringLiteral("/opt/tintwell") + QDir::separator() + QStringLiteral("Finnish.txt"));
    EXPECT_EQ(languageFilePath(QStringLiteral("/opt/tintwell"), QString()),
              QStringLiteral("/opt/tintwell") + QDir::separator() + QStringLiteral(".txt"));
}

// Each row: what the program folder holds for the language "X", the table
// before loading, and what loading must answer and leave in the table.
struct LoadCase {
    const char* name;
    std::function<void(const TestEnvironment&)> prepare;
    QString previousNotFoundText;
    bool apply;
    std::function<bool(const QString& errorText, const TestEnvironment&)> errorTextFits;
    int recordsReplaced;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadLanguageRows : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadLanguageRows, AnswersAndTable)
{
    const LoadCase& c = GetParam();
    TestEnvironment env;
    c.prepare(env);
    LangText table = untouchedTable();
    table.setEntry(langentry::fileNotFound, c.previousNotFoundText);
    const LangText before = table;

    const LanguageLoad load = loadLanguage(env.folder(), QStringLiteral("X"), table);

    EXPECT_EQ(load.apply, c.apply);
    EXPECT_TRUE(c.errorTextFits(load.errorText, env)) << load.errorText.toStdString();
    for (int k = 1; k <= 70; ++k) {
        if (k <= c.recordsReplaced)
            EXPECT_EQ(table.entry(k), fillerText(k)) << "entry " << k;
        else
            EXPECT_EQ(table.entry(k), before.entry(k)) << "entry " << k;
    }
}

bool isEmptyText(const QString& text, const TestEnvironment&) { return text.isEmpty(); }

bool namesTheFile(const QString& text, const TestEnvironment& env)
{
    return text.contains(env.path(QStringLiteral("X.txt")));
}

const LoadCase loadCases[] = {
    {"Loaded", [](const TestEnvironment& env) { env.writeFile("X.txt", fillerRecords(1, 70)); }, "Not found", true,
     isEmptyText, 70},
    // The box shows the not-found text of the language that is active.
    {"MissingWhileAnotherLanguageIsActive", [](const TestEnvironment&) {}, "Datei nicht gefunden", false,
     [](const QString& text, const TestEnvironment&) { return text == QStringLiteral("Datei nicht gefunden"); }, 0},
    {"MissingBeforeAnyLanguage", [](const TestEnvironment&) {}, "", false, isEmptyText, 0},
    {"FolderNamedLikeTheFile", [](const TestEnvironment& env) { QDir(env.folder()).mkdir("X.txt"); }, "Not found",
     false, namesTheFile, 0},
    {"EndedEarly", [](const TestEnvironment& env) { env.writeFile("X.txt", fillerRecords(1, 69)); }, "Not found",
     false,
     [](const QString& text, const TestEnvironment& env) {
         return namesTheFile(text, env) && text.contains(QStringLiteral("too early"));
     },
     69},
#ifdef Q_OS_LINUX
    {"ReadFailure",
     [](const TestEnvironment& env) { QFile::link(QStringLiteral("/proc/self/mem"), env.path("X.txt")); },
     "Not found", false, [](const QString& text, const TestEnvironment&) { return !text.isEmpty(); }, 0},
#endif
};

INSTANTIATE_TEST_SUITE_P(LoadLanguage, LoadLanguageRows, ::testing::ValuesIn(loadCases),
                         test::CaseName());

}  // namespace
}  // namespace tintwell::test
