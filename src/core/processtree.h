#pragma once

#include <QByteArray>

#include <vector>

namespace tintwell {

// Everything one run of the tool started, on POSIX: the process group the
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

    long group() const { return group_; }
    const QByteArray& mark() const { return mark_; }
    // The processes of the run still alive (zombies are not), the group's
    // and the marked ones. Where /proc is missing, only the group's
    // existence can be known: its number stands for it.
    std::vector<long> alive() const;
    bool anyAlive() const { return !alive().empty(); }
    // Sends `signal` to every one of them.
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
};

// Whether a process is one of Wine's programs that serve every program in a
// prefix, from its command line as /proc shows it (Wine puts the Windows
// command line there) and the base name of its executable.
bool isWineSharedProcess(const QByteArray& commandLine, const QByteArray& executableName);

}  // namespace tintwell
