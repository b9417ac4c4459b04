#include "ui/main/mainwindow.h"

#include "core/gocommand.h"
#include "core/messagesink.h"
#include "core/preview.h"
#include "core/picturejob.h"
#include "core/product.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "core/toolconsole.h"
#include "core/toolfile.h"
#include "ui/common/accesskeyguard.h"
#include "ui/common/appicon.h"
#include "ui/common/controltable.h"
#include "ui/common/filedialog.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/twips.h"
#include "ui/help/aboutdialog.h"
#include "ui/help/helpwindow.h"
#include "ui/main/destinationpage.h"
#include "ui/main/mainmenu.h"
#include "ui/main/sourcepage.h"
#include "ui/output/tooloutputwindow.h"
#include "ui/preview/previewwindow.h"
#include "ui/switches/switchesdialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QDir>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace tintwell {

namespace {

// The type list's name of the tool, with its pattern after it.
constexpr const char* toolTypeBuiltIn = "Bright Executable";
constexpr const char* toolTypePattern = " (bright.exe)|bright.exe";

}  // namespace

struct MainWindow::PreviewSession {
    std::unique_ptr<PreviewFolder> folder;
    QPointer<ToolRun> run;
    QString picture;
    QString output;
    // Made hidden when a preview's run starts, to read the original; shown
    // once the run has ended well.
    QPointer<PreviewWindow> window;

    ~PreviewSession()
    {
        // The view lets go of the pictures before their folder goes.
        delete window.data();
    }
};

