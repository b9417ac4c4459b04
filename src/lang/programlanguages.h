#pragma once

#include "core/launcherstate.h"
#include "lang/languagelocale.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tintwell {

class MessageSink;

// The languages the program offers and the one in use: the list of
// languages.txt with each file's own name, the first start's pick from the
// desktop's languages, loading a language into the state's table, and Qt's
// own texts in that language.
class ProgramLanguages {
public:
    ProgramLanguages(const QString& dataFolder, MessageSink& messages);

    // Reads languages.txt; its names go into state.installedLanguages. Until
    // a language is chosen (`storedChoice` empty), the desktop's is taken
    // where one of the files is in it. Nothing is stored, so a later change
    // of the desktop's language is followed too.
    void list(LauncherState& state, const QString& storedChoice, const QStringList& desktopLanguages);
    const QList<InstalledLanguage>& languages() const { return languages_; }
    // The own names of the languages offered, English left out: whom the
    // About window credits.
    QStringList translations() const;

    // Reads the file of `name` into state.languageTexts. When the whole file
    // was read, `apply` gets the texts and Qt's own texts follow; otherwise
    // an error box says why.
    void load(const QString& name, LauncherState& state, const std::function<void(const LangText&)>& apply);

private:
    QString dataFolder_;
    MessageSink& messages_;
    QList<InstalledLanguage> languages_;
    QtTranslation qtTranslation_;
};

}  // namespace tintwell
