#include "core/programinfo.h"

#include "version.h"

#include <QCoreApplication>
#include <QDir>

namespace tintwell {

QString programFolder()
{
    return QDir::toNativeSeparators(QDir::cleanPath(QCoreApplication::applicationDirPath()));
}

QString versionMajorMinor()
{
    return QStringLiteral("%1.%2").arg(version::major).arg(version::minor);
}

QString versionFull()
{
    return QStringLiteral("%1.%2.%3").arg(version::major).arg(version::minor).arg(version::revision);
}

}  // namespace tintwell
