// The tool's output window in a shown window, fed by real processes through
// ToolRun: a flood (`yes` for 15 s, then Stop), one 2 MiB line, 10^5 and
// 10^6 short lines, going back in the run list to a run of 10^6 lines, a
// colour change on every character, lines full of the characters a text box
// takes as line breaks, and a carriage-return progress bar. For each: the
// longest gap between the ticks of a 5 ms timer (the window's longest
// stall), how long after the tool's own end the run ended and the last line
// was on screen, and the memory. Prints its figures; asserts nothing. Each
// case runs in a process of its own, so that its memory figures are its own.
//
//   bench_output --case flood|longline|lines|switch|colour|separators|progress
//                [--lines N] [--seconds S] [--megabytes M] [--width W] [--updates U]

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
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

namespace {

using tintwell::MessageLevel;
using tintwell::RunList;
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
    Bench() : window_(runs_, sink_)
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
        runs_.adoptRun(run);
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

    // Starts a Perl stand-in tool: the script is written to a file first,
    // so that it needs no quoting for the shell.
    ToolRun* startPerl(const QByteArray& script)
    {
        const QString path = temp_.filePath(QStringLiteral("tool.pl"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size()) {
            std::printf("the stand-in tool could not be written\n");
            std::exit(1);
        }
        file.close();
        return start(QStringLiteral("perl '") + path + QLatin1Char('\''));
    }

    NoBoxes sink_;
    RunList runs_;
    ToolOutputWindow window_;
    QTemporaryDir temp_;
    StallProbe probe_;
};

void printMemory(const char* when) { std::printf("  %s: resident %.1f MiB, peak %.1f MiB\n", when, residentMegabytes(), ownPeakMegabytes()); }

// Stops the run and runs the event loop until it has ended (at most 20 s);
// how long that took, in milliseconds.
double stopAndWait(ToolRun& run)
{
    QElapsedTimer clock;
    clock.start();
    run.stop();
    while (!run.end() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return msSince(clock);
}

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
    const double stopMs = stopAndWait(*run);
    std::printf("  Stop: ended after %.0f ms, longest stall %.1f ms\n", stopMs, bench.probe_.longestMs());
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

// The view's lines and the run's: the same but for the dropped-output line
// and the empty block after a last line end.
void printShownLines(const ToolOutputWindow& window, const tintwell::RunOutput& output)
{
    std::printf("  view: %d blocks; run: %lld lines kept, %lld dropped\n", window.outputView->document()->blockCount(),
                (long long)(output.endLine() - output.firstLine()), (long long)output.droppedLines());
}

// A colour change before every character: `megabytes` MiB of lines of
// `width` coloured characters (0: no line ends at all).
int colour(int megabytes, int width)
{
    Bench bench;
    printMemory("before");
    bench.probe_.reset();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    const QByteArray script = QByteArrayLiteral("my $w = ") + QByteArray::number(width) +
                              QByteArrayLiteral("; my $n = ") + QByteArray::number(megabytes) +
                              QByteArrayLiteral(" * 1048576;\n"
                                                "my $piece = '';\n"
                                                "for my $i (0 .. 999) { $piece .= \"\\e[\" . (31 + $i % 7) . 'm' . chr(97 + $i % 26);"
                                                " $piece .= \"\\e[0m\\n\" if $w && ($i + 1) % $w == 0; }\n"
                                                "for (my $done = 0; $done < $n; $done += length $piece) { print $piece; }\n"
                                                "print \"\\e[0m\\nend\\n\";\n");
    ToolRun* run = bench.startPerl(script);
    const auto [endedAt, shownAt] = bench.waitForEnd(run, QStringLiteral("end"), 600000);
    runEventLoopFor(500);
    const qint64 toolEnd = bench.toolEnd();
    const double seconds = double(toolEnd - started) / 1000.0;
    std::printf("colour change on every character, %d MiB in %s: longest stall %.1f ms; tool's own run %.2f s"
                " (%.1f MiB/s); after the tool's end the run ended in %lld ms, the last line was shown in %lld ms\n",
                megabytes, width ? qPrintable(QStringLiteral("lines of %1").arg(width)) : "one line", bench.probe_.longestMs(),
                seconds, megabytes / seconds, (long long)(endedAt - toolEnd), (long long)(shownAt - toolEnd));
    printShownLines(bench.window_, run->output());
    printMemory("after");
    return 0;
}

// Lines with U+2029, U+2028, U+FDD0 and U+FDD1 in them, for `seconds`,
// then Stop: a hundred lines, one write each, then a pause of 5 ms, so that
// the view keeps up and trims what the run drops rather than starting anew.
int separators(int seconds)
{
    Bench bench;
    printMemory("before");
    bench.probe_.reset();
    ToolRun* run = bench.startPerl(QByteArrayLiteral(
        "binmode STDOUT, ':utf8'; $| = 1; my $i = 0;\n"
        "while (1) { print \"line $i\\x{2029}a\\x{2028}b\\x{FDD0}c\\x{FDD1}d\\n\";"
        " select(undef, undef, undef, 0.005) if ++$i % 100 == 0; }\n"));
    runEventLoopFor(seconds * 1000);
    std::printf("line-break characters in every line for %d s: longest stall %.1f ms\n", seconds, bench.probe_.longestMs());
    printShownLines(bench.window_, run->output());
    printMemory("after the flood");
    bench.probe_.reset();
    stopAndWait(*run);
    runEventLoopFor(1000);
    std::printf("  Stop: longest stall %.1f ms\n", bench.probe_.longestMs());
    printShownLines(bench.window_, run->output());
    printMemory("1 s after Stop");
    return 0;
}

// A progress bar: "start", `updates` updates "n%\r" written one by one, then
// "100%" and "done" each with its line end.
int progress(int updates)
{
    Bench bench;
    printMemory("before");
    bench.probe_.reset();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    ToolRun* run = bench.startPerl(QByteArrayLiteral("$| = 1; print \"start\\n\";\n"
                                                     "for my $i (1 .. ") +
                                   QByteArray::number(updates) +
                                   QByteArrayLiteral(") { printf \"%3d%%\\r\", $i % 100; }\n"
                                                     "print \"100%\\ndone\\n\";\n"));
    const auto [endedAt, shownAt] = bench.waitForEnd(run, QStringLiteral("done"), 600000);
    runEventLoopFor(500);
    const qint64 toolEnd = bench.toolEnd();
    std::printf("progress bar of %d updates: longest stall %.1f ms; tool's own run %lld ms; after the tool's end the run"
                " ended in %lld ms, the last line was shown in %lld ms\n",
                updates, bench.probe_.longestMs(), (long long)(toolEnd - started), (long long)(endedAt - toolEnd),
                (long long)(shownAt - toolEnd));
    printShownLines(bench.window_, run->output());
    const QTextDocument* document = bench.window_.outputView->document();
    std::printf("  first line shown: \"%s\"\n", qPrintable(document->firstBlock().text().left(60)));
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
    if (which == QLatin1String("colour"))
        return colour(argument(arguments, QStringLiteral("--megabytes"), 60), argument(arguments, QStringLiteral("--width"), 100));
    if (which == QLatin1String("separators"))
        return separators(argument(arguments, QStringLiteral("--seconds"), 40));
    if (which == QLatin1String("progress"))
        return progress(argument(arguments, QStringLiteral("--updates"), 1000000));
    std::fprintf(stderr, "usage: bench_output --case flood|longline|lines|switch|colour|separators|progress [--lines N]"
                         " [--seconds S] [--megabytes M] [--width W] [--updates U]\n");
    return 2;
}
