/*
 * Takes ownership of single runs and picture jobs, numbers them and passes their output signals on
 * to whoever shows them. Each entry holds either a run or a job, and the code picks its branch by
 * which pointer is set. New output from either kind first goes through the shared budget check,
 * which may trim other entries, and only then is announced. Clearing takes an entry out of the
 * list before telling listeners, while destruction asks everything to end before the first entry
 * is destroyed.
 */
#include "core/runlist.h"

#include "core/picturejob.h"
#include "core/toolrun.h"

#include <algorithm>

namespace tintwell {

RunList::Entry::Entry(std::unique_ptr<ToolRun> r, std::unique_ptr<PictureJob> j, int n)
    : run(std::move(r)), job(std::move(j)), number(n)
{
}
// Defaulted here rather than in the header, where ToolRun and PictureJob are only declared:
// unique_ptr needs the complete types to delete them.
RunList::Entry::Entry(Entry&&) noexcept = default;
RunList::Entry& RunList::Entry::operator=(Entry&&) noexcept = default;
RunList::Entry::~Entry() = default;

RunList::RunList(QObject* parent) : QObject(parent) {}

RunList::~RunList()
{
    for (const Entry& entry : runs_) {
        if (entry.run)
            entry.run->beginEnding();
        if (entry.job) {
            entry.job->stop();
            entry.job->beginEnding();
        }
    }
    // The entries go, each run's end waiting what is left of the one grace
    // time they all share.
    runs_.clear();
    // Cleared runs whose processes were still ending end with the others.
    ToolRun::endReleasedRuns();
}

void RunList::adoptRun(ToolRun* run)
{
    // The entry's unique_ptr becomes the sole owner; a QObject parent left in place would delete
    // the run as well.
    run->setParent(nullptr);
    run->output().setLimits(limits_);
    // The counter never goes down, so after runs 1 to 3 the next is 4 even if 2 was cleared.
    runs_.emplace_back(std::unique_ptr<ToolRun>(run), nullptr, ++runsStarted_);
    connect(run, &ToolRun::outputChanged, this, [this, run] {
        keepWithinTotal();
        emit outputChanged(run);
    });
    emit runAdded(run);
}

void RunList::adoptJob(PictureJob* job)
{
    job->setParent(nullptr);
    job->setOutputLimits(limits_);
    runs_.emplace_back(nullptr, std::unique_ptr<PictureJob>(job), ++runsStarted_);
    connect(job, &PictureJob::runOutputChanged, this, [this](ToolRun* run) {
        keepWithinTotal();
        emit outputChanged(run);
    });
    emit jobAdded(job);
    // Started last, so that the output connection stands and listeners of jobAdded know the job
    // before it runs.
    job->start();
}

bool RunList::isRunning(int index) const
{
    const Entry& entry = runs_.at(size_t(index));
    return entry.run ? entry.run->isRunning() : entry.job->isRunning();
}

PictureJob* RunList::findRunningSameJobOfPictures(const QString& program, const QStringList& arguments) const
{
    for (auto entry = runs_.rbegin(); entry != runs_.rend(); ++entry) {
        const PictureJob* same = entry->job.get();
        if (same && same->isRunning() && same->program() == program && same->arguments() == arguments)
            return entry->job.get();
    }
    return nullptr;
}

int RunList::indexOf(const PictureJob* job) const
{
    // `job` must not be null: a single run's entry gives null here too and would match.
    for (int index = 0; index < count(); ++index)
        if (jobAt(index) == job)
            return index;
    return -1;
}

ToolRun* RunList::findRunningSameJob(const QString& program, const QStringList& arguments) const
{
    for (auto entry = runs_.rbegin(); entry != runs_.rend(); ++entry) {
        const ToolRun* same = entry->run.get();
        if (same && same->isRunning() && same->program() == program && same->arguments() == arguments)
            return entry->run.get();
    }
    return nullptr;
}

bool RunList::showRunOfSameJob(const QString& program, const QStringList& arguments)
{
    if (ToolRun* same = findRunningSameJob(program, arguments)) {
        emit sameJobAsked(same);
        return true;
    }
    // A job of pictures is the same job as its one wildcard run, and the
    // other way round: both write the same files.
    if (PictureJob* same = findRunningSameJobOfPictures(program, arguments)) {
        emit sameJobOfPicturesAsked(same);
        return true;
    }
    return false;
}

int RunList::indexOf(const ToolRun* run) const
{
    for (int index = 0; index < count(); ++index)
        if (at(index) == run)
            return index;
    return -1;
}

bool RunList::clear(int index)
{
    // The range is tested before isRunning(), whose at() throws for an index outside the list.
    if (index < 0 || index >= count() || isRunning(index))
        return false;
    // Moved out before the erase, so that listeners find the list already shortened while
    // `cleared` keeps the object alive for them.
    Entry cleared = std::move(runs_[size_t(index)]);
    runs_.erase(runs_.begin() + index);
    emit runRemoved(index, cleared.run.get());
    ToolRun::release(std::move(cleared.run));
    if (cleared.job) {
        disconnect(cleared.job.get(), nullptr, this, nullptr);
        // Its runs have ended; what they started may still be ending.
        cleared.job->releaseRuns();
    }
    return true;
}

void RunList::setOutputLimits(const OutputLimits& perRun, qsizetype totalBytes)
{
    limits_ = perRun;
    totalBytes_ = totalBytes;
    for (Entry& entry : runs_) {
        if (entry.run)
            entry.run->output().setLimits(limits_);
        else
            entry.job->setOutputLimits(limits_);
    }
    // Comes after the per-run limits, which may already free enough, and before the signals below,
    // so that listeners see the final state.
    keepWithinTotal();
    for (Entry& entry : runs_) {
        if (entry.run)
            emit outputChanged(entry.run.get());
        for (int index = 0; entry.job && index < entry.job->count(); ++index) {
            if (ToolRun* run = entry.job->runAt(index))
                emit outputChanged(run);
        }
    }
}

qsizetype RunList::keptOutputBytes() const
{
    qsizetype total = 0;
    for (const Entry& entry : runs_)
        total += entry.run ? entry.run->output().keptBytes() : entry.job->keptOutputBytes();
    return total;
}

void RunList::keepWithinTotal()
{
    qsizetype excess = keptOutputBytes() - totalBytes_;
    if (excess <= 0)
        return;
    // Finished runs first, the oldest of them first; runs still going
    // only when those are not enough.
    for (const bool running : {false, true}) {
        // Handlers of outputChanged must not add or clear entries: that would invalidate this
        // loop's iterators.
        for (Entry& entry : runs_) {
            if (excess <= 0)
                return;
            if (entry.job) {
                excess = entry.job->dropOutput(excess, running);
                continue;
            }
            if (entry.run->isRunning() != running)
                continue;
            RunOutput& output = entry.run->output();
            const qsizetype before = output.keptBytes();
            // Whole lines go, so more than the excess may be freed. With ten uncoloured lines of
            // 100 characters (264 bytes each, 2640 in all) and an excess of 1000, the target is
            // 1640; four lines go, 1584 bytes stay and the excess becomes -56, which ends the
            // work.
            output.dropTo(std::max<qsizetype>(0, before - excess));
            excess -= before - output.keptBytes();
            emit outputChanged(entry.run.get());
        }
    }
}

}  // namespace tintwell
