/*
 * Keeps the bytes of each run in a file of its own, inside a locked folder made for this process,
 * and copies such a file to a target when it is saved. SpoolFile::open() gets an Entry from
 * newEntry(), which makes the folder and its lock first if needed; append() then asks makeRoom()
 * how many bytes fit before it writes. The run's SpoolFile owns its Entry while the folder only
 * watches it through a weak pointer, so dropping the run deletes the file. Saving works apart from
 * this: copyForSaving() fixes a handle and a size, saveSpoolCopy() copies them, and SpoolSaves
 * counts the saves under way behind a mutex.
 */
#include "core/spoolfile.h"

#include "core/leftoverfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tintwell {

namespace {

// ensureFolder() names folders and locks with these, and removeLeftovers() looks for them by the
// same names, so a change here leaves the folders of earlier starts unfound.
const QString folderPrefix = QStringLiteral("tintwell-spool-");
const QString lockName = QStringLiteral("lock");

// Below this the temporary folder counts as full: a run would stop at once.
constexpr qint64 minimumFree = qint64(1) << 20;

QString systemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

// The state of one spool file, reached both by its SpoolFile and by the folder, which may take the
// file away from a finished run.
struct SpoolFolder::Entry {
    // Set only once the file has been made, and emptied when it is taken away, so the destructor
    // removes nothing that is not this entry's.
    QString path;
    QFile file;
    qint64 size = 0;
    // Only a finished entry may be removed by makeRoom().
    bool finished = false;
    SpoolProblem problem;
    std::function<void()> changed;

