#include "ui/main/mainwindow.h"

#include "core/fileidentity.h"
#include "core/gocommand.h"
#include "core/messagesink.h"
#include "core/product.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "core/shortpath.h"
#include "core/toolconsole.h"
#include "core/toolfile.h"
#include "lang/languagelist.h"
#include "lang/loadlanguage.h"
#include "ui/common/appicon.h"
#include "ui/common/controltable.h"
#include "ui/common/filedialog.h"
#include "ui/common/plainlabel.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/twips.h"
#include "ui/help/aboutdialog.h"
#include "ui/help/helpwindow.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"
#include "ui/main/destinationpage.h"
#include "ui/main/mainmenu.h"
#include "ui/main/sourcepage.h"
#include "ui/output/tooloutputwindow.h"
#include "ui/switches/switchesdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace tintwell {

namespace {

const QString toolFilter = QStringLiteral("Bright Executable (bright.exe)|bright.exe");

// The window's messages beyond the four every language file holds, with
// their built-in English.
struct MessageRow {
    int entry;
    const char* builtIn;
};
const MessageRow messageRows[] = {
    {langentry::sourceNotFound, "There is no file %1. Type the full name of a BMP, TGA or PCX picture, or choose one with Browse...."},
    {langentry::sourceIsFolder, "%1 is a folder. Type the name of a picture in it, or choose one with Browse...."},
    {langentry::sourceNotPicture, "%1 is not a BMP, TGA or PCX picture: its name must end in .bmp, .tga or .pcx."},
    {langentry::outputIsInputFile, nullptr},
    {langentry::outputOverwritesInputs, nullptr},
    {langentry::nameWithBlank, nullptr},
    {langentry::prefixWithBlank, nullptr},
    {langentry::inputWithoutShortName, nullptr},
    {langentry::settingNotStored, "A setting could not be stored in %1: %2. Tintwell goes on with it until it ends, but will not remember it at the next start."},
    {langentry::reasonNoPermission, "there is no permission to write there"},
    {langentry::reasonDiskFull, "the disk is full"},
    {langentry::reasonNotAFile, "it is a folder, not a file"},
    {langentry::reasonLockHeld, "another program holds its lock file %1, and Tintwell gave up waiting for it"},
    {langentry::reasonOther, "it could not be written (%1)"},
    {langentry::jobStartedSettingNotKept, "The job was started, but its settings were not kept."},
    {langentry::blankWithoutShortName, nullptr},
    {langentry::outsideCodePageWithoutShortName, nullptr},
    {langentry::newNameOutsideCodePage, nullptr},
    {langentry::outputIsLinkToInput, nullptr},
    {langentry::palettePictureIsInput, nullptr},
    {langentry::sourceNameNotInEncoding, "The name of %1 is not valid in this system's character encoding, so Tintwell cannot hand it to bright.exe as it is on the disk. Rename the file with the system's file manager, or copy it under another name, and choose it again."},
    {langentry::settingsNotRead, "Tintwell did not read its settings file %1: at %2 it is far bigger than the few lines Tintwell keeps there. Tintwell starts with its default settings, leaves the file as it is, and remembers nothing until the file is removed or shortened."},
    {langentry::consoleEndLine, nullptr},
    {langentry::consoleStillRunning, nullptr},
    {langentry::toolsStillRunning, "Tools still running in windows of their own: %1. End them, and everything they started, before Tintwell closes? Yes ends them, No leaves them running, Cancel keeps Tintwell open."},
};

QString builtInJobMessage(int entry)
{
    const JobMessages builtIn;
    switch (entry) {
    case langentry::outputIsInputFile: return builtIn.outputIsInputFile;
    case langentry::outputOverwritesInputs: return builtIn.outputOverwritesInputs;
    case langentry::nameWithBlank: return builtIn.nameWithBlank;
    case langentry::prefixWithBlank: return builtIn.prefixWithBlank;
    case langentry::inputWithoutShortName: return builtIn.inputWithoutShortName;
    case langentry::blankWithoutShortName: return builtIn.blankWithoutShortName;
    case langentry::outsideCodePageWithoutShortName: return builtIn.outsideCodePageWithoutShortName;
    case langentry::newNameOutsideCodePage: return builtIn.newNameOutsideCodePage;
    case langentry::outputIsLinkToInput: return builtIn.outputIsLinkToInput;
    case langentry::palettePictureIsInput: return builtIn.palettePictureIsInput;
    case langentry::consoleEndLine: return builtInConsoleEndLine();
    case langentry::consoleStillRunning: return builtInConsoleStillRunning();
    default: return {};
    }
}

// A file dialog whose title a language may replace.
FileOpenDialog* makeFileDialog(FilePicker& picker, const char* name, const QString& title, const QString& filter,
                               Translation translation, QObject* parent, WindowTexts& texts)
{
    auto* dialog = new FileOpenDialog(picker, QString::fromLatin1(name), parent);
    dialog->setTitle(title);
    dialog->setFilter(filter);
    texts.addTitle([dialog](const QString& text) { dialog->setTitle(text); }, title, translation);
    return dialog;
}

}  // namespace

