#include "core/gocommand.h"

#include "core/launcherstate.h"
#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <iterator>
#include <optional>

namespace tintwell {

namespace {

// PCX is the tool's default output, so it gets no switch of its own.
constexpr OutputTypeInfo outputTypeTable[] = {
    {OutputType::Bmp, "BMP", ".bmp", " -bmp"},
    {OutputType::Tga, "TGA", ".tga", " -tga"},
    {OutputType::Pcx, "PCX", ".pcx", ""},
};
static_assert(std::size(outputTypeTable) == outputTypeCount, "every output type needs its row");
static_assert(indexedByType(outputTypeTable), "a row in the wrong place");

constexpr InputTypeInfo inputTypeTable[] = {
    {InputType::Bmp, "BMP", "Bitmap", ".bmp"},
    {InputType::Tga, "TGA", "Truevision Targa", ".tga"},
    {InputType::Pcx, "PCX", "ZSoft Paintbrush", ".pcx"},
};
static_assert(std::size(inputTypeTable) == inputTypeCount, "every input type needs its row");
static_assert(indexedByType(inputTypeTable), "a row in the wrong place");

QString checkBoxText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

std::span<const OutputTypeInfo> outputTypes() { return outputTypeTable; }

const OutputTypeInfo& outputTypeInfo(OutputType type)
{
    const auto index = std::size_t(type);
    return outputTypeTable[index < outputTypeCount ? index : std::size_t(OutputType::Pcx)];
}

std::span<const InputTypeInfo> inputTypes() { return inputTypeTable; }

const InputTypeInfo& inputTypeInfo(InputType type)
{
    const auto index = std::size_t(type);
    return inputTypeTable[index < inputTypeCount ? index : std::size_t(InputType::Pcx)];
}

QString inputTypeExtension(InputType type) { return QString::fromLatin1(inputTypeInfo(type).extension); }

QString inputTypeFilter()
{
    QStringList parts;
    for (const InputTypeInfo& row : inputTypeTable) {
        const QString pattern = QLatin1Char('*') + QLatin1String(row.extension);
        parts << QLatin1String(row.description) + QStringLiteral(" (") + pattern + QLatin1Char(')') << pattern;
    }
    return parts.join(QLatin1Char('|'));
}

std::optional<InputType> inputTypeOfSuffix(const QString& suffix)
{
    for (const InputTypeInfo& row : inputTypeTable) {
        if (suffix.compare(QLatin1String(row.extension + 1), Qt::CaseInsensitive) == 0)
            return row.type;
    }
    return std::nullopt;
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

ToolJob buildJob(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                 PathStyle style)
{
    ToolJob job;
    job.style = style;
    job.toolSetting = state.brightPath;
    job.inputFolder = state.loadPath;
    job.outputFolder = state.savePath;
    if (state.fileMode == FileMode::Single) {
        job.inputName = state.imageBaseName + state.imageExtension;
        job.outputName = outputName;
    } else {
        job.inputName = choices.namePrefix + QLatin1Char('*') + state.inputExtension;
    }
    job.typeSwitch = QString::fromLatin1(outputTypeInfo(choices.outputType).toolSwitch);
    job.outputExtension = QString::fromLatin1(outputTypeInfo(choices.outputType).extension);
    job.switches = state.switchString;
    job.overwrite = choices.overwrite;
    return job;
}

QString buildCommand(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                     PathStyle style)
{
    return buildJob(state, choices, outputName, style).commandText();
}

bool samePath(const QString& first, const QString& second, PathStyle style)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (a.exists() && b.exists())
        return a.canonicalFilePath() == b.canonicalFilePath();
    const Qt::CaseSensitivity letterCase = style == PathStyle::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto cleaned = [style](const QFileInfo& info) {
        QString text = QDir::fromNativeSeparators(info.absoluteFilePath());
        if (style == PathStyle::Windows)
            text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return QDir::cleanPath(text);
    };
    return cleaned(a).compare(cleaned(b), letterCase) == 0;
}

std::optional<JobRefusal> refuseJob(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                                    const JobMessages& texts, PathStyle style)
{
    const ToolJob job = buildJob(state, choices, outputName, style);
    if (state.fileMode == FileMode::Single) {
        if (samePath(job.inputPath(), job.outputPath(), style))
            return JobRefusal{JobConcern::OutputName, texts.outputIsInputFile.arg(job.inputPath())};
    } else {
        const QString outputExtension = QString::fromLatin1(outputTypeInfo(choices.outputType).extension);
        if (samePath(state.loadPath, state.savePath, style) &&
            outputExtension.compare(state.inputExtension, Qt::CaseInsensitive) == 0)
            return JobRefusal{JobConcern::OutputFolder, texts.outputOverwritesInputs.arg(job.inputPath())};
    }
    // The Windows command line is split at blanks and never quoted: a folder
    // goes in by its short form, and so does an input file that has one, but
    // a name the tool is to write, or a prefix of names, cannot be shortened.
    if (style == PathStyle::Windows) {
        if (state.fileMode == FileMode::Single) {
            if (!commandFileName(job.inputFolder, job.inputName, style))
                return JobRefusal{JobConcern::SourceFile, texts.inputWithoutShortName.arg(job.inputName)};
            if (outputName.contains(QLatin1Char(' ')))
                return JobRefusal{JobConcern::OutputName, texts.nameWithBlank.arg(outputName)};
        } else if (choices.namePrefix.contains(QLatin1Char(' '))) {
            return JobRefusal{JobConcern::NamePrefix, texts.prefixWithBlank.arg(choices.namePrefix)};
        }
    }
    return std::nullopt;
}

JobOutcome startJob(LauncherState& state, const JobChoices& choices, SettingsStore& store, ProcessLauncher& launcher,
                    MessageSink& messages, PathStyle style, const JobMessages& texts)
{
    JobOutcome outcome;
    state.inputExtension = inputTypeExtension(choices.inputType);

    QString outputName = chooseOutputName(state, choices, style);
    if (outputName.isEmpty() && state.fileMode == FileMode::Single) {
        messages.show(MessageLevel::Warning, defaultMessageTitle(), state.languageTexts.entry(langentry::noOutputName));
        outcome.concern = JobConcern::OutputName;
        return outcome;
    }
    // In multiple-file mode the name plays no part in the command, but it
    // goes through the same rule.
    outputName = withOutputExtension(outputName, choices.outputType);

    // Before anything is stored or started: a job that would destroy its
    // own input, or lose part of a name, does not run at all.
    if (const auto refusal = refuseJob(state, choices, outputName, texts, style)) {
        messages.show(MessageLevel::Warning, defaultMessageTitle(), refusal->text);
        outcome.concern = refusal->concern;
        return outcome;
    }

    const struct {
        SettingKey key;
        QString text;
    } storedRows[] = {
        {settingkeys::savePath, state.savePath},
        {settingkeys::origName, checkBoxText(choices.useOriginalName)},
        {settingkeys::overwrite, checkBoxText(choices.overwrite)},
    };
    // In one write: one look at the file and its lock, not one per value.
    std::vector<StoredValue> values;
    for (const auto& row : storedRows)
        values.push_back({QString::fromLatin1(row.key.section), QString::fromLatin1(row.key.key), row.text});
    outcome.storeFailure = store.writeAll(values);

    const LaunchResult launched = launcher.start(buildJob(state, choices, outputName, style));
    if (launched.status == LaunchResult::Status::NotFound) {
        // The third line names the file, so that a tool moved since Set
        // path, or a folder without it, shows where the program looked.
        QString text = state.languageTexts.entry(langentry::fileNotFound) + QLatin1Char('\r') +
                       state.languageTexts.entry(langentry::launchFailedSecondLine);
        if (!launched.lookedFor.isEmpty())
            text += QLatin1Char('\r') + launched.lookedFor;
        messages.show(MessageLevel::Error, defaultMessageTitle(), text);
        return outcome;
    }
    if (launched.status == LaunchResult::Status::Refused) {
        messages.show(MessageLevel::Error, defaultMessageTitle(), launched.description);
        return outcome;
    }
    if (launched.status == LaunchResult::Status::Failed) {
        messages.show(MessageLevel::Error, defaultMessageTitle(),
                      QStringLiteral("Error #") + QString::number(launched.errorNumber) + QStringLiteral(": ") +
                          launched.description);
        return outcome;
    }
    outcome.started = true;
    return outcome;
}

}  // namespace tintwell
