#include "core/picturejob.h"

#include "core/fileidentity.h"
#include "core/switchtable.h"
#include "core/toolrun.h"
#include "core/workerthreads.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tintwell {

QStringList listPictures(const QString& folder, const QString& prefix, const QString& extension, bool ignoreCase)
{
    const auto matches = [&](const QString& name, Qt::CaseSensitivity letterCase) {
        return name.size() >= prefix.size() + extension.size() && name.startsWith(prefix, letterCase) &&
               name.endsWith(extension, letterCase);
    };
    QStringList anyCase;
    for (const FolderEntry& entry : folderEntries(folder)) {
        if (matches(entry.name, Qt::CaseInsensitive))
            anyCase << entry.name;
    }
    QStringList pictures;
    if (ignoreCase) {
        pictures = anyCase;
    } else {
        // The folder's own rule, looked at once on a name that has another
        // spelling in letter case: the names of one folder share it.
        const QString& probe = anyCase.isEmpty() ? QString() : anyCase.constFirst();
        const bool folds = !probe.isEmpty() && foldsLetterCase(folder, probe);
        for (const QString& name : std::as_const(anyCase)) {
            if (folds || matches(name, Qt::CaseSensitive))
                pictures << name;
        }
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

namespace {

// The switches that make the tool see all pictures as one set, by what they
// do (help.txt and their captions): one palette for all images, image size
// weighed for that common palette, palettes combined across the pictures
// (and the depths that combining samples at), and the one palette ramp
// picture of the job, which separate runs would each write anew.
constexpr const char* tyingBoxes[] = {"chkCommon", "chkSizebias", "chkAuto", "chkPredepth", "chkWritepal"};
static_assert((switchRowFor("chkCommon"), switchRowFor("chkSizebias"), switchRowFor("chkAuto"),
               switchRowFor("chkPredepth"), switchRowFor("chkWritepal"), true),
              "every switch that ties pictures has its row");

}  // namespace

std::optional<QString> switchTyingPictures(const SwitchString& switches)
{
    for (const ToolArgument& argument : switches.arguments) {
        if (argument.isPath)
            continue;
        for (const char* box : tyingBoxes) {
            const QString text = QString::fromLatin1(switchRowFor(box).text).trimmed();
            if (argument.text.compare(text, Qt::CaseInsensitive) == 0)
                return text;
        }
    }
    return std::nullopt;
}

ToolJob pictureJob(const ToolJob& job, const QString& inputName, bool overwrite)
{
    ToolJob picture = job;
    picture.inputName = inputName;
    picture.outputName = FileBatch::outputNameFor(inputName, job.outputExtension);
    picture.overwrite = overwrite;
    return picture;
}

int parallelRuns(int wanted, int cores, qint64 machineBytes, qint64 runBytes)
{
    int runs = wanted > 0 ? wanted : std::max(1, cores);
    if (machineBytes > 0 && runBytes > 0)
        runs = int(std::min<qint64>(runs, machineBytes / 4 / runBytes));
    return std::max(1, runs);
}

qint64 machineMemoryBytes()
{
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? qint64(status.ullTotalPhys) : 0;
#else
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (!line.startsWith("MemTotal:"))
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        return words.size() >= 2 ? words.at(1).toLongLong() * 1024 : 0;
    }
    return 0;
#endif
}

namespace {
// How many runs one turn of the event loop starts at most.
constexpr int startsPerTurn = 4;
}  // namespace

// What the worker thread hands back, once: the job may be gone by then.
struct PictureJob::Listing {
    std::mutex mutex;
    PictureJob* job = nullptr;
};

PictureJob::PictureJob(ToolJob job, RunStarter starter, QString program, QStringList arguments, QObject* parent)
    : QObject(parent), job_(std::move(job)), starter_(std::move(starter)), program_(std::move(program)),
      arguments_(std::move(arguments))
{
}

PictureJob::~PictureJob()
{
    if (listing_) {
        const std::lock_guard lock(listing_->mutex);
        listing_->job = nullptr;
    }
    beginEnding();
    // Each run's end waits what is left of the grace time they share.
    for (Picture& picture : pictures_) {
        if (picture.run)
            disconnect(picture.run.get(), nullptr, this, nullptr);
    }
    pictures_.clear();
}

void PictureJob::setOutputLimits(const OutputLimits& limits)
{
    limits_ = limits;
    for (Picture& picture : pictures_) {
        if (picture.run)
            picture.run->output().setLimits(limits_);
    }
}

void PictureJob::start()
{
    if (started_)
        return;
    started_ = true;
    listing_ = std::make_shared<Listing>();
    listing_->job = this;
    const std::shared_ptr<Listing> listing = listing_;
    const QString inputFolder = job_.inputFolder;
    const QString prefix = job_.inputName.section(QLatin1Char('*'), 0, 0);
    const QString extension = job_.inputName.section(QLatin1Char('*'), 1);
    const QString outputFolder = job_.outputFolder;
    const QString outputExtension = job_.outputExtension;
    const bool ignoreCase = ignoreCase_;
    workerThreads().start([=] {
        QStringList pictures = listPictures(inputFolder, prefix, extension, ignoreCase);
        // The outputs there already: compared as the tool would find them,
        // in any letter case where it or the output folder ignores case.
        QSet<QString> there;
        std::vector<FolderEntry> outputs = folderEntries(outputFolder);
        bool foldsCase = ignoreCase;
        for (const FolderEntry& entry : outputs) {
            if (!entry.name.endsWith(outputExtension, Qt::CaseInsensitive))
                continue;
            if (!foldsCase && there.isEmpty() && entry.name.toLower() != entry.name.toUpper())
                foldsCase = foldsLetterCase(outputFolder, entry.name);
            there.insert(entry.name);
        }
        QSet<QString> folded;
        if (foldsCase) {
            for (const QString& name : std::as_const(there))
                folded.insert(name.toCaseFolded());
        }
        QStringList existing;
        for (const QString& picture : std::as_const(pictures)) {
            const QString output = FileBatch::outputNameFor(picture, outputExtension);
            if (foldsCase ? folded.contains(output.toCaseFolded()) : there.contains(output))
                existing << output;
        }
        disposeOffGuiThread(std::move(outputs));
        const std::lock_guard lock(listing->mutex);
        if (!listing->job)
            return;
        QMetaObject::invokeMethod(
            listing->job,
            [job = listing->job, pictures = std::move(pictures), existing = std::move(existing)]() mutable {
                job->takeListing(std::move(pictures), std::move(existing));
            },
            Qt::QueuedConnection);
    });
}

void PictureJob::takeListing(QStringList pictures, QStringList existing)
{
    listing_.reset();
    const QSet<QString> existingSet(existing.cbegin(), existing.cend());
    pictures_.reserve(size_t(pictures.size()));
    for (const QString& name : std::as_const(pictures)) {
        Picture picture;
        picture.inputName = name;
        picture.outputName = FileBatch::outputNameFor(name, job_.outputExtension);
        picture.overwrite = job_.overwrite;
        pictures_.push_back(std::move(picture));
    }
    if (pictures_.empty()) {
        Picture whole;
        whole.inputName = job_.inputName;
        whole.overwrite = job_.overwrite;
        whole.wholeJob = true;
        pictures_.push_back(std::move(whole));
    }
    counts_.waiting = int(pictures_.size());
    listed_ = true;
    emit listed();

    if (stopRequested_) {
        for (int index = 0; index < count(); ++index)
            setStatus(index, PictureStatus::Stopped);
    } else if (!existing.isEmpty() && !job_.overwrite) {
        // One question for all, before any picture starts.
        const Answer answer = question_ ? question_(existing, count()) : Answer::No;
        if (answer == Answer::Cancel)
            cancelled_ = true;
        for (int index = 0; index < count(); ++index) {
            Picture& picture = pictures_[size_t(index)];
            if (cancelled_)
                setStatus(index, PictureStatus::Skipped);
            else if (existingSet.contains(picture.outputName))
                answer == Answer::Yes ? void(picture.overwrite = true) : setStatus(index, PictureStatus::Skipped);
        }
    }
    startMore();
    finishIfDone();
}

void PictureJob::setStatus(int index, PictureStatus status)
{
    Picture& picture = pictures_[size_t(index)];
    if (picture.status == status)
        return;
    const auto counter = [this](PictureStatus which) -> int& {
        switch (which) {
        case PictureStatus::Waiting: return counts_.waiting;
        case PictureStatus::Converting: return counts_.converting;
        case PictureStatus::Done: return counts_.done;
        case PictureStatus::Failed: return counts_.failed;
        case PictureStatus::Skipped: return counts_.skipped;
        case PictureStatus::Stopped: break;
        }
        return counts_.stopped;
    };
    --counter(picture.status);
    ++counter(status);
    if (picture.toolGone) {
        picture.toolGone = false;
        --toolsGone_;
    }
    picture.status = status;
    emit pictureChanged(index);
}

void PictureJob::startMore()
{
    // A start may run the event loop (a failing start's box elsewhere, a
    // run ending at once): no second pass of this loop inside the first.
    if (starting_ || stopRequested_ || !listed_ || startScheduled_)
        return;
    starting_ = true;
    // Two pictures whose outputs are one name (a.tga and a.TGA on a folder
    // that tells case apart) go one after another, as in the tool's loop.
    QSet<QString> busy;
    for (const Picture& picture : pictures_) {
        if (picture.status == PictureStatus::Converting)
            busy.insert(picture.outputName.toCaseFolded());
    }
    while (next_ < pictures_.size() && pictures_[next_].status != PictureStatus::Waiting)
        ++next_;
    // Each start waits for the system to start the program: a few at a time,
    // for a few milliseconds of the window's thread, the rest on the next
    // turn of the event loop, so that the window never waits for a whole
    // row of them (CreateProcessW under Wine takes 25-35 ms each).
    constexpr qint64 startBudgetMs = 15;
    QElapsedTimer spent;
    spent.start();
    int startsNow = 0;
    for (size_t index = next_; index < pictures_.size() && counts_.converting - toolsGone_ < maxRuns_ && !stopRequested_;
         ++index) {
        Picture& picture = pictures_[index];
        if (picture.status != PictureStatus::Waiting || busy.contains(picture.outputName.toCaseFolded()))
            continue;
        if (startsNow == startsPerTurn || spent.elapsed() >= startBudgetMs) {
            scheduleStart();
            break;
        }
        auto started = starter_(picture.wholeJob ? job_ : pictureJob(job_, picture.inputName, picture.overwrite));
        if (auto* problem = std::get_if<QString>(&started)) {
            picture.problem = *problem;
            setStatus(int(index), PictureStatus::Failed);
            ++startsNow;
            continue;
        }
        picture.run = std::move(std::get<std::unique_ptr<ToolRun>>(started));
        ToolRun* run = picture.run.get();
        run->setParent(nullptr);
        run->output().setLimits(limits_);
        busy.insert(picture.outputName.toCaseFolded());
        const int at = int(index);
        connect(run, &ToolRun::outputChanged, this, [this, run] { emit runOutputChanged(run); });
        connect(run, &ToolRun::toolEnded, this, [this, at] { toolEnded(at); }, Qt::QueuedConnection);
        connect(run, &ToolRun::toolExited, this, [this, at] { toolLeftProcesses(at); }, Qt::QueuedConnection);
        connect(run, &ToolRun::ended, this, [this, at] { runEnded(at); }, Qt::QueuedConnection);
        setStatus(at, PictureStatus::Converting);
        ++startsNow;
    }
    starting_ = false;
}

void PictureJob::scheduleStart()
{
    if (startScheduled_)
        return;
    startScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        startScheduled_ = false;
        startMore();
        finishIfDone();
    });
}

