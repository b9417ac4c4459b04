#pragma once

#include <QIcon>

namespace tintwell {

// The program's 32 x 32 icon, from pixels built into the program: no picture
// file is read and no image format plugin loaded for it. data/tintwell.png,
// for the desktop's menu, holds the same picture.
QIcon applicationIcon();

}  // namespace tintwell
