#pragma once

#include <QIcon>
#include <QString>

namespace tintwell {

// The program's 32 x 32 icon, tintwell.png in the program folder. A missing or
// broken file gives a null icon: windows then simply show none.
QIcon applicationIcon(const QString& programFolder);

}  // namespace tintwell
