/*
 * Supplies the tests with timed waits, tool and Wine set-up, file snapshots and automatic answers
 * to dialogs, so that a step that hangs turns into a failed check. Waits on the calling thread
 * keep the Qt event loop turning, since tool runs and jobs report through it, while work that may
 * block goes to a thread of its own. TestEnvironment fills a temporary folder with pictures, data
 * and a tool, and hands out services bound to its own members. A tool that ran leaves
 * bright.record in a folder, and the record readers take its arguments and working folder from
 * there. HeldLock and PermissionsEnforced act in the constructor and undo it in the destructor, so
 * their scope sets how long the effect lasts.
 */
#include "testsupport.h"

#include "core/toolfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <future>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>

#include <dlgs.h>
#endif

namespace tintwell::test {

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0. It is called about once per pass on the calling thread, so it must bear being
// repeated.
bool waitUntil(const std::function<bool()>& ready, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// `work` must not throw, because an exception that leaves a std::thread ends the program.
// `release` runs on the calling thread, about every 10 ms.
bool finishesWithin(int timeoutMs, const std::function<void()>& work, const std::function<void()>& release)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        work();
        done.set_value();
    });
    // The verdict is fixed before any release, so work that ends only because it was freed still
    // counts as late.
    const bool inTime = finished.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
    // Work that finished in time makes this first wait return at once, and `release` is never
    // called.
    while (finished.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        release();
    // The worker uses this frame's promise and callables by reference, so it has to be over before
    // the function returns.
    worker.join();
    return inTime;
}

// Owned jointly by the Watchdog and its detached thread: the thread may still be waking up after
// the destructor has returned, and needs the mutex to outlive the object.
struct Watchdog::Shared {
    std::mutex mutex;
    std::condition_variable dismissed;
    bool done = false;
};

Watchdog::Watchdog(int seconds, std::string what) : shared_(std::make_shared<Shared>())
{
    std::thread([shared = shared_, seconds, what = std::move(what)] {
        std::unique_lock lock(shared->mutex);
        // The predicate covers both a spurious wake-up and a dismissal that came before this
        // thread began to wait. The result is false only when the time ran out with `done` still
        // unset.
        if (!shared->dismissed.wait_for(lock, std::chrono::seconds(seconds), [&] { return shared->done; })) {
            std::fprintf(stderr, "Still not done after %d s, so it hangs: %s\n", seconds, what.c_str());
            // _Exit skips destructors and exit handlers, which might themselves wait for the step
            // that hangs.
            std::_Exit(1);
        }
    }).detach();
}

Watchdog::~Watchdog()
{
    {
        // Setting the flag under the mutex keeps the notification from falling between the
        // thread's check of `done` and its going to sleep.
        const std::lock_guard lock(shared_->mutex);
        shared_->done = true;
    }
    shared_->dismissed.notify_all();
}

void releasePipeReader(const QString& path)
{
#ifdef Q_OS_UNIX
    // Without a reader waiting, a non-blocking open for writing fails (ENXIO)
    // and changes nothing.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0)
        ::close(descriptor);
#else
    Q_UNUSED(path);
#endif
}

