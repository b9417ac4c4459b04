// The Go! sequence around the command: the empty-name stop, the three
// stored settings, the failure report and the refreshed input type.
#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "core/settingsstore.h"

#include "examplejob.h"
#include "casename.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <ostream>

namespace tintwell {
namespace {

using test::exampleChoices;
using test::exampleState;

// Runs startJob on the worked example job, with a few fields changed per case, and judges it by
// its effects: the commands the launcher received, the boxes the message sink collected, the
// settings in the ini file and the returned JobOutcome. Together the tests pin an order of steps:
// the input type is refreshed first or at least in spite of a stop, a refusal comes before any
// setting is stored, and storing comes before the start. Settings are mostly checked through a
// second QSettingsStore opened on the same ini file, so the store that startJob wrote to is not
// asked about itself.
QString storedValue(const SettingsStore& store, SettingKey key)
{
    // The fallback text differs from everything the tests store, so a key that was never written
    // can be told from one stored as "0" or as an empty string.
    return readSetting(store, key, QStringLiteral("<absent>"));
}

// Gives each entry a text that carries its own number, so an expected text shows which entry was
// used: 67 for the empty-name warning, 68 and 69 for the tool that was not found.
void setMessageEntries(LauncherState& state)
{
    for (int k = 66; k <= 69; ++k)
        state.languageTexts.setEntry(k, QStringLiteral("entry %1").arg(k));
}

struct EmptyNameCase {
    const char* name;
    // Receives both objects because the name can come from either: newName in the choices, or
    // imageBaseName in the state, depending on useOriginalName and on whether the two folders are
    // the same.
    std::function<void(LauncherState&, JobChoices&)> change;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const EmptyNameCase& c, std::ostream* out) { *out << c.name; }

class EmptyNameTest : public ::testing::TestWithParam<EmptyNameCase> {};

TEST_P(EmptyNameTest, SingleFileWarnsAndNeitherStoresNorStarts)
{
    LauncherState state = exampleState();
    setMessageEntries(state);
    JobChoices choices = exampleChoices();
    GetParam().change(state, choices);

    test::TestEnvironment env;
    test::RecordingLauncher launcher;
    // Passing the style explicitly keeps the Windows paths of the example job meaningful on
    // whatever platform the tests run.
    startJob(state, choices, env.store(), launcher, env.messages, PathStyle::Windows);

    // ASSERT and not EXPECT, because the next lines index element 0 and would read past the end of
    // an empty list.
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Warning);
    EXPECT_EQ(env.messages.messages[0].title, productName());
    EXPECT_EQ(env.messages.messages[0].text, QStringLiteral("entry 67"));
    EXPECT_TRUE(launcher.commands.isEmpty());
    const QSettingsStore reread(env.iniFile());
    // These are the three keys a successful Go! writes. Finding all of them absent shows that the
    // stop came before storing, not halfway through it.
    for (SettingKey key : {settingkeys::savePath, settingkeys::origName, settingkeys::overwrite})
        EXPECT_EQ(storedValue(reread, key), QStringLiteral("<absent>")) << key.key;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyNameTest,
    ::testing::Values(
        EmptyNameCase{"emptyNameBox", [](LauncherState&, JobChoices& c) { c.newName.clear(); }},
        EmptyNameCase{"originalNameButEmptyKuva",
                      [](LauncherState& s, JobChoices& c) {
                          // With the original name chosen, the output name comes from
                          // imageBaseName. Clearing that leaves the job without a name, although
                          // the name box still holds "small".
                          c.useOriginalName = true;
                          s.imageBaseName.clear();
                      }},
        // In the same location the name box counts, so imageBaseName cannot fill in.
        EmptyNameCase{"sameLocationIgnoresOriginalName",
                      [](LauncherState& s, JobChoices& c) {
                          c.useOriginalName = true;
                          c.newName.clear();
                          // This is loadPath without its closing backslash, and it must still
                          // count as the same location. imageBaseName is still "tree" here, so a
                          // warning proves that it was not used in place of the cleared name box.
                          s.savePath = QStringLiteral("C:\\My Pictures");
                      }}),
    test::CaseName());

// Takes a picture of the store at the moment the tool is started.
class StoreWatchingLauncher final : public ProcessLauncher {
public:
    explicit StoreWatchingLauncher(const QString& iniFile) : iniFile_(iniFile) {}
    // The order of storing and starting can only be seen from inside start: once startJob has
    // returned, the store looks the same whichever came first. The store is opened here, not in
    // the constructor, so that it is read at this moment.
    LaunchResult start(const ToolJob& job) override
    {
        const QSettingsStore store(iniFile_);
        for (SettingKey key : {settingkeys::savePath, settingkeys::origName, settingkeys::overwrite})
            seen << storedValue(store, key);
        commands << job.commandText();
        return LaunchResult::started();
    }
    // Gains three entries per start, in the order savePath, origName, overwrite. A second start
    // would make it six long and break the comparison with the expected list.
    QStringList seen;
    QStringList commands;

private:
    QString iniFile_;
};

TEST(StartJob, StoresTheThreeSettingsBeforeStarting)
{
    struct Case {
        bool useOriginalName;
        bool overwrite;
        FileMode fileMode;
        QStringList expected;
    };
    // The flags are stored as "1" and "0", and the folder as typed, without the closing backslash
    // it gets in the command. The first two rows give the flags opposite values, so swapped keys
    // would show; the third shows that Multiple mode stores the same three settings.
    const Case cases[] = {
        {false, true, FileMode::Single, {QStringLiteral("D:\\Out"), QStringLiteral("0"), QStringLiteral("1")}},
        {true, false, FileMode::Single, {QStringLiteral("D:\\Out"), QStringLiteral("1"), QStringLiteral("0")}},
        {true, true, FileMode::Multiple, {QStringLiteral("D:\\Out"), QStringLiteral("1"), QStringLiteral("1")}},
    };
    for (const Case& c : cases) {
        // Names the failing row by its expected values, for example "D:\Out,0,1", since all rows
        // share the same check lines.
        SCOPED_TRACE(c.expected.join(QLatin1Char(',')).toStdString());
        test::TestEnvironment env;
        LauncherState state = exampleState();
        state.fileMode = c.fileMode;
        JobChoices choices = exampleChoices();
        choices.useOriginalName = c.useOriginalName;
        choices.overwrite = c.overwrite;
        StoreWatchingLauncher launcher(env.iniFile());
        startJob(state, choices, env.store(), launcher, env.messages, PathStyle::Windows);

        // A failure here leaves the whole test, so the rows after it do not run.
        ASSERT_EQ(launcher.commands.size(), 1);
        EXPECT_EQ(launcher.seen, c.expected);
        EXPECT_TRUE(env.messages.messages.empty());
    }
}

// Go! stores only its three settings, never the other folders or the language.
TEST(StartJob, StoresNothingElse)
{
    test::TestEnvironment env;
    LauncherState state = exampleState();
    test::RecordingLauncher launcher;
    startJob(state, exampleChoices(), env.store(), launcher, env.messages, PathStyle::Windows);

    const QSettingsStore reread(env.iniFile());
    for (SettingKey key : {settingkeys::brightPath, settingkeys::loadPath, settingkeys::language})
        EXPECT_EQ(storedValue(reread, key), QStringLiteral("<absent>")) << key.key;
    // Guards the checks above: if the job had stored nothing, or another file were being read, the
    // three absent keys would prove nothing.
    EXPECT_EQ(storedValue(reread, settingkeys::savePath), QStringLiteral("D:\\Out"));
}

// Pairs what the store does with what the launcher answers, so that each kind of start result can
// be tried with a working and with a refusing store.
struct ReportCase {
    const char* name;
    bool storeRefuses;
    LaunchResult launch;
    std::optional<QString> expectedText;  // nullopt: nothing is reported
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class FailureReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(FailureReportTest, ReportsTheLatestFailureOnly)
{
    LauncherState state = exampleState();
    setMessageEntries(state);
    test::RecordingLauncher launcher;
    launcher.result = GetParam().launch;
    test::RecordingMessageSink messages;
    test::RefusingStore refusing;
    test::TestEnvironment env;
    // The cast gives both branches of the conditional the base class as their common type, so the
    // reference binds to one of the two existing stores and nothing is copied.
    SettingsStore& store = GetParam().storeRefuses ? static_cast<SettingsStore&>(refusing) : env.store();

    const JobOutcome outcome = startJob(state, exampleChoices(), store, launcher, messages, PathStyle::Windows);

    // The tool is started whether or not the store took the settings; a
    // setting that was not kept is handed back to be told, never shown as
    // a failed job.
    EXPECT_EQ(launcher.commands.size(), 1);
    EXPECT_EQ(outcome.started, GetParam().launch.status == LaunchResult::Status::Started);
    // The two results are independent. In refusedStoreThenStarted, for instance, started is true,
    // storeFailure is set and no box appears at all.
    EXPECT_EQ(outcome.storeFailure.has_value(), GetParam().storeRefuses);
    // The silent cases must return here, because the code below dereferences expectedText, which
    // is empty for them.
    if (!GetParam().expectedText) {
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_TRUE(messages.questions.empty());
        return;
    }
    // A missing tool's box offers Set path at once; the others only tell.
    const bool offersSetPath = GetParam().launch.status == LaunchResult::Status::NotFound;
    // Errors that offer a command are recorded as questions, the others as plain messages.
    // Checking that the other list is empty and this one holds a single entry means one box in
    // total, even when both the store and the start failed.
    const auto& boxes = offersSetPath ? messages.questions : messages.messages;
    EXPECT_TRUE((offersSetPath ? messages.messages : messages.questions).empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].level, MessageLevel::Error);
    EXPECT_EQ(boxes[0].title, productName());
    EXPECT_EQ(boxes[0].text, *GetParam().expectedText);
    // Compared for every reported failure: the label must be offered for a missing tool, and the
    // list must be empty otherwise, so a stray offer on another failure is caught too.
    const std::vector<QString> offered{QStringLiteral("Set &path for Bright.exe...")};
    EXPECT_EQ(messages.offeredCommands, offersSetPath ? offered : std::vector<QString>{});
    EXPECT_FALSE(outcome.toolPathWanted) << "Cancel (no answer given) wants nothing";
}

// The path in the last field is what the expected report quotes. Neither the code 2 nor the
// system's description appears in that report.
const LaunchResult notFound{LaunchResult::Status::NotFound, 2, QStringLiteral("No such file or directory"),
                            QStringLiteral("C:\\Progra~1\\Bright\\bright.exe")};
// A Failed start is reported from its number and description, which gives "Error #13: Permission
// denied".
const LaunchResult refused{LaunchResult::Status::Failed, 13, QStringLiteral("Permission denied"), {}};
// For a Refused start the description is the whole text of the box; the code 0 is not shown.
const LaunchResult withoutWine{LaunchResult::Status::Refused, 0, QStringLiteral("needs Wine"), {}};

// The four start results each appear with and without a refusing store, and the expected text is
// the same in both. The last case fixes the format for an empty description: the colon and the
// blank after it stay, as in "Error #8: ".
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureReportTest,
    ::testing::Values(
        ReportCase{"successIsSilent", false, LaunchResult::started(), std::nullopt},
        ReportCase{"notFound", false, notFound,
                   QStringLiteral("entry 68\rentry 69\rTintwell looked for it as C:\\Progra~1\\Bright\\bright.exe. "
                                  "bright.exe may be in any folder: pick it where it is.")},
        ReportCase{"refusedStart", false, withoutWine, QStringLiteral("needs Wine")},
        ReportCase{"refusedStartAfterRefusedStore", true, withoutWine, QStringLiteral("needs Wine")},
        ReportCase{"otherStartFailure", false, refused, QStringLiteral("Error #13: Permission denied")},
        ReportCase{"refusedStoreThenStarted", true, LaunchResult::started(), std::nullopt},
        ReportCase{"startFailureAfterRefusedStore", true, refused, QStringLiteral("Error #13: Permission denied")},
        ReportCase{"notFoundAfterRefusedStore", true, notFound,
                   QStringLiteral("entry 68\rentry 69\rTintwell looked for it as C:\\Progra~1\\Bright\\bright.exe. "
                                  "bright.exe may be in any folder: pick it where it is.")},
        ReportCase{"failureWithoutDescription", false, LaunchResult{LaunchResult::Status::Failed, 8, QString(), {}},
                   QStringLiteral("Error #8: ")}),
    test::CaseName());

