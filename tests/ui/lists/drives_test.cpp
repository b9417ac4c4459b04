/*
 * Checks how drive roots are found and how a path is assigned to one of them. parseMountPoints
 * turns the text of a mount table into a sorted list with "/" in front, and mountedDriveRoots does
 * the job for the running machine, where only general properties can be checked. driveOf then
 * picks from such a list the root that holds a path. Its path style is an argument, so the rules
 * of both systems are tested on either one.
 */
#include "ui/lists/drives.h"

#include "listfixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "core/programinfo.h"

namespace tintwell {
namespace {

struct MountCase {
    const char* what;
    // Each line gives the device, mount point, file system type, options and two numbers.
    const char* text;
    QStringList expected;
};

// An entry can be dropped for its type or for its place. /dev/odd is ext4 and goes because of its
// path; the fuse.portal mount goes because of its type, while fuse.sshfs stays. A line without a
// type field is skipped.
TEST(ParseMountPoints, KeepsRealFileSystemsRootFirst)
{
    // Escapes are a backslash and three octal digits: \040 is 4 * 8 = 32, a blank; \011 is 9, a
    // tab; \134 is 64 + 24 + 4 = 92, the backslash itself. In \04 a digit is missing and 9 is not
    // octal, so both stay untouched.
    const MountCase cases[] = {
        {"a typical machine",
         "proc /proc proc rw,relatime 0 0\n"
         "sysfs /sys sysfs rw 0 0\n"
         "devtmpfs /dev devtmpfs rw 0 0\n"
         "devpts /dev/pts devpts rw 0 0\n"
         "tmpfs /run tmpfs rw 0 0\n"
         "/dev/sda1 / ext4 rw,relatime 0 0\n"
         "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
         "/dev/sdb1 /media/usb vfat rw 0 0\n",
         {"/", "/media/usb"}},
        {"escaped blank, tab and backslash in mount points",
         "/dev/sdc1 /media/My\\040Disk ext4 rw 0 0\n"
         "/dev/sdc2 /media/a\\011b ext4 rw 0 0\n"
         "/dev/sdc3 /media/back\\134slash ext4 rw 0 0\n",
         {"/", "/media/My Disk", "/media/a\tb", "/media/back\\slash"}},
        {"a backslash without three octal digits stays as written",
         "/dev/sdc1 /media/x\\04 ext4 rw 0 0\n"
         "/dev/sdc2 /media/y\\9 ext4 rw 0 0\n",
         {"/", "/media/x\\04", "/media/y\\9"}},
        {"root missing from the table is still first",
         "/dev/sdb1 /data ext4 rw 0 0\n", {"/", "/data"}},
        {"each mount point once, the others sorted",
         "/dev/sda1 / ext4 rw 0 0\n"
         "/dev/sdd1 /zeta xfs rw 0 0\n"
         "/dev/sde1 /alpha btrfs rw 0 0\n"
         "/dev/sdd2 /zeta xfs rw 0 0\n"
         "overlay / overlay rw 0 0\n",
         {"/", "/alpha", "/zeta"}},
        {"network mounts are listed, never probed",
         "server:/export /mnt/nfs nfs4 rw 0 0\n"
         "//srv/share /mnt/smb cifs rw 0 0\n"
         "user@host:/ /mnt/ssh fuse.sshfs rw 0 0\n",
         {"/", "/mnt/nfs", "/mnt/smb", "/mnt/ssh"}},
        {"kernel interfaces and anything under /proc, /sys, /dev are left out",
         "systemd-1 /proc/sys/fs/binfmt_misc autofs rw 0 0\n"
         "mqueue /dev/mqueue mqueue rw 0 0\n"
         "/dev/sda5 /dev/odd ext4 rw 0 0\n"
         "/dev/sda6 /sys/odd ext4 rw 0 0\n"
         "tracefs /sys/kernel/tracing tracefs rw 0 0\n"
         "portal /run/user/1000/doc fuse.portal rw 0 0\n",
         {"/"}},
        {"a folder that only starts like a system folder is kept",
         "/dev/sda7 /sysroot ext4 rw 0 0\n"
         "/dev/sda8 /devel ext4 rw 0 0\n",
         {"/", "/devel", "/sysroot"}},
        {"blank, short and tab-separated lines",
         "\n"
         "garbage\n"
         "/dev/sda1 /only-two\n"
         "/dev/sdf1\t/tabbed\text4\trw\t0\t0\n"
         "   \n",
         {"/", "/tabbed"}},
        {"no newline at the end", "/dev/sdg1 /last ext4 rw 0 0", {"/", "/last"}},
        {"empty table", "", {"/"}},
    };
    for (const MountCase& c : cases)
        EXPECT_EQ(parseMountPoints(QByteArrayView(c.text)), c.expected) << c.what;
}

#ifndef Q_OS_WIN
// The mount table is a Linux file in the file-name encoding, UTF-8 here; a
// Windows build reads no mount table.
TEST(ParseMountPoints, DecodesMountPointsInTheLocalEncoding)
{
    // The bytes C3 A4 are one character, U+00E4. The parentheses around the expected list keep the
    // macro from splitting it at its comma.
    EXPECT_EQ(parseMountPoints("/dev/sdb1 /media/K\xc3\xa4se ext4 rw 0 0\n"),
              (QStringList{"/", QStringLiteral("/media/K\u00e4se")}));
}
#endif

#ifndef Q_OS_WIN
TEST(MountedDriveRoots, ListsThisMachinesMountsRootFirst)
{
    const QStringList roots = mountedDriveRoots();
    // Stops the test here, since first() must not be called on an empty list.
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), QStringLiteral("/"));
    // A set drops duplicates, so equal sizes mean that each root is listed once.
    EXPECT_EQ(QSet<QString>(roots.begin(), roots.end()).size(), roots.size()) << roots.join(u' ').toStdString();
    for (const QString& root : roots) {
        EXPECT_TRUE(root.startsWith(u'/')) << root.toStdString();
        // Comparing with "/proc/" and "/proc" separately lets a mount such as /process through.
        EXPECT_FALSE(root.startsWith(QLatin1String("/proc/")) || root == QLatin1String("/proc"))
            << root.toStdString();
    }
}
#else
TEST(MountedDriveRoots, ListsTheDriveLettersWithTheSystemDriveOnce)
{
    const QStringList roots = mountedDriveRoots();
    // After C++ and regular expression escaping this asks for one capital letter, a colon and a
    // single backslash, with nothing after it.
    const QRegularExpression driveRoot(QStringLiteral("^[A-Z]:\\\\$"));
    for (const QString& root : roots)
        EXPECT_TRUE(driveRoot.match(root).hasMatch()) << root.toStdString();
    EXPECT_EQ(QSet<QString>(roots.begin(), roots.end()).size(), roots.size()) << roots.join(u' ').toStdString();
    // The variable holds the drive without a backslash, such as "C:", so one is added to match the
    // form of the roots.
    const QString systemDrive = qEnvironmentVariable("SystemDrive", QStringLiteral("C:")).toUpper() + u'\\';
    EXPECT_TRUE(roots.contains(systemDrive)) << roots.join(u' ').toStdString();
    // Wine maps the Unix root to a drive of its own, Z: unless changed.
    if (runningUnderWine()) {
        EXPECT_TRUE(roots.contains(QStringLiteral("Z:\\"))) << roots.join(u' ').toStdString();
    }
}
#endif

