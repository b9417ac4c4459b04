#pragma once

#include "core/product.h"

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace tintwell {

// Why a step failed: a number and a description, as the Go! failure report
// shows them. A store that could not keep a value also says what was in the
// way and which file (or registry key) it tried, so that the user can act.
struct Failure {
    enum class Cause { Other, NoPermission, DiskFull, NotAFile, LockHeld };
    Failure() = default;
    Failure(int number, QString description, Cause cause = Cause::Other, QString where = {})
        : number(number), description(std::move(description)), cause(cause), where(std::move(where))
    {
    }
    int number = 0;
    QString description;
    Cause cause = Cause::Other;
    QString where;
};

// The per-user settings store: text values addressed by section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Returns defaultValue when the key is absent.
    virtual QString read(const QString& section, const QString& key, const QString& defaultValue) const = 0;
    // Writes through to the store at once; nullopt on success. Writing the
    // text that is stored already is a success that touches nothing.
    virtual std::optional<Failure> write(const QString& section, const QString& key, const QString& text) = 0;
};

// The store on QSettings under the organisation and product names: the registry on Windows, an
// INI file under the user's configuration folder elsewhere. Every read goes
// through one QSettings object, which reads the file once; a write that
// changes something goes through a fresh one and writes the file at once.
class QSettingsStore final : public SettingsStore {
public:
    QSettingsStore();                                  // the user's real store
    explicit QSettingsStore(const QString& iniFilePath);  // an INI file, for tests
    // The user's native store under other organisation and product names,
    // so that a test of the real registry works in a key of its own.
    QSettingsStore(const QString& organization, const QString& application);
    ~QSettingsStore() override;

    QString read(const QString& section, const QString& key, const QString& defaultValue) const override;
    // A lock file that another program holds is waited for at most
    // lockWaitMs, never for as long as that program keeps it.
    std::optional<Failure> write(const QString& section, const QString& key, const QString& text) override;

    // The settings file (on Windows, the registry key) this store uses.
    QString location() const;

    static constexpr int lockWaitMs = 500;

private:
    QSettings& reader() const;
    std::unique_ptr<QSettings> open() const;

    QString iniFilePath_;  // empty: the native user store
    QString organization_ = organisationName();
    QString application_ = productName();
    mutable std::unique_ptr<QSettings> reader_;
};

}  // namespace tintwell
