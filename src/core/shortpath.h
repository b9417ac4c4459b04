#pragma once

#include <QString>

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
QString ShortName(const QString& component);

// A folder path (or the full file name of bright.exe) rewritten component by
// component with ShortName, so that it holds no blank and can stand unquoted
// in the command line. Always ends with the style's separator.
QString ShortPath(const QString& path, PathStyle style = nativePathStyle());

// `path` with the style's separator at its end, added only when missing.
QString withTrailingSeparator(const QString& path, PathStyle style = nativePathStyle());

}  // namespace tintwell
