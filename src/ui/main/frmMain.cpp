/*
 * Builds the main window with its two pages and menus, and turns what the user does there into the
 * state that Go runs on. The constructor creates and connects the controls first and only then
 * loads the stored settings into them, so changes made while loading reach the same handlers as
 * the user's. Those handlers keep folders, file name parts, mode and language in state_, and write
 * some of them to the settings store at once. The remaining choices stay in the controls until the
 * Go button collects them. Exit, its menu entry and the window's close button all end in
 * endProgram.
 */
#include "ui/main/frmMain.h"

#include "core/gocommand.h"
#include "core/messagesink.h"
#include "core/programinfo.h"
#include "core/settingsstore.h"
#include "core/shortpath.h"
#include "lang/languagelist.h"
#include "lang/loadlanguage.h"
#include "ui/common/applylanguage.h"
#include "ui/common/filedialog.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/twips.h"
#include "ui/common/wrappingbutton.h"
#include "ui/common/appicon.h"
#include "ui/help/frmAbout.h"
#include "ui/help/frmHelp.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"
#include "ui/switches/frmSwitches.h"

#include <QAction>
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
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <type_traits>

namespace tintwell {

namespace {

// Captions and patterns alternate, separated by bars.
const QString sourceFilter = QStringLiteral(
    "Bitmap (*.bmp)|*.bmp|Truevision Targa (*.tga)|*.tga|ZSoft Paintbrush (*.pcx)|*.pcx");
const QString brightFilter = QStringLiteral("Bright Executable (bright.exe)|bright.exe");

// Creates a control with its control name, caption and place in twips.
template <typename Widget>
Widget* makeControl(QWidget* parent, const char* name, const QString& text, const QRect& rect)
{
    // The parent owns the control, so the raw pointers kept by the window need no deleting.
    auto* control = new Widget(parent);
    control->setObjectName(QString::fromLatin1(name));
    // A group box has a title instead of a text. For a line edit the text passed in is ignored, so
    // it starts empty.
    if constexpr (std::is_base_of_v<QGroupBox, Widget>)
        control->setTitle(text);
    else if constexpr (!std::is_base_of_v<QLineEdit, Widget>)
        control->setText(text);
    // Controls that sit directly on a page pass an empty rectangle and get their real place from
    // TabControl::place afterwards.
    control->setGeometry(rect);
    return control;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect)
{
    QLabel* label = makeControl<QLabel>(parent, name, text, rect);
    // Qt would otherwise guess the format and could read a text with angle brackets as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label that sizes itself to its text, keeping its top left corner.
QLabel* makeAutoSizeLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    // The zero size is only a start: adjustSize works out the size from the text and leaves the
    // corner alone. ApplyLanguage has to repeat that once the text is translated.
    QLabel* label = makeLabel(parent, name, text, twipsRect(left, top, 0, 0));
    label->adjustSize();
    return label;
}

void storeSetting(SettingsStore& store, SettingKey key, const QString& text)
{
    // A refused write is ignored here: the command goes on as if it had
    // been stored, and the next start simply finds the older value.
    writeSetting(store, key, text);
}

// One of the file types the tool converts, by extension.
bool isConvertibleImage(const QString& fileName)
{
    // QFileInfo::suffix takes what follows the last dot, so "sky.old.BMP" gives "bmp" here and
    // counts as an image.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("bmp") || suffix == QLatin1String("tga") || suffix == QLatin1String("pcx");
}

}  // namespace

frmMain::frmMain(Services& services, QWidget* parent)
    : QMainWindow(parent), services_(services), icon_(applicationIcon(services.programFolder))
{
    setObjectName(QStringLiteral("frmMain"));
    buildWindow();
    // Comes last because it fills and reads controls that buildWindow has to create first.
    Form_Load();
}

void frmMain::buildWindow()
{
    setWindowIcon(icon_);
    // This replaces the whole set of flags. No minimize or maximize button is asked for, which
    // suits a window whose size is fixed below.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    // The tab control fills the window; the Exit button sits on top of it,
    // outside the pages, so it shows on both.
    central->setFixedSize(twipsSize(8655, 5175));
    setCentralWidget(central);

    SSTab1 = new TabControl(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipsRect(0, 0, 8655, 5175));
    // Both pages must exist before the two build functions run, since these fetch them by number
    // with widget(0) and widget(1).
    SSTab1->addTab(new QWidget, QStringLiteral("Input (source)"));
    SSTab1->addTab(new QWidget, QStringLiteral("Output (destination)"));

    buildSourcePage();
    buildDestinationPage();

    cmdExit = makeControl<QPushButton>(central, "cmdExit", QStringLiteral("Exit"), twipsRect(7260, 4680, 1275, 375));
    // The button and the tab control are siblings that overlap, so their stacking order decides
    // which one is seen and gets the clicks.
    cmdExit->raise();

    buildMenus();

    dlgOpen = new FileOpenDialog(services_.filePicker, QStringLiteral("dlgOpen"), this);
    dlgOpen->DialogTitle = QStringLiteral("Select file");
    dlgOpen->Filter = sourceFilter;
    dlgBright = new FileOpenDialog(services_.filePicker, QStringLiteral("dlgBright"), this);
    dlgBright->DialogTitle = QStringLiteral("Path for Bright.exe");
    dlgBright->Filter = brightFilter;

    // Connected only now that both pages are built, because SSTab1_Click reads txtSource from the
    // first and writes lblInput on the second.
    connect(SSTab1, &TabControl::Click, this, &frmMain::SSTab1_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMain::cmdExit_Click);

    // The size hint covers the menu bar as well as the central widget, so it is taken after
    // buildMenus.
    setFixedSize(sizeHint());
}

void frmMain::buildSourcePage()
{
    QWidget* page = SSTab1->widget(0);
    // For controls directly on the page. Those inside a frame are children of the frame and use
    // coordinates measured from its corner.
    auto placed = [&](QWidget* control, const QRect& rect) { SSTab1->place(0, control, rect); };

    optFileS = makeControl<QRadioButton>(page, "optFileS", QStringLiteral("Work with single file"), {});
    placed(optFileS, twipsRect(240, 600, 2895, 255));
    // Checked before the signals are connected below. Otherwise optFileS_Click would run now and
    // use txtName and chkName, which buildDestinationPage has not created yet.
    optFileS->setChecked(true);
    optFileM = makeControl<QRadioButton>(page, "optFileM", QStringLiteral("Work with multiple files"), {});
    placed(optFileM, twipsRect(3120, 600, 4095, 255));

    frameSourceS = makeControl<QGroupBox>(page, "frameSourceS", QStringLiteral("Source for single file"), {});
    placed(frameSourceS, twipsRect(120, 960, 7095, 1095));
    txtSource = makeControl<QLineEdit>(frameSourceS, "txtSource", {}, twipsRect(120, 480, 5655, 285));
    cmdSource = makeControl<QPushButton>(frameSourceS, "cmdSource", QStringLiteral("Browse..."),
                                         twipsRect(5880, 480, 885, 285));

    frameSourceM = makeControl<QGroupBox>(page, "frameSourceM", QStringLiteral("Source for multiple files"), {});
    placed(frameSourceM, twipsRect(120, 2160, 5415, 2895));
    // Drive2 and Dir2 work as a pair for the input folder, as Drive1 and Dir1 do for the output
    // folder.
    Drive2 = new DriveList(frameSourceM);
    Drive2->setObjectName(QStringLiteral("Drive2"));
    Drive2->setGeometry(twipsRect(240, 360, 2535, 315));
    Dir2 = new FolderList(frameSourceM);
    Dir2->setObjectName(QStringLiteral("Dir2"));
    Dir2->setGeometry(twipsRect(240, 720, 2535, 1890));
    lblStart = makeLabel(frameSourceM, "lblStart", QStringLiteral("Input filenames start with (leave empty for all)"),
                         twipsRect(2880, 240, 2175, 555));
    lblStart->setWordWrap(true);
    txtContains = makeControl<QLineEdit>(frameSourceM, "txtContains", {}, twipsRect(2880, 720, 2295, 285));
    lblFType = makeAutoSizeLabel(frameSourceM, "lblFType", QStringLiteral("Filetype"), 2880, 1080);
    // The order matters: a button's position here is the index that optTypeI1_Click passes to
    // inputTypeExtension and that cmdReduce_Click hands to Go.
    static const struct {
        const char* name;
        const char* caption;
        int left;
    } inputTypes[] = {{"optTypeI1_0", "BMP", 2880}, {"optTypeI1_1", "TGA", 3720}, {"optTypeI1_2", "PCX", 4560}};
    // Radio buttons exclude each other within one parent. These three sit in the frame, so
    // choosing among them leaves the mode buttons on the page untouched.
    for (int index = 0; index < 3; ++index) {
        optTypeI1[index] = makeControl<QRadioButton>(frameSourceM, inputTypes[index].name,
                                                     QString::fromLatin1(inputTypes[index].caption),
                                                     twipsRect(inputTypes[index].left, 1320, 735, 255));
    }
    optTypeI1[0]->setChecked(true);
    File1 = new FileList(frameSourceM);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(twipsRect(2880, 1680, 2295, 870));
    // Set by hand to match the BMP button checked above, whose signal is not connected yet.
    // Form_Load gives strInType the matching ".bmp".
    File1->setPattern(QStringLiteral("*.bmp"));
    File1->setEnabled(false);  // shows what the folder holds; nothing to pick

    cmdNext = makeControl<QPushButton>(page, "cmdNext", QStringLiteral("&Next >"), {});
    placed(cmdNext, twipsRect(5760, 2400, 1455, 375));
    // Next becomes available once txtSource receives some text or the multiple files mode is
    // chosen.
    cmdNext->setEnabled(false);

    // A switch of mode makes both buttons emit toggled, one with false and one with true. The test
    // lets only the newly checked one act, so each switch runs one handler.
    connect(optFileS, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            optFileS_Click();
    });
    connect(optFileM, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            optFileM_Click();
    });
    for (int index = 0; index < 3; ++index) {
        connect(optTypeI1[index], &QRadioButton::toggled, this, [this, index](bool checked) {
            if (checked)
                optTypeI1_Click(index);
        });
    }
    // textChanged also fires for setText, so a file taken from the dialog or from a drop enables
    // Next the same way as typing does.
    connect(txtSource, &QLineEdit::textChanged, this, &frmMain::txtSource_Change);
    connect(cmdSource, &QPushButton::clicked, this, &frmMain::cmdSource_Click);
    connect(Drive2, &DriveList::Change, this, &frmMain::Drive2_Change);
    connect(Dir2, &FolderList::Change, this, &frmMain::Dir2_Change);
    connect(cmdNext, &QPushButton::clicked, this, &frmMain::cmdNext_Click);
}

