#include "lang/loadlanguage.h"

#include "langtestfiles.h"
#include "casename.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Names that do not name a file beside the program are refused as not
// found, even where a file exists at the place the name would lead to; each
// such file is laid out here so that a name resolved anyway would load.
TEST(LoadLanguage, NamesThatLeaveTheProgramFolderAreNotFound)
{
    TestEnvironment env;
    QDir(env.folder()).mkpath(QStringLiteral("program/sub"));
    const QString program = env.path(QStringLiteral("program"));
    const QByteArray language = fillerRecords(1, 70);
    env.writeFile(QStringLiteral("secret.txt"), language);
    env.writeFile(QStringLiteral("program/sub/inner.txt"), language);
    env.writeFile(QStringLiteral("program/.txt"), language);
    env.writeFile(QStringLiteral("program/..txt"), language);
    env.writeFile(QStringLiteral("program/...txt"), language);
    env.writeFile(QStringLiteral("program/Cut"), language);
#ifndef Q_OS_WIN
    // Legal file names here, and still refused: they would name other places
    // on Windows.
    env.writeFile(QStringLiteral("program/..\\secret.txt"), language);
    env.writeFile(QStringLiteral("program/C:secret.txt"), language);
#endif
    const QString absolute = env.path(QStringLiteral("secret"));
    const QString refused[] = {
        QStringLiteral("../secret"),  QStringLiteral("..\\secret"), absolute,
        QDir::toNativeSeparators(absolute), QStringLiteral("sub/inner"), QStringLiteral("sub\\inner"),
        QStringLiteral("C:secret"),   QStringLiteral("C:\\secret"),  QStringLiteral("\\\\server\\share\\x"),
        QString(),                    QStringLiteral("."),          QStringLiteral(".."),
        QStringLiteral("Cut") + QChar(u'\0') + QStringLiteral("tail"),
    };
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        LangText table = untouchedTable();
        table.setEntry(langentry::fileNotFound, QStringLiteral("Not found"));
        const LangText before = table;
        EXPECT_FALSE(isPlainLanguageName(name));
        const LanguageLoad load = loadLanguage(program, name, table);
        EXPECT_FALSE(load.apply);
        EXPECT_EQ(load.errorText, QStringLiteral("Not found"));
        EXPECT_EQ(table, before);
    }

    // Dots, commas and blanks inside a name are the name's own.
    const QString accepted[] = {QStringLiteral("..x"), QStringLiteral("a,b"), QStringLiteral("Suomi (fi) 2.0")};
    for (const QString& name : accepted) {
        SCOPED_TRACE(name.toStdString());
        env.writeFile(QStringLiteral("program/") + name + QStringLiteral(".txt"), language);
        LangText table;
        EXPECT_TRUE(loadLanguage(program, name, table).apply);
    }
}

#ifdef Q_OS_UNIX
// A pipe and the real file take turns under the language file's name while
// the language is loaded again and again. Whenever the open meets the pipe,
// the load must refuse it at once; a check of the name before a blocking
// open would, now and then, wait on the pipe for good.
TEST(LoadLanguage, PipeSwappedInUnderTheNameNeverBlocks)
{
    TestEnvironment env;
    env.writeFile(QStringLiteral("real"), fillerRecords(1, 70));
    const QByteArray real = QFile::encodeName(env.path(QStringLiteral("real")));
    const QByteArray pipe = QFile::encodeName(env.path(QStringLiteral("pipe")));
    const QByteArray staged = QFile::encodeName(env.path(QStringLiteral("staged")));
    const QByteArray name = QFile::encodeName(env.path(QStringLiteral("X.txt")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    ASSERT_EQ(::link(real.constData(), name.constData()), 0);

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        // link + rename: the name always exists, and each swap is atomic.
        while (!stop) {
            for (const QByteArray& source : {pipe, real}) {
                if (::link(source.constData(), staged.constData()) == 0)
                    ::rename(staged.constData(), name.constData());
            }
        }
    });

    int applied = 0;
    int refused = 0;
    const bool inTime = finishesWithin(
        30000,
        [&] {
            // Until both outcomes have been seen a good number of times.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while ((applied < 50 || refused < 50) && std::chrono::steady_clock::now() < deadline) {
                LangText table;
                const LanguageLoad load = loadLanguage(env.folder(), QStringLiteral("X"), table);
                if (load.apply) {
                    ++applied;
                } else {
                    ++refused;
                    EXPECT_TRUE(load.errorText.contains(QStringLiteral("not a regular file")))
                        << load.errorText.toStdString();
                }
            }
        },
        [&] { releasePipeReader(QString::fromLocal8Bit(pipe)); });
    stop = true;
    swapper.join();

    EXPECT_TRUE(inTime) << "a load waited on the pipe";
    EXPECT_GE(applied, 50);
    EXPECT_GE(refused, 50);
}
#endif

}  // namespace
}  // namespace tintwell::test
