#pragma once

#include "core/langtext.h"

#include <QString>

namespace tintwell {

// The language file of `name` in the program folder: folder, separator, name,
// ".txt".
QString languageFilePath(const QString& programFolder, const QString& name);

// Whether `name` names a file directly in the program folder: not empty, not
// "." or "..", and without a folder separator (/ or \, on every platform), a
// drive colon or a NUL. Only such names are loaded.
bool isPlainLanguageName(const QString& name);

// What loading a language asks of its caller: apply the texts, or show the
// error box with `errorText`.
struct LanguageLoad {
    bool apply = false;  // the whole file was read: apply its texts
    QString errorText;   // otherwise, the error box's text
};

// Reads the language file of `name` into `table`. A missing file is reported
// with the not-found text of the language loaded before (entry 68 as it was
// before this read), and so is a name that is not a plain file name; other
// failures with their own description. The texts are
// applied only when the whole file was read.
LanguageLoad loadLanguage(const QString& programFolder, const QString& name, LangText& table);

}  // namespace tintwell
