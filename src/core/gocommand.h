#pragma once

#include "core/langtext.h"
#include "core/shortpath.h"
#include "core/tooljob.h"

#include "core/settingsstore.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <span>

namespace tintwell {

struct LauncherState;
class SettingsStore;
class ProcessLauncher;
class MessageSink;
struct LaunchResult;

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

// The input type of a multiple-file job, chosen on the source page or
// carried by Go!'s choices: the state keeps its extension.
void useInputType(LauncherState& state, InputType type);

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

// The texts of the boxes with which Go! refuses a job, in the current
// language; "%1" stands for the name the box is about. Built-in English
// until a language replaces them.
struct JobMessages {
    QString outputIsInputFile = builtInText(langentry::outputIsInputFile);
    QString outputOverwritesInputs = builtInText(langentry::outputOverwritesInputs);
    QString nameWithBlank = builtInText(langentry::nameWithBlank);
    QString prefixWithBlank = builtInText(langentry::prefixWithBlank);
    QString inputWithoutShortName = builtInText(langentry::inputWithoutShortName);
    QString blankWithoutShortName = builtInText(langentry::blankWithoutShortName);
    QString outsideCodePageWithoutShortName = builtInText(langentry::outsideCodePageWithoutShortName);
    QString newNameOutsideCodePage = builtInText(langentry::newNameOutsideCodePage);
    QString outputIsLinkToInput = builtInText(langentry::outputIsLinkToInput);
    QString palettePictureIsInput = builtInText(langentry::palettePictureIsInput);
};
// The refusals' texts in `texts`, each in English where `texts` lacks it.
JobMessages jobMessages(const LangText& texts);

// Which box a refusal is about, so that the window can put the focus there.
enum class JobConcern { None, OutputName, OutputFolder, NamePrefix, SourceFile, Switches };

// How a Go! ended: whether the tool was started, which box a refusal is
// about, and a stored setting that could not be kept (the caller says so;
// the job goes on without it).
struct JobOutcome {
    bool started = false;
    // The tool was not there and the user chose to set its path now.
    bool toolPathWanted = false;
    JobConcern concern = JobConcern::None;
    std::optional<Failure> storeFailure;
};

// Whether two paths name the same file or folder: by the file system when
// both exist (links and ".." resolved), by their cleaned text otherwise,
// without regard to letter case on Windows.
bool samePath(const QString& first, const QString& second, PathStyle style = nativePathStyle());

// Why Go! must not start this job, or nullopt: a file the tool would write
// (the output, each output of a multiple-file job, the -writepal picture)
// is an input file, judged by identity (hard links, symbolic links, bind
// mounts) and by the letter-case rule of the folder and of the tool; or (on
// Windows) a name holds a blank that would split it. A multiple-file job
// reads its two folders once, without looking at each file, and looks
// closer only at outputs that exist already as links.
struct JobRefusal {
    JobConcern concern;
    QString text;
};
std::optional<JobRefusal> refuseJob(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                                    const JobMessages& texts, PathStyle style = nativePathStyle());

// Shows why the tool did not start, as Go! says it: not found (with the
// file looked for, and Set path offered: `toolPathWanted` says whether the
// user took it), refused, or the system's error. True when it started (or a
// run of the same job was pointed out), and nothing was shown.
bool reportFailedLaunch(const LaunchResult& launched, const LangText& languageTexts, MessageSink& messages,
                        bool* toolPathWanted = nullptr);

// The Go! command: checks the output name and that the job cannot destroy
// its input, stores the three job settings, builds the command, starts the
// tool and reports a failure to start it. A successful start is not
// reported, nor a setting that could not be stored: that comes back in the
// outcome for the caller to tell.
JobOutcome startJob(LauncherState& state, const JobChoices& choices, SettingsStore& store, ProcessLauncher& launcher,
                    MessageSink& messages, PathStyle style = nativePathStyle());

}  // namespace tintwell
