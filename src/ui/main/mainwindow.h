#pragma once

#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "core/processlauncher.h"
#include "core/runlist.h"
#include "lang/programlanguages.h"
#include "ui/common/services.h"
#include "ui/common/windowtexts.h"

#include <QIcon>
#include <QMainWindow>

#include <memory>
#include <optional>
#include <vector>

class QPushButton;

class QTimer;

namespace tintwell {

class DestinationPage;
class FileOpenDialog;
class MainMenu;
class PreviewFolder;
class PreviewWindow;
class SourcePage;
class TabControl;
class ToolOutputWindow;

// The program's main window: a two-page wizard (source, then destination)
// that turns the user's choices into one command for the conversion tool.
// The pages and the menu bar build their own controls and take their own
// input; this window wires them to each other and to the launcher state,
// starts the job and opens the other windows. The launcher hands the tool's
// runs to its run list, which the tool output window shows; that window is
// built when the first run comes, not at start-up.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Services& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    LauncherState& state() { return state_; }
    const LauncherState& state() const { return state_; }

    // Puts `texts` on this window, its pages and its menus, and remembers
    // them for the windows it opens later.
    void applyLanguage(const LangText& texts);
    // The entries this window, its pages, its menus and its tool output
    // window show.
    std::vector<int> languageEntries() const;
    // The texts behind them, one set per part.
    std::vector<const WindowTexts*> languageTexts() const;

    // Where the tool's runs show (on Windows those of multiple-file jobs);
    // hidden until the first such Go!, and built when first asked for.
    ToolOutputWindow* toolOutput() const;
    // The preview windows open now, oldest first.
    std::vector<PreviewWindow*> previewWindows() const;
    // The private folders of the previews not yet closed.
    QStringList previewFolders() const;

    // A file or folder named when the program was started. A file is taken
    // as the single source, as if Browse had picked it; a folder opens
    // multiple-file mode on it. A missing file, or one the tool does not
    // read, gets a warning and changes nothing.
    void openStartPath(const QString& path);
    // A file or folder a later start of Tintwell handed over (or none): the
    // window comes to the front and opens it as openStartPath() does. While
    // a dialog of this window is open, that dialog comes to the front and
    // the path waits until it has closed, so that no page changes under it.
    void openHandedOverPath(const QString& path);

signals:
    // Exit button, Exit menu item or the window closed: the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void goToDestination();
    void pageChanged();
    void openAdvancedSwitches();
    // Shows the switch string the next jobs will carry on the Advanced button.
    void showSwitchesInForce();
    // The Go! command; true when the tool was started.
    bool startConversion();
    // Preview: the tool on the source picture (a multiple-file job's first,
    // or, with `pickPicture`, the one the user picks) into a private folder,
    // then the preview window on the picture and the result.
    void startPreview(bool pickPicture);
    // The Set path command; true when a tool file was picked.
    bool setToolPath();
    void openHelp();
    void openAbout();
    void chooseLanguage(int index);

private:
    void buildWindow();
    void connectControls();
    void startUp();

    void selectPage(int page);
    void storeSetting(SettingKey key, const QString& text);
    // Says that a setting was not kept, the first time only in a run.
    void reportStoreFailure(const Failure& failure, bool jobStarted);
    // A message in the current language.
    QString message(const MessageEntry& entry) const;
    // Both pages' notes show until the tool is found.
    void refreshToolNote();
    void endProgram();
    // Whether Tintwell may end with the tools still running in consoles of
    // their own: the user is asked, and Yes ends them first.
    bool mayEndWithRunningTools();

    // Where a tool's console of its own goes, and its texts (Windows).
    ConsoleLook consoleLook() const;

    // A preview from its start to its window's close: its folder (none for
    // the pictures of a real job), its run while that goes, its window.
    struct PreviewSession;
    void previewRunEnded(PreviewSession* session);
    // A preview view for the session, hidden, with what it needs.
    PreviewWindow* makePreviewWindow(PreviewSession* session);
    void openPreviewWindow(PreviewSession* session, const QString& original, const QString& result);
    void endPreview(PreviewSession* session);
    // Opens the view on a picture and its result after a real job.
    void comparePictures(const QString& original, const QString& result);
    QString previewFolderBase() const;

    void listLanguages();
    void loadLanguage(const QString& name);

    Services& services_;
    LauncherState state_;
    QIcon icon_;
    ProgramLanguages languages_;
    // The texts last applied: a window opened later takes them too.
    std::optional<LangText> appliedTexts_;
    bool ended_ = false;
    bool startedUp_ = false;  // from the end of startUp() on, changes are the user's
    bool storeFailureSaid_ = false;
    // A path handed over while a dialog was open, and the timer that looks
    // whether the dialog has closed.
    QString handedOverPath_;
    QTimer* handOverWait_ = nullptr;

    WindowTexts texts_;  // the window's own: its Exit button and the tool dialog's title
    TabControl* pages_ = nullptr;
    SourcePage* source_ = nullptr;
    DestinationPage* destination_ = nullptr;
    MainMenu* menu_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    FileOpenDialog* toolFileDialog_ = nullptr;
    // Declared before the runs: a preview's folder goes after its tool has.
    std::vector<std::unique_ptr<PreviewSession>> previews_;
    PreviewSession* startingPreview_ = nullptr;  // while the launcher starts its run
    // The notes a preview's run gets when it shows nothing.
    QString previewNotShownText_;
    QString previewNoOutputText_;
    // The runs Go! started; the output window shows them.
    RunList runs_;
    mutable ToolOutputWindow* toolOutput_ = nullptr;  // built by toolOutput()
};

}  // namespace tintwell
