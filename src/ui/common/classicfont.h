#pragma once

class QApplication;
class QFont;

namespace tintwell {

// The classic 8-point dialog font every window is laid out in, from `base`
// (the font the platform gives): the first of its families that the
// system has.
QFont classicDialogFont(const QFont& base);

// Every window is laid out in fixed twips for the classic 8-point dialog
// font; a larger desktop font would cut captions off. Sets that font (or the
// nearest sans serif the system has) for the whole program, and keeps it:
// a desktop theme that sets its own font later gets the program's back.
void useClassicDialogFont(QApplication& application);

// For code that sets another application font on purpose afterwards (tests
// putting back the one they started with): the program's font is no longer
// kept.
void stopKeepingProgramFont(QApplication& application);

// The program's look: its style (see drawnpictures.h), then the classic font
// for every kind of widget. The order matters on Windows, where a new style
// brings back the system's own fonts for menu bars, menus and lists.
void useProgramLook(QApplication& application);

}  // namespace tintwell
