// The command line that Go! hands to the launcher, for every rule that
// shapes it: the two modes, the output name and its extension, the output
// type switch, the same-location rule and the order of the last pieces.
#include "core/gocommand.h"
#include "core/launcherstate.h"

#include "examplejob.h"
#include "casename.h"
#include "testsupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tintwell {
namespace {

using test::exampleChoices;
using test::exampleState;

struct CommandCase {
    const char* name;
    std::function<void(LauncherState&, JobChoices&)> change;  // applied to the worked example
    QString expected;
    PathStyle style = PathStyle::Windows;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTest, GoStartsThisCommand)
{
    LauncherState state = exampleState();
    JobChoices choices = exampleChoices();
    GetParam().change(state, choices);

    test::TestEnvironment env;
    test::RecordingLauncher launcher;
    startJob(state, choices, env.store(), launcher, env.messages, GetParam().style);

    EXPECT_TRUE(env.messages.messages.empty());
    ASSERT_EQ(launcher.commands.size(), 1);
    EXPECT_EQ(launcher.commands.first(), GetParam().expected);
}

const QString tool = QStringLiteral("C:\\Progra~1\\Bright\\bright.exe ");

void multipleFiles(LauncherState& state, JobChoices& choices)
{
    state.fileMode = FileMode::Multiple;
    choices.namePrefix = QStringLiteral("tr");
    choices.inputType = InputType::Tga;
}

void pictureFolders(LauncherState& state, const QString& load, const QString& save, JobChoices& choices)
{
    state.loadPath = load;
    state.savePath = save;
    choices.useOriginalName = true;  // would pick imageBaseName, but only in another location
    choices.overwrite = false;
    state.switchString.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    ::testing::Values(
        // The worked examples.
        CommandCase{"singleFile", [](LauncherState&, JobChoices&) {},
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\small.pcx -colors 64 -o")},
        CommandCase{"multipleFiles", multipleFiles,
                    tool + QStringLiteral("C:\\MyPict~1\\tr*.tga D:\\Out\\ -colors 64 -o")},
        // Multiple files: an empty prefix and an empty name box still launch;
        // the name plays no part.
        CommandCase{"multipleFilesEmptyNameAndPrefix",
                    [](LauncherState& state, JobChoices& choices) {
                        state.fileMode = FileMode::Multiple;
                        choices.newName.clear();
                        choices.namePrefix.clear();
                        choices.inputType = InputType::Pcx;
                        choices.outputType = OutputType::Bmp;
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\*.pcx D:\\Out\\ -bmp -colors 64 -o")},
        CommandCase{"multipleFilesPrefixWithBlank",
                    [](LauncherState& state, JobChoices& choices) {
                        multipleFiles(state, choices);
                        choices.namePrefix = QStringLiteral("my tr");
                        choices.overwrite = false;
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\my tr*.tga D:\\Out\\ -colors 64")},
        // Output type: a switch for BMP and TGA, none at all for PCX.
        CommandCase{"bmpOutput", [](LauncherState&, JobChoices& c) { c.outputType = OutputType::Bmp; },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\small.bmp -bmp -colors 64 -o")},
        CommandCase{"tgaOutput", [](LauncherState&, JobChoices& c) { c.outputType = OutputType::Tga; },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\small.tga -tga -colors 64 -o")},
        CommandCase{"pcxOutputNoSwitchesNoOverwrite",
                    [](LauncherState& s, JobChoices& c) {
                        s.switchString.clear();
                        c.overwrite = false;
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\small.pcx")},
        CommandCase{"multipleFilesPcxOutput",
                    [](LauncherState& s, JobChoices& c) {
                        multipleFiles(s, c);
                        s.switchString.clear();
                        c.overwrite = false;
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\tr*.tga D:\\Out\\")},
        // The extension: kept when the last four characters name the type in
        // any case, otherwise appended in lower case.
        CommandCase{"extensionInMixedCaseKept",
                    [](LauncherState&, JobChoices& c) {
                        c.outputType = OutputType::Bmp;
                        c.newName = QStringLiteral("picture.Bmp");
                        c.overwrite = false;
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\picture.Bmp -bmp -colors 64")},
        CommandCase{"otherExtensionGetsOneAppended",
                    [](LauncherState&, JobChoices& c) {
                        c.outputType = OutputType::Bmp;
                        c.newName = QStringLiteral("picture.tga");
                        c.overwrite = false;
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\picture.tga.bmp -bmp -colors 64")},
        CommandCase{"upperCaseExtensionKept",
                    [](LauncherState&, JobChoices& c) {
                        c.newName = QStringLiteral("SMALL.PCX");
                        c.overwrite = false;
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\SMALL.PCX -colors 64")},
        CommandCase{"extensionWithoutDotIsNoExtension",
                    [](LauncherState&, JobChoices& c) {
                        c.outputType = OutputType::Tga;
                        c.newName = QStringLiteral("tga");
                        c.overwrite = false;
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\tga.tga -tga -colors 64")},
        // Names, their extension and the prefix go in as typed, blanks and all;
        // only folders are shortened.
        CommandCase{"namesWithBlanksAsTyped",
                    [](LauncherState& s, JobChoices& c) {
                        s.imageBaseName = QStringLiteral("old tree");
                        s.imageExtension = QStringLiteral(".BMP");
                        s.savePath = QStringLiteral("D:\\Out Folder");
                        c.newName = QStringLiteral("small one");
                        c.overwrite = false;
                        s.switchString.clear();
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\old tree.BMP D:\\OutFol~1\\small one.pcx")},
        CommandCase{"bPathHoldsTheExecutable",
                    [](LauncherState& s, JobChoices& c) {
                        s.brightPath = QStringLiteral("C:\\Program Files\\Bright\\bright.exe");
                        c.overwrite = false;
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\small.pcx -colors 64")},
        // " -o" is the very last piece, after every advanced switch.
        CommandCase{"overwriteAfterAllSwitches",
                    [](LauncherState& s, JobChoices& c) {
                        c.outputType = OutputType::Tga;
                        s.switchString = QStringLiteral(" -colors 16 -dither -pal C:\\pal.pal");
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp D:\\Out\\small.tga -tga") +
                        QStringLiteral(" -colors 16 -dither -pal C:\\pal.pal -o")},
        // Same location: the name box wins over the original name, whether
        // the input folder ends with a separator or not, and at a root. The
        // comparison is exact, so a different letter case is another folder.
        CommandCase{"sameFolderInputWithSeparator",
                    [](LauncherState& s, JobChoices& c) {
                        pictureFolders(s, QStringLiteral("C:\\Pics\\"), QStringLiteral("C:\\Pics"), c);
                    },
                    tool + QStringLiteral("C:\\Pics\\tree.bmp C:\\Pics\\small.pcx")},
        CommandCase{"sameFolderNeitherWithSeparator",
                    [](LauncherState& s, JobChoices& c) {
                        pictureFolders(s, QStringLiteral("C:\\Pics"), QStringLiteral("C:\\Pics"), c);
                    },
                    tool + QStringLiteral("C:\\Pics\\tree.bmp C:\\Pics\\small.pcx")},
        CommandCase{"sameFolderOutputWithSeparator",
                    [](LauncherState& s, JobChoices& c) {
                        pictureFolders(s, QStringLiteral("C:\\Pics"), QStringLiteral("C:\\Pics\\"), c);
                    },
                    tool + QStringLiteral("C:\\Pics\\tree.bmp C:\\Pics\\small.pcx")},
        CommandCase{"sameDriveRoot",
                    [](LauncherState& s, JobChoices& c) {
                        pictureFolders(s, QStringLiteral("C:\\"), QStringLiteral("C:\\"), c);
                    },
                    tool + QStringLiteral("C:\\tree.bmp C:\\small.pcx")},
        CommandCase{"folderInOtherCaseIsAnotherLocation",
                    [](LauncherState& s, JobChoices& c) {
                        pictureFolders(s, QStringLiteral("C:\\Pics\\"), QStringLiteral("c:\\pics"), c);
                    },
                    tool + QStringLiteral("C:\\Pics\\tree.bmp c:\\pics\\tree.pcx")},
        CommandCase{"sameTextBeforeShorteningOnly",
                    [](LauncherState& s, JobChoices& c) {
                        // Both shorten to MyPict~1, but the texts differ.
                        pictureFolders(s, QStringLiteral("C:\\My Pictures\\"), QStringLiteral("C:\\My Pictures 2"), c);
                    },
                    tool + QStringLiteral("C:\\MyPict~1\\tree.bmp C:\\MyPict~1\\tree.pcx")},
        CommandCase{"otherLocationWithoutOriginalName",
                    [](LauncherState& s, JobChoices& c) {
                        pictureFolders(s, QStringLiteral("C:\\Pics\\"), QStringLiteral("D:\\Out"), c);
                        c.useOriginalName = false;
                    },
                    tool + QStringLiteral("C:\\Pics\\tree.bmp D:\\Out\\small.pcx")},
        // The same rules with the POSIX separator and root.
        CommandCase{"posixSingleFile",
                    [](LauncherState& s, JobChoices&) {
                        s.brightPath = QStringLiteral("/opt/Bright Tools/bright.exe");
                        s.loadPath = QStringLiteral("/home/me/My Pictures/");
                        s.savePath = QStringLiteral("/srv/out");
                    },
                    QStringLiteral("/opt/Bright~1/bright.exe /home/me/MyPict~1/tree.bmp /srv/out/small.pcx") +
                        QStringLiteral(" -colors 64 -o"),
                    PathStyle::Posix},
        CommandCase{"posixMultipleFiles",
                    [](LauncherState& s, JobChoices& c) {
                        multipleFiles(s, c);
                        s.brightPath = QStringLiteral("");
                        s.loadPath = QStringLiteral("/home/me/My Pictures");
                        s.savePath = QStringLiteral("/");
                    },
                    QStringLiteral("/bright.exe /home/me/MyPict~1/tr*.tga / -colors 64 -o"), PathStyle::Posix},
        CommandCase{"posixSameFolder",
                    [](LauncherState& s, JobChoices& c) {
                        pictureFolders(s, QStringLiteral("/pics/"), QStringLiteral("/pics"), c);
                        s.brightPath = QStringLiteral("/opt/bright");
                    },
                    QStringLiteral("/opt/bright/bright.exe /pics/tree.bmp /pics/small.pcx"), PathStyle::Posix},
        CommandCase{"posixBackslashIsNoSeparator",
                    [](LauncherState& s, JobChoices& c) {
                        pictureFolders(s, QStringLiteral("/pics\\"), QStringLiteral("/pics"), c);
                        s.brightPath = QStringLiteral("/opt/bright");
                    },
                    QStringLiteral("/opt/bright/bright.exe /pics\\/tree.bmp /pics/tree.pcx"), PathStyle::Posix}),
    test::CaseName());

}  // namespace
}  // namespace tintwell

namespace tintwell {
namespace {

// Each output type, read from its table, reaches the command: its extension
// on the new file's name and its switch before the advanced ones. A type
// whose row were missing or left blank gives a name without extension.
TEST(OutputTypes, EachTypeGivesItsExtensionAndSwitch)
{
    for (const OutputTypeInfo& row : outputTypes()) {
        SCOPED_TRACE(row.caption);
        LauncherState state = test::exampleState();
        JobChoices choices = test::exampleChoices();
        choices.outputType = row.type;
        const QString name = withOutputExtension(choices.newName, row.type);
        EXPECT_EQ(buildCommand(state, choices, name, PathStyle::Windows),
                  QStringLiteral("C:\\Progra~1\\Bright\\bright.exe C:\\MyPict~1\\tree.bmp D:\\Out\\small") +
                      QLatin1String(row.extension) + QLatin1String(row.toolSwitch) + QStringLiteral(" -colors 64 -o"));
    }
}

// The extension rule looks at a name's last four characters, and the tool
// tells the types apart by their switches: every extension is a dot and
// three lower-case letters, and no two types share a caption, an extension
// or a switch (the tool's default may have none).
TEST(OutputTypes, RowsAreDistinctAndExtensionsFourCharactersLong)
{
    QStringList captions, extensions, switches;
    for (const OutputTypeInfo& row : outputTypes()) {
        SCOPED_TRACE(row.caption);
        const QString extension = QLatin1String(row.extension);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.[a-z]{3}$")).match(extension).hasMatch()) << row.extension;
        EXPECT_FALSE(captions.contains(QLatin1String(row.caption)));
        EXPECT_FALSE(extensions.contains(extension));
        EXPECT_FALSE(QLatin1String(row.toolSwitch).size() > 0 && switches.contains(QLatin1String(row.toolSwitch)));
        captions << QLatin1String(row.caption);
        extensions << extension;
        switches << QLatin1String(row.toolSwitch);
    }
}

// A type value outside the table, which only a cast can make, reads the
// tool's default row instead of memory past the table.
TEST(OutputTypes, ValueOutsideTheTableGetsThePcxRow)
{
    for (const OutputType outside : {OutputType::Count, OutputType(7), OutputType(-1)}) {
        EXPECT_EQ(outputTypeInfo(outside).type, OutputType::Pcx);
        EXPECT_EQ(withOutputExtension(QStringLiteral("small"), outside), QStringLiteral("small.pcx"));
    }
    EXPECT_EQ(inputTypeInfo(InputType::Count).type, InputType::Pcx);
}

// The input types give the source dialog its filter and decide which
// dropped file is a picture, in any letter case.
TEST(InputTypes, FilterAndSuffixesComeFromTheTable)
{
    EXPECT_EQ(inputTypeFilter(),
              QStringLiteral("Bitmap (*.bmp)|*.bmp|Truevision Targa (*.tga)|*.tga|ZSoft Paintbrush (*.pcx)|*.pcx"));
    const struct {
        const char* suffix;
        std::optional<InputType> type;
    } cases[] = {{"bmp", InputType::Bmp}, {"TGA", InputType::Tga}, {"Pcx", InputType::Pcx},
                 {"png", std::nullopt},   {"", std::nullopt},       {"bmpx", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(inputTypeOfSuffix(QString::fromLatin1(c.suffix)), c.type) << c.suffix;
}

}  // namespace
}  // namespace tintwell
