#include "core/toolfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <vector>

#ifndef Q_OS_WIN
#include <clocale>
#include <locale.h>
#endif

namespace tintwell {

namespace {

QString toolFileName() { return QStringLiteral("bright.exe"); }

QByteArray readAt(QFile& file, qint64 offset, qint64 size)
{
    if (!file.seek(offset))
        return {};
    return file.read(size);
}

}  // namespace

// Reads the DOS header, follows its offset to the PE header and takes the machine number from
// there. A file that cannot be opened counts as Other; one that starts with "MZ" but has no
// complete PE signature and machine number counts as Dos.
ProgramKind programKind(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return ProgramKind::Other;
    const QByteArray dosHeader = readAt(file, 0, 64);
    if (!dosHeader.startsWith("MZ"))
        return ProgramKind::Other;
    // The PE offset fills bytes 60 to 63, so a shorter header would be read past its end below.
    if (dosHeader.size() < 64)
        return ProgramKind::Dos;
    // e_lfanew, the offset of the PE header, sits at 0x3c.
    const quint32 peOffset = qFromLittleEndian<quint32>(dosHeader.constData() + 0x3c);
    // Four signature bytes and the two-byte machine number. An offset beyond the end of the file
    // gives too few bytes and ends as Dos.
    const QByteArray peHeader = readAt(file, peOffset, 6);
    if (peHeader.size() < 6 || !peHeader.startsWith(QByteArray("PE\0\0", 4)))
        return ProgramKind::Dos;
    switch (qFromLittleEndian<quint16>(peHeader.constData() + 4)) {
    case 0x14c: return ProgramKind::Windows32;
    case 0x8664: return ProgramKind::Windows64;
    default: return ProgramKind::WindowsOther;
    }
}

ToolFile findToolFile(const QString& toolSetting)
{
    const QFileInfo setting(toolSetting);
    if (setting.exists() && !setting.isDir())
        return {setting.absoluteFilePath(), true};

    // A setting that names no folder is a tool file that has gone away:
    // one picked as BRIGHT.EXE is looked for as itself, not as a folder.
    const QString folder = setting.isDir() ? setting.absoluteFilePath() : QString();
    if (folder.isEmpty()) {
        if (toolSetting.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
            return {setting.absoluteFilePath(), false};
        return {QDir(toolSetting).absoluteFilePath(toolFileName()), false};
    }
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(toolFileName())))
        return {dir.filePath(toolFileName()), true};
    // Sorted, so that of BRIGHT.EXE and Bright.exe the same one always wins.
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    for (const QString& name : names) {
        if (name.compare(toolFileName(), Qt::CaseInsensitive) == 0)
            return {dir.filePath(name), true};
    }
    return {dir.filePath(toolFileName()), false};
}

namespace {

bool isElf32(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(5);
    // The fifth byte is the ELF class, 1 for 32-bit. The literal is split because "\x7fE" would be
    // read as one longer hex escape.
    return header.size() == 5 && header.startsWith("\x7f" "ELF") && header.at(4) == 1;
}

}  // namespace

bool wineHas32BitPart(const QString& wine)
{
    if (wine.isEmpty())
        return false;
    const QFileInfo command(wine);
    // Links are followed to the real file, as the command is often a link. A wrapper script is no
    // ELF file and leaves the answer to the loader check below.
    const QString resolved = command.canonicalFilePath();
    if (!resolved.isEmpty() && isElf32(resolved))
        return true;
    // Taken from the folder of the command as given, not of the link's target: "/usr/bin/wine"
    // leads to "/usr/lib/wine/wine".
    const QFileInfo loader(command.absoluteDir().filePath(QStringLiteral("../lib/wine/wine")));
    return loader.isFile() && loader.isExecutable();
}

