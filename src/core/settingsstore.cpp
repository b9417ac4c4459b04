#include "core/settingsstore.h"

#include "core/product.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>
#include <QVariant>

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#endif

namespace tintwell {

namespace {

QString keyPath(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

// The text of a stored value as it was written. Every value is stored as
// text, but the INI parser reads a hand-edited, unquoted comma as a list
// separator ("/pics/a,b" comes back as two items), so a list is joined back
// with commas. The blanks beside such a comma are lost in the parser itself;
// the program's own writes quote them and come back whole. Any other kind
// (a hand-written "@Rect(...)") gives what it has as text, often nothing.
QString storedText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char(','));
    case QMetaType::QVariantList: {
        // Walked as a const list: a non-const walk would copy the shared
        // list first, and a hand-written "@Variant(...)" list whose length
        // claim failed to load is empty but keeps the room it claimed, which
        // the copy would ask for again (gigabytes, or a failed allocation).
        const QVariantList items = value.toList();
        QStringList parts;
        for (const QVariant& part : items)
            parts << storedText(part);
        return parts.join(QLatin1Char(','));
    }
    default:
        return value.toString();
    }
}

// Qt says only that the file could not be written. What was really in the
// way is found by doing what the write does, creating and filling a file in
// the same folder, and reading the system's answer.
Failure whyNotWritten(const QString& file, QSettings::Status status)
{
    const auto failure = [&](Failure::Cause cause, const QString& description) {
        return Failure{status == QSettings::FormatError ? 76 : 75, description, cause, QDir::toNativeSeparators(file)};
    };
    if (status == QSettings::FormatError)
        return failure(Failure::Cause::Other, QStringLiteral("its file is damaged"));
    const QFileInfo info(file);
    if (info.isDir())
        return failure(Failure::Cause::NotAFile, QStringLiteral("it is a folder, not a file"));
#ifdef Q_OS_UNIX
    QByteArray probe = QFile::encodeName(info.absolutePath() + QStringLiteral("/.Tintwell-probe-XXXXXX"));
    int error = 0;
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        error = errno;
    } else {
        const QByteArray block(4096, '\0');
        if (::write(fd, block.constData(), size_t(block.size())) < 0 || ::fsync(fd) != 0)
            error = errno;
        ::close(fd);
        ::unlink(probe.constData());
    }
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return failure(Failure::Cause::NoPermission, QStringLiteral("there is no permission to write there"));
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return failure(Failure::Cause::DiskFull, QStringLiteral("the disk is full"));
    case 0:
        break;
    default:
        return failure(Failure::Cause::Other, QString::fromLocal8Bit(std::strerror(error)));
    }
    if (info.exists() && !info.isWritable())
        return failure(Failure::Cause::NoPermission, QStringLiteral("there is no permission to write there"));
#endif
    if (!info.exists() || !info.isWritable())
        return failure(Failure::Cause::NoPermission, QStringLiteral("there is no permission to write there"));
    return failure(Failure::Cause::Other, QStringLiteral("it could not be written"));
}


// --- The INI file, edited in place ------------------------------------

// A key or section name as QSettings writes it in an INI file.
QByteArray iniKey(const QString& key)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray result;
    for (const QChar c : key) {
        const char16_t ch = c.unicode();
        if (ch == u'/') {
            result += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                   ch == u'_' || ch == u'-' || ch == u'.') {
            result += char(ch);
        } else if (ch <= 0xFF) {
            result += '%';
            result += hex[ch / 16];
            result += hex[ch % 16];
        } else {
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += hex[(ch >> shift) & 0xF];
        }
    }
    return result;
}

bool isHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// A text value as QSettings writes it in an INI file, so that QSettings
// (this program's reads, and another Tintwell's) reads it back as it was.
QByteArray iniValue(QString text)
{
    if (text.contains(QChar(0)))
        text = QStringLiteral("@String(") + text + QLatin1Char(')');
    else if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));
    QByteArray result;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    for (const QChar c : text) {
        const char16_t ch = c.unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        if (escapeNextIfDigit && isHexDigit(ch)) {
            result += "\\x" + QByteArray::number(uint(ch), 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case u'\0': result += "\\0"; escapeNextIfDigit = true; break;
        case u'\a': result += "\\a"; break;
        case u'\b': result += "\\b"; break;
        case u'\f': result += "\\f"; break;
        case u'\n': result += "\\n"; break;
        case u'\r': result += "\\r"; break;
        case u'\t': result += "\\t"; break;
        case u'\v': result += "\\v"; break;
        case u'"':
        case u'\\':
            result += '\\';
            result += char(ch);
            break;
        default:
            // QSettings reads the text between escapes with a decoder that
            // drops a byte order mark at its start.
            if (ch <= 0x1F || ch == 0xFEFF) {
                result += "\\x" + QByteArray::number(uint(ch), 16);
                escapeNextIfDigit = true;
            } else {
                // The encoder keeps a high surrogate until its low one.
                result += QByteArray(toUtf8(QStringView(&c, 1)));
            }
        }
    }
    if (needsQuotes || (!result.isEmpty() && (result.front() == ' ' || result.back() == ' '))) {
        result.prepend('"');
        result += '"';
    }
    return result;
}

