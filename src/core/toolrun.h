#pragma once

#include "core/processtree.h"
#include "core/runoutput.h"
#include "core/settingsstore.h"
#include "core/spoolfile.h"
#include "core/tooljob.h"
#ifdef Q_OS_WIN
#include "core/windowsprocess.h"
#endif

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTimer>

#include <memory>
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

// The picture a single-file job reads and the one it writes, as paths here.
struct RunPictures {
    QString input;
    QString output;
};

// One start of the tool: its input a pipe from here that the user may
// answer it through, its output and errors as they come, and how it ended.
// On POSIX the process runs in a session of its own; on Windows it runs
// from its command text without a console window, in a job object (see
// WindowsProcess). The run has ended when the tool has exited and nothing
// it started is left (see RunProcesses), whoever still holds its pipes:
// Wine's helper processes inherit them and keep them open after the tool
// is gone. Until then the pipes are read, so that a child that goes on
// writing is heard. Stopping it, or letting it go, ends everything it
// started.
class ToolRun final : public QObject {
    Q_OBJECT
public:
    // Input: what the user sent the tool, as echoed. Note: what the
    // program itself says about the run.
    using Channel = OutputChannel;

    ToolRun(const QString& program, const QStringList& arguments, const QString& outputFolder,
            QObject* parent = nullptr);
#ifdef Q_OS_WIN
    // A Windows tool started with exactly this command line (no shell, no
    // quoting added). Its program and arguments are the text's
    // blank-separated words, as the tool reads a command text without
    // quotes; it writes and reads text in the ANSI code page.
    struct CommandText {
        QString text;
    };
    ToolRun(const CommandText& command, const QString& outputFolder, QObject* parent = nullptr);
#endif
    ~ToolRun() override;

#ifdef Q_OS_WIN
    void setEnvironment(const QProcessEnvironment& environment) { process_.setEnvironment(environment); }
#else
    void setEnvironment(const QProcessEnvironment& environment) { process_.setProcessEnvironment(environment); }
#endif
    // The encoding the tool writes its text in and reads its input in, by
    // name ("windows-1252"); UTF-8 unless set. A Windows tool writes in its
    // code page, not in UTF-8. An encoding this Qt does not know leaves it.
    void setTextEncoding(const QByteArray& name);
    // Where the run's spool file goes; SpoolFolder::forThisProcess() unless
    // set before start().
    void setSpoolFolder(std::shared_ptr<SpoolFolder> folder) { spoolFolder_ = std::move(folder); }
    // Starts the process and waits until it runs or has failed to. The
    // failure carries the system's error number and description.
    std::optional<Failure> start();
    // Asks the tool and everything it started to end, and kills what has
    // not ended soon after.
    void stop();
    // Sends a line to the tool's input, followed by a line end, and echoes
    // it; false when the input is closed.
    bool sendInput(const QString& line);
    // Closes the tool's input: it reads the end of its input next.
    void closeInput();
    bool inputOpen() const { return inputOpen_ && isRunning() && !toolEnd_; }
    // Adds a line of the program's own to what the run shows.
    void addNote(const QString& text);
    // Asks everything the run started to end, without waiting, when it has
    // not been asked yet; the run's end (its destructor) then waits at most
    // what is left of the grace time. For ending many runs at once.
    void beginEnding();
    // What the run started, to be looked at or ended.
    const RunProcesses& processes() const { return processes_; }
    // Lets a run go that nobody shows any more, without waiting for it:
    // what it started is asked to end and killed at the grace time's end
    // while the event loop goes on, and the run is deleted once all is
    // gone. Runs let go of this way and still ending are ended, waited for
    // as the destructor would, by endReleasedRuns().
    static void release(std::unique_ptr<ToolRun> run);
    static void endReleasedRuns();