#ifdef Q_OS_LINUX
namespace {

// The thread's capability sets through the raw system calls, so the tests
// need no capability library.
bool changeFileAccessCapabilities(bool raise)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface splits 64 capability bits over two 32-bit entries, so the kernel
    // fills two of them. Both bits used here are below 32 and sit in data[0].
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const quint32 bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if ((data[0].permitted & bits) != bits)
        return false;  // never had them: nothing to drop
    // Only the effective set changes. The permitted set keeps both bits, and that is what allows a
    // later call to raise them again.
    if (raise)
        data[0].effective |= bits;
    else
        data[0].effective &= ~bits;
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace
#endif

// Blocks until the helper process has reported one line, so the lock's state is settled when the
// constructor returns. A helper that fails to start or stays silent leaves held() false, which a
// test should check first.
HeldLock::HeldLock(const QString& lockFile) : holder_(std::make_unique<QProcess>())
{
    holder_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder_->start(QStringLiteral(TINTWELL_LOCK_HOLDER), {lockFile});
    if (!holder_->waitForStarted(10000))
        return;
    // A partial line is not enough, so the loop waits on. It ends when a wait of ten seconds
    // brings nothing or the process exits.
    while (!holder_->canReadLine() && holder_->waitForReadyRead(10000)) {
    }
    held_ = holder_->readLine().trimmed() == "locked";
}

HeldLock::~HeldLock()
{
    // The end of its standard input is the helper's cue to finish; it is killed only if it is
    // still running ten seconds later.
    holder_->closeWriteChannel();
    if (!holder_->waitForFinished(10000))
        holder_->kill();
    holder_->waitForFinished(1000);
}

PermissionsEnforced::PermissionsEnforced()
{
#ifdef Q_OS_LINUX
    dropped_ = changeFileAccessCapabilities(false);
#endif
}

PermissionsEnforced::~PermissionsEnforced()
{
#ifdef Q_OS_LINUX
    // Capabilities belong to a thread, so the object must be destroyed on the thread that made it.
    // `dropped_` keeps this from raising anything the constructor did not lower.
    if (dropped_)
        changeFileAccessCapabilities(true);
#endif
}

namespace {

#ifdef Q_OS_UNIX
// Widening before the multiplication avoids overflow where time_t has 32 bits: 2 s and 5 ns give
// 2000000005.
qint64 nanoseconds(const timespec& at) { return qint64(at.tv_sec) * 1000000000 + at.tv_nsec; }
#endif

}  // namespace

// Meant for the first snapshot, after the last set-up write. Later ones should use taken(), since
// ageing again would wipe out the changed times that reveal a write.
FileSnapshot FileSnapshot::agedAndTaken(const QString& file)
{
#ifdef Q_OS_UNIX
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(file).constData(), longAgo, 0);
    utimensat(AT_FDCWD, QFile::encodeName(QFileInfo(file).absolutePath()).constData(), longAgo, 0);
#endif
    return taken(file);
}

// A file that cannot be read leaves its bytes empty instead of failing. Reading moves at most the
// access time, which is not recorded, so taking a snapshot does not disturb the next one.
FileSnapshot FileSnapshot::taken(const QString& file)
{
    FileSnapshot snapshot;
    QFile reading(file);
    if (reading.open(QIODevice::ReadOnly))
        snapshot.bytes = reading.readAll();
    const QFileInfo info(file);
    // Hidden and system entries are included so that a leftover lock or temporary file with a dot
    // name shows up too.
    snapshot.folderEntries =
        QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
#ifdef Q_OS_UNIX
    struct stat fileState {};
    if (::stat(QFile::encodeName(file).constData(), &fileState) == 0) {
        snapshot.modifiedNs = nanoseconds(fileState.st_mtim);
        // A file replaced by renaming another over it gets a different number here, even when the
        // bytes are the same.
        snapshot.fileNumber = fileState.st_ino;
    }
    struct stat folderState {};
    if (::stat(QFile::encodeName(info.absolutePath()).constData(), &folderState) == 0)
        snapshot.folderModifiedNs = nanoseconds(folderState.st_mtim);
#else
    // Milliseconds become nanoseconds, 5 giving 5000000. The file number and folder time stay 0
    // here, so they compare equal between snapshots.
    snapshot.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return snapshot;
}

// The contents appear only as a size: two snapshots that print alike but compare unequal differ in
// their bytes.
void PrintTo(const FileSnapshot& snapshot, std::ostream* out)
{
    *out << snapshot.bytes.size() << " bytes, modified " << snapshot.modifiedNs << " ns, file " << snapshot.fileNumber
         << ", folder modified " << snapshot.folderModifiedNs << " ns holding "
         << snapshot.folderEntries.join(QStringLiteral(", ")).toStdString();
}

// Reads `dir_`, which therefore has to stay declared before `store_`.
TestEnvironment::TestEnvironment() : store_(std::make_unique<QSettingsStore>(dir_.filePath("settings.ini"))) {}

QString TestEnvironment::folder() const { return QDir::toNativeSeparators(QDir::cleanPath(dir_.path())); }

QString TestEnvironment::path(const QString& relative) const
{
    return QDir::toNativeSeparators(QDir::cleanPath(dir_.filePath(relative)));
}

