#pragma once

#include "ui/switches/switchtable.h"

#include <QDialog>
#include <QString>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tintwell {

class FileOpenDialog;
class FilePicker;
class MessageSink;
class TabControl;
struct SwitchControl;

// The "Advanced Switches" dialog: gathers the tool's optional switches on four
// pages and, on OK, writes the switch string they make into strSwitches.
class frmSwitches : public QDialog {
    Q_OBJECT
public:
    // Opens fresh: every control in its initial state, strSwitches cleared,
    // page 0 shown and the masking sub-options disabled. OK writes the built
    // string into strSwitches and accepts; Cancel and the title-bar close
    // leave it empty. The caller owns the dialog and shows it (exec or open).
    frmSwitches(FilePicker& picker, MessageSink& messages, SwitchString& strSwitches, QWidget* parent = nullptr);

    SwitchChoices choices() const;  // what the controls say now

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void chkMasking_Click();
    void cmdBrowse_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

private:
    struct BuiltControl {
        const SwitchControl* row;
        QWidget* widget;
    };

    void buildPages();
    void buildBottomRow();

    MessageSink& messages_;
    SwitchString& strSwitches_;
    TabControl* SSTab1_ = nullptr;
    QButtonGroup* maskingOptions_ = nullptr;
    FileOpenDialog* dlgPalette_ = nullptr;
    QCheckBox* chkMasking_ = nullptr;
    QLineEdit* txtPalette_ = nullptr;
    std::vector<BuiltControl> controls_;
};

}  // namespace tintwell
