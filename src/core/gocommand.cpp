#include "core/gocommand.h"

#include "core/launcherstate.h"
#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/settingsstore.h"

#include <iterator>
#include <optional>

namespace tintwell {

namespace {

// In the order of the OutputType values. PCX is the tool's default output,
// so it gets no switch of its own.
constexpr OutputTypeInfo outputTypeTable[] = {
    {OutputType::Bmp, ".bmp", " -bmp"},
    {OutputType::Tga, ".tga", " -tga"},
    {OutputType::Pcx, ".pcx", ""},
};
static_assert(outputTypeTable[int(OutputType::Bmp)].type == OutputType::Bmp);
static_assert(outputTypeTable[int(OutputType::Tga)].type == OutputType::Tga);
static_assert(outputTypeTable[int(OutputType::Pcx)].type == OutputType::Pcx);
static_assert(std::size(outputTypeTable) == 3);

QString checkBoxText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

std::span<const OutputTypeInfo> outputTypes() { return outputTypeTable; }

const OutputTypeInfo& outputTypeInfo(OutputType type) { return outputTypeTable[int(type)]; }

QString inputTypeExtension(int inputType)
{
    switch (inputType) {
    case 0: return QStringLiteral(".bmp");
    case 1: return QStringLiteral(".tga");
    default: return QStringLiteral(".pcx");
    }
}

QString chooseOutputName(const LauncherState& state, const JobChoices& choices, PathStyle style)
{
    const bool sameLocation =
        withTrailingSeparator(state.loadPath, style) == withTrailingSeparator(state.savePath, style);
    if (!sameLocation && choices.useOriginalName)
        return state.imageBaseName;
    return choices.newName;
}

QString withOutputExtension(const QString& name, OutputType type)
{
    const QString extension = QString::fromLatin1(outputTypeInfo(type).extension);
    if (name.right(4).toUpper() == extension.toUpper())
        return name;
    return name + extension;
}

QString buildCommand(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                     PathStyle style)
{
    QString command = ShortPath(state.brightPath, style) + QStringLiteral("bright.exe ") + ShortPath(state.loadPath, style);
    if (state.fileMode == 1) {
        command += state.imageBaseName + state.imageExtension + QLatin1Char(' ') + ShortPath(state.savePath, style) + outputName;
    } else {
        command += choices.namePrefix + QLatin1Char('*') + state.inputExtension + QLatin1Char(' ') +
                   ShortPath(state.savePath, style);
    }
    command += QString::fromLatin1(outputTypeInfo(choices.outputType).toolSwitch) + state.switchString;
    if (choices.overwrite)
        command += QStringLiteral(" -o");
    return command;
}

void Go(LauncherState& state, const JobChoices& choices, SettingsStore& store, ProcessLauncher& launcher,
        MessageSink& messages, PathStyle style)
{
    state.inputExtension = inputTypeExtension(choices.inputType);

    QString outputName = chooseOutputName(state, choices, style);
    if (outputName.isEmpty() && state.fileMode == 1) {
        messages.show(MessageLevel::Warning, defaultMessageTitle(), state.languageTexts.entry(langentry::noOutputName));
        return;
    }
    // In multiple-file mode the name plays no part in the command, but it
    // goes through the same rule.
    outputName = withOutputExtension(outputName, choices.outputType);

    std::optional<Failure> latestFailure;
    const struct {
        SettingKey key;
        QString text;
    } storedRows[] = {
        {settingkeys::savePath, state.savePath},
        {settingkeys::origName, checkBoxText(choices.useOriginalName)},
        {settingkeys::overwrite, checkBoxText(choices.overwrite)},
    };
    for (const auto& row : storedRows) {
        if (auto failure = writeSetting(store, row.key, row.text))
            latestFailure = failure;
    }

    const LaunchResult launched = launcher.start(buildCommand(state, choices, outputName, style));
    if (launched.status == LaunchResult::Status::NotFound) {
        messages.show(MessageLevel::Error, defaultMessageTitle(),
                      state.languageTexts.entry(langentry::fileNotFound) + QLatin1Char('\r') +
                          state.languageTexts.entry(langentry::launchFailedSecondLine));
        return;
    }
    if (launched.status == LaunchResult::Status::Failed)
        latestFailure = Failure{launched.errorNumber, launched.description};
    if (latestFailure) {
        messages.show(MessageLevel::Error, defaultMessageTitle(),
                      QStringLiteral("Error #") + QString::number(latestFailure->number) + QStringLiteral(": ") +
                          latestFailure->description);
    }
}

}  // namespace tintwell
