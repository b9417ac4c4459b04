#include "core/programinfo.h"

#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tintwell {

QString programFolder()
{
    return QDir::toNativeSeparators(QDir::cleanPath(QCoreApplication::applicationDirPath()));
}

QString startFolderFor(const QString& programFolder)
{
    // Asked by creating a file there, as a write would: the permission
    // bits alone do not tell (a read-only mount, an administrator).
    QTemporaryFile probe(QDir(programFolder).filePath(QStringLiteral(".tintwell-XXXXXX")));
    if (probe.open())
        return programFolder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QDir::toNativeSeparators(QDir::cleanPath(pictures));
    return QDir::toNativeSeparators(QDir::homePath());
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
    if (runningUnderWine() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}

}  // namespace tintwell
