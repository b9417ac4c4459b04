#include "terminationsignals.h"

#include <QCoreApplication>

#ifndef Q_OS_WIN
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tintwell {

#ifdef Q_OS_WIN

void quitOnTerminationSignals(QCoreApplication&) {}

#else

namespace {

constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};
int signalPipe[2] = {-1, -1};

extern "C" void noteSignal(int signal)
{
    const int savedErrno = errno;
    const char number = char(signal);
    // A full pipe already holds a signal the loop will see.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

}  // namespace

void quitOnTerminationSignals(QCoreApplication& app)
{
    if (signalPipe[0] >= 0 || ::pipe(signalPipe) != 0)
        return;
    for (const int end : signalPipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char numbers[16];
        while (::read(signalPipe[0], numbers, sizeof numbers) > 0) {
        }
        // A second signal while the program ends (a session's end may send
        // SIGTERM and SIGHUP together) asks for what is under way already.
        // exit() ends every loop that runs, also a box's shown while the
        // windows are built, before the program's own loop has started
        // (quit() would do nothing then); the queued quit ends that one
        // once it runs.
        QCoreApplication::exit(0);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

#endif

}  // namespace tintwell