void frmMain::buildDestinationPage()
{
    QWidget* page = SSTab1->widget(1);
    frameDestination = makeControl<QGroupBox>(page, "frameDestination", QStringLiteral("Destination"), {});
    SSTab1->place(1, frameDestination, twipsRect(120, 480, 7095, 4575));
    QWidget* frame = frameDestination;

    Drive1 = new DriveList(frame);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(twipsRect(120, 360, 2775, 315));
    Dir1 = new FolderList(frame);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(twipsRect(120, 720, 2775, 2115));
    lblNewName = makeAutoSizeLabel(frame, "lblNewName", QStringLiteral("Name for new (single) file"), 3000, 360);
    txtName = makeControl<QLineEdit>(frame, "txtName", {}, twipsRect(3000, 600, 3735, 285));
    // Two lines high in the layout, so its long caption wraps.
    chkName = makeControl<WrappingCheckBox>(frame, "chkName",
                                     QStringLiteral("Use original name when saving in different location"),
                                     twipsRect(3000, 960, 3975, 495));
    chkOverw = makeControl<QCheckBox>(frame, "chkOverw", QStringLiteral("Overwrite files without warning"),
                                      twipsRect(3000, 1320, 2655, 375));
    lblOut = makeAutoSizeLabel(frame, "lblOut", QStringLiteral("Output type:"), 3000, 1800);
    optTYpe1 = makeControl<QRadioButton>(frame, "optTYpe1", QStringLiteral("BMP"), twipsRect(3000, 2040, 735, 255));
    optType2 = makeControl<QRadioButton>(frame, "optType2", QStringLiteral("TGA"), twipsRect(3000, 2280, 735, 255));
    optType3 = makeControl<QRadioButton>(frame, "optType3", QStringLiteral("PCX"), twipsRect(3000, 2520, 735, 255));
    // One option is checked from the start, and the three exclude each other, so cmdReduce_Click
    // can take PCX for granted when neither of the first two is checked.
    optTYpe1->setChecked(true);
    cmdSwitches = makeControl<QPushButton>(frame, "cmdSwitches", QStringLiteral("Advanced..."),
                                           twipsRect(4080, 2040, 1335, 375));
    cmdPrev = makeControl<QPushButton>(frame, "cmdPrev", QStringLiteral("< &Previous"),
                                       twipsRect(5520, 2040, 1215, 375));
    cmdReduce = makeControl<QPushButton>(frame, "cmdReduce", QStringLiteral("&Go!"), twipsRect(4080, 2520, 2655, 495));
    QFont goFont = cmdReduce->font();
    goFont.setFamilies({QStringLiteral("MS Sans Serif"), goFont.family()});
    goFont.setPointSize(12);
    goFont.setBold(true);
    cmdReduce->setFont(goFont);
    lblCapInput = makeAutoSizeLabel(frame, "lblCapInput", QStringLiteral("Input:"), 120, 2880);
    lblInput = makeLabel(frame, "lblInput", {}, twipsRect(120, 3120, 6855, 495));
    lblCapOutput = makeAutoSizeLabel(frame, "lblCapOutput", QStringLiteral("Output path:"), 120, 3720);
    lblOPath = makeLabel(frame, "lblOPath", {}, twipsRect(120, 3960, 6855, 495));
    for (QLabel* bordered : {lblInput, lblOPath}) {
        bordered->setFrameShape(QFrame::Box);
        bordered->setFrameShadow(QFrame::Plain);
        bordered->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        bordered->setWordWrap(true);
    }

    connect(Drive1, &DriveList::Change, this, &frmMain::Drive1_Change);
    connect(Dir1, &FolderList::Change, this, &frmMain::Dir1_Change);
    connect(cmdPrev, &QPushButton::clicked, this, &frmMain::cmdPrev_Click);
    connect(cmdSwitches, &QPushButton::clicked, this, &frmMain::cmdSwitches_Click);
    connect(cmdReduce, &QPushButton::clicked, this, &frmMain::cmdReduce_Click);
}

