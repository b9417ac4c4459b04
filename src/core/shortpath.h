#pragma once

#include <QString>

#include <optional>

namespace tintwell {

// Windows: "C:\"-style paths, a three-character head and backslashes.
// Posix: "/"-separated paths whose head is the root "/".
enum class PathStyle { Windows, Posix };

constexpr PathStyle nativePathStyle()
{
#ifdef Q_OS_WIN
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

constexpr QChar separator(PathStyle style) { return style == PathStyle::Windows ? QChar(u'\\') : QChar(u'/'); }

// One path component without blanks: unchanged when it has none, otherwise
// its first six non-blank characters followed by "~1". Computed from the text
// alone; the file system is never asked.
QString shortName(const QString& component);

// A folder path (or the full file name of bright.exe) rewritten component by
// component with shortName(), so that it holds no blank and can stand unquoted
// in the command line. Always ends with the style's separator.
QString shortPath(const QString& path, PathStyle style = nativePathStyle());

// Whether a Windows tool receives `name` as it is written. The tool is an
// ANSI program: Windows hands it its command line converted into the
// system's ANSI code page, putting a look-alike ("O" for "Ω") or "?" where
// the code page has no such character, so the tool would open another
// file or none. Always true outside Windows, where no conversion happens.
bool ansiCodePageCarries(const QString& name);

// The system's ANSI code page (1252 on a Western Windows), named in the
// messages about names it cannot carry; 0 outside Windows.
unsigned ansiCodePage();

// Whether a path component must go into the Windows command line by its
// real short name: it holds a blank, which would split the argument, or a
// character the tool's code page cannot carry.
bool needsShortName(const QString& component);

// shortPath() of `path` as it goes into the command line. On Windows a path
// that exists is first asked for its real short form, and each component
// that needs a short name (see needsShortName) takes its real one, which
// names the folder that is actually there ("My Pictures 2" is MYPICT~2, not
// MyPict~1; "Ωmega" is _MEG~KLJ under Wine); other components stay as
// written, so a plain path goes in as it stands. When the file system has no
// fitting short name, the text rule above stands (see unreachablePart). A
// trailing "bright.exe" is left to shortPath()'s rule. Elsewhere, and for
// the Posix style, this is shortPath() itself.
QString commandShortPath(const QString& path, PathStyle style = nativePathStyle());

// The file system's own short form of an existing path, when it has no
// blank; nullopt when the path does not exist, the call fails or the form
// still holds a blank. Always nullopt outside Windows.
std::optional<QString> realShortForm(const QString& path);

// A file name as it goes into the command line after its folder: unchanged
// when it needs no short name, or for the Posix style; on Windows the real
// short name of the file `name` in `folder` when the file system has one
// that the tool receives whole. nullopt when there is none: the tool would
// get part of the name, or another name.
std::optional<QString> commandFileName(const QString& folder, const QString& name,
                                       PathStyle style = nativePathStyle());

// For an existing file or folder on Windows: the path up to and including
// its first component that needs a short name and has none the tool could
// receive (the disk keeps no short names, or this one was removed). nullopt
// when the whole path reaches the tool, for a path that does not exist (the
// tool is to make it), and for the Posix style.
std::optional<QString> unreachablePart(const QString& path, PathStyle style = nativePathStyle());

// `path` with the style's separator at its end, added only when missing.
QString withTrailingSeparator(const QString& path, PathStyle style = nativePathStyle());

}  // namespace tintwell
