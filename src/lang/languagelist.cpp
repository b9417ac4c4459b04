#include "lang/languagelist.h"

#include "core/textfile.h"

#include <QDir>

namespace tintwell {

namespace {
// Ten names need far less; a larger file is read only this far.
constexpr qint64 maxLanguageListBytes = 64 * 1024;
}  // namespace

QStringList languageNames(QStringView text, bool textIsWhole)
{
    QStringList names;
    qsizetype start = 0;
    while (names.size() < maxLanguages && start < text.size()) {
        const qsizetype newline = text.indexOf(u'\n', start);
        if (newline < 0) {
            // A last line without a line end is a name when the file ends there.
            if (textIsWhole)
                names << text.sliced(start).toString();
            break;
        }
        qsizetype end = newline;
        if (end > start && text[end - 1] == u'\r')
            --end;
        names << text.sliced(start, end - start).toString();
        start = newline + 1;
    }
    return names;
}

QStringList listLanguages(const QString& programFolder)
{
    const TextFileRead file =
        readTextFile(programFolder + QDir::separator() + QStringLiteral("languages.txt"), maxLanguageListBytes);
    if (file.status == TextFileRead::Status::NotFound || file.status == TextFileRead::Status::CannotOpen)
        return {};
    return languageNames(decodeText(file.bytes, !file.complete), file.complete);
}

}  // namespace tintwell