void frmMain::buildMenus()
{
    auto action = [this](QMenu* menu, const char* name, const QString& text) {
        QAction* item = menu->addAction(text);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); };

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction* mnuPath = action(mnuFile, "mnuPath", QStringLiteral("Set &path for Bright.exe..."));
    mnuLangSel = mnuFile->addMenu(QStringLiteral("&Languages"));
    mnuLangSel->setObjectName(QStringLiteral("mnuLangSel"));
    // Every language entry is created now, and all but the first stay hidden without a text.
    // ListLanguages later names and shows as many as it needs. The fixed index in each connection
    // ties the entry to its place in mnuLang.
    for (int index = 0; index < int(mnuLang.size()); ++index) {
        QAction* item = mnuLangSel->addAction(index == 0 ? QStringLiteral("English") : QString());
        item->setObjectName(QStringLiteral("mnuLang_%1").arg(index));
        item->setCheckable(true);
        item->setVisible(index == 0);
        connect(item, &QAction::triggered, this, [this, index] { mnuLang_Click(index); });
        mnuLang[index] = item;
    }
    separator(mnuFile, "mnuEmpty");
    QAction* mnuExit = action(mnuFile, "mnuExit", QStringLiteral("Exit"));

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    QAction* mnuHow = action(mnuHelp, "mnuHow", QStringLiteral("How to &use?..."));
    mnuHow->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHow->setShortcutContext(Qt::WindowShortcut);
    separator(mnuHelp, "mnuEmpty2");
    QAction* mnuAbout = action(mnuHelp, "mnuAbout", QStringLiteral("&About Tintwell..."));

    connect(mnuPath, &QAction::triggered, this, &frmMain::mnuPath_Click);
    connect(mnuExit, &QAction::triggered, this, &frmMain::mnuExit_Click);
    connect(mnuHow, &QAction::triggered, this, &frmMain::mnuHow_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmMain::mnuAbout_Click);
}

