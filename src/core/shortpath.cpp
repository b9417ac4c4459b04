#include "core/shortpath.h"

#include <algorithm>

#include <QFileInfo>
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

// The components of a path, split at either separator.
QStringList pathComponents(const QString& text)
{
    QStringList list(1);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'/')
            list.append(QString());
        else
            list.last() += c;
    }
    return list;
}

// The file system's short form of an existing path, whatever it holds;
// nullopt when the call fails. Always nullopt outside Windows.
std::optional<QString> fileSystemShortForm(const QString& path)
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
    return QString::fromWCharArray(buffer.data(), int(written));
#else
    Q_UNUSED(path);
    return std::nullopt;
#endif
}

// `longForm` with each component that needs a short name replaced by the
// same component of `shortForm`, the file system's short form of the same
// path; the other components and the separators stay as written. nullopt
// when the two do not match component by component, or a replacement still
// needs a short name.
std::optional<QString> componentsShortened(const QString& longForm, const QString& shortForm)
{
    const QStringList longParts = pathComponents(longForm);
    const QStringList shortParts = pathComponents(shortForm);
    if (longParts.size() != shortParts.size())
        return std::nullopt;
    QString result;
    qsizetype at = 0;
    for (qsizetype i = 0; i < longParts.size(); ++i) {
        const bool replaced = needsShortName(longParts[i]);
        if (replaced && needsShortName(shortParts[i]))
            return std::nullopt;
        result += replaced ? shortParts[i] : longParts[i];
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

bool ansiCodePageCarries(const QString& name)
{
#ifdef Q_OS_WIN
    if (name.isEmpty() || GetACP() == CP_UTF8)
        return true;
    const std::wstring wide = name.toStdWString();
    // Without best fit, a character the code page lacks becomes the default
    // character and says so; a round trip also catches a code page that
    // maps two characters alike.
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), int(wide.size()), nullptr, 0,
                                         nullptr, &usedDefault);
    if (size <= 0 || usedDefault)
        return false;
    std::vector<char> narrow(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), int(wide.size()), narrow.data(), size, nullptr,
                        &usedDefault);
    if (usedDefault)
        return false;
    const int back = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow.data(), size, nullptr, 0);
    if (back <= 0)
        return false;
    std::wstring roundTrip(size_t(back), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow.data(), size, roundTrip.data(), back);
    return roundTrip == wide;
#else
    Q_UNUSED(name);
    return true;
#endif
}

unsigned ansiCodePage()
{
#ifdef Q_OS_WIN
    return GetACP();
#else
    return 0;
#endif
}

bool needsShortName(const QString& component)
{
    return component.contains(QLatin1Char(' ')) || !ansiCodePageCarries(component);
}

std::optional<QString> realShortForm(const QString& path)
{
    const auto shortForm = fileSystemShortForm(path);
    if (!shortForm || shortForm->contains(QLatin1Char(' ')))
        return std::nullopt;
    return shortForm;
}

QString commandShortPath(const QString& path, PathStyle style)
{
    if (style == PathStyle::Windows) {
        // The name shortPath() drops stays out of the question, so that the
        // file system's spelling of it cannot defeat that rule.
        const qsizetype dropped = path.endsWith(QLatin1String("right.exe")) ? 10 : 0;
        const QString folder = path.chopped(std::min(dropped, path.size()));
        if (const auto shortForm = fileSystemShortForm(folder)) {
            if (const auto shortened = componentsShortened(folder, *shortForm))
                return shortPath(*shortened + path.right(dropped), style);
        }
    }
    return shortPath(path, style);
}

std::optional<QString> commandFileName(const QString& folder, const QString& name, PathStyle style)
{
    if (style != PathStyle::Windows || !needsShortName(name))
        return name;
    const auto shortForm = fileSystemShortForm(withTrailingSeparator(folder, style) + name);
    if (!shortForm)
        return std::nullopt;
    // The last component of the short form is the file's own short name.
    const QString shortName = pathComponents(*shortForm).last();
    if (shortName.isEmpty() || needsShortName(shortName))
        return std::nullopt;
    return shortName;
}

std::optional<QString> unreachablePart(const QString& path, PathStyle style)
{
    if (style != PathStyle::Windows)
        return std::nullopt;
    const QStringList longParts = pathComponents(path);
    const auto firstNeeding = std::find_if(longParts.begin(), longParts.end(), needsShortName);
    if (firstNeeding == longParts.end())
        return std::nullopt;
    // The path as far as component `last`, as written.
    const auto leading = [&](qsizetype last) {
        qsizetype length = 0;
        for (qsizetype i = 0; i <= last; ++i)
            length += longParts[i].size() + (i > 0 ? 1 : 0);
        return path.left(length);
    };
    const auto shortForm = fileSystemShortForm(path);
    if (!shortForm)
        return QFileInfo::exists(path) ? std::optional(leading(firstNeeding - longParts.begin())) : std::nullopt;
    const QStringList shortParts = pathComponents(*shortForm);
    for (qsizetype i = 0; i < longParts.size(); ++i) {
        if (needsShortName(longParts[i]) && (shortParts.size() != longParts.size() || needsShortName(shortParts[i])))
            return leading(i);
    }
    return std::nullopt;
}

QString withTrailingSeparator(const QString& path, PathStyle style)
{
    const QChar sep = separator(style);
    return path.endsWith(sep) ? path : path + sep;
}

}  // namespace tintwell
