#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tintwell {

// Reading the program's own files (language files, the language list, the
// help files, the icon) whole and safely: only what opens as a regular file is
// read, and the open itself never waits, so a pipe or a device under the name,
// even one put there a moment before, can never block or feed the program
// without end; at most `maxBytes` are read, so memory stays bounded by the
// file and by that limit.
struct TextFileRead {
    enum class Status { Read, NotFound, CannotOpen, ReadFailed };
    Status status = Status::Read;
    QByteArray bytes;     // what could be read, also when reading failed part-way
    bool complete = false;  // true when `bytes` is the whole file
    bool truncated = false;  // true when the file holds more than `maxBytes`
    QString description;  // why opening or reading failed
};

TextFileRead readTextFile(const QString& path, qint64 maxBytes);

// Text files come in the old single-byte code page or in UTF-8: bytes that are
// valid UTF-8 are read as UTF-8 (a leading byte order mark is dropped), any
// others as Windows-1252. When `cutShort` is set the bytes are the first part
// of a longer file, so a character split at the end does not count against
// UTF-8; the split character is dropped.
QString decodeText(QByteArrayView bytes, bool cutShort = false);

}  // namespace tintwell
