#include "core/gocommand.h"

#include "core/fileidentity.h"
#include "core/launcherstate.h"
#include "core/messagesink.h"
#include "core/processlauncher.h"
#include "core/settingsstore.h"
#include "core/toolfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace tintwell {

namespace {

// PCX is the tool's default output, so it gets no switch of its own.
constexpr OutputTypeInfo outputTypeTable[] = {
    {OutputType::Bmp, "BMP", ".bmp", " -bmp"},
    {OutputType::Tga, "TGA", ".tga", " -tga"},
    {OutputType::Pcx, "PCX", ".pcx", ""},
};
static_assert(std::size(outputTypeTable) == outputTypeCount, "every output type needs its row");
// Lookups go by position, so two swapped rows would give a type the other's switch and extension;
// here that stops the build instead.
static_assert(indexedByType(outputTypeTable), "a row in the wrong place");

constexpr InputTypeInfo inputTypeTable[] = {
    {InputType::Bmp, "BMP", "Bitmap", ".bmp"},
    {InputType::Tga, "TGA", "Truevision Targa", ".tga"},
    {InputType::Pcx, "PCX", "ZSoft Paintbrush", ".pcx"},
};
static_assert(std::size(inputTypeTable) == inputTypeCount, "every input type needs its row");
static_assert(indexedByType(inputTypeTable), "a row in the wrong place");

// The text has to be a number for useOriginalName, since loadState reads that setting back through
// storedInteger.
QString checkBoxText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

// The Windows part of refuseJob(): what the tool would get only in part, or
// under another name.
std::optional<JobRefusal> refuseWindowsNames(const ToolJob& job, const LauncherState& state,
                                             const JobChoices& choices, const QString& outputName,
                                             const JobMessages& texts)
{
    const QString codePage = QString::number(ansiCodePage());
    const auto unreachable = [&](const QString& path, JobConcern concern) -> std::optional<JobRefusal> {
        const auto part = unreachablePart(path, PathStyle::Windows);
        if (!part)
            return std::nullopt;
        const QString name = QDir::toNativeSeparators(*part);
        if (part->mid(part->lastIndexOf(u'\\') + 1).contains(QLatin1Char(' ')))
            return JobRefusal{concern, texts.blankWithoutShortName.arg(name)};
        return JobRefusal{concern, texts.outsideCodePageWithoutShortName.arg(name, codePage)};
    };
    const auto newName = [&](const QString& name, JobConcern concern) -> std::optional<JobRefusal> {
        if (ansiCodePageCarries(name))
            return std::nullopt;
        return JobRefusal{concern, texts.newNameOutsideCodePage.arg(name, codePage)};
    };

    if (const auto refusal = unreachable(job.inputFolder, JobConcern::SourceFile))
        return refusal;
    if (state.fileMode == FileMode::Single) {
        if (!commandFileName(job.inputFolder, job.inputName, PathStyle::Windows)) {
            if (job.inputName.contains(QLatin1Char(' ')))
                return JobRefusal{JobConcern::SourceFile, texts.inputWithoutShortName.arg(job.inputName)};
            return JobRefusal{JobConcern::SourceFile,
                              texts.outsideCodePageWithoutShortName.arg(QDir::toNativeSeparators(job.inputPath()), codePage)};
        }
        if (outputName.contains(QLatin1Char(' ')))
            return JobRefusal{JobConcern::OutputName, texts.nameWithBlank.arg(outputName)};
        if (const auto refusal = newName(outputName, JobConcern::OutputName))
            return refusal;
    } else {
        if (choices.namePrefix.contains(QLatin1Char(' ')))
            return JobRefusal{JobConcern::NamePrefix, texts.prefixWithBlank.arg(choices.namePrefix)};
        if (const auto refusal = newName(choices.namePrefix, JobConcern::NamePrefix))
            return refusal;
    }
    if (const auto refusal = unreachable(job.outputFolder, JobConcern::OutputFolder))
        return refusal;
    // The palette file the tool reads goes in by its short name like the
    // input; of the palette picture it writes only the folder exists.
    for (const ToolArgument& argument : job.switches.arguments) {
        if (!argument.isPath)
            continue;
        const QString path = job.switchPath(argument);
        if (!argument.writtenByTool) {
            if (const auto refusal = unreachable(path, JobConcern::None))
                return refusal;
            continue;
        }
        const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
        if (const auto refusal = unreachable(path.left(cut), JobConcern::None))
            return refusal;
        if (const auto refusal = newName(path.mid(cut), JobConcern::None))
            return refusal;
    }
    return std::nullopt;
}

}  // namespace

