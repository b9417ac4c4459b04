#include "core/shortpath.h"
#include "core/tooljob.h"

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>

#include "casename.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tintwell {
namespace {

struct Rewrite {
    const char* name;
    QString input;
    QString expected;
};

void PrintTo(const Rewrite& rewrite, std::ostream* out)
{
    *out << '"' << rewrite.input.toStdString() << "\" -> \"" << rewrite.expected.toStdString() << '"';
}

class ShortNameTest : public ::testing::TestWithParam<Rewrite> {};

TEST_P(ShortNameTest, RewritesOneComponent)
{
    EXPECT_EQ(shortName(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Components, ShortNameTest,
    ::testing::Values(
        // No blank: unchanged, however long and whatever it holds.
        Rewrite{"NoBlankUnchanged", QStringLiteral("Conversions"), QStringLiteral("Conversions")},
        Rewrite{"LongNameWithoutBlankUnchanged", QStringLiteral("Program_Files_And_More"), QStringLiteral("Program_Files_And_More")},
        Rewrite{"Empty", QStringLiteral(""), QStringLiteral("")},
        Rewrite{"TabIsNoBlank", QStringLiteral("a\tb"), QStringLiteral("a\tb")},  // only blanks count
        // Blanks: removed, six characters kept, "~1" appended, case kept.
        Rewrite{"ProgramFiles", QStringLiteral("Program Files"), QStringLiteral("Progra~1")},
        Rewrite{"MyPictures", QStringLiteral("My Pictures"), QStringLiteral("MyPict~1")},
        Rewrite{"MyPictures2", QStringLiteral("My Pictures 2"), QStringLiteral("MyPict~1")},
        Rewrite{"ThreeWords", QStringLiteral("Long Folder Name"), QStringLiteral("LongFo~1")},
        Rewrite{"ShorterThanSix", QStringLiteral("a b"), QStringLiteral("ab~1")},
        Rewrite{"BlanksAtTheEdges", QStringLiteral("  ab  "), QStringLiteral("ab~1")},
        Rewrite{"OnlyABlank", QStringLiteral(" "), QStringLiteral("~1")},
        Rewrite{"RunsOfBlanksCaseKept", QStringLiteral("MY  BIG  DIR"), QStringLiteral("MYBIGD~1")},
        Rewrite{"Accented", QStringLiteral("Mes Données"), QStringLiteral("MesDon~1")},
        // A character outside the BMP is one character and never cut in half.
        Rewrite{"AstralCharactersNeverCut", QStringLiteral("a \U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7"),
                QStringLiteral("a\U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7\U0001F4F7~1")},
        Rewrite{"AstralCharacterFirst", QStringLiteral("\U0001F4F7 Photos"), QStringLiteral("\U0001F4F7Photo~1")}),
    test::CaseName());

class WindowsShortPathTest : public ::testing::TestWithParam<Rewrite> {};

TEST_P(WindowsShortPathTest, RewritesFolderPath)
{
    const QString input = GetParam().input;
    EXPECT_EQ(shortPath(input, PathStyle::Windows), GetParam().expected);
    EXPECT_EQ(input, GetParam().input) << "the argument must stay unchanged";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsShortPathTest,
    ::testing::Values(
        Rewrite{"ExecutableInFolderWithBlank", QStringLiteral("C:\\Program Files\\Bright\\bright.exe"), QStringLiteral("C:\\Progra~1\\Bright\\")},
        Rewrite{"FolderWithBlank", QStringLiteral("C:\\Program Files\\Bright"), QStringLiteral("C:\\Progra~1\\Bright\\")},
        Rewrite{"TrailingSeparatorKeptOnce", QStringLiteral("C:\\My Pictures\\"), QStringLiteral("C:\\MyPict~1\\")},
        Rewrite{"NoBlankGetsSeparator", QStringLiteral("D:\\Out"), QStringLiteral("D:\\Out\\")},
        Rewrite{"BlankInTheMiddle", QStringLiteral("D:\\Out\\Long Folder Name\\Sub"), QStringLiteral("D:\\Out\\LongFo~1\\Sub\\")},
        Rewrite{"DriveRoot", QStringLiteral("C:\\"), QStringLiteral("C:\\")},
        Rewrite{"DriveWithoutSeparator", QStringLiteral("C:"), QStringLiteral("C:\\")},
        Rewrite{"ExecutableNameWithCapitalB", QStringLiteral("C:\\Tools\\Bright.exe"), QStringLiteral("C:\\Tools\\")},
        Rewrite{"ExecutableNameInCapitalsStays", QStringLiteral("C:\\Tools\\BRIGHT.EXE"), QStringLiteral("C:\\Tools\\BRIGHT.EXE\\")},
        Rewrite{"ShortComponent", QStringLiteral("C:\\a b"), QStringLiteral("C:\\ab~1\\")},
        Rewrite{"Empty", QStringLiteral(""), QStringLiteral("\\")},
        Rewrite{"LongComponentWithoutBlank", QStringLiteral("D:\\Conversions"), QStringLiteral("D:\\Conversions\\")},
        // Names that shorten alike are not told apart.
        Rewrite{"NamesThatShortenAlike", QStringLiteral("C:\\My Pictures\\My Pictures 2"), QStringLiteral("C:\\MyPict~1\\MyPict~1\\")},
        // The head is never examined, even when it holds a blank.
        Rewrite{"BlankInTheHead", QStringLiteral("C: \\a b"), QStringLiteral("C: \\ab~1\\")},
        // The letter before "right.exe" goes whatever it is; the match is case-sensitive.
        Rewrite{"AnyLetterBeforeRightExe", QStringLiteral("C:\\Tools\\xright.exe"), QStringLiteral("C:\\Tools\\")},
        Rewrite{"RightExeIsCaseSensitive", QStringLiteral("C:\\Tools\\Right.exe"), QStringLiteral("C:\\Tools\\Right.exe\\")},
        Rewrite{"ExecutableNameWithBlank", QStringLiteral("C:\\Tools\\my bright.exe"), QStringLiteral("C:\\Tools\\mybrig~1\\")},
        // A result of exactly nine characters ending in "right.exe" (and so
        // shorter than the ten to drop) leaves nothing but the separator.
        Rewrite{"NineCharactersLeaveTheSeparator", QStringLiteral("right.exe"), QStringLiteral("\\")},
        Rewrite{"RightExeAtTheRoot", QStringLiteral("C:\\right.exe"), QStringLiteral("C:\\")},
        Rewrite{"ExecutableAtTheRoot", QStringLiteral("C:\\bright.exe"), QStringLiteral("C:\\")},
        // Too short for a full head.
        Rewrite{"TooShortForAHead", QStringLiteral("C"), QStringLiteral("C\\")}),
    test::CaseName());

class PosixShortPathTest : public ::testing::TestWithParam<Rewrite> {};

TEST_P(PosixShortPathTest, RewritesFolderPath)
{
    EXPECT_EQ(shortPath(GetParam().input, PathStyle::Posix), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PosixShortPathTest,
    ::testing::Values(
        Rewrite{"ExecutableInFolderWithBlank", QStringLiteral("/opt/Program Files/Bright/bright.exe"), QStringLiteral("/opt/Progra~1/Bright/")},
        Rewrite{"FolderWithBlank", QStringLiteral("/opt/Program Files/Bright"), QStringLiteral("/opt/Progra~1/Bright/")},
        Rewrite{"TrailingSeparatorKeptOnce", QStringLiteral("/home/me/My Pictures/"), QStringLiteral("/home/me/MyPict~1/")},
        Rewrite{"NoBlankGetsSeparator", QStringLiteral("/out"), QStringLiteral("/out/")},
        Rewrite{"BlankInTheMiddle", QStringLiteral("/out/Long Folder Name/Sub"), QStringLiteral("/out/LongFo~1/Sub/")},
        Rewrite{"Root", QStringLiteral("/"), QStringLiteral("/")},
        Rewrite{"Empty", QStringLiteral(""), QStringLiteral("/")},
        Rewrite{"ExecutableNameWithCapitalB", QStringLiteral("/tools/Bright.exe"), QStringLiteral("/tools/")},
        Rewrite{"ExecutableNameInCapitalsStays", QStringLiteral("/tools/BRIGHT.EXE"), QStringLiteral("/tools/BRIGHT.EXE/")},
        Rewrite{"ShortComponent", QStringLiteral("/a b"), QStringLiteral("/ab~1/")},
        Rewrite{"LongComponentWithoutBlank", QStringLiteral("/Conversions"), QStringLiteral("/Conversions/")},
        Rewrite{"ExecutableAtTheRoot", QStringLiteral("/bright.exe"), QStringLiteral("/")},
        Rewrite{"RightExeAtTheRoot", QStringLiteral("/right.exe"), QStringLiteral("/")},
        Rewrite{"NineCharactersLeaveTheSeparator", QStringLiteral("right.exe"), QStringLiteral("/")},
        // A backslash is an ordinary character here.
        Rewrite{"BackslashIsOrdinary", QStringLiteral("/C:\\My Pictures"), QStringLiteral("/C:\\MyP~1/")}),
    test::CaseName());

TEST(ShortPath, VeryLongPathWithManyBlankComponents)
{
    QString path = QStringLiteral("C:");
    QString expected = QStringLiteral("C:");
    for (int i = 0; i < 5000; ++i) {
        path += QStringLiteral("\\Some Folder");
        expected += QStringLiteral("\\SomeFo~1");
    }
    EXPECT_EQ(shortPath(path, PathStyle::Windows), expected + QLatin1Char('\\'));
}

#ifdef Q_OS_WIN

// Real short names: a folder that exists goes in under the name the file
// system gives it, so two folders that the text rule makes alike stay apart.
TEST(CommandShortPath, AFolderThatExistsGoesInUnderItsRealShortName)
{
    test::TestEnvironment env;
    QDir().mkpath(env.path(QStringLiteral("My Pictures")));
    QDir().mkpath(env.path(QStringLiteral("My Pictures 2")));
    const QString first = commandShortPath(env.path(QStringLiteral("My Pictures")), PathStyle::Windows);
    const QString second = commandShortPath(env.path(QStringLiteral("My Pictures 2")), PathStyle::Windows);
    if (!realShortForm(env.path(QStringLiteral("My Pictures 2"))))
        GTEST_SKIP() << "this volume keeps no short names";
    EXPECT_FALSE(first.contains(QLatin1Char(' ')));
    EXPECT_FALSE(second.contains(QLatin1Char(' ')));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith(QLatin1Char('\\')));
    // Each short name reaches its own folder. (Wine's canonical paths keep
    // short names, so a file inside tells which folder a name reaches.)
    env.writeFile(QStringLiteral("My Pictures 2/only here.bmp"), "x");
    EXPECT_TRUE(QFileInfo::exists(second + QStringLiteral("only here.bmp"))) << second.toStdString();
    EXPECT_FALSE(QFileInfo::exists(first + QStringLiteral("only here.bmp"))) << first.toStdString();

    // The tool's full file name keeps shortPath()'s rule for its name.
    env.writeFile(QStringLiteral("My Pictures/bright.exe"), "x");
    EXPECT_EQ(commandShortPath(env.path(QStringLiteral("My Pictures/bright.exe")), PathStyle::Windows), first);

    // The command text Go! starts names the folders that are there.
    ToolJob job;
    job.style = PathStyle::Windows;
    job.toolSetting = env.path(QStringLiteral("My Pictures"));
    job.inputFolder = env.path(QStringLiteral("My Pictures 2"));
    job.inputName = QStringLiteral("tree.bmp");
    job.outputFolder = env.path(QStringLiteral("My Pictures"));
    job.outputName = QStringLiteral("small.pcx");
    EXPECT_EQ(job.commandText(),
              first + QStringLiteral("bright.exe ") + second + QStringLiteral("tree.bmp ") + first +
                  QStringLiteral("small.pcx"));
}

// Only a component with a blank takes its real short name; the others,
// however long, go in as written, so a path without blanks is unchanged.
TEST(CommandShortPath, ComponentsWithoutBlanksStayAsWritten)
{
    test::TestEnvironment env;
    QDir().mkpath(env.path(QStringLiteral("Conversions/My Pictures 2/Thumbnails")));
    const QString plain = env.path(QStringLiteral("Conversions"));
    EXPECT_EQ(commandShortPath(plain, PathStyle::Windows), plain + QLatin1Char('\\'));

    const QString mixed = env.path(QStringLiteral("Conversions/My Pictures 2/Thumbnails"));
    if (!realShortForm(mixed))
        GTEST_SKIP() << "this volume keeps no short names";
    const QString shortened = commandShortPath(mixed, PathStyle::Windows);
    EXPECT_FALSE(shortened.contains(QLatin1Char(' '))) << shortened.toStdString();
    EXPECT_TRUE(shortened.startsWith(plain + QLatin1Char('\\'))) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("\\Thumbnails\\"))) << shortened.toStdString();
    EXPECT_TRUE(QFileInfo(shortened).isDir()) << shortened.toStdString();
}

// An input file whose name holds a blank goes in by its own real short
// name, as its folder does, so the tool reads it as one word; Go! then
// starts that job instead of refusing it.
TEST(CommandFileName, AFileWithABlankGoesInUnderItsRealShortName)
{
    test::TestEnvironment env;
    env.writeFile(QStringLiteral("My Pictures/tr one.tga"), "x");
    const QString folder = env.path(QStringLiteral("My Pictures"));
    if (!realShortForm(folder + QStringLiteral("\\tr one.tga")))
        GTEST_SKIP() << "this volume keeps no short names";
    const auto name = commandFileName(folder, QStringLiteral("tr one.tga"), PathStyle::Windows);
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->contains(QLatin1Char(' '))) << name->toStdString();
    const QString shortFolder = commandShortPath(folder, PathStyle::Windows);
    EXPECT_TRUE(QFileInfo(shortFolder + *name).isFile()) << (shortFolder + *name).toStdString();
    EXPECT_EQ(commandFileName(folder, QStringLiteral("plain.tga"), PathStyle::Windows), QStringLiteral("plain.tga"));
    // A file that is not there has no short name: the blank would split it.
    EXPECT_FALSE(commandFileName(folder, QStringLiteral("no such.tga"), PathStyle::Windows).has_value());