MainWindow::MainWindow(Services& services, QWidget* parent)
    : QMainWindow(parent), services_(services), icon_(applicationIcon())
{
    setObjectName(QStringLiteral("frmMain"));
    buildWindow();
    connectControls();
    startUp();
}

MainWindow::~MainWindow()
{
    services_.launcher.setRunSink(nullptr);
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
    source_ = new SourcePage(pages_);
    destination_ = new DestinationPage(pages_);

    const ControlRow rows[] = {
        {exitButton_, "cmdExit", "", {7260, 4680, 1275, 375}, "E&xit", {3}},
    };
    buildControls(rows, central, [](QWidget* control, const QRect& rect) { control->setGeometry(rect); }, texts_);
    exitButton_->raise();

    menu_ = new MainMenu(menuBar());

    sourceFileDialog_ = makeFileDialog(services_.filePicker, "dlgOpen", QStringLiteral("Select file"), inputTypeFilter(),
                                       {20}, this, texts_);
    toolFileDialog_ = makeFileDialog(services_.filePicker, "dlgBright", QStringLiteral("Path for Bright.exe"),
                                     toolFilter, {2}, this, texts_);

    for (const MessageRow& row : messageRows) {
        const QString builtIn = row.builtIn ? QString::fromUtf8(row.builtIn) : builtInJobMessage(row.entry);
        messages_[row.entry] = builtIn;
        texts_.add([this, entry = row.entry](const QString& text) { messages_[entry] = text; }, builtIn,
                   {row.entry});
    }

    // Each run Go! starts goes to the run list; the output window, made
    // with the first run, shows itself.
    runs_.setConsoleLook([this] { return consoleLook(); });
    services_.launcher.setRunSink(&runs_);
    connect(&runs_, &RunList::runAdded, this, [this] { toolOutput(); });

    setFixedSize(sizeHint());
}