std::span<const OutputTypeInfo> outputTypes() { return outputTypeTable; }

const OutputTypeInfo& outputTypeInfo(OutputType type)
{
    const auto index = std::size_t(type);
    // A negative value turns into a huge std::size_t in the cast, so this one comparison catches
    // both ends of the range, and Count as well.
    return outputTypeTable[index < outputTypeCount ? index : std::size_t(OutputType::Pcx)];
}

std::span<const InputTypeInfo> inputTypes() { return inputTypeTable; }

const InputTypeInfo& inputTypeInfo(InputType type)
{
    const auto index = std::size_t(type);
    return inputTypeTable[index < inputTypeCount ? index : std::size_t(InputType::Pcx)];
}

QString inputTypeExtension(InputType type) { return QString::fromLatin1(inputTypeInfo(type).extension); }

// Each type gives two parts, the shown text and its pattern, all joined by bars: "Bitmap
// (*.bmp)|*.bmp|Truevision Targa (*.tga)|*.tga" and so on.
QString inputTypeFilter()
{
    QStringList parts;
    for (const InputTypeInfo& row : inputTypeTable) {
        const QString pattern = QLatin1Char('*') + QLatin1String(row.extension);
        parts << QLatin1String(row.description) + QStringLiteral(" (") + pattern + QLatin1Char(')') << pattern;
    }
    return parts.join(QLatin1Char('|'));
}

void useInputType(LauncherState& state, InputType type) { state.inputExtension = inputTypeExtension(type); }

JobMessages jobMessages(const LangText& texts)
{
    JobMessages messages;
    const struct {
        QString JobMessages::*text;
        MessageEntry entry;
    } rows[] = {
        {&JobMessages::outputIsInputFile, langentry::outputIsInputFile},
        {&JobMessages::outputOverwritesInputs, langentry::outputOverwritesInputs},
        {&JobMessages::nameWithBlank, langentry::nameWithBlank},
        {&JobMessages::prefixWithBlank, langentry::prefixWithBlank},
        {&JobMessages::inputWithoutShortName, langentry::inputWithoutShortName},
        {&JobMessages::blankWithoutShortName, langentry::blankWithoutShortName},
        {&JobMessages::outsideCodePageWithoutShortName, langentry::outsideCodePageWithoutShortName},
        {&JobMessages::newNameOutsideCodePage, langentry::newNameOutsideCodePage},
        {&JobMessages::outputIsLinkToInput, langentry::outputIsLinkToInput},
        {&JobMessages::palettePictureIsInput, langentry::palettePictureIsInput},
    };
    for (const auto& row : rows)
        messages.*row.text = languageText(texts, row.entry);
    return messages;
}

std::optional<InputType> inputTypeOfSuffix(const QString& suffix)
{
    for (const InputTypeInfo& row : inputTypeTable) {
        // The + 1 steps over the dot in the table's extension, so "TGA" matches ".tga", while a
        // suffix passed with its dot matches nothing.
        if (suffix.compare(QLatin1String(row.extension + 1), Qt::CaseInsensitive) == 0)
            return row.type;
    }
    return std::nullopt;
}

QString chooseOutputName(const LauncherState& state, const JobChoices& choices, PathStyle style)
{
    // The folders are compared as text, letter case included, and without a look at the disk. Two
    // spellings of one folder therefore count as different here, though samePath may find them
    // equal.
    const bool sameLocation =
        withTrailingSeparator(state.loadPath, style) == withTrailingSeparator(state.savePath, style);
    // In the same folder the original name is not taken even when it is asked for; the typed name
    // is used, and it may be empty.
    if (!sameLocation && choices.useOriginalName)
        return state.imageBaseName;
    return choices.newName;
}

QString withOutputExtension(const QString& name, OutputType type)
{
    const QString extension = QString::fromLatin1(outputTypeInfo(type).extension);
    // Four characters are enough because every extension in the table is a dot and three letters.
    // For BMP, "photo.BMP" stays as it is, while "photo.tga" becomes "photo.tga.bmp".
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
    job.parallelRuns = state.parallelRuns;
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
    // Canonical paths resolve symbolic links and dot segments, so two routes to one existing file
    // match. A file that does not exist has no canonical path, which is why the cleaned absolute
    // texts are compared when either is absent.
    if (a.exists() && b.exists())
        return a.canonicalFilePath() == b.canonicalFilePath();
    const Qt::CaseSensitivity letterCase = style == PathStyle::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto cleaned = [style](const QFileInfo& info) {
        QString text = QDir::fromNativeSeparators(info.absoluteFilePath());
        // fromNativeSeparators converts backslashes only when running on Windows, so the Windows
        // style needs its own replacement to give the same result on other systems.
        if (style == PathStyle::Windows)
            text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return QDir::cleanPath(text);
    };
    return cleaned(a).compare(cleaned(b), letterCase) == 0;
}

