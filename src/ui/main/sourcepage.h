#pragma once

#include "core/gocommand.h"
#include "core/launcherstate.h"
#include "ui/common/windowtexts.h"

#include <QWidget>

#include <array>

class QFileInfo;
class QGroupBox;
class QLabel;
class QMimeData;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tintwell {

class DriveList;
class FileList;
class FileOpenDialog;
class FilePicker;
class FolderList;
class MessageSink;
class TabControl;

// The main window's first page: single or multiple files, the source file
// or the folder, name prefix and type of the files, and Next. The page takes
// the source itself, from Browse, the typed box, a drop or a start path, and
// keeps the source's part of the launcher state (the mode, the input folder,
// the single file's name) up to date; it says what changed by its signals.
class SourcePage : public QWidget {
    Q_OBJECT
public:
    // Adds itself to `tabs` as the next page and builds its controls.
    SourcePage(TabControl* tabs, LauncherState& state, MessageSink& messages, FilePicker& picker);

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

    // Single-file mode with Next disabled, the lists on the stored input
    // folder (or where they stay when it is gone).
    void showStoredState();
    // The note in the page's free corner shows until the tool is found.
    void showToolFound(bool found);

    // The input type whose option is checked.
    InputType inputType() const;
    // The start of the file names in multiple-file mode, as typed.
    QString namePrefix() const;
    // What a job would read: the single file, or the folder with its
    // pattern.
    QString inputSummary() const;

    // Whether the page can be left for the destination: in single-file mode
    // the typed box must name the input (taken as Browse would take it);
    // otherwise a warning says what is wrong and the box has the focus.
    enum class SourceTaken { Yes, BoxEmpty, Refused };
    SourceTaken takeSource();

    // A file or folder named at the start or handed over by a later start: a
    // file is the single source, as if Browse had picked it; a folder opens
    // multiple-file mode on it. A missing file, or one the tool does not
    // read, gets a warning and changes nothing.
    void openStartPath(const QString& path);

    // Puts the focus on the box a refusal of Go! is about, when it is one of
    // this page's (the name prefix or the source file).
    void putFocusOn(JobConcern concern);

    // The single local image file of a type the tool converts that a drop
    // carries, or an empty string.
    static QString droppedImageFile(const QMimeData* data);
    // True for an existing file whose extension is one of the tool's input
    // types (in any letter case): what a drop or a start with a file takes.
    static bool isSourceImage(const QString& fileName);
    // Whether the file's name ends in an input type's extension, in any case.
    static bool isConvertibleImage(const QFileInfo& file);

protected:
    // Drops on the window: a picture file dropped there is the single source.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Single or multiple files was chosen.
    void fileModeChanged(FileMode mode);
    // The option of `type` became the checked one.
    void inputTypeChosen(InputType type);
    // The input folder changed by the user's hand (a source taken, the folder
    // list moved): the window stores it.
    void loadPathChanged(const QString& path);
    // Next was pressed.
    void nextPressed();

private:
    void useSingleFile();
    void useMultipleFiles();
    void sourceFileEdited();
    void browseForSourceFile();
    void sourceFolderChanged();
    void warnNoSingleSource();
    // Takes the file named in the source box as the input, as Browse would;
    // otherwise says what is wrong with it. True when the box names the
    // input now.
    bool takeTypedSource();
    void warnAbout(QLineEdit* box, const QString& text);
    void useSourceFile(const QString& fileName, const QString& fileTitle);
    // Moves the multiple-file drive, folder and file lists to `folder`.
    void showSourceFolder(const QString& folder);

    LauncherState& state_;
    MessageSink& messages_;
    WindowTexts texts_;
    FileOpenDialog* fileDialog_ = nullptr;
    bool followingSourceFile_ = false;  // the folder list moves to the single source's folder

    QRadioButton* singleFileOption_ = nullptr;
    QRadioButton* multipleFilesOption_ = nullptr;
    QGroupBox* singleSourceFrame_ = nullptr;
    QLineEdit* sourceFileBox_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QGroupBox* multipleSourceFrame_ = nullptr;
    DriveList* sourceDrives_ = nullptr;
    FolderList* sourceFolders_ = nullptr;
    QLabel* namePrefixLabel_ = nullptr;
    QLineEdit* namePrefixBox_ = nullptr;
    QLabel* fileTypeLabel_ = nullptr;
    std::array<QRadioButton*, inputTypeCount> inputTypeButtons_{};  // indexed by InputType
    FileList* sourceFiles_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QLabel* toolNote_ = nullptr;
};

}  // namespace tintwell
