#pragma once

#include "core/product.h"
#include "ui/common/windowtexts.h"

#include <QObject>
#include <QStringList>

#include <array>

class QAction;
class QMenu;
class QMenuBar;

namespace tintwell {

// The main window's menu bar: File (Set path, Languages, Exit) and Help (How
// to use, About). The main window wires its items to the commands.
class MainMenu : public QObject {
    Q_OBJECT
public:
    explicit MainMenu(QMenuBar* bar);

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

    // Shows the languages as the language items, in order, at most
    // maxLanguages of them, each by its own name ("Deutsch"), and checks the
    // one named `current` (exactly, by its languages.txt line).
    void showLanguages(const QStringList& names, const QStringList& captions, const QString& current);
    // The languages.txt line of language item `index`: its file's name and
    // what is stored, whatever the item shows.
    QString languageName(int index) const;
    // Checks item `index` and no other.
    void checkLanguage(int index);

    QMenu* fileMenu = nullptr;
    QAction* setPathItem = nullptr;
    QMenu* languagesMenu = nullptr;
    std::array<QAction*, maxLanguages> languageItems{};
    QAction* exitItem = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* howToUseItem = nullptr;
    QAction* aboutItem = nullptr;

signals:
    void languageChosen(int index);

private:
    WindowTexts texts_;
    std::array<QString, maxLanguages> languageNames_{};
};

}  // namespace tintwell
