#pragma once

#include <QString>

#include <optional>

namespace tintwell {

// What a tool file holds, judged from its first bytes.
enum class ProgramKind {
    Other,      // an ELF program, a script or anything else the system may run itself
    Dos,        // "MZ" without a "PE\0\0" header: MS-DOS or 16-bit Windows
    Windows32,  // a PE program for 32-bit x86 (machine 0x14c)
    Windows64,  // a PE program for x86-64 (machine 0x8664)
    WindowsOther,  // a PE program for another machine; Wine says what it makes of it
};

ProgramKind programKind(const QString& file);

// The tool file Go! runs on POSIX for the stored tool path: the file itself
// when the setting names one, whatever its name's case; otherwise
// bright.exe in that folder, found whatever the case of its name.
struct ToolFile {
    QString path;        // the file found, or the one looked for when none was
    bool found = false;  // false: nothing of that name is there
};

ToolFile findToolFile(const QString& toolSetting);

// The Wine that would run a Windows tool: the wine command found on PATH,
// whether its 32-bit part is installed and the prefix it would use.
struct WineSetup {
    QString wine;              // empty when no wine is on PATH
    bool has32BitPart = false;
    QString prefix;            // WINEPREFIX, or ~/.wine

    static WineSetup find();
};

// Whether a Wine whose command is `wine` can run 32-bit programs: the
// command is itself a 32-bit loader, or the 32-bit loader that Debian's
// wine32 package installs sits beside it (lib/wine/wine).
bool wineHas32BitPart(const QString& wine);

// The Windows form under which a program in `prefix` sees a POSIX path, as
// `winepath -w` gives it: the drive the prefix's dosdevices map to the
// longest leading folder of the path, then the rest with backslashes. A
// prefix that does not exist yet gets Wine's default drive, Z: for "/".
QString windowsPathInWine(const QString& posixPath, const QString& prefix);

}  // namespace tintwell