void MainWindow::connectControls()
{
    SourcePage* s = source_;
    connect(s->singleFileOption, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            useSingleFile();
    });
    connect(s->multipleFilesOption, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            useMultipleFiles();
    });
    connect(s, &SourcePage::inputTypeChosen, this, &MainWindow::inputTypeChosen);
    connect(s->sourceFileBox, &QLineEdit::textChanged, this, &MainWindow::sourceFileEdited);
    connect(s->sourceFileBox, &QLineEdit::returnPressed, this, &MainWindow::sourceFileEntered);
    connect(s->browseButton, &QPushButton::clicked, this, &MainWindow::browseForSourceFile);
    connect(s->sourceDrives, &DriveList::changed, this, &MainWindow::sourceDriveChanged);
    connect(s->sourceFolders, &FolderList::changed, this, &MainWindow::sourceFolderChanged);
    connect(s->sourceFolders, &FolderList::openRefused, this, &MainWindow::folderOpenRefused);
    connect(s->nextButton, &QPushButton::clicked, this, &MainWindow::goToDestination);

    DestinationPage* d = destination_;
    connect(d->destinationDrives, &DriveList::changed, this, &MainWindow::destinationDriveChanged);
    connect(d->destinationFolders, &FolderList::changed, this, &MainWindow::destinationFolderChanged);
    connect(d->destinationFolders, &FolderList::openRefused, this, &MainWindow::folderOpenRefused);
    connect(d->previousButton, &QPushButton::clicked, this, &MainWindow::backToSource);
    connect(d->advancedButton, &QPushButton::clicked, this, &MainWindow::openAdvancedSwitches);
    connect(d->goButton, &QPushButton::clicked, this, &MainWindow::startConversion);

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

    destination_->originalNameBox->setChecked(state_.useOriginalName == 1);
    destination_->overwriteBox->setChecked(
        storedInteger(readSetting(services_.store, settingkeys::overwrite, QStringLiteral("0"))) == 1);

    // The drive list follows the stored folder without moving the folder
    // list itself, so savePath keeps the stored folder even when it lies on
    // another drive. A folder that no longer exists stays in savePath while
    // the lists keep showing where they were.
    DriveList* outputDrives = destination_->destinationDrives;
    FolderList* outputFolders = destination_->destinationFolders;
    outputDrives->setDriveOf(state_.savePath);
    if (!outputFolders->setPath(state_.savePath))
        outputDrives->setDriveOf(outputFolders->path());

    DriveList* inputDrives = source_->sourceDrives;
    FolderList* inputFolders = source_->sourceFolders;
    inputDrives->setDriveOf(state_.loadPath);
    if (!inputFolders->setPath(state_.loadPath))
        inputDrives->setDriveOf(inputFolders->path());
    // The folder list's change has shown its folder in the file list already,
    // unless the list stayed where it was.
    if (source_->sourceFiles->path() != inputFolders->path())
        source_->sourceFiles->setPath(inputFolders->path());

    destination_->outputPathLabel->setText(state_.savePath);

    source_->multipleSourceFrame->setEnabled(false);
    state_.fileMode = FileMode::Single;
    selectPage(0);
    source_->nextButton->setEnabled(false);
    state_.inputExtension = inputTypeExtension(InputType::Bmp);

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

// --- Source page -------------------------------------------------------

void MainWindow::useSingleFile()
{
    state_.fileMode = FileMode::Single;
    source_->multipleSourceFrame->setEnabled(false);
    source_->singleSourceFrame->setEnabled(true);
    destination_->newNameBox->setEnabled(true);
    destination_->originalNameBox->setEnabled(true);
}

void MainWindow::useMultipleFiles()
{
    state_.fileMode = FileMode::Multiple;
    source_->singleSourceFrame->setEnabled(false);
    source_->multipleSourceFrame->setEnabled(true);
    destination_->newNameBox->setEnabled(false);
    destination_->originalNameBox->setEnabled(false);
    source_->nextButton->setEnabled(true);
}

void MainWindow::sourceFileEdited()
{
    // Emptying the box again never disables Next.
    if (!source_->sourceFileBox->text().isEmpty())
        source_->nextButton->setEnabled(true);
}

void MainWindow::sourceFileEntered()
{
    if (!source_->sourceFileBox->text().isEmpty())
        takeTypedSource();
}

bool MainWindow::takeTypedSource()
{
    QLineEdit* box = source_->sourceFileBox;
    const QString typed = box->text();
    // What Browse (or an earlier take) put there is the input already.
    if (!state_.imageBaseName.isEmpty() && typed == state_.loadPath + state_.imageBaseName + state_.imageExtension)
        return true;
    // A file URL pasted from elsewhere, and "~" for the home folder as the
    // file dialog takes it, name the file they stand for.
    QString given = localPathOf(typed);
    if (given == QLatin1String("~") || given.startsWith(QLatin1String("~/")) ||
        (nativePathStyle() == PathStyle::Windows && given.startsWith(QLatin1String("~\\"))))
        given = QDir::toNativeSeparators(QDir::homePath()) + given.mid(1);
    QFileInfo info(given);
    if (info.isRelative())
        info.setFile(QDir(state_.loadPath).absoluteFilePath(given));
    const QString fileName = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
    int problem = 0;
    if (!info.exists())
        problem = lostInEncoding(fileName) ? langentry::sourceNameNotInEncoding : langentry::sourceNotFound;
    else if (info.isDir())
        problem = langentry::sourceIsFolder;
    else if (!SourcePage::isConvertibleImage(info))
        problem = langentry::sourceNotPicture;
    if (problem) {
        warnAbout(box, message(problem).arg(fileName));
        return false;
    }
    useSourceFile(fileName, info.fileName());
    return true;
}

