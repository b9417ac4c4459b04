#include "core/toolrun.h"

#include "core/tooljob.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tintwell {

namespace {

// How long a tool asked to stop gets before it is killed.
constexpr int stopGraceMs = 3000;
#ifdef Q_OS_WIN
// Windows has no signals: the job ends everything at the first ask (see
// RunProcesses::signal), so both only have to exist there.
constexpr int terminateSignal = 15;
constexpr int killSignal = 9;
#else
constexpr int terminateSignal = SIGTERM;
constexpr int killSignal = SIGKILL;
#endif

// How often a run being ended is looked at.
constexpr int endingPollMs = 50;
// The most read from one pipe in one go, so that a flood leaves the event
// loop room between its pieces.
constexpr qint64 readPieceBytes = 1024 * 1024;

// Runs let go of while something they started was still ending.
std::vector<ToolRun*>& releasedRuns()
{
    // Never destroyed: the program's end does not run static destructors,
    // and endReleasedRuns() empties it before then.
    static auto* runs = new std::vector<ToolRun*>;
    return *runs;
}

#ifndef Q_OS_WIN
// Tells this run's processes from every other's, also from those of
// another Tintwell of the same user.
QByteArray newRunMark()
{
    static std::atomic<int> runs{0};
    return QByteArray::number(QCoreApplication::applicationPid()) + '.' + QByteArray::number(++runs) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate(), 16);
}
#endif

}  // namespace

#ifndef Q_OS_WIN
// Runs whose tool has exited wait here for one look through /proc that
// answers all of them: a job ends hundreds of runs a second, and a look at
// every process of the machine for each would take most of the window
// thread's time. The look is taken on a thread of its own, so that the
// window's thread only hands over the list and reads the answer; while one
// look is out, the runs that end wait for the next. The next starts no
// sooner than the last one took after it, so looks take at most half a
// core however many processes the machine has.
//
// Why a shared look is as good as the run's own: a run waits only after its
// tool has been reaped, and the look begins after every run it answers
// started waiting (the list is taken before the look is handed over). So
// each process of such a run that is alive once the look is over was either
// alive during the whole look, and is in it, or was started since by a
// process of the run that is in it (a mark and a group are inherited), or
// by one that the look missed because it was started and ended during the
// look - which the run's own look could miss in the same way. "Nothing
// left" is therefore never concluded for a run that has something left.
class ToolRunExitLooks {
public:
    static void ask(ToolRun* run)
    {
        auto& looks = instance();
        QCoreApplication* application = QCoreApplication::instance();
        if (!ProcessSnapshot::available() || !application || QThread::currentThread() != application->thread()) {
            run->settleToolExit(run->processes_.anyAlive());
            return;
        }
        if (!looks.timer_) {
            // Both live on the window's thread and are never destroyed, as
            // a look may still be out when the program ends.
            looks.timer_ = new QTimer;
            looks.timer_->setSingleShot(true);
            looks.timer_->setTimerType(Qt::PreciseTimer);
            QObject::connect(looks.timer_, &QTimer::timeout, [] { instance().look(); });
            looks.answers_ = new QObject;
            looks.thread_ = new QThreadPool;
            looks.thread_->setMaxThreadCount(1);
        }
        looks.waiting_.emplace_back(run);
        looks.lookSoon();
    }

private:
    // No longer than this between looks, whatever the last one cost.
    static constexpr qint64 maxGapNs = 15'000'000;

    static ToolRunExitLooks& instance()
    {
        static auto* looks = new ToolRunExitLooks;
        return *looks;
    }