TEST(StartJob, NotFoundWithNoLanguageLoadedShowsTheLineBreaksAndWhereItLooked)
{
    // setMessageEntries is left out on purpose, so entries 68 and 69 come out empty. Their two
    // carriage returns remain, which is why the expected text starts with "\r\r".
    LauncherState state = exampleState();
    test::RecordingLauncher launcher;
    launcher.result = notFound;
    test::TestEnvironment env;
    startJob(state, exampleChoices(), env.store(), launcher, env.messages, PathStyle::Windows);

    ASSERT_EQ(env.messages.questions.size(), 1u);
    EXPECT_EQ(env.messages.questions[0].text,
              QStringLiteral("\r\rTintwell looked for it as C:\\Progra~1\\Bright\\bright.exe. bright.exe may be in any "
                             "folder: pick it where it is."));
    // The settings stored before the start stay stored.
    EXPECT_EQ(storedValue(QSettingsStore(env.iniFile()), settingkeys::savePath), QStringLiteral("D:\\Out"));
}

TEST(StartJob, RefreshesInputTypeEvenWhenItStopsEarly)
{
    // Index 0 gives .bmp and 1 gives .tga; everything else gives .pcx, including 7 and -1, which
    // lie outside the choices. A new input type has to keep such a fallback for unknown values.
    const struct {
        int inputType;
        const char* expected;
    } cases[] = {{0, ".bmp"}, {1, ".tga"}, {2, ".pcx"}, {7, ".pcx"}, {-1, ".pcx"}};
    for (const auto& c : cases) {
        for (const bool emptyName : {false, true}) {
            SCOPED_TRACE(testing::Message() << "index " << c.inputType << (emptyName ? ", empty name" : ""));
            LauncherState state = exampleState();
            // No row expects this text, so an extension that was left untouched cannot pass by
            // chance.
            state.inputExtension = QStringLiteral("stale");
            JobChoices choices = exampleChoices();
            choices.inputType = InputType(c.inputType);
            // The example job is a single file that takes its name from the box, so clearing the
            // box triggers the early stop. The extension must be refreshed all the same.
            if (emptyName)
                choices.newName.clear();
            test::TestEnvironment env;
            test::RecordingLauncher launcher;
            startJob(state, choices, env.store(), launcher, env.messages, PathStyle::Windows);
            EXPECT_EQ(state.inputExtension, QString::fromLatin1(c.expected));
        }
    }
}

