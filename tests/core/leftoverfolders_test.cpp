// The sweep that removes the private folders a killed Tintwell left in the
// temporary folder, for any kind of them: which folders go, which stay
// exactly as they were, and when the kind's clean-up runs.
#include "core/leftoverfolders.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace tintwell;

namespace {

const QString prefix = QStringLiteral("tintwell-sweep-");

enum class Owner {
    Live,         // its lock held by a running program
    Dead,         // its lock left by a program that was killed
    NoLockYoung,  // no lock file, just made
    NoLockOld,    // no lock file, two minutes old
};

enum class Place {
    InBase,         // a folder of that name in the swept folder
    WithoutPrefix,  // named otherwise
    LinkToIt,       // the folder is elsewhere; a link named like one is in the swept folder
    OtherUsers,     // it belongs to another user
};

struct SweepCase {
    const char* what;
    Owner owner;
    LeftoverFolderKind::Removal removal;
    bool holdsOwn;    // a file the kind's clean-up removes
    bool holdsStray;  // a folder with a file in it, which the clean-up leaves
    Place place;
    bool gone;
    bool cleared;  // the clean-up ran on it
    SweptFolders swept;
};

using Removal = LeftoverFolderKind::Removal;

const SweepCase sweepCases[] = {
    {"a dead owner's folder goes once cleared", Owner::Dead, Removal::OnlyEmpty, true, false, Place::InBase, true,
     true, {1, 0}},
    {"a dead owner's folder that is not empty once cleared stays", Owner::Dead, Removal::OnlyEmpty, true, true,
     Place::InBase, false, true, {0, 0}},
    {"a dead owner's folder goes whole", Owner::Dead, Removal::Whole, true, true, Place::InBase, true, true, {1, 0}},
    {"a live owner's folder stays untouched", Owner::Live, Removal::Whole, true, true, Place::InBase, false, false,
     {0, 0}},
    {"a young folder without its lock stays", Owner::NoLockYoung, Removal::Whole, true, true, Place::InBase, false,
     false, {0, 0}},
    {"an old empty folder without its lock goes", Owner::NoLockOld, Removal::OnlyEmpty, false, false, Place::InBase,
     true, false, {0, 1}},
    {"an old folder without its lock that holds a file stays", Owner::NoLockOld, Removal::OnlyEmpty, true, false,
     Place::InBase, false, false, {0, 0}},
    {"an old folder without its lock goes whole", Owner::NoLockOld, Removal::Whole, true, true, Place::InBase, true,
     false, {0, 1}},
    {"a folder named otherwise is not one", Owner::Dead, Removal::Whole, true, true, Place::WithoutPrefix, false,
     false, {0, 0}},
#ifndef Q_OS_WIN
    {"what a link named like one leads to stays", Owner::Dead, Removal::Whole, true, true, Place::LinkToIt, false,
     false, {0, 0}},
    {"another user's folder stays", Owner::Dead, Removal::Whole, true, true, Place::OtherUsers, false, false,
     {0, 0}},
#endif
};

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("bytes");
}

// A program that takes the lock in `folder` and keeps it until its input
// ends or it is killed.
std::unique_ptr<QProcess> lockHolder(const QString& folder)
{
    auto holder = std::make_unique<QProcess>();
    holder->start(QStringLiteral(TINTWELL_SPOOL_HOLDER), {folder, QStringLiteral("lock")});
    if (!holder->waitForStarted(10000) || !holder->waitForReadyRead(10000))
        return nullptr;
    return holder;
}

// Sets a folder's time of change `age` back.
bool makeOld(const QString& folder, std::chrono::seconds age)
{
#ifdef Q_OS_WIN
    // The standard library opens a folder without the flag that Windows
    // wants for it and cannot change its time.
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(folder).utf16()), FILE_WRITE_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time;
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart -= ULONGLONG(age.count()) * 10000000;  // in 100 ns
    const FILETIME then{time.LowPart, time.HighPart};
    const bool set = ::SetFileTime(handle, nullptr, nullptr, &then);
    ::CloseHandle(handle);
    return set;
#else
    std::error_code error;
    std::filesystem::last_write_time(QFileInfo(folder).filesystemFilePath(),
                                     std::filesystem::file_time_type::clock::now() - age, error);
    return !error;
