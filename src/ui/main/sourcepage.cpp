#include "ui/main/sourcepage.h"

#include "core/fileidentity.h"
#include "core/messagesink.h"
#include "core/shortpath.h"

#include "ui/common/controltable.h"
#include "ui/common/filedialog.h"
#include "ui/common/tabcontrol.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"
#include "ui/main/folderlists.h"
#include "ui/main/toolnote.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include <iterator>
#include <optional>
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

SourcePage::SourcePage(TabControl* tabs, LauncherState& state, MessageSink& messages, FilePicker& picker)
    : QWidget(tabs), state_(state), messages_(messages)
{
    setObjectName(QStringLiteral("sourcePage"));
    const QString caption = QStringLiteral("Input (source)");
    const int page = tabs->addTab(this, caption);
    texts_.add([tabs, page](const QString& text) { tabs->setTabText(page, text); }, caption, {langentry::sourcePage});

    // Rectangles of the rows without a parent are measured from the tab
    // control's corner, the others from their frame's. The input type
    // options come from the type table, one per type.
    std::vector<ControlRow> rows = {
        {singleFileOption_, "optFileS", "", {240, 600, 2895, 255}, "Work with &single file",
         {langentry::singleFileOption}},
        {multipleFilesOption_, "optFileM", "", {3120, 600, 4095, 255}, "Work with &multiple files",
         {langentry::multipleFilesOption}},
        {singleSourceFrame_, "frameSourceS", "", {120, 960, 7095, 1095}, "S&ource for single file",
         {langentry::singleSourceFrame}},
        {sourceFileBox_, "txtSource", "frameSourceS", {120, 480, 5655, 285}},
        {browseButton_, "cmdSource", "frameSourceS", {5880, 480, 885, 285}, "B&rowse...",
         {langentry::browseButton, "", "..."}},
        {multipleSourceFrame_, "frameSourceM", "", {120, 2160, 5415, 2895}, "Source for m&ultiple files",
         {langentry::multipleSourceFrame}},
        {sourceDrives_, "Drive2", "frameSourceM", {240, 360, 2535, 315}},
        {sourceFolders_, "Dir2", "frameSourceM", {240, 720, 2535, 1890}},
        // The label and its box sit 90 twips lower than the frame's other
        // first rows: a frame's title takes more room above its line in
        // today's styles, and the label's first line would cross it.
        {namePrefixLabel_, "lblStart", "frameSourceM", {2880, 330, 2175, 480},
         "&Input filenames start with (leave empty for all)", {langentry::namePrefixLabel}},
        {namePrefixBox_, "txtContains", "frameSourceM", {2880, 810, 2295, 285}},
        {fileTypeLabel_, "lblFType", "frameSourceM", {2880, 1080, 0, 0}, "Filetype", {langentry::fileTypeLabel}},
    };
    for (const InputTypeOption& option : inputTypeOptions) {
        rows.push_back({inputTypeButtons_[std::size_t(option.type)], option.name, "frameSourceM",
                        {option.left, 1320, 735, 255},
                        withAccessKey(QString::fromLatin1(inputTypeInfo(option.type).caption), option.accessKey)});
    }
    rows.insert(rows.end(), {
        {sourceFiles_, "File1", "frameSourceM", {2880, 1680, 2295, 870}},
        {nextButton_, "cmdNext", "", {5760, 2400, 1455, 375}, "&Next >", {langentry::nextButton, "", " >"}},
        // Under Next, beside the multiple-file frame, above Exit: the page's
        // free corner.
        {toolNote_, "lblToolNoteS", "", {5640, 2880, 2895, 1680}},
    });
    buildControls(rows, this, [tabs, page](QWidget* control, const QRect& rect) { tabs->place(page, control, rect); },
                  texts_);
    addToolNote(toolNote_, texts_);
    toolNote_->hide();
    focusFolderListOnAccessKey(multipleSourceFrame_, sourceFolders_);

    // Each label is its box's buddy, and a box without a caption of its own
    // is named after the one that stands for it.
    namePrefixLabel_->setBuddy(namePrefixBox_);
    fileTypeLabel_->setBuddy(inputTypeButtons_[0]);
    texts_.addAccessibleName(sourceFileBox_, singleSourceFrame_->title(), {langentry::singleSourceFrame});
    for (QWidget* list : std::initializer_list<QWidget*>{sourceDrives_, sourceFolders_, sourceFiles_})
        texts_.addAccessibleName(list, multipleSourceFrame_->title(), {langentry::multipleSourceFrame});
    texts_.addAccessibleName(namePrefixBox_, namePrefixLabel_->text(), {langentry::namePrefixLabel});

    singleFileOption_->setChecked(true);
    namePrefixLabel_->setWordWrap(true);
    // From the top, as a wrapped label reads: centred, a third line would
    // climb over the frame's edge and its last one sink behind the box below.
    namePrefixLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inputTypeButtons_[0]->setChecked(true);
    sourceFiles_->setPattern(QLatin1Char('*') + inputTypeExtension(InputType::Bmp));
    sourceFiles_->setEnabled(false);  // shows what the folder holds; nothing to pick
    nextButton_->setEnabled(false);

    // The source dialog's title is the single source frame's entry.
    const QString dialogTitle = QStringLiteral("Select file");
    fileDialog_ = new FileOpenDialog(picker, QStringLiteral("dlgOpen"), this);
    fileDialog_->setTitle(dialogTitle);
    fileDialog_->setFilter(inputTypeFilter());
    texts_.addTitle([this](const QString& text) { fileDialog_->setTitle(text); }, dialogTitle,
                    {langentry::singleSourceFrame});

    connect(singleFileOption_, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            useSingleFile();
    });
    connect(multipleFilesOption_, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            useMultipleFiles();
    });
    for (std::size_t index = 0; index < inputTypeButtons_.size(); ++index) {
        connect(inputTypeButtons_[index], &QRadioButton::toggled, this, [this, index](bool checked) {
            if (checked) {
                emit inputTypeChosen(InputType(index));
                sourceFiles_->setPattern(QLatin1Char('*') + inputTypeExtension(InputType(index)));
            }
        });
    }
    connect(sourceFileBox_, &QLineEdit::textChanged, this, &SourcePage::sourceFileEdited);
    connect(sourceFileBox_, &QLineEdit::returnPressed, this, [this] {
        if (!sourceFileBox_->text().isEmpty())
            takeTypedSource();
    });
    connect(browseButton_, &QPushButton::clicked, this, &SourcePage::browseForSourceFile);
    connect(sourceDrives_, &DriveList::changed, this,
            [this] { moveFolderListToDrive(sourceFolders_, sourceDrives_, messages_, state_.languageTexts); });
    connect(sourceFolders_, &FolderList::changed, this, &SourcePage::sourceFolderChanged);
    connect(sourceFolders_, &FolderList::openRefused, this, [this](const QString& folder) {
        messages_.show(MessageLevel::Error, defaultMessageTitle(), folderRefusal(folder, state_.languageTexts));
    });
    connect(nextButton_, &QPushButton::clicked, this, &SourcePage::nextPressed);
    tabs->window()->installEventFilter(this);
}

