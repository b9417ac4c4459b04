#include "core/processtree.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace tintwell {

bool isWineSharedProcess(const QByteArray& commandLine, const QByteArray& executableName)
{
    if (executableName.startsWith("wineserver"))
        return true;
    // Started by wineboot or services.exe from the prefix's system folder,
    // once per session; a tool's own programs come from anywhere else.
    static const char* const shared[] = {"services.exe", "winedevice.exe", "plugplay.exe", "svchost.exe",
                                         "rpcss.exe",    "explorer.exe",   "wineboot.exe", "winemenubuilder.exe"};
    // With no NUL, indexOf gives -1 and left(-1) keeps the whole line. Lower case makes the folder
    // and name comparisons ignore case.
    const QByteArray program = commandLine.left(commandLine.indexOf('\0')).trimmed().toLower();
    for (const char* folder : {"c:\\windows\\system32\\", "c:\\windows\\syswow64\\"}) {
        if (!program.startsWith(folder))
            continue;
        const QByteArray rest = program.mid(int(qstrlen(folder)));
        for (const char* name : shared) {
            // The blank admits arguments: "svchost.exe -k" matches, "svchost.exe2" does not.
            if (rest == name || rest.startsWith(QByteArray(name) + ' '))
                return true;
        }
    }
    return false;
}

#ifdef Q_OS_WIN

ProcessJob::ProcessJob(WhenClosed whenClosed) : handle_(CreateJobObjectW(nullptr, nullptr))
{
    if (!handle_ || whenClosed != WhenClosed::EndAll)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(handle_, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        // A job that would not end its processes with Tintwell is no job
        // for a run: the run would outlive the program unseen.
        CloseHandle(handle_);
        handle_ = nullptr;
    }
}

ProcessJob::~ProcessJob()
{
    if (handle_)
        CloseHandle(handle_);
}

bool ProcessJob::add(void* process) const { return handle_ && AssignProcessToJobObject(handle_, process); }

std::vector<long> ProcessJob::processIds() const
{
    if (!handle_)
        return {};
    // Room for a few processes first; a tool that starts more is asked again.
    for (DWORD room = 16; room <= 65536; room *= 16) {
        const DWORD bytes = DWORD(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + room * sizeof(ULONG_PTR));
        std::vector<char> buffer(bytes);
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        if (QueryInformationJobObject(handle_, JobObjectBasicProcessIdList, list, bytes, nullptr) ||
            GetLastError() == ERROR_MORE_DATA) {
            if (list->NumberOfAssignedProcesses > list->NumberOfProcessIdsInList)
                continue;
            std::vector<long> ids;
            for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
                ids.push_back(long(list->ProcessIdList[i]));
            return ids;
        }
        break;
    }
    // Where the list cannot be had, the count at least says whether any is left.
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(handle_, JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                   nullptr))
        return {};
    return std::vector<long>(accounting.ActiveProcesses, 0L);
}

bool ProcessJob::end(unsigned exitCode) const { return handle_ && TerminateJobObject(handle_, exitCode); }

std::vector<long> RunProcesses::alive() const { return job_ ? job_->processIds() : std::vector<long>(); }
std::vector<long> RunProcesses::scan(bool*) const { return alive(); }
bool RunProcesses::groupHasMembers() const { return anyAlive(); }
void RunProcesses::noteStart() {}

void RunProcesses::signal(int) const
{
    // The exit code a program ended from outside gets on Windows.
    if (job_)
        job_->end(1);
}

#else

namespace {

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.readAll() : QByteArray();
}

struct ProcessState {
    char state = 0;
    long group = 0;
    unsigned long long startTicks = 0;  // when it started, in clock ticks since boot
};

// From /proc/<pid>/stat: the fields after the command's closing bracket
// (the state is the third field of the line, the start time the 22nd).
// Read with plain system calls into a buffer on the stack: a run's end looks
// at every process of the machine, and a job of many pictures ends hundreds
// of runs a second on the window's thread.
ProcessState stateOf(const char* statPath)
{
    char text[1024];
    const int fd = ::open(statPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    ssize_t size = 0;
    while (size < ssize_t(sizeof text) - 1) {
        const ssize_t got = ::read(fd, text + size, sizeof text - 1 - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += got;
    }
    ::close(fd);
    text[size] = '\0';
    // The command may hold any bytes, brackets and blanks too: the fields
    // start after its last closing bracket.
    const char* close = std::strrchr(text, ')');
    if (!close || close[1] != ' ')
        return {};
    const char* field = close + 2;
    ProcessState state;
    state.state = *field;
    // Fields after the state, counted from 1: the group is the 2nd, the
    // start time the 19th.
    for (int index = 0; index < 19; ++index) {
        field = std::strchr(field, ' ');
        if (!field)
            return index >= 2 ? state : ProcessState{};
        ++field;
        if (index == 1)
            state.group = std::strtol(field, nullptr, 10);
        else if (index == 18)
            state.startTicks = std::strtoull(field, nullptr, 10);
    }
    return state;
}

ProcessState stateOf(const QString& folder)
{
    return stateOf(QFile::encodeName(folder + QStringLiteral("/stat")).constData());
}

bool hasProc() { return QFile::exists(QStringLiteral("/proc/self/stat")); }

// Calls visit(pid, state) for every process of the machine but this one
// that is alive (not a zombie), as /proc lists them.
template <typename Visit>
void forEachLiveProcess(Visit visit)
{
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == long(self))
            continue;
        char statPath[64];
        std::snprintf(statPath, sizeof statPath, "/proc/%ld/stat", pid);
        const ProcessState state = stateOf(statPath);
        if (state.state == 0 || state.state == 'Z' || state.state == 'X')
            continue;
        visit(pid, state);
    }
    ::closedir(proc);
}

