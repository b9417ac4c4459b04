#pragma once

#include "ui/common/filedialog.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

#include <string>

namespace tintwell {

// The system's own file-open and file-save dialogs, called directly. Through Qt the same
// dialog costs a record of its last folder and history in the registry
// (Software\QtProject) each time it closes; called directly it leaves only
// what Windows itself keeps for its dialogs.
class WindowsFilePicker final : public FilePicker {
public:
    FilePickerAnswer pick(QWidget* parent, const QString& initialDir, const QString& title,
                          const QString& filter) override;
    FilePickerAnswer pickSave(QWidget* parent, const QString& suggested, const QString& title,
                              const ReplaceQuestion& mayReplace) override;
};

// The bar-separated filter in the system dialog's form: each description and
// pattern ends in a NUL, and one more NUL ends the list.
std::wstring windowsDialogFilter(const QString& barSeparatedFilter);

// What a failed dialog's extended error code means, in words.
QString fileDialogErrorText(unsigned long code);

}  // namespace tintwell

#endif
