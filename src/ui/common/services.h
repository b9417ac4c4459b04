#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace tintwell {

class SettingsStore;
class ProcessLauncher;
class MessageSink;
class FilePicker;

// What a window is given instead of reaching for global state. main() builds
// the real services; tests build ones on a temporary folder and replace only
// what would block (message boxes, file dialogs).
struct Services {
    QString programFolder;
    SettingsStore& store;
    ProcessLauncher& launcher;
    MessageSink& messages;
    FilePicker& filePicker;
    // Opens a folder in the desktop's file manager, true when it could;
    // empty: QDesktopServices::openUrl.
    std::function<bool(const QUrl& folder)> openFolder = {};
    // Where the folder lists and dialogs start while nothing is stored
    // (startFolderFor()); empty: the program folder.
    QString startFolder = {};
    // The user's own data folder, read besides the program folder (the help
    // window's tool documentation); empty: none.
    QString userDataFolder = {};
    // The desktop's languages, most wanted first (QLocale::uiLanguages()),
    // for a first start; empty: English.
    QStringList desktopLanguages = {};
};

}  // namespace tintwell
