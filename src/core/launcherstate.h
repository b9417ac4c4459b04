#pragma once

#include "core/langtext.h"
#include "core/product.h"
#include "core/settingsstore.h"
#include "core/tooljob.h"

#include <QString>

#include <array>
#include <optional>

namespace tintwell {

class SettingsStore;

// Whether the job converts the one file picked on the source page or every
// matching file of its folder.
enum class FileMode : qint16 { Single = 1, Multiple = 2 };

// Everything the launcher needs to build a conversion command. The main
// window owns the window-level part; the rest lives for the whole run.
struct LauncherState {
    // Window-level.
    QString brightPath;          // folder of bright.exe, or its full file name once picked from the File menu
    QString loadPath;            // input folder
    QString savePath;            // output folder, as the destination folder list reports it
    qint16 useOriginalName = 0;  // stored value of the "use original name" check box
    QString imageBaseName;       // base name of the single input file
    QString imageExtension;      // last four characters of its file title, such as ".bmp"
    QString inputExtension;      // input extension in multiple-file mode

    // Program-wide.
    FileMode fileMode = FileMode::Single;
    SwitchString switchString;  // advanced switches: the text, each switch with a leading blank, and its arguments
    QString currentLanguage;  // current language, also its file's base name
    std::array<QString, maxLanguages> installedLanguages;  // as the Languages menu lists them
    LangText languageTexts;
    // How many runs of the tool a multiple-file job has going at once, one
    // picture each; 0: one per core. Stored, set by hand only.
    int parallelRuns = 0;
};

// A stored setting's address.
struct SettingKey {
    const char* section;
    const char* key;
};

namespace settingkeys {
inline constexpr SettingKey brightPath{"Paths", "brightPath"};
inline constexpr SettingKey loadPath{"Paths", "loadPath"};
inline constexpr SettingKey savePath{"Paths", "savePath"};
inline constexpr SettingKey origName{"Paths", "OrigName"};
inline constexpr SettingKey overwrite{"Paths", "Overwrite"};
inline constexpr SettingKey language{"Lang", "Language"};
inline constexpr SettingKey parallelRuns{"Jobs", "ParallelRuns"};
}  // namespace settingkeys

inline QString defaultLanguage() { return QStringLiteral("English"); }

QString readSetting(const SettingsStore& store, SettingKey key, const QString& defaultValue);
// Writes through to the store; nullopt on success.
std::optional<Failure> writeSetting(SettingsStore& store, SettingKey key, const QString& text);

// What the user is told when a setting could not be stored: the file and
// why, in the language of `texts`; after a Go! that started its job, that
// the job was started all the same.
QString settingNotStoredText(const Failure& failure, const LangText& texts, bool jobStarted);

// The integer a stored check box or number holds; 0 when it is not a
// number a 16-bit integer can hold.
qint16 storedInteger(const QString& text);

// Fills brightPath, loadPath, savePath, useOriginalName, currentLanguage and
// parallelRuns from the store.
// Each value is read on its own: a bad one falls back to its default
// without touching the others. The tool is looked for in the program
// folder by default; the input and output folders default to
// `startFolder` (empty: the program folder too).
void loadState(LauncherState& state, const SettingsStore& store, const QString& programFolder,
               const QString& startFolder = {});

}  // namespace tintwell
