#include "core/langtext.h"

namespace tintwell {

QString languageText(const LangText& texts, const MessageEntry& message)
{
    return languageText(texts, message.entry, message.builtIn);
}

QString languageText(const LangText& texts, int entry, const char* builtIn)
{
    return texts.has(entry) ? texts.entry(entry) : QString::fromUtf8(builtIn);
}

}  // namespace tintwell