    ~Entry()
    {
        file.close();
        if (!path.isEmpty())
            QFile::remove(path);
    }
    // Records the present size as what was kept, so it must run before a caller resets the size.
    void stop(SpoolProblem::Kind kind, const QString& folder, const QString& reason, qint64 limit)
    {
        file.close();
        problem = SpoolProblem{kind, folder, reason, size, limit};
    }
};

// Until the first file is made the limit is simply the cap; newEntry() then works it out from the
// free space.
SpoolFolder::SpoolFolder(QString base, qint64 cap) : base_(std::move(base)), cap_(cap), limit_(cap) {}

SpoolFolder::~SpoolFolder() { remove(); }

const std::shared_ptr<SpoolFolder>& SpoolFolder::forThisProcess()
{
    static const std::shared_ptr<SpoolFolder> folder = std::make_shared<SpoolFolder>(QDir::tempPath());
    return folder;
}

QString SpoolFolder::path() const { return path_; }

qint64 SpoolFolder::used() const
{
    qint64 total = 0;
    // A run that is gone no longer locks and counts nothing; its Entry deleted the file on the way
    // out.
    for (const auto& weak : entries_)
        if (const auto entry = weak.lock())
            total += entry->size;
    return total;
}

void SpoolFolder::remove()
{
    // The runs may still hold their entries after this, so each path is emptied to keep a later
    // destructor from removing anything again.
    for (const auto& weak : entries_) {
        if (const auto entry = weak.lock()) {
            entry->file.close();
            if (!entry->path.isEmpty())
                QFile::remove(entry->path);
            entry->path.clear();
        }
    }
    entries_.clear();
    // The lock goes before the folder, because Windows does not delete a file that is still held
    // open.
    if (lock_)
        lock_->unlock();
    lock_.reset();
    if (!path_.isEmpty())
        QDir(path_).removeRecursively();
    path_.clear();
}

QString SpoolFolder::ensureFolder(QString& error)
{
    // Something may have cleaned the temporary folder while we ran.
    if (!path_.isEmpty() && QFileInfo(path_).isDir())
        return path_;
    lock_.reset();
    path_.clear();
    // The process id only helps to read the name; the random ending makes it unique, also when one
    // process makes a second folder.
    QTemporaryDir folder(base_ + QLatin1Char('/') + folderPrefix +
                         QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
    if (!folder.isValid()) {
        error = folder.errorString();
        return {};
    }
    // The QTemporaryDir ends with this function and would take the folder with it. From here on
    // the folder must be removed by hand, as the failed lock below does.
    folder.setAutoRemove(false);
    auto lock = std::make_unique<QLockFile>(folder.filePath(lockName));
    // Only a dead owner makes a lock stale, never its age: this one is
    // held for as long as the program runs.
    lock->setStaleLockTime(0);
    // Cleared so that a number found after a failed tryLock() comes from that call; when none was
    // set, EACCES stands in for it.
    errno = 0;
    if (!lock->tryLock(0)) {
        error = systemWords(errno ? errno : EACCES);
        QDir(folder.path()).removeRecursively();
        return {};
    }
    lock_ = std::move(lock);
    path_ = folder.path();
    return path_;
}

std::shared_ptr<SpoolFolder::Entry> SpoolFolder::newEntry(QString& error)
{
    const QString folder = ensureFolder(error);
    if (folder.isEmpty())
        return nullptr;
    const QStorageInfo storage(folder);
    qint64 available = storage.isValid() ? storage.bytesAvailable() : -1;
    // A negative value means that the free space is unknown, which does not prevent a run; the cap
    // alone is then the limit.
    if (available >= 0 && available < minimumFree) {
        error = systemWords(ENOSPC);
        return nullptr;
    }
    // What the spool files already take is added back, so the limit does not shrink just because
    // they grew. With 3 GiB free and 1 GiB in use it is (3 + 1) / 4 = 1 GiB; with 12 GiB free and
    // none in use the quarter is 3 GiB and a cap of 2 GiB wins.
    limit_ = available < 0 ? cap_ : std::min(cap_, (available + used()) / 4);

    auto entry = std::make_shared<Entry>();
    entry->file.setFileName(folder + QStringLiteral("/run-") + QString::number(++made_) + QStringLiteral(".out"));
    // NewOnly refuses a file that already exists instead of emptying it. Unbuffered passes the
    // bytes on at once, so append() learns of a full disk from the write itself and not at some
    // later flush.
    if (!entry->file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        error = entry->file.errorString();
        return nullptr;
    }
    entry->path = entry->file.fileName();
    // Erasing keeps the order of the rest, and new entries go at the end: makeRoom() relies on
    // this to find the oldest first.
    std::erase_if(entries_, [](const std::weak_ptr<Entry>& weak) { return weak.expired(); });
    entries_.push_back(entry);
    return entry;
}

// Takes whole files away until the bytes fit. With a limit of 100, finished files of 60 and 30,
// and a writer holding 5 that wants 20 more, the total of 95 is too high; the file of 60 goes, the
// total falls to 35 and all 20 may be written. Had no file been finished, only 5 would be allowed.
qint64 SpoolFolder::makeRoom(const Entry& writer, qint64 bytes)
{
    qint64 total = used();
    if (total + bytes <= limit_)
        return bytes;
    std::vector<std::shared_ptr<Entry>> gaveWay;
    for (const auto& weak : entries_) {
        if (total + bytes <= limit_)
            break;
        const auto entry = weak.lock();
        // The writer is passed over even when finished, since late bytes may still be added to it,
        // and removing an empty file would gain nothing.
        if (!entry || entry.get() == &writer || !entry->finished || entry->size == 0)
            continue;
        total -= entry->size;
        // Stopped before its size is set to 0, so that the problem tells how much was lost. It
        // also closes the file ahead of the removal.
        entry->stop(SpoolProblem::Kind::GaveWay, QDir::toNativeSeparators(base_), {}, limit_);
        QFile::remove(entry->path);
        entry->path.clear();
        entry->size = 0;
        // Held here so that the entry outlives its handler, even if that handler drops the run.
        gaveWay.push_back(entry);
    }
    // Told once the books are right: a handler may look at them.
    for (const auto& entry : gaveWay)
        if (entry->changed)
            entry->changed();
    // The limit is worked out anew with each file and can fall below what is already used, hence
    // the lower bound of 0.
    return std::clamp<qint64>(limit_ - total, 0, bytes);
}

SpoolFolder::Leftovers SpoolFolder::removeLeftovers(const QString& base)
{
    Leftovers left;
    LeftoverFolderKind spool{folderPrefix, lockName, LeftoverFolderKind::Removal::OnlyEmpty, {}};
    // The spool files go, counted for the message, and the folder only once
    // it is empty: Tintwell puts nothing else in it, so anything else there
    // is not a spool file to remove.
    spool.clear = [&left](const QString& folder) {
        // Lists only files directly in the folder, hidden ones included; anything in a subfolder
        // stays, and with it the folder.
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System);
        while (files.hasNext()) {
            files.next();
            if (files.fileName() == lockName)
                continue;
            left.bytes += files.fileInfo().size();
            QFile::remove(files.filePath());
        }
    };
    // A folder that never got its lock held no spool file: it is removed
    // but not told.
    left.folders = removeLeftoverFolders(base, spool).ofEndedPrograms;
    return left;
}

SpoolFile::SpoolFile() = default;

SpoolFile::~SpoolFile() = default;

void SpoolFile::open(const std::shared_ptr<SpoolFolder>& folder)
{
    folder_ = folder;
    QString error;
    entry_ = folder_->newEntry(error);
    if (!entry_)
        notMade_ = SpoolProblem{SpoolProblem::Kind::NotMade, QDir::toNativeSeparators(folder_->base()), error, 0,
                                folder_->limit()};
}

// Writes as much as fits, then settles the problem, and calls the handler last, when size and
// problem agree.
void SpoolFile::append(const QByteArray& bytes)
{
    if (!entry_ || bytes.isEmpty())
        return;
    SpoolFolder::Entry& entry = *entry_;
    // After the first problem nothing more is written, so the file stays an unbroken beginning of
    // the output, never one with a gap.
    if (entry.problem.kind != SpoolProblem::Kind::None)
        return;
    const qint64 room = folder_->makeRoom(entry, bytes.size());
    const QString folderText = QDir::toNativeSeparators(folder_->base());
    // The file is closed once the run has finished; late bytes open it again for appending, and it
    // is closed again below.
    const bool reopen = !entry.file.isOpen();
    if (reopen && room > 0 &&
        !entry.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        entry.stop(SpoolProblem::Kind::WriteFailed, folderText, entry.file.errorString(), folder_->limit());
    } else if (room > 0) {
        errno = 0;
        const qint64 written = entry.file.write(bytes.constData(), room);
        const int error = errno;
        if (written == room) {
            entry.size += written;
        } else {
            // A short write may have left part of the bytes: the file says
            // how much it holds. The file's own error text can be "Unknown
            // error" after a short write; the system's number is the cause.
            const QString reason = error ? systemWords(error) : entry.file.errorString();
            entry.size = entry.file.size();
            entry.stop(SpoolProblem::Kind::WriteFailed, folderText, reason, folder_->limit());
        }
    }
    // Part of the bytes may have been written by now: with 10 to add and room for 4, those 4 are
    // kept and the file stops there.
    if (entry.problem.kind == SpoolProblem::Kind::None && room < bytes.size())
        entry.stop(SpoolProblem::Kind::LimitReached, folderText, {}, folder_->limit());
    if (reopen && entry.finished)
        entry.file.close();
    if (entry.problem.kind != SpoolProblem::Kind::None && entry.changed)
        entry.changed();
}

void SpoolFile::finish()
{
    if (!entry_)
        return;
    entry_->finished = true;
    entry_->file.close();
}

bool SpoolFile::isOpen() const { return entry_ && entry_->file.isOpen(); }

QString SpoolFile::path() const { return entry_ ? entry_->path : QString(); }

qint64 SpoolFile::size() const { return entry_ ? entry_->size : 0; }

// Without an entry the folder's failure is told, or no problem at all before open().
const SpoolProblem& SpoolFile::problem() const { return entry_ ? entry_->problem : notMade_; }

void SpoolFile::setProblemHandler(std::function<void()> handler)
{
    if (entry_)
        entry_->changed = std::move(handler);
}

SpoolFile::Copy SpoolFile::copyForSaving() const
{
    Copy copy;
    copy.problem = problem();
    if (!entry_ || copy.problem.lost())
        return copy;
    // A handle of its own, so reading does not disturb the position of the run's writing.
    auto file = std::make_shared<QFile>(entry_->path);
    if (!file->open(QIODevice::ReadOnly)) {
        copy.error = file->errorString();
        return copy;
    }
    copy.file = std::move(file);
    // The run may go on writing; the save copies only up to this size.
    copy.size = entry_->size;
    return copy;
}

SpoolSaves::Ticket::~Ticket() { saves_.ended(this); }

SpoolSaves& SpoolSaves::ofThisProcess()
{
    static SpoolSaves saves;
    return saves;
}

std::shared_ptr<SpoolSaves::Ticket> SpoolSaves::begin(const QString& target)
{
    // The constructor is private to SpoolSaves, out of reach for make_shared.
    std::shared_ptr<Ticket> ticket(new Ticket(*this, target));
    const std::lock_guard<std::mutex> guard(mutex_);
    tickets_.push_back(ticket.get());
    return ticket;
}

// A ticket's destructor waits here for the mutex before its members go, so a pointer found in the
// list is good for as long as the mutex is held.
void SpoolSaves::ended(Ticket* ticket)
{
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        std::erase(tickets_, ticket);
    }
    changed_.notify_all();
}