    void lookSoon()
    {
        if (lookOut_ || waiting_.empty() || timer_->isActive())
            return;
        const qint64 sinceNs = sinceLast_.isValid() ? sinceLast_.nsecsElapsed() : gapNs_;
        const qint64 waitNs = std::max<qint64>(0, gapNs_ - sinceNs);
        timer_->start(std::chrono::milliseconds((waitNs + 999'999) / 1'000'000));
    }

    void look()
    {
        answering_.swap(waiting_);
        waiting_.clear();
        unsigned long long markedSince = ~0ULL;
        for (const auto& run : answering_) {
            if (run)
                markedSince = std::min(markedSince, run->processes_.startTicks());
        }
        if (markedSince == ~0ULL) {
            answering_.clear();
            return;
        }
        lookOut_ = true;
        QObject* answers = answers_;
        thread_->start([markedSince, answers] {
            QElapsedTimer cost;
            cost.start();
            auto snapshot = std::make_shared<const ProcessSnapshot>(ProcessSnapshot::take(markedSince));
            const qint64 costNs = cost.nsecsElapsed();
            QMetaObject::invokeMethod(
                answers, [snapshot, costNs] { instance().answer(*snapshot, costNs); }, Qt::QueuedConnection);
        });
    }

    void answer(const ProcessSnapshot& snapshot, qint64 costNs)
    {
        lookOut_ = false;
        gapNs_ = std::min(maxGapNs, costNs);
        sinceLast_.start();
        std::vector<QPointer<ToolRun>> runs;
        runs.swap(answering_);
        for (const auto& run : runs) {
            // Each answer may end a run and so start the next; a run
            // deleted meanwhile is left out.
            if (run)
                run->settleToolExit(snapshot.anyAlive(run->processes_));
        }
        lookSoon();
    }

    std::vector<QPointer<ToolRun>> waiting_;
    std::vector<QPointer<ToolRun>> answering_;
    QTimer* timer_ = nullptr;
    QObject* answers_ = nullptr;
    QThreadPool* thread_ = nullptr;
    QElapsedTimer sinceLast_;
    qint64 gapNs_ = 0;
    bool lookOut_ = false;
};
#endif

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
#ifdef Q_OS_WIN
    // The command line Windows would build for a program and its arguments
    // that hold no blank or quote, which is what runs here.
    commandText_ = (QStringList{program} + arguments).join(QLatin1Char(' '));
    connect(&process_, &WindowsProcess::readyRead, this,
            [this](WindowsProcess::Channel channel) {
                read(channel == WindowsProcess::Channel::Output ? Channel::Output : Channel::Errors);
            });
    connect(&process_, &WindowsProcess::exited, this, [this](int exitCode) { finish(exitCode, QProcess::NormalExit); });
    outputDecoder_.text = QStringDecoder(QStringDecoder::System);
    errorDecoder_.text = QStringDecoder(QStringDecoder::System);
#else
    process_.setProgram(program);
    process_.setArguments(arguments);
    // A session of its own, so that its whole group can be ended, and a
    // terminal's Ctrl+C or hang-up reaches Tintwell, which ends the run,
    // rather than the tool behind its back. Only async-signal-safe calls
    // may run here, between fork and exec.
    process_.setChildProcessModifier([] { ::setsid(); });
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { read(Channel::Output); });
    connect(&process_, &QProcess::readyReadStandardError, this, [this] { read(Channel::Errors); });
    connect(&process_, &QProcess::finished, this, &ToolRun::finish);
#endif
}

#ifdef Q_OS_WIN
ToolRun::ToolRun(const CommandText& command, const QString& outputFolder, QObject* parent)
    : ToolRun(QString(), QStringList(), outputFolder, parent)
{
    commandText_ = command.text;
    // Without quotes the tool reads its words as they are.
    QStringList words = command.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty())
        program_ = words.takeFirst();
    arguments_ = words;
}
#endif

bool ToolRun::toolProcessRunning() const
{
#ifdef Q_OS_WIN
    return process_.started() && !process_.hasExited();
#else
    return process_.state() != QProcess::NotRunning;
#endif
}

bool ToolRun::waitForToolExit(int ms)
{
#ifdef Q_OS_WIN
    return process_.waitForExit(ms);
#else
    return process_.waitForFinished(ms);
#endif
}

ToolRun::~ToolRun()
{
    // The process ends here: what it says and its end reach nobody, since
    // whoever listens may be going away with this run.
    disconnect(&process_, nullptr, this, nullptr);
    closePipes();
    if (released_) {
        auto& runs = releasedRuns();
        runs.erase(std::remove(runs.begin(), runs.end(), this), runs.end());
    }
    // A run that has ended has nothing left: nothing of it was alive at its
    // end, and only its own processes could have started another. A job
    // keeps each picture's ended run, and closing it must not look through
    // every process of the machine once per picture.
    if (!started_ || end_)
        return;
    beginEnding();
    if (endingTimer_)
        endingTimer_->stop();
    // Ending the program waits for its tools as Stop would, at most the
    // grace time from when they were asked; runs that end together were
    // asked together (see ToolOutputWindow), so they share that time. A
    // run the window lets go of while the program goes on is not waited
    // for here (see release()).
    for (;;) {
        if (!toolProcessRunning() && !processes_.anyAlive())
            return;
        if (killDeadline_.hasExpired())
            break;
        if (toolProcessRunning())
            waitForToolExit(endingPollMs);
        else
            QThread::msleep(endingPollMs);
    }
    processes_.signal(killSignal);
    if (toolProcessRunning())
        waitForToolExit(stopGraceMs);
}

void ToolRun::setTextEncoding(const QByteArray& name)
{
    QStringDecoder output(name.constData());
    QStringDecoder errors(name.constData());
    if (!output.isValid() || !errors.isValid())
        return;
    outputDecoder_.text = std::move(output);
    errorDecoder_.text = std::move(errors);
    textEncoding_ = name;
}