// Each press builds afresh from the state as it is then; Go! changes no
// other part of the state.
TEST(StartJob, EachPressRebuildsFromTheCurrentState)
{
    // One store and one launcher serve all three presses, so the commands pile up in order and
    // anything left over from an earlier press could affect a later one.
    test::TestEnvironment env;
    test::RecordingLauncher launcher;
    LauncherState state = exampleState();
    JobChoices choices = exampleChoices();
    startJob(state, choices, env.store(), launcher, env.messages, PathStyle::Windows);
    startJob(state, choices, env.store(), launcher, env.messages, PathStyle::Windows);
    // Multiple mode builds the input as a pattern: prefix "tr", then "*", then ".bmp" from the
    // input type, giving tr*.bmp. The output is then the folder alone, and the name "small" no
    // longer appears.
    state.fileMode = FileMode::Multiple;
    choices.namePrefix = QStringLiteral("tr");
    choices.overwrite = false;
    startJob(state, choices, env.store(), launcher, env.messages, PathStyle::Windows);

    ASSERT_EQ(launcher.commands.size(), 3);
    EXPECT_EQ(launcher.commands[0], launcher.commands[1]);
    // Folders with a blank appear in their short 8.3 form, "Program Files" as Progra~1 and "My
    // Pictures" as MyPict~1, so that the command line does not split there. D:\Out needs no short
    // form and only gains its closing backslash.
    EXPECT_EQ(launcher.commands[2],
              QStringLiteral("C:\\Progra~1\\Bright\\bright.exe C:\\MyPict~1\\tr*.bmp D:\\Out\\ -colors 64"));

    // A fresh example serves as the reference. fileMode is not compared because the test changed
    // it itself, nor is inputExtension, which startJob may rewrite.
    const LauncherState original = exampleState();
    EXPECT_EQ(state.brightPath, original.brightPath);
    EXPECT_EQ(state.loadPath, original.loadPath);
    EXPECT_EQ(state.savePath, original.savePath);
    EXPECT_EQ(state.imageBaseName, original.imageBaseName);
    EXPECT_EQ(state.imageExtension, original.imageExtension);
    EXPECT_EQ(state.switchString, original.switchString);
    // The first two presses stored "1" here, so "0" shows that the last press replaced the stored
    // value.
    EXPECT_EQ(storedValue(QSettingsStore(env.iniFile()), settingkeys::overwrite), QStringLiteral("0"));
}