    QString program() const { return program_; }
    QStringList arguments() const { return arguments_; }
    // The program and its arguments as one could type them into a shell.
    QString displayCommand() const;
    // The command line a Windows tool was started with, exactly; empty for
    // a run started from a program and its arguments.
    QString commandText() const { return commandText_; }
    QString outputFolder() const { return outputFolder_; }
    bool isRunning() const { return !end_ && started_; }
    const std::optional<ToolRunEnd>& end() const { return end_; }
    // How the tool itself ended, once it has: while processes it started
    // go on, the run goes on too.
    const std::optional<ToolRunEnd>& toolEnd() const { return toolEnd_; }
    // When it started, in milliseconds since the epoch, as file times are.
    qint64 startedAtMs() const { return startedAtMs_; }
    // What the tool wrote, as it is shown: the newest lines in memory, all
    // of it on disk.
    RunOutput& output() { return output_; }
    const RunOutput& output() const { return output_; }
    // The bytes the tool wrote, exactly, on disk; spoolChanged() tells when
    // it stops keeping them or gives them up.
    const SpoolFile& spool() const { return spool_; }
    // What is kept of one channel.
    QString text(Channel channel) const { return output_.text(channel); }
    // The files of a multiple-file job, whose progress can be followed in
    // its output folder; none for a single-file job.
    void setFileBatch(const FileBatch& batch) { fileBatch_ = batch; }
    const std::optional<FileBatch>& fileBatch() const { return fileBatch_; }
    // The two pictures of a single-file job; none for a multiple-file job.
    void setPictures(const RunPictures& pictures) { pictures_ = pictures; }
    const std::optional<RunPictures>& pictures() const { return pictures_; }
    // A preview's trial run rather than a real job.
    void setPreview(bool preview) { preview_ = preview; }
    bool isPreview() const { return preview_; }

signals:
    // What output() keeps has changed: the tool wrote, or a note came.
    void outputChanged();
    void ended();
    void inputClosed();
    void spoolChanged();
    // The tool itself has exited; the run still waits for a look at what
    // it started, and toolExited() follows if something goes on.
    void toolEnded();
    // The tool has exited and processes it started have not.
    void toolExited();

private:
    struct Decoder {
        QStringDecoder text{QStringDecoder::Utf8};
    };
    void read(Channel channel);
    // What the tool's output or error pipe holds now.
    QByteArray takeBytes(Channel channel);
    void closePipes();
    // The tool and everything it started are gone: the run has ended.
    void complete();
    void keep(const QString& text, Channel channel);
    void finish(int exitCode, QProcess::ExitStatus status);
    // After the tool's exit: ends the run, or watches what it left.
    void settleToolExit(bool anythingLeft);
    friend class ToolRunExitLooks;
    // Whether the tool itself (not what it started) has not exited yet.
    bool toolProcessRunning() const;
    bool waitForToolExit(int ms);
    // Kills what is still alive at the deadline, and ends the run once the
    // tool and all it started are gone.
    void checkEnding();
    void watchUntilAllGone();

    QString program_;
    QStringList arguments_;
    QString outputFolder_;
    QString commandText_;
#ifdef Q_OS_WIN
    WindowsProcess process_;
#else
    QProcess process_;
#endif
    QElapsedTimer clock_;
    Decoder outputDecoder_;
    Decoder errorDecoder_;
    QByteArray textEncoding_;  // empty: UTF-8
    RunOutput output_;
    std::shared_ptr<SpoolFolder> spoolFolder_;
    SpoolFile spool_;
    std::optional<FileBatch> fileBatch_;
    std::optional<RunPictures> pictures_;
    bool preview_ = false;
    bool started_ = false;
    bool stopRequested_ = false;
    bool inputOpen_ = true;
    RunProcesses processes_;
    bool endingBegun_ = false;
    QDeadlineTimer killDeadline_;
    QTimer* endingTimer_ = nullptr;
    std::optional<ToolRunEnd> toolEnd_;
    std::optional<ToolRunEnd> end_;
    qint64 startedAtMs_ = 0;
    bool released_ = false;
    // Tintwell's ends of the output and error pipes, read here rather than
    // by QProcess, which closes them when the tool exits.
    struct Pipe {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
    };
    Pipe outputPipe_;
    Pipe errorPipe_;
};

// The error number behind a failure text that ends with the system's
// description of it ("execvp: Permission denied"); 0 when none matches.
int errorNumberFromDescription(const QString& description);

}  // namespace tintwell
