#pragma once

#include "core/langtext.h"
#include "ui/common/filedialog.h"
#include "ui/common/windowsfiledialog.h"
#include "ui/common/windowtexts.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QFileInfo;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;

namespace tintwell {

class DriveList;
class FileList;
class FolderList;

// A file-open or file-save dialog whose folder and file lists are read,
// filtered and sorted on worker threads, so that a folder of a million files
// never holds up the window behind it. The user moves between drives and
// folders, picks a file type, types a name or picks a file from the list. It
// keeps no state of its own between openings and writes nothing to disk.
class ListingFileDialog : public QDialog {
    Q_OBJECT
public:
    explicit ListingFileDialog(QWidget* parent = nullptr);
    ~ListingFileDialog() override;

    // The title, the folder shown first (the home folder when `initialDir`
    // cannot be listed) and the bar-separated file types; with no type, every
    // file is listed.
    void setup(const QString& title, const QString& initialDir, const QString& barSeparatedFilter);
    // As a save dialog: its folder and name from `suggested` (a full path),
    // every file listed, and a file that is there chosen only once
    // `mayReplace` says Yes. A new file is chosen when its folder is there.
    void setupSave(const QString& title, const QString& suggested, ReplaceQuestion mayReplace);

    // Its captions and lines in the language of `texts`; an entry the
    // table lacks shows in English. Set before setup() or at any time.
    void applyLanguage(const LangText& texts);
    const WindowTexts& texts() const { return texts_; }

    // The folder shown now, native separators.
    QString folder() const;
    // The file picked, absolute, native separators; empty until one is.
    QString selectedFile() const { return selectedFile_; }

private:
    void folderChanged();
    void driveChosen();
    void fileTypeChosen(int index);
    void currentFileChanged(const QModelIndex& current);
    void openPressed();
    void openTypedName(const QString& typed);
    void pick(const QString& path);
    void pickToSave(const QFileInfo& info);
    void tell(const QString& text);
    void noteListing();
    QString message(const MessageEntry& entry) const;
    void showAcceptCaption();

    DriveList* drives_;
    FolderList* folders_;
    FileList* files_;
    QLineEdit* fileName_;
    QComboBox* fileType_;
    QLabel* folderPath_;
    QLabel* status_;
    QPushButton* open_;
    QList<FileTypeFilter> types_;
    QString listedName_;  // the name the file list last put into the name box
    QString selectedFile_;
    ReplaceQuestion mayReplace_;  // set in a save dialog
    QString openCaption_;
    QString saveCaption_;
    WindowTexts texts_;
    LangText languageTexts_{0};
};

// Shows a ListingFileDialog in the language it was last given.
class ListingFilePicker final : public FilePicker {
public:
    void applyLanguage(const LangText& texts) override { texts_ = texts; }
    FilePickerAnswer pick(QWidget* parent, const QString& initialDir, const QString& title,
                          const QString& filter) override;
    FilePickerAnswer pickSave(QWidget* parent, const QString& suggested, const QString& title,
                              const ReplaceQuestion& mayReplace) override;

private:
    LangText texts_{0};
};

// The file dialog the program shows. Windows and macOS have a dialog of
// their own that lists folders without holding up the program, and users
// know it: Windows' is called directly, macOS's through Qt. Elsewhere Qt's
// own dialog, and GTK's that Qt shows on some desktops, fill their lists on
// the window's thread and freeze it on a big folder, so the program shows its
// own.
#if defined(Q_OS_WIN)
using DesktopFilePicker = WindowsFilePicker;
#elif defined(Q_OS_MACOS)
using DesktopFilePicker = QtFilePicker;
#else
using DesktopFilePicker = ListingFilePicker;
#endif

}  // namespace tintwell
