// The stand-in Windows tools, built with mingw-w64, started by the real
// launcher through the real Wine in the private prefix the test set-up
// starts. They write their command line and whether they could open their
// first argument.
#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "core/launchplan.h"
#include "core/picturejob.h"
#include "core/toolfile.h"
#include "core/toolrun.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

namespace tintwell {
namespace {

// Long enough for Wine on a loaded machine; a hang fails instead of stalling.
constexpr int wineRunLimitMs = 60000;

// A single-file job whose tool is a stand-in Windows tool, copied without
// its execute bit (Wine needs none), from "My Pictures" to "Out Folder".
struct WineJob {
    test::TestEnvironment env;
    LauncherState state;
    JobChoices choices;
    QString tool;

    explicit WineJob(const char* standIn, test::WinePrefix prefix = test::WinePrefix::Running)
    {
        test::usePrivateWinePrefix(prefix);
        tool = env.installWindowsTool(standIn);
        env.setPictureFoldersJob(state, choices, env.path(QStringLiteral("Win Tools")));
    }

    void go() { startJob(state, choices, env.store(), env.launcher, env.messages, PathStyle::Posix); }

    // Go!, then the one run it started, ended; null, with the test failed,
    // when a box came instead, no run started or the run did not end in time.
    ToolRun* goAndWait()
    {
        go();
        if (!env.messages.messages.empty()) {
            ADD_FAILURE() << "a box instead of a run: " << env.messages.messages.front().text.toStdString();
            return nullptr;
        }
        if (env.runs.runs.size() != 1) {
            ADD_FAILURE() << "runs started: " << env.runs.runs.size();
            return nullptr;
        }
        ToolRun* run = env.runs.runs.front().get();
        if (!test::CollectingRunSink::waitForEnd(*run, wineRunLimitMs)) {
            ADD_FAILURE() << "the run never ended";
            return nullptr;
        }
        return run;
    }

    // The Windows form under which the tool sees a path in the program folder.
    QString windowsPath(const QString& relative) const
    {
        return windowsPathInWine(env.path(relative), WineSetup::find().prefix);
    }
};

// Skips the test unless Wine and the stand-in are there.
#define REQUIRE_WINE_AND(standIn)                                    \
    do {                                                             \
        if (const auto reason = test::wineUnavailable(standIn))      \
            GTEST_SKIP() << *reason;                                 \
    } while (false)

TEST(WindowsToolThroughWine, OpensAnInputInAFolderWithBlanksAndItsOutputArrives)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL64);
    WineJob job(TINTWELL_WINDOWS_TOOL64);
    QElapsedTimer clock;
    clock.start();
    ToolRun* const ended = job.goAndWait();
    ASSERT_TRUE(ended);
    ToolRun& run = *ended;
    const qint64 elapsed = clock.elapsed();

    const QString input = job.windowsPath(QStringLiteral("My Pictures/tree.bmp"));
    const QString output = job.windowsPath(QStringLiteral("Out Folder/small.pcx"));
    EXPECT_TRUE(input.startsWith(QStringLiteral("Z:\\"))) << input.toStdString();
    EXPECT_EQ(run.text(ToolRun::Channel::Output),
              QStringLiteral("command line: \"%1\" \"%2\" \"%3\" -colors 64 -o\nfirst argument: %2\nopened: yes\n")
                  .arg(job.windowsPath(QStringLiteral("Win Tools/bright.exe")), input, output));
    EXPECT_EQ(run.text(ToolRun::Channel::Errors), QStringLiteral("stand-in tool (64-bit) done\n"));
    ASSERT_TRUE(run.end());
    EXPECT_TRUE(run.end()->succeeded());
    EXPECT_EQ(run.program(), WineSetup::find().wine);
    std::cout << "Wine run took " << elapsed << " ms\n";
}

