/*
 * Measures start-up from inside the running program. An application-wide event filter waits for
 * the first paint of a top-level widget, then hands over to the event dispatcher's aboutToBlock
 * signal, whose next emission runs the idle step. Each hook is removed as it fires, so the
 * measurement is made once. The idle step prints its figures and then either clicks buttons or
 * schedules the closing of the windows.
 */
#include "startupprobe.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace tintwell {
namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

long peakResidentKilobytes()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

class StartupProbe final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            qApp->removeEventFilter(this);
            // The first frame is under way; the loop is idle once it has
            // handled what that frame and the start queued.
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                    &StartupProbe::idle, Qt::DirectConnection);
        }
        // False lets the event travel on, so the widget still paints.
        return false;
    }

private:
    static void click(const QStringList& names)
    {
        for (const QString& name : names) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // The windows are listed afresh for each name, so a name may belong to a window
                // that an earlier click opened. The first window holding the name is used, and a
                // name found nowhere is skipped.
                if (auto* button = window->findChild<QAbstractButton*>(name)) {
                    button->click();
                    break;
                }
            }
        }
    }

    void idle()
    {
        // Disconnected before anything else, since a click may run a nested event loop that blocks
        // too and would enter this step again.
        disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
        const long long at = monotonicNanoseconds();
        std::printf("idle_ns=%lld maxrss_kb=%ld\n", at, peakResidentKilobytes());
        std::fflush(stdout);
        const QString clicks = qEnvironmentVariable("TINTWELL_STARTUP_PROBE_CLICKS");
        if (!clicks.isEmpty()) {
            click(clicks.split(QLatin1Char(',')));
            std::printf("clicked=%s\n", clicks.toLocal8Bit().constData());
            std::fflush(stdout);
            return;
        }
        const int delayMs = qEnvironmentVariableIntValue("TINTWELL_STARTUP_PROBE_CLOSE_MS");
        // A missing or non-numeric delay reads as 0 and a negative one is raised to 0. Even then
        // the timer closes the windows from a later pass of the loop, not from inside
        // aboutToBlock.
        QTimer::singleShot(std::max(0, delayMs), qApp, [] {
            std::printf("close_ns=%lld maxrss_kb=%ld\n", monotonicNanoseconds(), peakResidentKilobytes());
            std::fflush(stdout);
            QApplication::closeAllWindows();
        });
    }
};

}  // namespace

void armStartupProbe()
{
    if (!qEnvironmentVariableIsSet("TINTWELL_STARTUP_PROBE"))
        return;
    // The application object is the probe's parent and so deletes it.
    qApp->installEventFilter(new StartupProbe(qApp));
}

}  // namespace tintwell