void ToolRun::release(std::unique_ptr<ToolRun> run)
{
    if (!run)
        return;
    if (!run->started_ || (!run->toolProcessRunning() && !run->processes_.anyAlive()))
        return;  // nothing to wait for: deleted here
    // Nobody listens any more.
    disconnect(run.get(), nullptr, nullptr, nullptr);
    ToolRun* raw = run.release();
    raw->released_ = true;
    releasedRuns().push_back(raw);
    raw->beginEnding();
    raw->watchUntilAllGone();
}

void ToolRun::endReleasedRuns()
{
    // Each destructor takes itself off the list; they were all asked to
    // end already, so they share what is left of their grace times.
    while (!releasedRuns().empty())
        delete releasedRuns().back();
}

QString ToolRun::displayCommand() const { return shellQuoted(QStringList{program_} + arguments_); }

std::optional<Failure> ToolRun::start()
{
#ifdef Q_OS_WIN
    // The job object holds everything the tool starts: no mark is needed.
    startedAtMs_ = QDateTime::currentMSecsSinceEpoch();
    clock_.start();
    if (auto failure = process_.start(commandText_))
        return failure;
    started_ = true;
    spool_.open(spoolFolder_ ? spoolFolder_ : SpoolFolder::forThisProcess());
    spool_.setProblemHandler([this] { emit spoolChanged(); });
    processes_ = RunProcesses(process_.job());
    return std::nullopt;
#else
    QProcessEnvironment environment = process_.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    const QByteArray mark = newRunMark();
    environment.insert(QString::fromLatin1(RunProcesses::markVariable), QString::fromLatin1(mark));
    process_.setProcessEnvironment(environment);
    // The output and error pipes are made here and handed to the tool in
    // place of QProcess's own, which it closes when the tool exits: a
    // child that goes on writing would not be heard.
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
        const int error = errno;
        for (const int fd : {output[0], output[1], errors[0], errors[1]})
            if (fd >= 0)
                ::close(fd);
        return Failure{error, QString::fromLocal8Bit(std::strerror(error))};
    }
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    // Only async-signal-safe calls may run here, between fork and exec.
    process_.setChildProcessModifier([out = output[1], err = errors[1]] {
        ::setsid();
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
    });
    startedAtMs_ = QDateTime::currentMSecsSinceEpoch();
    clock_.start();
    process_.start();
    const bool running = process_.waitForStarted(-1);
    ::close(output[1]);
    ::close(errors[1]);
    outputPipe_.fd = output[0];
    errorPipe_.fd = errors[0];
    for (auto [pipe, channel] : {std::pair{&outputPipe_, Channel::Output}, std::pair{&errorPipe_, Channel::Errors}}) {
        ::fcntl(pipe->fd, F_SETFL, ::fcntl(pipe->fd, F_GETFL) | O_NONBLOCK);
        pipe->notifier = new QSocketNotifier(qintptr(pipe->fd), QSocketNotifier::Read, this);
        connect(pipe->notifier, &QSocketNotifier::activated, this, [this, channel = channel] { read(channel); });
    }
    if (!running) {
        closePipes();
        const QString description = process_.errorString();
        const int error = errorNumberFromDescription(description);
        return Failure{error, error ? QString::fromLocal8Bit(std::strerror(error)) : description};
    }
    started_ = true;
    spool_.open(spoolFolder_ ? spoolFolder_ : SpoolFolder::forThisProcess());
    spool_.setProblemHandler([this] { emit spoolChanged(); });
    // The tool leads its own session, so its group has its number.
    processes_ = RunProcesses(long(process_.processId()), mark);
    return std::nullopt;
#endif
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
    if (!started_ || end_ || endingBegun_)
        return;
    endingBegun_ = true;
    killDeadline_.setRemainingTime(stopGraceMs);
    processes_.signal(terminateSignal);
    // Looked at until all is gone, whether the tool itself ends first (a
    // wrapper script's child, a Windows program's children go on) or last.
    watchUntilAllGone();
}

void ToolRun::watchUntilAllGone()
{
    if (!endingTimer_) {
        endingTimer_ = new QTimer(this);
        connect(endingTimer_, &QTimer::timeout, this, &ToolRun::checkEnding);
    }
    if (!endingTimer_->isActive())
        endingTimer_->start(endingPollMs * 2);
}

void ToolRun::checkEnding()
{
    const bool toolGone = !toolProcessRunning();
    if (endingBegun_ && killDeadline_.hasExpired())
        processes_.signal(killSignal);
    if (!toolGone || processes_.anyAlive())
        return;
    endingTimer_->stop();
    if (toolEnd_ && !end_)
        complete();
    if (released_)
        deleteLater();
}

