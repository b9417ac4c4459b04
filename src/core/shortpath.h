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

// shortPath() of `path` as it goes into the command line. On Windows a path
// that exists is first asked for its real short form, and each component
// that holds a blank takes its real short name, which names the folder that
// is actually there ("My Pictures 2" is MYPICT~2, not MyPict~1); components
// without a blank stay as written, so a path without blanks goes in as it
// stands. When the file system has no short name without a blank, the text
// rule above stands. A trailing "bright.exe" is left to shortPath()'s rule.
// Elsewhere, and for the Posix style, this is shortPath() itself.
QString commandShortPath(const QString& path, PathStyle style = nativePathStyle());

// The file system's own short form of an existing path, when it has no
// blank; nullopt when the path does not exist, the call fails or the form
// still holds a blank. Always nullopt outside Windows.
std::optional<QString> realShortForm(const QString& path);

// A file name as it goes into the command line after its folder: unchanged
// when it holds no blank, or for the Posix style; on Windows the real short
// name of the file `name` in `folder` when the file system has one without
// a blank. nullopt when a blank would stay: the tool would get only part of
// the name.
std::optional<QString> commandFileName(const QString& folder, const QString& name,
                                       PathStyle style = nativePathStyle());

// `path` with the style's separator at its end, added only when missing.
QString withTrailingSeparator(const QString& path, PathStyle style = nativePathStyle());

}  // namespace tintwell
