// A multiple-file job picture by picture against the same job as one
// wildcard run of the tool's own loop, with a CPU-bound stand-in (each
// picture costs --burn ms of CPU, 20 by default): the wall time of each,
// side by side in one process, for --pictures pictures (1,000 by default)
// at --runs runs at once (0: one per core), and the longest the output
// window's event loop was kept from running while the job went on, the
// peak memory and the open files at the end. --tool names another build of
// the stand-in, such as its Windows build, which then runs through Wine as
// the launcher runs any Windows tool (the wildcard run as well).
// Usage: bench_jobs [--pictures N] [--runs K] [--burn MS] [--tool FILE]
#include "benchsupport.h"

#include "core/picturejob.h"
#include "core/processlauncher.h"
#include "core/runlist.h"
#include "core/toolrun.h"
#include "ui/output/tooloutputwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

using namespace tintwell;
using namespace tintwell::bench;

class NoBoxes final : public MessageSink {
public:
    void show(MessageLevel, const QString&, const QString& text) override
    {
        std::printf("  message box: %s\n", qPrintable(text.left(160)));
    }
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

int openFiles() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int pictures = argument(arguments, QStringLiteral("--pictures"), 1000);
    const int wanted = argument(arguments, QStringLiteral("--runs"), 0);
    const int burn = argument(arguments, QStringLiteral("--burn"), 20);
    qputenv("STANDIN_BURN_MS", QByteArray::number(burn));
    const qsizetype toolAt = arguments.indexOf(QStringLiteral("--tool"));
    const QString tool = toolAt >= 0 && toolAt + 1 < arguments.size() ? arguments.at(toolAt + 1)
                                                                     : QStringLiteral(BENCH_JOBS_TOOL);

    QTemporaryDir root;
    const QString input = root.filePath(QStringLiteral("in"));
    QDir().mkpath(input);
    for (int k = 0; k < pictures; ++k) {
        QFile file(input + QStringLiteral("/tex%1.bmp").arg(k, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("BM" + QByteArray::number(k));
    }
    ToolJob job;
    job.style = PathStyle::Posix;
    job.toolSetting = tool;
    job.inputFolder = input;
    job.inputName = QStringLiteral("*.bmp");
    job.typeSwitch = QStringLiteral(" -tga");
    job.outputExtension = QStringLiteral(".tga");
    job.overwrite = true;
    job.parallelRuns = wanted;

    // One wildcard run: the tool's own loop.
    const QString loopOut = root.filePath(QStringLiteral("loop"));
    QDir().mkpath(loopOut);
    ToolJob loopJob = job;
    loopJob.outputFolder = loopOut;
    QElapsedTimer clock;
    clock.start();
    StartedRun loop = startToolRun(loopJob);
    if (!loop.run) {
        std::printf("the wildcard run did not start: %s %s\n", qPrintable(loop.result.description),
                    qPrintable(loop.result.lookedFor));
        return 1;
    }
    // Waiting for events as the program's own event loop does: a loop that
    // only polls would keep a core busy that the runs need.
    while (!loop.run->end())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double loopMs = msSince(clock);

    // The same job picture by picture, through the launcher, shown.
    NoBoxes boxes;
    RunList runs;
    ToolOutputWindow window(runs, boxes);
    window.show();
    SystemProcessLauncher launcher(&runs);
    const QString jobOut = root.filePath(QStringLiteral("pictures"));
    QDir().mkpath(jobOut);
    ToolJob pictureJob = job;
    pictureJob.outputFolder = jobOut;
    const int filesBefore = openFiles();
    StallProbe probe;
    probe.reset();
    const double threadBefore = threadCpuMs();
    clock.restart();
    if (launcher.start(pictureJob).status != LaunchResult::Status::Started || !runs.jobAt(0))
        return 1;
    PictureJob& pictureRuns = *runs.jobAt(0);
    while (pictureRuns.isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double jobMs = msSince(clock);
    const double stallMs = probe.longestMs();
    const double threadMs = threadCpuMs() - threadBefore;

    const int cores = QThread::idealThreadCount();
    std::printf("pictures %d, %d ms CPU each, cores %d, runs at once %d, tool %s\n", pictures, burn, cores,
                pictureRuns.maxRuns(), qPrintable(QFileInfo(tool).fileName()));
    std::printf("one wildcard run: %.0f ms\n", loopMs);
    // The runs that can go at once: no more than there are pictures.
    const int lanes = std::min(pictureRuns.maxRuns(), pictures);
    std::printf("picture by picture: %.0f ms (%.2f x the wildcard run / %d runs at once, %.2f x the wildcard run), "
                "done %d, failed %d\n",
                jobMs, jobMs / (loopMs / lanes), lanes, jobMs / loopMs, pictureRuns.counts().done,
                pictureRuns.counts().failed);
    std::printf("per picture over the CPU it burns: %.1f ms of wall time per run slot\n",
                jobMs * lanes / pictures - burn);
    // What the window's thread spends on each run (starting it, reading it,
    // its end), whatever else the machine is doing.
    std::printf("the window's thread: %.0f ms of CPU, %.2f ms per picture\n", threadMs, threadMs / pictures);
    // Ended runs are deleted once the event loop turns again.
    runEventLoopFor(200);
    std::printf("longest stall of the window: %.1f ms; peak memory %.1f MiB; open files %d before, %d after\n",
                stallMs, ownPeakMegabytes(), filesBefore, openFiles());
    const bool same = QDir(loopOut).entryList(QDir::Files) == QDir(jobOut).entryList(QDir::Files);
    std::printf("same outputs: %s\n", same ? "yes" : "no");
    return same ? 0 : 1;
}