MainWindow::MainWindow(Services& services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      icon_(applicationIcon()),
      languages_(dataFolderFor(services.programFolder), services.messages)
{
    setObjectName(QStringLiteral("frmMain"));
    buildWindow();
    connectControls();
    startUp();
}

MainWindow::~MainWindow()
{
    services_.launcher.setRunSink(nullptr);
    // The runs still going end with the list, after this window's parts:
    // a preview's end must not reach them then.
    for (const auto& session : previews_) {
        if (session->run)
            disconnect(session->run, nullptr, this, nullptr);
    }
    disconnect(&runs_, nullptr, this, nullptr);
    // The window lets go of the runs before they end.
    delete toolOutput_;
}

void MainWindow::buildWindow()
{
    setWindowIcon(icon_);
    // The window has one size, so it offers no maximise button: the buttons
    // are chosen (CustomizeWindowHint) rather than the platform's full set.
    // Minimise stays, as on any main window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // A file dropped anywhere on the window goes to the source page.
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    // The tab control fills the window; the Exit button sits on top of it,
    // outside the pages, so it shows on both.
    central->setFixedSize(twipsSize(8655, 5175));
    setCentralWidget(central);

    pages_ = new TabControl(central);
    pages_->setObjectName(QStringLiteral("SSTab1"));
    pages_->setGeometry(twipsRect(0, 0, 8655, 5175));
    source_ = new SourcePage(pages_, state_, services_.messages, services_.filePicker);
    destination_ = new DestinationPage(pages_, state_.languageTexts, services_.messages);

    const ControlRow rows[] = {
        {exitButton_, "cmdExit", "", {7260, 4680, 1275, 375}, "E&xit", {langentry::exitCaption}},
    };
    buildControls(rows, central, [](QWidget* control, const QRect& rect) { control->setGeometry(rect); }, texts_);
    exitButton_->raise();

    menu_ = new MainMenu(menuBar());
    keepAccessKeysOutOfBoxes(this);

    const QString toolDialogTitle = QStringLiteral("Path for Bright.exe");
    toolFileDialog_ = new FileOpenDialog(services_.filePicker, QStringLiteral("dlgBright"), this);
    toolFileDialog_->setTitle(toolDialogTitle);
    const QString toolFilter = QLatin1String(toolTypeBuiltIn) + QLatin1String(toolTypePattern);
    toolFileDialog_->setFilter(toolFilter);
    texts_.add([this](const QString& text) { toolFileDialog_->setFilter(text); }, toolFilter,
               {langentry::fileTypeTool, "", toolTypePattern});
    texts_.addTitle([this](const QString& text) { toolFileDialog_->setTitle(text); }, toolDialogTitle,
                    {langentry::setPathItem});

    // Each run Go! starts goes to the run list; the output window, made
    // with the first run, shows itself.
    runs_.setConsoleLook([this] { return consoleLook(); });
    services_.launcher.setRunSink(&runs_);
    connect(&runs_, &RunList::runAdded, this, [this](ToolRun* run) {
        toolOutput();
        if (startingPreview_)
            startingPreview_->run = run;
    });
    // A preview's run that shows nothing says why in the output window.
    previewNotShownText_ = QStringLiteral("The preview is not shown: the tool did not end cleanly (%1).");
    texts_.add([this](const QString& text) { previewNotShownText_ = text; }, previewNotShownText_,
               {langentry::previewNotShown});
    previewNoOutputText_ = QStringLiteral("The preview is not shown: the tool wrote no %1.");
    texts_.add([this](const QString& text) { previewNoOutputText_ = text; }, previewNoOutputText_,
               {langentry::previewNoOutput});
    connect(&runs_, &RunList::jobAdded, this, [this] { toolOutput(); });

    setFixedSize(sizeHint());
}

void MainWindow::connectControls()
{
    connect(source_, &SourcePage::fileModeChanged, destination_, &DestinationPage::useFileMode);
    connect(source_, &SourcePage::inputTypeChosen, this,
            [this](InputType type) { useInputType(state_, type); });
    connect(source_, &SourcePage::loadPathChanged, this, [this](const QString& path) {
        // The list moving to the stored folder while the window starts is not
        // the user's change: a start leaves the store as it found it.
        if (startedUp_)
            storeSetting(settingkeys::loadPath, path);
    });
    connect(source_, &SourcePage::nextPressed, this, &MainWindow::goToDestination);

    connect(destination_, &DestinationPage::outputFolderChanged, this,
            [this](const QString& path) { state_.savePath = path; });
    connect(destination_, &DestinationPage::previousPressed, this, [this] { selectPage(0); });
    connect(destination_, &DestinationPage::advancedPressed, this, &MainWindow::openAdvancedSwitches);
    connect(destination_, &DestinationPage::goPressed, this, &MainWindow::startConversion);
    connect(destination_, &DestinationPage::previewPressed, this, &MainWindow::startPreview);

    connect(pages_, &TabControl::clicked, this, &MainWindow::pageChanged);
    connect(exitButton_, &QPushButton::clicked, this, &MainWindow::endProgram);

    connect(menu_->setPathItem, &QAction::triggered, this, &MainWindow::setToolPath);
    connect(menu_->exitItem, &QAction::triggered, this, &MainWindow::endProgram);
    connect(menu_->howToUseItem, &QAction::triggered, this, &MainWindow::openHelp);
    connect(menu_->aboutItem, &QAction::triggered, this, &MainWindow::openAbout);
    connect(menu_, &MainMenu::languageChosen, this, &MainWindow::chooseLanguage);
}

void MainWindow::startUp()
{
    setWindowTitle(productName() + QLatin1Char(' ') + versionMajorMinor());

    // A settings file that was not read is said once, below, in the
    // language; the writes it refuses meanwhile say nothing more.
    const std::optional<Failure> unreadStore = services_.store.unread();
    if (unreadStore)
        storeFailureSaid_ = true;
    loadState(state_, services_.store, services_.programFolder, services_.startFolder);

    destination_->showStoredState(
        state_, storedInteger(readSetting(services_.store, settingkeys::overwrite, QStringLiteral("0"))) == 1);
    source_->showStoredState();
    selectPage(0);
    useInputType(state_, source_->inputType());

    // A tool that is not where the setting says is looked for from the
    // start folder, not from a folder the user cannot use.
    toolFileDialog_->setInitialDir(findToolFile(state_.brightPath).found || services_.startFolder.isEmpty()
                                       ? state_.brightPath
                                       : services_.startFolder);
    refreshToolNote();

    listLanguages();
    loadLanguage(state_.currentLanguage);
    if (unreadStore) {
        const QString file = unreadStore->where;
        services_.messages.show(MessageLevel::Warning, defaultMessageTitle(),
                                message(langentry::settingsNotRead)
                                    .arg(file, QLocale().formattedDataSize(QFileInfo(file).size())));
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    startedUp_ = true;
}

// --- Pages --------------------------------------------------------------

void MainWindow::openHandedOverPath(const QString& path)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (!path.isEmpty())
        handedOverPath_ = path;  // the newest start's wins
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
        if (!handOverWait_) {
            handOverWait_ = new QTimer(this);
            handOverWait_->setInterval(200);
            connect(handOverWait_, &QTimer::timeout, this, [this] {
                if (!QApplication::activeModalWidget()) {
                    handOverWait_->stop();
                    openHandedOverPath(QString());
                }
            });
        }
        if (!handedOverPath_.isEmpty())
            handOverWait_->start();
        return;
    }
    if (!handedOverPath_.isEmpty())
        openStartPath(std::exchange(handedOverPath_, QString()));
}

