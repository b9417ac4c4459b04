#pragma once

#include <QString>

namespace tintwell {

// Reading the help window's text files: a whole file at a time, decoded the
// way every text file of the program folder is.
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
