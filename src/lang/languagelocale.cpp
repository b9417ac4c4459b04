/*
 * Links the names in languages.txt to Qt's language values, and puts Qt's own texts into a chosen
 * language. Each listed name is paired with the name its language file gives itself, and either of
 * the two can identify the language. The desktop's preferences are then matched against the
 * installed list by that language value, not by spelling. Separately, one QTranslator at a time is
 * loaded, installed in the application and owned here.
 */
#include "lang/languagelocale.h"

#include "lang/languagefile.h"
#include "lang/languagelist.h"
#include "lang/loadlanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tintwell {

QString languageOwnName(const QString& dataFolder, const QString& name)
{
    if (!isPlainLanguageName(name))
        return {};
    // Only the records up to the name are kept; the file is small.
    LangText table(langentry::languageName);
    const LanguageReadResult read = readLanguageFile(languageFilePath(dataFolder, name), table);
    // The count decides, not the status: a read that failed later still gives a usable name once
    // this record was stored.
    if (read.recordsRead < langentry::languageName)
        return {};
    return table.entry(langentry::languageName).trimmed();
}

QList<InstalledLanguage> installedLanguages(const QString& dataFolder)
{
    QList<InstalledLanguage> languages;
    for (const QString& name : listLanguages(dataFolder)) {
        const QString ownName = languageOwnName(dataFolder, name);
        languages.append({name, ownName.isEmpty() ? name : ownName});
    }
    return languages;
}

QLocale::Language languageNamed(const QString& name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return QLocale::AnyLanguage;
    // English names first: they are Qt's own data and cost no locale.
    for (int value = QLocale::C + 1; value <= QLocale::LastLanguage; ++value) {
        const auto language = QLocale::Language(value);
        if (QLocale::languageToString(language).compare(wanted, Qt::CaseInsensitive) == 0)
            return language;
    }
    for (int value = QLocale::C + 1; value <= QLocale::LastLanguage; ++value) {
        const auto language = QLocale::Language(value);
        const QLocale locale(language);
        // QLocale falls back to another locale for a language it has no data for; without the
        // first check, that locale's native name would be credited to the wrong language.
        if (locale.language() == language && locale.nativeLanguageName().compare(wanted, Qt::CaseInsensitive) == 0)
            return language;
    }
    return QLocale::AnyLanguage;
}

QLocale::Language languageOf(const InstalledLanguage& language)
{
    const QLocale::Language byName = languageNamed(language.name);
    return byName != QLocale::AnyLanguage ? byName : languageNamed(language.ownName);
}

QString languageForDesktop(const QList<InstalledLanguage>& installed, const QStringList& desktopLanguages)
{
    // Runs parallel to `installed`, so an index found here is valid there; unrecognised names stay
    // in as AnyLanguage.
    QList<QLocale::Language> languages;
    for (const InstalledLanguage& language : installed)
        languages.append(languageOf(language));
    for (const QString& tag : desktopLanguages) {
        const QLocale::Language wanted = QLocale(tag).language();
        // A tag QLocale can't read gives C. Letting AnyLanguage through would match the first
        // installed name that was not recognised.
        if (wanted == QLocale::C || wanted == QLocale::AnyLanguage)
            continue;
        // Desktop order wins over list order: with "fr-FR", "de-DE" and only English and German
        // installed, French finds nothing and German is returned.
        const qsizetype at = languages.indexOf(wanted);
        if (at >= 0)
            return installed[at].name;
    }
    return {};
}

QtTranslation::QtTranslation() : folder_(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) {}

QtTranslation::~QtTranslation()
{
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

bool QtTranslation::use(QLocale::Language language)
{
    // The old translator goes before anything can fail, so a false return leaves Qt's English
    // texts, not the previous language.
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    if (language == QLocale::English || language == QLocale::AnyLanguage || language == QLocale::C)
        return false;
    auto translator = std::make_unique<QTranslator>();
    // Qt's own folder first (on Debian /usr/share/qt6/translations); a copy
    // that carries its Qt beside the executable (the Windows zip) keeps them
    // in a "translations" folder there.
    QStringList folders{folder_};
    if (!programFolder_.isEmpty())
        folders << programFolder_ + QStringLiteral("/translations");
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    bool loaded = false;
    for (const QString& folder : folders) {
        if (translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            loaded = true;
            break;
        }
    }
    if (!loaded)
        return false;
    // The application does not take ownership; the move keeps the same object alive in the member
    // until it is removed.
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    return true;
}

}  // namespace tintwell