void MainWindow::openStartPath(const QString& path) { source_->openStartPath(path); }

void MainWindow::selectPage(int page) { pages_->setCurrentIndex(page); }

void MainWindow::goToDestination()
{
    switch (source_->takeSource()) {
    case SourcePage::SourceTaken::BoxEmpty: selectPage(0); return;
    case SourcePage::SourceTaken::Refused: return;
    case SourcePage::SourceTaken::Yes: break;
    }
    destination_->showInput(source_->inputSummary());
    selectPage(1);
}

void MainWindow::pageChanged()
{
    // The summary names what will be converted: what the source box says.
    if (pages_->currentIndex() == 1) {
        switch (source_->takeSource()) {
        case SourcePage::SourceTaken::BoxEmpty: selectPage(0); return;
        case SourcePage::SourceTaken::Refused:
            selectPage(0);
            source_->putFocusOn(JobConcern::SourceFile);
            return;
        case SourcePage::SourceTaken::Yes: break;
        }
    }
    destination_->showInput(source_->inputSummary());
}

void MainWindow::openAdvancedSwitches()
{
    // The dialog opens fresh: the switches of an earlier OK are gone until
    // its own OK gives new ones.
    state_.switchString.clear();
    auto* dialog = new SwitchesDialog(services_.filePicker, services_.messages, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (appliedTexts_)
        dialog->applyLanguage(*appliedTexts_);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result == QDialog::Accepted)
            state_.switchString = dialog->switches();
        showSwitchesInForce();
    });
    dialog->open();
}

void MainWindow::showSwitchesInForce() { destination_->showSwitchesInForce(state_.switchString.text.trimmed()); }

bool MainWindow::startConversion()
{
    JobChoices choices = destination_->choices();
    choices.inputType = source_->inputType();
    choices.namePrefix = source_->namePrefix();
    const JobOutcome outcome =
        startJob(state_, choices, services_.store, services_.launcher, services_.messages, nativePathStyle());
    // After a refusal the focus goes to the box it is about.
    if (outcome.concern == JobConcern::NamePrefix || outcome.concern == JobConcern::SourceFile) {
        selectPage(0);
        source_->putFocusOn(outcome.concern);
    } else {
        destination_->putFocusOn(outcome.concern);
    }
    if (outcome.storeFailure)
        reportStoreFailure(*outcome.storeFailure, outcome.started);
    // The tool may have gone since the last look.
    refreshToolNote();
    // The user pressed Go! to convert and chose to show where the tool is:
    // once it is picked, the job goes on as pressed, with nothing more to
    // press. A cancelled dialog leaves everything as it was.
    if (outcome.toolPathWanted && setToolPath())
        return startConversion();
    return outcome.started;
}

// --- Preview -------------------------------------------------------------

QString MainWindow::previewFolderBase() const
{
    return services_.previewFolderBase.isEmpty() ? QDir::tempPath() : services_.previewFolderBase;
}

