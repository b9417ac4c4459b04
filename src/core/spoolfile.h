#pragma once

#include <QLockFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QFile;

namespace tintwell {

// Why a run's spool file holds less than the tool wrote, or nothing.
struct SpoolProblem {
    enum class Kind {
        None,
        NotMade,       // no file could be made in the temporary folder
        WriteFailed,   // writing stopped: the folder became full, say
        LimitReached,  // all runs' spool files together reached their limit
        GaveWay,       // removed to make room for a newer run's
    };
    Kind kind = Kind::None;
    QString folder;   // the temporary folder, as the user knows it
    QString reason;   // the system's words for NotMade and WriteFailed
    qint64 kept = 0;  // what the file held when it stopped
    qint64 limit = 0;  // the limit of all runs together

    // The file holds none of the output (and Save has nothing to save).
    bool lost() const { return kind == Kind::NotMade || kind == Kind::GaveWay; }
};

// The folder the spool files of this process go in: one folder per process
// in the temporary folder, named with its process id and holding a lock
// file that the process keeps locked while it lives, so that a later start
// can tell the leftovers of a process that was killed from another live
// Tintwell's files. All the process's spool files share one limit: a
// quarter of what the temporary folder has free, at most `cap`; the oldest
// finished runs give way first. Used on the window's thread only.
class SpoolFolder {
public:
    static constexpr qint64 defaultCap = qint64(2) << 30;

    explicit SpoolFolder(QString base, qint64 cap = defaultCap);
    ~SpoolFolder();
    SpoolFolder(const SpoolFolder&) = delete;
    SpoolFolder& operator=(const SpoolFolder&) = delete;

    // The one the runs of this program use, in the system's temporary
    // folder; made on first use (its folder on disk with the first file).
    static const std::shared_ptr<SpoolFolder>& forThisProcess();

    QString base() const { return base_; }
    // The process's own folder; empty until a spool file was made in it.
    QString path() const;
    void setCap(qint64 cap) { cap_ = cap; }
    // What all spool files together may take, as worked out when the
    // newest one was made, and what they take now.
    qint64 limit() const { return limit_; }
    qint64 used() const;
    // Removes every spool file and the folder; a later file makes it anew.
    void remove();

    // The folders of processes that have ended, removed with all they held;
    // a live process's folder (its lock held) is never touched. Reads the
    // folder `base`: call it off the window's thread.
    struct Leftovers {
        int folders = 0;
        qint64 bytes = 0;
    };
    static Leftovers removeLeftovers(const QString& base);

private:
    friend class SpoolFile;
    struct Entry;

    // The folder and its lock, made when first needed; empty and the
    // system's words when that failed.
    QString ensureFolder(QString& error);
    std::shared_ptr<Entry> newEntry(QString& error);
    // Room for `bytes` more in `writer`: finished files give way, oldest
    // first. Returns how many of them may be written.
    qint64 makeRoom(const Entry& writer, qint64 bytes);

    QString base_;
    qint64 cap_;
    qint64 limit_ = 0;
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    std::vector<std::weak_ptr<Entry>> entries_;  // oldest first
    int made_ = 0;
};

// One run's spool file: the bytes of the tool's output and errors exactly as
// they came, in the order they arrived, and nothing of the program's own.
// The file is open only while the run goes; it is removed with the run.
class SpoolFile {
public:
    SpoolFile();
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    // Makes the file in `folder`; when that fails, the problem says why.
    void open(const std::shared_ptr<SpoolFolder>& folder);
    void append(const QByteArray& bytes);
    // The run has ended: the file is closed, and may now give way to a
    // newer run's. Bytes that still come are added.
    void finish();

    bool isOpen() const;
    // Where the file is; empty when there is none (any more).
    QString path() const;
    qint64 size() const;
    const SpoolProblem& problem() const;
    // Called when problem() changes, also for a file giving way later.
    void setProblemHandler(std::function<void()> handler);

    // What a save copies: the file opened anew for reading and its size at
    // this moment. The save goes on even when the run and its file go.
    struct Copy {
        std::shared_ptr<QFile> file;  // null when there is nothing to copy
        qint64 size = 0;
        SpoolProblem problem;
        QString error;  // why the file could not be opened
    };
    Copy copyForSaving() const;

private:
    std::shared_ptr<SpoolFolder> folder_;
    std::shared_ptr<SpoolFolder::Entry> entry_;
    SpoolProblem notMade_;
};

// The saves of spool files under way, so that the program's end can wait for
// them. Any thread.
class SpoolSaves {
public:
    // One save: registered from when the user chose its target until it
    // has ended, whether the worker copying it has started or not.
    class Ticket {
    public:
        ~Ticket();
        const QString& target() const { return target_; }
        bool stopRequested() const { return stop_.load(); }

    private:
        friend class SpoolSaves;
        Ticket(SpoolSaves& saves, QString target) : saves_(saves), target_(std::move(target)) {}
        SpoolSaves& saves_;
        QString target_;
        std::atomic<bool> stop_{false};
    };

    static SpoolSaves& ofThisProcess();

    std::shared_ptr<Ticket> begin(const QString& target);
    // The targets of the saves under way.
    std::vector<QString> underWay() const;
    // Waits until no save is under way, at most `waitMs`; then asks those
    // still going to stop and waits at most `stopMs` more. Returns what was
    // stopped, each with whether it has ended (its unfinished copy gone).
    struct Stopped {
        QString target;
        bool ended = false;
    };
    std::vector<Stopped> finish(int waitMs, int stopMs);

private:
    friend class Ticket;
    void ended(Ticket* ticket);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Ticket*> tickets_;
};

// Copies `copy.size` bytes of a spool file to `target`, which is replaced
// only once everything is written. Blocks: call it off the window's thread.
// Returns an empty text, or why it failed; a save asked to stop leaves the
// target as it was and says "stopped".
QString saveSpoolCopy(const SpoolFile::Copy& copy, const QString& target, const SpoolSaves::Ticket* ticket = nullptr);

}  // namespace tintwell
