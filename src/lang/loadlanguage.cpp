#include "lang/loadlanguage.h"

#include "lang/languagefile.h"

#include <QDir>

namespace tintwell {

QString languageFilePath(const QString& programFolder, const QString& name)
{
    return programFolder + QDir::separator() + name + QStringLiteral(".txt");
}

bool isPlainLanguageName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Either separator on every platform, a drive or stream colon, and a NUL
    // that would end the name early: none belongs in a name of a file in the
    // program folder itself.
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'\0')
            return false;
    }
    return true;
}

LanguageLoad loadLanguage(const QString& programFolder, const QString& name, LangText& table)
{
    const QString notFoundText = table.entry(langentry::fileNotFound);
    // A name that leads anywhere but to a file beside the program is no
    // language of ours: it is not looked for at all.
    if (!isPlainLanguageName(name))
        return {false, notFoundText};
    const LanguageReadResult result = readLanguageFile(languageFilePath(programFolder, name), table);
    switch (result.status) {
    case LanguageReadResult::Status::Loaded:
        return {true, QString()};
    case LanguageReadResult::Status::NotFound:
        return {false, notFoundText};
    case LanguageReadResult::Status::CannotOpen:
    case LanguageReadResult::Status::EndedEarly:
    case LanguageReadResult::Status::ReadFailed:
        break;
    }
    return {false, result.description};
}

}  // namespace tintwell