void MainWindow::startPreview(bool pickPicture)
{
    JobChoices choices = destination_->choices();
    choices.inputType = source_->inputType();
    choices.namePrefix = source_->namePrefix();
    useInputType(state_, choices.inputType);
    QString picture;
    if (state_.fileMode == FileMode::Single) {
        picture = withTrailingSeparator(state_.loadPath) + state_.imageBaseName + state_.imageExtension;
        if (!QFileInfo(picture).isFile()) {
            services_.messages.show(MessageLevel::Warning, defaultMessageTitle(),
                                    message(langentry::sourceNotFound).arg(QDir::toNativeSeparators(picture)));
            selectPage(0);
            source_->putFocusOn(JobConcern::SourceFile);
            return;
        }
    } else if (pickPicture) {
        // Any of the job's pictures, in the job's folder: the dialog offers
        // what the job's pattern takes.
        const QString pattern = choices.namePrefix + QLatin1Char('*') + state_.inputExtension;
        FileOpenDialog dialog(services_.filePicker, QStringLiteral("dlgPreviewPicture"), this);
        dialog.setInitialDir(state_.loadPath);
        dialog.setTitle(languageText(state_.languageTexts, langentry::previewTitle, "Preview"));
        dialog.setFilter(QLatin1String(inputTypeInfo(choices.inputType).description) + QStringLiteral(" (") + pattern +
                         QStringLiteral(")|") + pattern);
        switch (dialog.open(this)) {
        case DialogResult::Cancelled:
            return;
        case DialogResult::Failed:
            services_.messages.show(MessageLevel::Error, defaultMessageTitle(), dialog.errorDescription());
            return;
        case DialogResult::Picked:
            picture = dialog.fileName();
            break;
        }
        if (!QFileInfo(picture).isFile()) {
            services_.messages.show(MessageLevel::Warning, defaultMessageTitle(),
                                    message(langentry::sourceNotFound).arg(QDir::toNativeSeparators(picture)));
            return;
        }
    } else {
        picture = firstMatchingPicture(state_.loadPath, choices.namePrefix, state_.inputExtension);
        if (picture.isEmpty()) {
            const QString pattern =
                withTrailingSeparator(state_.loadPath) + choices.namePrefix + QLatin1Char('*') + state_.inputExtension;
            services_.messages.show(MessageLevel::Warning, defaultMessageTitle(),
                                    message(langentry::previewNoPicture).arg(QDir::toNativeSeparators(pattern)));
            selectPage(0);
            source_->putFocusOn(JobConcern::NamePrefix);
            return;
        }
    }

    QString error;
    auto session = std::make_unique<PreviewSession>();
    session->folder = PreviewFolder::make(previewFolderBase(), &error);
    if (!session->folder) {
        services_.messages.show(MessageLevel::Error, defaultMessageTitle(),
                                message(langentry::previewFolderNotMade)
                                    .arg(QDir::toNativeSeparators(previewFolderBase()), error));
        return;
    }
    session->picture = picture;
    startingPreview_ = session.get();
    const PreviewOutcome outcome = tintwell::startPreview(state_, choices, picture, *session->folder,
                                                          services_.launcher, services_.messages, nativePathStyle());
    startingPreview_ = nullptr;
    refreshToolNote();
    // As for Go!: once the tool is picked, the preview goes on as pressed.
    if (outcome.toolPathWanted && setToolPath()) {
        startPreview(pickPicture);
        return;
    }
    if (!outcome.started) {
        // The folder goes with the session.
        destination_->putFocusOn(outcome.concern);
        return;
    }
    session->output = outcome.outputPath;
    PreviewSession* started = session.get();
    previews_.push_back(std::move(session));
    // Every system's launcher hands a preview's run over to follow; one
    // that shows none leaves no end to wait for, and the folder stays
    // until Tintwell ends.
    if (started->run) {
        connect(started->run, &ToolRun::ended, this, [this, started] { previewRunEnded(started); });
        // The view is made now, hidden, and reads the original while the
        // tool works: once it ends, only the result is left to read.
        makePreviewWindow(started)->readPicture(PreviewWindow::Side::Original, started->picture);
    }
}

void MainWindow::previewRunEnded(PreviewSession* session)
{
    ToolRun* run = session->run;
    if (!run || !run->end())
        return;
    QString note;
    if (!run->end()->succeeded()) {
        note = previewNotShownText_;
        note.replace(QStringLiteral("%1"), toolOutput()->endText(*run->end()));
    } else if (!QFileInfo(session->output).isFile()) {
        note = previewNoOutputText_;
        note.replace(QStringLiteral("%1"), QDir::toNativeSeparators(session->output));
    }
    if (!note.isEmpty()) {
        run->addNote(note);
        endPreview(session);
        return;
    }
    openPreviewWindow(session, session->picture, session->output);
}

void MainWindow::comparePictures(const QString& original, const QString& result)
{
    // The user's own files: nothing of this view's is removed when it closes.
    auto session = std::make_unique<PreviewSession>();
    PreviewSession* shown = session.get();
    previews_.push_back(std::move(session));
    openPreviewWindow(shown, original, result);
}