// Go! refuses, before anything is stored or started, a job that would write
// over its own input or (on Windows) split a name at a blank.
struct RefusalCase {
    const char* name;
    PathStyle style;
    std::function<void(LauncherState&, JobChoices&)> change;
    JobConcern concern;  // None: the job runs
    // Only the start of the message is compared. Cases that run keep the empty default, which is
    // not read because the test returns before that check.
    const char* textStart = "";
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, RefusesBeforeAnythingIsStoredOrStarted)
{
    LauncherState state = exampleState();
    JobChoices choices = exampleChoices();
    GetParam().change(state, choices);
    test::TestEnvironment env;
    test::RecordingLauncher launcher;
    const JobOutcome outcome = startJob(state, choices, env.store(), launcher, env.messages, GetParam().style);

    EXPECT_EQ(outcome.concern, GetParam().concern);
    const QSettingsStore reread(env.iniFile());
    // Cases that are meant to run guard against refusing too much: they need one command and no
    // message, and they skip the refusal checks below.
    if (GetParam().concern == JobConcern::None) {
        EXPECT_EQ(launcher.commands.size(), 1);
        EXPECT_TRUE(env.messages.messages.empty());
        return;
    }
    EXPECT_TRUE(launcher.commands.isEmpty());
    EXPECT_FALSE(outcome.started);
    for (SettingKey key : {settingkeys::savePath, settingkeys::origName, settingkeys::overwrite})
        EXPECT_EQ(storedValue(reread, key), QStringLiteral("<absent>")) << key.key;
    ASSERT_EQ(env.messages.messages.size(), 1u);
    EXPECT_EQ(env.messages.messages[0].level, MessageLevel::Warning);
    EXPECT_TRUE(env.messages.messages[0].text.startsWith(QLatin1String(GetParam().textStart)))
        << env.messages.messages[0].text.toStdString();
}