namespace {

// Whether the tool finds a file whatever the letter case of the name it is
// given: every Windows program does, and Wine makes it so on any file
// system, so a Windows tool asked to write tree.bmp writes over Tree.BMP.
bool toolIgnoresLetterCase(const LauncherState& state, PathStyle style)
{
    if (style == PathStyle::Windows)
        return true;
    const ToolFile tool = findToolFile(state.brightPath);
    if (!tool.found)
        return false;
    const ProgramKind kind = programKind(tool.path);
    return kind != ProgramKind::Other;
}

// Whether writing the file `target` would write over the file `input`.
bool writesOver(const QString& spelledTarget, const QString& input, bool toolIgnoresCase, PathStyle style)
{
    // A tool that ignores letter case finds a folder in any spelling.
    const QString target = toolIgnoresCase ? pathFoundIgnoringCase(spelledTarget) : spelledTarget;
    const auto inputIdentity = fileIdentity(input);
    // An input that is not there (yet) cannot be destroyed by identity;
    // the names still must not be the same.
    if (!inputIdentity)
        return samePath(target, input, style);
    if (const auto targetIdentity = fileIdentity(target); targetIdentity && *targetIdentity == *inputIdentity)
        return true;
    // Otherwise the target is the input only in the input's folder, under
    // the input's name as the folder (or the tool) compares names. That is
    // also how a file system whose inode numbers do not last (some FUSE
    // ones) shows the same file under two names.
    const QFileInfo targetInfo(target);
    const QFileInfo inputInfo(input);
    const auto targetFolder = fileIdentity(targetInfo.absolutePath());
    if (!targetFolder || targetFolder != fileIdentity(inputInfo.absolutePath()))
        return false;
    if (targetInfo.fileName() == inputInfo.fileName())
        return true;
    if (targetInfo.fileName().compare(inputInfo.fileName(), Qt::CaseInsensitive) != 0)
        return false;
    return toolIgnoresCase || foldsLetterCase(inputInfo.absolutePath(), inputInfo.fileName());
}

// Whether two folders are one, by identity when both exist (a link or a
// bind mount of the other), by their text otherwise.
bool sameFolder(const QString& first, const QString& second, PathStyle style)
{
    const auto a = fileIdentity(first);
    const auto b = fileIdentity(second);
    if (a && b)
        return *a == *b;
    return samePath(first, second, style);
}

QString batchOutputName(const QString& inputName, const QString& outputExtension)
{
    return FileBatch::outputNameFor(inputName, outputExtension);
}

// The input files of a multiple-file job: every entry of the input folder
// whose name starts with the prefix and ends with the input extension, in
// any letter case (as the tool's wildcard takes them on Windows).
class BatchInputs {
public:
    BatchInputs(const QString& folder, const QString& prefix, const QString& extension)
        : folder_(folder), prefix_(prefix), extension_(extension)
    {
    }

    const QString& folder() const { return folder_; }

    bool matches(const QString& name) const
    {
        return name.size() >= prefix_.size() + extension_.size() && name.startsWith(prefix_, Qt::CaseInsensitive) &&
               name.endsWith(extension_, Qt::CaseInsensitive);
    }

    // The whole listing of the input folder, read once.
    const std::vector<FolderEntry>& folderListing()
    {
        list();
        return listing_;
    }

    const std::vector<const FolderEntry*>& inputs()
    {
        list();
        return inputs_;
    }

    // The input file that `identity` is, if any.
    std::optional<QString> inputWithIdentity(const FileIdentity& identity)
    {
        identify();
        const auto found = identities_.constFind(std::pair(identity.device, identity.inode));
        if (found == identities_.cend())
            return std::nullopt;
        return path((*found)->name);
    }

    // Whether a plain file with inode number `inode` (as a listing gives
    // it) may be one of the inputs: the numbers the listing gave, and those
    // of what the inputs that are links lead to, on any device.
    bool mayBeInput(quint64 inode)
    {
        identify();
        return inodes_.contains(inode);
    }

