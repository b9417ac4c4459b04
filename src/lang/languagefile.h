#pragma once

#include "core/langtext.h"

#include <QString>
#include <QStringView>

namespace tintwell {

// The outcome of reading one language file into the text table.
struct LanguageReadResult {
    enum class Status { Loaded, NotFound, CannotOpen, EndedEarly, ReadFailed };
    Status status = Status::Loaded;
    QString description;  // the failure's description (empty when Loaded)
    int recordsRead = 0;  // 0..the table's size
};

// A language file is 70 short records; anything near this size is not one.
// Only this much of a file is read, so a huge file cannot exhaust memory.
inline constexpr qint64 maxLanguageFileBytes = 1024 * 1024;

// Reads records (label, text) into the table's entries, as many as it has; at
// least requiredEntries of them make a whole file. Records read before a
// failure replace their entries; the rest keep their values. A whole file
// leaves the optional entries it does not have empty. Whatever the
// bytes are, this returns, and uses memory in proportion to the file (at most
// maxLanguageFileBytes of it).
LanguageReadResult readLanguageFile(const QString& filePath, LangText& table);

// The field rules on decoded text: stores the text of record k into entry k
// for as many whole records as `text` holds (at most the table's size) and returns their
// number. When `textIsWhole` is false the text is only the start of a file,
// and a record cut off by its end is not stored.
int parseLanguageText(QStringView text, bool textIsWhole, LangText& table);

}  // namespace tintwell
