#include "ui/help/helpfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <optional>

namespace tintwell {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five bytes the
// code page leaves undefined map to the control character of the same number,
// as Windows itself does.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value <= 0x9F) ? QChar(windows1252High[value - 0x80]) : QChar(value);
    }
    return text;
}

std::optional<QString> decodeStrictUtf8(QByteArrayView bytes)
{
    // Stateless: an incomplete sequence at the end is an error, not a
    // character held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Length of an unfinished UTF-8 sequence at the end of `bytes`, 0 if none.
qsizetype unfinishedUtf8Tail(const QByteArray& bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto value = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((value & 0xC0) == 0x80)
            continue;  // a continuation byte: keep looking for the lead byte
        const int needed = value >= 0xF0 ? 4 : value >= 0xE0 ? 3 : value >= 0xC0 ? 2 : 1;
        return needed > back ? back : 0;
    }
    return 0;
}

}  // namespace

QString decodeHelpText(const QByteArray& bytes, bool cutShort)
{
    QByteArrayView utf8 = bytes;
    if (cutShort)
        utf8.chop(unfinishedUtf8Tail(bytes));
    if (std::optional<QString> text = decodeStrictUtf8(utf8))
        return *text;
    return decodeWindows1252(bytes);
}

HelpFileRead readHelpFile(const QString& path, qint64 limit)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    // Only plain files are opened: a pipe or a device of that name could block
    // the window before it opens, or feed it without end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return {HelpFileRead::Outcome::Unreadable, {},
                QStringLiteral("Cannot read %1: %2")
                    .arg(shownPath, info.isDir() ? QStringLiteral("it is a folder, not a file")
                                                 : QStringLiteral("it is not a regular file"))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Whether the file is there at all decides between the two reports, so
        // look only after the open failed: a folder or a file we may not read
        // is present, a link that leads nowhere is not.
        if (!QFileInfo::exists(path))
            return {HelpFileRead::Outcome::NotFound, {}, QStringLiteral("File not found: %1").arg(shownPath)};
        return {HelpFileRead::Outcome::Unreadable, {},
                QStringLiteral("Cannot open %1: %2").arg(shownPath, file.errorString())};
    }
    // One byte past the limit tells a file that is exactly at the limit from a
    // longer one.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return {HelpFileRead::Outcome::Unreadable, {},
                QStringLiteral("Cannot read %1: %2").arg(shownPath, file.errorString())};
    const bool cutShort = bytes.size() > limit;
    if (cutShort)
        bytes.truncate(limit);
    return {HelpFileRead::Outcome::Read, decodeHelpText(bytes, cutShort), {}};
}

}  // namespace tintwell
