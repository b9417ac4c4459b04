#include "ui/help/helpfiles.h"

#include "core/product.h"
#include "core/textfile.h"

#include <QStandardPaths>

namespace tintwell {

QString helpFileName(const QString& language) { return QStringLiteral("help-") + language + QStringLiteral(".txt"); }

QString userDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
#ifdef Q_OS_WIN
    return base + QLatin1Char('/') + productName();
#else
    // Named as the program's data folder in share/.
    return base + QStringLiteral("/tintwell");
#endif
}

HelpFileRead readHelpFile(const QString& path, qint64 limit)
{
    // Only plain files are opened (a pipe or a device of that name could
    // block the window or feed it without end); a link that leads nowhere
    // counts as missing.
    const TextFileRead read = readTextFile(path, limit);
    switch (read.status) {
    case TextFileRead::Status::Read:
        return {HelpFileRead::Outcome::Read, decodeText(read.bytes, read.truncated), {}, read.truncated};
    case TextFileRead::Status::NotFound:
        return {HelpFileRead::Outcome::NotFound, {}, read.description, false};
    case TextFileRead::Status::CannotOpen:
    case TextFileRead::Status::ReadFailed:
        break;
    }
    return {HelpFileRead::Outcome::Unreadable, {}, read.description, false};
}

namespace {

// The characters at which the text box starts a new line (CR LF is one).
bool endsLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Where to end a piece of `line` that starts at `start` and may run to
// `limit` (exclusive, inside the line; at least two past `start`): after the
// last blank in its final quarter; else before the combining marks that
// follow `limit`, so they stay with their letter; and never between the two
// halves of a surrogate pair.
qsizetype pieceEnd(QStringView line, qsizetype start, qsizetype limit)
{
    const qsizetype lookBack = qMax<qsizetype>(1, (limit - start) / 4);
    for (qsizetype at = limit; at > limit - lookBack && at > start + 1; --at) {
        if (isBlank(line[at - 1]))
            return at;
    }
    const auto splitsPair = [&](qsizetype at) { return line[at].isLowSurrogate() && line[at - 1].isHighSurrogate(); };
    qsizetype end = limit;
    for (int steps = 0; steps < 32 && end > start + 1 && (line[end].isMark() || splitsPair(end)); ++steps)
        --end;
    if (splitsPair(end)) {
        // Backed into a pair at the start of the piece: give up on keeping
        // the marks; a pair at the limit itself goes whole to the next line.
        end = splitsPair(limit) ? limit - 1 : limit;
    }
    return end;
}

}  // namespace

ShownHelpText shownHelpText(QStringView text, qsizetype maxLines, qsizetype maxLineLength)
{
    // A character outside the Basic Multilingual Plane takes two units, and a
    // line must have room for one.
    maxLineLength = qMax<qsizetype>(2, maxLineLength);
    ShownHelpText shown;
    shown.text.reserve(text.size() + text.size() / qMax<qsizetype>(1, maxLineLength) + 1);
    qsizetype lines = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        if (lines >= maxLines) {
            shown.cut = true;
            break;
        }
        // One line of the text, without its line end.
        qsizetype end = at;
        while (end < text.size() && !endsLine(text[end]))
            ++end;
        const QStringView line = text.sliced(at, end - at);
        qsizetype start = 0;
        while (line.size() - start > maxLineLength && lines < maxLines) {
            const qsizetype pieceStop = pieceEnd(line, start, start + maxLineLength);
            shown.text += line.sliced(start, pieceStop - start);
            shown.text += u'\n';
            ++lines;
            start = pieceStop;
        }
        if (lines >= maxLines) {
            shown.cut = true;
            break;
        }
        shown.text += line.sliced(start);
        // The line end as it was: CR LF stays two characters.
        if (end < text.size()) {
            qsizetype after = end + 1;
            if (text[end] == u'\r' && after < text.size() && text[after] == u'\n')
                ++after;
            shown.text += text.sliced(end, after - end);
            ++lines;
            at = after;
        } else {
            at = end;
        }
    }
    return shown;
}

}  // namespace tintwell