void SourcePage::showToolFound(bool found) { toolNote_->setVisible(!found); }

void SourcePage::showStoredState()
{
    showFolderInLists(sourceDrives_, sourceFolders_, state_.loadPath);
    // The folder list's change has shown its folder in the file list already,
    // unless the list stayed where it was.
    if (sourceFiles_->path() != sourceFolders_->path())
        sourceFiles_->setPath(sourceFolders_->path());
    multipleSourceFrame_->setEnabled(false);
    state_.fileMode = FileMode::Single;
}

void SourcePage::useSingleFile()
{
    state_.fileMode = FileMode::Single;
    multipleSourceFrame_->setEnabled(false);
    singleSourceFrame_->setEnabled(true);
    emit fileModeChanged(FileMode::Single);
}

void SourcePage::useMultipleFiles()
{
    state_.fileMode = FileMode::Multiple;
    singleSourceFrame_->setEnabled(false);
    multipleSourceFrame_->setEnabled(true);
    emit fileModeChanged(FileMode::Multiple);
    nextButton_->setEnabled(true);
}

void SourcePage::sourceFileEdited()
{
    // Emptying the box again never disables Next.
    if (!sourceFileBox_->text().isEmpty())
        nextButton_->setEnabled(true);
}

QString SourcePage::namePrefix() const { return namePrefixBox_->text(); }

