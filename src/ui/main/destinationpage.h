#pragma once

#include "core/gocommand.h"
#include "core/launcherstate.h"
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
class MessageSink;
class TabControl;

// The main window's second page: the output folder, the new file's name,
// the output type, Advanced, Previous, Go! and what the command will read
// and write. The page follows its own folder lists and gives its choices as
// one value; the window starts the job and opens the dialogs.
class DestinationPage : public QWidget {
    Q_OBJECT
public:
    // Adds itself to `tabs` as the next page and builds its controls. Its
    // boxes take their words from `messageTexts`, the language's table as it
    // is when a box shows, which outlives the page.
    DestinationPage(TabControl* tabs, const LangText& messageTexts, MessageSink& messages);

    void applyLanguage(const LangText& texts) const { texts_.apply(texts); }
    const WindowTexts& texts() const { return texts_; }

    // The stored choices: the two check boxes, and the lists on the output
    // folder (or where they stay when it is gone).
    void showStoredState(const LauncherState& state, bool overwrite);

    // What the page's controls say for Go!: the output type, the new name,
    // the two check boxes. The source's part is the source page's.
    JobChoices choices() const;
    // The output type whose option is checked.
    OutputType outputType() const;

    // The new name and the original name box count for a single file only.
    void useFileMode(FileMode mode);
    // What the job reads, as the source page sums it up.
    void showInput(const QString& summary);
    // The note beside the frame shows until the tool is found.
    void showToolFound(bool found);
    // The switch string the next jobs carry, on the Advanced button.
    void showSwitchesInForce(const QString& switches);
    // Go!, which the tool's output window leaves in sight.
    const QWidget* goButton() const;
    // Puts the focus on the box a refusal of Go! is about, when it is one of
    // this page's (the new name, the output folder, the switches).
    void putFocusOn(JobConcern concern);

signals:
    // The output folder list moved to `path`.
    void outputFolderChanged(const QString& path);
    void previousPressed();
    void advancedPressed();
    void goPressed();
    // Preview, by its button or F5; with Shift held (Shift+F5), the user
    // is to pick the picture of a multiple-file job.
    void previewPressed(bool pickPicture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const LangText& messageTexts_;
    MessageSink& messages_;
    WindowTexts texts_;

    QGroupBox* destinationFrame_ = nullptr;
    DriveList* destinationDrives_ = nullptr;
    FolderList* destinationFolders_ = nullptr;
    QLabel* newNameLabel_ = nullptr;
    QLineEdit* newNameBox_ = nullptr;
    WrappingCheckBox* originalNameBox_ = nullptr;
    QCheckBox* overwriteBox_ = nullptr;
    QLabel* outputTypeLabel_ = nullptr;
    std::array<QRadioButton*, outputTypeCount> outputTypeButtons_{};  // indexed by OutputType
    QPushButton* advancedButton_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    QPushButton* goButton_ = nullptr;
    QLabel* inputCaptionLabel_ = nullptr;
    PathLabel* inputSummary_ = nullptr;
    QLabel* outputCaptionLabel_ = nullptr;
    PathLabel* outputPathLabel_ = nullptr;
    // Beside the frame, until the tool is found: how to show Tintwell where
    // it is.
    QLabel* toolNote_ = nullptr;
};

}  // namespace tintwell
