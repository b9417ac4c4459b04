// Times the folder and file lists on big folders in a shown window: how long
// setPath takes to return, the longest gap between the ticks of a 5 ms timer
// while the lists fill (the window's longest stall), how long until both
// lists are complete, and the peak memory. Prints its figures; asserts
// nothing.
//
// Then, in a fresh process for each folder, what listing it adds to the
// peak and to the resident memory, and how long closing the window takes
// with the names listed.
//
//   bench_lists [--files N] [--folders N] [--runs N]

#include "benchsupport.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"

#include <QApplication>
#include <QProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using tintwell::bench::argument;
using tintwell::bench::ownPeakMegabytes;
using tintwell::bench::residentMegabytes;
using tintwell::bench::median;
using tintwell::bench::msSince;
using tintwell::bench::peakRssMegabytes;
using tintwell::bench::runEventLoopFor;
using tintwell::bench::StallProbe;

using tintwell::FileList;
using tintwell::FolderList;


struct Figures {
    double setPathMs = 0;    // both setPath calls, until they return to the event loop
    double stallMs = 0;      // longest gap between ticks, from the calls until 100 ms after completion
    double completeMs = 0;   // until both lists reported listingFinished
    double leaveSetPathMs = 0;  // moving both lists away from the big folder again
    double leaveStallMs = 0;
    bool timedOut = false;
};

class Bench {
public:
    Bench(const QString& emptyFolder) : emptyFolder_(emptyFolder)
    {
        auto* layout = new QHBoxLayout(&window_);
        folders_ = new FolderList(&window_);
        files_ = new FileList(&window_);
        files_->setPattern(QStringLiteral("*.bmp"));
        files_->setEnabled(false);  // as the main window keeps it
        layout->addWidget(folders_);
        layout->addWidget(files_);
        window_.resize(640, 400);
        window_.show();
        runEventLoopFor(200);
    }

    double idleFloorMs()
    {
        probe_.reset();
        runEventLoopFor(1000);
        return probe_.longestMs();
    }

    Figures measure(const QString& folder)
    {
        moveBothTo(emptyFolder_);
        waitUntilListed(10000);
        runEventLoopFor(300);  // let freeing and layout of the previous run settle

        Figures figures;
        probe_.reset();
        QElapsedTimer clock;
        clock.start();
        moveBothTo(folder);
        figures.setPathMs = msSince(clock);
        figures.timedOut = !waitUntilListed(60000);
        figures.completeMs = msSince(clock);
        runEventLoopFor(100);  // the last layout and paint come after the last slice
        figures.stallMs = probe_.longestMs();

        probe_.reset();
        clock.restart();
        moveBothTo(emptyFolder_);
        figures.leaveSetPathMs = msSince(clock);
        waitUntilListed(10000);
        runEventLoopFor(200);
        figures.leaveStallMs = probe_.longestMs();
        return figures;
    }

private:
    // What the main window does when its source folder list moves: the
    // folder list first, then the file list follows it.
    void moveBothTo(const QString& folder)
    {
        folders_->setPath(folder);
        files_->setPath(folders_->path());
    }

    bool waitUntilListed(int timeoutMs)
    {
        if (!folders_->isListing() && !files_->isListing())
            return true;
        QEventLoop loop;
        const auto check = [&] {
            if (!folders_->isListing() && !files_->isListing())
                loop.quit();
        };
        QObject::connect(folders_, &FolderList::listingFinished, &loop, check);
        QObject::connect(files_, &FileList::listingFinished, &loop, check);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return !folders_->isListing() && !files_->isListing();
    }

    QString emptyFolder_;
    QWidget window_;
    FolderList* folders_ = nullptr;
    FileList* files_ = nullptr;
    StallProbe probe_;
};

void report(const char* title, const std::vector<Figures>& runs)
{
    std::printf("%s\n", title);
    std::vector<double> setPath, stall, complete, leaveSetPath, leaveStall;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Figures& f = runs[i];
        std::printf("  run %zu: setPath %6.2f ms | longest stall %6.1f ms | complete %7.1f ms%s"
                    " | leaving: setPath %5.2f ms, longest stall %5.1f ms\n",
                    i + 1, f.setPathMs, f.stallMs, f.completeMs, f.timedOut ? " (TIMED OUT)" : "", f.leaveSetPathMs,
                    f.leaveStallMs);
        setPath.push_back(f.setPathMs);
        stall.push_back(f.stallMs);
        complete.push_back(f.completeMs);
        leaveSetPath.push_back(f.leaveSetPathMs);
        leaveStall.push_back(f.leaveStallMs);
    }
    std::printf("  median: setPath %6.2f ms | longest stall %6.1f ms (worst %.1f) | complete %7.1f ms"
                " | leaving: setPath %5.2f ms, longest stall %5.1f ms\n",
                median(setPath), median(stall), *std::max_element(stall.begin(), stall.end()), median(complete),
                median(leaveSetPath), median(leaveStall));
    std::printf("  peak RSS so far: %.1f MB\n", peakRssMegabytes());
    std::fflush(stdout);
}