// The blanks QSettings skips at the start of a line: not form feed nor
// vertical tab, which start a line of their own there.
bool isIniSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// A section or key name as QSettings reads it: UTF-8 with "%XX" and "%UXXXX"
// escapes, and a backslash for a slash.
QString iniName(QByteArrayView raw)
{
    const QString decoded = QString::fromUtf8(raw);
    QString result;
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar ch = decoded.at(i);
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (ch != u'%' || i == decoded.size() - 1) {
            result += ch;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        qsizetype digits = 2;
        if (decoded.at(first) == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        int code = 0;
        if (first + digits <= decoded.size())
            code = QStringView(decoded).sliced(first, digits).toInt(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(char16_t(code));
        i = first + digits;
    }
    return result;
}

// The name QSettings gives the keys under a section line's name: none for
// "[General]" in any letter case (the keys outside any section), the rest
// of "[%General]".
QString iniSectionName(QByteArrayView raw)
{
    if (raw.compare("general", Qt::CaseInsensitive) == 0)
        return {};
    if (raw.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(raw.sliced(1));
    return iniName(raw);
}

// One logical line of an INI file as QSettings reads it: a comment starts
// with ';', a quoted part and a backslash carry it over line ends.
struct IniLine {
    qsizetype start = 0;
    qsizetype end = 0;     // exclusive
    qsizetype equals = -1;
    bool openQuote = false;      // ends inside quotes
    bool danglingEscape = false; // ends with a backslash that escapes nothing yet
    char escapedBreak = 0;       // ends with a backslash and one line break, which
                                 // the other line break would join
};

bool nextIniLine(const QByteArray& data, qsizetype& position, IniLine& line)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.danglingEscape = false;
    line.escapedBreak = 0;
    line.start = position;
    while (line.start < size && isIniSpace(data.at(line.start)))
        ++line.start;
    qsizetype i = line.start;
    while (i < size) {
        const char ch = data.at(i++);
        if (ch == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            line.danglingEscape = i == size;
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((escaped == '\n' && after == '\r') || (escaped == '\r' && after == '\n'))
                        ++i;
                } else if (escaped == '\n' || escaped == '\r') {
                    line.escapedBreak = escaped;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == line.start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isIniSpace(data.at(i)))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    position = i;
    line.end = i;
    line.openQuote = inQuotes;
    return line.end > line.start;
}

// Whether QSettings skips a UTF-8 byte order mark at the start of an INI
// file, as newer versions do (older ones read it as part of the first
// line). Asked of QSettings itself, once, for a file that starts with one.
bool qsettingsSkipsByteOrderMark()
{
    static const bool skips = [] {
        QTemporaryFile probe(QDir::tempPath() + QStringLiteral("/Tintwell-probe-XXXXXX.ini"));
        if (!probe.open() || probe.write("\xef\xbb\xbf[a]\nb=c\n") < 0 || !probe.flush())
            return false;
        return QSettings(probe.fileName(), QSettings::IniFormat).value(QStringLiteral("a/b")).isValid();
    }();
    return skips;
}

// The end of the physical line that `position` is on: a comment after a
// value or a section name stays on its line.
qsizetype physicalLineEnd(const QByteArray& data, qsizetype position)
{
    while (position < data.size() && data.at(position) != '\n' && data.at(position) != '\r')
        ++position;
    return position;
}

// Puts `value` under [section] as `key`: over the value of the key's last
// line there (the one QSettings takes), else after the section's last
// line, else in a new section at the end. Names are compared as QSettings
// reads them. Every other byte stays.
void putIniValue(QByteArray& data, const QString& section, const QString& key, const QByteArray& value)
{
    qsizetype valueStart = -1, valueEnd = -1;  // the key's last value
    qsizetype sectionEnd = -1;                 // after the section's last line
    bool inSection = false;
    qsizetype position = data.startsWith("\xef\xbb\xbf") && qsettingsSkipsByteOrderMark() ? 3 : 0;
    IniLine line;
    IniLine last;
    while (nextIniLine(data, position, line)) {
        last = line;
        if (data.at(line.start) == '[') {
            qsizetype close = data.indexOf(']', line.start);
            if (close < 0 || close >= line.end)
                close = line.end;
            inSection = iniSectionName(QByteArrayView(data).sliced(line.start + 1, close - line.start - 1).trimmed()) ==
                        section;
            if (inSection)
                sectionEnd = line.end;
            continue;
        }
        if (!inSection)
            continue;
        sectionEnd = line.end;
        if (line.equals >= 0 &&
            iniName(QByteArrayView(data).sliced(line.start, line.equals - line.start).trimmed()) == key) {
            // The blanks around the value are the writer's layout, and stay.
            valueStart = line.equals + 1;
            valueEnd = line.end;
            while (valueStart < valueEnd && (data.at(valueStart) == ' ' || data.at(valueStart) == '\t'))
                ++valueStart;
            while (valueEnd > valueStart && (data.at(valueEnd - 1) == ' ' || data.at(valueEnd - 1) == '\t') &&
                   data.at(valueEnd - 2) != '\\')
                --valueEnd;
        }
    }
    if (valueStart >= 0) {
        data.replace(valueStart, valueEnd - valueStart, value);
        return;
    }
    const QByteArray lineEnd = data.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    if (sectionEnd >= 0)
        sectionEnd = physicalLineEnd(data, sectionEnd);
    // A last line left open (an unclosed quote, a backslash at the very
    // end) would take in whatever follows it: it is closed first, in a way
    // that keeps its value.
    if ((sectionEnd < 0 || sectionEnd == data.size()) && last.end == data.size()) {
        bool quoteOpen = last.openQuote;
        if (last.danglingEscape) {
            data += lineEnd;  // an escaped line break, which the value skips
        } else if (last.escapedBreak) {
            // Anything but the other line break keeps it a break of its own.
            data += quoteOpen ? '"' : last.escapedBreak;
            quoteOpen = false;
        }
        if (quoteOpen)
            data += '"';
        if (sectionEnd >= 0)
            sectionEnd = data.size();
    }
    const QByteArray entry = iniKey(key) + '=' + value;
    if (sectionEnd >= 0) {
        data.insert(sectionEnd, lineEnd + entry);
        return;
    }
    if (!data.isEmpty() && !data.endsWith('\n') && !data.endsWith('\r'))
        data += lineEnd;
    if (!data.isEmpty())
        data += lineEnd;
    QByteArray sectionName = iniKey(section);
    // "[General]" would hold the keys outside any section.
    if (sectionName.compare("general", Qt::CaseInsensitive) == 0)
        sectionName.prepend('%');
    data += '[' + sectionName + ']' + lineEnd + entry + lineEnd;
}

}  // namespace

QSettingsStore::QSettingsStore() = default;

QSettingsStore::QSettingsStore(const QString& iniFilePath) : iniFilePath_(iniFilePath) {}

QSettingsStore::~QSettingsStore() = default;

QSettingsStore::QSettingsStore(const QString& organization, const QString& application)
    : organization_(organization), application_(application)
{
}

std::unique_ptr<QSettings> QSettingsStore::open() const
{
    if (iniFilePath_.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization_, application_);
    return std::make_unique<QSettings>(iniFilePath_, QSettings::IniFormat);
}

// Every section is parsed at once, which also finds every damaged line.
// QSettings parses a section only when a key is looked up, and then only the
// one whose name sorts last before the key's: with a "[Paths\a]" in the
// file, "Paths/loadPath" is looked for in that section alone, and missed.
static void parseAll(QSettings& settings) { settings.allKeys(); }

QSettings& QSettingsStore::reader() const
{
    if (!reader_) {
        reader_ = open();
        parseAll(*reader_);
    }
    return *reader_;
}

QString QSettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    if (unread())
        return defaultValue;
    const QVariant value = reader().value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    return storedText(value);
}

bool QSettingsStore::isRegistry() const
{
    // The user's store is no INI file on Windows (the registry) nor on
    // macOS (a property list): QSettings writes those itself.
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return iniFilePath_.isEmpty();
#else
    return false;
#endif
}

QString QSettingsStore::filePath() const
{
    if (!iniFilePath_.isEmpty())
        return iniFilePath_;
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, organization_, application_).fileName();
}