// Makes the output folder and type match the input, which alone is no clash for a single file: the
// output would be small.bmp beside tree.bmp. Each case adds the name or mode that decides it.
void sameFolder(LauncherState& s, JobChoices& c)
{
    s.savePath = QStringLiteral("C:\\My Pictures");
    c.outputType = OutputType::Bmp;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        RefusalCase{"singleOutputIsTheInput", PathStyle::Windows,
                    [](LauncherState& s, JobChoices& c) {
                        sameFolder(s, c);
                        c.newName = QStringLiteral("tree");
                    },
                    JobConcern::OutputName, "The output file would be the input file itself: C:\\My Pictures\\tree.bmp."},
        // Windows names are the same whatever their letter case.
        RefusalCase{"singleOutputIsTheInputInOtherCase", PathStyle::Windows,
                    [](LauncherState& s, JobChoices& c) {
                        sameFolder(s, c);
                        // Differs from loadPath in letter case and in the closing "." part, so the
                        // folders match only if the path is normalised as well as compared without
                        // regard to case.
                        s.savePath = QStringLiteral("c:\\my pictures\\.");
                        // The name already carries its extension. It clashes with tree.bmp only if
                        // the extension is not added again, which would give TREE.BMP.bmp.
                        c.newName = QStringLiteral("TREE.BMP");
                    },
                    JobConcern::OutputName, "The output file would be the input file"},
        RefusalCase{"singleAnotherTypeInTheSameFolderRuns", PathStyle::Windows,
                    [](LauncherState& s, JobChoices& c) {
                        sameFolder(s, c);
                        // The result is tree.tga beside tree.bmp: same folder and same base name,
                        // but a different file.
                        c.outputType = OutputType::Tga;
                        c.newName = QStringLiteral("tree");
                    },
                    JobConcern::None},
        RefusalCase{"multipleSameFolderSameType", PathStyle::Windows,
                    [](LauncherState& s, JobChoices& c) {
                        sameFolder(s, c);
                        s.fileMode = FileMode::Multiple;
                        // The refusal must not depend on the overwrite choice: even with it off, a
                        // whole folder of .bmp files written back as .bmp is stopped.
                        c.overwrite = false;
                    },
                    JobConcern::OutputFolder, "The output folder is the input folder and the output type"},
        RefusalCase{"multipleSameFolderOtherTypeRuns", PathStyle::Windows,
                    [](LauncherState& s, JobChoices& c) {
                        sameFolder(s, c);
                        s.fileMode = FileMode::Multiple;
                        // Now the .tga files are read and .bmp files written, so no output can
                        // carry the name of an input.
                        c.inputType = InputType::Tga;
                    },
                    JobConcern::None},
        RefusalCase{"windowsOutputNameWithABlank", PathStyle::Windows,
                    [](LauncherState&, JobChoices& c) { c.newName = QStringLiteral("my result"); },
                    JobConcern::OutputName, "The name 'my result.pcx' holds a blank."},
        RefusalCase{"windowsOriginalNameWithABlank", PathStyle::Windows,
                    [](LauncherState& s, JobChoices& c) {
                        // The output name would hold the same blank, but the concern has to point
                        // at the source file, where the name comes from. A blank in a folder is no
                        // reason to refuse, as the example's own "C:\My Pictures\" shows.
                        s.imageBaseName = QStringLiteral("tr one");
                        c.useOriginalName = true;
                    },
                    JobConcern::SourceFile, "The file name 'tr one.bmp' holds a blank, and the disk keeps no"},
        RefusalCase{"windowsPrefixWithABlank", PathStyle::Windows,
                    [](LauncherState& s, JobChoices& c) {
                        s.fileMode = FileMode::Multiple;
                        // A blank at the very end counts too, since the pattern "tr *.bmp" would
                        // split into two arguments.
                        c.namePrefix = QStringLiteral("tr ");
                    },
                    JobConcern::NamePrefix, "The start of the file names 'tr ' holds a blank."},
        // On POSIX every path is one whole argument: blanks are fine.
        RefusalCase{"posixKeepsBlanks", PathStyle::Posix,
                    [](LauncherState& s, JobChoices& c) {
                        // The drive-letter paths of the example are replaced by POSIX ones. Blanks
                        // then stand in the input folder, the file name and the output name at
                        // once, and none of them may stop the job.
                        s.brightPath = QStringLiteral("/opt/bright");
                        s.loadPath = QStringLiteral("/home/u/My Pictures/");
                        s.imageBaseName = QStringLiteral("tr one");
                        s.savePath = QStringLiteral("/home/u/Out");
                        c.newName = QStringLiteral("my result");
                    },
                    JobConcern::None},
        RefusalCase{"posixSameFileByAnotherSpelling", PathStyle::Posix,
                    [](LauncherState& s, JobChoices& c) {
                        s.loadPath = QStringLiteral("/home/u/pics/");
                        // Resolving ".." turns this into /home/u/pics, the input folder. A plain
                        // comparison of the two strings would miss it.
                        s.savePath = QStringLiteral("/home/u/other/../pics");
                        c.newName = QStringLiteral("tree");
                        c.outputType = OutputType::Bmp;
                    },
                    JobConcern::OutputName, "The output file would be the input file"}),
    test::CaseName());

