#include "ui/main/sourcepage.h"

#include "core/fileidentity.h"

#include "ui/common/controltable.h"
#include "ui/common/tabcontrol.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"

#include <QDir>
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
    // The caption's letter that is the access key: the same on the
    // destination page, and kept off every translated caption shown with it.
    int accessKey;
};
constexpr InputTypeOption inputTypeOptions[] = {
    {InputType::Bmp, "optTypeI1_0", 2880, 0},
    {InputType::Tga, "optTypeI1_1", 3720, 2},
    {InputType::Pcx, "optTypeI1_2", 4560, 1},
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
        {singleFileOption, "optFileS", "", {240, 600, 2895, 255}, "Work with &single file", {14}},
        {multipleFilesOption, "optFileM", "", {3120, 600, 4095, 255}, "Work with &multiple files", {15}},
        {singleSourceFrame, "frameSourceS", "", {120, 960, 7095, 1095}, "S&ource for single file", {20}},
        {sourceFileBox, "txtSource", "frameSourceS", {120, 480, 5655, 285}},
        {browseButton, "cmdSource", "frameSourceS", {5880, 480, 885, 285}, "B&rowse...", {8, "", "..."}},
        {multipleSourceFrame, "frameSourceM", "", {120, 2160, 5415, 2895}, "Source for m&ultiple files", {21}},
        {sourceDrives, "Drive2", "frameSourceM", {240, 360, 2535, 315}},
        {sourceFolders, "Dir2", "frameSourceM", {240, 720, 2535, 1890}},
        // The label and its box sit 90 twips lower than the frame's other
        // first rows: a frame's title takes more room above its line in
        // today's styles, and the label's first line would cross it.
        {namePrefixLabel, "lblStart", "frameSourceM", {2880, 330, 2175, 480},
         "&Input filenames start with (leave empty for all)", {22}},
        {namePrefixBox, "txtContains", "frameSourceM", {2880, 810, 2295, 285}},
        {fileTypeLabel, "lblFType", "frameSourceM", {2880, 1080, 0, 0}, "Filetype", {23}},
    };
    for (const InputTypeOption& option : inputTypeOptions) {
        rows.push_back({inputTypeButtons[std::size_t(option.type)], option.name, "frameSourceM",
                        {option.left, 1320, 735, 255},
                        withAccessKey(QString::fromLatin1(inputTypeInfo(option.type).caption), option.accessKey)});
    }
    rows.insert(rows.end(), {
        {sourceFiles, "File1", "frameSourceM", {2880, 1680, 2295, 870}},
        {nextButton, "cmdNext", "", {5760, 2400, 1455, 375}, "&Next >", {9, "", " >"}},
    });
    buildControls(rows, this, [tabs, page](QWidget* control, const QRect& rect) { tabs->place(page, control, rect); },
                  texts_);

    // Each label is its box's buddy, and a box without a caption of its own
    // is named after the one that stands for it.
    namePrefixLabel->setBuddy(namePrefixBox);
    fileTypeLabel->setBuddy(inputTypeButtons[0]);
    texts_.addAccessibleName(sourceFileBox, singleSourceFrame->title(), {20});
    for (QWidget* list : std::initializer_list<QWidget*>{sourceDrives, sourceFolders, sourceFiles})
        texts_.addAccessibleName(list, multipleSourceFrame->title(), {21});
    texts_.addAccessibleName(namePrefixBox, namePrefixLabel->text(), {22});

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
    if (!data)
        return {};
    QString fileName;
    if (data->hasUrls()) {
        if (data->urls().size() != 1 || !data->urls().first().isLocalFile())
            return {};
        fileName = data->urls().first().toLocalFile();
    } else if (data->hasText()) {
        // Dragged text that is one file URL or one full path, as a
        // terminal or an editor gives it.
        const QString text = data->text().trimmed();
        if (text.contains(QLatin1Char('\n')))
            return {};
        fileName = QDir::fromNativeSeparators(localPathOf(text));
        if (!QDir::isAbsolutePath(fileName))
            return {};
    } else {
        return {};
    }
    // A name the system's encoding cannot carry is taken too, so that the
    // drop gets a box that says so instead of nothing.
    if (lostInEncoding(fileName))
        return isConvertibleImage(QFileInfo(fileName)) ? fileName : QString();
    return isSourceImage(fileName) ? fileName : QString();
}

bool SourcePage::isSourceImage(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() && isConvertibleImage(info);
}

bool SourcePage::isConvertibleImage(const QFileInfo& file) { return inputTypeOfSuffix(file.suffix()).has_value(); }

}  // namespace tintwell
