/*
 * Works out where the program's own files lie, what its version texts are and whether it runs
 * under Wine. The folder functions take the program folder as an argument and decide by its path
 * whether the tree is an installed one, then check the disk before choosing a location there. The
 * font engine choice builds on the Wine test and acts through the process environment.
 */
#include "core/programinfo.h"

#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tintwell {

QString programFolder()
{
    return QDir::toNativeSeparators(QDir::cleanPath(QCoreApplication::applicationDirPath()));
}

namespace {

// cmake/install.cmake lays the tree out this way on Linux. The folder names
// are checked, not only the files found, so that a build folder never takes
// a neighbour's share/tintwell for its own.
constexpr char installedProgramFolder[] = "/lib/tintwell";
// Relative to the program folder: /usr/lib/tintwell leads to /usr/share/tintwell once cleaned.
constexpr char installedDataFolder[] = "/../../share/tintwell";
constexpr char installedCopyrightFile[] = "/../../share/doc/tintwell/copyright";

bool isInstalledProgramFolder(const QString& programFolder)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The leading slash in the suffix demands a whole folder name: /usr/lib/mytintwell does not
    // match.
    return QDir::cleanPath(QDir::fromNativeSeparators(programFolder)).endsWith(QLatin1String(installedProgramFolder));
#else
    Q_UNUSED(programFolder);
    return false;
#endif
}

QString nativeClean(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

}  // namespace

QString dataFolderFor(const QString& programFolder)
{
    if (isInstalledProgramFolder(programFolder)) {
        const QString shared = nativeClean(programFolder + QLatin1String(installedDataFolder));
        if (QFileInfo(shared).isDir())
            return shared;
    }
    return programFolder;
}

QString licenceFileFor(const QString& programFolder)
{
    QStringList candidates;
    if (isInstalledProgramFolder(programFolder))
        candidates << programFolder + QLatin1String(installedCopyrightFile);
    candidates << programFolder + QStringLiteral("/LICENSE.txt") << programFolder + QStringLiteral("/LICENSE");
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return nativeClean(candidate);
    }
    return {};
}

QString versionMajorMinor()
{
    return QStringLiteral("%1.%2").arg(version::major).arg(version::minor);
}

QString versionFull()
{
    return QStringLiteral("%1.%2.%3").arg(version::major).arg(version::minor).arg(version::revision);
}

bool runningUnderWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

void chooseFontEngineForWine()
{
    // A variable that is set but empty counts as no choice and is replaced.
    if (runningUnderWine() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}

}  // namespace tintwell
