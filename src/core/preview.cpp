#include "core/preview.h"

#include "core/leftoverfolders.h"
#include "core/messagesink.h"
#include "core/processlauncher.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QTemporaryDir>

#include <algorithm>

namespace tintwell {

namespace {

const QString folderPrefix = QStringLiteral("tintwell-preview-");
const QString lockName = QStringLiteral("lock");
const QString toolFolderName = QStringLiteral("result");

constexpr QFileDevice::Permissions ownerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// A path as text to compare: absolute, "." and ".." gone, "/" between names.
QString comparable(const QString& path, PathStyle style)
{
    QString text = path;
    if (style == PathStyle::Windows)
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(text)).absoluteFilePath());
}

}  // namespace

std::unique_ptr<PreviewFolder> PreviewFolder::make(const QString& base, QString* error)
{
    QTemporaryDir outer(base + QLatin1Char('/') + folderPrefix + QString::number(QCoreApplication::applicationPid()) +
                        QStringLiteral("-XXXXXX"));
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!outer.isValid())
        return fail(outer.errorString());
    // The user's pictures are private: nobody else reads the results, and
    // nobody else can put a file or a link in the tool's way.
    QFile::setPermissions(outer.path(), ownerOnly);
    auto lock = std::make_unique<QLockFile>(outer.filePath(lockName));
    // Only a dead owner makes the lock stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return fail(QStringLiteral("the folder's lock could not be taken"));
    const QString toolFolder = outer.filePath(toolFolderName);
    if (!QDir().mkdir(toolFolder))
        return fail(QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(toolFolder)));
    QFile::setPermissions(toolFolder, ownerOnly);
    outer.setAutoRemove(false);
    std::unique_ptr<PreviewFolder> folder(new PreviewFolder);
    folder->outer_ = outer.path();
    folder->toolFolder_ = toolFolder;
    folder->lock_ = std::move(lock);
    return folder;
}

PreviewFolder::~PreviewFolder() { remove(); }

void PreviewFolder::remove()
{
    if (outer_.isEmpty())
        return;
    // What the tool wrote first, the lock last: a later Tintwell that finds
    // the lock free may remove what is left.
    QDir(toolFolder_).removeRecursively();
    if (lock_)
        lock_->unlock();
    lock_.reset();
    QDir(outer_).removeRecursively();
    outer_.clear();
}

bool PreviewFolder::holds(const QString& file, PathStyle style) const
{
    const QString folder = comparable(toolFolder_, nativePathStyle()) + QLatin1Char('/');
    const Qt::CaseSensitivity letterCase = style == PathStyle::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return comparable(file, style).startsWith(folder, letterCase);
}

int PreviewFolder::removeLeftovers(const QString& base)
{
    // What the tool wrote is cleared while the lock is held; the folder
    // then goes whole.
    const LeftoverFolderKind previews{folderPrefix, lockName, LeftoverFolderKind::Removal::Whole,
                                      [](const QString& folder) {
                                          QDir(folder + QLatin1Char('/') + toolFolderName).removeRecursively();
                                      }};
    const SweptFolders swept = removeLeftoverFolders(base, previews);
    return swept.ofEndedPrograms + swept.neverLocked;
}

QString firstMatchingPicture(const QString& folder, const QString& prefix, const QString& extension)
{
    // In the order the source page's file list shows them. The C locale has
    // no collation of its own and would ignore the numeric setting.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                          : QLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QString first;
    QDirIterator files(folder, QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        files.next();
        const QString name = files.fileName();
        if (name.size() < prefix.size() + extension.size() || !name.startsWith(prefix, Qt::CaseInsensitive) ||
            !name.endsWith(extension, Qt::CaseInsensitive))
            continue;
        if (first.isEmpty() || collator.compare(name, first) < 0)
            first = name;
    }
    return first.isEmpty() ? QString() : QDir(folder).filePath(first);
}

PreviewJob buildPreviewJob(const LauncherState& state, const JobChoices& choices, const QString& picture,
                           const QString& folder, PathStyle style)
{
    PreviewJob preview;
    preview.state = state;
    preview.choices = choices;
    const QFileInfo info(picture);
    const QString name = info.fileName();
    // The parts of a picture's name as the source page takes them: the
    // last four characters are its type.
    preview.state.fileMode = FileMode::Single;
    preview.state.imageBaseName = name.left(name.size() - 4);
    preview.state.imageExtension = name.right(4);
    preview.state.loadPath = withTrailingSeparator(QDir::toNativeSeparators(info.absolutePath()), style);
    preview.state.savePath = QDir::toNativeSeparators(folder);
    // The folder is new and empty: nothing there to be asked about.
    preview.choices.useOriginalName = false;
    preview.choices.overwrite = true;
    preview.choices.newName = preview.state.imageBaseName;
    preview.outputName = withOutputExtension(preview.state.imageBaseName, choices.outputType);
    preview.job = buildJob(preview.state, preview.choices, preview.outputName, style);
    preview.job.preview = true;
    return preview;
}

std::optional<QString> previewWritesOutside(const ToolJob& job, const PreviewFolder& folder, PathStyle style)
{
    QStringList written{job.outputPath()};
    for (const ToolArgument& argument : job.switches.arguments) {
        if (argument.writtenByTool && !argument.text.isEmpty())
            written << job.switchPath(argument);
    }
    for (const QString& file : written) {
        if (!folder.holds(file, style))
            return file;
    }
    return std::nullopt;
}

PreviewOutcome startPreview(const LauncherState& state, const JobChoices& choices, const QString& picture,
                            const PreviewFolder& folder, ProcessLauncher& launcher, MessageSink& messages,
                            PathStyle style)
{
    PreviewOutcome outcome;
    const PreviewJob preview = buildPreviewJob(state, choices, picture, folder.path(), style);
    if (const auto outside = previewWritesOutside(preview.job, folder, style)) {
        messages.show(MessageLevel::Warning, defaultMessageTitle(),
                      languageText(state.languageTexts, langentry::previewWritesOutside)
                          .arg(QDir::toNativeSeparators(*outside)));
        outcome.concern = JobConcern::Switches;
        return outcome;
    }
    // Every refusal of Go! holds for the preview too: a -writepal picture
    // that is the input, a name the tool would get only in part.
    if (const auto refusal =
            refuseJob(preview.state, preview.choices, preview.outputName, jobMessages(state.languageTexts), style)) {
        messages.show(MessageLevel::Warning, defaultMessageTitle(), refusal->text);
        outcome.concern = refusal->concern;
        return outcome;
    }
    outcome.started =
        reportFailedLaunch(launcher.start(preview.job), state.languageTexts, messages, &outcome.toolPathWanted);
    outcome.outputPath = preview.job.outputPath();
    return outcome;
}

}  // namespace tintwell
