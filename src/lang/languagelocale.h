#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace tintwell {

// One line of languages.txt with what its file says of itself.
struct InstalledLanguage {
    QString name;     // the line: the file's base name and the stored value
    QString ownName;  // entry 70, the language's name in itself; the line when the file has none
};

// The languages of languages.txt, each with its own name read from its file.
// A file that is missing, unreadable or has no entry 70 gives the line
// itself.
QList<InstalledLanguage> installedLanguages(const QString& dataFolder);

// Entry 70 of the language file of `name`; empty when there is none.
QString languageOwnName(const QString& dataFolder, const QString& name);

// The language a language name means, in English ("German") or in itself
// ("Deutsch", "suomi"), whatever its letter case; QLocale::AnyLanguage when
// it names none.
QLocale::Language languageNamed(const QString& name);

// The language a language file is in: the one its file name says, else the
// one its own name says.
QLocale::Language languageOf(const InstalledLanguage& language);

// The first of `installed` in the first of the desktop's languages
// (QLocale::uiLanguages() order, "de-DE" or "fi") that any of them is in;
// empty when none is.
QString languageForDesktop(const QList<InstalledLanguage>& installed, const QStringList& desktopLanguages);

// Qt's own texts (the buttons of message boxes, a text box's menu) in the
// language chosen, where Qt ships a translation for it (qtbase_de.qm in Qt's
// translations folder, or a "translations" folder beside the executable).
// English, or a language Qt has no file for, leaves
// Qt's English texts.
class QtTranslation {
public:
    QtTranslation();
    ~QtTranslation();
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;

    // True when a translation of Qt is in use afterwards.
    bool use(QLocale::Language language);
    // Where Qt's translations are looked for; by default Qt's own folder.
    void setFolder(const QString& folder) { folder_ = folder; }
    // The program's data folder, whose "translations" folder is looked in
    // after Qt's: the Windows zip carries Qt's translations there.
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }

private:
    QString folder_;
    QString programFolder_;
    std::unique_ptr<QTranslator> translator_;
};

}  // namespace tintwell
