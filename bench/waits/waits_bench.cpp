// Waits that could freeze the window: how long the event loop stalls (the
// longest gap between the ticks of a 5 ms timer) when
//   clear: the user gets rid of a run whose tool has ended while a child it
//          started goes on, silent, and ignores SIGTERM (Stop when it is
//          offered, then Clear);
//   lock:  Go! stores its settings while another program holds the
//          settings file's lock;
//   huge:  the settings file is 50 MB (or the kB given): the start-up's
//          read, one write (a source entered) and Go!, with the peak memory.
// Usage: bench_waits clear|lock|huge [kB]. Uses only what the output window and
// the store offer a user, so the same source measures older builds too.

#include "benchsupport.h"

#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/settingsstore.h"
#include "core/toolrun.h"
#include "ui/output/tooloutputwindow.h"

#include <QApplication>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace tintwell;
using tintwell::bench::StallProbe;
using tintwell::bench::ownPeakMegabytes;
using tintwell::bench::runEventLoopFor;

class NoBoxes final : public MessageSink {
public:
    void show(MessageLevel, const QString&, const QString& text) override
    {
        std::printf("  message box: %s\n", qPrintable(text.left(160)));
    }
};

class StartsNothing final : public ProcessLauncher {
public:
    LaunchResult start(const ToolJob&) override { return LaunchResult::started(); }
};

// Runs the event loop until `done` or `ms` have passed.
template <typename Done>
void runUntil(Done done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

int clearCase()
{
    NoBoxes boxes;
    RunList runs;
    ToolOutputWindow window(runs, boxes);
    window.show();
    QTemporaryDir folder;
    auto* run = new ToolRun(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), QStringLiteral("( trap '' TERM; exec 1>&- 2>&-; while :; do sleep 0.1; "
                                                                   "done ) &\necho tool done\n")},
                            folder.path());
    if (run->start()) {
        std::printf("the stand-in tool did not start\n");
        return 1;
    }
    runs.adoptRun(run);
    runEventLoopFor(1000);
    StallProbe probe;
    probe.reset();
    QElapsedTimer clock;
    clock.start();
    const bool stopOffered = window.stopButton->isEnabled();
    if (stopOffered)
        window.stopButton->click();
    runUntil([&] { return window.clearButton->isEnabled(); }, 10000);
    const double untilClear = bench::msSince(clock);
    window.clearButton->click();
    runEventLoopFor(300);
    std::printf("clear: Stop offered %s, Clear after %.0f ms, longest stall %.1f ms\n", stopOffered ? "yes" : "no",
                untilClear, probe.longestMs());
    return 0;
}

// The single-file job of the tests: tree.bmp to small.pcx.
void prepareJob(const QTemporaryDir& folder, LauncherState& state, JobChoices& choices)
{
    QDir(folder.path()).mkpath(QStringLiteral("in"));
    QDir(folder.path()).mkpath(QStringLiteral("out"));
    QFile picture(folder.filePath(QStringLiteral("in/tree.bmp")));
    picture.open(QIODevice::WriteOnly);
    picture.write("BM");
    state.brightPath = folder.path();
    state.loadPath = folder.filePath(QStringLiteral("in")) + QLatin1Char('/');
    state.savePath = folder.filePath(QStringLiteral("out"));
    state.imageBaseName = QStringLiteral("tree");
    state.imageExtension = QStringLiteral(".bmp");
    state.fileMode = FileMode::Single;
    choices.outputType = OutputType::Pcx;
    choices.newName = QStringLiteral("small");
    choices.useOriginalName = true;
    choices.overwrite = true;
}

// How long Go! keeps the event loop from running.
double timedGo(LauncherState& state, const JobChoices& choices, SettingsStore& store)
{
    StartsNothing launcher;
    NoBoxes boxes;
    StallProbe probe;
    runEventLoopFor(50);
    probe.reset();
    const JobOutcome outcome = startJob(state, choices, store, launcher, boxes, PathStyle::Posix);
    runEventLoopFor(50);
    if (outcome.storeFailure)
        std::printf("  Go!: a setting was not stored: %s\n", qPrintable(outcome.storeFailure->description));
    return probe.longestMs();
}

int lockCase()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Tintwell.conf"));
    LauncherState state;
    JobChoices choices;
    prepareJob(folder, state, choices);
    QSettingsStore store(file);
    QLockFile held(file + QStringLiteral(".lock"));
    if (!held.tryLock(0)) {
        std::printf("could not take the lock\n");
        return 1;
    }
    std::printf("lock: Go! with the lock held: longest stall %.1f ms\n", timedGo(state, choices, store));
    return 0;
}

int hugeCase(qint64 bytes)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Tintwell.conf"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("[Paths]\nloadPath=/pics\n[Junk]\n");
        QByteArray block;
        for (int i = 0; out.size() + block.size() < bytes; ++i) {
            block += "key" + QByteArray::number(i) + "=some value that is not Tintwell's\n";
            if (block.size() > 1 << 16) {
                out.write(block);
                block.clear();
            }
        }
        out.write(block);
    }
    std::printf("huge: %.1f MB settings file\n", double(QFileInfo(file).size()) / 1e6);
    StallProbe probe;
    runEventLoopFor(50);
    probe.reset();
    QSettingsStore store(file);
    LauncherState state;
    loadState(state, store, folder.path());
    runEventLoopFor(50);
    std::printf("  start-up read: longest stall %.1f ms\n", probe.longestMs());
    probe.reset();
    writeSetting(store, settingkeys::loadPath, folder.filePath(QStringLiteral("in")) + QLatin1Char('/'));
    runEventLoopFor(50);
    std::printf("  a source entered (one write): longest stall %.1f ms\n", probe.longestMs());
    JobChoices choices;
    prepareJob(folder, state, choices);
    std::printf("  Go!: longest stall %.1f ms\n", timedGo(state, choices, store));
    std::printf("  peak memory %.1f MiB\n", ownPeakMegabytes());
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString which = app.arguments().value(1);
    if (which == QLatin1String("clear"))
        return clearCase();
    if (which == QLatin1String("lock"))
        return lockCase();
    if (which == QLatin1String("huge"))
        return hugeCase(qint64(app.arguments().value(2, QStringLiteral("50000")).toLongLong()) * 1000);
    std::printf("usage: bench_waits clear|lock|huge [kB]\n");
    return 2;
}
