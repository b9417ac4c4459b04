#include "lang/loadlanguage.h"

#include "lang/languagefile.h"

#include <QDir>

namespace tintwell {

QString languageFilePath(const QString& programFolder, const QString& name)
{
    return programFolder + QDir::separator() + name + QStringLiteral(".txt");
}

LanguageLoad loadLanguage(const QString& programFolder, const QString& name, LangText& table)
{
    const QString notFoundText = table.entry(langentry::fileNotFound);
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