std::optional<Failure> QSettingsStore::unread() const
{
    if (!unread_) {
        unread_.emplace();
        if (!isRegistry()) {
            const QString file = filePath();
            const QFileInfo info(file);
            if (info.isFile() && info.size() > largestFile)
                *unread_ = Failure{75, QStringLiteral("its file holds %1 bytes").arg(info.size()), Failure::Cause::Other,
                                   QDir::toNativeSeparators(file)};
        }
    }
    return *unread_;
}

std::optional<Failure> QSettingsStore::write(const QString& section, const QString& key, const QString& text)
{
    return writeAll({StoredValue{section, key, text}});
}

std::optional<Failure> QSettingsStore::writeAll(const std::vector<StoredValue>& values)
{
    // A file too big to be read is not written either: it is the user's,
    // not something to be replaced by six lines.
    if (const auto failure = unread())
        return failure;
    // Nothing to store: no lock file, no temporary file, no rename, and the
    // file's time stays as it was. The reader looks at the file again first
    // (a sync writes nothing it has not changed), so a value another
    // Tintwell stored meanwhile is not taken for ours.
    reader().sync();
    parseAll(reader());
    std::vector<StoredValue> changed;
    for (const StoredValue& value : values) {
        if (!reader().contains(keyPath(value.section, value.key)) ||
            read(value.section, value.key, QString()) != value.text)
            changed.push_back(value);
    }
    if (changed.empty())
        return std::nullopt;
    // A file QSettings found damaged is left for the user to mend.
    const bool damaged = reader().status() == QSettings::FormatError;
    // The reader is opened afresh for the next read.
    reader_.reset();
    if (damaged)
        return whyNotWritten(filePath(), QSettings::FormatError);
    if (!isRegistry())
        return writeFile(changed);
    // The registry or a property list: a fresh QSettings, since its status() keeps the first
    // error it ever met, so a long-lived object would report one refused
    // write forever.
    auto settings = open();
    for (const StoredValue& value : changed)
        settings->setValue(keyPath(value.section, value.key), value.text);
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return std::nullopt;
    return whyNotWritten(settings->fileName(), settings->status());
}

