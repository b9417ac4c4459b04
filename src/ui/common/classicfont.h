#pragma once

class QApplication;

namespace tintwell {

// Every window is laid out in fixed twips for the classic 8-point dialog
// font; a larger desktop font would cut captions off. Sets that font (or the
// nearest sans serif the system has) for the whole program.
void useClassicDialogFont(QApplication& application);

}  // namespace tintwell
