// The tool's output window in a shown window, fed by real processes through
// ToolRun: a flood (`yes` for 15 s, then Stop), one 2 MiB line, 10^5 and
// 10^6 short lines, and going back in the run list to a run of 10^6 lines.
// For each: the longest gap between the ticks of a 5 ms timer (the window's
// longest stall), how long after the tool's own end the run ended and the
// last line was on screen, and the memory. Prints its figures; asserts
// nothing. Each case runs in a process of its own, so that its memory
// figures are its own.
//
//   bench_output --case flood|longline|lines|switch [--lines N] [--seconds S]

#include "benchsupport.h"
#include "core/messagesink.h"
#include "core/toolrun.h"
#include "ui/output/tooloutputwindow.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>

namespace {

using tintwell::MessageLevel;
using tintwell::ToolOutputWindow;
using tintwell::ToolRun;
using tintwell::bench::argument;
using tintwell::bench::ownPeakMegabytes;
using tintwell::bench::residentMegabytes;
using tintwell::bench::msSince;
using tintwell::bench::runEventLoopFor;
using tintwell::bench::StallProbe;

class NoBoxes final : public tintwell::MessageSink {
public:
    void show(MessageLevel, const QString&, const QString& text) override
    {
        std::printf("message box: %s\n", qPrintable(text));
    }
};


// The last line the view shows, as text: a last line end leaves an empty
// block after it.
QString lastShownLine(const ToolOutputWindow& window)
{
    QTextBlock block = window.outputView->document()->lastBlock();
    if (block.text().isEmpty() && block.previous().isValid())
        block = block.previous();
    return block.text();
}

class Bench {
public:
    Bench() : window_(sink_)
    {
        window_.show();
        runEventLoopFor(300);
    }

    // Starts `script` under /bin/sh as a run of the window; the script writes
    // the wall-clock time of its own end (ms) to the marker file.
    ToolRun* start(const QString& script)
    {
        const QString withMarker = script + QStringLiteral("\ndate +%s%3N > '") + marker() + QStringLiteral("'\n");
        QFile::remove(marker());
        auto* run = new ToolRun(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), withMarker}, temp_.path());
        if (run->start()) {
            std::printf("the stand-in tool did not start\n");
            std::exit(1);
        }
        window_.adoptRun(run);
        return run;
    }

    // Waits until `run` ended and the view's last line is `lastLine` (or
    // until the timeout); returns the wall-clock times of the end and of
    // the line, in ms since the epoch, -1 for what never came.
    std::pair<qint64, qint64> waitForEnd(ToolRun* run, const QString& lastLine, int timeoutMs)
    {
        qint64 endedAt = -1;
        qint64 shownAt = -1;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        poll.setInterval(2);
        QEventLoop loop;
        QObject::connect(run, &ToolRun::ended, &loop, [&] { endedAt = QDateTime::currentMSecsSinceEpoch(); });
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (shownAt < 0 && (lastLine.isNull() || lastShownLine(window_) == lastLine))
                shownAt = QDateTime::currentMSecsSinceEpoch();
            if ((endedAt >= 0 || run->end()) && shownAt >= 0)
                loop.quit();
            if (clock.elapsed() > timeoutMs)
                loop.quit();
        });
        poll.start();
        loop.exec();
        return {endedAt, shownAt};
    }

    qint64 toolEnd() const
    {
        QFile file(marker());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return file.readAll().trimmed().toLongLong();
    }

    QString marker() const { return temp_.filePath(QStringLiteral("tool-ended")); }

    NoBoxes sink_;
    ToolOutputWindow window_;
    QTemporaryDir temp_;
    StallProbe probe_;
};

void printMemory(const char* when) { std::printf("  %s: resident %.1f MiB, peak %.1f MiB\n", when, residentMegabytes(), ownPeakMegabytes()); }