TEST(WindowsToolThroughWine, PatternKeepsItsStarAndAFailedOpenIsANonZeroExit)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL64);
    WineJob job(TINTWELL_WINDOWS_TOOL64);
    job.state.fileMode = FileMode::Multiple;
    job.choices.namePrefix = QStringLiteral("tr");
    job.choices.overwrite = false;
    // A common palette keeps the job one run: the tool gets the pattern.
    job.state.switchString = QStringLiteral(" -common");
    ToolRun* const ended = job.goAndWait();
    ASSERT_TRUE(ended);
    ToolRun& run = *ended;

    const QString pattern = job.windowsPath(QStringLiteral("My Pictures")) + QStringLiteral("\\tr*.bmp");
    EXPECT_TRUE(run.text(ToolRun::Channel::Output)
                    .contains(QStringLiteral("first argument: %1\nopened: no\n").arg(pattern)))
        << run.text(ToolRun::Channel::Output).toStdString();
    ASSERT_TRUE(run.end());
    EXPECT_FALSE(run.end()->signalled);
    EXPECT_EQ(run.end()->exitCode, 1);
}

// A multiple-file job of a Windows tool goes picture by picture through
// Wine: the pictures are listed as Windows matches names, in any letter
// case, and each run gets one picture's Windows paths and writes its output.
TEST(WindowsToolThroughWine, AJobOfPicturesRunsOnePictureARun)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL64);
    WineJob job(TINTWELL_WINDOWS_TOOL64);
    job.env.writeFile(QStringLiteral("My Pictures/TRUNK.BMP"), "BM trunk");
    job.env.writeFile(QStringLiteral("My Pictures/trail.bmp"), "BM trail");
    job.env.writeFile(QStringLiteral("My Pictures/rock.bmp"), "BM rock");
    job.state.fileMode = FileMode::Multiple;
    job.state.parallelRuns = 2;
    job.choices.namePrefix = QStringLiteral("tr");
    job.choices.overwrite = false;
    job.go();
    ASSERT_TRUE(job.env.messages.messages.empty()) << job.env.messages.messages.front().text.toStdString();
    ASSERT_EQ(job.env.runs.jobs.size(), 1u);
    PictureJob& pictures = *job.env.runs.jobs.front();
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(pictures, wineRunLimitMs));
    ASSERT_EQ(pictures.count(), 3);
    EXPECT_EQ(pictures.counts().done, 3);
    QStringList names;
    for (int index = 0; index < pictures.count(); ++index) {
        names << pictures.picture(index).inputName;
        ToolRun* run = pictures.runAt(index);
        ASSERT_TRUE(run);
        ASSERT_TRUE(run->end());
        EXPECT_EQ(run->end()->exitCode, 0) << run->text(ToolRun::Channel::Output).toStdString()
                                           << run->text(ToolRun::Channel::Errors).toStdString();
        EXPECT_EQ(run->program(), WineSetup::find().wine);
        const QString input = job.windowsPath(QStringLiteral("My Pictures/") + pictures.picture(index).inputName);
        EXPECT_TRUE(run->text(ToolRun::Channel::Output).contains(QStringLiteral("first argument: %1\nopened: yes\n").arg(input)))
            << run->text(ToolRun::Channel::Output).toStdString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("TRUNK.BMP"), QStringLiteral("trail.bmp"), QStringLiteral("tree.bmp")}));
    for (const char* output : {"TRUNK.pcx", "trail.pcx", "tree.pcx"}) {
        QFile file(job.env.path(QStringLiteral("Out Folder/") + QLatin1String(output)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << output;
        EXPECT_TRUE(file.readAll().startsWith("BM")) << output;
    }
}

// A Windows tool prints text in its ANSI code page, here the byte 0xdc,
// which is "\u00dc" in Wine's code page for the test's locale (1252): the run
// shows that letter, not a replacement mark. The tool is picked as
// BRIGHT.EXE, its own file's name, and is started as that file.
TEST(WindowsToolThroughWine, TextInTheToolsCodePageShowsAsItsLettersForAToolPickedInCapitals)
{
    std::string skipped;
    int ran = 0;
    for (const char* standIn : {TINTWELL_WINDOWS_TOOL64, TINTWELL_WINDOWS_TOOL32}) {
        const bool thirtyTwo = QByteArray(standIn) == QByteArray(TINTWELL_WINDOWS_TOOL32);
        SCOPED_TRACE(thirtyTwo ? "32-bit" : "64-bit");
        if (const auto reason = test::wineUnavailable(standIn)) {
            skipped += *reason + "; ";
            continue;
        }
        if (thirtyTwo && !WineSetup::find().has32BitPart) {
            skipped += "the 32-bit stand-in: wine32 is not installed "
                       "(dpkg --add-architecture i386; apt-get install wine32:i386); ";
            continue;
        }
        ++ran;
        WineJob job(standIn);
        const QString picked = QFileInfo(job.tool).absolutePath() + QStringLiteral("/BRIGHT.EXE");
        ASSERT_TRUE(QFile::rename(job.tool, picked));
        job.state.brightPath = picked;
        const QByteArray localeBefore = qgetenv("LC_ALL");
        qputenv("LC_ALL", "C.UTF-8");
        qputenv("STANDIN_SAY_UMLAUT", "1");
        ToolRun* const ended = job.goAndWait();
        qunsetenv("STANDIN_SAY_UMLAUT");
        if (localeBefore.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", localeBefore);
        ASSERT_TRUE(ended);
        EXPECT_EQ(job.env.toolRecordValue(QFileInfo(picked).absolutePath(), QStringLiteral("acp")), QStringLiteral("1252"));
        EXPECT_TRUE(ended->text(ToolRun::Channel::Output).endsWith(QStringLiteral("opened: yes\n\u00dc\n")))
            << ended->text(ToolRun::Channel::Output).toStdString();
        EXPECT_FALSE(ended->text(ToolRun::Channel::Output).contains(QChar::ReplacementCharacter));
        EXPECT_TRUE(ended->end()->succeeded());
    }
    if (ran == 0)
        GTEST_SKIP() << skipped;
    if (!skipped.empty())
        std::cout << "not run: " << skipped << '\n';
}

// Runs `wineserver` with `arguments` for the current prefix; true when it
// ended within `timeoutMs`, and it is killed when it did not. With "-w" it
// waits until the prefix's wineserver has ended, at once when none runs.
bool wineServerEndsWithin(const QStringList& arguments, int timeoutMs)
{
    QProcess wineserver;
    wineserver.start(QStringLiteral("wineserver"), arguments);
    if (!wineserver.waitForStarted(10000))
        return false;
    const bool ended = wineserver.waitForFinished(timeoutMs);
    if (!ended) {
        wineserver.kill();
        wineserver.waitForFinished(10000);
    }
    return ended;
}

const QStringList waitForTheServer{QStringLiteral("-w")};

// The first Go! of a session: the tool's start starts wineserver and Wine's
// services, which inherit the tool's output pipes and keep them open for
// seconds after the tool has exited (measured here: end of file 3.5 s after
// the start of a run whose tool was done in 0.8 s). The run ends at the
// tool's exit, while they still run, and what the tool wrote is all there.
// A picture whose name holds a letter outside the tool's code page: where
// Wine's code page lacks it (1252 for C.UTF-8), the tool would get the
// look-alike "Omega.bmp", so Go! says so and starts nothing; where it has
// it (1253 for Greek), the tool gets the picture itself and opens it.
TEST(WindowsToolThroughWine, APictureTheCodePageLacksIsRefusedOrReachesTheToolWhole)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL64);
    const QByteArray localeBefore = qgetenv("LC_ALL");
    const auto restoreLocale = qScopeGuard([&] {
        if (localeBefore.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", localeBefore);
    });
    const QString greek = QStringLiteral("\u03a9mega");
    for (const char* locale : {"C.UTF-8", "el_GR.UTF-8"}) {
        SCOPED_TRACE(locale);
        WineJob job(TINTWELL_WINDOWS_TOOL64);
        job.env.writeFile(QStringLiteral("My Pictures/") + greek + QStringLiteral(".bmp"), "BM");
        job.state.imageBaseName = greek;
        qputenv("LC_ALL", locale);
        if (QByteArray(locale) == "C.UTF-8") {
            job.go();
            ASSERT_EQ(job.env.messages.messages.size(), 1u);
            EXPECT_EQ(job.env.messages.messages.front().text,
                      refusal::nameOutsideWineCodePage(job.env.path(QStringLiteral("My Pictures/") + greek +
                                                                    QStringLiteral(".bmp")),
                                                       1252));
            EXPECT_TRUE(job.env.runs.runs.empty());
            continue;
        }
        ToolRun* const ended = job.goAndWait();
        ASSERT_TRUE(ended);
        const QString folder = QFileInfo(job.tool).absolutePath();
        EXPECT_EQ(job.env.toolRecordValue(folder, QStringLiteral("acp")), QStringLiteral("1253"));
        // No look-alike lies beside it: "opened: yes" is the picture itself.
        EXPECT_TRUE(ended->text(ToolRun::Channel::Output).contains(QStringLiteral("opened: yes")))
            << ended->text(ToolRun::Channel::Output).toStdString();
        EXPECT_TRUE(ended->end()->succeeded());
    }
}

TEST(WindowsToolThroughWine, RunEndsAtTheToolsExitWhileWinesHelpersStillHoldItsPipes)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL64);
    WineJob job(TINTWELL_WINDOWS_TOOL64, test::WinePrefix::Cold);
    ASSERT_TRUE(wineServerEndsWithin({QStringLiteral("-k")}, 30000));
    ASSERT_TRUE(wineServerEndsWithin(waitForTheServer, 30000)) << "the cold prefix's wineserver does not end";

    QElapsedTimer clock;
    clock.start();
    ToolRun* const ended = job.goAndWait();
    ASSERT_TRUE(ended);
    ToolRun& run = *ended;
    const qint64 runEnded = clock.elapsed();
    // Wine's helpers outlive a client by seconds; a run that waited for the
    // end of its pipes would have ended after them.
    EXPECT_FALSE(wineServerEndsWithin(waitForTheServer, 300)) << "Wine's helpers were gone when the run ended";

    EXPECT_TRUE(run.end()->succeeded());
    EXPECT_TRUE(run.text(ToolRun::Channel::Output)
                    .endsWith(QStringLiteral("first argument: %1\nopened: yes\n")
                                  .arg(job.windowsPath(QStringLiteral("My Pictures/tree.bmp")))))
        << run.text(ToolRun::Channel::Output).toStdString();
    EXPECT_EQ(run.text(ToolRun::Channel::Errors), QStringLiteral("stand-in tool (64-bit) done\n"));
    // Nothing of Wine's is left behind for the tests after this one.
    EXPECT_TRUE(wineServerEndsWithin(waitForTheServer, 30000));
    std::cout << "First run in a session: ended " << runEnded << " ms after Go!, Wine's helpers gone by "
              << clock.elapsed() << " ms\n";
}

