#include "core/shortpath.h"

#include <algorithm>

#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>

#include <vector>
#endif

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

// `longForm` with each component that holds a blank replaced by the same
// component of `shortForm`, the file system's short form of the same path;
// the other components and the separators stay as written. nullopt when the
// two do not match component by component, or a replacement still holds a
// blank.
std::optional<QString> blankComponentsShortened(const QString& longForm, const QString& shortForm)
{
    const auto components = [](const QString& text) {
        QStringList list(1);
        for (const QChar c : text) {
            if (c == u'\\' || c == u'/')
                list.append(QString());
            else
                list.last() += c;
        }
        return list;
    };
    const QStringList longParts = components(longForm);
    const QStringList shortParts = components(shortForm);
    if (longParts.size() != shortParts.size())
        return std::nullopt;
    QString result;
    qsizetype at = 0;
    for (qsizetype i = 0; i < longParts.size(); ++i) {
        const bool blank = longParts[i].contains(QLatin1Char(' '));
        if (blank && shortParts[i].contains(QLatin1Char(' ')))
            return std::nullopt;
        result += blank ? shortParts[i] : longParts[i];
        at += longParts[i].size();
        if (at < longForm.size())
            result += longForm.at(at++);
    }
    return result;
}

}  // namespace

QString shortName(const QString& component)
{
    if (!component.contains(QLatin1Char(' ')))
        return component;
    QString squeezed = component;
    squeezed.remove(QLatin1Char(' '));
    return firstCharacters(squeezed, 6) + QStringLiteral("~1");
}

QString shortPath(const QString& path, PathStyle style)
{
    const QChar sep = separator(style);
    const qsizetype headLength = style == PathStyle::Windows ? 3 : 1;

    // The head ("C:\" or "/") is kept as it stands, never rewritten.
    QString result = path.left(headLength);
    const QStringList components = path.mid(headLength).split(sep);
    for (qsizetype i = 0; i + 1 < components.size(); ++i)
        result += shortName(components[i]) + sep;
    result += shortName(components.last());

    // brightPath may hold the executable's full file name: drop "bright.exe" (or
    // "Bright.exe"; the letter before "right.exe" is dropped whatever it is).
    if (result.endsWith(QLatin1String("right.exe")))
        result.chop(10);

    return withTrailingSeparator(result, style);
}

std::optional<QString> realShortForm(const QString& path)
{
#ifdef Q_OS_WIN
    if (path.isEmpty())
        return std::nullopt;
    const std::wstring longForm = path.toStdWString();
    const DWORD needed = GetShortPathNameW(longForm.c_str(), nullptr, 0);
    if (needed == 0)
        return std::nullopt;
    std::vector<wchar_t> buffer(needed);
    const DWORD written = GetShortPathNameW(longForm.c_str(), buffer.data(), needed);
    if (written == 0 || written >= needed)
        return std::nullopt;
    const QString shortForm = QString::fromWCharArray(buffer.data(), int(written));
    if (shortForm.contains(QLatin1Char(' ')))
        return std::nullopt;
    return shortForm;
#else
    Q_UNUSED(path);
    return std::nullopt;
#endif
}

QString commandShortPath(const QString& path, PathStyle style)
{
    if (style == PathStyle::Windows) {
        // The name shortPath() drops stays out of the question, so that the
        // file system's spelling of it cannot defeat that rule.
        const qsizetype dropped = path.endsWith(QLatin1String("right.exe")) ? 10 : 0;
        const QString folder = path.chopped(std::min(dropped, path.size()));
        if (const auto shortForm = realShortForm(folder)) {
            if (const auto shortened = blankComponentsShortened(folder, *shortForm))
                return shortPath(*shortened + path.right(dropped), style);
        }
    }
    return shortPath(path, style);
}

std::optional<QString> commandFileName(const QString& folder, const QString& name, PathStyle style)
{
    if (style != PathStyle::Windows || !name.contains(QLatin1Char(' ')))
        return name;
    const auto shortForm = realShortForm(withTrailingSeparator(folder, style) + name);
    if (!shortForm)
        return std::nullopt;
    // The last component of the short form is the file's own short name.
    const qsizetype cut = std::max(shortForm->lastIndexOf(u'\\'), shortForm->lastIndexOf(u'/'));
    const QString shortName = shortForm->mid(cut + 1);
    if (shortName.isEmpty() || shortName.contains(QLatin1Char(' ')))
        return std::nullopt;
    return shortName;
}

QString withTrailingSeparator(const QString& path, PathStyle style)
{
    const QChar sep = separator(style);
    return path.endsWith(sep) ? path : path + sep;
}

}  // namespace tintwell