QString wine64Loader(const QString& wine)
{
    if (wine.isEmpty())
        return {};
    const QDir folder = QFileInfo(wine).absoluteDir();
    // The order matters: the loader in the lib folder is preferred to a wine64 beside the command,
    // and PATH is asked last.
    for (const QString& candidate : {folder.filePath(QStringLiteral("../lib/wine/wine64")),
                                     folder.filePath(QStringLiteral("wine64"))}) {
        const QFileInfo loader(QDir::cleanPath(candidate));
        if (loader.isFile() && loader.isExecutable())
            return loader.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("wine64"));
}

bool wineFolderHas32BitHalf(const QString& prefix)
{
    const QDir windows(QDir(prefix).filePath(QStringLiteral("drive_c/windows")));
    if (!windows.exists())
        return true;  // Wine makes the whole folder at its first start
    QFile registry(QDir(prefix).filePath(QStringLiteral("system.reg")));
    // The registry is asked before syswow64, because a 32-bit prefix has no such folder and would
    // otherwise be refused. When the file cannot be read, syswow64 alone decides.
    if (registry.open(QIODevice::ReadOnly)) {
        // Wine notes the folder's kind near the top: "#arch=win32" or "#arch=win64".
        for (int line = 0; line < 8 && !registry.atEnd(); ++line) {
            if (registry.readLine().trimmed() == "#arch=win32")
                return true;
        }
    }
    const QDir syswow64(windows.filePath(QStringLiteral("syswow64")));
    // A missing folder counts as empty too, so both cases give false.
    return !syswow64.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

WineSetup WineSetup::find()
{
    WineSetup setup;
    setup.wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    setup.has32BitPart = wineHas32BitPart(setup.wine);
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    setup.prefix = prefix.isEmpty() ? QDir::home().filePath(QStringLiteral(".wine")) : prefix;
    setup.loader64 = wine64Loader(setup.wine);
    setup.codePage = wineAnsiCodePage(QProcessEnvironment::systemEnvironment());
    return setup;
}

namespace {

// Whether the C library has the locale `name`; Wine takes the code page
// from a locale named in LC_CTYPE or LANG only when it is installed.
bool localeInstalled(const QByteArray& name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return true;
#else
    const locale_t locale = newlocale(LC_CTYPE_MASK, name.constData(), locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return false;
    freelocale(locale);
    return true;
#endif
}

struct LanguageCodePage {
    const char* language;  // "ru", or "zh_TW" where the territory decides
    unsigned codePage;
};

// Windows' ANSI code page per language, as Wine gives it; any other
// language, and C or POSIX, gets 1252.
constexpr LanguageCodePage languageCodePages[] = {
    {"cs", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250}, {"sq", 1250},
    {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251},
    {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
    {"et", 1257}, {"lv", 1257}, {"lt", 1257}, {"vi", 1258}, {"th", 874},
    {"ja", 932}, {"ko", 949}, {"zh_TW", 950}, {"zh_HK", 950}, {"zh_MO", 950}, {"zh", 936},
    // Languages Windows writes in Unicode only.
    {"hi", 65001}, {"ka", 65001}, {"hy", 65001}, {"kk", 65001}, {"bn", 65001}, {"ta", 65001}, {"te", 65001},
    {"mr", 65001}, {"gu", 65001}, {"pa", 65001}, {"kn", 65001}, {"ml", 65001}, {"ne", 65001}, {"am", 65001},
};

}  // namespace

unsigned wineAnsiCodePage(const QProcessEnvironment& environment)
{
    QByteArray name;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        name = environment.value(QString::fromLatin1(variable)).toLocal8Bit();
        if (name.isEmpty())
            continue;
        if (qstrcmp(variable, "LC_ALL") != 0 && !localeInstalled(name))
            name.clear();
        break;
    }
    // "ll_TT.charset@modifier": the language and the territory decide.
    const qsizetype end = name.indexOf('.') >= 0 ? name.indexOf('.') : name.indexOf('@');
    const QByteArray locale = end >= 0 ? name.left(end) : name;
    const QByteArray language = locale.left(locale.indexOf('_') >= 0 ? locale.indexOf('_') : locale.size());
    for (const LanguageCodePage& row : languageCodePages) {
        if (locale == row.language || language == row.language)
            return row.codePage;
    }
    return 1252;
}

QByteArray codePageEncoding(unsigned codePage)
{
    switch (codePage) {
    case 65001: return "UTF-8";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    case 874: return "windows-874";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

bool codePageCarries(const QString& text, unsigned codePage)
{
    if (codePage == 65001)
        return true;
    QStringEncoder encoder(codePageEncoding(codePage).constData());
    QStringDecoder decoder(codePageEncoding(codePage).constData());
    // Without a converter (a Qt built without ICU, a code page it lacks)
    // only ASCII is sure to reach the tool as it is.
    if (!encoder.isValid() || !decoder.isValid())
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // There and back: a converter that falls back to a look-alike, or to a
    // question mark, gives another text than it was given.
    const QByteArray bytes = encoder.encode(text);
    const QString back = decoder.decode(bytes);
    return !encoder.hasError() && !decoder.hasError() && back == text;
}

namespace {

struct WineDrive {
    QChar letter;
    QString root;  // canonical folder the drive maps to
};

std::vector<WineDrive> wineDrives(const QString& prefix)
{
    std::vector<WineDrive> drives;
    const QDir devices(QDir(prefix).filePath(QStringLiteral("dosdevices")));
    if (!devices.exists())
        return {{u'z', QStringLiteral("/")}};
    for (const QFileInfo& entry : devices.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName().toLower();
        // Only names such as "c:" are drives; an entry such as "c::" stands for a device and is
        // skipped.
        if (name.size() != 2 || name.at(1) != u':' || name.at(0) < u'a' || name.at(0) > u'z')
            continue;
        const QString root = entry.canonicalFilePath();
        // A link whose target is gone has no canonical path. Kept, its empty root would be no
        // folder at all.
        if (!root.isEmpty())
            drives.push_back({name.at(0), root});
    }
    return drives;
}

}  // namespace

QString windowsPathInWine(const QString& posixPath, const QString& prefix)
{
    const std::vector<WineDrive> drives = wineDrives(prefix);
    const QString path = QDir::cleanPath(posixPath);
    // cleanPath() drops a trailing slash, so it is remembered here and put back at the end. The
    // root needs no such care, as "Z:\" already ends with one.
    const bool endsWithSeparator = posixPath.endsWith(QLatin1Char('/')) && path != QLatin1String("/");

    // Walk up from the path itself: the longest leading folder that is a
    // drive's root decides, as Wine itself decides.
    QString leading = path;
    QString rest;
    while (true) {
        const QString canonical = QFileInfo(leading).canonicalFilePath();
        // A part that does not exist yet, such as an output file, has no canonical path; the walk
        // goes on to its parent.
        if (!canonical.isEmpty()) {
            for (const WineDrive& drive : drives) {
                if (drive.root == canonical) {
                    QString windows = QString(drive.letter.toUpper()) + QStringLiteral(":\\") + rest;
                    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
                    if (endsWithSeparator && !windows.endsWith(QLatin1Char('\\')))
                        windows += QLatin1Char('\\');
                    return windows;
                }
            }
        }
        if (leading == QLatin1String("/") || leading.isEmpty())
            break;
        const qsizetype cut = leading.lastIndexOf(QLatin1Char('/'));
        const QString name = leading.mid(cut + 1);
        rest = rest.isEmpty() ? name : name + QLatin1Char('/') + rest;
        // A cut at 0 means the parent is the root, which left(0) would turn into an empty string.
        leading = cut <= 0 ? QStringLiteral("/") : leading.left(cut);
    }
    // No drive reaches the path: Wine's own form for a path outside its drives.
    QString windows = QStringLiteral("\\\\?\\unix") + posixPath;
    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return windows;
}

}  // namespace tintwell