    ToolJob job;
    job.style = PathStyle::Windows;
    job.toolSetting = folder;
    job.inputFolder = folder;
    job.inputName = QStringLiteral("tr one.tga");
    job.outputFolder = folder;
    job.outputName = QStringLiteral("out.pcx");
    EXPECT_EQ(job.commandText().count(QLatin1Char(' ')), 2) << job.commandText().toStdString();
    EXPECT_TRUE(job.commandText().contains(shortFolder + *name + QLatin1Char(' '))) << job.commandText().toStdString();

    LauncherState state;
    state.brightPath = folder;
    state.loadPath = folder + QLatin1Char('\\');
    state.savePath = env.path(QStringLiteral("out"));
    state.imageBaseName = QStringLiteral("tr one");
    state.imageExtension = QStringLiteral(".tga");
    JobChoices choices;
    choices.newName = QStringLiteral("result");
    test::RecordingLauncher launcher;
    const JobOutcome outcome = startJob(state, choices, env.store(), launcher, env.messages, PathStyle::Windows);
    EXPECT_EQ(outcome.concern, JobConcern::None);
    ASSERT_EQ(launcher.commands.size(), 1);
    EXPECT_TRUE(launcher.commands[0].contains(shortFolder + *name + QLatin1Char(' ')))
        << launcher.commands[0].toStdString();
}

