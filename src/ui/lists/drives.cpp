#include "ui/lists/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <string_view>

namespace tintwell {
namespace {

// File system types that hold no user files: kernel interfaces and memory
// file systems. Their folders, where they matter (/tmp, /run), are still
// reachable from "/".
constexpr std::array<std::string_view, 26> pseudoFileSystems{
    "autofs",    "binfmt_misc", "bpf",        "cgroup",      "cgroup2",         "configfs", "debugfs",
    "devpts",    "devtmpfs",    "efivarfs",   "fusectl",     "hugetlbfs",       "mqueue",   "nsfs",
    "proc",      "pstore",      "ramfs",      "rootfs",      "rpc_pipefs",      "securityfs", "selinuxfs",
    "sysfs",     "tmpfs",       "tracefs",    "fuse.portal", "fuse.gvfsd-fuse",
};

// Folders whose mounts are the kernel's own business.
constexpr std::array<std::string_view, 3> systemFolders{"/proc", "/sys", "/dev"};

bool isPseudoFileSystem(QByteArrayView type)
{
    return std::any_of(pseudoFileSystems.begin(), pseudoFileSystems.end(),
                       [&](std::string_view pseudo) { return type == QByteArrayView(pseudo); });
}

bool isUnderSystemFolder(QByteArrayView mountPoint)
{
    return std::any_of(systemFolders.begin(), systemFolders.end(), [&](std::string_view folder) {
        const QByteArrayView prefix(folder);
        return mountPoint == prefix || (mountPoint.startsWith(prefix) && mountPoint.size() > prefix.size() &&
                                        mountPoint.at(prefix.size()) == '/');
    });
}

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// The kernel writes blank, tab, newline and backslash in a mount point as a
// backslash and three octal digits.
QByteArray unescapeMountField(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size() && isOctalDigit(field.at(i + 1)) &&
            isOctalDigit(field.at(i + 2)) && isOctalDigit(field.at(i + 3))) {
            out.append(char(((field.at(i + 1) - '0') << 6) | ((field.at(i + 2) - '0') << 3) | (field.at(i + 3) - '0')));
            i += 3;
        } else {
            out.append(field.at(i));
        }
    }
    return out;
}

// The fields of one mount table line, split on blanks and tabs.
QList<QByteArrayView> fieldsOf(QByteArrayView line)
{
    QList<QByteArrayView> fields;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool blank = i == line.size() || line.at(i) == ' ' || line.at(i) == '\t';
        if (blank && start >= 0) {
            fields.append(line.sliced(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return fields;
}

// `path` with forward slashes and exactly one trailing slash, so that a root
// is a plain prefix of every path it holds.
QString withClosingSlash(const QString& path, PathStyle style)
{
    QString unified = path;
    if (style == PathStyle::Windows)
        unified.replace(u'\\', u'/');
    if (!unified.endsWith(u'/'))
        unified.append(u'/');
    return unified;
}

}  // namespace

QStringList parseMountPoints(QByteArrayView mountsText)
{
    QStringList others;
    qsizetype lineStart = 0;
    while (lineStart < mountsText.size()) {
        qsizetype lineEnd = mountsText.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = mountsText.size();
        const QList<QByteArrayView> fields = fieldsOf(mountsText.sliced(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;

        if (fields.size() < 3 || isPseudoFileSystem(fields.at(2)))
            continue;
        const QByteArray mountPoint = unescapeMountField(fields.at(1));
        if (!mountPoint.startsWith('/') || isUnderSystemFolder(mountPoint))
            continue;
        const QString root = QFile::decodeName(mountPoint);
        if (root != QLatin1String("/") && !others.contains(root))
            others.append(root);
    }
    others.sort();
    others.prepend(QStringLiteral("/"));
    return others;
}

QStringList mountedDriveRoots()
{
    QStringList roots;
#ifdef Q_OS_WIN
    for (const QFileInfo& drive : QDir::drives())
        roots.append(QDir::toNativeSeparators(drive.filePath()));
#else
    // Reading the table asks the kernel only; the mounted volumes are never
    // touched.
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (table.open(QIODevice::ReadOnly))
        roots = parseMountPoints(table.readAll());
    else
        roots.append(QStringLiteral("/"));
#endif
    return roots;
}

QString driveOf(const QString& path, const QStringList& roots, PathStyle style)
{
    if (roots.isEmpty())
        return style == PathStyle::Posix ? QStringLiteral("/") : QString();
    const Qt::CaseSensitivity letterCase = style == PathStyle::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString folder = withClosingSlash(path, style);
    qsizetype best = -1;
    qsizetype bestLength = -1;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        const QString root = withClosingSlash(roots.at(i), style);
        if (root.size() > bestLength && folder.startsWith(root, letterCase)) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0)
        return roots.at(best);
    if (style == PathStyle::Posix && roots.contains(QStringLiteral("/")))
        return QStringLiteral("/");
    return roots.first();
}

}  // namespace tintwell