PreviewWindow* MainWindow::makePreviewWindow(PreviewSession* session)
{
    auto* view = new PreviewWindow(this);
    view->setWindowIcon(icon_);
    if (appliedTexts_)
        view->applyLanguage(*appliedTexts_);
    session->window = view;
    connect(view, &PreviewWindow::closed, this, [this, session] { endPreview(session); });
    // Go! there is the page's Go!: the real job, with the switches just seen.
    connect(view, &PreviewWindow::goPressed, this, [this, view] {
        if (startConversion())
            view->close();
    });
    view->setReaderTexts(state_.languageTexts);
    return view;
}

void MainWindow::openPreviewWindow(PreviewSession* session, const QString& original, const QString& result)
{
    // A preview's view was made when its run started and has the original.
    PreviewWindow* view = session->window;
    if (view) {
        view->readPicture(PreviewWindow::Side::Result, result);
    } else {
        view = makePreviewWindow(session);
        view->showPictures(original, result);
    }
    view->show();
    view->raise();
    view->activateWindow();
}

void MainWindow::endPreview(PreviewSession* session)
{
    const auto found = std::find_if(previews_.begin(), previews_.end(),
                                    [session](const auto& held) { return held.get() == session; });
    if (found == previews_.end())
        return;
    std::unique_ptr<PreviewSession> ending = std::move(*found);
    previews_.erase(found);
    if (ending->run)
        disconnect(ending->run, nullptr, this, nullptr);
    // The view may be closing in a handler of its own: it goes once that
    // has returned. Its folder goes now.
    if (PreviewWindow* view = ending->window) {
        ending->window = nullptr;
        view->hide();
        view->deleteLater();
    }
}

std::vector<PreviewWindow*> MainWindow::previewWindows() const
{
    std::vector<PreviewWindow*> windows;
    for (const auto& session : previews_) {
        if (session->window && !session->window->isHidden())
            windows.push_back(session->window);
    }
    return windows;
}

QStringList MainWindow::previewFolders() const
{
    QStringList folders;
    for (const auto& session : previews_) {
        if (session->folder)
            folders << session->folder->outerPath();
    }
    return folders;
}

void MainWindow::refreshToolNote()
{
    const bool found = findToolFile(state_.brightPath).found;
    source_->showToolFound(found);
    destination_->showToolFound(found);
}

void MainWindow::endProgram()
{
    if (ended_ || !mayEndWithRunningTools())
        return;
    ended_ = true;
    emit programEnded();
    close();
}