void frmMain::Form_Load()
{
    setWindowTitle(productName() + QLatin1Char(' ') + versionMajorMinor());

    // Has to precede everything below, which copies from state_ into the controls.
    loadState(state_, services_.store, services_.programFolder);

    // Only a stored 1 checks the box; with any other number it stays clear. The same holds for the
    // overwrite box, whose value is read straight from the store with "0" as the default.
    chkName->setChecked(state_.OrigName == 1);
    chkOverw->setChecked(storedInteger(readSetting(services_.store, settingkeys::overwrite, QStringLiteral("0"))) == 1);

    // The drive list follows the stored folder without moving the folder
    // list itself, so savePath keeps the stored folder even when it lies on
    // another drive. A folder that no longer exists stays in savePath while
    // the lists keep showing where they were.
    Drive1->setDriveOf(state_.savePath);
    // The drive list has already moved to the stored folder's drive. If Dir1 refuses that folder,
    // the two lists would disagree, so the drive list is put back to what Dir1 still shows.
    if (!Dir1->setPath(state_.savePath))
        Drive1->setDriveOf(Dir1->path());

    Drive2->setDriveOf(state_.loadPath);
    if (!Dir2->setPath(state_.loadPath))
        Drive2->setDriveOf(Dir2->path());
    // Dir2's change rule has shown its folder in File1 already, unless the
    // list stayed where it was.
    if (File1->path() != Dir2->path())
        File1->setPath(Dir2->path());

    // Set directly, because Dir1_Change fills this label only when the folder list reports a
    // change, and a refused folder brings none.
    lblOPath->setText(state_.savePath);

    // Puts frame, mode and Next in line with the single file button, which was checked during the
    // build without its handler running.
    frameSourceM->setEnabled(false);
    state_.fileMode = 1;
    selectPage(0);
    cmdNext->setEnabled(false);
    state_.strInType = QStringLiteral(".bmp");

    dlgBright->InitDir = state_.bPath;

    // Needs loadState to have run: AddLanguage compares each name with state_.strLanguage to
    // decide which entry gets the check mark.
    ListLanguages();
    LoadLanguage(state_.strLanguage);

    // Without a screen the window stays where it is. Otherwise half the window is taken off the
    // screen's centre: with a centre of (960, 520) and a window of 600 by 400, whose own centre is
    // (299, 199), it moves to (661, 321).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// --- Source page -------------------------------------------------------

void frmMain::optFileS_Click()
{
    // Mode 1 is a single file and 2 is multiple files. Next keeps the state it had, so after a
    // visit to the other mode it can be enabled while the source box is empty; cmdNext_Click
    // checks for that.
    state_.fileMode = 1;
    frameSourceM->setEnabled(false);
    frameSourceS->setEnabled(true);
    txtName->setEnabled(true);
    chkName->setEnabled(true);
}

void frmMain::optFileM_Click()
{
    state_.fileMode = 2;
    frameSourceS->setEnabled(false);
    frameSourceM->setEnabled(true);
    // One new name cannot serve several files, so both name controls are out of use in this mode.
    txtName->setEnabled(false);
    chkName->setEnabled(false);
    // A folder is always selected in this mode, so there is no file name to wait for.
    cmdNext->setEnabled(true);
}

void frmMain::txtSource_Change()
{
    // Emptying the box again never disables Next.
    if (!txtSource->text().isEmpty())
        cmdNext->setEnabled(true);
}

void frmMain::cmdSource_Click()
{
    // Set before each opening, since Dir2_Change or an earlier pick may have changed the folder in
    // the meantime.
    dlgOpen->InitDir = state_.loadPath;
    // Cancelling leaves the current input as it was, without a message; only a failure of the
    // dialog itself is reported.
    switch (dlgOpen->ShowOpen(this)) {
    case DialogResult::Cancelled:
        return;
    case DialogResult::Failed:
        services_.messages.show(MessageLevel::Error, defaultMessageTitle(), dlgOpen->ErrorDescription());
        return;
    case DialogResult::Picked:
        useSourceFile(dlgOpen->FileName(), dlgOpen->FileTitle());
        return;
    }
}

void frmMain::useSourceFile(const QString& fileName, const QString& fileTitle)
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
    // The title has to be the tail of the full name. For "C:\art\sky.bmp" with the title
    // "sky.bmp", the base name is "sky" and the extension ".bmp", dot included. The full name has
    // 14 characters, less 3 + 4, so the folder is its first 7: "C:\art\", with the separator kept.
    state_.kuva = fileTitle.left(fileTitle.size() - 4);
    state_.strExt = fileTitle.right(4);
    state_.loadPath = fileName.left(fileName.size() - (state_.kuva.size() + 4));
    storeSetting(services_.store, settingkeys::loadPath, state_.loadPath);
    // Joins the parts back into the full name. The new text also sets off txtSource_Change, which
    // enables Next.
    txtSource->setText(state_.loadPath + state_.kuva + state_.strExt);
}

