/*
 * Fills a LauncherState from the settings store and passes single settings to and from it, turning
 * the Latin-1 names of a SettingKey into the strings the store takes. loadState reads through
 * readSetting and replaces empty folders and an empty language with defaults, so callers need not
 * test for missing settings.
 */
#include "core/launcherstate.h"

#include "core/settingsstore.h"

namespace tintwell {

QString readSetting(const SettingsStore& store, SettingKey key, const QString& defaultValue)
{
    return store.read(QString::fromLatin1(key.section), QString::fromLatin1(key.key), defaultValue);
}

std::optional<Failure> writeSetting(SettingsStore& store, SettingKey key, const QString& text)
{
    return store.write(QString::fromLatin1(key.section), QString::fromLatin1(key.key), text);
}

qint16 storedInteger(const QString& text)
{
    bool ok = false;
    // Blanks around the number are accepted, but text that is no number or does not fit 16 bits
    // gives 0: " 1 " reads as 1, "40000" as 0.
    const qint16 value = text.trimmed().toShort(&ok);
    return ok ? value : 0;
}

void loadState(LauncherState& state, const SettingsStore& store, const QString& programFolder,
               const QString& startFolder)
{
    // The three folders share one rule: absent or stored empty means the
    // default folder, the program folder for the tool.
    const QString workFolder = startFolder.isEmpty() ? programFolder : startFolder;
    struct FolderRow {
        SettingKey key;
        QString LauncherState::*target;
        const QString* defaultFolder;
    };
    // The rows point at the parameter programFolder and the local workFolder, so the table is
    // valid only during this call.
    const FolderRow folderRows[] = {
        {settingkeys::brightPath, &LauncherState::brightPath, &programFolder},
        {settingkeys::loadPath, &LauncherState::loadPath, &workFolder},
        {settingkeys::savePath, &LauncherState::savePath, &workFolder},
    };
    for (const FolderRow& row : folderRows) {
        const QString value = readSetting(store, row.key, *row.defaultFolder);
        state.*row.target = value.isEmpty() ? *row.defaultFolder : value;
    }

    state.useOriginalName = storedInteger(readSetting(store, settingkeys::origName, QStringLiteral("0")));

    const QString language = readSetting(store, settingkeys::language, defaultLanguage());
    state.currentLanguage = language.isEmpty() ? defaultLanguage() : language;
}

}  // namespace tintwell