std::optional<Failure> QSettingsStore::writeFile(const std::vector<StoredValue>& values)
{
    const QString file = filePath();
    const QFileInfo before(file);
    if (before.isDir())
        return whyNotWritten(file, QSettings::AccessError);
    QDir().mkpath(before.absolutePath());
    // The lock QSettings takes for the file, so that another Tintwell's
    // write is never mixed with this one. One that another program holds
    // is tried for a moment only, and the write is then given up and said:
    // waiting would freeze the window for as long as it is held.
    QLockFile lock(file + QStringLiteral(".lock"));
    QDeadlineTimer deadline(lockWaitMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError)
            break;  // the folder cannot hold it: the write below says why
        if (deadline.hasExpired())
            return Failure{75,
                           QStringLiteral("another program holds its lock file %1")
                               .arg(QFileInfo(file + QStringLiteral(".lock")).fileName()),
                           Failure::Cause::LockHeld, QDir::toNativeSeparators(file)};
        QThread::msleep(5);
    }
    QByteArray data;
    if (before.exists()) {
        QFile current(file);
        if (!current.open(QIODevice::ReadOnly))
            return whyNotWritten(file, QSettings::AccessError);
        data = current.readAll();
    }
    for (const StoredValue& value : values)
        putIniValue(data, value.section, value.key, iniValue(value.text));
    // Written beside it and renamed over it, so that a crash or a full
    // disk never leaves half a file; where the folder allows no new file,
    // straight into it, as QSettings does.
    QSaveFile out(file);
    out.setDirectWriteFallback(true);
    // The write is flushed and checked before the rename: commit() alone
    // was seen to report success after the data failed to go out (a full
    // disk), and the old file would be replaced by an empty one.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush() ||
        out.error() != QFileDevice::NoError || !out.commit())
        return whyNotWritten(file, QSettings::AccessError);
    // QSettings takes a file for unchanged while its size and its time in
    // milliseconds are: a value of the same length written within the same
    // millisecond as the last would not be read again.
    const QFileInfo after(file);
    if (before.exists() && after.size() == before.size() && after.lastModified() == before.lastModified()) {
        QFile touched(file);
        if (touched.open(QIODevice::ReadWrite))
            touched.setFileTime(after.lastModified().addMSecs(1), QFileDevice::FileModificationTime);
    }
    return std::nullopt;
}

QString QSettingsStore::location() const { return QDir::toNativeSeparators(reader().fileName()); }

}  // namespace tintwell