bool makeFiles(const QString& folder, int count)
{
    // Mixed letter case and numbers, so that the collator has work to do.
    return tintwell::bench::makeEmptyFiles(folder, count, [](qsizetype i) {
        return QString::fromLatin1(i % 2 ? "Photo %1.bmp" : "photo_%1.BMP").arg(i);
    });
}

bool makeFolders(const QString& folder, int count)
{
    QDir dir;
    if (!dir.mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i)
        if (!dir.mkdir(folder + QString::fromLatin1(i % 2 ? "/Folder %1" : "/folder_%1").arg(i)))
            return false;
    return true;
}

// In a process of its own: a shown folder list and file list on `empty`,
// then on `folder`; prints what the listing added to the peak and to the
// resident memory, and how long closing the window then takes.
int measureMemory(const QString& folder, const QString& empty)
{
    auto* window = new QWidget;
    auto* layout = new QHBoxLayout(window);
    auto* folders = new FolderList(window);
    auto* files = new FileList(window);
    files->setPattern(QStringLiteral("*.bmp"));
    files->setEnabled(false);
    layout->addWidget(folders);
    layout->addWidget(files);
    window->resize(640, 400);
    window->show();
    const auto listAt = [&](const QString& path) {
        folders->setPath(path);
        files->setPath(folders->path());
        QElapsedTimer clock;
        clock.start();
        while ((folders->isListing() || files->isListing()) && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        runEventLoopFor(500);  // freeing of what came before, layout and paint
    };
    listAt(empty);
    const double peakBefore = ownPeakMegabytes();
    const double residentBefore = residentMegabytes();
    listAt(folder);
    const double peakAfter = ownPeakMegabytes();
    const double residentAfter = residentMegabytes();
    const qsizetype listed = folders->subfolderNames().size() + files->fileNames().size();
    QElapsedTimer closing;
    closing.start();
    delete window;
    const double closeMs = msSince(closing);
    std::printf("%lld names listed: peak RSS %.1f -> %.1f MiB (+%.1f), resident %.1f -> %.1f MiB (+%.1f);"
                " closing the window took %.1f ms\n",
                (long long)listed, peakBefore, peakAfter, peakAfter - peakBefore, residentBefore, residentAfter,
                residentAfter - residentBefore, closeMs);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--measure-memory")); at >= 0 && at + 2 < arguments.size())
        return measureMemory(arguments.at(at + 1), arguments.at(at + 2));
    const int fileCount = argument(arguments, QStringLiteral("--files"), 100000);
    const int folderCount = argument(arguments, QStringLiteral("--folders"), 100000);
    const int runs = std::max(1, argument(arguments, QStringLiteral("--runs"), 5));

    QTemporaryDir temp;
    if (!temp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString empty = temp.filePath(QStringLiteral("empty"));
    const QString manyFiles = temp.filePath(QStringLiteral("files"));
    const QString manyFolders = temp.filePath(QStringLiteral("folders"));
    QElapsedTimer making;
    making.start();
    if (!QDir().mkpath(empty) || !makeFiles(manyFiles, fileCount) || !makeFolders(manyFolders, folderCount)) {
        std::fprintf(stderr, "cannot make the benchmark folders in %s\n", qPrintable(temp.path()));
        return 1;
    }
    std::printf("lists benchmark on %s: %d files, %d subfolders, %d runs (folders made in %.1f s)\n",
                qPrintable(QApplication::platformName()), fileCount, folderCount, runs,
                double(making.elapsed()) / 1000.0);
    std::printf("each run moves a shown FolderList and a FileList (\"*.bmp\") to the folder, then back to an empty one\n");

    Bench bench(empty);
    std::printf("idle event loop: longest gap %.1f ms, peak RSS %.1f MB\n", bench.idleFloorMs(), ownPeakMegabytes());

    std::vector<Figures> filesRuns;
    for (int i = 0; i < runs; ++i)
        filesRuns.push_back(bench.measure(manyFiles));
    report(qPrintable(QStringLiteral("folder of %1 matching files (FileList fills, FolderList finds no subfolder):")
                          .arg(fileCount)),
           filesRuns);

    std::vector<Figures> folderRuns;
    for (int i = 0; i < runs; ++i)
        folderRuns.push_back(bench.measure(manyFolders));
    report(qPrintable(QStringLiteral("folder of %1 subfolders (FolderList fills, FileList finds no file):")
                          .arg(folderCount)),
           folderRuns);

    for (const QString& folder : {manyFiles, manyFolders}) {
        QProcess measure;
        measure.setProcessChannelMode(QProcess::ForwardedChannels);
        std::printf("memory, in a fresh process, %s: ", folder == manyFiles ? "files" : "subfolders");
        std::fflush(stdout);
        measure.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure-memory"), folder, empty});
        measure.waitForFinished(120000);
        std::fflush(stdout);
    }
    return 0;
}
