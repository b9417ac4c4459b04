#pragma once

#include <QString>

namespace tintwell {

// The folder that holds the program's executable, with native separators and
// no trailing separator except at a root. Needs a QCoreApplication.
QString programFolder();

// Where the folder lists and file dialogs start while nothing is stored:
// the program folder when the user may write there (a folder unpacked by
// the user); otherwise (an installed package) the user's Pictures folder,
// or the home folder when there is none.
QString startFolderFor(const QString& programFolder);

// "2.2" for the main window title, "2.2.1" for the About window.
QString versionMajorMinor();
QString versionFull();

// True when this Windows build runs under Wine on another system; Wine's
// ntdll exports wine_get_version, Windows' own does not. Always false in a
// build for any other system.
bool runningUnderWine();

// Under Wine, Qt's default DirectWrite font engine draws some capitals blank
// (every "I"); its FreeType engine draws them right. Call before the
// application object exists: selects that engine for the Windows platform
// unless the user chose a platform through QT_QPA_PLATFORM.
void chooseFontEngineForWine();

}  // namespace tintwell