void TestEnvironment::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString target = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString TestEnvironment::installFixtureTool(const QString& relative) const
{
    const QString target = relative.isEmpty() ? dir_.path() : dir_.filePath(relative);
    QDir().mkpath(target);
    const QString tool = target + QStringLiteral("/bright.exe");
    // QFile::copy does not overwrite an existing file, so a repeated installation has to remove
    // the old one first.
    QFile::remove(tool);
    QFile::copy(QStringLiteral(TINTWELL_FIXTURE_TOOL), tool);
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return QDir::toNativeSeparators(QDir::cleanPath(target));
}

QString TestEnvironment::installWindowsTool(const char* standIn) const
{
    const QString tool = path(QStringLiteral("Win Tools/bright.exe"));
    QDir().mkpath(path(QStringLiteral("Win Tools")));
    QFile::remove(tool);
    QFile::copy(QString::fromUtf8(standIn), tool);
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner);
    return tool;
}

void TestEnvironment::setPictureFoldersJob(LauncherState& state, JobChoices& choices, const QString& toolSetting) const
{
    writeFile(QStringLiteral("My Pictures/tree.bmp"), "BM");
    QDir().mkpath(path(QStringLiteral("Out Folder")));
    state.brightPath = toolSetting;
    // path() strips trailing separators, so the one that `loadPath` carries is added afterwards;
    // `savePath` goes without.
    state.loadPath = path(QStringLiteral("My Pictures")) + QDir::separator();
    state.savePath = path(QStringLiteral("Out Folder"));
    state.imageBaseName = QStringLiteral("tree");
    state.imageExtension = QStringLiteral(".bmp");
    state.fileMode = FileMode::Single;
    state.switchString = QStringLiteral(" -colors 64");
    choices.outputType = OutputType::Pcx;
    choices.newName = QStringLiteral("small");
    choices.overwrite = true;
}

void TestEnvironment::installShippedData() const
{
    const QDir data(QStringLiteral(TINTWELL_DATA_DIR));
    for (const QString& name : data.entryList({QStringLiteral("*.txt"), QStringLiteral("*.png")}, QDir::Files)) {
        // The build script matches the *.txt filter but is not shipped data.
        if (name == QLatin1String("CMakeLists.txt"))
            continue;
        QFile::remove(dir_.filePath(name));
        QFile::copy(data.filePath(name), dir_.filePath(name));
    }
}