void frmMain::Dir2_Change()
{
    // Both modes share loadPath, so this folder is also where the Browse dialog opens next. File1
    // follows it to show what the folder holds.
    state_.loadPath = Dir2->path();
    File1->setPath(state_.loadPath);
    storeSetting(services_.store, settingkeys::loadPath, state_.loadPath);
}

void frmMain::Drive2_Change() { moveFolderListToDrive(Dir2, Drive2); }

void frmMain::optTypeI1_Click(int index)
{
    // The extension carries its dot, so ".bmp" becomes the pattern "*.bmp". The summary on the
    // second page uses the same stored extension.
    state_.strInType = inputTypeExtension(index);
    File1->setPattern(QLatin1Char('*') + state_.strInType);
}

void frmMain::refreshInputSummary()
{
    // loadPath ends in a separator when it came from a picked file but need not when it came from
    // the folder list, so one is ensured before a name is added.
    QString summary = withTrailingSeparator(state_.loadPath);
    // A single file gives, for instance, "C:\art\sky.bmp". In the other mode a start of "sk" gives
    // "C:\art\sk*.bmp", and an empty box gives "C:\art\*.bmp", which is the whole folder.
    if (state_.fileMode == 1)
        summary += state_.kuva + state_.strExt;
    else
        summary += txtContains->text() + QLatin1Char('*') + state_.strInType;
    lblInput->setText(summary);
}

