#pragma once

#include "core/shortpath.h"
#include "core/tooljob.h"

#include <QString>

#include <span>

namespace tintwell {

struct LauncherState;
class SettingsStore;
class ProcessLauncher;
class MessageSink;

enum class OutputType { Bmp, Tga, Pcx };

// The input type options in their order on the source page; the value is
// the option's index.
enum class InputType { Bmp = 0, Tga = 1, Pcx = 2 };

// What an output type means for the command: the extension a new file's
// name gets, and the tool's switch for it.
struct OutputTypeInfo {
    OutputType type;
    const char* extension;   // lower case, with its dot
    const char* toolSwitch;  // with its leading blank; empty for the tool's default
};
std::span<const OutputTypeInfo> outputTypes();
const OutputTypeInfo& outputTypeInfo(OutputType type);

// What the main window's controls say when Go! is pressed.
struct JobChoices {
    OutputType outputType = OutputType::Bmp;  // the checked output type option
    QString newName;                          // name for the new (single) file, as typed
    bool useOriginalName = false;             // use the original name in another location
    bool overwrite = false;                   // let the tool overwrite
    InputType inputType = InputType::Bmp;     // the checked input type option
    QString namePrefix;                       // file name prefix in multiple-file mode
};

// ".bmp", ".tga" or ".pcx" for the input type (PCX for any other value).
QString inputTypeExtension(InputType type);

// The output name before its extension is checked: imageBaseName or the name box.
QString chooseOutputName(const LauncherState& state, const JobChoices& choices,
                         PathStyle style = nativePathStyle());

// The name with the output extension appended, lower case, unless its last
// four characters already name the type in any letter case.
QString withOutputExtension(const QString& name, OutputType type);

// The job Go! starts for the current mode.
ToolJob buildJob(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                 PathStyle style = nativePathStyle());

// The whole command line for the current mode, " -o" included.
QString buildCommand(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                     PathStyle style = nativePathStyle());

// The Go! command: checks the output name, stores the three job settings,
// builds the command, starts the tool and reports the latest failure. A
// successful start is not reported.
void startJob(LauncherState& state, const JobChoices& choices, SettingsStore& store, ProcessLauncher& launcher,
              MessageSink& messages, PathStyle style = nativePathStyle());

}  // namespace tintwell
