#pragma once

// One write to a settings file checked against QSettings, shared by the
// settings write fuzz target and the test that replays its corpus.
//
// The input: byte 0 picks the address (0-5 one of the program's keys, 6-159
// a key the file holds, 160-191 a name QSettings treats in its own way,
// 192-255 one given in the input), byte 1 is the length of the value, then
// the value (UTF-8), then, for an address given in the input, one byte of
// length and "section/key" (UTF-8); the rest is the file. After the store
// writes the value:
//   - a fresh QSettings reads exactly that value under the address;
//   - every other key it read before reads the same, and no key comes or goes;
//   - the bytes changed lie within the value of one line, or are whole lines
//     added at a line's end;
//   - a refused write leaves the file as it was, and a file QSettings reads
//     without complaint is never refused.

#include "core/settingsstore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tintwell::test {

struct SettingsWriteCase {
    QString section;
    QString key;
    QString value;
    QByteArray file;
};

// `folder` holds the files, `counter` names them afresh (QSettings caches a
// file by its name and would answer from an earlier one).
inline SettingsWriteCase decodeSettingsWriteCase(const QByteArray& input, const QString& folder, quint64& counter)
{
    static const char* const own[][2] = {
        {"Paths", "brightPath"}, {"Paths", "loadPath"}, {"Paths", "savePath"},
        {"Paths", "OrigName"},   {"Paths", "Overwrite"}, {"Lang", "Language"},
    };
    // Names QSettings treats in its own way.
    static const char* const odd[][2] = {
        {"General", "x"}, {"general", "x"}, {"%General", "x"}, {"GENERAL", "x"}, {"Paths", "a\\b"},
        {"Pa ths", "k y"}, {"B\xc3\xa4ume", "\xd0\xba\xd0\xbb"}, {"Paths", "load%50ath"},
    };
    SettingsWriteCase c;
    qsizetype at = 0;
    const auto byte = [&]() -> uchar { return at < input.size() ? uchar(input.at(at++)) : 0; };
    const uchar address = byte();
    const qsizetype valueLength = byte();
    c.value = QString::fromUtf8(input.mid(at, valueLength));
    at = qMin(at + valueLength, input.size());
    QString section, key;
    if (address >= 192) {
        const qsizetype length = byte();
        const QString path = QString::fromUtf8(input.mid(at, length));
        at = qMin(at + length, input.size());
        section = path.section(QLatin1Char('/'), 0, 0);
        key = path.section(QLatin1Char('/'), 1);
    } else if (address >= 160) {
        const auto& pick = odd[(address - 160) % std::size(odd)];
        section = QString::fromUtf8(pick[0]);
        key = QString::fromUtf8(pick[1]);
    } else {
        const auto& pick = own[address % std::size(own)];
        section = QString::fromLatin1(pick[0]);
        key = QString::fromLatin1(pick[1]);
    }
    c.file = input.mid(at);
    // 6 to 159: a key the file holds already, when it holds one in a section.
    if (address >= 6 && address < 160) {
        const QString path = folder + QStringLiteral("/k%1.ini").arg(++counter);
        QStringList keys;
        {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(c.file) == c.file.size()) {
                file.close();
                for (const QString& k : QSettings(path, QSettings::IniFormat).allKeys())
                    if (k.contains(QLatin1Char('/')))
                        keys << k;
            }
        }
        QFile::remove(path);
        if (!keys.isEmpty()) {
            const QString& k = keys.at(address % keys.size());
            section = k.section(QLatin1Char('/'), 0, 0);
            key = k.section(QLatin1Char('/'), 1);
        }
    }
    // Names as the program gives them: no slashes (QSettings may hold a key
    // with one under a section named with part of it). A file may hold other
    // keys, but no address reaches them.
    if (section.isEmpty() || key.isEmpty() || key.contains(QLatin1Char('/'))) {
        section = QStringLiteral("Paths");
        key = QStringLiteral("loadPath");
    }
    c.section = section;
    c.key = key;
    return c;
}

// A value as this check compares it: its type and its text, item by item.
inline QString comparable(const QVariant& value)
{
    QString result = QString::number(value.metaType().id()) + QLatin1Char(':');
    if (value.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            result += QLatin1Char('[') + comparable(item) + QLatin1Char(']');
        return result;
    }
    if (value.metaType().id() == QMetaType::QStringList)
        return result + value.toStringList().join(QChar(0x1f));
    return result + value.toString();
}

struct IniRead {
    QSettings::Status status = QSettings::NoError;
    QMap<QString, QString> values;
};

// Every key and value as a QSettings object that never saw the file reads it.
inline IniRead readIni(const QString& folder, const QByteArray& bytes, quint64& counter)
{
    const QString path = folder + QStringLiteral("/r%1.ini").arg(++counter);
    IniRead result;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return result;
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        for (const QString& key : settings.allKeys())
            result.values.insert(key, comparable(settings.value(key)));
        result.status = settings.status();
    }
    QFile::remove(path);
    return result;
}

inline bool isLineBreak(char ch) { return ch == '\n' || ch == '\r'; }

// The start of the line that holds `position`, lines split as an INI file's
// are: quotes and a backslash carry a line over its breaks, and ';' outside
// quotes starts a comment up to the next break.
inline qsizetype logicalLineStart(const QByteArray& data, qsizetype position)
{
    qsizetype start = 0;
    bool inQuotes = false;
    for (qsizetype i = 0; i < position; ++i) {
        const char ch = data.at(i);
        if (ch == '\\') {
            ++i;
            if (i + 1 < data.size() && isLineBreak(data.at(i)) && isLineBreak(data.at(i + 1)) &&
                data.at(i) != data.at(i + 1))
                ++i;
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && isLineBreak(ch)) {
            start = i + 1;
        } else if (!inQuotes && ch == ';') {
            while (i + 1 < position && !isLineBreak(data.at(i + 1)))
                ++i;
        }
    }
    return start;
}

