#pragma once

#include "core/launcherstate.h"
#include "ui/common/services.h"
#include "ui/common/windowtexts.h"

#include <QIcon>
#include <QMainWindow>

#include <optional>

class QPushButton;

namespace tintwell {

class DestinationPage;
class DriveList;
class FileOpenDialog;
class FolderList;
class MainMenu;
class SourcePage;
class TabControl;

// The program's main window: a two-page wizard (source, then destination)
// that turns the user's choices into one command for the conversion tool.
// The pages and the menu bar build their own controls; this window wires them
// to the launcher state and opens the other windows.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(Services& services, QWidget* parent = nullptr);

    LauncherState& state() { return state_; }
    const LauncherState& state() const { return state_; }

    // Puts `texts` on this window, its pages and its menus, and remembers
    // them for the windows it opens later.
    void applyLanguage(const LangText& texts);
    // The entries this window, its pages and its menus show.
    std::vector<int> languageEntries() const;

signals:
    // Exit button, Exit menu item or the window closed: the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void useSingleFile();
    void useMultipleFiles();
    void sourceFileEdited();
    void browseForSourceFile();
    void sourceFolderChanged();
    void sourceDriveChanged();
    void inputTypeChosen(int index);
    void goToDestination();
    void pageChanged();

    void destinationDriveChanged();
    void destinationFolderChanged();
    void backToSource();
    void openAdvancedSwitches();
    void startConversion();
    void setToolPath();
    void openHelp();
    void openAbout();
    void chooseLanguage(int index);

private:
    void buildWindow();
    void connectControls();
    void startUp();

    void refreshInputSummary();
    void selectPage(int page);
    void warnNoSingleSource();
    void useSourceFile(const QString& fileName, const QString& fileTitle);
    bool acceptsDroppedFile() const;
    bool moveFolderListToDrive(FolderList* folders, DriveList* drives);
    void endProgram();

    void listLanguages();
    void loadLanguage(const QString& name);

    Services& services_;
    LauncherState state_;
    QIcon icon_;
    // The texts last applied: a window opened later takes them too.
    std::optional<LangText> appliedTexts_;
    bool ended_ = false;

    WindowTexts texts_;  // the window's own: its Exit button and its dialogs' titles
    TabControl* pages_ = nullptr;
    SourcePage* source_ = nullptr;
    DestinationPage* destination_ = nullptr;
    MainMenu* menu_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    FileOpenDialog* sourceFileDialog_ = nullptr;
    FileOpenDialog* toolFileDialog_ = nullptr;
};

}  // namespace tintwell
