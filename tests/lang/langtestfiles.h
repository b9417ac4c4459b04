#pragma once

#include "core/langtext.h"

#include <QByteArray>
#include <QString>

namespace tintwell::test {

// Record k of a well-formed file: label "Lk", text "Tk", CR LF.
inline QByteArray fillerRecord(int k)
{
    return QByteArray("L") + QByteArray::number(k) + ",T" + QByteArray::number(k) + "\r\n";
}

// Records first..last of a well-formed file.
inline QByteArray fillerRecords(int first, int last)
{
    QByteArray bytes;
    for (int k = first; k <= last; ++k)
        bytes += fillerRecord(k);
    return bytes;
}

inline QString fillerText(int k) { return QStringLiteral("T%1").arg(k); }

// A table whose every entry says it was never written.
inline LangText untouchedTable(int size = entryCount)
{
    LangText table(size);
    for (int k = 1; k <= table.size(); ++k)
        table.setEntry(k, QStringLiteral("untouched %1").arg(k));
    return table;
}

}  // namespace tintwell::test