int flood(int seconds)
{
    Bench bench;
    printMemory("before");
    bench.probe_.reset();
    ToolRun* run = bench.start(QStringLiteral("exec yes"));
    runEventLoopFor(seconds * 1000);
    const double stall = bench.probe_.longestMs();
    std::printf("flood (`yes`) for %d s: longest stall %.1f ms\n", seconds, stall);
    printMemory("after the flood");
    bench.probe_.reset();
    QElapsedTimer clock;
    clock.start();
    run->stop();
    while (!run->end() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("  Stop: ended after %.0f ms, longest stall %.1f ms\n", msSince(clock), bench.probe_.longestMs());
    runEventLoopFor(1000);
    printMemory("1 s after Stop");
    return 0;
}

int longLine()
{
    Bench bench;
    printMemory("before");
    bench.probe_.reset();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    ToolRun* run = bench.start(QStringLiteral("head -c 2097152 /dev/zero | tr '\\0' x"));
    const auto [endedAt, shownAt] = bench.waitForEnd(run, QString(), 120000);
    Q_UNUSED(shownAt);
    runEventLoopFor(500);
    const qint64 toolEnd = bench.toolEnd();
    std::printf("one 2 MiB line without a line end: longest stall %.1f ms; tool's own run %lld ms, run ended %lld ms after"
                " the tool's end\n",
                bench.probe_.longestMs(), (long long)(toolEnd - started), (long long)(endedAt - toolEnd));
    printMemory("after");
    return 0;
}

int lines(int count)
{
    Bench bench;
    printMemory("before");
    bench.probe_.reset();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    ToolRun* run = bench.start(QStringLiteral("seq 1 %1").arg(count));
    const auto [endedAt, shownAt] = bench.waitForEnd(run, QString::number(count), 120000);
    runEventLoopFor(500);
    const qint64 toolEnd = bench.toolEnd();
    std::printf("%d short lines: longest stall %.1f ms; tool's own run %lld ms; after the tool's end the run ended in"
                " %lld ms, the last line was shown in %lld ms\n",
                count, bench.probe_.longestMs(), (long long)(toolEnd - started), (long long)(endedAt - toolEnd),
                (long long)(shownAt - toolEnd));
    printMemory("after");
    return 0;
}

int switchBack(int count)
{
    Bench bench;
    ToolRun* big = bench.start(QStringLiteral("seq 1 %1").arg(count));
    bench.waitForEnd(big, QString::number(count), 120000);
    ToolRun* small = bench.start(QStringLiteral("echo small"));
    bench.waitForEnd(small, QStringLiteral("small"), 10000);
    runEventLoopFor(500);
    printMemory("both runs ended");
    std::printf("going back to a run of %d lines and forth to a small one, three times:\n", count);
    for (int round = 0; round < 3; ++round) {
        bench.probe_.reset();
        QElapsedTimer clock;
        clock.start();
        bench.window_.runList->setCurrentRow(0);
        const double returned = msSince(clock);
        while (lastShownLine(bench.window_) != QString::number(count) && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double shown = msSince(clock);
        runEventLoopFor(500);
        const double backStall = bench.probe_.longestMs();
        bench.probe_.reset();
        clock.restart();
        bench.window_.runList->setCurrentRow(1);
        runEventLoopFor(300);
        std::printf("  back: setCurrentRow returned in %.1f ms, last line shown in %.1f ms, longest stall %.1f ms;"
                    " forth: longest stall %.1f ms\n",
                    returned, shown, backStall, bench.probe_.longestMs());
    }
    printMemory("after");
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--case"));
    const QString which = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    if (which == QLatin1String("flood"))
        return flood(argument(arguments, QStringLiteral("--seconds"), 15));
    if (which == QLatin1String("longline"))
        return longLine();
    if (which == QLatin1String("lines"))
        return lines(argument(arguments, QStringLiteral("--lines"), 1000000));
    if (which == QLatin1String("switch"))
        return switchBack(argument(arguments, QStringLiteral("--lines"), 1000000));
    std::fprintf(stderr, "usage: bench_output --case flood|longline|lines|switch [--lines N] [--seconds S]\n");
    return 2;
}
