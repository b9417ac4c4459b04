#pragma once

#include "core/messagesink.h"
#include "core/tooljob.h"
#include "core/toolrun.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tintwell {

class PictureJob;

struct LaunchResult {
    // AlreadyRunning: the same job was still running, and the sink showed it
    // instead of starting it again.
    enum class Status { Started, NotFound, Failed, Refused, AlreadyRunning };
    Status status = Status::Started;
    int errorNumber = 0;   // the system's error number when the start failed
    QString description;   // the system's description of that error, or why the start was refused
    QString lookedFor;     // when not found: the tool file that was looked for

    static LaunchResult started() { return {}; }
};

// How a tool's console of its own (Windows) opens: beside this rectangle
// (the main window's frame, in the screen's pixels; empty: where the system
// puts it), with these words (empty: the built-in English). endLine has
// "%1" for the exit code.
struct ConsoleLook {
    QRect beside;
    QString endLine;
    QString stillRunning;
};

// Where the runs of the tool go once started, to be shown. Takes each run
// over: the receiver owns it from then on.
class ToolRunSink {
public:
    virtual ~ToolRunSink() = default;
    virtual void adoptRun(ToolRun* run) = 0;
    // A multiple-file job converted picture by picture: the sink takes it
    // over and starts it (PictureJob::start()). One that cannot show it
    // ends it here.
    virtual void adoptJob(PictureJob* job);
    // Whether a run of this very command is still going; if so the sink
    // brings it into view and says so, and the job is not started again:
    // two runs would write the same files.
    virtual bool showRunOfSameJob(const QString& program, const QStringList& arguments)
    {
        Q_UNUSED(program);
        Q_UNUSED(arguments);
        return false;
    }
    virtual ConsoleLook consoleLook() const { return {}; }
};

// What a multiple-file job converted picture by picture asks the user, once,
// before any picture starts (see PictureJob): given by Go!, which knows the
// user's language. Unset: existing outputs are skipped, never overwritten.
struct JobQuestions {
    std::function<Answer(const QStringList& existingOutputs, int pictures)> existingOutputs;
};

// Starts the conversion tool for a job.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    virtual LaunchResult start(const ToolJob& job) = 0;
    virtual LaunchResult start(const ToolJob& job, const JobQuestions& questions)
    {
        Q_UNUSED(questions);
        return start(job);
    }
    // Where later runs go; null: nowhere in particular. A launcher whose
    // tool keeps its own window (Windows) has no runs to hand over.
    virtual void setRunSink(ToolRunSink* runs) { Q_UNUSED(runs); }
    // Tools this launcher started that still run in a console of their own
    // (Windows), which ending Tintwell would leave behind. Runs handed to the
    // sink are the sink's and not counted here.
    virtual int runningToolCount() { return 0; }
    // Ends those tools and every process they started.
    virtual void endRunningTools() {}
};

// A run of the tool for `job`, started and not yet handed to anyone; or no
// run and why it did not start. On Windows the command text reaches the
// tool unchanged through CreateProcessW, without a console window, its
// output read through pipes (see WindowsProcess); on POSIX the tool file
// gets its arguments as a list, each path whole, executed directly, never
// through a shell, and a Windows tool runs through Wine. Given `runs`, a
// run of this very command still going there is pointed out instead
// (AlreadyRunning) and nothing starts.
struct StartedRun {
    std::unique_ptr<ToolRun> run;
    LaunchResult result;
};
StartedRun startToolRun(const ToolJob& job, ToolRunSink* runs = nullptr);

// The operating system's launcher. Each run it starts (startToolRun) goes
// to the run sink, which shows its output; without a sink the launcher
// keeps a run until it ends. A multiple-file job whose switches do not tie
// its pictures together goes to the sink as a PictureJob, one run per
// picture, as many at once as the job allows (see parallelRuns()). On
// Windows those runs, a multiple-file job's one run and a preview's run go
// through pipes into Tintwell's own window; a single-file job's tool runs in
// a console window of its own, the command text unchanged through CreateProcessW, and
// given `consoleHelper` (tintwell.exe itself) that console is the helper's
// and stays open after the tool ends, showing its exit code (see
// toolconsole.h).
class SystemProcessLauncher final : public ProcessLauncher {
public:
    explicit SystemProcessLauncher(ToolRunSink* runs = nullptr, QString consoleHelper = {});
    ~SystemProcessLauncher() override;

    void setRunSink(ToolRunSink* runs) override { runs_ = runs; }
    LaunchResult start(const ToolJob& job) override;
    LaunchResult start(const ToolJob& job, const JobQuestions& questions) override;
    // Hands a started run to the sink, or keeps it until it ends.
    void handOver(std::unique_ptr<ToolRun> run);
    int runningToolCount() override;
    void endRunningTools() override;

private:
    ToolRunSink* runs_;
    QString consoleHelper_;
    QObject unclaimedRuns_;
    // The helper consoles started (Windows).
    struct Consoles;
    std::unique_ptr<Consoles> consoles_;
};

}  // namespace tintwell