QString SourcePage::inputSummary() const
{
    QString summary = withTrailingSeparator(state_.loadPath);
    if (state_.fileMode == FileMode::Single)
        summary += state_.imageBaseName + state_.imageExtension;
    else
        summary += namePrefixBox_->text() + QLatin1Char('*') + state_.inputExtension;
    return summary;
}

SourcePage::SourceTaken SourcePage::takeSource()
{
    if (state_.fileMode != FileMode::Single)
        return SourceTaken::Yes;
    if (sourceFileBox_->text().isEmpty()) {
        warnNoSingleSource();
        return SourceTaken::BoxEmpty;
    }
    return takeTypedSource() ? SourceTaken::Yes : SourceTaken::Refused;
}

void SourcePage::warnNoSingleSource()
{
    // The box's text in brackets says what was taken for no source; an empty
    // box gets no empty brackets.
    const QString typed = sourceFileBox_->text();
    QString text = languageText(state_.languageTexts, langentry::noSingleSource);
    if (!typed.isEmpty())
        text += QStringLiteral("\r< ") + typed + QStringLiteral(" >");
    warnAbout(sourceFileBox_, text);
}

bool SourcePage::takeTypedSource()
{
    const QString typed = sourceFileBox_->text();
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
    std::optional<MessageEntry> problem;
    if (!info.exists())
        problem = lostInEncoding(fileName) ? langentry::sourceNameNotInEncoding : langentry::sourceNotFound;
    else if (info.isDir())
        problem = langentry::sourceIsFolder;
    else if (!isConvertibleImage(info))
        problem = langentry::sourceNotPicture;
    if (problem) {
        warnAbout(sourceFileBox_, languageText(state_.languageTexts, *problem).arg(fileName));
        return false;
    }
    useSourceFile(fileName, info.fileName());
    return true;
}

