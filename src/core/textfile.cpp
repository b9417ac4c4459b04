#include "core/textfile.h"

#include "core/readonlyfile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <array>

namespace tintwell {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five bytes it
// leaves undefined keep their Latin-1 (control character) value, as Windows
// itself maps them.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(windows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

// How many bytes at the end of `bytes` start a UTF-8 sequence that the end
// cuts off (0 when the last sequence is whole or the bytes are not UTF-8).
qsizetype splitSequenceLength(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for the lead byte
        const int needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? back : 0;
    }
    return 0;
}

QString describe(const QString& path, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString decodeText(QByteArrayView bytes, bool cutShort)
{
    QByteArrayView whole = bytes;
    if (cutShort)
        whole.chop(splitSequenceLength(whole));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(whole);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

TextFileRead readTextFile(const QString& path, qint64 maxBytes)
{
    TextFileRead result;
    const auto fail = [&](TextFileRead::Status status, const QString& reason) {
        result.status = status;
        result.description = describe(path, reason);
        return result;
    };

    // The open never waits and the kind of file is checked on what was opened,
    // so a pipe swapped in under the name at any moment is refused, not
    // waited on.
    ReadOnlyFile file;
#ifdef Q_OS_WIN
    const ReadOnlyFile::NativePath nativePath = QDir::toNativeSeparators(path).toStdWString();
#else
    const ReadOnlyFile::NativePath nativePath = QFile::encodeName(path).toStdString();
#endif
    switch (file.open(nativePath)) {
    case ReadOnlyFile::Opened::Regular:
        break;
    case ReadOnlyFile::Opened::NotFound:
        return fail(TextFileRead::Status::NotFound, QStringLiteral("the file does not exist"));
    case ReadOnlyFile::Opened::Folder:
        return fail(TextFileRead::Status::CannotOpen, QStringLiteral("this is a folder, not a file"));
    case ReadOnlyFile::Opened::NotRegular:
        return fail(TextFileRead::Status::CannotOpen, QStringLiteral("this is not a regular file"));
    case ReadOnlyFile::Opened::Failed:
        return fail(TextFileRead::Status::CannotOpen, qt_error_string(file.error()));
    }

    // Read in pieces up to one byte past the limit: the size a file reports
    // can be wrong (files under /proc report 0), and the extra byte tells a
    // file of exactly `maxBytes` from a longer one.
    constexpr qint64 pieceSize = 64 * 1024;
    QByteArray piece(pieceSize, Qt::Uninitialized);
    while (result.bytes.size() <= maxBytes) {
        const qint64 wanted = qMin(pieceSize, maxBytes + 1 - result.bytes.size());
        const qint64 got = file.read(piece.data(), wanted);
        if (got < 0)
            return fail(TextFileRead::Status::ReadFailed, qt_error_string(file.error()));
        if (got == 0) {
            result.complete = true;
            return result;
        }
        result.bytes.append(piece.constData(), got);
    }
    result.bytes.truncate(maxBytes);
    result.truncated = true;
    return result;
}

}  // namespace tintwell
