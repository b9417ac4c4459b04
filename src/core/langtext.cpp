#include "core/langtext.h"

namespace tintwell {

QString languageText(const LangText& texts, const MessageEntry& message)
{
    return texts.has(message.entry) ? texts.entry(message.entry) : builtInText(message);
}

}  // namespace tintwell