// A missing, unreadable or empty record gives an empty list, which the waiting caller takes as
// "not there yet".
static QStringList readRecord(const QString& folder)
{
    QFile file(folder + QStringLiteral("/bright.record"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QStringList> TestEnvironment::waitForToolArguments(const QString& folder, int timeoutMs)
{
    // The stand-ins write their record whole under its name, yet on Windows
    // (and under Wine) a file that has just been renamed into place can still
    // refuse to open for a moment: the record counts once it reads back.
    QDeadlineTimer deadline(timeoutMs);
    QStringList record = readRecord(folder);
    while (record.isEmpty()) {
        if (deadline.hasExpired())
            return std::nullopt;
        // A multiple-file job lists its pictures on a worker thread and
        // starts its runs from the event loop.
        QCoreApplication::processEvents();
        QThread::msleep(10);
        record = readRecord(folder);
    }
    // A tool that ran without arguments yields an empty list here, distinct from the nullopt of a
    // tool that left no record.
    QStringList arguments;
    for (const QString& line : record) {
        // Cuts the four characters of the prefix, so "arg=a=b" gives "a=b".
        if (line.startsWith(QLatin1String("arg=")))
            arguments << line.mid(4);
    }
    return arguments;
}

QString TestEnvironment::toolWorkingFolder(const QString& folder) { return toolRecordValue(folder, QStringLiteral("cwd")); }

// Reads once without waiting, so call it after waitForToolArguments() has succeeded. The "=" in
// the prefix keeps a key from matching a longer one, and the first matching line wins.
QString TestEnvironment::toolRecordValue(const QString& folder, const QString& key)
{
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : readRecord(folder)) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

void usePrivateWinePrefix(WinePrefix prefix)
{
    switch (prefix) {
    case WinePrefix::Running: qputenv("WINEPREFIX", TINTWELL_WINE_PREFIX); break;
    case WinePrefix::Cold: qputenv("WINEPREFIX", TINTWELL_COLD_WINE_PREFIX); break;
    case WinePrefix::Without32BitHalf: qputenv("WINEPREFIX", TINTWELL_64BIT_ONLY_WINE_PREFIX); break;
    }
}

std::optional<std::string> wineUnavailable(const char* standIn)
{
    if (WineSetup::find().wine.isEmpty())
        return "wine is not installed (apt-get install wine wine64)";
    if (!QFileInfo::exists(QString::fromUtf8(standIn)))
        return std::string("the mingw-w64 stand-in ") + standIn +
               " was not built (apt-get install gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix)";
    return std::nullopt;
}

bool CollectingRunSink::waitForEnd(ToolRun& run, int timeoutMs)
{
    // A run that has already ended will not signal again, and the loop below would then sit out
    // the whole timeout.
    if (run.end())
        return true;
    QEventLoop loop;
    QObject::connect(&run, &ToolRun::ended, &loop, &QEventLoop::quit);
    // With the loop as its context, the timer's call is dropped once the loop is destroyed, so an
    // early end leaves nothing behind that touches it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Either the signal or the timer may have quit the loop, so the run itself is asked.
    return run.end().has_value();
}

bool CollectingRunSink::waitForEnd(PictureJob& job, int timeoutMs)
{
    if (!job.isRunning())
        return true;
    QEventLoop loop;
    QObject::connect(&job, &PictureJob::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !job.isRunning();
}

Services TestEnvironment::services() { return services(*store_); }

Services TestEnvironment::services(SettingsStore& store)
{
    // The callback captures this environment, which must outlive the services. It reads
    // `folderOpens` at each call, so a test can change the answer later.
    return Services{folder(), store, launcher, messages, picker,
                    [this](const QUrl& folder) {
                        openedFolders.push_back(folder);
                        return folderOpens;
                    }};
}

#ifdef Q_OS_WIN
namespace {

// Waits up to ten seconds for `window` to go; true when it went.
bool waitUntilGone(HWND window)
{
    for (int i = 0; i < 1000 && IsWindow(window); ++i)
        Sleep(10);
    return !IsWindow(window);
}

// A box the dialog put up over itself, such as "file not found".
HWND boxOver(HWND dialog)
{
    struct Search {
        HWND owner;
        HWND found;
    } search{dialog, nullptr};
    // Looks only at top-level windows of the dialog's own thread and stops at the first visible
    // one it owns. The search travels through LPARAM because a callback without captures is
    // needed.
    EnumThreadWindows(
        GetWindowThreadProcessId(dialog, nullptr),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetWindow(window, GW_OWNER) != s->owner || !IsWindowVisible(window))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

// Start this before opening the dialog, which blocks its caller, and join the thread before
// `found` goes out of scope. The two strings are copied into the thread.
std::thread answerSystemFileDialog(const std::wstring& title, const std::wstring& fileName,
                                   std::atomic<bool>& found)
{
    return std::thread([=, &found] {
        HWND dialog = nullptr;
        for (int i = 0; i < 1000 && dialog == nullptr; ++i) {
            dialog = FindWindowW(L"#32770", title.c_str());
            if (dialog == nullptr)
                Sleep(10);
        }
        if (dialog == nullptr)
            return;
        found = true;
        if (fileName.empty()) {
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        // The name box of the Explorer-style dialog, or of the older one.
        HWND name = GetDlgItem(dialog, cmb13);
        if (name == nullptr)
            name = GetDlgItem(dialog, edt1);
        // Sent, not posted, so that the text is in the box before the OK that follows is handled.
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fileName.c_str()));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (waitUntilGone(dialog))
            return;
        // The dialog refused the name and stays: its box and then the dialog
        // are dismissed, so that the test sees a cancel instead of waiting
        // for good.
        if (HWND box = boxOver(dialog)) {
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            waitUntilGone(box);
        }
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}
#endif

bool processAlive(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
#ifdef Q_OS_WIN
        return false;
#else
        // Signal 0 delivers nothing and only tests whether the process can be signalled.
        return ::kill(pid_t(pid), 0) == 0;
#endif
    }
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // last ")" marks its end. In "42 (a b) Z 1" that is index 7, and the state letter Z is at
    // index 9.
    const qsizetype close = text.lastIndexOf(')');
    // Text that is empty or cut short, as when the process vanishes during the read, counts as not
    // alive.
    return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

}  // namespace tintwell::test
