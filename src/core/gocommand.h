#pragma once

#include "core/shortpath.h"
#include "core/tooljob.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <span>

namespace tintwell {

struct LauncherState;
class SettingsStore;
class ProcessLauncher;
class MessageSink;

// The output types, in the order of their options on the destination page.
// Count is not a type: it sizes every table and button array built from
// outputTypes(), so a new type cannot be left out of one.
enum class OutputType { Bmp, Tga, Pcx, Count };
inline constexpr std::size_t outputTypeCount = std::size_t(OutputType::Count);

// The input types, in the order of their options on the source page.
enum class InputType { Bmp, Tga, Pcx, Count };
inline constexpr std::size_t inputTypeCount = std::size_t(InputType::Count);

// True when row i of `table` is the row of the type with value i: the type
// tables and the tables built on them are indexed by the value.
template <typename Row, std::size_t size>
constexpr bool indexedByType(const Row (&table)[size])
{
    for (std::size_t index = 0; index < size; ++index) {
        if (std::size_t(table[index].type) != index)
            return false;
    }
    return true;
}

// What an output type means: the option's caption (also the type's name in
// help.txt), the extension a new file's name gets, and the tool's switch.
struct OutputTypeInfo {
    OutputType type;
    const char* caption;
    const char* extension;   // lower case, with its dot
    const char* toolSwitch;  // with its leading blank; empty for the tool's default
};
// Every output type, indexed by its value.
std::span<const OutputTypeInfo> outputTypes();
// The type's row; a value outside the table (only a cast makes one) gets
// the row of PCX, the tool's default output.
const OutputTypeInfo& outputTypeInfo(OutputType type);

// What an input type means: the option's caption, the file dialog's name for
// it and the extension of its files.
struct InputTypeInfo {
    InputType type;
    const char* caption;
    const char* description;  // "Bitmap", as the source file dialog's filter names it
    const char* extension;    // lower case, with its dot
};
// Every input type, indexed by its value.
std::span<const InputTypeInfo> inputTypes();
// The type's row; a value outside the table gets the row of PCX.
const InputTypeInfo& inputTypeInfo(InputType type);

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

// The source file dialog's bar-separated filter: one file type per input type.
QString inputTypeFilter();

// The input type whose files end in `suffix` ("bmp", any letter case), if any.
std::optional<InputType> inputTypeOfSuffix(const QString& suffix);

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