void MainWindow::warnAbout(QWidget* box, const QString& text)
{
    services_.messages.show(MessageLevel::Warning, defaultMessageTitle(), text);
    box->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
}

void MainWindow::browseForSourceFile()
{
    sourceFileDialog_->setInitialDir(state_.loadPath);
    switch (sourceFileDialog_->open(this)) {
    case DialogResult::Cancelled:
        return;
    case DialogResult::Failed:
        services_.messages.show(MessageLevel::Error, defaultMessageTitle(), sourceFileDialog_->errorDescription());
        return;
    case DialogResult::Picked:
        useSourceFile(sourceFileDialog_->fileName(), sourceFileDialog_->fileTitle());
        return;
    }
}

void MainWindow::useSourceFile(const QString& fileName, const QString& fileTitle)
{
    // The base name is the title minus its last four characters, so a title
    // shorter than that has no base name: leave everything as it was.
    if (fileTitle.size() < 4) {
        services_.messages.show(MessageLevel::Error, defaultMessageTitle(),
                                QStringLiteral("The file name \"%1\" is too short. Choose a file whose name "
                                               "ends in an extension such as .bmp.")
                                    .arg(fileTitle));
        return;
    }
    // A name the system's encoding cannot carry comes back from the dialog
    // or a drop with U+FFFD in it, and no such file exists.
    if (lostInEncoding(fileName)) {
        services_.messages.show(MessageLevel::Warning, defaultMessageTitle(),
                                message(langentry::sourceNameNotInEncoding).arg(fileName));
        return;
    }
    state_.imageBaseName = fileTitle.left(fileTitle.size() - 4);
    state_.imageExtension = fileTitle.right(4);
    state_.loadPath = fileName.left(fileName.size() - (state_.imageBaseName.size() + 4));
    storeSetting(settingkeys::loadPath, state_.loadPath);
    source_->sourceFileBox->setText(state_.loadPath + state_.imageBaseName + state_.imageExtension);
    showSourceFolder(state_.loadPath);
}

void MainWindow::showSourceFolder(const QString& folder)
{
    // The multiple-file lists show the folder a job would convert, so they
    // follow the single source's folder. loadPath keeps the form the file
    // gave it; the folder list's move must not replace it or store again.
    followingSourceFile_ = true;
    DriveList* drives = source_->sourceDrives;
    FolderList* folders = source_->sourceFolders;
    drives->setDriveOf(folder);
    if (!folders->setPath(folder))
        drives->setDriveOf(folders->path());
    followingSourceFile_ = false;
    // A folder the list cannot enter (listed but not readable) still is the
    // one converted: the file list says so by what it finds there.
    FileList* files = source_->sourceFiles;
    if (QDir::cleanPath(QDir::fromNativeSeparators(folder)) != QDir::fromNativeSeparators(files->path()))
        files->setPath(folder);
}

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

void MainWindow::openStartPath(const QString& path)
{
    const QFileInfo info(path);
    const QString nativePath = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.isDir()) {
        source_->multipleFilesOption->setChecked(true);
        DriveList* drives = source_->sourceDrives;
        FolderList* folders = source_->sourceFolders;
        drives->setDriveOf(nativePath);
        if (!folders->setPath(nativePath)) {
            drives->setDriveOf(folders->path());
            services_.messages.show(MessageLevel::Error, defaultMessageTitle(),
                                    QStringLiteral("The folder %1 cannot be read.").arg(nativePath));
        }
        return;
    }
    if (!info.exists()) {
        services_.messages.show(MessageLevel::Warning, defaultMessageTitle(),
                                lostInEncoding(nativePath)
                                    ? message(langentry::sourceNameNotInEncoding).arg(nativePath)
                                    : state_.languageTexts.entry(langentry::fileNotFound) + QStringLiteral(": ") +
                                          nativePath);
        return;
    }
    if (!SourcePage::isSourceImage(nativePath)) {
        // The same words as for Next without a source, since this file
        // cannot be one, with the file that was given.
        services_.messages.show(MessageLevel::Warning, defaultMessageTitle(),
                                state_.languageTexts.entry(langentry::noSingleSource) + QStringLiteral("\r< ") +
                                    nativePath + QStringLiteral(" >"));
        return;
    }
    source_->singleFileOption->setChecked(true);
    useSourceFile(nativePath, info.fileName());
}

