/*
 * Runs a file dialog built from a drive list, a folder list and a file list, for opening and for
 * saving. The folder list holds the current folder: a drive choice or a typed folder goes through
 * its `setPath()`, and its change signal brings the file list, drive box, path label and status
 * line into step. Names from the button, a double click or the name box end in `pick()`, which
 * accepts the dialog or writes the reason in the status line. Whether `mayReplace_` is set decides
 * between opening and saving. The picker classes at the end build a new dialog for each call.
 */
#include "ui/common/listingfiledialog.h"

#include "ui/common/accesskeyguard.h"
#include "ui/common/plainlabel.h"
#include "ui/lists/drivelist.h"
#include "ui/lists/filelist.h"
#include "ui/lists/folderlist.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tintwell {
namespace {

bool isWildcard(const QString& text) { return text.contains(u'*') || text.contains(u'?'); }

// What a typed name stands for: a path from the root, one under the home
// folder ("~/..."), or one inside the folder shown.
QString resolveTyped(const QString& folder, const QString& typed)
{
    // With a home of /home/u, "~/a.bmp" becomes "/home/u/a.bmp". "~x/a.bmp" does not match and is
    // taken as a path inside the folder shown.
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        return QDir::homePath() + typed.mid(1);
    if (QDir::isAbsolutePath(typed))
        return typed;
    return QDir(folder).filePath(typed);
}

}  // namespace

