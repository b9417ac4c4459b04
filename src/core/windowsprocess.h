#pragma once

#include "core/processtree.h"
#include "core/settingsstore.h"

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <optional>

namespace tintwell {

// The system's description of a Windows error number, as FormatMessage
// gives it, without its trailing line end.
QString windowsErrorText(unsigned long error);

// A Windows console program started for Tintwell's own output window: the
// command text reaches it exactly as given (CreateProcessW, no shell), it
// gets no console window, its output and errors are read through pipes as
// they come and its input is a pipe from here. It and every process it
// starts are held in a job object, which ends them all when asked, and
// with Tintwell however Tintwell ends. Everything happens on the thread
// that owns it: the pipes are read with overlapped I/O whose completion
// the event loop reports, so no thread of its own waits on a pipe.
class WindowsProcess final : public QObject {
    Q_OBJECT
public:
    enum class Channel { Output, Errors };

    explicit WindowsProcess(QObject* parent = nullptr);
    // Stops reading and writing; ends nothing by itself (see job()), but
    // the job ends what is left when its last holder lets it go.
    ~WindowsProcess() override;

    // The environment the program gets; Tintwell's own when empty.
    void setEnvironment(const QProcessEnvironment& environment) { environment_ = environment; }
    const QProcessEnvironment& environment() const { return environment_; }
    // Starts `commandText` and returns once it runs, or the system's error
    // number and description when it could not be started.
    std::optional<Failure> start(const QString& commandText);

    bool started() const { return process_ != nullptr; }
    // The program itself has exited (what it started may go on).
    bool hasExited() const;
    long processId() const { return processId_; }
    // What the program exited with; the exit code of a crash is its status
    // (0xC0000005 reads as -1073741819).
    std::optional<int> exitCode() const { return exitCode_; }
    // The job the program and all it starts are in.
    std::shared_ptr<const ProcessJob> job() const { return job_; }

    // What came on a channel since it was last taken, with what the pipe
    // holds at this moment, up to about `mostBytes` in one go.
    QByteArray take(Channel channel, qsizetype mostBytes);
    // Queues bytes for the program's input; false when the input is
    // closed. A program that reads nothing never blocks the caller.
    bool write(const QByteArray& bytes);
    // The program reads the end of its input once what was written is in.
    void closeInput();
    // Waits at most `ms` for the program to exit; true when it has.
    bool waitForExit(int ms) const;
    // Once nothing in the job can write any more: reads what the pipes
    // still hold until each has ended, waiting at most `ms` for a pipe that
    // something outside the job still holds.
    void drain(int ms);
    // Reads no more: a process outside the job that still holds the pipes
    // keeps nothing waiting here.
    void closePipes();

signals:
    void readyRead(tintwell::WindowsProcess::Channel channel);
    // The program has exited; what the pipes held before has been read.
    void exited(int exitCode);

private:
    struct Pipe;
    void onProcessEnded();

    QProcessEnvironment environment_;
    void* process_ = nullptr;
    long processId_ = 0;
    std::optional<int> exitCode_;
    std::shared_ptr<ProcessJob> job_;
    std::unique_ptr<Pipe> output_;
    std::unique_ptr<Pipe> errors_;
    std::unique_ptr<Pipe> input_;
    QObject* processNotifier_ = nullptr;
};

}  // namespace tintwell
