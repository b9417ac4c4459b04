/*
 * Looks up wording in the language table, falling back to built-in English, and fills numbered
 * placeholders in such texts.
 */
#include "core/langtext.h"

namespace tintwell {

QString languageText(const LangText& texts, const MessageEntry& message)
{
    return languageText(texts, message.entry, message.builtIn);
}

QString languageText(const LangText& texts, int entry, const char* builtIn)
{
    // An entry held as an empty text still wins over builtIn.
    return texts.has(entry) ? texts.entry(entry) : QString::fromUtf8(builtIn);
}

QString fillPlaceholders(const QString& text, const QStringList& values)
{
    QString filled;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only one digit counts: "%12" is value 0 followed by "2"; "%0", a non-digit or the text's
        // end gives a negative index, so the character is copied.
        const qsizetype value = i + 1 < text.size() ? text[i + 1].digitValue() - 1 : -1;
        if (text[i] == QLatin1Char('%') && value >= 0 && value < values.size()) {
            filled += values[value];
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

}  // namespace tintwell
