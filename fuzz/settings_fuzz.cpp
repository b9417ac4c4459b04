// Feeds arbitrary bytes to the start-up as a settings file: the bytes become
// the INI file, the launcher state is loaded from it, and the check box value
// read. Besides crashes, hangs and sanitizer reports, it stops when a setting
// comes out empty where a default must stand, or when a value the program
// would write back does not read back as the same text.

#include "core/launcherstate.h"
#include "core/settingsstore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

const QString programFolder = QStringLiteral("/opt/tintwell");

struct Workspace {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tintwell-settings-fuzz-XXXXXX")};
    quint64 counter = 0;
};

Workspace& workspace()
{
    static Workspace* instance = new Workspace;
    return *instance;
}

// A fresh name for every file: the store's parser caches a file by its name
// and would otherwise answer from an earlier input.
QString freshPath()
{
    return workspace().dir.filePath(QStringLiteral("s%1.ini").arg(++workspace().counter));
}

// The text `value` comes back as after the program writes it to a store.
QString writtenAndReadBack(const tintwell::SettingKey& key, const QString& value)
{
    const QString path = freshPath();
    QString back;
    {
        tintwell::QSettingsStore store(path);
        if (tintwell::writeSetting(store, key, value))
            back = value;  // a refused write changes nothing to check
        else
            back = tintwell::readSetting(store, key, QStringLiteral("<absent>"));
    }
    QFile::remove(path);
    return back;
}

// Lone surrogates cannot be stored as UTF-8 at all; those values are not
// expected to survive.
bool isWellFormed(const QString& text) { return QString::fromUtf8(text.toUtf8()) == text; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = freshPath();
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly));
        require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    {
        const tintwell::QSettingsStore store(path);
        tintwell::LauncherState state;
        tintwell::loadState(state, store, programFolder);
        // Absent or empty, a folder is the program folder and the language
        // is English: never empty.
        require(!state.brightPath.isEmpty() && !state.loadPath.isEmpty() && !state.savePath.isEmpty());
        require(!state.currentLanguage.isEmpty());
        require(state.useOriginalName == tintwell::storedInteger(
                                      tintwell::readSetting(store, tintwell::settingkeys::origName, QStringLiteral("0"))));
        const QString overwrite = tintwell::readSetting(store, tintwell::settingkeys::overwrite, QStringLiteral("0"));

        // The start-up and the commands write these texts back; each must
        // read back unchanged.
        const struct {
            tintwell::SettingKey key;
            QString value;
        } written[] = {
            {tintwell::settingkeys::loadPath, state.loadPath},
            {tintwell::settingkeys::savePath, state.savePath},
            {tintwell::settingkeys::brightPath, state.brightPath},
            {tintwell::settingkeys::language, state.currentLanguage},
            {tintwell::settingkeys::overwrite, overwrite},
        };
        for (const auto& row : written) {
            if (isWellFormed(row.value))
                require(writtenAndReadBack(row.key, row.value) == row.value);
        }
    }
    QFile::remove(path);
    return 0;
}
