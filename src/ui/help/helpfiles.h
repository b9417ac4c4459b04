#pragma once

#include <QByteArray>
#include <QString>

namespace tintwell {

// Reading the help window's text files: a whole file at a time, decoded the
// way every text file of the program folder is.

// The files are either old single-byte files or UTF-8 ones: the bytes are taken
// as UTF-8 when they are valid UTF-8 and as Windows-1252 otherwise. A leading
// UTF-8 byte order mark is dropped. `cutShort` says the bytes stop before the
// file's end, so a character split at the cut does not count against UTF-8.
QString decodeHelpText(const QByteArray& bytes, bool cutShort = false);

struct HelpFileRead {
    enum class Outcome { Read, NotFound, Unreadable };
    Outcome outcome = Outcome::Read;
    QString text;         // the decoded content; empty unless read
    QString description;  // why reading failed; empty when read
};

// A help file is held in memory whole, so a file larger than this shows only
// its first 64 MiB: enough for any documentation, and no risk of running out
// of memory on a huge or endless file.
inline constexpr qint64 helpFileReadLimit = qint64(64) * 1024 * 1024;

// Opens, reads and closes one file. An empty file is read as empty text.
HelpFileRead readHelpFile(const QString& path, qint64 limit = helpFileReadLimit);

}  // namespace tintwell
