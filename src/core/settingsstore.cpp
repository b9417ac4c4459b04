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

QSettingsStore QSettingsStore::native(const QString& organization, const QString& application)
{
    QSettingsStore store;
    store.organization_ = organization;
    store.application_ = application;
    return store;
}

// A fresh QSettings for every call: its status() keeps the first error it
// ever met, so a long-lived object would report one refused write forever.
std::unique_ptr<QSettings> QSettingsStore::open() const
{
    if (iniFilePath_.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization_, application_);
    return std::make_unique<QSettings>(iniFilePath_, QSettings::IniFormat);
}

QString QSettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) const
{
    auto settings = open();
    const QVariant value = settings->value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

std::optional<Failure> QSettingsStore::write(const QString& section, const QString& key, const QString& text)
{
    auto settings = open();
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
