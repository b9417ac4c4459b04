#pragma once

#include <QString>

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
};

}  // namespace tintwell
