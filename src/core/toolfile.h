#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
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
// whether its 32-bit part is installed, the prefix it would use, and Wine's
// 64-bit loader, which starts a 64-bit program without the 32-bit loader
// that the wine command tries first once the 32-bit part is installed.
struct WineSetup {
    QString wine;              // empty when no wine is on PATH
    bool has32BitPart = false;
    QString prefix;            // WINEPREFIX, or ~/.wine
    QString loader64;          // empty when no 64-bit loader was found
    unsigned codePage = 1252;  // the ANSI code page a Windows program gets (wineAnsiCodePage)

    static WineSetup find();
};

// Whether a Wine whose command is `wine` can run 32-bit programs: the
// command is itself a 32-bit loader, or the 32-bit loader that Debian's
// wine32 package installs sits beside it (lib/wine/wine).
bool wineHas32BitPart(const QString& wine);

// Wine's 64-bit loader for the wine command `wine`: lib/wine/wine64 beside
// it (Debian), wine64 in its own folder (Wine's own builds) or on PATH.
QString wine64Loader(const QString& wine);

// Whether a Wine folder (prefix) can run 32-bit programs once Wine's 32-bit
// part is installed. A 64-bit folder keeps its 32-bit system files in
// drive_c/windows/syswow64; one made while only 64-bit Wine was installed
// has none there, and Wine never fills them in later. A 32-bit folder and
// a folder Wine has not made yet are fine.
bool wineFolderHas32BitHalf(const QString& prefix);

// The ANSI code page that Wine gives a program started with `environment`.
// Measured under Wine 8: it follows the Unix locale of the program's start,
// LC_ALL, else LC_CTYPE, else LANG ("de_DE.UTF-8" 1252, "ru_RU.UTF-8" 1251,
// "ja_JP.UTF-8" 932, "hi_IN.UTF-8" 65001, UTF-8), and 1252 for C, POSIX and
// a locale Wine does not know ("sr_RS", which Windows names with a script);
// a name from LC_CTYPE or LANG counts only when the locale is installed,
// one from LC_ALL in any case. The prefix's registry value
// (System\CurrentControlSet\Control\Nls\CodePage, "ACP") plays no part:
// Wine rewrites nothing from it, and a changed value changed nothing.
unsigned wineAnsiCodePage(const QProcessEnvironment& environment);

// The name under which QStringDecoder knows Windows code page `codePage`
// ("windows-1252", "Shift_JIS", "UTF-8").
QByteArray codePageEncoding(unsigned codePage);

// Whether every character of `text` survives Windows code page `codePage`
// unchanged: a Windows program's command line reaches it in that code page,
// and a character it lacks becomes a look-alike ("\u03a9mega" "Omega").
// True for a code page that Qt cannot convert, which then decides nothing.
bool codePageCarries(const QString& text, unsigned codePage);

// The Windows form under which a program in `prefix` sees a POSIX path, as
// `winepath -w` gives it: the drive the prefix's dosdevices map to the
// longest leading folder of the path, then the rest with backslashes. A
// prefix that does not exist yet gets Wine's default drive, Z: for "/".
QString windowsPathInWine(const QString& posixPath, const QString& prefix);

}  // namespace tintwell
