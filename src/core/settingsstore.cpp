#include "core/settingsstore.h"

#include "core/product.h"

#include <QSettings>

#include <memory>

namespace tintwell {

namespace {

QString keyPath(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

}  // namespace

QSettingsStore::QSettingsStore() = default;

QSettingsStore::QSettingsStore(const QString& iniFilePath) : iniFilePath_(iniFilePath) {}

QSettingsStore::~QSettingsStore() = default;

static std::unique_ptr<QSettings> openSettings(const QString& iniFilePath)
{
    if (iniFilePath.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           organisationName(), productName());
    return std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat);
}

QSettings& QSettingsStore::reader() const
{
    if (!reader_)
        reader_ = openSettings(iniFilePath_);
    return *reader_;
}

QString QSettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QVariant value = reader().value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

std::optional<Failure> QSettingsStore::write(const QString& section, const QString& key, const QString& text)
{
    // Nothing to store: no lock file, no temporary file, no rename, and the
    // file's time stays as it was.
    if (reader().contains(keyPath(section, key)) && read(section, key, QString()) == text)
        return std::nullopt;
    // The write takes a fresh QSettings: its status() keeps the first error
    // it ever met, so a long-lived object would report one refused write
    // forever. The reader is opened afresh for the next read.
    reader_.reset();
    auto settings = openSettings(iniFilePath_);
    settings->setValue(keyPath(section, key), text);
    settings->sync();
    switch (settings->status()) {
    case QSettings::NoError:
        return std::nullopt;
    case QSettings::AccessError:
        return Failure{75, QStringLiteral("The settings store could not be written (access denied)")};
    case QSettings::FormatError:
        return Failure{76, QStringLiteral("The settings store could not be written (its file is damaged)")};
    }
    return Failure{75, QStringLiteral("The settings store could not be written")};
}

}  // namespace tintwell
