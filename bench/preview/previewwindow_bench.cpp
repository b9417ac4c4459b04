// The preview window on big pictures, as it opens when a preview's run has
// ended: the time to build and show the window, to both pictures read, and
// to the first frame that shows them (both sides painted at the window's
// zoom), with the longest the event loop stalled and the peak memory.
//
//   bench_preview_window FILE [N]   shows FILE as original and result, N
//                                   times (default 2: the first loads the
//                                   type's plugin, as a first preview does)
#include "benchsupport.h"

#include "preview/picturedecode.h"
#include "ui/preview/picturecanvas.h"
#include "ui/preview/previewwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>

#include <cstdio>
#include <memory>

using namespace tintwell;
using tintwell::bench::StallProbe;
using tintwell::bench::msSince;
using tintwell::bench::ownPeakMegabytes;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_preview_window FILE [rounds]\n");
        return 2;
    }
    setPreviewPluginFolder(QStringLiteral(TINTWELL_PREVIEW_PLUGINS));
    const QString path = arguments[1];
    const int rounds = arguments.size() >= 3 ? arguments[2].toInt() : 2;
    StallProbe probe;
    for (int round = 1; round <= rounds; ++round) {
        tintwell::bench::runEventLoopFor(50);
        probe.reset();
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<PreviewWindow>();
        window->resize(960, 640);
        window->showPictures(path, path);
        window->show();
        const double shownMs = msSince(clock);
        while (!window->picturesRead() && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double readMs = msSince(clock);
        // The frame the user sees first with both pictures in it.
        window->repaint();
        const double paintedMs = msSince(clock);
        tintwell::bench::runEventLoopFor(20);
        const QString facts = window->factsLine(PreviewWindow::Side::Result)->text();
        std::printf("%-22s round %d: shown %6.1f ms, read %7.1f ms, first frame %7.1f ms, zoom %.3f, longest stall "
                    "%5.1f ms, peak %6.1f MiB: %s\n",
                    qPrintable(QFileInfo(path).fileName()), round, shownMs, readMs, paintedMs, window->zoom(),
                    probe.longestMs(), ownPeakMegabytes(), qPrintable(facts));
        std::fflush(stdout);
    }
    return 0;
}
