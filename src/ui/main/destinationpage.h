#pragma once

#include "core/gocommand.h"
#include "ui/common/pathlabel.h"
#include "ui/common/windowtexts.h"
#include "ui/common/wrappingbutton.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tintwell {

class DriveList;
class FolderList;
class TabControl;

// The main window's second page: the output folder, the new file's name,
// the output type, Advanced, Previous, Go! and what the command will read
// and write. The main window wires its controls to the launcher state.
class DestinationPage : public QWidget {
    Q_OBJECT
public:
    // Adds itself to `tabs` as the next page and builds its controls.
    explicit DestinationPage(TabControl* tabs);

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

    // The output type whose option is checked.
    OutputType outputType() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    QGroupBox* destinationFrame = nullptr;
    DriveList* destinationDrives = nullptr;
    FolderList* destinationFolders = nullptr;
    QLabel* newNameLabel = nullptr;
    QLineEdit* newNameBox = nullptr;
    WrappingCheckBox* originalNameBox = nullptr;
    QCheckBox* overwriteBox = nullptr;
    QLabel* outputTypeLabel = nullptr;
    std::array<QRadioButton*, outputTypeCount> outputTypeButtons{};  // indexed by OutputType
    QPushButton* advancedButton = nullptr;
    QPushButton* previousButton = nullptr;
    QPushButton* goButton = nullptr;
    QLabel* inputCaptionLabel = nullptr;
    PathLabel* inputSummary = nullptr;
    QLabel* outputCaptionLabel = nullptr;
    PathLabel* outputPathLabel = nullptr;
    // Beside the frame, until the tool is found: how to show Tintwell where
    // it is.
    QLabel* toolNote = nullptr;

private:
    WindowTexts texts_;
};

}  // namespace tintwell
