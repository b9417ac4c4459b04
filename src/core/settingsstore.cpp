#include "core/settingsstore.h"

#include "core/product.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>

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
