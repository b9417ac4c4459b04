#include "core/shortpath.h"

#include <QStringList>

namespace tintwell {

namespace {

// The first `count` characters of `text`, where a character outside the
// Basic Multilingual Plane (two UTF-16 units) counts as one and is never
// cut in half: half a pair is no character at all and would reach the
// command line as a replacement mark.
QString firstCharacters(const QString& text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype taken = 0; taken < count && units < text.size(); ++taken) {
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                          text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

}  // namespace

QString ShortName(const QString& component)
{
    if (!component.contains(QLatin1Char(' ')))
        return component;
    QString squeezed = component;
    squeezed.remove(QLatin1Char(' '));
    return firstCharacters(squeezed, 6) + QStringLiteral("~1");
}

QString ShortPath(const QString& path, PathStyle style)
{
    const QChar sep = separator(style);
    const qsizetype headLength = style == PathStyle::Windows ? 3 : 1;

    // The head ("C:\" or "/") is kept as it stands, never rewritten.
    QString result = path.left(headLength);
    const QStringList components = path.mid(headLength).split(sep);
    for (qsizetype i = 0; i + 1 < components.size(); ++i)
        result += ShortName(components[i]) + sep;
    result += ShortName(components.last());

    // brightPath may hold the executable's full file name: drop "bright.exe" (or
    // "Bright.exe"; the letter before "right.exe" is dropped whatever it is).
    if (result.endsWith(QLatin1String("right.exe")))
        result.chop(10);

    return withTrailingSeparator(result, style);
}

QString withTrailingSeparator(const QString& path, PathStyle style)
{
    const QChar sep = separator(style);
    return path.endsWith(sep) ? path : path + sep;
}

}  // namespace tintwell