bool MainWindow::mayEndWithRunningTools()
{
    const int running = services_.launcher.runningToolCount();
    if (running == 0)
        return true;
    switch (services_.messages.ask(defaultMessageTitle(), message(langentry::toolsStillRunning).arg(running))) {
    case Answer::Yes:
        services_.launcher.endRunningTools();
        return true;
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    endProgram();
    if (ended_)
        event->accept();
    else
        event->ignore();
}

// --- Menu commands -------------------------------------------------------

bool MainWindow::setToolPath()
{
    switch (toolFileDialog_->open(this)) {
    case DialogResult::Cancelled:
        return false;
    case DialogResult::Failed:
        services_.messages.show(MessageLevel::Error, defaultMessageTitle(), toolFileDialog_->errorDescription());
        return false;
    case DialogResult::Picked:
        state_.brightPath = toolFileDialog_->fileName();
        refreshToolNote();
        storeSetting(settingkeys::brightPath, state_.brightPath);
        return true;
    }
    return false;
}

void MainWindow::openHelp()
{
    const HelpFolders folders{dataFolderFor(services_.programFolder), services_.userDataFolder, state_.currentLanguage};
    auto* help = new HelpWindow(folders, state_.languageTexts, services_.messages, icon_, this);
    help->setAttribute(Qt::WA_DeleteOnClose);
    if (appliedTexts_)
        help->applyLanguage(*appliedTexts_);
    help->open();
}

void MainWindow::openAbout()
{
    auto* about = new AboutDialog(icon_, licenceFileFor(services_.programFolder), this);
    about->setTranslations(languages_.translations());
    about->setAttribute(Qt::WA_DeleteOnClose);
    if (appliedTexts_)
        about->applyLanguage(*appliedTexts_);
    about->open();
}

// --- Languages -----------------------------------------------------------

void MainWindow::listLanguages()
{
    languages_.list(state_, readSetting(services_.store, settingkeys::language, QString()),
                    services_.desktopLanguages);
    QStringList names;
    QStringList captions;
    for (const InstalledLanguage& language : languages_.languages()) {
        names << language.name;
        captions << language.ownName;
    }
    menu_->showLanguages(names, captions, state_.currentLanguage);
}

void MainWindow::loadLanguage(const QString& name)
{
    languages_.load(name, state_, [this](const LangText& texts) { applyLanguage(texts); });
}

void MainWindow::applyLanguage(const LangText& texts)
{
    appliedTexts_ = texts;
    // The file dialogs every window opens from here on.
    services_.filePicker.applyLanguage(texts);
    menu_->applyLanguage(texts);
    texts_.apply(texts);
    source_->applyLanguage(texts);
    destination_->applyLanguage(texts);
    if (toolOutput_)
        toolOutput_->applyLanguage(texts);
    // Also a view still hidden, reading a preview's original.
    for (const auto& session : previews_) {
        if (session->window)
            session->window->applyLanguage(texts);
    }
}

ToolOutputWindow* MainWindow::toolOutput() const
{
    // Built when first needed: a hidden window with two text boxes and a
    // fixed-pitch font costs more at start-up than the rest of the
    // destination page.
    if (!toolOutput_) {
        auto* self = const_cast<MainWindow*>(this);
        toolOutput_ =
            new ToolOutputWindow(self->runs_, services_.messages, services_.openFolder, self, &services_.filePicker);
        toolOutput_->setWindowIcon(icon_);
        toolOutput_->keepInSight(destination_->goButton());
        connect(toolOutput_, &ToolOutputWindow::compareRequested, self, &MainWindow::comparePictures);
        if (appliedTexts_)
            toolOutput_->applyLanguage(*appliedTexts_);
    }
    return toolOutput_;
}

ConsoleLook MainWindow::consoleLook() const
{
    // The console is placed in the screen's own pixels.
    const QRect frame = frameGeometry();
    const qreal ratio = devicePixelRatioF();
    const QRect beside((QPointF(frame.topLeft()) * ratio).toPoint(), (QSizeF(frame.size()) * ratio).toSize());
    return {beside, message(langentry::consoleEndLine), message(langentry::consoleStillRunning)};
}

std::vector<const WindowTexts*> MainWindow::languageTexts() const
{
    // Goes through toolOutput, which builds the output window if need be, so that its entries are
    // listed even before the first run.
    return {&menu_->texts(), &texts_, &source_->texts(), &destination_->texts(), &toolOutput()->texts()};
}

std::vector<int> MainWindow::languageEntries() const
{
    // Entries shared between parts are not merged: the Exit menu item and the Exit button both use
    // {3}, in different parts.
    std::vector<int> entries;
    for (const WindowTexts* part : languageTexts()) {
        const std::vector<int> more = part->entries();
        entries.insert(entries.end(), more.begin(), more.end());
    }
    return entries;
}

void MainWindow::chooseLanguage(int index)
{
    // The check mark and the stored choice follow the click even when the
    // file could not be read, so the next start tries that language again.
    const QString caption = menu_->languageName(index);
    // The item's caption doubles as the name by which the language is loaded and stored, so it has
    // to stay exactly as listed.
    loadLanguage(caption);
    menu_->checkLanguage(index);
    state_.currentLanguage = caption;
    storeSetting(settingkeys::language, caption);
}

// --- Settings the store would not keep -----------------------------------

QString MainWindow::message(const MessageEntry& entry) const { return languageText(state_.languageTexts, entry); }

void MainWindow::storeSetting(SettingKey key, const QString& text)
{
    // The command goes on with its value either way; the user hears once
    // that it will not be remembered.
    if (const auto failure = writeSetting(services_.store, key, text))
        reportStoreFailure(*failure, false);
}

void MainWindow::reportStoreFailure(const Failure& failure, bool jobStarted)
{
    // Once in a run: every later command would meet the same store.
    if (storeFailureSaid_)
        return;
    storeFailureSaid_ = true;
    services_.messages.show(MessageLevel::Warning, defaultMessageTitle(),
                            settingNotStoredText(failure, state_.languageTexts, jobStarted));
}

}  // namespace tintwell