std::vector<QString> SpoolSaves::underWay() const
{
    const std::lock_guard<std::mutex> guard(mutex_);
    std::vector<QString> targets;
    for (const Ticket* ticket : tickets_)
        targets.push_back(ticket->target());
    return targets;
}

std::vector<SpoolSaves::Stopped> SpoolSaves::finish(int waitMs, int stopMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (changed_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return tickets_.empty(); }))
        return {};
    // Waiting below releases the mutex and tickets may then be destroyed, so their targets are
    // copied and their flags set before it.
    const std::vector<Ticket*> stopped = tickets_;
    std::vector<Stopped> result;
    for (Ticket* ticket : stopped) {
        ticket->stop_.store(true);
        result.push_back({ticket->target(), false});
    }
    changed_.wait_for(lock, std::chrono::milliseconds(stopMs), [this] { return tickets_.empty(); });
    // Only compared: a ticket that has ended is gone.
    for (size_t i = 0; i < stopped.size(); ++i)
        result[i].ended = std::find(tickets_.begin(), tickets_.end(), stopped[i]) == tickets_.end();
    return result;
}

QString saveSpoolCopy(const SpoolFile::Copy& copy, const QString& target, const SpoolSaves::Ticket* ticket)
{
    if (!copy.file && !copy.error.isEmpty())
        return copy.error;
    // QSaveFile writes beside the target and replaces it in commit(); each earlier return drops
    // the unfinished copy and leaves the target alone.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    if (copy.file) {
        QFile& in = *copy.file;
        // Copies of a Copy share one file handle, which an earlier save may have left at its end.
        if (!in.seek(0))
            return in.errorString();
        qint64 left = copy.size;
        while (left > 0) {
            if (ticket && ticket->stopRequested()) {
                out.cancelWriting();
                return QStringLiteral("stopped");
            }
            // Blocks of at most 1 MiB let a stop request take effect between them: 2.5 MiB is read
            // as 1, 1 and 0.5.
            const QByteArray block = in.read(std::min<qint64>(left, qint64(1) << 20));
            // Bytes are still due here, so an empty block is a failure even if the file reports
            // none, as when it has become shorter.
            if (block.isEmpty())
                return in.error() != QFileDevice::NoError ? in.errorString() : systemWords(EIO);
            if (out.write(block) != block.size())
                return out.errorString();
            left -= block.size();
        }
    }
    if (!out.commit())
        return out.errorString();
    return {};
}

}  // namespace tintwell
