#include "core/leftoverfolders.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace tintwell {

namespace {

// A folder without its lock is younger than this while its program may
// still be making it.
constexpr qint64 unlockedGraceSecs = 60;

bool ownedByUs(const QFileInfo& info)
{
#ifdef Q_OS_WIN
    Q_UNUSED(info);
    return true;
#else
    return info.ownerId() == ::getuid();
#endif
}

bool removeFolder(const QString& base, const QFileInfo& info, LeftoverFolderKind::Removal removal)
{
    if (removal == LeftoverFolderKind::Removal::Whole)
        return QDir(info.filePath()).removeRecursively();
    return QDir(base).rmdir(info.fileName());
}

}  // namespace

SweptFolders removeLeftoverFolders(const QString& base, const LeftoverFolderKind& kind)
{
    SweptFolders swept;
    QDirIterator folders(base, {kind.prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (folders.hasNext()) {
        folders.next();
        const QFileInfo info = folders.fileInfo();
        if (info.isSymLink() || !ownedByUs(info))
            continue;
        const QString folder = info.filePath();
        const QString lockPath = folder + QLatin1Char('/') + kind.lockName;
        if (!QFileInfo::exists(lockPath)) {
            // Killed between making the folder and locking it, or one being
            // made right now: only an old one goes.
            if (info.lastModified().secsTo(QDateTime::currentDateTime()) > unlockedGraceSecs &&
                removeFolder(base, info, kind.removal))
                ++swept.neverLocked;
            continue;
        }
        QLockFile lock(lockPath);
        // Only a dead owner makes a lock stale, never its age: a live
        // program holds it for as long as it runs.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;  // its owner lives
        // What the owner kept first, the lock last: a later Tintwell that
        // finds the lock free may remove what is left.
        if (kind.clear)
            kind.clear(folder);
        lock.unlock();
        if (removeFolder(base, info, kind.removal))
            ++swept.ofEndedPrograms;
    }
    return swept;
}

}  // namespace tintwell
