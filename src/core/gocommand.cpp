#include "core/gocommand.h"

#include "core/launcherstate.h"
#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/settingsstore.h"

#include <optional>

namespace tintwell {

namespace {

QString outputExtensionUpper(OutputType type)
{
    switch (type) {
    case OutputType::Bmp: return QStringLiteral(".BMP");
    case OutputType::Tga: return QStringLiteral(".TGA");
    case OutputType::Pcx: return QStringLiteral(".PCX");
    }
    return QStringLiteral(".PCX");
}

// PCX is the tool's default output, so it gets no switch of its own.
QString outputTypeSwitch(OutputType type)
{
    switch (type) {
    case OutputType::Bmp: return QStringLiteral(" -bmp");
    case OutputType::Tga: return QStringLiteral(" -tga");
    case OutputType::Pcx: return QString();
    }
    return QString();
}

QString checkBoxText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

QString inputTypeExtension(int optTypeI1Index)
{
    switch (optTypeI1Index) {
    case 0: return QStringLiteral(".bmp");
    case 1: return QStringLiteral(".tga");
    default: return QStringLiteral(".pcx");
    }
}

QString chooseOutputName(const LauncherState& state, const JobChoices& choices, PathStyle style)
{
    const bool sameLocation =
        withTrailingSeparator(state.loadPath, style) == withTrailingSeparator(state.savePath, style);
    if (!sameLocation && choices.chkName)
        return state.kuva;
    return choices.txtName;
}

QString withOutputExtension(const QString& name, OutputType type)
{
    const QString extension = outputExtensionUpper(type);
    if (name.right(4).toUpper() == extension)
        return name;
    return name + extension.toLower();
}

ToolJob buildJob(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                 PathStyle style)
{
    ToolJob job;
    job.style = style;
    job.toolSetting = state.bPath;
    job.inputFolder = state.loadPath;
    job.outputFolder = state.savePath;
    if (state.fileMode == 1) {
        job.inputName = state.kuva + state.strExt;
        job.outputName = outputName;
    } else {
        job.inputName = choices.txtContains + QLatin1Char('*') + state.strInType;
    }
    job.typeSwitch = outputTypeSwitch(choices.outputType);
    job.switches = state.strSwitches;
    job.overwrite = choices.chkOverw;
    return job;
}

QString buildCommand(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                     PathStyle style)
{
    return buildJob(state, choices, outputName, style).commandText();
}

void Go(LauncherState& state, const JobChoices& choices, SettingsStore& store, ProcessLauncher& launcher,
        MessageSink& messages, PathStyle style)
{
    state.strInType = inputTypeExtension(choices.optTypeI1);

    QString outputName = chooseOutputName(state, choices, style);
    if (outputName.isEmpty() && state.fileMode == 1) {
        messages.show(MessageLevel::Warning, defaultMessageTitle(), state.langText.entry(langentry::noOutputName));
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
        {settingkeys::origName, checkBoxText(choices.chkName)},
        {settingkeys::overwrite, checkBoxText(choices.chkOverw)},
    };
    for (const auto& row : storedRows) {
        if (auto failure = writeSetting(store, row.key, row.text))
            latestFailure = failure;
    }

    const LaunchResult launched = launcher.start(buildJob(state, choices, outputName, style));
    if (launched.status == LaunchResult::Status::NotFound) {
        // The third line names the file, so that a tool moved since Set
        // path, or a folder without it, shows where the program looked.
        QString text = state.langText.entry(langentry::fileNotFound) + QLatin1Char('\r') +
                       state.langText.entry(langentry::launchFailedSecondLine);
        if (!launched.lookedFor.isEmpty())
            text += QLatin1Char('\r') + launched.lookedFor;
        messages.show(MessageLevel::Error, defaultMessageTitle(), text);
        return;
    }
    if (launched.status == LaunchResult::Status::Refused) {
        messages.show(MessageLevel::Error, defaultMessageTitle(), launched.description);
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