bool ToolRun::sendInput(const QString& line)
{
    if (!inputOpen())
        return false;
#ifdef Q_OS_WIN
    // A console program reads a line ended as Windows ends lines.
    const QString text = line + QStringLiteral("\r\n");
#else
    const QString text = line + QLatin1Char('\n');
#endif
    // The local 8-bit encoding is the ANSI code page on Windows.
    if (textEncoding_.isEmpty()) {
        process_.write(text.toLocal8Bit());
    } else {
        QStringEncoder encoder(textEncoding_.constData());
        process_.write(encoder.encode(text));
    }
    keep(line + QLatin1Char('\n'), Channel::Input);
    return true;
}

void ToolRun::closeInput()
{
    if (!inputOpen_)
        return;
    inputOpen_ = false;
#ifdef Q_OS_WIN
    process_.closeInput();
#else
    if (process_.state() != QProcess::NotRunning)
        process_.closeWriteChannel();
#endif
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
    Decoder& decoder = channel == Channel::Output ? outputDecoder_ : errorDecoder_;
    // Carriage returns go as they came: the run's output makes CR LF a line
    // end and a lone CR a return to the line's start, as a terminal does.
    const QByteArray bytes = takeBytes(channel);
    spool_.append(bytes);
    const QString text = decoder.text.decode(bytes);
    if (text.isEmpty())
        return;
    keep(text, channel);
}

void ToolRun::keep(const QString& text, Channel channel)
{
    output_.append(text, channel);
    emit outputChanged();
}

QByteArray ToolRun::takeBytes(Channel channel)
{
#ifdef Q_OS_WIN
    return process_.take(channel == Channel::Output ? WindowsProcess::Channel::Output : WindowsProcess::Channel::Errors,
                         readPieceBytes);
#else
    Pipe& pipe = channel == Channel::Output ? outputPipe_ : errorPipe_;
    QByteArray bytes;
    while (pipe.fd >= 0 && bytes.size() < readPieceBytes) {
        char block[65536];
        const ssize_t got = ::read(pipe.fd, block, sizeof block);
        if (got > 0) {
            bytes.append(block, qsizetype(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // Every writer has closed it. The notifier may be the one
            // whose signal runs this.
            pipe.notifier->setEnabled(false);
            pipe.notifier->deleteLater();
            pipe.notifier = nullptr;
            ::close(pipe.fd);
            pipe.fd = -1;
        }
        break;
    }
    return bytes;
#endif
}

void ToolRun::closePipes()
{
#ifdef Q_OS_WIN
    process_.closePipes();
#endif
    for (Pipe* pipe : {&outputPipe_, &errorPipe_}) {
        delete pipe->notifier;
        pipe->notifier = nullptr;
#ifndef Q_OS_WIN
        if (pipe->fd >= 0)
            ::close(pipe->fd);
#endif
        pipe->fd = -1;
    }
}

void ToolRun::finish(int exitCode, QProcess::ExitStatus status)
{
    // Whatever the pipes hold at the exit is shown before the end.
    read(Channel::Output);
    read(Channel::Errors);
    // A finished run keeps no descriptor: a long session has many runs.
    spool_.finish();
    ToolRunEnd end;
    end.signalled = status == QProcess::CrashExit;
    end.exitCode = exitCode;
    end.elapsedMs = clock_.elapsed();
    toolEnd_ = end;
    emit toolEnded();
#ifdef Q_OS_WIN
    settleToolExit(processes_.anyAlive());
#else
    ToolRunExitLooks::ask(this);
#endif
}

void ToolRun::settleToolExit(bool anythingLeft)
{
    // Stop may have ended it while it waited for the look.
    if (end_)
        return;
    if (!anythingLeft) {
        complete();
        return;
    }
    // A child goes on, and may go on writing: the run goes on with it.
    if (inputOpen_)
        emit inputClosed();
    emit toolExited();
    watchUntilAllGone();
}

void ToolRun::complete()
{
#ifdef Q_OS_WIN
    // Nothing in the job can write any more: the pipes end at once unless
    // something outside it holds them, which is not waited for long.
    process_.drain(200);
#endif
    // What the last of them wrote before it went.
    read(Channel::Output);
    read(Channel::Errors);
    // Whatever else holds the pipes (Wine's shared programs) is not waited for.
    closePipes();
    ToolRunEnd end = *toolEnd_;
    end.stoppedByUser = stopRequested_;
    end.elapsedMs = clock_.elapsed();
    end_ = end;
    emit ended();
}

}  // namespace tintwell
