#include "core/toolrun.h"

#include "core/tooljob.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstring>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace tintwell {

namespace {

// How long a tool asked to stop gets before it is killed.
constexpr int stopGraceMs = 3000;
#ifdef Q_OS_WIN
// No run is started on Windows; the numbers only have to exist there.
constexpr int terminateSignal = 15;
constexpr int killSignal = 9;
#else
constexpr int terminateSignal = SIGTERM;
constexpr int killSignal = SIGKILL;
#endif

// How often a run being ended is looked at.
constexpr int endingPollMs = 50;

// Tells this run's processes from every other's, also from those of
// another Tintwell of the same user.
QByteArray newRunMark()
{
    static std::atomic<int> runs{0};
    return QByteArray::number(QCoreApplication::applicationPid()) + '.' + QByteArray::number(++runs) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate(), 16);
}

}  // namespace

int errorNumberFromDescription(const QString& description)
{
    for (int error = 1; error < 256; ++error) {
        const QString text = QString::fromLocal8Bit(std::strerror(error));
        if (!text.isEmpty() && description.endsWith(QStringLiteral(": ") + text))
            return error;
    }
    return 0;
}

ToolRun::ToolRun(const QString& program, const QStringList& arguments, const QString& outputFolder,
                 QObject* parent)
    : QObject(parent), program_(program), arguments_(arguments), outputFolder_(outputFolder)
{
    process_.setProgram(program);
    process_.setArguments(arguments);
#ifndef Q_OS_WIN
    // A session of its own, so that its whole group can be ended, and a
    // terminal's Ctrl+C or hang-up reaches Tintwell, which ends the run,
    // rather than the tool behind its back. Only async-signal-safe calls
    // may run here, between fork and exec.
    process_.setChildProcessModifier([] { ::setsid(); });
#endif
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { read(Channel::Output); });
    connect(&process_, &QProcess::readyReadStandardError, this, [this] { read(Channel::Errors); });
    connect(&process_, &QProcess::finished, this, &ToolRun::finish);
}

ToolRun::~ToolRun()
{
    // The process ends here: what it says and its end reach nobody, since
    // whoever listens may be going away with this run.
    disconnect(&process_, nullptr, this, nullptr);
    if (!started_)
        return;
    beginEnding();
    if (endingTimer_)
        endingTimer_->stop();
    // Ending the program waits for its tools as Stop would, at most the
    // grace time from when they were asked; runs that end together were
    // asked together (see ToolOutputWindow), so they share that time.
    for (;;) {
        if (process_.state() == QProcess::NotRunning && !processes_.anyAlive())
            return;
        if (killDeadline_.hasExpired())
            break;
        if (process_.state() != QProcess::NotRunning)
            process_.waitForFinished(endingPollMs);
        else
            QThread::msleep(endingPollMs);
    }
    processes_.signal(killSignal);
    if (process_.state() != QProcess::NotRunning)
        process_.waitForFinished(stopGraceMs);
}

QString ToolRun::displayCommand() const { return shellQuoted(QStringList{program_} + arguments_); }

std::optional<Failure> ToolRun::start()
{
    QProcessEnvironment environment = process_.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    const QByteArray mark = newRunMark();
    environment.insert(QString::fromLatin1(RunProcesses::markVariable), QString::fromLatin1(mark));
    process_.setProcessEnvironment(environment);
    clock_.start();
    process_.start();
    if (!process_.waitForStarted(-1)) {
        const QString description = process_.errorString();
        const int error = errorNumberFromDescription(description);
        return Failure{error, error ? QString::fromLocal8Bit(std::strerror(error)) : description};
    }
    started_ = true;
    // The tool leads its own session, so its group has its number.
    processes_ = RunProcesses(long(process_.processId()), mark);
    return std::nullopt;
}

void ToolRun::stop()
{
    if (!isRunning() || stopRequested_)
        return;
    stopRequested_ = true;
    beginEnding();
}

void ToolRun::beginEnding()
{
    if (!started_ || endingBegun_)
        return;
    endingBegun_ = true;
    killDeadline_.setRemainingTime(stopGraceMs);
    processes_.signal(terminateSignal);
    // Looked at until all is gone, whether the tool itself ends first (a
    // wrapper script's child, a Windows program's children go on) or last.
    endingTimer_ = new QTimer(this);
    connect(endingTimer_, &QTimer::timeout, this, &ToolRun::checkEnding);
    endingTimer_->start(endingPollMs * 2);
}

void ToolRun::checkEnding()
{
    const bool toolGone = process_.state() == QProcess::NotRunning;
    if (toolGone && !processes_.anyAlive()) {
        endingTimer_->stop();
        return;
    }
    if (killDeadline_.hasExpired()) {
        processes_.signal(killSignal);
        if (toolGone)
            endingTimer_->stop();
    }
}

bool ToolRun::sendInput(const QString& line)
{
    if (!inputOpen())
        return false;
    process_.write((line + QLatin1Char('\n')).toLocal8Bit());
    keep(line + QLatin1Char('\n'), Channel::Input);
    return true;
}

void ToolRun::closeInput()
{
    if (!inputOpen_)
        return;
    inputOpen_ = false;
    if (process_.state() != QProcess::NotRunning)
        process_.closeWriteChannel();
    emit inputClosed();
}

void ToolRun::addNote(const QString& text)
{
    // On a line of its own, whatever the tool left open: a channel never
    // continues another's line.
    keep(text + QLatin1Char('\n'), Channel::Note);
}

void ToolRun::read(Channel channel)
{
    process_.setReadChannel(channel == Channel::Output ? QProcess::StandardOutput : QProcess::StandardError);
    Decoder& decoder = channel == Channel::Output ? outputDecoder_ : errorDecoder_;
    // Carriage returns go as they came: the run's output makes CR LF a line
    // end and a lone CR a return to the line's start, as a terminal does.
    const QString text = decoder.utf8.decode(process_.readAll());
    if (text.isEmpty())
        return;
    keep(text, channel);
}

void ToolRun::keep(const QString& text, Channel channel)
{
    output_.append(text, channel);
    emit textArrived(text, channel);
}

void ToolRun::finish(int exitCode, QProcess::ExitStatus status)
{
    // Whatever the pipes still hold at the exit is shown before the end.
    read(Channel::Output);
    read(Channel::Errors);
    ToolRunEnd end;
    end.signalled = status == QProcess::CrashExit;
    end.exitCode = exitCode;
    end.stoppedByUser = stopRequested_;
    end.elapsedMs = clock_.elapsed();
    end_ = end;
    emit ended();
}

}  // namespace tintwell