// Builds the widgets, registers their captions for translation and connects the lists. No folder
// is set here, so `setup()` or `setupSave()` has to run before the dialog is shown.
ListingFileDialog::ListingFileDialog(QWidget* parent)
    : QDialog(parent),
      drives_(new DriveList(this)),
      folders_(new FolderList(this)),
      files_(new FileList(this)),
      fileName_(new QLineEdit(this)),
      fileType_(new QComboBox(this)),
      folderPath_(plainLabel(QString(), this)),
      status_(plainLabel(QString(), this))
{
    drives_->setObjectName(QStringLiteral("driveList"));
    folders_->setObjectName(QStringLiteral("folderList"));
    files_->setObjectName(QStringLiteral("fileList"));
    fileName_->setObjectName(QStringLiteral("fileName"));
    fileType_->setObjectName(QStringLiteral("fileType"));
    folderPath_->setObjectName(QStringLiteral("folderPath"));
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    // One line is kept for it, so that the lists do not jump when a note
    // comes or goes.
    status_->setMinimumHeight(status_->fontMetrics().lineSpacing());
    folderPath_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    openCaption_ = QStringLiteral("&Open");
    saveCaption_ = QStringLiteral("&Save");
    open_ = buttons->addButton(openCaption_, QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    open_->setObjectName(QStringLiteral("open"));
    cancel->setObjectName(QStringLiteral("cancel"));
    open_->setDefault(true);

    auto* grid = new QGridLayout(this);
    auto* fileNameLabel = plainLabel(QStringLiteral("File &name:"), this);
    fileNameLabel->setBuddy(fileName_);
    auto* foldersLabel = plainLabel(QStringLiteral("&Folders:"), this);
    foldersLabel->setBuddy(folders_);
    auto* typeLabel = plainLabel(QStringLiteral("Files of &type:"), this);
    typeLabel->setBuddy(fileType_);
    auto* drivesLabel = plainLabel(QStringLiteral("&Drives:"), this);
    drivesLabel->setBuddy(drives_);
    fileNameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    foldersLabel->setObjectName(QStringLiteral("foldersLabel"));
    typeLabel->setObjectName(QStringLiteral("fileTypeLabel"));
    drivesLabel->setObjectName(QStringLiteral("drivesLabel"));

    // The button is Open or Save, as the dialog is set up; each keeps its
    // caption in the language shown.
    texts_.add(
        [this](const QString& text) {
            // Both captions are stored whichever mode is on, so a later switch between opening and
            // saving finds its text already in the right language.
            openCaption_ = text;
            showAcceptCaption();
        },
        openCaption_, {langentry::fileDialogOpen});
    texts_.add(
        [this](const QString& text) {
            saveCaption_ = text;
            showAcceptCaption();
        },
        saveCaption_, {langentry::fileDialogSave});
    texts_.add(cancel, cancel->text(), {langentry::cancelButton});
    texts_.add(fileNameLabel, fileNameLabel->text(), {langentry::fileDialogFileName});
    texts_.add(foldersLabel, foldersLabel->text(), {langentry::fileDialogFolders});
    texts_.add(typeLabel, typeLabel->text(), {langentry::fileDialogFileTypes});
    texts_.add(drivesLabel, drivesLabel->text(), {langentry::fileDialogDrives});
    grid->addWidget(fileNameLabel, 0, 0);
    grid->addWidget(foldersLabel, 0, 1);
    grid->addWidget(fileName_, 1, 0);
    grid->addWidget(folderPath_, 1, 1);
    grid->addWidget(files_, 2, 0);
    grid->addWidget(folders_, 2, 1);
    grid->addWidget(typeLabel, 3, 0);
    grid->addWidget(drivesLabel, 3, 1);
    grid->addWidget(fileType_, 4, 0);
    grid->addWidget(drives_, 4, 1);
    grid->addWidget(status_, 5, 0, 1, 2);
    grid->addWidget(buttons, 6, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Goes down the file side first, then the folder side, and ends at the buttons.
    // `setTabOrder()` links two widgets at a time, so the pairs must be joined in this order to
    // form one chain.
    const QList<QWidget*> tabOrder{fileName_, files_, fileType_, folders_, drives_, open_, cancel};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    resize(620, 440);

    connect(folders_, &FolderList::changed, this, &ListingFileDialog::folderChanged);
    connect(folders_, &FolderList::openRefused, this,
            [this](const QString& folder) { tell(folderRefusal(folder, languageTexts_)); });
    connect(drives_, &DriveList::changed, this, &ListingFileDialog::driveChosen);
    // `activated` comes only from a user's choice. Filling the box in `setup()` therefore does not
    // call `fileTypeChosen()`, and `setup()` sets the pattern itself.
    connect(fileType_, &QComboBox::activated, this, &ListingFileDialog::fileTypeChosen);
    // Following the current row rather than clicks lets the arrow keys fill the name box too.
    connect(files_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ListingFileDialog::currentFileChanged);
    connect(files_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { pick(QDir(folders_->path()).filePath(index.data().toString())); });
    connect(files_, &FileList::listingFinished, this, [this] {
        // Only the listing note is removed when the list is done; a refusal or another message
        // written meanwhile stays readable.
        if (status_->text() == message(langentry::fileDialogListing))
            status_->clear();
    });
    connect(open_, &QPushButton::clicked, this, &ListingFileDialog::openPressed);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    keepAccessKeysOutOfBoxes(this);
    fileName_->setFocus();
}

ListingFileDialog::~ListingFileDialog()
{
    // An empty folder hands the listed names to a worker thread to free;
    // freeing a million of them here would hold up the window.
    files_->setPath(QString());
}

// Resets what an earlier setup left behind, so the dialog starts with no chosen file, no typed
// name and in open mode.
void ListingFileDialog::setup(const QString& title, const QString& initialDir, const QString& barSeparatedFilter)
{
    setWindowTitle(title);
    // Clearing the question is what makes this an open dialog, and the caption call after it
    // depends on that. `setupSave()` has to store its own question after calling here.
    mayReplace_ = nullptr;
    showAcceptCaption();
    selectedFile_.clear();
    listedName_.clear();
    fileName_->clear();
    types_ = parseBarFilter(barSeparatedFilter);
    fileType_->clear();
    for (const FileTypeFilter& type : types_)
        fileType_->addItem(type.description);
    fileType_->setEnabled(!types_.isEmpty());
    files_->setPattern(types_.isEmpty() ? QStringLiteral("*") : types_.first().pattern);

    // A blank folder is not tried at all; one the folder list refuses falls back to home in the
    // same way.
    if (initialDir.trimmed().isEmpty() || !folders_->setPath(initialDir))
        folders_->setPath(QDir::homePath());
    // Called directly so that the file list, drive box and label match the folder even if setting
    // it brought no change signal. It also clears any status text left by a refused initial
    // folder.
    folderChanged();
}

void ListingFileDialog::setupSave(const QString& title, const QString& suggested, ReplaceQuestion mayReplace)
{
    const QFileInfo file(suggested);
    // `setup()` must come first, since it clears the question and the name box that are filled
    // below. The empty filter gives no types, which disables the type box and lists "*".
    setup(title, file.absolutePath(), QString());
    mayReplace_ = std::move(mayReplace);
    showAcceptCaption();
    fileName_->setText(file.fileName());
    // The suggested name is selected whole, so typing replaces it.
    fileName_->selectAll();
}

void ListingFileDialog::applyLanguage(const LangText& texts)
{
    // A line shown now about an earlier name stays as it was written; the
    // listing note follows the language.
    const bool listingNoted = !status_->text().isEmpty() && status_->text() == message(langentry::fileDialogListing);
    // The comparison above has to come before this: `message()` reads `languageTexts_`, and with
    // the new table the note on screen would no longer be recognised.
    languageTexts_ = texts;
    texts_.apply(texts);
    if (listingNoted)
        status_->setText(message(langentry::fileDialogListing));
}

QString ListingFileDialog::message(const MessageEntry& entry) const { return languageText(languageTexts_, entry); }

// A stored question means a save dialog, so call this after each change of `mayReplace_` or of
// either caption.
void ListingFileDialog::showAcceptCaption() { open_->setText(mayReplace_ ? saveCaption_ : openCaption_); }

QString ListingFileDialog::folder() const { return folders_->path(); }

// The status line is cleared before `noteListing()`, which writes only to an empty line. The file
// list gets its path first, so that `isListing()` speaks of the new folder.
void ListingFileDialog::folderChanged()
{
    files_->setPath(folders_->path());
    drives_->setDriveOf(folders_->path());
    folderPath_->setText(folders_->path());
    status_->clear();
    noteListing();
}

void ListingFileDialog::driveChosen()
{
    if (!folders_->setPath(drives_->drive())) {
        tell(message(langentry::fileDialogDriveUnreadable).arg(drives_->drive()));
        // Puts the drive box back to the drive of the folder still shown, so that box and lists do
        // not disagree after a failed change.
        drives_->setDriveOf(folders_->path());
    }
}

void ListingFileDialog::fileTypeChosen(int index)
{
    // An index outside the parsed types, such as -1 for no choice, leaves the pattern alone.
    if (index >= 0 && index < types_.size()) {
        files_->setPattern(types_.at(index).pattern);
        noteListing();
    }
}

void ListingFileDialog::currentFileChanged(const QModelIndex& current)
{
    // The current row becomes invalid when the list has none, for instance while it is refilled.
    // The name box then keeps what it holds.
    if (!current.isValid())
        return;
    listedName_ = current.data().toString();
    fileName_->setText(listedName_);
}

void ListingFileDialog::openPressed()
{
    const QString typed = fileName_->text();
    const QModelIndex current = files_->currentIndex();
    // A name taken from the list is that file, even when it holds '*' or '?'.
    if (current.isValid() && typed == listedName_ && current.data().toString() == listedName_) {
        pick(QDir(folders_->path()).filePath(listedName_));
        return;
    }
    // A blank name does nothing. Otherwise the text is passed on untrimmed, because spaces can be
    // part of a file name.
    if (!typed.trimmed().isEmpty())
        openTypedName(typed);
}

void ListingFileDialog::openTypedName(const QString& typed)
{
    if (isWildcard(typed) && !typed.contains(u'/')) {
        files_->setPattern(typed);
        status_->clear();
        noteListing();
        return;
    }
    const QString path = resolveTyped(folders_->path(), typed);
    const QFileInfo info(path);
    if (info.isDir()) {
        if (folders_->setPath(path)) {
            // The folder's name has served its purpose; left in the box, it would be resolved
            // again inside the new folder at the next press.
            fileName_->clear();
            return;
        }
        // On POSIX a folder needs read permission to be listed and execute permission to be
        // entered. If either is lacking the message says access was denied; with both, it says the
        // folder could not be read.
        tell(message(info.isReadable() && info.isExecutable() ? langentry::fileDialogFolderUnreadable
                                                              : langentry::fileDialogFolderDenied)
                 .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
        return;
    }
    pick(path);
}

// Takes a full path from any of the ways to choose. Opening needs an existing regular file or a
// link to one; anything else leaves the dialog open with a message.
void ListingFileDialog::pick(const QString& path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (mayReplace_) {
        pickToSave(info);
        return;
    }
    if (info.isFile()) {
        // `cleanPath()` resolves "." and ".." in the text, so "/a/../b.bmp" is returned as
        // "/b.bmp".
        selectedFile_ = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
        accept();
    } else if (info.exists()) {
        tell(message(langentry::fileDialogNotAFile).arg(shown));
    } else if (info.fileName().contains(QChar::ReplacementCharacter)) {
        // The list shows a name that is not valid in the system's encoding
        // with a stand-in character, and that name leads nowhere.
        tell(message(langentry::fileDialogNameNotInEncoding).arg(shown));
    } else {
        tell(message(langentry::fileDialogNotFound).arg(shown));
    }
}

// A new file needs an existing folder, an existing file needs a Yes, and something else of that
// name, such as a folder, is refused before any question.
void ListingFileDialog::pickToSave(const QFileInfo& info)
{
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    const QFileInfo folder(info.absolutePath());
    if (info.exists() && !info.isFile()) {
        tell(message(langentry::fileDialogNotAFile).arg(shown));
        return;
    }
    if (!info.exists()) {
        if (!folder.isDir()) {
            tell(message(langentry::fileDialogFolderNotFound)
                     .arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
            return;
        }
    } else {
        switch (mayReplace_(shown)) {
        case Answer::Yes:
            break;
        case Answer::No:
            // The dialog stays open with the refused name selected, ready to be typed over.
            fileName_->setFocus();
            fileName_->selectAll();
            return;
        case Answer::Cancel:
            // Cancel gives up the whole save, not just this name, and the picker reports it as
            // cancelled.
            reject();
            return;
        }
    }
    selectedFile_ = QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath()));
    accept();
}

void ListingFileDialog::tell(const QString& text) { status_->setText(text); }

void ListingFileDialog::noteListing()
{
    // A box about an earlier name stays until the user acts again.
    // Shown while the file list is being read: a folder of a million files
    // takes seconds, and an empty list would look like a folder without
    // files.
    if (files_->isListing() && status_->text().isEmpty())
        status_->setText(message(langentry::fileDialogListing));
}

// The language is applied before `setup()`, so the listing note that `setup()` may write is
// already in it. The path is read while the dialog still exists, as it goes away on return.
FilePickerAnswer ListingFilePicker::pick(QWidget* parent, const QString& initialDir, const QString& title,
                                         const QString& filter)
{
    ListingFileDialog dialog(parent);
    dialog.applyLanguage(texts_);
    dialog.setup(title, initialDir, filter);
    if (dialog.exec() != QDialog::Accepted)
        return {DialogResult::Cancelled, {}, {}};
    return {DialogResult::Picked, dialog.selectedFile(), {}};
}

FilePickerAnswer ListingFilePicker::pickSave(QWidget* parent, const QString& suggested, const QString& title,
                                             const ReplaceQuestion& mayReplace)
{
    ListingFileDialog dialog(parent);
    dialog.applyLanguage(texts_);
    dialog.setupSave(title, suggested, mayReplace);
    if (dialog.exec() != QDialog::Accepted)
        return {DialogResult::Cancelled, {}, {}};
    return {DialogResult::Picked, dialog.selectedFile(), {}};
}

}  // namespace tintwell
