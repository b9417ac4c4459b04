#include "core/settingsstore.h"

#include "core/product.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#endif

namespace tintwell {

namespace {

QString keyPath(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

// The text of a stored value as it was written. Every value is stored as
// text, but the INI parser reads a hand-edited, unquoted comma as a list
// separator ("/pics/a,b" comes back as two items), so a list is joined back
// with commas. The blanks beside such a comma are lost in the parser itself;
// the program's own writes quote them and come back whole. Any other kind
// (a hand-written "@Rect(...)") gives what it has as text, often nothing.
QString storedText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char(','));
    case QMetaType::QVariantList: {
        // Walked as a const list: a non-const walk would copy the shared
        // list first, and a hand-written "@Variant(...)" list whose length
        // claim failed to load is empty but keeps the room it claimed, which
        // the copy would ask for again (gigabytes, or a failed allocation).
        const QVariantList items = value.toList();
        QStringList parts;
        for (const QVariant& part : items)
            parts << storedText(part);
        return parts.join(QLatin1Char(','));
    }
    default:
        return value.toString();
    }
}

// Qt says only that the file could not be written. What was really in the
// way is found by doing what the write does, creating and filling a file in
// the same folder, and reading the system's answer.
Failure whyNotWritten(const QString& file, QSettings::Status status)
{
    const auto failure = [&](Failure::Cause cause, const QString& description) {
        return Failure{status == QSettings::FormatError ? 76 : 75, description, cause, QDir::toNativeSeparators(file)};
    };
    if (status == QSettings::FormatError)
        return failure(Failure::Cause::Other, QStringLiteral("its file is damaged"));
    const QFileInfo info(file);
    if (info.isDir())
        return failure(Failure::Cause::NotAFile, QStringLiteral("it is a folder, not a file"));
#ifdef Q_OS_UNIX
    QByteArray probe = QFile::encodeName(info.absolutePath() + QStringLiteral("/.Tintwell-probe-XXXXXX"));
    int error = 0;
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        error = errno;
    } else {
        const QByteArray block(4096, '\0');
        if (::write(fd, block.constData(), size_t(block.size())) < 0 || ::fsync(fd) != 0)
            error = errno;
        ::close(fd);
        ::unlink(probe.constData());
    }
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return failure(Failure::Cause::NoPermission, QStringLiteral("there is no permission to write there"));
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return failure(Failure::Cause::DiskFull, QStringLiteral("the disk is full"));
    case 0:
        break;
    default:
        return failure(Failure::Cause::Other, QString::fromLocal8Bit(std::strerror(error)));
    }
    if (info.exists() && !info.isWritable())
        return failure(Failure::Cause::NoPermission, QStringLiteral("there is no permission to write there"));
#endif
    if (!info.exists() || !info.isWritable())
        return failure(Failure::Cause::NoPermission, QStringLiteral("there is no permission to write there"));
    return failure(Failure::Cause::Other, QStringLiteral("it could not be written"));
}

}  // namespace

QSettingsStore::QSettingsStore() = default;

QSettingsStore::QSettingsStore(const QString& iniFilePath) : iniFilePath_(iniFilePath) {}

QSettingsStore::~QSettingsStore() = default;

QSettingsStore::QSettingsStore(const QString& organization, const QString& application)
    : organization_(organization), application_(application)
{
}

std::unique_ptr<QSettings> QSettingsStore::open() const
{
    if (iniFilePath_.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization_, application_);
    return std::make_unique<QSettings>(iniFilePath_, QSettings::IniFormat);
}

QSettings& QSettingsStore::reader() const
{
    if (!reader_)
        reader_ = open();
    return *reader_;
}

QString QSettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QVariant value = reader().value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    return storedText(value);
}

std::optional<Failure> QSettingsStore::write(const QString& section, const QString& key, const QString& text)
{
    // Nothing to store: no lock file, no temporary file, no rename, and the
    // file's time stays as it was. The reader looks at the file again first
    // (a sync writes nothing it has not changed), so a value another
    // Tintwell stored meanwhile is not taken for ours.
    reader().sync();
    if (reader().contains(keyPath(section, key)) && read(section, key, QString()) == text)
        return std::nullopt;
    // The write takes a fresh QSettings: its status() keeps the first error
    // it ever met, so a long-lived object would report one refused write
    // forever. The reader is opened afresh for the next read.
    reader_.reset();
    auto settings = open();
    const QString file = settings->fileName();
    // QSettings waits on the file's lock until it is given up or 30 seconds
    // old, with the window frozen all the while. The lock is tried here
    // first, for a moment: one that another program holds is reported and
    // the value is not written. (Another program that takes the lock
    // between this try and the write itself would still be waited for.)
    if (settings->format() != QSettings::NativeFormat || !file.startsWith(QLatin1Char('\\'))) {
        QLockFile lock(file + QStringLiteral(".lock"));
        if (!lock.tryLock(lockWaitMs) && lock.error() == QLockFile::LockFailedError) {
            return Failure{75,
                           QStringLiteral("another program holds its lock file %1")
                               .arg(QFileInfo(file + QStringLiteral(".lock")).fileName()),
                           Failure::Cause::LockHeld, QDir::toNativeSeparators(file)};
        }
    }
    settings->setValue(keyPath(section, key), text);
    settings->sync();
    if (settings->status() == QSettings::NoError)
        return std::nullopt;
    return whyNotWritten(file, settings->status());
}

QString QSettingsStore::location() const { return QDir::toNativeSeparators(reader().fileName()); }

}  // namespace tintwell