// Where the bytes differ must be one value's bytes (after an '=' on a line
// that is no comment and no section, up to no line break and no comment
// that ends that line) or lines added where a line ends.
inline std::optional<QString> changedOutsideOneValue(const QByteArray& before, const QByteArray& after)
{
    const qsizetype n = before.size(), m = after.size();
    qsizetype prefix = 0;
    while (prefix < n && prefix < m && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && before.at(n - 1 - suffix) == after.at(m - 1 - suffix))
        ++suffix;
    const qsizetype removedEnd = n - suffix;
    if (prefix == removedEnd) {
        if (prefix == m - suffix)
            return std::nullopt;  // no change
        // Whole lines added where a line ends; otherwise bytes added to a value.
        const QByteArray inserted = after.mid(prefix, m - suffix - prefix);
        if (inserted.contains('\n') || inserted.contains('\r')) {
            if (prefix == n || isLineBreak(before.at(prefix)) || (prefix > 0 && isLineBreak(before.at(prefix - 1))))
                return std::nullopt;
            return QStringLiteral("a line split at %1").arg(prefix);
        }
    }
    const qsizetype lineStart = logicalLineStart(before, prefix);
    qsizetype first = lineStart;
    while (first < prefix && (before.at(first) == ' ' || before.at(first) == '\t' || isLineBreak(before.at(first))))
        ++first;
    if (first < n && (before.at(first) == ';' || before.at(first) == '['))
        return QStringLiteral("a comment or section line changed at %1").arg(prefix);
    if (!before.mid(lineStart, prefix - lineStart).contains('='))
        return QStringLiteral("bytes changed before the line's '=' at %1").arg(prefix);
    // Walks the line as far as the change reaches: a line break or a ';'
    // there must be inside quotes or escaped, so that it belongs to the value.
    bool inQuotes = false;
    for (qsizetype i = lineStart; i < removedEnd; ++i) {
        const char ch = before.at(i);
        if (ch == '\\') {
            ++i;
            if (i + 1 < n && isLineBreak(before.at(i)) && isLineBreak(before.at(i + 1)) &&
                before.at(i) != before.at(i + 1))
                ++i;
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && i >= prefix && (isLineBreak(ch) || ch == ';')) {
            return QStringLiteral("the change at %1 reaches past its line, to %2").arg(prefix).arg(i);
        }
    }
    return std::nullopt;
}

// What went wrong, or nothing.
inline std::optional<QString> checkSettingsWrite(const SettingsWriteCase& c, const QString& folder, quint64& counter,
                                                 QByteArray* writtenFile = nullptr)
{
    const IniRead before = readIni(folder, c.file, counter);
    const QString path = folder + QStringLiteral("/w%1.ini").arg(++counter);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(c.file) != c.file.size())
            return QStringLiteral("could not write the input file");
    }
    std::optional<Failure> failure;
    {
        QSettingsStore store(path);
        failure = store.write(c.section, c.key, c.value);
    }
    QByteArray written;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("the file is gone");
        written = file.readAll();
    }
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".lock"));
    if (writtenFile)
        *writtenFile = written;
    if (failure) {
        if (written != c.file)
            return QStringLiteral("a refused write changed the file");
        if (before.status == QSettings::NoError)
            return QStringLiteral("a write to a sound file was refused: ") + failure->description;
        return std::nullopt;
    }
    // The store's own read, through a fresh object that looks up the one key.
    const QString readPath = folder + QStringLiteral("/v%1.ini").arg(++counter);
    QString readBack;
    {
        QFile file(readPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(written) != written.size())
            return QStringLiteral("could not copy the written file");
    }
    {
        const QString absent = QStringLiteral("<absent \x01>");
        readBack = QSettingsStore(readPath).read(c.section, c.key, absent);
    }
    QFile::remove(readPath);
    if (readBack != c.value)
        return QStringLiteral("reads back as \"%1\"").arg(readBack);

    const IniRead after = readIni(folder, written, counter);
    if (after.status != QSettings::NoError && before.status == QSettings::NoError)
        return QStringLiteral("QSettings finds the written file damaged");
    // Keys as QSettings looks them up: no empty parts. A file may hold a key
    // such as "Paths/savePath/", whose lookup is the written one's.
    const auto lookedUp = [](const QString& key) {
        return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    };
    const QString target = lookedUp(c.section + QLatin1Char('/') + c.key);
    for (auto it = before.values.cbegin(); it != before.values.cend(); ++it) {
        if (lookedUp(it.key()) == target)
            continue;
        if (!after.values.contains(it.key()))
            return QStringLiteral("key %1 is gone").arg(it.key());
        if (after.values.value(it.key()) != it.value())
            return QStringLiteral("key %1 changed from %2 to %3")
                .arg(it.key(), it.value(), after.values.value(it.key()));
    }
    for (auto it = after.values.cbegin(); it != after.values.cend(); ++it) {
        if (!before.values.contains(it.key()) && lookedUp(it.key()) != target)
            return QStringLiteral("key %1 appeared").arg(it.key());
    }
    return changedOutsideOneValue(c.file, written);
}

}  // namespace tintwell::test
