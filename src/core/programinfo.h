#pragma once

#include <QString>

namespace tintwell {

// The folder that holds the program's executable, with native separators and
// no trailing separator except at a root. Needs a QCoreApplication.
QString programFolder();

// "2.2" for the main window title, "2.2.1" for the About window.
QString versionMajorMinor();
QString versionFull();

}  // namespace tintwell