void frmMain::selectPage(int page) { SSTab1->setTab(page); }

void frmMain::warnNoSingleSource()
{
    // The wording comes from the loaded language, unlike the fixed English of the message about a
    // too short file name.
    services_.messages.show(MessageLevel::Warning, defaultMessageTitle(),
                            state_.langText.entry(langentry::noSingleSource) + QStringLiteral("\r< ") +
                                txtSource->text() + QStringLiteral(" >"));
}

void frmMain::cmdNext_Click()
{
    // The test is needed although Next starts out disabled, because Next stays enabled once it has
    // been enabled, even if the box is emptied.
    if (state_.fileMode == 1 && txtSource->text().isEmpty()) {
        warnNoSingleSource();
        selectPage(0);
        return;
    }
    // Filled before the page turns, so that the second page opens with the current input.
    refreshInputSummary();
    selectPage(1);
}

void frmMain::SSTab1_Click()
{
    // A click on the tab itself bypasses Next, so the same check is made here. The tab has already
    // changed by then, which is why it is turned back. Should that raise Click again, Tab() is 0,
    // the test fails and only the summary is refreshed.
    if (SSTab1->Tab() == 1 && txtSource->text().isEmpty() && state_.fileMode == 1) {
        warnNoSingleSource();
        selectPage(0);
        return;
    }
    refreshInputSummary();
}