// Wine without its 32-bit part exits 0 and runs nothing, so the header
// decides: a box when the part is missing, the run when it is there.
TEST(WindowsToolThroughWine, ThirtyTwoBitToolRunsOnlyWithWinesThirtyTwoBitPart)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL32);
    WineJob job(TINTWELL_WINDOWS_TOOL32);
    job.go();
    if (!WineSetup::find().has32BitPart) {
        EXPECT_TRUE(job.env.runs.runs.empty());
        ASSERT_EQ(job.env.messages.messages.size(), 1u);
        EXPECT_EQ(job.env.messages.messages[0].text, refusal::noWine32(job.tool));
        EXPECT_TRUE(job.env.messages.messages[0].text.contains(QStringLiteral("apt-get install wine32:i386")));
        return;
    }
    ASSERT_TRUE(job.env.messages.messages.empty()) << job.env.messages.messages.front().text.toStdString();
    ASSERT_EQ(job.env.runs.runs.size(), 1u);
    ToolRun& run = *job.env.runs.runs.front();
    ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run, wineRunLimitMs)) << "the run never ended";
    EXPECT_TRUE(run.text(ToolRun::Channel::Output).contains(QStringLiteral("opened: yes")));
    EXPECT_EQ(run.text(ToolRun::Channel::Errors), QStringLiteral("stand-in tool (32-bit) done\n"));
    EXPECT_TRUE(run.end()->succeeded());
}

