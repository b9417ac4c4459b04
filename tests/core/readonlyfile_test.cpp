#include "core/readonlyfile.h"
#include "core/textfile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tintwell::test {
namespace {

// Gives the path in the form the platform's own open call takes: wide characters with backslashes
// on Windows, elsewhere the bytes of the file system's encoding.
ReadOnlyFile::NativePath nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

using Opened = ReadOnlyFile::Opened;

// What the open itself tells, with no look at the name beforehand: this is
// the only check between a name and its bytes.
TEST(ReadOnlyFile, OpenTellsWhatItOpened)
{
    TestEnvironment env;
    env.writeFile(QStringLiteral("plain.txt"), "abc");
    // The folder has a text file's ending, so its name does not give it away.
    QDir(env.folder()).mkdir(QStringLiteral("folder.txt"));
#ifdef Q_OS_UNIX
    // A Windows build's QFile::link makes a shortcut file, not a link.
    ASSERT_TRUE(QFile::link(env.path(QStringLiteral("nowhere.txt")), env.path(QStringLiteral("dangling.txt"))));
#endif
    // On Unix a path that runs through a regular file fails with another error than a missing name
    // does, ENOTDIR instead of ENOENT; both must come out as NotFound.
    const struct {
        const char* what;
        QString path;
        Opened expected;
    } cases[] = {
        {"regular file", env.path(QStringLiteral("plain.txt")), Opened::Regular},
        {"missing", env.path(QStringLiteral("missing.txt")), Opened::NotFound},
        {"below a file", env.path(QStringLiteral("plain.txt/inner.txt")), Opened::NotFound},
        {"folder", env.path(QStringLiteral("folder.txt")), Opened::Folder},
#ifdef Q_OS_UNIX
        {"link to nowhere", env.path(QStringLiteral("dangling.txt")), Opened::NotFound},
        {"character device", QStringLiteral("/dev/null"), Opened::NotRegular},
#endif
    };
    for (const auto& c : cases) {
        ReadOnlyFile file;
        EXPECT_EQ(file.open(nativePath(c.path)), c.expected) << c.what;
    }

    ReadOnlyFile plain;
    ASSERT_EQ(plain.open(nativePath(env.path(QStringLiteral("plain.txt")))), Opened::Regular);
    char buffer[8] = {};
    // Asked for 8 bytes, a 3-byte file gives 3; the next read gives 0, which means the end and not
    // an error.
    EXPECT_EQ(plain.read(buffer, sizeof buffer), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("abc"));
    EXPECT_EQ(plain.read(buffer, sizeof buffer), 0);
}

#ifdef Q_OS_UNIX
// A pipe nobody writes to: a blocking open would wait for a writer for ever.
TEST(ReadOnlyFile, PipeAtTheOpenIsRefusedWithoutWaiting)
{
    TestEnvironment env;
    const QString pipe = env.path(QStringLiteral("English.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Starts at a value the check below rejects, so an open that never ran cannot pass.
    Opened opened = Opened::Regular;
    TextFileRead read;
    const bool inTime = finishesWithin(
        5000,
        [&] {
            ReadOnlyFile file;
            opened = file.open(nativePath(pipe));
            read = readTextFile(pipe, 1024);
        },
        [&] { releasePipeReader(pipe); });
    ASSERT_TRUE(inTime) << "opening a pipe waited for a writer";
    EXPECT_EQ(opened, Opened::NotRegular);
    EXPECT_EQ(read.status, TextFileRead::Status::CannotOpen);
    EXPECT_TRUE(read.description.contains(QStringLiteral("not a regular file"))) << read.description.toStdString();
}

TEST(ReadOnlyFile, PermissionRefusalKeepsTheSystemsReason)
{
    TestEnvironment env;
    env.writeFile(QStringLiteral("secret.txt"), "abc");
    const QString path = env.path(QStringLiteral("secret.txt"));
    // Mode 0 takes the read right from the owner too.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);

    // Must stand before the open: root would otherwise read the file whatever its mode says.
    PermissionsEnforced permissions;
    ReadOnlyFile file;
    const Opened opened = file.open(nativePath(path));
    if (opened == Opened::Regular)
        GTEST_SKIP() << "this user reads a file without read permission, even with root's file privileges "
                        "dropped, so the refusal cannot be shown here";
    EXPECT_EQ(opened, Opened::Failed);
    EXPECT_EQ(file.error(), EACCES);
    const TextFileRead read = readTextFile(path, 1024);
    EXPECT_EQ(read.status, TextFileRead::Status::CannotOpen);
    // strerror gives text in the locale's encoding, hence fromLocal8Bit.
    EXPECT_TRUE(read.description.contains(QString::fromLocal8Bit(::strerror(EACCES))))
        << read.description.toStdString();
}
#endif

}  // namespace
}  // namespace tintwell::test
