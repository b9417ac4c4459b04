#pragma once

#include "core/gocommand.h"
#include "ui/common/windowtexts.h"

#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QMimeData;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tintwell {

class DriveList;
class FileList;
class FolderList;
class TabControl;

// The main window's first page: single or multiple files, the source file
// or the folder, name prefix and type of the files, and Next. The main
// window wires its controls to the launcher state.
class SourcePage : public QWidget {
    Q_OBJECT
public:
    // Adds itself to `tabs` as the next page and builds its controls.
    explicit SourcePage(TabControl* tabs);

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

    // The input type whose option is checked.
    InputType inputType() const;

    // The single local image file of a type the tool converts that a drop
    // carries, or an empty string.
    static QString droppedImageFile(const QMimeData* data);
    // True for an existing file whose extension is one of the tool's input
    // types (in any letter case): what a drop or a start with a file takes.
    static bool isSourceImage(const QString& fileName);

    QRadioButton* singleFileOption = nullptr;
    QRadioButton* multipleFilesOption = nullptr;
    QGroupBox* singleSourceFrame = nullptr;
    QLineEdit* sourceFileBox = nullptr;
    QPushButton* browseButton = nullptr;
    QGroupBox* multipleSourceFrame = nullptr;
    DriveList* sourceDrives = nullptr;
    FolderList* sourceFolders = nullptr;
    QLabel* namePrefixLabel = nullptr;
    QLineEdit* namePrefixBox = nullptr;
    QLabel* fileTypeLabel = nullptr;
    std::array<QRadioButton*, inputTypeCount> inputTypeButtons{};  // indexed by InputType
    FileList* sourceFiles = nullptr;
    QPushButton* nextButton = nullptr;

signals:
    // The option of `type` became the checked one.
    void inputTypeChosen(InputType type);

private:
    WindowTexts texts_;
};

}  // namespace tintwell
