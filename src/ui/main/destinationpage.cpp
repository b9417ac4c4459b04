#include "ui/main/destinationpage.h"

#include "core/messagesink.h"
#include "ui/common/controltable.h"
#include "ui/common/plainlabel.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/wrappingbutton.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/folderlist.h"
#include "ui/main/folderlists.h"
#include "ui/main/toolnote.h"

#include <QEvent>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGuiApplication>
#include <QShortcut>

#include <iterator>
#include <vector>

namespace tintwell {

namespace {

// Where each output type's option sits, in the order of outputTypes(); what
// a type means for the command, and its caption, are there.
struct OutputTypeOption {
    OutputType type;
    const char* name;
    int top;
    // The caption's letter that is the access key: the same on the source
    // page, and kept off every translated caption shown with it.
    int accessKey;
};
constexpr OutputTypeOption outputTypeOptions[] = {
    {OutputType::Bmp, "optTYpe1", 2040, 0},
    {OutputType::Tga, "optType2", 2280, 2},
    {OutputType::Pcx, "optType3", 2520, 1},
};
static_assert(std::size(outputTypeOptions) == outputTypeCount, "every output type needs its option");
static_assert(indexedByType(outputTypeOptions), "an option in the wrong place");

}  // namespace

DestinationPage::DestinationPage(TabControl* tabs, const LangText& messageTexts, MessageSink& messages)
    : QWidget(tabs), messageTexts_(messageTexts), messages_(messages)
{
    setObjectName(QStringLiteral("destinationPage"));
    const QString caption = QStringLiteral("Output (destination)");
    const int page = tabs->addTab(this, caption);
    texts_.add([tabs, page](const QString& text) { tabs->setTabText(page, text); }, caption,
               {langentry::destinationPage});

    // The frame's rectangle is measured from the tab control's corner, the
    // others from the frame's. The output type options come from the type
    // table, one per type.
    std::vector<ControlRow> rows = {
        {destinationFrame_, "frameDestination", "", {120, 480, 7095, 4575}, "&Destination",
         {langentry::destinationFrame}},
        {destinationDrives_, "Drive1", "frameDestination", {120, 360, 2775, 315}},
        {destinationFolders_, "Dir1", "frameDestination", {120, 720, 2775, 2115}},
        {newNameLabel_, "lblNewName", "frameDestination", {3000, 360, 0, 0}, "Na&me for new (single) file",
         {langentry::newNameLabel}},
        {newNameBox_, "txtName", "frameDestination", {3000, 600, 3735, 285}},
        // Two lines high, so its long caption wraps.
        {originalNameBox_, "chkName", "frameDestination", {3000, 960, 3975, 495},
         "Use &original name when saving in different location", {langentry::originalNameBox}},
        {overwriteBox_, "chkOverw", "frameDestination", {3000, 1320, 2655, 375}, "O&verwrite files without warning",
         {langentry::overwriteBox}},
        {outputTypeLabel_, "lblOut", "frameDestination", {3000, 1800, 0, 0}, "Output type:",
         {langentry::outputTypeLabel}},
    };
    for (const OutputTypeOption& option : outputTypeOptions) {
        rows.push_back({outputTypeButtons_[std::size_t(option.type)], option.name, "frameDestination",
                        {3000, option.top, 735, 255},
                        withAccessKey(QString::fromLatin1(outputTypeInfo(option.type).caption), option.accessKey)});
    }
    rows.insert(rows.end(), {
        {advancedButton_, "cmdSwitches", "frameDestination", {4080, 2040, 1335, 375}, "Adva&nced...",
         {langentry::advancedButton, "", "..."}},
        {previousButton_, "cmdPrev", "frameDestination", {5520, 2040, 1215, 375}, "< &Previous",
         {langentry::previousButton, "< ", ""}},
        // Preview beside Go!, in the columns of Advanced and Previous.
        {previewButton_, "cmdPreview", "frameDestination", {4080, 2520, 1335, 495}, "P&review",
         {langentry::previewButton}},
        {goButton_, "cmdReduce", "frameDestination", {5520, 2520, 1215, 495}, "&Go!", {langentry::goButton}},
        {inputCaptionLabel_, "lblCapInput", "frameDestination", {120, 2880, 0, 0}, "Input:", {langentry::inputCaption}},
        {inputSummary_, "lblInput", "frameDestination", {120, 3120, 6855, 495}},
        {outputCaptionLabel_, "lblCapOutput", "frameDestination", {120, 3720, 0, 0}, "Output path:",
         {langentry::outputPathCaption}},
        {outputPathLabel_, "lblOPath", "frameDestination", {120, 3960, 6855, 495}},
        // The strip between the frame and the window's edge, above Exit, is
        // all the room the page has: its whole width, from the frame's top.
        {toolNote_, "lblToolNote", "", {7275, 480, 1320, 4080}},
    });
    buildControls(rows, this, [tabs, page](QWidget* control, const QRect& rect) { tabs->place(page, control, rect); },
                  texts_);
    addToolNote(toolNote_, texts_);
    focusFolderListOnAccessKey(destinationFrame_, destinationFolders_);

    // Each label is its box's buddy, and a box without a caption of its own
    // is named after the one that stands for it.
    newNameLabel_->setBuddy(newNameBox_);
    outputTypeLabel_->setBuddy(outputTypeButtons_[0]);
    inputCaptionLabel_->setBuddy(inputSummary_);
    outputCaptionLabel_->setBuddy(outputPathLabel_);
    for (QWidget* list : std::initializer_list<QWidget*>{destinationDrives_, destinationFolders_})
        texts_.addAccessibleName(list, destinationFrame_->title(), {langentry::destinationFrame});
    texts_.addAccessibleName(newNameBox_, newNameLabel_->text(), {langentry::newNameLabel});

    outputTypeButtons_[0]->setChecked(true);
    // The program's families, only bigger and bold: a list of its own
    // would need every fallback again (with "MS Sans Serif" alone, Wine drew
    // the button in a serif font).
    QFont goFont = goButton_->font();
    goFont.setPointSize(12);
    goFont.setBold(true);
    goButton_->setFont(goFont);
    // A double-click is one Go!: its second press would start the same job
    // again, both runs writing the same files; the same for Preview, whose
    // second run would only cost a second wait.
    goButton_->installEventFilter(this);
    previewButton_->installEventFilter(this);
    toolNote_->hide();
    for (QLabel* bordered : {static_cast<QLabel*>(inputSummary_), static_cast<QLabel*>(outputPathLabel_)}) {
        bordered->setFrameShape(QFrame::Box);
        bordered->setFrameShadow(QFrame::Plain);
        bordered->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        bordered->setWordWrap(true);
    }

    connect(destinationDrives_, &DriveList::changed, this,
            [this] { moveFolderListToDrive(destinationFolders_, destinationDrives_, messages_, messageTexts_); });
    connect(destinationFolders_, &FolderList::changed, this, [this] {
        const QString path = destinationFolders_->path();
        emit outputFolderChanged(path);
        outputPathLabel_->setText(path);
    });
    connect(destinationFolders_, &FolderList::openRefused, this, [this](const QString& folder) {
        messages_.show(MessageLevel::Error, defaultMessageTitle(), folderRefusal(folder, messageTexts_));
    });
    connect(previousButton_, &QPushButton::clicked, this, &DestinationPage::previousPressed);
    connect(advancedButton_, &QPushButton::clicked, this, &DestinationPage::advancedPressed);
    connect(goButton_, &QPushButton::clicked, this, &DestinationPage::goPressed);
    connect(previewButton_, &QPushButton::clicked, this, [this] {
        emit previewPressed(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    // F5 as well, wherever the focus is in the window while the page shows
    // (a hidden page's key is off): the key that runs a trial again and
    // again while the switches are tuned. Shift+F5 asks which picture.
    const struct {
        QKeySequence key;
        bool pick;
    } previewKeys[] = {{QKeySequence(Qt::Key_F5), false}, {QKeySequence(Qt::SHIFT | Qt::Key_F5), true}};
    for (const auto& row : previewKeys) {
        auto* key = new QShortcut(row.key, this, nullptr, nullptr, Qt::WindowShortcut);
        const bool pick = row.pick;
        connect(key, &QShortcut::activated, this, [this, pick] { emit previewPressed(pick); });
    }
    previewButton_->setToolTip(QKeySequence(Qt::Key_F5).toString(QKeySequence::NativeText) + QStringLiteral(", ") +
                               QKeySequence(Qt::SHIFT | Qt::Key_F5).toString(QKeySequence::NativeText));
}

void DestinationPage::showStoredState(const LauncherState& state, bool overwrite)
{
    originalNameBox_->setChecked(state.useOriginalName == 1);
    overwriteBox_->setChecked(overwrite);
    // The drive list follows the stored folder without moving the folder
    // list itself, so savePath keeps the stored folder even when it lies on
    // another drive. A folder that no longer exists stays in savePath while
    // the lists keep showing where they were.
    showFolderInLists(destinationDrives_, destinationFolders_, state.savePath);
    outputPathLabel_->setText(state.savePath);
}

JobChoices DestinationPage::choices() const
{
    JobChoices choices;
    choices.outputType = outputType();
    choices.newName = newNameBox_->text();
    choices.useOriginalName = originalNameBox_->isChecked();
    choices.overwrite = overwriteBox_->isChecked();
    return choices;
}

void DestinationPage::useFileMode(FileMode mode)
{
    newNameBox_->setEnabled(mode == FileMode::Single);
    originalNameBox_->setEnabled(mode == FileMode::Single);
}

void DestinationPage::showInput(const QString& summary) { inputSummary_->setText(summary); }

void DestinationPage::showToolFound(bool found) { toolNote_->setVisible(!found); }

void DestinationPage::showSwitchesInForce(const QString& switches)
{
    // The switches chosen under Advanced go into every later job, and nothing
    // else on the page shows them: the button tells, to the pointer and to
    // assistive technology, a typed value with markup in it as typed.
    advancedButton_->setToolTip(plainToolTip(switches));
    advancedButton_->setAccessibleDescription(switches);
}

const QWidget* DestinationPage::goButton() const { return goButton_; }

void DestinationPage::putFocusOn(JobConcern concern)
{
    switch (concern) {
    case JobConcern::OutputName: newNameBox_->setFocus(Qt::OtherFocusReason); break;
    case JobConcern::OutputFolder: destinationFolders_->setFocus(Qt::OtherFocusReason); break;
    case JobConcern::Switches: advancedButton_->setFocus(Qt::OtherFocusReason); break;
    default: break;
    }
}

bool DestinationPage::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == goButton_ || watched == previewButton_) && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QWidget::eventFilter(watched, event);
}

OutputType DestinationPage::outputType() const
{
    // The options are exclusive and one of them is checked from the start,
    // so the loop always finds one.
    for (std::size_t index = 0; index < outputTypeButtons_.size(); ++index) {
        if (outputTypeButtons_[index]->isChecked())
            return OutputType(index);
    }
    return OutputType::Bmp;
}

}  // namespace tintwell