// A user's Wine folder made before wine32 was installed: its syswow64 is
// empty, and the wine command, which now starts every program through the
// 32-bit loader first, fails there for any program. A 64-bit tool still runs,
// through the 64-bit loader; a 32-bit tool gets a box that names the folder
// before anything starts.
TEST(WindowsToolThroughWine, AWineFolderMadeBeforeWine32RunsA64BitToolAndExplainsFor32Bit)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL64);
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_TOOL32);
    if (!WineSetup::find().has32BitPart)
        GTEST_SKIP() << "wine32 is not installed, so no Wine folder lacks a 32-bit half that it would need "
                        "(dpkg --add-architecture i386; apt-get install wine32:i386)";
    WineJob job64(TINTWELL_WINDOWS_TOOL64, test::WinePrefix::Without32BitHalf);
    const WineSetup wine = WineSetup::find();
    ASSERT_FALSE(wineFolderHas32BitHalf(wine.prefix)) << wine.prefix.toStdString();

    // The state is real: the wine command itself fails there.
    QProcess plainWine;
    plainWine.start(wine.wine, {job64.tool});
    ASSERT_TRUE(plainWine.waitForFinished(wineRunLimitMs));
    EXPECT_NE(plainWine.exitCode(), 0) << "the wine command ran the tool in a folder without syswow64";

    ToolRun* const ended = job64.goAndWait();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->program(), wine.loader64);
    EXPECT_TRUE(ended->end()->succeeded()) << ended->text(ToolRun::Channel::Errors).toStdString();
    EXPECT_EQ(ended->text(ToolRun::Channel::Errors), QStringLiteral("stand-in tool (64-bit) done\n"));

    WineJob job32(TINTWELL_WINDOWS_TOOL32, test::WinePrefix::Without32BitHalf);
    job32.go();
    EXPECT_TRUE(job32.env.runs.runs.empty());
    ASSERT_EQ(job32.env.messages.messages.size(), 1u);
    EXPECT_EQ(job32.env.messages.messages[0].text, refusal::wineFolderWithout32BitHalf(job32.tool, wine.prefix));
}