#endif
}

QStringList everythingIn(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                   QDir::Name)) {
        names << info.fileName();
        if (info.isDir() && !info.isSymLink())
            for (const QString& inner : everythingIn(info.filePath()))
                names << info.fileName() + QLatin1Char('/') + inner;
    }
    return names;
}

}  // namespace

TEST(LeftoverFolders, SweepsOnlyTheFoldersOfProgramsThatEnded)
{
    for (const SweepCase& row : sweepCases) {
        SCOPED_TRACE(row.what);
#ifndef Q_OS_WIN
        // Only root can give a folder to another user.
        if (row.place == Place::OtherUsers && ::geteuid() != 0)
            continue;
#endif
        QTemporaryDir base, elsewhere;
        ASSERT_TRUE(base.isValid() && elsewhere.isValid());
        const QString name = (row.place == Place::WithoutPrefix ? QStringLiteral("tintwell-other-") : prefix) +
                             QStringLiteral("1-abc");
        const QString folder =
            (row.place == Place::LinkToIt ? elsewhere.path() : base.path()) + QLatin1Char('/') + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        if (row.holdsOwn)
            writeFile(folder + QStringLiteral("/own.bin"));
        if (row.holdsStray) {
            ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("stray")));
            writeFile(folder + QStringLiteral("/stray/stray.txt"));
        }
        std::unique_ptr<QProcess> holder;
        if (row.owner == Owner::Live || row.owner == Owner::Dead) {
            holder = lockHolder(folder);
            ASSERT_TRUE(holder);
        }
        if (row.owner == Owner::Dead) {
            holder->kill();
            ASSERT_TRUE(holder->waitForFinished(10000));
        }
        if (row.owner == Owner::NoLockOld) {
            ASSERT_TRUE(makeOld(folder, std::chrono::minutes(2)));
        }
#ifndef Q_OS_WIN
        if (row.place == Place::LinkToIt) {
            ASSERT_TRUE(QFile::link(folder, base.filePath(prefix + QStringLiteral("2-linked"))));
        }
        if (row.place == Place::OtherUsers) {
            for (const QString& path : QStringList{QString()} + everythingIn(folder)) {
                const QByteArray file = QFile::encodeName(path.isEmpty() ? folder : folder + QLatin1Char('/') + path);
                ASSERT_EQ(::lchown(file.constData(), 65534, 65534), 0) << file.constData();
            }
        }
#endif
        const QStringList before = everythingIn(folder);

        QStringList cleared;
        const LeftoverFolderKind kind{prefix, QStringLiteral("lock"), row.removal, [&cleared](const QString& found) {
                                          cleared << found;
                                          QFile::remove(found + QStringLiteral("/own.bin"));
                                      }};
        const SweptFolders swept = removeLeftoverFolders(base.path(), kind);

        EXPECT_EQ(swept.ofEndedPrograms, row.swept.ofEndedPrograms);
        EXPECT_EQ(swept.neverLocked, row.swept.neverLocked);
        EXPECT_EQ(!cleared.isEmpty(), row.cleared) << cleared.join(' ').toStdString();
        for (const QString& found : cleared) {
            EXPECT_EQ(QFileInfo(found).fileName(), name);
        }
        EXPECT_EQ(!QFileInfo::exists(folder), row.gone);
        if (!row.gone && !row.cleared) {
            EXPECT_EQ(everythingIn(folder), before);
        }
        if (!row.gone && row.cleared) {
            // Cleared but not empty: what the clean-up left is there, the
            // lock is gone with the dead owner.
            EXPECT_EQ(everythingIn(folder), (QStringList{QStringLiteral("stray"), QStringLiteral("stray/stray.txt")}));
        }
        if (row.place == Place::LinkToIt) {
            EXPECT_TRUE(QFileInfo(base.filePath(prefix + QStringLiteral("2-linked"))).isSymLink());
        }
        if (row.owner == Owner::Live) {
            QLockFile lock(folder + QStringLiteral("/lock"));
            lock.setStaleLockTime(0);
            EXPECT_FALSE(lock.tryLock(0)) << "the live owner's lock was taken";
            holder->closeWriteChannel();
            EXPECT_TRUE(holder->waitForFinished(10000));
        }
    }
}
