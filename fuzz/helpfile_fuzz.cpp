// Feeds arbitrary bytes to the help window's reading: the bytes become a help
// file, which is read (whole, and cut short by a small limit) and turned into
// the lines the text box is given, with the real caps and with small ones.
// Besides crashes, hangs and sanitizer reports, it stops on a broken promise:
// a line longer than the cap, more lines than the cap, a character lost or
// split, or text that is not the file's.

#include "ui/help/helpfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool endsLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

bool isWellFormed(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

QString withoutLineFeeds(QString text) { return text.remove(u'\n'); }

void checkShown(const QString& text, qsizetype maxLines, qsizetype maxLineLength)
{
    const tintwell::ShownHelpText shown = tintwell::shownHelpText(text, maxLines, maxLineLength);
    qsizetype lines = 0;
    qsizetype length = 0;
    for (qsizetype i = 0; i < shown.text.size(); ++i) {
        const QChar c = shown.text[i];
        if (endsLine(c)) {
            if (!(c == u'\r' && i + 1 < shown.text.size() && shown.text[i + 1] == u'\n'))
                ++lines;
            length = 0;
        } else {
            require(++length <= maxLineLength);
        }
    }
    require(lines <= maxLines);
    // Only line feeds are added; what is left is the text, whole or its start.
    const QString kept = withoutLineFeeds(shown.text);
    const QString source = withoutLineFeeds(text);
    if (shown.cut)
        require(source.startsWith(kept));
    else
        require(kept == source);
    if (isWellFormed(text))
        require(isWellFormed(shown.text));
}

QTemporaryDir& folder()
{
    static QTemporaryDir* dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tintwell-help-fuzz-XXXXXX"));
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = folder().filePath(QStringLiteral("help.txt"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    const tintwell::HelpFileRead whole = tintwell::readHelpFile(path);
    require(whole.outcome == tintwell::HelpFileRead::Outcome::Read && !whole.cut);
    require(whole.text.size() <= qsizetype(size));
    checkShown(whole.text, tintwell::maxShownHelpLines, tintwell::maxShownHelpLineLength);
    checkShown(whole.text, 7, 5);
    checkShown(whole.text, 1, 2);

    // The same file read only as far as a limit inside it.
    const qint64 limit = qint64(size / 2);
    const tintwell::HelpFileRead start = tintwell::readHelpFile(path, limit);
    require(start.outcome == tintwell::HelpFileRead::Outcome::Read);
    require(start.cut == (qint64(size) > limit));
    require(start.text.size() <= limit);
    checkShown(start.text, 7, 5);
    return 0;
}
