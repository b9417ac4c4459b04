// A preview's private folder and the job that runs into it: where the tool
// may write, what is refused, what is removed and when.
#include "core/preview.h"

#include "core/launcherstate.h"
#include "core/toolrun.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/stat.h>
#endif

namespace tintwell::test {
namespace {

QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

TEST(PreviewFolder, IsPrivateHoldsOnlyWhatLiesInsideAndGoesWithAllItHolds)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QString error;
    auto folder = PreviewFolder::make(base.path(), &error);
    ASSERT_TRUE(folder) << error.toStdString();
    EXPECT_TRUE(folder->path().startsWith(folder->outerPath() + QLatin1Char('/')));
#ifndef Q_OS_WIN
    for (const QString& made : {folder->outerPath(), folder->path()}) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made.toStdString();
    }
#endif
    const QString inside = folder->path();
    const struct {
        QString file;
        bool held;
    } cases[] = {
        {inside + QStringLiteral("/tree.bmp"), true},
        {inside + QStringLiteral("/./sub/../ramp.bmp"), true},
        {inside + QStringLiteral("/../tree.bmp"), false},        // beside it, by the lock
        {inside + QStringLiteral("2/tree.bmp"), false},          // a sibling whose name starts alike
        {inside, false},                                           // the folder itself is no file in it
        {base.filePath(QStringLiteral("tree.bmp")), false},
        {QStringLiteral("/etc/passwd"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folder->holds(c.file), c.held) << c.file.toStdString();

    // What the tool wrote, and a folder of its own, go with the folder.
    QDir(inside).mkpath(QStringLiteral("deeper"));
    QFile written(inside + QStringLiteral("/deeper/tree.bmp"));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("BM");
    written.close();
    folder.reset();
    EXPECT_TRUE(everythingIn(base.path()).isEmpty()) << everythingIn(base.path()).join(' ').toStdString();
}

TEST(PreviewFolder, NotMadeWhereTheBaseCannotTakeIt)
{
    QString error;
    EXPECT_FALSE(PreviewFolder::make(QStringLiteral("/nonexistent/folder"), &error));
    EXPECT_FALSE(error.isEmpty());
}

#ifndef Q_OS_WIN

// A Tintwell killed with a preview open leaves its folder, with the user's
// picture in it; the next start removes it, and never a live one's.
TEST(PreviewFolder, LeftoversOfAKilledProgramGoAndALiveOnesStay)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const auto startHolder = [&](QProcess& holder) {
        holder.start(QStringLiteral(TINTWELL_SPOOL_HOLDER), {base.path(), QStringLiteral("preview")});
        if (!holder.waitForStarted(10000) || !holder.waitForReadyRead(10000))
            return QString();
        return QString::fromLocal8Bit(holder.readLine().trimmed());
    };
    QProcess killed, live;
    const QString killedFolder = startHolder(killed);
    const QString liveFolder = startHolder(live);
    ASSERT_FALSE(killedFolder.isEmpty());
    ASSERT_FALSE(liveFolder.isEmpty());
    ::kill(pid_t(killed.processId()), SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(killedFolder + QStringLiteral("/result/tree.bmp")));
    // Nothing else in the folder is touched, whatever its name.
    QDir(base.path()).mkpath(QStringLiteral("tintwell-previewer"));
    QDir(base.path()).mkpath(QStringLiteral("pictures"));

    EXPECT_EQ(PreviewFolder::removeLeftovers(base.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(killedFolder));
    EXPECT_TRUE(QFileInfo::exists(liveFolder + QStringLiteral("/result/tree.bmp")));
    EXPECT_TRUE(QFileInfo(base.filePath(QStringLiteral("pictures"))).isDir());

    live.closeWriteChannel();
    ASSERT_TRUE(live.waitForFinished(10000));
    EXPECT_FALSE(QFileInfo::exists(liveFolder));
    EXPECT_EQ(PreviewFolder::removeLeftovers(base.path()), 0);
}

// A link named like a leftover leads elsewhere: what it leads to stays.
TEST(PreviewFolder, ALinkNamedLikeALeftoverIsLeftAlone)
{
    QTemporaryDir base, elsewhere;
    ASSERT_TRUE(base.isValid() && elsewhere.isValid());
    QProcess holder;
    holder.start(QStringLiteral(TINTWELL_SPOOL_HOLDER), {elsewhere.path(), QStringLiteral("preview")});
    ASSERT_TRUE(holder.waitForStarted(10000) && holder.waitForReadyRead(10000));
    const QString target = QString::fromLocal8Bit(holder.readLine().trimmed());
    ::kill(pid_t(holder.processId()), SIGKILL);
    holder.waitForFinished(10000);
    ASSERT_TRUE(QFile::link(target, base.filePath(QStringLiteral("tintwell-preview-1-linked"))));
    EXPECT_EQ(PreviewFolder::removeLeftovers(base.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/result/tree.bmp")));
}

#endif

TEST(FirstMatchingPicture, TakesTheFirstByNameThatTheWildcardTakes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"tree10.bmp", "Tree2.BMP", "tree3.tga", "bush1.bmp", "tree.bmp.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(folder.path()).mkpath(QStringLiteral("tree0.bmp"));  // a folder is no picture
    const struct {
        const char* prefix;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"tree", ".bmp", "Tree2.BMP"},  // 2 before 10, letter case aside
        {"TR", ".bmp", "Tree2.BMP"},
        {"", ".bmp", "bush1.bmp"},
        {"tree", ".tga", "tree3.tga"},
        {"tree", ".pcx", ""},
        {"oak", ".bmp", ""},
    };
    for (const auto& c : cases) {
        const QString found =
            firstMatchingPicture(folder.path(), QString::fromLatin1(c.prefix), QString::fromLatin1(c.extension));
        const QString expected = *c.expected ? folder.filePath(QString::fromLatin1(c.expected)) : QString();
        EXPECT_EQ(found, expected) << c.prefix << "*" << c.extension;
    }
}

// The preview runs the job Go! would, on one picture, into its folder.
class PreviewJobTest : public ::testing::Test {
protected:
    PreviewJobTest()
    {
        env.setPictureFoldersJob(state, choices, env.installFixtureTool(QStringLiteral("tool")));
        QDir().mkpath(env.path(QStringLiteral("temp")));
        folder = PreviewFolder::make(env.path(QStringLiteral("temp")));
    }
    QString picture() const { return env.path(QStringLiteral("My Pictures/tree.bmp")); }
    // -writepal with the file as the dialog gives it.
    void writePalette(const QString& file)
    {
        state.switchString.text = QStringLiteral(" -writepal ") + file;
        state.switchString.arguments = {{QStringLiteral("-writepal"), false}, {file, true, true}};
    }

    TestEnvironment env;
    LauncherState state;
    JobChoices choices;
    std::unique_ptr<PreviewFolder> folder;
};

TEST_F(PreviewJobTest, RunsTheToolOnThePictureIntoItsFolderOnly)
{
    ASSERT_TRUE(folder);
    writePalette(QStringLiteral("ramp.bmp"));
    const PreviewOutcome outcome =
        startPreview(state, choices, picture(), *folder, env.launcher, env.messages, nativePathStyle());
    ASSERT_TRUE(outcome.started);
    EXPECT_TRUE(env.messages.messages.empty());
    EXPECT_EQ(QDir::fromNativeSeparators(outcome.outputPath), folder->path() + QStringLiteral("/tree.pcx"));
#ifndef Q_OS_WIN
    // On POSIX the run comes to Tintwell's own window, with its arguments
    // whole (the Windows tool keeps a console of its own).
    ASSERT_EQ(env.runs.runs.size(), 1u);
    ToolRun& run = *env.runs.runs.front();
    EXPECT_TRUE(run.isPreview());
    ASSERT_TRUE(run.pictures());
    EXPECT_EQ(run.pictures()->input, picture());
    EXPECT_EQ(run.pictures()->output, outcome.outputPath);
    ASSERT_TRUE(CollectingRunSink::waitForEnd(run));

    const auto arguments = TestEnvironment::waitForToolArguments(env.path(QStringLiteral("tool")));
    ASSERT_TRUE(arguments);
    EXPECT_EQ(*arguments, (QStringList{picture(), outcome.outputPath, QStringLiteral("-writepal"),
                                       folder->path() + QStringLiteral("/ramp.bmp"), QStringLiteral("-o")}));
    // The user's output folder never sees it; the state is Go!'s as before.
    EXPECT_TRUE(everythingIn(env.path(QStringLiteral("Out Folder"))).isEmpty());
    EXPECT_EQ(state.savePath, env.path(QStringLiteral("Out Folder")));
    EXPECT_TRUE(QFileInfo(outcome.outputPath).isFile());
#endif
}

TEST_F(PreviewJobTest, AFileWrittenOutsideTheFolderIsRefusedAndNothingRuns)
{
    ASSERT_TRUE(folder);
    const QString outside[] = {
        env.path(QStringLiteral("Out Folder/ramp.bmp")),
        QStringLiteral("../ramp.bmp"),
        folder->path() + QStringLiteral("/../../ramp.bmp"),
    };
    for (const QString& file : outside) {
        SCOPED_TRACE(file.toStdString());
        env.messages.messages.clear();
        writePalette(file);
        const PreviewOutcome outcome =
            startPreview(state, choices, picture(), *folder, env.launcher, env.messages, nativePathStyle());
        EXPECT_FALSE(outcome.started);
        EXPECT_EQ(outcome.concern, JobConcern::Switches);
        ASSERT_EQ(env.messages.messages.size(), 1u);
        EXPECT_EQ(env.messages.messages.front().level, MessageLevel::Warning);
        EXPECT_TRUE(env.messages.messages.front().text.startsWith(QStringLiteral("The preview did not run: it would write ")))
            << env.messages.messages.front().text.toStdString();
        EXPECT_TRUE(env.runs.runs.empty());
    }
    EXPECT_FALSE(TestEnvironment::waitForToolArguments(env.path(QStringLiteral("tool")), 200));
}

TEST_F(PreviewJobTest, AToolThatCannotStartIsReportedAsGoReportsIt)
{
    ASSERT_TRUE(folder);
    state.brightPath = env.path(QStringLiteral("no tool here"));
    // The box offers Set path, as Go!'s does; taking it is the caller's.
    env.messages.answers.push_back(Answer::Yes);
    const PreviewOutcome outcome = startPreview(state, choices, picture(), *folder, env.launcher, env.messages);
    EXPECT_FALSE(outcome.started);
    EXPECT_TRUE(outcome.toolPathWanted);
    ASSERT_EQ(env.messages.questions.size(), 1u);
    EXPECT_EQ(env.messages.questions.front().level, MessageLevel::Error);
    // The file looked for, in the form the system names it (on Windows its
    // folder's short form).
    EXPECT_TRUE(env.messages.questions.front().text.contains(QDir::separator() + QStringLiteral("bright.exe")))
        << env.messages.questions.front().text.toStdString();
    EXPECT_TRUE(env.runs.runs.empty());
}

}  // namespace
}  // namespace tintwell::test
