#pragma once

#include "core/launcherstate.h"
#include "core/product.h"
#include "ui/common/services.h"

#include <QIcon>
#include <QMainWindow>

#include <array>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace tintwell {

class DriveList;
class FileList;
class FileOpenDialog;
class FolderList;
class TabControl;

// The program's main window: a two-page wizard (source, then destination)
// that turns the user's choices into one command for the conversion tool.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(Services& services, QWidget* parent = nullptr);

    LauncherState& state() { return state_; }
    const LauncherState& state() const { return state_; }

signals:
    // Exit button, Exit menu item or the window closed: the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void optFileS_Click();
    void optFileM_Click();
    void txtSource_Change();
    void cmdSource_Click();
    void Dir2_Change();
    void Drive2_Change();
    void optTypeI1_Click(int index);
    void cmdNext_Click();
    void SSTab1_Click();

    void Drive1_Change();
    void Dir1_Change();
    void cmdPrev_Click();
    void cmdSwitches_Click();
    void cmdReduce_Click();
    void cmdExit_Click();
    void mnuPath_Click();
    void mnuExit_Click();
    void mnuHow_Click();
    void mnuAbout_Click();
    void mnuLang_Click(int index);

private:
    void buildWindow();
    void buildSourcePage();
    void buildDestinationPage();
    void buildMenus();
    void Form_Load();

    void refreshInputSummary();
    void selectPage(int page);
    void warnNoSingleSource();
    void useSourceFile(const QString& fileName, const QString& fileTitle);
    bool acceptsDroppedFile() const;
    bool moveFolderListToDrive(FolderList* folders, DriveList* drives);
    void endProgram();

    void ListLanguages();
    void AddLanguage(const QString& name, int index);
    void LoadLanguage(const QString& name);
    void ApplyLanguage();
    void applyLanguageTo(QWidget* window) const;

    Services& services_;
    LauncherState state_;
    QIcon icon_;
    // The texts last applied: a window opened later takes them too.
    std::optional<LangText> appliedTexts_;
    bool ended_ = false;

    TabControl* SSTab1 = nullptr;
    QPushButton* cmdExit = nullptr;

    QRadioButton* optFileS = nullptr;
    QRadioButton* optFileM = nullptr;
    QGroupBox* frameSourceS = nullptr;
    QLineEdit* txtSource = nullptr;
    QPushButton* cmdSource = nullptr;
    QGroupBox* frameSourceM = nullptr;
    DriveList* Drive2 = nullptr;
    FolderList* Dir2 = nullptr;
    QLabel* lblStart = nullptr;
    QLineEdit* txtContains = nullptr;
    QLabel* lblFType = nullptr;
    std::array<QRadioButton*, 3> optTypeI1{};
    FileList* File1 = nullptr;
    QPushButton* cmdNext = nullptr;

    QGroupBox* frameDestination = nullptr;
    DriveList* Drive1 = nullptr;
    FolderList* Dir1 = nullptr;
    QLabel* lblNewName = nullptr;
    QLineEdit* txtName = nullptr;
    QCheckBox* chkName = nullptr;
    QCheckBox* chkOverw = nullptr;
    QLabel* lblOut = nullptr;
    QRadioButton* optTYpe1 = nullptr;
    QRadioButton* optType2 = nullptr;
    QRadioButton* optType3 = nullptr;
    QPushButton* cmdSwitches = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdReduce = nullptr;
    QLabel* lblCapInput = nullptr;
    QLabel* lblInput = nullptr;
    QLabel* lblCapOutput = nullptr;
    QLabel* lblOPath = nullptr;

    QMenu* mnuFile = nullptr;
    QMenu* mnuLangSel = nullptr;
    QMenu* mnuHelp = nullptr;
    std::array<QAction*, maxLanguages> mnuLang{};

    FileOpenDialog* dlgOpen = nullptr;
    FileOpenDialog* dlgBright = nullptr;
};

}  // namespace tintwell