struct DriveCase {
    QString path;
    QString expected;
};

// A root counts only if it ends at a folder boundary of the path. "/media/usbx" starts with
// "/media/usb" but is not inside it, so it falls back to "/", as do relative and empty paths.
TEST(DriveOf, PosixPicksTheLongestMountPointHoldingThePath)
{
    const QStringList roots{"/", "/media/usb", "/media/usb2", "/mnt/My Disk"};
    const DriveCase cases[] = {
        {"/media/usb/pics", "/media/usb"},
        {"/media/usb", "/media/usb"},
        {"/media/usb/", "/media/usb"},
        {"/media/usb2/x", "/media/usb2"},
        {"/media/usbx", "/"},
        {"/media", "/"},
        {"/mnt/My Disk/a b", "/mnt/My Disk"},
        {"/home/user", "/"},
        {"/", "/"},
        {"relative/folder", "/"},
        {"", "/"},
    };
    for (const DriveCase& c : cases)
        EXPECT_EQ(driveOf(c.path, roots, PathStyle::Posix), c.expected) << c.path.toStdString();
}

TEST(DriveOf, WindowsMatchesTheDriveLetterIgnoringCase)
{
    const QStringList roots{"A:\\", "C:\\", "D:\\"};
    const DriveCase cases[] = {
        {"C:\\Pics", "C:\\"},
        {"c:\\pics\\trees", "C:\\"},
        {"C:/Pics", "C:\\"},
        {"D:\\", "D:\\"},
        {"D:", "D:\\"},
        {"E:\\Out", "A:\\"},
        {"\\\\server\\share\\x", "A:\\"},
        {"", "A:\\"},
    };
    for (const DriveCase& c : cases)
        EXPECT_EQ(driveOf(c.path, roots, PathStyle::Windows), c.expected) << c.path.toStdString();
}

// Without roots the Posix style still answers "/", while the Windows style has nothing to fall
// back on and gives an empty string, which callers must expect.
TEST(DriveOf, NoRoots)
{
    EXPECT_EQ(driveOf("/home", {}, PathStyle::Posix), QStringLiteral("/"));
    EXPECT_EQ(driveOf("C:\\", {}, PathStyle::Windows), QString());
}

}  // namespace
}  // namespace tintwell