void MainWindow::sourceFolderChanged()
{
    if (followingSourceFile_)
        return;
    state_.loadPath = source_->sourceFolders->path();
    source_->sourceFiles->setPath(state_.loadPath);
    // The list moving to the stored folder while the window starts is not
    // the user's change: a start leaves the store as it found it.
    if (startedUp_)
        storeSetting(settingkeys::loadPath, state_.loadPath);
}

void MainWindow::sourceDriveChanged() { moveFolderListToDrive(source_->sourceFolders, source_->sourceDrives); }

void MainWindow::inputTypeChosen(InputType type)
{
    state_.inputExtension = inputTypeExtension(type);
    source_->sourceFiles->setPattern(QLatin1Char('*') + state_.inputExtension);
}

void MainWindow::refreshInputSummary()
{
    QString summary = withTrailingSeparator(state_.loadPath);
    if (state_.fileMode == FileMode::Single)
        summary += state_.imageBaseName + state_.imageExtension;
    else
        summary += source_->namePrefixBox->text() + QLatin1Char('*') + state_.inputExtension;
    destination_->inputSummary->setText(summary);
}

void MainWindow::selectPage(int page) { pages_->setCurrentIndex(page); }

void MainWindow::warnNoSingleSource()
{
    warnAbout(source_->sourceFileBox, state_.languageTexts.entry(langentry::noSingleSource) + QStringLiteral("\r< ") +
                                          source_->sourceFileBox->text() + QStringLiteral(" >"));
}

void MainWindow::goToDestination()
{
    if (state_.fileMode == FileMode::Single && source_->sourceFileBox->text().isEmpty()) {
        warnNoSingleSource();
        selectPage(0);
        return;
    }
    if (state_.fileMode == FileMode::Single && !takeTypedSource())
        return;
    refreshInputSummary();
    selectPage(1);
}

