#pragma once

#include "core/runoutput.h"
#include "core/settingsstore.h"
#include "core/tooljob.h"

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
    using Channel = OutputChannel;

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
    // What the tool wrote, as it is shown: the newest lines in memory, all
    // of it on disk.
    RunOutput& output() { return output_; }
    const RunOutput& output() const { return output_; }
    // What is kept of one channel.
    QString text(Channel channel) const { return output_.text(channel); }
    // The files of a multiple-file job, whose progress can be followed in
    // its output folder; none for a single-file job.
    void setFileBatch(const FileBatch& batch) { fileBatch_ = batch; }
    const std::optional<FileBatch>& fileBatch() const { return fileBatch_; }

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
    RunOutput output_;
    std::optional<FileBatch> fileBatch_;
    bool started_ = false;
    bool stopRequested_ = false;
    std::optional<ToolRunEnd> end_;
};

// The error number behind a failure text that ends with the system's
// description of it ("execvp: Permission denied"); 0 when none matches.
int errorNumberFromDescription(const QString& description);

}  // namespace tintwell
