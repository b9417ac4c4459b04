#pragma once

class QWidget;

namespace tintwell {

// Keeps Alt+letter out of the text boxes in `surface`, as it is now. The
// access key of a disabled control (a frame, or a label in one) is no
// shortcut, so Alt with its letter went on to the box that had the focus,
// which typed the letter (Windows gives Alt+letter its letter). AltGr,
// which Windows reports as Ctrl+Alt, still types; on macOS, where Option
// types characters, nothing is kept out.
void keepAccessKeysOutOfBoxes(QWidget* surface);

}  // namespace tintwell
