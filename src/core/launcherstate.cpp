/*
 * Turns stored text into the launcher's starting values, and a failed write into a message for the
 * user. Loading goes through readSetting, with numbers passing on through storedInteger, so a
 * missing or malformed value ends as a default and loadState has no error to report. Writing does
 * report: writeSetting returns the store's Failure, the type settingNotStoredText puts into words.
 * Nothing is kept here between calls; the caller owns both store and state.
 */
#include "core/launcherstate.h"

#include <algorithm>

#include "core/settingsstore.h"

#include <QFileInfo>

namespace tintwell {

QString readSetting(const SettingsStore& store, SettingKey key, const QString& defaultValue)
{
    return store.read(QString::fromLatin1(key.section), QString::fromLatin1(key.key), defaultValue);
}

std::optional<Failure> writeSetting(SettingsStore& store, SettingKey key, const QString& text)
{
    return store.write(QString::fromLatin1(key.section), QString::fromLatin1(key.key), text);
}

// Blanks around the number are tolerated and the sign is kept: " 12 " gives 12, "-3" gives -3,
// while "40000" is above 32767 and gives 0. A caller that can't use a negative number has to clamp
// it itself.
qint16 storedInteger(const QString& text)
{
    bool ok = false;
    const qint16 value = text.trimmed().toShort(&ok);
    return ok ? value : 0;
}

void loadState(LauncherState& state, const SettingsStore& store, const QString& programFolder,
               const QString& startFolder)
{
    // The three folders share one rule: absent or stored empty means the
    // default folder, the program folder for the tool.
    const QString workFolder = startFolder.isEmpty() ? programFolder : startFolder;
    // The default is held by pointer, so the string it points to must outlive the table.
    struct FolderRow {
        SettingKey key;
        QString LauncherState::*target;
        const QString* defaultFolder;
    };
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

    // Anything but a count of one or more means one run per core.
    state.parallelRuns = std::max<int>(0, storedInteger(readSetting(store, settingkeys::parallelRuns, QStringLiteral("0"))));
}

QString settingNotStoredText(const Failure& failure, const LangText& texts, bool jobStarted)
{
    QString reason;
    // There is no default branch: a cause added to the enum without a case here would leave the
    // reason empty.
    switch (failure.cause) {
    case Failure::Cause::NoPermission: reason = languageText(texts, langentry::reasonNoPermission); break;
    case Failure::Cause::DiskFull: reason = languageText(texts, langentry::reasonDiskFull); break;
    case Failure::Cause::NotAFile: reason = languageText(texts, langentry::reasonNotAFile); break;
    case Failure::Cause::LockHeld:
        // For a settings file /home/u/app.ini the message names app.ini.lock, without the folder.
        reason = languageText(texts, langentry::reasonLockHeld)
                     .arg(QFileInfo(failure.where).fileName() + QStringLiteral(".lock"));
        break;
    case Failure::Cause::Other: reason = languageText(texts, langentry::reasonOther).arg(failure.description); break;
    }
    const QString where = failure.where.isEmpty() ? QStringLiteral("?") : failure.where;
    // Both values go in with one arg call, so a "%2" inside the path stays as it is; chained calls
    // would replace it with the reason.
    QString text = languageText(texts, langentry::settingNotStored).arg(where, reason);
    if (jobStarted)
        text = languageText(texts, langentry::jobStartedSettingNotKept) + QLatin1Char('\r') + text;
    return text;
}

}  // namespace tintwell