#ifdef Q_OS_UNIX
// The same file through a link that the text does not show.
TEST(StartJob, RefusesAnOutputThatIsTheInputThroughALink)
{
    test::TestEnvironment env;
    QDir(env.folder()).mkpath(QStringLiteral("pics"));
    // The folder and the picture have to exist on disk, because only the file system can tell that
    // the two paths lead to the same file.
    env.writeFile(QStringLiteral("pics/tree.bmp"), "BM");
    // Creates "linked" pointing to "pics". Without the link the output path would lead nowhere and
    // the test would not exercise the comparison, so a failure ends it here.
    ASSERT_TRUE(QFile::link(env.path(QStringLiteral("pics")), env.path(QStringLiteral("linked"))));
    LauncherState state = exampleState();
    state.loadPath = env.path(QStringLiteral("pics")) + QDir::separator();
    state.savePath = env.path(QStringLiteral("linked"));
    JobChoices choices = exampleChoices();
    choices.outputType = OutputType::Bmp;
    choices.newName = QStringLiteral("tree");
    test::RecordingLauncher launcher;
    // No path style is passed, unlike in the other tests, so startJob's default applies to these
    // real paths.
    const JobOutcome outcome = startJob(state, choices, env.store(), launcher, env.messages);
    EXPECT_EQ(outcome.concern, JobConcern::OutputName);
    EXPECT_TRUE(launcher.commands.isEmpty());
}
#endif

}  // namespace
}  // namespace tintwell
