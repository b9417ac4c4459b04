// A multiple-file job converted picture by picture: what is listed, when it
// stays one run, and the job with the fixture tool through the real launcher.
#include "core/picturejob.h"

#include "core/fileidentity.h"
#include "core/switchtable.h"
#include "core/toolrun.h"

#include "fixturejob.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

void touch(const QString& path, const QByteArray& bytes = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The wildcard takes a name that starts with the prefix and ends with the
// type, in the letter case the folder or the tool goes by; each output is
// the name up to its last dot with the output type.
TEST(PictureListing, TakesWhatTheToolsWildcardTakes)
{
    QTemporaryDir dir;
    for (const char* name : {"tr1.tga", "tr 2.tga", "tree.bmp", "xtr.tga", "TR3.TGA", "Tr4.Tga", "tr.a.b.tga", "tr"})
        touch(dir.filePath(QLatin1String(name)));
    QDir(dir.path()).mkdir(QStringLiteral("trfolder"));

    // Letter case as this folder tells it (the test folder does).
    const bool folds = foldsLetterCase(dir.path(), QStringLiteral("tr1.tga"));
    QStringList exact{QStringLiteral("tr 2.tga"), QStringLiteral("tr.a.b.tga"), QStringLiteral("tr1.tga")};
    QStringList anyCase{QStringLiteral("TR3.TGA"), QStringLiteral("Tr4.Tga"), QStringLiteral("tr 2.tga"),
                        QStringLiteral("tr.a.b.tga"), QStringLiteral("tr1.tga")};
    EXPECT_EQ(listPictures(dir.path(), QStringLiteral("tr"), QStringLiteral(".tga"), false), folds ? anyCase : exact);
    EXPECT_EQ(listPictures(dir.path(), QStringLiteral("tr"), QStringLiteral(".tga"), true), anyCase);
    EXPECT_TRUE(listPictures(dir.path(), QStringLiteral("none"), QStringLiteral(".tga"), true).isEmpty());

    const struct {
        const char* input;
        const char* output;
    } names[] = {{"tr1.tga", "tr1.bmp"}, {"tr.a.b.tga", "tr.a.b.bmp"}, {"TR3.TGA", "TR3.bmp"}};
    for (const auto& n : names)
        EXPECT_EQ(FileBatch::outputNameFor(QLatin1String(n.input), QStringLiteral(".bmp")), QLatin1String(n.output));
}

// Switches that make the tool look at all pictures together keep the job
// one run; those that work on each picture alone do not, whatever value or
// path comes with them.
TEST(PictureListing, SwitchesThatTieThePicturesTogether)
{
    const struct {
        SwitchChoices choices;
        const char* tiedBy;  // nullptr: picture by picture
    } cases[] = {
        {[] { SwitchChoices c; return c; }(), nullptr},
        {[] { SwitchChoices c; c.commonPalette = true; return c; }(), "-common"},
        {[] { SwitchChoices c; c.sizeBias = true; return c; }(), "-sizebias"},
        {[] { SwitchChoices c; c.autoCombine = true; c.autoCombineCount = QStringLiteral("4"); return c; }(), "-auto"},
        {[] { SwitchChoices c; c.preSamplingDepths = true; return c; }(), "-predepth"},
        {[] { SwitchChoices c; c.writePaletteRamp = true; c.paletteRampFile = QStringLiteral("-common.bmp"); return c; }(),
         "-writepal"},
        {[] { SwitchChoices c; c.usePalette = true; c.paletteFile = QStringLiteral("/p/-common"); return c; }(), nullptr},
        {[] { SwitchChoices c; c.limitColors = true; c.dither = true; c.bumpmap = true; c.downscaledVersions = true;
              c.mipmapColors = true; c.limitInputColors = true; c.inputColorLimit = QStringLiteral("9");
              c.useMasking = true; c.magicWand = true; return c; }(),
         nullptr},
        {[] { SwitchChoices c; c.bestPreset = true; c.commonPalette = true; return c; }(), nullptr},  // the preset voids it
    };
    for (const auto& c : cases) {
        const SwitchString switches = buildSwitches(c.choices, PathStyle::Posix);
        SCOPED_TRACE(switches.text.toStdString());
        const auto tied = switchTyingPictures(switches);
        if (c.tiedBy)
            EXPECT_EQ(tied.value_or(QString()), QLatin1String(c.tiedBy));
        else
            EXPECT_FALSE(tied.has_value()) << tied->toStdString();
    }
}

// One run per core unless told otherwise, fewer where their memory would
// pass a quarter of the machine's, and always at least one.
TEST(PictureListing, RunsAtOnce)
{
    constexpr qint64 mib = qint64(1) << 20;
    const struct {
        int wanted, cores;
        qint64 machine, run;
        int expected;
    } cases[] = {
        {0, 15, 0, wineRunBytes, 15},         {3, 15, 64 * 1024 * mib, wineRunBytes, 3},
        {0, 16, 1024 * mib, 96 * mib, 2},     {0, 4, 64 * mib, 96 * mib, 1},
        {0, 0, 0, nativeRunBytes, 1},         {40, 8, 16 * 1024 * mib, nativeRunBytes, 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parallelRuns(c.wanted, c.cores, c.machine, c.run), c.expected) << c.wanted << " " << c.cores;
    EXPECT_GT(machineMemoryBytes(), 0);
}

#ifndef Q_OS_WIN

// Every file of a folder with its bytes, by name.
QMap<QString, QByteArray> folderBytes(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

// A multiple-file job of the fixture tool: pictures "a" ... in "My
// Pictures", TGA out, the prefix empty.
struct PictureFixture : FixtureJob {
    PictureFixture()
    {
        state.fileMode = FileMode::Multiple;
        choices.newName.clear();
        choices.namePrefix.clear();
        choices.inputType = InputType::Bmp;
        choices.outputType = OutputType::Tga;
        choices.overwrite = false;
        QFile::remove(input() + QStringLiteral("tree.bmp"));
    }
    void picture(const QString& name, const QByteArray& bytes) { env.writeFile(QStringLiteral("My Pictures/") + name, bytes); }
    PictureJob* goAndWaitForJob(int timeoutMs = 30000)
    {
        go();
        if (env.runs.jobs.size() != 1) {
            ADD_FAILURE() << "jobs: " << env.runs.jobs.size() << ", runs: " << env.runs.runs.size();
            return nullptr;
        }
        PictureJob* job = env.runs.jobs.front().get();
        EXPECT_TRUE(test::CollectingRunSink::waitForEnd(*job, timeoutMs)) << "the job never ended";
        return job;
    }
};

// The same folder converted picture by picture and by the tool's own loop
// in one run gives the same files, byte for byte.
TEST(PictureJob, GivesTheSameFilesAsTheToolsOwnLoop)
{
    PictureFixture f;
    for (int k = 0; k < 12; ++k)
        f.picture(QStringLiteral("pic %1.bmp").arg(k), "BM" + QByteArray::number(k * 7919));
    f.picture(QStringLiteral("two.dots.bmp"), "BM dots");
    f.picture(QStringLiteral("not a picture.tga"), "TGA");
    f.state.switchString = QStringLiteral(" -colors 64 -dither 30");
    f.state.parallelRuns = 4;
    PictureJob* job = f.goAndWaitForJob();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->count(), 13);
    EXPECT_EQ(job->counts().done, 13);
    EXPECT_LE(job->maxRuns(), 4);
    // Each run had the single-file form.
    EXPECT_EQ(job->runAt(0)->arguments(), (QStringList{f.input() + QStringLiteral("pic 0.bmp"),
                                                        f.output() + QStringLiteral("pic 0.tga"), QStringLiteral("-tga"),
                                                        QStringLiteral("-colors"), QStringLiteral("64"),
                                                        QStringLiteral("-dither"), QStringLiteral("30")}));

    // The one wildcard run of the same job, into a folder of its own.
    const QString loopFolder = f.env.path(QStringLiteral("Loop Out"));
    QDir().mkpath(loopFolder);
    ToolJob wildcard = buildJob(f.state, f.choices, QString(), PathStyle::Posix);
    wildcard.outputFolder = loopFolder;
    ToolRun loop(f.toolFolder + QStringLiteral("/bright.exe"), wildcard.arguments(), loopFolder);
    ASSERT_FALSE(loop.start().has_value());
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(loop));
    EXPECT_TRUE(loop.end()->succeeded());

    const auto perPicture = folderBytes(f.output());
    EXPECT_EQ(perPicture.size(), 13);
    EXPECT_EQ(perPicture, folderBytes(loopFolder));
    EXPECT_TRUE(perPicture.value(QStringLiteral("two.dots.tga")).startsWith("BM dots"));
}

// A switch that ties the pictures together keeps the job one wildcard run,
// which says which switch it was.
TEST(PictureJob, ACommonPaletteKeepsOneRun)
{
    PictureFixture f;
    f.picture(QStringLiteral("a.bmp"), "BMa");
    f.picture(QStringLiteral("b.bmp"), "BMb");
    f.state.switchString = QStringLiteral(" -common -colors 16");
    ToolRun* run = f.goAndWait();
    ASSERT_TRUE(run);
    EXPECT_TRUE(f.env.runs.jobs.empty());
    EXPECT_EQ(run->arguments().first(), f.input() + QStringLiteral("*.bmp"));
    ASSERT_TRUE(run->fileBatch());
    EXPECT_EQ(run->fileBatch()->tiedBy, QStringLiteral("-common"));
    EXPECT_EQ(folderBytes(f.output()).keys(), (QStringList{QStringLiteral("a.tga"), QStringLiteral("b.tga")}));
}

// A picture that fails is marked so, with its output kept; the others are
// converted all the same, and the counts keep failures apart.
TEST(PictureJob, AFailingPictureDoesNotStopTheOthers)
{
    PictureFixture f;
    for (const char* name : {"a", "b", "d", "e"})
        f.picture(QLatin1String(name) + QStringLiteral(".bmp"), "BM");
    f.picture(QStringLiteral("c.bmp"), "FAIL");
    f.state.parallelRuns = 2;
    PictureJob* job = f.goAndWaitForJob();
    ASSERT_TRUE(job);
    ASSERT_EQ(job->count(), 5);
    EXPECT_EQ(job->counts().done, 4);
    EXPECT_EQ(job->counts().failed, 1);
    EXPECT_EQ(job->counts().finished(), 5);
    EXPECT_EQ(job->picture(2).status, PictureStatus::Failed);
    ASSERT_TRUE(job->runAt(2));
    EXPECT_EQ(job->runAt(2)->end()->exitCode, 1);
    EXPECT_TRUE(job->runAt(2)->text(ToolRun::Channel::Errors).contains(QStringLiteral("cannot read"))) ;
    EXPECT_EQ(folderBytes(f.output()).size(), 4);
}

// A run's slot goes to the next picture as soon as its tool exits, but not
// while a process the tool left in its group goes on working: the next
// picture starts after that one is gone, not beside it.
TEST(PictureJob, AProcessTheToolLeftKeepsItsSlot)
{
    PictureFixture f;
    f.picture(QStringLiteral("a.bmp"), "KEEP");
    f.picture(QStringLiteral("b.bmp"), "BM");
    f.state.parallelRuns = 1;
    PictureJob* job = f.goAndWaitForJob();
    ASSERT_TRUE(job);
    ASSERT_EQ(job->counts().done, 2);
    const ToolRun& first = *job->runAt(0);
    const ToolRun& second = *job->runAt(1);
    // The tool itself was quick; its run lasted as long as what it left.
    EXPECT_LT(first.toolEnd()->elapsedMs, 900);
    EXPECT_GE(first.end()->elapsedMs, 900);
    EXPECT_GE(second.startedAtMs(), first.startedAtMs() + first.end()->elapsedMs - 1);
}

// Stop ends every run of the job, and no picture starts after it.
TEST(PictureJob, StopEndsEveryRunAndStartsNoMore)
{
    PictureFixture f;
    for (int k = 0; k < 6; ++k)
        f.picture(QStringLiteral("slow%1.bmp").arg(k), "SLOW");
    f.state.parallelRuns = 2;
    f.go();
    ASSERT_EQ(f.env.runs.jobs.size(), 1u);
    PictureJob& job = *f.env.runs.jobs.front();
    QElapsedTimer clock;
    clock.start();
    while (job.runsGoing() < 2 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(job.runsGoing(), 2);
    std::vector<ToolRun*> started;
    for (int index = 0; index < job.count(); ++index) {
        if (job.runAt(index))
            started.push_back(job.runAt(index));
    }
    ASSERT_EQ(started.size(), 2u);
    for (ToolRun* run : started)
        EXPECT_TRUE(run->processes().anyAlive());

    job.stop();
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(job, 10000));
    for (ToolRun* run : started) {
        EXPECT_FALSE(run->processes().anyAlive());
        EXPECT_TRUE(run->end()->stoppedByUser);
    }
    EXPECT_EQ(job.counts().stopped, 6);
    // Nothing starts later either.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    int runs = 0;
    for (int index = 0; index < job.count(); ++index)
        runs += job.runAt(index) ? 1 : 0;
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(folderBytes(f.output()).isEmpty());
    EXPECT_LT(clock.elapsed(), 10000);
}

// Outputs there already and Overwrite off: one question before anything
// starts. Yes overwrites them (with -o for those alone), No skips them,
// Cancel converts nothing; with no output there, or Overwrite on, nothing
// is asked.
TEST(PictureJob, AsksOnceAboutOutputsThatExist)
{
    const struct {
        const char* name;
        bool outputThere;
        bool overwrite;
        std::optional<Answer> answer;  // nullopt: no question expected
        const char* existingAfter;     // what the existing output holds afterwards
        int done, skipped;
    } cases[] = {
        {"yes", true, false, Answer::Yes, "BMconverted to tga", 3, 0},
        {"no", true, false, Answer::No, "earlier", 2, 1},
        {"cancel", true, false, Answer::Cancel, "earlier", 0, 3},
        {"nothingThere", false, false, std::nullopt, nullptr, 3, 0},
        {"overwriteOn", true, true, std::nullopt, "BMconverted to tga", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureFixture f;
        for (const char* name : {"a", "b", "c"})
            f.picture(QLatin1String(name) + QStringLiteral(".bmp"), "BM");
        if (c.outputThere)
            f.env.writeFile(QStringLiteral("Out Folder/b.tga"), "earlier");
        f.choices.overwrite = c.overwrite;
        if (c.answer)
            f.env.messages.answers.push_back(*c.answer);
        PictureJob* job = f.goAndWaitForJob();
        ASSERT_TRUE(job);
        ASSERT_EQ(f.env.messages.questions.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            const QString& text = f.env.messages.questions.front().text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("1 of the 3 pictures"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("b.tga"))) << text.toStdString();
        }
        EXPECT_EQ(job->counts().done, c.done);
        EXPECT_EQ(job->counts().skipped, c.skipped);
        EXPECT_EQ(job->cancelled(), c.answer == Answer::Cancel);
        const auto files = folderBytes(f.output());
        if (c.existingAfter) {
            EXPECT_TRUE(files.value(QStringLiteral("b.tga")).startsWith(c.existingAfter));
        }
        // Only a picture whose output is replaced gets -o.
        for (int index = 0; index < job->count(); ++index) {
            if (!job->runAt(index))
                continue;
            const bool replaces = c.overwrite || (c.answer == Answer::Yes && job->picture(index).inputName == "b.bmp");
            EXPECT_EQ(job->runAt(index)->arguments().contains(QStringLiteral("-o")), replaces) << index;
        }
        if (c.answer == Answer::Cancel) {
            EXPECT_EQ(job->runAt(0), nullptr);
        }
    }
}

// A folder of 10,000 pictures is listed on a worker thread: the start
// returns at once, and the window's thread goes on while the names come.
TEST(PictureJob, ListsTenThousandPicturesOffTheWindowsThread)
{
    QTemporaryDir dir;
    for (int k = 0; k < 10000; ++k)
        touch(dir.filePath(QStringLiteral("texture%1.tga").arg(k, 5, 10, QLatin1Char('0'))));
    ToolJob tool;
    tool.style = PathStyle::Posix;
    tool.inputFolder = dir.path();
    tool.inputName = QStringLiteral("tex*.tga");
    tool.outputFolder = dir.path();
    tool.outputExtension = QStringLiteral(".bmp");
    tool.overwrite = true;
    QThread* listedOn = nullptr;
    int starts = 0;
    PictureJob job(
        tool,
        [&](const ToolJob&) -> std::variant<std::unique_ptr<ToolRun>, QString> {
            ++starts;
            return QStringLiteral("not started in this test");
        },
        QStringLiteral("bright.exe"), {});
    QObject::connect(&job, &PictureJob::listed, [&] { listedOn = QThread::currentThread(); });
    // The window's thread, ticking while the folder is read.
    int ticks = 0;
    qint64 longestGapMs = 0;
    QElapsedTimer gap;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (ticks++ > 0)
            longestGapMs = std::max(longestGapMs, gap.elapsed());
        gap.restart();
    });
    ticker.start(1);
    gap.start();
    job.start();
    EXPECT_FALSE(job.isListed());
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(job, 30000));
    EXPECT_EQ(listedOn, QThread::currentThread());
    ASSERT_EQ(job.count(), 10000);
    EXPECT_EQ(job.picture(9999).inputName, QStringLiteral("texture09999.tga"));
    EXPECT_EQ(starts, 10000);
    EXPECT_EQ(job.counts().failed, 10000);
    RecordProperty("longestTickGapMs", std::to_string(longestGapMs));
}

#endif

}  // namespace
}  // namespace tintwell