// --- Destination page ----------------------------------------------------

bool frmMain::moveFolderListToDrive(FolderList* folders, DriveList* drives)
{
    const QString drive = drives->Drive();
    // A successful move needs no more work here: the folder list's Change signal brings the new
    // folder into state_ through Dir1_Change or Dir2_Change.
    if (folders->setPath(drive))
        return true;
    // The drive has no medium or cannot be read: the folder list stays, and
    // the drive list goes back to the drive it shows.
    services_.messages.show(MessageLevel::Error, defaultMessageTitle(),
                            QStringLiteral("The drive %1 cannot be read.").arg(drive));
    drives->setDriveOf(folders->path());
    return false;
}

void frmMain::Drive1_Change() { moveFolderListToDrive(Dir1, Drive1); }

void frmMain::Dir1_Change()
{
    // Unlike Dir2_Change, this keeps the folder in state_ and shows it, but writes nothing to the
    // store.
    state_.savePath = Dir1->path();
    lblOPath->setText(state_.savePath);
}

void frmMain::cmdPrev_Click() { selectPage(0); }

void frmMain::cmdSwitches_Click()
{
    // Created on the heap because open() returns at once while the dialog is still showing. The
    // attribute below makes it delete itself when closed. The help and about windows follow the
    // same pattern.
    auto* dialog = new frmSwitches(services_.filePicker, services_.messages, state_.strSwitches, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Done before the dialog opens, so it first appears in the language the main window shows.
    applyLanguageTo(dialog);
    dialog->open();
}

void frmMain::cmdReduce_Click()
{
    // Gathers the choices that live only in the controls. What the handlers have already recorded,
    // such as folders and name parts, travels in state_.
    JobChoices choices;
    choices.outputType = optTYpe1->isChecked()   ? OutputType::Bmp
                         : optType2->isChecked() ? OutputType::Tga
                                                 : OutputType::Pcx;
    choices.txtName = txtName->text();
    choices.chkName = chkName->isChecked();
    choices.chkOverw = chkOverw->isChecked();
    // The index follows the order of the buttons on the source page; 0 covers the remaining case,
    // BMP.
    choices.optTypeI1 = optTypeI1[1]->isChecked() ? 1 : optTypeI1[2]->isChecked() ? 2 : 0;
    choices.txtContains = txtContains->text();
    Go(state_, choices, services_.store, services_.launcher, services_.messages);
}

void frmMain::endProgram()
{
    // close() below delivers closeEvent, which calls this function again. The flag stops that
    // second pass, so programEnded is emitted once whichever way the end began.
    if (ended_)
        return;
    // Must be set before the signal and close(), since either can lead back here.
    ended_ = true;
    emit programEnded();
    close();
}

void frmMain::cmdExit_Click() { endProgram(); }

void frmMain::mnuExit_Click() { endProgram(); }

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    endProgram();
}

void frmMain::mnuPath_Click()
{
    switch (dlgBright->ShowOpen(this)) {
    case DialogResult::Cancelled:
        return;
    case DialogResult::Failed:
        services_.messages.show(MessageLevel::Error, defaultMessageTitle(), dlgBright->ErrorDescription());
        return;
    case DialogResult::Picked:
        // Kept in state_ for this run and stored for later ones. A cancelled or failed dialog
        // leaves both as they were.
        state_.bPath = dlgBright->FileName();
        storeSetting(services_.store, settingkeys::brightPath, state_.bPath);
        return;
    }
}

void frmMain::mnuHow_Click()
{
    auto* help = new frmHelp(services_.programFolder, state_.langText, services_.messages, icon_, this);
    help->setAttribute(Qt::WA_DeleteOnClose);
    applyLanguageTo(help);
    help->open();
}

