/*
 * Builds the menus from a table of rows and keeps the language items in step with the list it is
 * given. The constructor lists the rows, buildMenus makes them in order, and each menu or item is
 * written into its MainMenu member and registered for later translation. Language items are made
 * apart from the table, one per slot, and showLanguages names and reveals those in use. A click
 * emits languageChosen with an index, which languageName turns into a name and checkLanguage into
 * the check mark.
 */
#include "ui/main/mainmenu.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

#include <span>

namespace tintwell {

namespace {

// One row of the menu table: a menu, an item or a separator, the member that
// keeps it, its object name, the menu it belongs to ("" for the bar), its
// built-in caption and its language entry.
class MenuRow {
public:
    enum class Kind { Menu, Item, Separator };

    // The member's type picks the constructor, QMenu* or QAction*, and so the kind. Its address is
    // kept, so the member must outlive the call to make().
    MenuRow(QMenu*& member, const char* name, const char* parent, QString caption, Translation translation)
        : kind(Kind::Menu), name(name), parent(parent), caption(std::move(caption)), translation(translation),
          menu_(&member)
    {
    }
    MenuRow(QAction*& member, const char* name, const char* parent, QString caption, Translation translation)
        : kind(Kind::Item), name(name), parent(parent), caption(std::move(caption)), translation(translation),
          item_(&member)
    {
    }
    // A separator, kept by nobody.
    MenuRow(const char* name, const char* parent) : kind(Kind::Separator), name(name), parent(parent) {}

    Kind kind;
    const char* name;
    const char* parent;
    QString caption;
    Translation translation;

    QObject* make(QMenuBar* bar, QMenu* parentMenu) const
    {
        // Only a menu may lack a parent, and then goes on the bar; items and separators
        // dereference parentMenu.
        switch (kind) {
        case Kind::Menu:
            *menu_ = parentMenu ? parentMenu->addMenu(caption) : bar->addMenu(caption);
            return *menu_;
        case Kind::Item:
            *item_ = parentMenu->addAction(caption);
            return *item_;
        case Kind::Separator:
            return parentMenu->addSeparator();
        }
        return nullptr;
    }

private:
    QMenu** menu_ = nullptr;
    QAction** item_ = nullptr;
};

// A parent's row must come before its children's, as the lookup knows only menus already made:
// mnuFile is there when mnuPath asks for it.
void buildMenus(std::span<const MenuRow> rows, QMenuBar* bar, WindowTexts& texts)
{
    QHash<QByteArray, QMenu*> menus;
    for (const MenuRow& row : rows) {
        QMenu* parent = menus.value(QByteArray(row.parent), nullptr);
        QObject* made = row.make(bar, parent);
        made->setObjectName(QString::fromLatin1(row.name));
        // Actions and separators fail this cast, so only menus can become parents.
        if (auto* menu = qobject_cast<QMenu*>(made))
            menus.insert(QByteArray(row.name), menu);
        texts.add(made, row.caption, row.translation);
    }
}

}  // namespace

MainMenu::MainMenu(QMenuBar* bar) : QObject(bar)
{
    setObjectName(QStringLiteral("mainMenu"));
    const MenuRow rows[] = {
        {fileMenu, "mnuFile", "", QString::fromUtf8(langentry::fileMenuBuiltIn), {langentry::fileMenu}},
        {setPathItem, "mnuPath", "mnuFile", QString::fromUtf8(langentry::setPathItemBuiltIn), {langentry::setPathItem}},
        {languagesMenu, "mnuLangSel", "mnuFile", "&Languages", {langentry::languagesMenu}},
        {"mnuEmpty", "mnuFile"},
        {exitItem, "mnuExit", "mnuFile", "E&xit", {langentry::exitCaption}},
        {helpMenu, "mnuHelp", "", "&Help", {langentry::helpMenu}},
        {howToUseItem, "mnuHow", "mnuHelp", "How to &use?...", {langentry::howToUseItem}},
        {"mnuEmpty2", "mnuHelp"},
        {aboutItem, "mnuAbout", "mnuHelp", QStringLiteral("&About %1...").arg(productName()), {langentry::aboutItem}},
    };
    buildMenus(rows, bar, texts_);

    // The language items follow the language list, not a language file.
    for (int index = 0; index < int(languageItems.size()); ++index) {
        QAction* item = languagesMenu->addAction(index == 0 ? QStringLiteral("English") : QString());
        item->setObjectName(QStringLiteral("mnuLang_%1").arg(index));
        item->setCheckable(true);
        item->setVisible(index == 0);
        // Calling setChecked() does not fire triggered, so moving the check mark in code emits no
        // languageChosen.
        connect(item, &QAction::triggered, this, [this, index] { emit languageChosen(index); });
        languageItems[index] = item;
    }

    howToUseItem->setShortcut(QKeySequence(Qt::Key_F1));
    howToUseItem->setShortcutContext(Qt::WindowShortcut);
}

void MainMenu::showLanguages(const QStringList& names, const QStringList& captions, const QString& current)
{
    for (int index = 0; index < names.size() && index < int(languageItems.size()); ++index) {
        QAction* item = languageItems[index];
        languageNames_[index] = names[index];
        // A name is shown as written: an "&" in it is no access key.
        QString caption = index < captions.size() ? captions[index] : names[index];
        // Doubling makes Qt draw one plain "&": "A&B" is set as "A&&B". languageNames_ keeps the
        // undoubled name.
        item->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setVisible(true);
        if (names[index] == current)
            item->setChecked(true);
    }
}

// The index must be within languageNames_; a slot not yet filled gives a null string, except item
// 0.
QString MainMenu::languageName(int index) const
{
    // Item 0 is English until languages.txt says otherwise.
    if (index == 0 && languageNames_[0].isNull())
        return QStringLiteral("English");
    return languageNames_[index];
}

void MainMenu::checkLanguage(int index)
{
    // Qt toggles a clicked item before triggered arrives. With item 0 checked and item 2 clicked,
    // both are checked until this loop clears them; clicking the checked item unchecks it, and the
    // line after the loop restores it.
    for (QAction* item : languageItems)
        item->setChecked(false);
    languageItems[index]->setChecked(true);
}

}  // namespace tintwell
