#pragma once

// What the window benchmarks share: the peak memory, a probe for the
// window's longest stall, and a few helpers for timing and figures.

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <functional>
#include <vector>

namespace tintwell::bench {

inline double peakRssMegabytes()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
#else
    return 0.0;
#endif
}

// A "VmHWM:"/"VmRSS:" line of /proc/self/status, in MiB (0 without one).
// These belong to this program alone; the peak that getrusage reports
// carries over from the process that started it.
inline double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return double(line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
    return 0.0;
}
inline double residentMegabytes() { return statusMegabytes("VmRSS:"); }
inline double ownPeakMegabytes() { return statusMegabytes("VmHWM:"); }

// Ticks every 5 ms and keeps the longest gap between two ticks since the
// last reset, and the time of the first tick after it: the longest the event
// loop was kept from running, and when it first ran again.
class StallProbe : public QObject {
public:
    StallProbe()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            if (firstTick_ < 0)
                firstTick_ = now;
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    void reset()
    {
        last_ = resetAt_ = clock_.nsecsElapsed();
        longest_ = 0;
        firstTick_ = -1;
    }
    // Counts the time since the last tick too, so a stall still going on
    // when the measurement ends is not missed.
    double longestMs() const { return double(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6; }
    double firstTickMs() const { return firstTick_ < 0 ? -1.0 : double(firstTick_ - resetAt_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 resetAt_ = 0;
    qint64 longest_ = 0;
    qint64 firstTick_ = -1;
};

inline void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Makes `count` empty files in `folder` (made when missing), the i-th named
// nameOf(i), with the system's own calls where there are any: a million
// files through QFile take twice as long.
inline bool makeEmptyFiles(const QString& folder, qsizetype count, const std::function<QString(qsizetype)>& nameOf)
{
    if (!QDir().mkpath(folder))
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        const QString path = folder + QLatin1Char('/') + nameOf(i);
#ifdef Q_OS_UNIX
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
#else
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
#endif
    }
    return true;
}

// The number after `name` among the program's arguments ("--runs 5"), or
// `fallback` without one.
inline int argument(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

}  // namespace tintwell::bench