void PictureJob::toolEnded(int index)
{
    Picture& picture = pictures_[size_t(index)];
    // Something it started in its own group goes on working: it keeps its
    // slot. What left the group is found by the run's look, which gives the
    // slot back (see toolLeftProcesses).
    if (picture.status != PictureStatus::Converting || picture.toolGone || !picture.run ||
        picture.run->processes().groupHasMembers())
        return;
    picture.toolGone = true;
    ++toolsGone_;
    startMore();
}

void PictureJob::toolLeftProcesses(int index)
{
    // What it left goes on working: it holds its slot again.
    Picture& picture = pictures_[size_t(index)];
    if (picture.status != PictureStatus::Converting || !picture.toolGone)
        return;
    picture.toolGone = false;
    --toolsGone_;
}

void PictureJob::runEnded(int index)
{
    Picture& picture = pictures_[size_t(index)];
    if (picture.status != PictureStatus::Converting || !picture.run || !picture.run->end())
        return;
    const ToolRunEnd& end = *picture.run->end();
    setStatus(index, end.stoppedByUser    ? PictureStatus::Stopped
                     : end.succeeded()    ? PictureStatus::Done
                                          : PictureStatus::Failed);
    startMore();
    finishIfDone();
}

void PictureJob::finishIfDone()
{
    if (ended_ || !listed_ || counts_.waiting > 0 || counts_.converting > 0)
        return;
    ended_ = true;
    emit ended();
}

