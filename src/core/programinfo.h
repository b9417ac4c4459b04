#pragma once

#include <QString>

namespace tintwell {

// The folder that holds the program's executable, with native separators and
// no trailing separator except at a root. Needs a QCoreApplication.
QString programFolder();

// The folder that holds the program's architecture-independent files (the
// language files, languages.txt, help.txt) for a program in
// `programFolder`: in a tree installed on Linux the executable lies in
// <prefix>/lib/tintwell and they lie in <prefix>/share/tintwell, as Debian
// keeps such files; in a build folder or a Windows program folder they lie
// beside the executable, and so they do when share/tintwell is not there.
QString dataFolderFor(const QString& programFolder);

// The licence text that came with this copy of the program: the copyright
// file of a tree installed on Linux (<prefix>/share/doc/tintwell/copyright),
// LICENSE.txt or LICENSE beside the executable elsewhere; empty when there is
// none (a build folder).
QString licenceFileFor(const QString& programFolder);

// Major.minor for the main window title, major.minor.patch for the About
// window, from project(VERSION) in CMakeLists.txt.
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