void MainWindow::pageChanged()
{
    if (pages_->currentIndex() == 1 && state_.fileMode == FileMode::Single) {
        if (source_->sourceFileBox->text().isEmpty()) {
            warnNoSingleSource();
            selectPage(0);
            return;
        }
        // The summary names what will be converted: what the box says.
        if (!takeTypedSource()) {
            selectPage(0);
            source_->sourceFileBox->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    refreshInputSummary();
}

// --- Destination page ----------------------------------------------------

bool MainWindow::moveFolderListToDrive(FolderList* folders, DriveList* drives)
{
    const QString drive = drives->drive();
    if (folders->setPath(drive))
        return true;
    // The drive has no medium or cannot be read: the folder list stays, and
    // the drive list goes back to the drive it shows.
    services_.messages.show(MessageLevel::Error, defaultMessageTitle(),
                            QStringLiteral("The drive %1 cannot be read.").arg(drive));
    drives->setDriveOf(folders->path());
    return false;
}

void MainWindow::destinationDriveChanged()
{
    moveFolderListToDrive(destination_->destinationFolders, destination_->destinationDrives);
}

void MainWindow::destinationFolderChanged()
{
    state_.savePath = destination_->destinationFolders->path();
    destination_->outputPathLabel->setText(state_.savePath);
}

void MainWindow::folderOpenRefused(const QString& reason)
{
    services_.messages.show(MessageLevel::Error, defaultMessageTitle(), reason);
}

void MainWindow::backToSource() { selectPage(0); }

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

void MainWindow::showSwitchesInForce()
{
    // The switches chosen under Advanced go into every later job, and nothing
    // else on the page shows them: the button tells, to the pointer and to
    // assistive technology, a typed value with markup in it as typed.
    const QString inForce = state_.switchString.text.trimmed();
    QPushButton* button = destination_->advancedButton;
    button->setToolTip(plainToolTip(inForce));
    button->setAccessibleDescription(inForce);
}

void MainWindow::startConversion()
{
    JobChoices choices;
    choices.outputType = destination_->outputType();
    choices.newName = destination_->newNameBox->text();
    choices.useOriginalName = destination_->originalNameBox->isChecked();
    choices.overwrite = destination_->overwriteBox->isChecked();
    choices.inputType = source_->inputType();
    choices.namePrefix = source_->namePrefixBox->text();
    const JobOutcome outcome =
        startJob(state_, choices, services_.store, services_.launcher, services_.messages, nativePathStyle(),
                 jobMessages());
    // After a refusal the focus goes to the box it is about.
    switch (outcome.concern) {
    case JobConcern::None: break;
    case JobConcern::OutputName: destination_->newNameBox->setFocus(Qt::OtherFocusReason); break;
    case JobConcern::OutputFolder: destination_->destinationFolders->setFocus(Qt::OtherFocusReason); break;
    case JobConcern::NamePrefix:
        selectPage(0);
        source_->namePrefixBox->setFocus(Qt::OtherFocusReason);
        break;
    case JobConcern::SourceFile:
        selectPage(0);
        source_->sourceFileBox->setFocus(Qt::OtherFocusReason);
        break;
    case JobConcern::Switches: destination_->advancedButton->setFocus(Qt::OtherFocusReason); break;
    }
    if (outcome.storeFailure)
        reportStoreFailure(*outcome.storeFailure, outcome.started);
    // The tool may have gone since the last look.
    refreshToolNote();
}

void MainWindow::refreshToolNote()
{
    destination_->toolNote->setVisible(!findToolFile(state_.brightPath).found);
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

void MainWindow::setToolPath()
{
    switch (toolFileDialog_->open(this)) {
    case DialogResult::Cancelled:
        return;
    case DialogResult::Failed:
        services_.messages.show(MessageLevel::Error, defaultMessageTitle(), toolFileDialog_->errorDescription());
        return;
    case DialogResult::Picked:
        state_.brightPath = toolFileDialog_->fileName();
        refreshToolNote();
        storeSetting(settingkeys::brightPath, state_.brightPath);
        return;
    }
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
    QStringList translations;
    for (const InstalledLanguage& language : languages_.mid(0, maxLanguages)) {
        if (language.name != defaultLanguage())
            translations << language.ownName;
    }
    about->setTranslations(translations);
    about->setAttribute(Qt::WA_DeleteOnClose);
    if (appliedTexts_)
        about->applyLanguage(*appliedTexts_);
    about->open();
}

// --- Drag and drop -------------------------------------------------------

bool MainWindow::acceptsDroppedFile() const
{
    // A drop stands in for Browse, so it counts only where Browse can be
    // pressed: in single-file mode on the source page. Elsewhere it would
    // change the input behind the folder list or the summary shown.
    return state_.fileMode == FileMode::Single && pages_->currentIndex() == 0;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDroppedFile() && !SourcePage::droppedImageFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString fileName = SourcePage::droppedImageFile(event->mimeData());
    if (!acceptsDroppedFile() || fileName.isEmpty())
        return;
    event->acceptProposedAction();
    const QString nativeName = QDir::toNativeSeparators(fileName);
    useSourceFile(nativeName, QFileInfo(nativeName).fileName());
}

// --- Languages -----------------------------------------------------------

void MainWindow::listLanguages()
{
    languages_ = installedLanguages(dataFolderFor(services_.programFolder));
    QStringList names;
    QStringList captions;
    for (const InstalledLanguage& language : languages_) {
        names << language.name;
        captions << language.ownName;
    }
    for (int index = 0; index < names.size() && index < int(state_.installedLanguages.size()); ++index)
        state_.installedLanguages[index] = names[index];
    // Until a language is chosen, the desktop's is taken where one of the
    // files is in it. Nothing is stored, so a later change of the desktop's
    // language is followed too.
    if (readSetting(services_.store, settingkeys::language, QString()).isEmpty()) {
        const QString desktop = languageForDesktop(languages_.mid(0, maxLanguages), services_.desktopLanguages);
        if (!desktop.isEmpty())
            state_.currentLanguage = desktop;
    }
    menu_->showLanguages(names, captions, state_.currentLanguage);
}

void MainWindow::loadLanguage(const QString& name)
{
    const LanguageLoad load =
        tintwell::loadLanguage(dataFolderFor(services_.programFolder), name, state_.languageTexts);
    if (load.apply) {
        applyLanguage(state_.languageTexts);
        qtTranslation_.use(languageOf({name, state_.languageTexts.entry(langentry::languageName)}));
    } else
        services_.messages.show(MessageLevel::Error, defaultMessageTitle(), load.errorText);
}

void MainWindow::applyLanguage(const LangText& texts)
{
    appliedTexts_ = texts;
    menu_->applyLanguage(texts);
    texts_.apply(texts);
    source_->applyLanguage(texts);
    destination_->applyLanguage(texts);
    if (toolOutput_)
        toolOutput_->applyLanguage(texts);
}

ToolOutputWindow* MainWindow::toolOutput() const
{
    // Built when first needed: a hidden window with two text boxes and a
    // fixed-pitch font costs more at start-up than the rest of the
    // destination page.
    if (!toolOutput_) {
        auto* self = const_cast<MainWindow*>(this);
        toolOutput_ =
            new ToolOutputWindow(self->runs_, services_.messages, services_.openFolder, self, services_.chooseSaveFile);
        toolOutput_->setWindowIcon(icon_);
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
    return {&menu_->texts(), &texts_, &source_->texts(), &destination_->texts(), &toolOutput()->texts()};
}

std::vector<int> MainWindow::languageEntries() const
{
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
    loadLanguage(caption);
    menu_->checkLanguage(index);
    state_.currentLanguage = caption;
    storeSetting(settingkeys::language, caption);
}

// --- Settings the store would not keep -----------------------------------

QString MainWindow::message(int entry) const
{
    const auto found = messages_.find(entry);
    return found == messages_.end() ? QString() : found->second;
}

JobMessages MainWindow::jobMessages() const
{
    JobMessages texts;
    texts.outputIsInputFile = message(langentry::outputIsInputFile);
    texts.outputOverwritesInputs = message(langentry::outputOverwritesInputs);
    texts.nameWithBlank = message(langentry::nameWithBlank);
    texts.prefixWithBlank = message(langentry::prefixWithBlank);
    texts.inputWithoutShortName = message(langentry::inputWithoutShortName);
    texts.blankWithoutShortName = message(langentry::blankWithoutShortName);
    texts.outsideCodePageWithoutShortName = message(langentry::outsideCodePageWithoutShortName);
    texts.newNameOutsideCodePage = message(langentry::newNameOutsideCodePage);
    texts.outputIsLinkToInput = message(langentry::outputIsLinkToInput);
    texts.palettePictureIsInput = message(langentry::palettePictureIsInput);
    return texts;
}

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
    QString reason;
    switch (failure.cause) {
    case Failure::Cause::NoPermission: reason = message(langentry::reasonNoPermission); break;
    case Failure::Cause::DiskFull: reason = message(langentry::reasonDiskFull); break;
    case Failure::Cause::NotAFile: reason = message(langentry::reasonNotAFile); break;
    case Failure::Cause::LockHeld:
        reason = message(langentry::reasonLockHeld).arg(QFileInfo(failure.where).fileName() + QStringLiteral(".lock"));
        break;
    case Failure::Cause::Other: reason = message(langentry::reasonOther).arg(failure.description); break;
    }
    const QString where = failure.where.isEmpty() ? QStringLiteral("?") : failure.where;
    QString text = message(langentry::settingNotStored).arg(where, reason);
    if (jobStarted)
        text = message(langentry::jobStartedSettingNotKept) + QLatin1Char('\r') + text;
    services_.messages.show(MessageLevel::Warning, defaultMessageTitle(), text);
}

}  // namespace tintwell
