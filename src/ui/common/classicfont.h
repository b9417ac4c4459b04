#pragma once

class QApplication;

namespace tintwell {

// Every window is laid out in fixed twips for the classic 8-point dialog
// font; a larger desktop font would cut captions off. Sets that font (or the
// nearest sans serif the system has) for the whole program.
void useClassicDialogFont(QApplication& application);

// The program's look: its style (see drawnpictures.h), then the classic font
// for every kind of widget. The order matters on Windows, where a new style
// brings back the system's own fonts for menu bars, menus and lists.
void useProgramLook(QApplication& application);

}  // namespace tintwell
