#include "core/fileidentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tintwell {

namespace {

QString joined(const QString& folder, const QString& name)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QDir::separator()))
        path += QLatin1Char('/');
    return path + name;
}

// The name with every letter in the other case, or the name itself when no
// letter has one.
QString otherLetterCase(const QString& name)
{
    const QString upper = name.toUpper();
    if (upper != name)
        return upper;
    return name.toLower();
}

}  // namespace

#ifdef Q_OS_WIN

namespace {

struct HandleInfo {
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = false;
};

HandleInfo handleInfo(const QString& path, bool followLinks)
{
    HandleInfo result;
    const QString native = QDir::toNativeSeparators(path);
    // No access asked: the file's information only, even where it may not
    // be read. Folders open only with backup semantics.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!followLinks)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), 0,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return result;
    result.ok = GetFileInformationByHandle(handle, &result.info) != 0;
    CloseHandle(handle);
    return result;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const HandleInfo found = handleInfo(path, true);
    if (!found.ok)
        return std::nullopt;
    return identityOf(found.info);
}

std::optional<EntryStatus> entryStatus(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const HandleInfo target = handleInfo(path, true);
    if (!target.ok)
        return std::nullopt;
    EntryStatus status;
    status.identity = identityOf(target.info);
    status.names = target.info.nNumberOfLinks;
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
    status.isLink = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    return status;
}

std::vector<FolderEntry> folderEntries(const QString& folder, std::size_t limit, bool* complete)
{
    if (complete)
        *complete = true;
    // The folder's own listing carries each entry's file index and
    // attributes (what readdir's inode number and type are on POSIX), so
    // no entry is opened.
    std::vector<FolderEntry> entries;
    const QString native = QDir::toNativeSeparators(folder);
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return entries;
    alignas(8) static thread_local char buffer[64 * 1024];
    bool first = true;
    for (;;) {
        const FILE_INFO_BY_HANDLE_CLASS kind = first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
        first = false;
        if (!GetFileInformationByHandleEx(handle, kind, buffer, sizeof buffer))
            break;
        const char* at = buffer;
        for (;;) {
            const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            const QString name = QString::fromWCharArray(info->FileName, int(info->FileNameLength / sizeof(WCHAR)));
            if (name != QLatin1String(".") && name != QLatin1String("..")) {
                if (entries.size() >= limit) {
                    if (complete)
                        *complete = false;
                    CloseHandle(handle);
                    return entries;
                }
                FolderEntry entry{name, quint64(info->FileId.QuadPart)};
                entry.kind = (info->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FolderEntry::Kind::Link
                                                                                  : FolderEntry::Kind::Other;
                entries.push_back(std::move(entry));
            }
            if (info->NextEntryOffset == 0)
                break;
            at += info->NextEntryOffset;
        }
    }
    CloseHandle(handle);
    return entries;
}

#else

namespace {

std::optional<struct stat> statOf(const QString& path, bool followLinks)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return std::nullopt;
    return info;
}

FileIdentity identityOf(const struct stat& info) { return {quint64(info.st_dev), quint64(info.st_ino)}; }

}  // namespace

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    const auto info = statOf(path, true);
    if (!info)
        return std::nullopt;
    return identityOf(*info);
}

std::optional<EntryStatus> entryStatus(const QString& path)
{
    const auto entry = statOf(path, false);
    if (!entry)
        return std::nullopt;
    EntryStatus status;
    status.isLink = S_ISLNK(entry->st_mode);
    if (!status.isLink) {
        status.identity = identityOf(*entry);
        status.names = quint64(entry->st_nlink);
        return status;
    }
    const auto target = statOf(path, true);
    if (!target)
        return std::nullopt;  // a dangling link: the tool would make a new file where it leads
    status.identity = identityOf(*target);
    status.names = quint64(target->st_nlink);
    return status;
}

std::vector<FolderEntry> folderEntries(const QString& folder, std::size_t limit, bool* complete)
{
    if (complete)
        *complete = true;
    std::vector<FolderEntry> entries;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return entries;
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (entries.size() >= limit) {
            if (complete)
                *complete = false;
            break;
        }
        FolderEntry found{QFile::decodeName(name), quint64(entry->d_ino)};
#ifdef DT_LNK
        if (entry->d_type == DT_LNK)
            found.kind = FolderEntry::Kind::Link;
        else if (entry->d_type != DT_UNKNOWN)
            found.kind = FolderEntry::Kind::Other;
#endif
        entries.push_back(std::move(found));
    }
    ::closedir(listing);
    return entries;
}

#endif

QStringList folderEntryNames(const QString& folder)
{
    QStringList names;
    for (FolderEntry& entry : folderEntries(folder))
        names << std::move(entry.name);
    return names;
}

bool foldsLetterCase(const QString& folder, const QString& existingName)
{
    const QString other = otherLetterCase(existingName);
    if (other == existingName)
        return false;
    const auto original = fileIdentity(joined(folder, existingName));
    const auto found = fileIdentity(joined(folder, other));
    if (!original || !found)
        return false;
    if (*found == *original)
        return true;
    // Another file, or the same one on a file system whose inode numbers
    // belong to the name looked up (a FUSE file system without its own
    // numbers): the folder holds an entry of that spelling only in the
    // first case.
    return !folderEntryNames(folder).contains(other);
}

QString pathFoundIgnoringCase(const QString& path)
{
    const QFileInfo given(path);
    const QString folder = QDir::cleanPath(given.absolutePath());
    if (path.isEmpty() || QFileInfo(folder).isDir())
        return path;
    // Down from the root, the folders that are there as spelled kept as
    // they are; Windows itself finds them so, and a fileIdentity() of the
    // result then says what the program would reach.
    QString found;
    const QStringList names = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    qsizetype at = 0;
    const qsizetype root = folder.indexOf(QLatin1Char('/'));
    found = root > 0 ? folder.left(root) : QString();  // a drive, if any
    for (; at < names.size(); ++at) {
        if (root > 0 && at == 0)
            continue;
        const QString spelled = found + QLatin1Char('/') + names.at(at);
        if (QFileInfo(spelled).isDir()) {
            found = spelled;
            continue;
        }
        const QString above = found.isEmpty() ? QStringLiteral("/") : found;
        QString other;
        for (const FolderEntry& entry : folderEntries(above)) {
            if (entry.name.compare(names.at(at), Qt::CaseInsensitive) == 0 &&
                QFileInfo(joined(above, entry.name)).isDir()) {
                other = entry.name;
                break;
            }
        }
        if (other.isEmpty())
            return path;  // nothing there in any case: the program finds nothing either
        found += QLatin1Char('/') + other;
    }
    return joined(found.isEmpty() ? QStringLiteral("/") : found, given.fileName());
}

}  // namespace tintwell

namespace tintwell {

QString localPathOf(const QString& text)
{
    if (!text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return text;
    // "file:tree.bmp" may be a file's own name; a URL names a path from
    // the root, on this machine ("localhost" is this machine too).
    QUrl url(text);
    if (!url.isValid() || !url.isLocalFile() || !url.path().startsWith(QLatin1Char('/')) || QFileInfo::exists(text))
        return text;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        url.setHost(QString());
    return QDir::toNativeSeparators(url.toLocalFile());
}

bool lostInEncoding(const QString& path)
{
    return path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path);
}

}  // namespace tintwell
