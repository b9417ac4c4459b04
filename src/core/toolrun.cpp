#include "core/toolrun.h"

#include "core/tooljob.h"

#include <QTimer>

#include <cstring>

namespace tintwell {

namespace {

// How long a tool asked to stop gets before it is killed.
constexpr int stopGraceMs = 3000;

// Line ends as the text view shows them: CR LF (a Windows tool's) and a
// lone CR both become LF.
QString normalisedLineEnds(QString text, bool& pendingReturn)
{
    if (pendingReturn && text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    pendingReturn = text.endsWith(QLatin1Char('\r'));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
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
    process_.setStandardInputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { read(Channel::Output); });
    connect(&process_, &QProcess::readyReadStandardError, this, [this] { read(Channel::Errors); });
    connect(&process_, &QProcess::finished, this, &ToolRun::finish);
}

ToolRun::~ToolRun()
{
    // The process ends here: what it says and its end reach nobody, since
    // whoever listens may be going away with this run.
    disconnect(&process_, nullptr, this, nullptr);
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(stopGraceMs);
    }
}

QString ToolRun::displayCommand() const { return shellQuoted(QStringList{program_} + arguments_); }

std::optional<Failure> ToolRun::start()
{
    clock_.start();
    process_.start();
    if (!process_.waitForStarted(-1)) {
        const QString description = process_.errorString();
        const int error = errorNumberFromDescription(description);
        return Failure{error, error ? QString::fromLocal8Bit(std::strerror(error)) : description};
    }
    started_ = true;
    return std::nullopt;
}

void ToolRun::stop()
{
    if (!isRunning() || stopRequested_)
        return;
    stopRequested_ = true;
    process_.terminate();
    QTimer::singleShot(stopGraceMs, this, [this] {
        if (process_.state() != QProcess::NotRunning)
            process_.kill();
    });
}

void ToolRun::read(Channel channel)
{
    process_.setReadChannel(channel == Channel::Output ? QProcess::StandardOutput : QProcess::StandardError);
    Decoder& decoder = channel == Channel::Output ? outputDecoder_ : errorDecoder_;
    const QString text = normalisedLineEnds(decoder.utf8.decode(process_.readAll()), decoder.pendingReturn);
    if (text.isEmpty())
        return;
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
