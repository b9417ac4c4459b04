#pragma once

#include "ui/common/windowtexts.h"
#include "ui/switches/switchcontrols.h"
#include "core/switchtable.h"

#include <QDialog>
#include <QString>

#include <span>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace tintwell {

class FileOpenDialog;
class FilePicker;
class MessageSink;
class TabControl;

// The "Advanced Switches" dialog: gathers the tool's optional switches on four
// pages; OK checks their values, makes the switch string and accepts.
class SwitchesDialog : public QDialog {
    Q_OBJECT
public:
    // Opens fresh: every control in its initial state, page 0 shown and the
    // masking sub-options disabled. The caller owns the dialog and shows it
    // (exec or open).
    explicit SwitchesDialog(FilePicker& picker, MessageSink& messages, QWidget* parent = nullptr);
    // The same with another control table than switchControls().
    SwitchesDialog(FilePicker& picker, MessageSink& messages, std::span<const SwitchControl> rows,
                   QWidget* parent = nullptr);

    SwitchChoices choices() const;  // what the controls say now

    // The switches OK made; empty until then, and after Cancel or the
    // title-bar close.
    const SwitchString& switches() const { return switches_; }

    // The form the values are checked and the palette file is written in;
    // the system's own unless a test says otherwise.
    void setPathStyle(PathStyle style) { style_ = style; }

    // Puts `texts` on the dialog's controls and its value checks' messages.
    void applyLanguage(const LangText& texts)
    {
        texts_.apply(texts);
        valueMessages_ = valueMessages(texts);
    }
    const WindowTexts& texts() const { return texts_; }

private slots:
    void maskingToggled();
    void browseForPalette();
    void okClicked();
    void cancelClicked();

private:
    struct BuiltControl {
        SwitchControl row;
        QWidget* widget;
    };

    void buildPages(std::span<const SwitchControl> rows);
    void buildBottomRow();

    // The first value box, in the dialog's order, whose value its switch
    // cannot take: its page is shown, a box says why, and it has the focus.
    bool valuesAreTakeable();

    MessageSink& messages_;
    PathStyle style_ = nativePathStyle();
    ValueMessages valueMessages_;
    SwitchString switches_;
    WindowTexts texts_;
    TabControl* tabs_ = nullptr;
    QButtonGroup* maskingOptions_ = nullptr;
    FileOpenDialog* paletteDialog_ = nullptr;
    QCheckBox* maskingBox_ = nullptr;
    QLineEdit* paletteBox_ = nullptr;
    std::vector<BuiltControl> controls_;
};

}  // namespace tintwell