void SourcePage::warnAbout(QLineEdit* box, const QString& text)
{
    messages_.show(MessageLevel::Warning, defaultMessageTitle(), text);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void SourcePage::browseForSourceFile()
{
    fileDialog_->setInitialDir(state_.loadPath);
    switch (fileDialog_->open(window())) {
    case DialogResult::Cancelled:
        return;
    case DialogResult::Failed:
        messages_.show(MessageLevel::Error, defaultMessageTitle(), fileDialog_->errorDescription());
        return;
    case DialogResult::Picked:
        useSourceFile(fileDialog_->fileName(), fileDialog_->fileTitle());
        return;
    }
}

void SourcePage::useSourceFile(const QString& fileName, const QString& fileTitle)
{
    // The base name is the title minus its last four characters, so a title
    // shorter than that has no base name: leave everything as it was.
    if (fileTitle.size() < 4) {
        messages_.show(MessageLevel::Error, defaultMessageTitle(),
                       QStringLiteral("The file name \"%1\" is too short. Choose a file whose name "
                                      "ends in an extension such as .bmp.")
                           .arg(fileTitle));
        return;
    }
    // A name the system's encoding cannot carry comes back from the dialog
    // or a drop with U+FFFD in it, and no such file exists.
    if (lostInEncoding(fileName)) {
        messages_.show(MessageLevel::Warning, defaultMessageTitle(),
                       languageText(state_.languageTexts, langentry::sourceNameNotInEncoding).arg(fileName));
        return;
    }
    state_.imageBaseName = fileTitle.left(fileTitle.size() - 4);
    state_.imageExtension = fileTitle.right(4);
    state_.loadPath = fileName.left(fileName.size() - (state_.imageBaseName.size() + 4));
    emit loadPathChanged(state_.loadPath);
    sourceFileBox_->setText(state_.loadPath + state_.imageBaseName + state_.imageExtension);
    showSourceFolder(state_.loadPath);
}

void SourcePage::showSourceFolder(const QString& folder)
{
    // The multiple-file lists show the folder a job would convert, so they
    // follow the single source's folder. loadPath keeps the form the file
    // gave it; the folder list's move must not replace it or store again.
    followingSourceFile_ = true;
    showFolderInLists(sourceDrives_, sourceFolders_, folder);
    followingSourceFile_ = false;
    // A folder the list cannot enter (listed but not readable) still is the
    // one converted: the file list says so by what it finds there.
    if (QDir::cleanPath(QDir::fromNativeSeparators(folder)) != QDir::fromNativeSeparators(sourceFiles_->path()))
        sourceFiles_->setPath(folder);
}

void SourcePage::sourceFolderChanged()
{
    if (followingSourceFile_)
        return;
    state_.loadPath = sourceFolders_->path();
    sourceFiles_->setPath(state_.loadPath);
    emit loadPathChanged(state_.loadPath);
}

void SourcePage::openStartPath(const QString& path)
{
    const QFileInfo info(path);
    const QString nativePath = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.isDir()) {
        multipleFilesOption_->setChecked(true);
        if (!showFolderInLists(sourceDrives_, sourceFolders_, nativePath)) {
            messages_.show(MessageLevel::Error, defaultMessageTitle(),
                           QStringLiteral("The folder %1 cannot be read.").arg(nativePath));
        }
        return;
    }
    if (!info.exists()) {
        messages_.show(MessageLevel::Warning, defaultMessageTitle(),
                       lostInEncoding(nativePath)
                           ? languageText(state_.languageTexts, langentry::sourceNameNotInEncoding).arg(nativePath)
                           : languageText(state_.languageTexts, langentry::fileNotFound) + QStringLiteral(": ") +
                                 nativePath);
        return;
    }
    if (!isSourceImage(nativePath)) {
        // The same words as for Next without a source, since this file
        // cannot be one, with the file that was given.
        messages_.show(MessageLevel::Warning, defaultMessageTitle(),
                       languageText(state_.languageTexts, langentry::noSingleSource) + QStringLiteral("\r< ") +
                           nativePath + QStringLiteral(" >"));
        return;
    }
    singleFileOption_->setChecked(true);
    useSourceFile(nativePath, info.fileName());
}

bool SourcePage::eventFilter(QObject* watched, QEvent* event)
{
    const bool drag = event->type() == QEvent::DragEnter;
    if (watched != window() || (!drag && event->type() != QEvent::Drop))
        return QWidget::eventFilter(watched, event);
    // A drop stands in for Browse, so it counts only where Browse can be
    // pressed: in single-file mode on this page while it shows. Elsewhere it
    // would change the input behind the folder list or the summary shown.
    auto* drop = static_cast<QDropEvent*>(event);
    const QString fileName =
        state_.fileMode == FileMode::Single && isVisible() ? droppedImageFile(drop->mimeData()) : QString();
    if (fileName.isEmpty())
        return false;
    drop->acceptProposedAction();
    if (!drag) {
        const QString nativeName = QDir::toNativeSeparators(fileName);
        useSourceFile(nativeName, QFileInfo(nativeName).fileName());
    }
    return true;
}

void SourcePage::putFocusOn(JobConcern concern)
{
    if (concern == JobConcern::NamePrefix)
        namePrefixBox_->setFocus(Qt::OtherFocusReason);
    else if (concern == JobConcern::SourceFile)
        sourceFileBox_->setFocus(Qt::OtherFocusReason);
}

InputType SourcePage::inputType() const
{
    // The options are exclusive and one of them is checked from the start,
    // so the loop always finds one.
    for (std::size_t index = 0; index < inputTypeButtons_.size(); ++index) {
        if (inputTypeButtons_[index]->isChecked())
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
