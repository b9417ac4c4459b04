#include "ui/main/destinationpage.h"

#include "ui/common/controltable.h"
#include "ui/common/tabcontrol.h"
#include "ui/common/wrappingbutton.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/folderlist.h"

#include <QEvent>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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

DestinationPage::DestinationPage(TabControl* tabs) : QWidget(tabs)
{
    setObjectName(QStringLiteral("destinationPage"));
    const QString caption = QStringLiteral("Output (destination)");
    const int page = tabs->addTab(this, caption);
    texts_.add([tabs, page](const QString& text) { tabs->setTabText(page, text); }, caption, {19});

    // The frame's rectangle is measured from the tab control's corner, the
    // others from the frame's. The output type options come from the type
    // table, one per type.
    std::vector<ControlRow> rows = {
        {destinationFrame, "frameDestination", "", {120, 480, 7095, 4575}, "&Destination", {24}},
        {destinationDrives, "Drive1", "frameDestination", {120, 360, 2775, 315}},
        {destinationFolders, "Dir1", "frameDestination", {120, 720, 2775, 2115}},
        {newNameLabel, "lblNewName", "frameDestination", {3000, 360, 0, 0}, "Na&me for new (single) file", {25}},
        {newNameBox, "txtName", "frameDestination", {3000, 600, 3735, 285}},
        // Two lines high, so its long caption wraps.
        {originalNameBox, "chkName", "frameDestination", {3000, 960, 3975, 495},
         "Use &original name when saving in different location", {16}},
        {overwriteBox, "chkOverw", "frameDestination", {3000, 1320, 2655, 375}, "O&verwrite files without warning",
         {17}},
        {outputTypeLabel, "lblOut", "frameDestination", {3000, 1800, 0, 0}, "Output type:", {26}},
    };
    for (const OutputTypeOption& option : outputTypeOptions) {
        rows.push_back({outputTypeButtons[std::size_t(option.type)], option.name, "frameDestination",
                        {3000, option.top, 735, 255},
                        withAccessKey(QString::fromLatin1(outputTypeInfo(option.type).caption), option.accessKey)});
    }
    rows.insert(rows.end(), {
        {advancedButton, "cmdSwitches", "frameDestination", {4080, 2040, 1335, 375}, "Adva&nced...", {10, "", "..."}},
        {previousButton, "cmdPrev", "frameDestination", {5520, 2040, 1215, 375}, "< &Previous", {11, "< ", ""}},
        {goButton, "cmdReduce", "frameDestination", {4080, 2520, 2655, 495}, "&Go!", {12}},
        {inputCaptionLabel, "lblCapInput", "frameDestination", {120, 2880, 0, 0}, "Input:", {27}},
        {inputSummary, "lblInput", "frameDestination", {120, 3120, 6855, 495}},
        {outputCaptionLabel, "lblCapOutput", "frameDestination", {120, 3720, 0, 0}, "Output path:", {28}},
        {outputPathLabel, "lblOPath", "frameDestination", {120, 3960, 6855, 495}},
        // In the strip between the frame and the window's edge, above Exit.
        {toolNote, "lblToolNote", "", {7290, 600, 1260, 3960},
         "bright.exe has not been found yet. Choose File > Set path for Bright.exe... and pick it before you press Go!.",
         {langentry::toolNotFoundNote}},
    });
    buildControls(rows, this, [tabs, page](QWidget* control, const QRect& rect) { tabs->place(page, control, rect); },
                  texts_);

    // Each label is its box's buddy, and a box without a caption of its own
    // is named after the one that stands for it.
    newNameLabel->setBuddy(newNameBox);
    outputTypeLabel->setBuddy(outputTypeButtons[0]);
    inputCaptionLabel->setBuddy(inputSummary);
    outputCaptionLabel->setBuddy(outputPathLabel);
    for (QWidget* list : std::initializer_list<QWidget*>{destinationDrives, destinationFolders})
        texts_.addAccessibleName(list, destinationFrame->title(), {24});
    texts_.addAccessibleName(newNameBox, newNameLabel->text(), {25});

    outputTypeButtons[0]->setChecked(true);
    // The program's families, only bigger and bold: a list of its own
    // would need every fallback again (with "MS Sans Serif" alone, Wine drew
    // the button in a serif font).
    QFont goFont = goButton->font();
    goFont.setPointSize(12);
    goFont.setBold(true);
    goButton->setFont(goFont);
    // A double-click is one Go!: its second press would start the same job
    // again, both runs writing the same files.
    goButton->installEventFilter(this);
    toolNote->setWordWrap(true);
    toolNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    toolNote->hide();
    for (QLabel* bordered : {static_cast<QLabel*>(inputSummary), static_cast<QLabel*>(outputPathLabel)}) {
        bordered->setFrameShape(QFrame::Box);
        bordered->setFrameShadow(QFrame::Plain);
        bordered->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        bordered->setWordWrap(true);
    }
}

bool DestinationPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == goButton && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QWidget::eventFilter(watched, event);
}

OutputType DestinationPage::outputType() const
{
    // The options are exclusive and one of them is checked from the start,
    // so the loop always finds one.
    for (std::size_t index = 0; index < outputTypeButtons.size(); ++index) {
        if (outputTypeButtons[index]->isChecked())
            return OutputType(index);
    }
    return OutputType::Bmp;
}

}  // namespace tintwell