// A name goes in by its short name when the ANSI code page would change
// it; the short name the file system gives reaches the same folder and
// survives the code page; a path without such names is left alone.
TEST(CommandShortPath, ANameTheCodePageLacksGoesInUnderItsRealShortName)
{
    const QString omega = QStringLiteral("\u03a9");
    EXPECT_TRUE(ansiCodePageCarries(QStringLiteral("plain name.bmp")));
    if (ansiCodePageCarries(omega))
        GTEST_SKIP() << "the ANSI code page " << ansiCodePage() << " has the Omega sign";
    EXPECT_FALSE(needsShortName(QStringLiteral("Conversions")));
    EXPECT_TRUE(needsShortName(omega + QStringLiteral("mega")));
    EXPECT_TRUE(needsShortName(QStringLiteral("a b")));

    test::TestEnvironment env;
    env.writeFile(omega + QStringLiteral("mega/only here.bmp"), "x");
    const QString folder = env.path(omega + QStringLiteral("mega"));
    if (!realShortForm(folder))
        GTEST_SKIP() << "this volume keeps no short names";
    const QString shortened = commandShortPath(folder, PathStyle::Windows);
    EXPECT_TRUE(ansiCodePageCarries(shortened)) << shortened.toStdString();
    EXPECT_TRUE(QFileInfo::exists(shortened + QStringLiteral("only here.bmp"))) << shortened.toStdString();
    EXPECT_FALSE(unreachablePart(folder, PathStyle::Windows).has_value());
    // A file that is not there is judged by nobody: the tool is to make it.
    EXPECT_FALSE(unreachablePart(folder + QStringLiteral("\\new ") + omega, PathStyle::Windows).has_value());
}

TEST(CommandShortPath, APathThatDoesNotExistKeepsTheTextRule)
{
    test::TestEnvironment env;
    const QString missing = env.path(QStringLiteral("No Such Folder\\Sub Dir"));
    EXPECT_EQ(commandShortPath(missing, PathStyle::Windows), shortPath(missing, PathStyle::Windows));
}

#endif

}  // namespace
}  // namespace tintwell
