#pragma once

#include "core/settingsstore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace tintwell {

// How a run of the tool ended.
struct ToolRunEnd {
    bool signalled = false;     // killed by a signal rather than exiting
    int exitCode = 0;           // the exit code, or the signal's number
    bool stoppedByUser = false;  // the user asked for it to stop
    qint64 elapsedMs = 0;

    bool succeeded() const { return !signalled && exitCode == 0; }
};

// One start of the tool on POSIX: the process with stdin on the null device,
// its output and errors as they come, and how it ended. The run has ended
// when the process exits, whoever still holds its pipes: Wine's helper
// processes inherit them and keep them open after the tool is gone.
class ToolRun final : public QObject {
    Q_OBJECT
public:
    enum class Channel { Output, Errors };
    // A stretch of text from one channel, in the order the pieces arrived.
    struct Piece {
        Channel channel;
        QString text;
    };

    ToolRun(const QString& program, const QStringList& arguments, const QString& outputFolder,
            QObject* parent = nullptr);
    ~ToolRun() override;

    void setEnvironment(const QProcessEnvironment& environment) { process_.setProcessEnvironment(environment); }
    // Starts the process and waits until it runs or has failed to. The
    // failure carries the system's error number and description.
    std::optional<Failure> start();
    // Asks the tool to end, and kills it when it has not ended soon after.
    void stop();

    QString program() const { return program_; }
    QStringList arguments() const { return arguments_; }
    // The program and its arguments as one could type them into a shell.
    QString displayCommand() const;
    QString outputFolder() const { return outputFolder_; }
    bool isRunning() const { return !end_ && started_; }
    const std::optional<ToolRunEnd>& end() const { return end_; }
    // Everything read so far on one channel.
    QString text(Channel channel) const { return channel == Channel::Output ? output_ : errors_; }
    // Everything read so far from both, as it came.
    const QList<Piece>& pieces() const { return pieces_; }

signals:
    void textArrived(const QString& text, tintwell::ToolRun::Channel channel);
    void ended();

private:
    struct Decoder {
        QStringDecoder utf8{QStringDecoder::Utf8};
        bool pendingReturn = false;  // a CR ended the last chunk; an LF may follow
    };
    void read(Channel channel);
    void finish(int exitCode, QProcess::ExitStatus status);

    QString program_;
    QStringList arguments_;
    QString outputFolder_;
    QProcess process_;
    QElapsedTimer clock_;
    Decoder outputDecoder_;
    Decoder errorDecoder_;
    QString output_;
    QString errors_;
    QList<Piece> pieces_;
    bool started_ = false;
    bool stopRequested_ = false;
    std::optional<ToolRunEnd> end_;
};

// The error number behind a failure text that ends with the system's
// description of it ("execvp: Permission denied"); 0 when none matches.
int errorNumberFromDescription(const QString& description);

}  // namespace tintwell
