#pragma once

#include <QIcon>

namespace tintwell {

// The program's 32 x 32 icon, from pixels built into the program: no picture
// file is read and no image format plugin loaded for it. The pictures in
// data/icons, for the desktop's menus and the Windows executable, are drawn
// from the same description (scripts/make-icon.py).
QIcon applicationIcon();

}  // namespace tintwell