void PictureJob::stop()
{
    if (ended_ || stopRequested_)
        return;
    stopRequested_ = true;
    for (int index = 0; index < count(); ++index) {
        Picture& picture = pictures_[size_t(index)];
        if (picture.status == PictureStatus::Waiting)
            setStatus(index, PictureStatus::Stopped);
        else if (picture.status == PictureStatus::Converting)
            picture.run->stop();
    }
    // Not listed yet: the listing, when it comes, stops every picture.
    finishIfDone();
}

void PictureJob::beginEnding()
{
    for (Picture& picture : pictures_) {
        if (picture.run)
            picture.run->beginEnding();
    }
}

void PictureJob::releaseRuns()
{
    for (Picture& picture : pictures_) {
        if (picture.run) {
            disconnect(picture.run.get(), nullptr, this, nullptr);
            ToolRun::release(std::move(picture.run));
        }
    }
}

int PictureJob::indexOfRun(const ToolRun* run) const
{
    for (int index = 0; index < count(); ++index) {
        if (pictures_[size_t(index)].run.get() == run)
            return index;
    }
    return -1;
}

QStringList PictureJob::pictureCommand(int index) const
{
    const Picture& picture = pictures_.at(size_t(index));
    if (picture.run)
        return QStringList{picture.run->program()} + picture.run->arguments();
    // Not started: the form it would have.
    const ToolJob single = picture.wholeJob ? job_ : pictureJob(job_, picture.inputName, picture.overwrite);
    if (commandForm_)
        return commandForm_(single);
    return QStringList{program_} + single.arguments();
}

qsizetype PictureJob::keptOutputBytes() const
{
    qsizetype total = 0;
    for (const Picture& picture : pictures_) {
        if (picture.run)
            total += picture.run->output().keptBytes();
    }
    return total;
}

qsizetype PictureJob::dropOutput(qsizetype excess, bool includeRunning)
{
    for (Picture& picture : pictures_) {
        if (excess <= 0)
            break;
        if (!picture.run || picture.run->isRunning() != includeRunning)
            continue;
        RunOutput& output = picture.run->output();
        const qsizetype before = output.keptBytes();
        if (before == 0)
            continue;
        output.dropTo(std::max<qsizetype>(0, before - excess));
        excess -= before - output.keptBytes();
        emit runOutputChanged(picture.run.get());
    }
    return excess;
}

}  // namespace tintwell
