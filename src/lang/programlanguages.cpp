/*
 * Keeps the list of installed languages between calls: list() fills it and translations() reads
 * it, so translations() is empty before list() has run. load() does not consult that list; it goes
 * by the name it is given.
 */
#include "lang/programlanguages.h"

#include "core/messagesink.h"
#include "core/product.h"
#include "lang/loadlanguage.h"

namespace tintwell {

ProgramLanguages::ProgramLanguages(const QString& dataFolder, MessageSink& messages)
    : dataFolder_(dataFolder), messages_(messages)
{
    qtTranslation_.setProgramFolder(dataFolder);
}

void ProgramLanguages::list(LauncherState& state, const QString& storedChoice, const QStringList& desktopLanguages)
{
    languages_ = installedLanguages(dataFolder_);
    // Stops at the shorter of the two: names beyond the state's slots stay only in languages_, and
    // slots beyond the last name keep what they held.
    for (int index = 0; index < languages_.size() && index < int(state.installedLanguages.size()); ++index)
        state.installedLanguages[index] = languages_[index].name;
    if (storedChoice.isEmpty()) {
        const QString desktop = languageForDesktop(languages_.mid(0, maxLanguages), desktopLanguages);
        // Without a match the state's current language stays as it was.
        if (!desktop.isEmpty())
            state.currentLanguage = desktop;
    }
}

QStringList ProgramLanguages::translations() const
{
    QStringList ownNames;
    for (const InstalledLanguage& language : languages_.mid(0, maxLanguages)) {
        if (language.name != defaultLanguage())
            ownNames << language.ownName;
    }
    return ownNames;
}

void ProgramLanguages::load(const QString& name, LauncherState& state,
                            const std::function<void(const LangText&)>& apply)
{
    const LanguageLoad load = loadLanguage(dataFolder_, name, state.languageTexts);
    if (load.apply) {
        apply(state.languageTexts);
        // The language's own name comes from the table just read, so this works only after a
        // successful load.
        qtTranslation_.use(languageOf({name, state.languageTexts.entry(langentry::languageName)}));
    } else
        messages_.show(MessageLevel::Error, defaultMessageTitle(), load.errorText);
}

}  // namespace tintwell
