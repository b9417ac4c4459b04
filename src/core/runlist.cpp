#include "core/runlist.h"

#include "core/toolrun.h"

#include <algorithm>

namespace tintwell {

RunList::RunList(QObject* parent) : QObject(parent) {}

RunList::~RunList()
{
    for (const Entry& entry : runs_)
        entry.run->beginEnding();
    // Cleared runs whose processes were still ending end with the others.
    ToolRun::endReleasedRuns();
}

void RunList::adoptRun(ToolRun* run)
{
    run->setParent(nullptr);
    run->output().setLimits(limits_);
    runs_.push_back({std::unique_ptr<ToolRun>(run), ++runsStarted_});
    connect(run, &ToolRun::outputChanged, this, [this, run] {
        keepWithinTotal();
        emit outputChanged(run);
    });
    emit runAdded(run);
}

ToolRun* RunList::findRunningSameJob(const QString& program, const QStringList& arguments) const
{
    for (auto entry = runs_.rbegin(); entry != runs_.rend(); ++entry) {
        const ToolRun& same = *entry->run;
        if (same.isRunning() && same.program() == program && same.arguments() == arguments)
            return entry->run.get();
    }
    return nullptr;
}

bool RunList::showRunOfSameJob(const QString& program, const QStringList& arguments)
{
    ToolRun* same = findRunningSameJob(program, arguments);
    if (!same)
        return false;
    emit sameJobAsked(same);
    return true;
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
    if (index < 0 || index >= count() || at(index)->isRunning())
        return false;
    std::unique_ptr<ToolRun> cleared = std::move(runs_[size_t(index)].run);
    runs_.erase(runs_.begin() + index);
    emit runRemoved(index, cleared.get());
    ToolRun::release(std::move(cleared));
    return true;
}

void RunList::setOutputLimits(const OutputLimits& perRun, qsizetype totalBytes)
{
    limits_ = perRun;
    totalBytes_ = totalBytes;
    for (Entry& entry : runs_)
        entry.run->output().setLimits(limits_);
    keepWithinTotal();
    for (Entry& entry : runs_)
        emit outputChanged(entry.run.get());
}

qsizetype RunList::keptOutputBytes() const
{
    qsizetype total = 0;
    for (const Entry& entry : runs_)
        total += entry.run->output().keptBytes();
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
        for (Entry& entry : runs_) {
            if (excess <= 0)
                return;
            if (entry.run->isRunning() != running)
                continue;
            RunOutput& output = entry.run->output();
            const qsizetype before = output.keptBytes();
            output.dropTo(std::max<qsizetype>(0, before - excess));
            excess -= before - output.keptBytes();
            emit outputChanged(entry.run.get());
        }
    }
}

}  // namespace tintwell