void frmMain::mnuAbout_Click()
{
    auto* about = new frmAbout(icon_, this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    applyLanguageTo(about);
    about->open();
}

// --- Drag and drop -------------------------------------------------------

namespace {

// The single local image file a drop carries, or an empty string.
QString droppedImageFile(const QMimeData* data)
{
    // A drop of several files is refused as a whole, because the single file mode has room for
    // one. Addresses that are not local files are refused too.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString fileName = data->urls().first().toLocalFile();
    const QFileInfo info(fileName);
    // isFile rules out folders and names that no longer exist. The accepted extensions all have
    // three letters, so with the dot they make up the four characters that useSourceFile cuts off.
    if (!info.isFile() || !isConvertibleImage(fileName))
        return {};
    return fileName;
}

}  // namespace

bool frmMain::acceptsDroppedFile() const
{
    // A drop stands in for Browse, so it counts only where Browse can be
    // pressed: in single-file mode on the source page. Elsewhere it would
    // change the input behind the folder list or the summary shown.
    return state_.fileMode == 1 && SSTab1->Tab() == 0;
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Unless the event is accepted here, Qt treats the window as no target for this drag and sends
    // it no drop.
    if (acceptsDroppedFile() && !droppedImageFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event)
{
    // Both conditions are tested afresh, since nothing is remembered from the moment the drag
    // entered.
    const QString fileName = droppedImageFile(event->mimeData());
    if (!acceptsDroppedFile() || fileName.isEmpty())
        return;
    event->acceptProposedAction();
    // Qt delivers the path with forward slashes. On Windows "C:/art/sky.bmp" becomes
    // "C:\art\sky.bmp", the form in which the folder is then shown and stored.
    const QString nativeName = QDir::toNativeSeparators(fileName);
    useSourceFile(nativeName, QFileInfo(nativeName).fileName());
}

// --- Languages -----------------------------------------------------------

void frmMain::ListLanguages()
{
    const QStringList names = listLanguages(services_.programFolder);
    // Languages beyond the number of menu entries are left out. The first name replaces the
    // built-in "English"; if no language is found, that entry stays as the only one.
    for (int index = 0; index < names.size() && index < int(mnuLang.size()); ++index) {
        state_.langList[index] = names[index];
        AddLanguage(names[index], index);
    }
}

void frmMain::AddLanguage(const QString& name, int index)
{
    mnuLang[index]->setText(name);
    mnuLang[index]->setVisible(true);
    // When the stored language is not among the names found, no entry is checked here.
    if (name == state_.strLanguage)
        mnuLang[index]->setChecked(true);
}

void frmMain::LoadLanguage(const QString& name)
{
    // The texts are read into state_.langText. On failure only a message appears, and the window
    // keeps the texts it was showing.
    const LanguageLoad load = loadLanguage(services_.programFolder, name, state_.langText);
    if (load.apply)
        ApplyLanguage();
    else
        services_.messages.show(MessageLevel::Error, defaultMessageTitle(), load.errorText);
}

void frmMain::ApplyLanguage()
{
    // A separate copy of what the window now shows. Dialogs opened later are translated from it,
    // so they match the window whatever a later load does to state_.langText.
    appliedTexts_ = state_.langText;
    applyLanguage(this, *appliedTexts_);
    // These are the labels made by makeAutoSizeLabel. Their size still fits the old text, so a
    // longer translation would be cut off.
    for (QLabel* label : {lblFType, lblNewName, lblOut, lblCapInput, lblCapOutput})
        label->adjustSize();
}

void frmMain::applyLanguageTo(QWidget* window) const
{
    // Until a language has loaded successfully there is nothing to apply, and a dialog keeps its
    // built-in texts.
    if (appliedTexts_)
        applyLanguage(window, *appliedTexts_);
}

void frmMain::mnuLang_Click(int index)
{
    // The check mark and the stored choice follow the click even when the
    // file could not be read, so the next start tries that language again.
    const QString caption = mnuLang[index]->text();
    LoadLanguage(caption);
    // The entries do not exclude each other by themselves, so the old mark is removed by hand. A
    // click also toggles the entry, so choosing the current language again would clear its mark;
    // setting it afterwards keeps exactly one checked.
    for (QAction* item : mnuLang)
        item->setChecked(false);
    mnuLang[index]->setChecked(true);
    state_.strLanguage = caption;
    storeSetting(services_.store, settingkeys::language, caption);
}

}  // namespace tintwell