    QString path(const QString& name) const { return QDir(folder_).filePath(name); }

private:
    void list()
    {
        if (listed_)
            return;
        listed_ = true;
        // Always the whole folder: one link to an input among a million
        // names writes over it as surely as among ten.
        listing_ = folderEntries(folder_);
        for (const FolderEntry& entry : listing_) {
            if (matches(entry.name))
                inputs_.push_back(&entry);
        }
    }

    // Every input's identity: from the listing for a plain file (the device
    // is the folder's), from the file itself for a link, or where the
    // listing tells nothing.
    void identify()
    {
        if (identified_)
            return;
        identified_ = true;
        folderIdentity_ = fileIdentity(folder_);
        for (const FolderEntry* entry : inputs()) {
            std::optional<FileIdentity> identity;
            if (entry->kind == FolderEntry::Kind::Other && entry->inode != 0 && folderIdentity_)
                identity = FileIdentity{folderIdentity_->device, entry->inode};
            else
                identity = fileIdentity(path(entry->name));
            if (!identity)
                continue;
            identities_.insert(std::pair(identity->device, identity->inode), entry);
            inodes_.insert(identity->inode);
        }
    }

    QString folder_;
    QString prefix_;
    QString extension_;
    bool listed_ = false;
    std::vector<FolderEntry> listing_;
    std::vector<const FolderEntry*> inputs_;
    bool identified_ = false;
    std::optional<FileIdentity> folderIdentity_;
    QHash<std::pair<quint64, quint64>, const FolderEntry*> identities_;
    QSet<quint64> inodes_;
};

// The file already in the output folder, if any, that a multiple-file job
// would write and that is one of its inputs under another name (a hard
// link, or a symbolic link to it), with that input. Each folder is read
// once; an entry is looked at only when it is a link, or when the listing
// gives it the inode number of an input on the same device, so that a job
// run again into a folder of 100,000 outputs stats none of them.
std::optional<std::pair<QString, QString>> outputLinkedToInput(BatchInputs& inputs, const QString& outputFolder,
                                                              const QString& outputExtension, PathStyle style)
{
    // The output folder first: where it holds nothing of the output type,
    // as for a new job, the inputs need not be read at all.
    const bool sameListing = sameFolder(outputFolder, inputs.folder(), style);
    std::vector<FolderEntry> ownListing;
    if (!sameListing)
        ownListing = folderEntries(outputFolder);
    const std::vector<FolderEntry>& listing = sameListing ? inputs.folderListing() : ownListing;
    // Compared without letter case: the folder or the tool may ignore it.
    QHash<QString, const FolderEntry*> existing;
    for (const FolderEntry& entry : listing) {
        if (entry.name.endsWith(outputExtension, Qt::CaseInsensitive))
            existing.insert(entry.name.toCaseFolded(), &entry);
    }
    if (existing.isEmpty())
        return std::nullopt;
    const QDir folder(outputFolder);
    for (const FolderEntry* input : inputs.inputs()) {
        const auto found = existing.constFind(batchOutputName(input->name, outputExtension).toCaseFolded());
        if (found == existing.cend())
            continue;
        const FolderEntry& entry = **found;
        // An input may be a link to a plain output of one name, also on
        // another device than the input folder's.
        if (entry.kind == FolderEntry::Kind::Other && entry.inode != 0 && !inputs.mayBeInput(entry.inode))
            continue;
        const QString path = folder.filePath(entry.name);
        const auto status = entryStatus(path);
        if (!status)
            continue;
        if (const auto linked = inputs.inputWithIdentity(status->identity))
            return std::pair(path, *linked);
    }
    return std::nullopt;
}

// Whether the tool writing the file `target` would write over one of the
// inputs of a multiple-file job.
std::optional<QString> batchInputWrittenOver(BatchInputs& inputs, const QString& spelledTarget, bool toolIgnoresCase,
                                             PathStyle style)
{
    const QString target = toolIgnoresCase ? pathFoundIgnoringCase(spelledTarget) : spelledTarget;
    if (const auto identity = fileIdentity(target)) {
        if (const auto input = inputs.inputWithIdentity(*identity))
            return input;
    }
    const QFileInfo info(target);
    if (!sameFolder(info.absolutePath(), inputs.folder(), style) || !inputs.matches(info.fileName()))
        return std::nullopt;
    // A file there that the job's wildcard takes is an input, also when it
    // was found under another spelling on a folder that ignores case.
    if (info.exists())
        return target;
    // A Windows tool finds an input in another letter case on any folder.
    if (toolIgnoresCase) {
        for (const FolderEntry* input : inputs.inputs()) {
            if (input->name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
                return inputs.path(input->name);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<JobRefusal> refuseJob(const LauncherState& state, const JobChoices& choices, const QString& outputName,
                                    const JobMessages& texts, PathStyle style)
{
    const ToolJob job = buildJob(state, choices, outputName, style);
    const bool toolIgnoresCase = toolIgnoresLetterCase(state, style);
    QStringList writtenSwitchFiles;
    for (const ToolArgument& argument : job.switches.arguments) {
        if (argument.writtenByTool && !argument.text.isEmpty())
            writtenSwitchFiles << job.switchPath(argument);
    }
    if (state.fileMode == FileMode::Single) {
        if (writesOver(job.outputPath(), job.inputPath(), toolIgnoresCase, style))
            return JobRefusal{JobConcern::OutputName, texts.outputIsInputFile.arg(job.inputPath())};
        for (const QString& file : writtenSwitchFiles) {
            if (writesOver(file, job.inputPath(), toolIgnoresCase, style))
                return JobRefusal{JobConcern::Switches, texts.palettePictureIsInput.arg(job.inputPath())};
        }
    } else {
        const QString outputExtension = QString::fromLatin1(outputTypeInfo(choices.outputType).extension);
        if (sameFolder(state.loadPath, state.savePath, style) &&
            outputExtension.compare(state.inputExtension, Qt::CaseInsensitive) == 0)
            return JobRefusal{JobConcern::OutputFolder, texts.outputOverwritesInputs.arg(job.inputPath())};
        BatchInputs inputs(state.loadPath, choices.namePrefix, state.inputExtension);
        if (const auto linked = outputLinkedToInput(inputs, state.savePath, outputExtension, style))
            return JobRefusal{JobConcern::OutputFolder, texts.outputIsLinkToInput.arg(linked->first, linked->second)};
        for (const QString& file : writtenSwitchFiles) {
            if (const auto input = batchInputWrittenOver(inputs, file, toolIgnoresCase, style))
                return JobRefusal{JobConcern::Switches, texts.palettePictureIsInput.arg(*input)};
        }
    }
    // The Windows command line is split at blanks and never quoted: a folder
    // goes in by its short form, and so does an input file that has one, but
    // a name the tool is to write, or a prefix of names, cannot be shortened.
    // The tool's code page may also lack some characters of a name: every
    // existing file and folder then needs its real short name as well, and
    // a name still to be written must do without them.
    if (style == PathStyle::Windows) {
        if (const auto refusal = refuseWindowsNames(job, state, choices, outputName, texts))
            return refusal;
    }
    return std::nullopt;
}

JobOutcome startJob(LauncherState& state, const JobChoices& choices, SettingsStore& store, ProcessLauncher& launcher,
                    MessageSink& messages, PathStyle style)
{
    JobOutcome outcome;
    useInputType(state, choices.inputType);
    const JobMessages texts = jobMessages(state.languageTexts);

    QString outputName = chooseOutputName(state, choices, style);
    if (outputName.isEmpty() && state.fileMode == FileMode::Single) {
        messages.show(MessageLevel::Warning, defaultMessageTitle(),
                      languageText(state.languageTexts, langentry::noOutputName));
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

    // A job of pictures asks once, before any of them starts, about the
    // outputs already there; the listing it asks from comes later, off the
    // window's thread, so the question goes with the job.
    JobQuestions questions;
    questions.existingOutputs = [&messages, texts = state.languageTexts,
                                 folder = QDir::toNativeSeparators(state.savePath)](const QStringList& existing,
                                                                                    int pictures) {
        const QString text = languageText(texts, langentry::existingOutputsQuestion)
                                 .arg(QString::number(existing.size()), QString::number(pictures), folder,
                                      existing.value(0));
        return messages.ask(defaultMessageTitle(), text);
    };
    const LaunchResult launched = launcher.start(buildJob(state, choices, outputName, style), questions);
    if (launched.status == LaunchResult::Status::NotFound) {
        // The third line names the file, so that a tool moved since Set
        // path, or a folder without it, shows where the program looked.
        QString text = languageText(state.languageTexts, langentry::fileNotFound) + QLatin1Char('\r') +
                       languageText(state.languageTexts, langentry::launchFailedSecondLine);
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