// The Unix processes of Windows programs whose command line names a file
// in `folder` (unique to the test): Wine shows the Windows command line.
QList<long> wineProcessesFrom(const QString& folder)
{
    const QByteArray name = QFileInfo(folder).fileName().toUtf8();
    QList<long> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const long pid = entry.toLong(&isNumber);
        QFile commandLine(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (isNumber && test::processAlive(pid) && commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().contains(name))
            found << pid;
    }
    return found;
}

// Stop ends the Windows tool and the program it started through
// CreateProcess: sharing its console the child stays in the tool's process
// group; with a console of its own Wine gives it a session of its own, and
// the run's mark in its environment finds it. Wine's own services, started
// for the prefix, stay.
TEST(WindowsToolThroughWine, StopEndsTheProgramsTheToolStarted)
{
    REQUIRE_WINE_AND(TINTWELL_WINDOWS_PARENT_TOOL);
    for (const char* name : {"sharedconsole", "newconsole"}) {
        SCOPED_TRACE(name);
        WineJob job(TINTWELL_WINDOWS_PARENT_TOOL);
        job.choices.newName = QString::fromLatin1(name);
        job.go();
        ASSERT_TRUE(job.env.messages.messages.empty()) << job.env.messages.messages.front().text.toStdString();
        ASSERT_EQ(job.env.runs.runs.size(), 1u);
        ToolRun& run = *job.env.runs.runs.front();
        QDeadlineTimer deadline(wineRunLimitMs);
        QList<long> started;
        while (!deadline.hasExpired() && run.isRunning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            started = wineProcessesFrom(job.env.folder());
            if (run.text(ToolRun::Channel::Output).contains(QStringLiteral("started child")) && started.size() >= 2)
                break;
        }
        ASSERT_GE(started.size(), 2) << "the tool and its child never both ran; the tool said: "
                                     << run.text(ToolRun::Channel::Output).toStdString();
        // Only this prefix's: another Wine folder's services (another build's
        // tests on the same machine) come and go on their own.
        const QByteArray prefix = "WINEPREFIX=" + qgetenv("WINEPREFIX");
        const QList<long> services = [&prefix] {
            QList<long> shared;
            for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile commandLine(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
                QFile environment(QStringLiteral("/proc/") + entry + QStringLiteral("/environ"));
                if (commandLine.open(QIODevice::ReadOnly) &&
                    commandLine.readAll().toLower().startsWith("c:\\windows\\system32\\services.exe") &&
                    environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(prefix))
                    shared << entry.toLong();
            }
            return shared;
        }();

        run.stop();
        ASSERT_TRUE(test::CollectingRunSink::waitForEnd(run, wineRunLimitMs));
        QList<long> left = started;
        while (!left.isEmpty() && !QDeadlineTimer(deadline).hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            left = wineProcessesFrom(job.env.folder());
        }
        EXPECT_TRUE(left.isEmpty()) << "left running: " << left.size();
        for (const long pid : left)
            ::kill(pid_t(pid), SIGKILL);
        for (const long pid : services)
            EXPECT_TRUE(test::processAlive(pid)) << "Wine's services.exe was ended";
    }
}

}  // namespace
}  // namespace tintwell
