#pragma once

#include "core/product.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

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

// One value to store, for writing several at once.
struct StoredValue {
    QString section;
    QString key;
    QString text;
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
    // Several values in one go; the latest failure, if any. A store may
    // write them together, in one look at its file.
    virtual std::optional<Failure> writeAll(const std::vector<StoredValue>& values)
    {
        std::optional<Failure> latest;
        for (const StoredValue& value : values) {
            if (auto failure = write(value.section, value.key, value.text))
                latest = failure;
        }
        return latest;
    }
    // Why the store was not read at all (its file is far too big to be
    // one of ours), so that the program can say so once when it starts.
    // Its values are then the defaults, and nothing is written to it.
    virtual std::optional<Failure> unread() const { return std::nullopt; }
};

// The store on QSettings under the organisation and product names: the
// registry on Windows, an INI file under the user's configuration folder
// elsewhere. Every read goes through one QSettings object, which reads the
// file once. A write to the registry goes through a fresh one. A write to
// the INI file changes only the lines of the values it stores and keeps
// every other byte (but for a closing quote or line break given to a last
// line left open, which would take in what is added after it): QSettings
// would write the whole file anew from what it understood of it, which
// turns bytes that are not UTF-8 in other values into U+FFFD and drops
// comments.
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
    std::optional<Failure> writeAll(const std::vector<StoredValue>& values) override;
    std::optional<Failure> unread() const override;

    // The settings file (on Windows, the registry key) this store uses.
    QString location() const;

    // Short enough that a held lock never freezes the window.
    static constexpr int lockWaitMs = 50;
    // A settings file of Tintwell's holds six short lines; one beyond this
    // is not ours to read (reading it froze the window for seconds).
    static constexpr qint64 largestFile = 1024 * 1024;

private:
    QSettings& reader() const;
    std::unique_ptr<QSettings> open() const;
    bool isRegistry() const;  // or any other store that is no INI file
    QString filePath() const;
    std::optional<Failure> writeFile(const std::vector<StoredValue>& values);

    QString iniFilePath_;  // empty: the native user store
    QString organization_ = organisationName();
    QString application_ = productName();
    mutable std::unique_ptr<QSettings> reader_;
    mutable std::optional<std::optional<Failure>> unread_;  // looked at once, on the first read
};

}  // namespace tintwell
