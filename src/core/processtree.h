#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

namespace tintwell {

#ifdef Q_OS_WIN
// A Windows job object: the processes put in it and every process they
// start, looked at and ended together. With EndAll, the job's end (its
// last handle closed, also when Tintwell itself ends in any way) ends
// whatever is still in it.
class ProcessJob {
public:
    enum class WhenClosed { LeaveRunning, EndAll };

    explicit ProcessJob(WhenClosed whenClosed);
    ~ProcessJob();
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;

    // False when the system gave no job object.
    bool isValid() const { return handle_ != nullptr; }
    // Puts a process (its HANDLE) in the job. A process started suspended
    // and added before it runs has everything it starts in the job too.
    bool add(void* process) const;
    // The processes in the job that have not exited.
    std::vector<long> processIds() const;
    // Ends every process in the job with `exitCode`.
    bool end(unsigned exitCode) const;

private:
    void* handle_ = nullptr;
};
#endif

// Everything one run of the tool started. On Windows: the job object the
// tool was started in. On POSIX: the process group the
// tool leads (it is started in a session of its own), and every process of
// this user that carries the run's mark in its environment. The mark finds
// what left the group: a Windows program under Wine that its tool started
// with a console or detached of its own calls setsid(), and a Unix daemon
// does the same, but both inherit the environment. Wine's shared programs
// of a prefix (its server and services) are never part of a run, even when
// this run's tool started them and they carry its mark.
class RunProcesses {
public:
    // The environment variable that carries the mark.
    static constexpr const char* markVariable = "TINTWELL_RUN";

    RunProcesses() = default;
    RunProcesses(long group, QByteArray mark) : group_(group), mark_(std::move(mark)) { noteStart(); }
#ifdef Q_OS_WIN
    explicit RunProcesses(std::shared_ptr<const ProcessJob> job) : job_(std::move(job)) {}
#endif

    long group() const { return group_; }
    const QByteArray& mark() const { return mark_; }
    // The processes of the run still alive (zombies are not), the group's
    // and the marked ones. Where /proc is missing, only the group's
    // existence can be known: its number stands for it.
    std::vector<long> alive() const;
    bool anyAlive() const { return !alive().empty(); }
    // Whether the tool's own process group still has a member, in one
    // system call: a cheap first look that misses what left the group,
    // which anyAlive() finds too.
    bool groupHasMembers() const;
    // When the tool started, in clock ticks since boot; 0 when unknown.
    unsigned long long startTicks() const { return startTicks_; }
    // Sends `signal` to every one of them. Windows has no signals: there
    // any signal ends them all at once.
    void signal(int signal) const;

private:
    std::vector<long> scan(bool* groupHasMembers) const;
    // When the tool (the group's leader) started, in the clock ticks since
    // boot that /proc gives; 0 when unknown. A process that started before
    // it cannot carry the run's mark, so its environment is not read: a
    // job's many runs each look at the processes once as they end.
    void noteStart();

    long group_ = 0;
    QByteArray mark_;
    unsigned long long startTicks_ = 0;
#ifdef Q_OS_WIN
    std::shared_ptr<const ProcessJob> job_;
#endif
};

#ifndef Q_OS_WIN
// One look through /proc that answers for many runs: each process's number,
// group and, for those started since `markedSince` (clock ticks since boot,
// 0 for all), the run mark it carries, Wine's shared programs left out.
// A job ends hundreds of runs a second; one look per run at every process
// of the machine would take most of the window thread's time.
class ProcessSnapshot {
public:
    // False where /proc is missing: each run must then look for itself.
    static bool available();
    static ProcessSnapshot take(unsigned long long markedSince);

    // Whether any process of `run` was alive when the look was taken. Only
    // sound for a run whose marked processes started at or after
    // `markedSince`, which the run's own start time guarantees.
    bool anyAlive(const RunProcesses& run) const;

private:
    struct Entry {
        long group = 0;
        QByteArray mark;  // empty when none or not read
    };
    std::vector<Entry> entries_;
};
#endif

// Whether a process is one of Wine's programs that serve every program in a
// prefix, from its command line as /proc shows it (Wine puts the Windows
// command line there) and the base name of its executable.
bool isWineSharedProcess(const QByteArray& commandLine, const QByteArray& executableName);

}  // namespace tintwell