// The run mark a process of this user carries in its environment; empty
// for none, for another user's process, and for one of Wine's programs
// that serve every program of a prefix (they inherit the mark of whichever
// run started them first, yet belong to no run).
QByteArray runMarkOf(long pid)
{
    const QString folder = QStringLiteral("/proc/") + QString::number(pid);
    struct stat owner {};
    if (::stat(QFile::encodeName(folder).constData(), &owner) != 0 || owner.st_uid != ::getuid())
        return {};
    const QByteArray markPrefix = QByteArray(RunProcesses::markVariable) + '=';
    const QByteArray environment = readProcFile(folder + QStringLiteral("/environ"));
    const qsizetype at = ('\0' + environment).indexOf('\0' + markPrefix);
    if (at < 0)
        return {};
    const qsizetype from = at + markPrefix.size();
    const qsizetype to = environment.indexOf('\0', from);
    const QByteArray executable = QFile::encodeName(QFile::symLinkTarget(folder + QStringLiteral("/exe")));
    const QByteArray executableName = executable.mid(executable.lastIndexOf('/') + 1);
    if (isWineSharedProcess(readProcFile(folder + QStringLiteral("/cmdline")), executableName))
        return {};
    return environment.mid(from, to < 0 ? -1 : to - from);
}

}  // namespace

std::vector<long> RunProcesses::alive() const { return scan(nullptr); }

bool RunProcesses::groupHasMembers() const { return group_ > 0 && (::kill(pid_t(-group_), 0) == 0 || errno == EPERM); }

void RunProcesses::noteStart()
{
    if (group_ > 0)
        startTicks_ = stateOf(QStringLiteral("/proc/") + QString::number(group_)).startTicks;
}

std::vector<long> RunProcesses::scan(bool* groupHasMembers) const
{
    std::vector<long> found;
    if (groupHasMembers)
        *groupHasMembers = false;
    if (group_ <= 0)
        return found;
    if (!hasProc()) {
        if (::kill(pid_t(-group_), 0) == 0 || errno == EPERM) {
            found.push_back(group_);
            if (groupHasMembers)
                *groupHasMembers = true;
        }
        return found;
    }
    forEachLiveProcess([&](long pid, const ProcessState& state) {
        if (state.group == group_) {
            found.push_back(pid);
            if (groupHasMembers)
                *groupHasMembers = true;
        } else if (!mark_.isEmpty() && state.startTicks >= startTicks_ && runMarkOf(pid) == mark_) {
            found.push_back(pid);
        }
    });
    return found;
}

bool ProcessSnapshot::available() { return hasProc(); }

ProcessSnapshot ProcessSnapshot::take(unsigned long long markedSince)
{
    ProcessSnapshot snapshot;
    forEachLiveProcess([&](long pid, const ProcessState& state) {
        Entry found;
        found.group = state.group;
        // A process started before the oldest run it answers for cannot
        // carry any of their marks: its environment is not read.
        if (state.startTicks >= markedSince)
            found.mark = runMarkOf(pid);
        snapshot.entries_.push_back(std::move(found));
    });
    return snapshot;
}

bool ProcessSnapshot::anyAlive(const RunProcesses& run) const
{
    if (run.group() <= 0)
        return false;
    for (const Entry& entry : entries_) {
        if (entry.group == run.group() || (!run.mark().isEmpty() && entry.mark == run.mark()))
            return true;
    }
    return false;
}

void RunProcesses::signal(int signal) const
{
    if (group_ <= 0)
        return;
    bool groupHasMembers = false;
    for (const long pid : scan(&groupHasMembers)) {
        // Without /proc the list holds just the group number, which the group signal below covers.
        if (hasProc())
            ::kill(pid_t(pid), signal);
    }
    // The group as a whole too, while it has members (its number is not
    // handed out again until it has none): a process it starts between the
    // look and the signals is in it.
    if (groupHasMembers)
        ::kill(pid_t(-group_), signal);
}

#endif

}  // namespace tintwell
