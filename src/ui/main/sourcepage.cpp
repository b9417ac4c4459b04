#include "ui/main/sourcepage.h"

#include "ui/common/controltable.h"
#include "ui/common/tabcontrol.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include <iterator>
#include <vector>

namespace tintwell {

namespace {

// Where each input type's option sits, in the order of inputTypes(); its
// caption and extension are there.
struct InputTypeOption {
    InputType type;
    const char* name;
    int left;
};
constexpr InputTypeOption inputTypeOptions[] = {
    {InputType::Bmp, "optTypeI1_0", 2880},
    {InputType::Tga, "optTypeI1_1", 3720},
    {InputType::Pcx, "optTypeI1_2", 4560},
};
static_assert(std::size(inputTypeOptions) == inputTypeCount, "every input type needs its option");
static_assert(indexedByType(inputTypeOptions), "an option in the wrong place");

}  // namespace

SourcePage::SourcePage(TabControl* tabs) : QWidget(tabs)
{
    setObjectName(QStringLiteral("sourcePage"));
    const QString caption = QStringLiteral("Input (source)");
    const int page = tabs->addTab(this, caption);
    texts_.add([tabs, page](const QString& text) { tabs->setTabText(page, text); }, caption, {18});

    // Rectangles of the rows without a parent are measured from the tab
    // control's corner, the others from their frame's. The input type
    // options come from the type table, one per type.
    std::vector<ControlRow> rows = {
        {singleFileOption, "optFileS", "", {240, 600, 2895, 255}, "Work with single file", {14}},
        {multipleFilesOption, "optFileM", "", {3120, 600, 4095, 255}, "Work with multiple files", {15}},
        {singleSourceFrame, "frameSourceS", "", {120, 960, 7095, 1095}, "Source for single file", {20}},
        {sourceFileBox, "txtSource", "frameSourceS", {120, 480, 5655, 285}},
        {browseButton, "cmdSource", "frameSourceS", {5880, 480, 885, 285}, "Browse...", {8, "", "..."}},
        {multipleSourceFrame, "frameSourceM", "", {120, 2160, 5415, 2895}, "Source for multiple files", {21}},
        {sourceDrives, "Drive2", "frameSourceM", {240, 360, 2535, 315}},
        {sourceFolders, "Dir2", "frameSourceM", {240, 720, 2535, 1890}},
        // The label and its box sit 90 twips lower than the frame's other
        // first rows: a frame's title takes more room above its line in
        // today's styles, and the label's first line would cross it.
        {namePrefixLabel, "lblStart", "frameSourceM", {2880, 330, 2175, 480},
         "Input filenames start with (leave empty for all)", {22}},
        {namePrefixBox, "txtContains", "frameSourceM", {2880, 810, 2295, 285}},
        {fileTypeLabel, "lblFType", "frameSourceM", {2880, 1080, 0, 0}, "Filetype", {23}},
    };
    for (const InputTypeOption& option : inputTypeOptions) {
        rows.push_back({inputTypeButtons[std::size_t(option.type)], option.name, "frameSourceM",
                        {option.left, 1320, 735, 255}, QString::fromLatin1(inputTypeInfo(option.type).caption)});
    }
    rows.insert(rows.end(), {
        {sourceFiles, "File1", "frameSourceM", {2880, 1680, 2295, 870}},
        {nextButton, "cmdNext", "", {5760, 2400, 1455, 375}, "&Next >", {9, "", " >"}},
    });
    buildControls(rows, this, [tabs, page](QWidget* control, const QRect& rect) { tabs->place(page, control, rect); },
                  texts_);

    singleFileOption->setChecked(true);
    namePrefixLabel->setWordWrap(true);
    // From the top, as a wrapped label reads: centred, a third line would
    // climb over the frame's edge and its last one sink behind the box below.
    namePrefixLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inputTypeButtons[0]->setChecked(true);
    sourceFiles->setPattern(QLatin1Char('*') + inputTypeExtension(InputType::Bmp));
    sourceFiles->setEnabled(false);  // shows what the folder holds; nothing to pick
    nextButton->setEnabled(false);

    for (std::size_t index = 0; index < inputTypeButtons.size(); ++index) {
        connect(inputTypeButtons[index], &QRadioButton::toggled, this, [this, index](bool checked) {
            if (checked)
                emit inputTypeChosen(InputType(index));
        });
    }
}

InputType SourcePage::inputType() const
{
    // The options are exclusive and one of them is checked from the start,
    // so the loop always finds one.
    for (std::size_t index = 0; index < inputTypeButtons.size(); ++index) {
        if (inputTypeButtons[index]->isChecked())
            return InputType(index);
    }
    return InputType::Bmp;
}

QString SourcePage::droppedImageFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString fileName = data->urls().first().toLocalFile();
    return isSourceImage(fileName) ? fileName : QString();
}

bool SourcePage::isSourceImage(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() && inputTypeOfSuffix(info.suffix()).has_value();
}

}  // namespace tintwell
