#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tintwell {

// What makes a file the file it is, whatever name, link or mount reaches it:
// the device and the inode on POSIX, the volume and the file index on
// Windows. Two names with the same identity are one file.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file or folder `path` names, links followed; nullopt
// when nothing is there (or it cannot be looked at).
std::optional<FileIdentity> fileIdentity(const QString& path);

// How one entry of a folder stands, for telling whether another name
// elsewhere could be the same file: only a link, or a file with more than
// one name, can be.
struct EntryStatus {
    FileIdentity identity;  // of what the entry leads to, links followed
    bool isLink = false;    // the entry itself is a symbolic link (a reparse point on Windows)
    quint64 names = 1;      // how many directory entries the file has (its hard links)
};
std::optional<EntryStatus> entryStatus(const QString& path);

// Whether the folder that holds `existingName` takes names that differ only
// in letter case for the same file, as FAT, NTFS and case-folding folders
// do: the name is looked up in the other letter case and compared by
// identity, or, where the two identities differ, by whether the folder
// holds an entry of that spelling at all. False when the name has no
// letter that has another case.
bool foldsLetterCase(const QString& folder, const QString& existingName);

// `path` as a program that ignores letter case finds it, as a Windows
// program does under Wine on any file system: each folder on the way that
// is not there as spelled is the entry of that name in another letter case
// in the folder above, where there is one. The last name is left as it is.
QString pathFoundIgnoringCase(const QString& path);

// One entry of a folder as the listing itself gives it, without looking at
// the file: its name, the inode number the folder records for it (0 where
// the system gives none) and whether it is a symbolic link.
struct FolderEntry {
    enum class Kind { Unknown, Link, Other };
    QString name;
    quint64 inode = 0;
    Kind kind = Kind::Unknown;
};
// The entries of `folder`, in no particular order, without "." and "..".
// A folder of 100,000 names is read in a few tens of milliseconds. Empty
// when it cannot be read. With `limit`, reading stops after that many
// entries, and `complete` (when given) says whether the folder holds more.
std::vector<FolderEntry> folderEntries(const QString& folder, std::size_t limit = SIZE_MAX,
                                       bool* complete = nullptr);
QStringList folderEntryNames(const QString& folder);

}  // namespace tintwell

namespace tintwell {

// A path as a user or a desktop gives it: a file URL ("file:///home/ana/tree
// .bmp", what some programs pass on or paste) becomes the local path it
// names; any other text is returned as it is.
QString localPathOf(const QString& text);

// Whether `path` names nothing only because a name on the disk is not valid
// in the system's encoding: such a name reaches the program with U+FFFD in
// place of each invalid byte, and no file has that name.
bool lostInEncoding(const QString& path);

}  // namespace tintwell
