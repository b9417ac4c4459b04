#pragma once

#include "core/processlauncher.h"
#include "core/runoutput.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tintwell {

class PictureJob;
class ToolRun;

// The runs of the tool since the program started, oldest first, as the
// launcher hands them over: each with its number ("Run 3"), which stays when
// earlier runs are cleared. What the runs keep of the tool's output stays
// within a budget: each run its newest lines (OutputLimits), all runs
// together at most a total, the oldest finished runs giving way first.
// A window shows the list by its signals; the list knows nothing of it.
//
// An entry is either one run (at()) or a multiple-file job converted picture
// by picture (jobAt()), which holds a run per picture; the budget and the
// end of the program cover a job's runs as they cover single ones.
class RunList final : public QObject, public ToolRunSink {
    Q_OBJECT
public:
    explicit RunList(QObject* parent = nullptr);
    // Every run is asked to end first, so that they end together rather
    // than one grace time after another.
    ~RunList() override;

    // Takes the run over and gives it the next number.
    void adoptRun(ToolRun* run) override;
    // Takes the job over, gives it the next number and starts it.
    void adoptJob(PictureJob* job) override;
    // The newest run of this very command still going, if any, is pointed
    // out (sameJobAsked) and the job is not started again: two runs would
    // write the same files.
    bool showRunOfSameJob(const QString& program, const QStringList& arguments) override;
    // Where a tool's console of its own goes and its texts (Windows): asked
    // of whoever shows the runs, which knows where its window is.
    void setConsoleLook(std::function<ConsoleLook()> look) { consoleLook_ = std::move(look); }
    ConsoleLook consoleLook() const override { return consoleLook_ ? consoleLook_() : ConsoleLook{}; }
    // The newest run of this command that is still going; null for none.
    ToolRun* findRunningSameJob(const QString& program, const QStringList& arguments) const;
    // The same for a job of pictures whose wildcard run would be this one.
    PictureJob* findRunningSameJobOfPictures(const QString& program, const QStringList& arguments) const;

    int count() const { return int(runs_.size()); }
    // The entry's run; null for a job of pictures.
    ToolRun* at(int index) const { return runs_.at(size_t(index)).run.get(); }
    // The entry's job of pictures; null for a single run.
    PictureJob* jobAt(int index) const { return runs_.at(size_t(index)).job.get(); }
    // Whether the entry's run, or any run of its job, is still going.
    bool isRunning(int index) const;
    int number(int index) const { return runs_.at(size_t(index)).number; }
    int indexOf(const ToolRun* run) const;
    int indexOf(const PictureJob* job) const;
    // Lets a run that has ended go; false for a run still going or one not
    // in the list. Anything it started that is still ending is left to end
    // on its own, never waited for here.
    bool clear(int index);

    // How much each run keeps, for the runs to come and those there, and
    // how much all of them together keep at most.
    void setOutputLimits(const OutputLimits& perRun, qsizetype totalBytes);
    const OutputLimits& outputLimits() const { return limits_; }
    qsizetype totalOutputLimit() const { return totalBytes_; }
    // What all runs keep now, as their outputs estimate it.
    qsizetype keptOutputBytes() const;

signals:
    // A run has been added at the end of the list.
    void runAdded(tintwell::ToolRun* run);
    // A job of pictures has been added at the end of the list.
    void jobAdded(tintwell::PictureJob* job);
    // The entry at `index` has left the list (`run` null for a job of
    // pictures); it is still there while the signal is handled, not after.
    void runRemoved(int index, tintwell::ToolRun* run);
    // What `run` keeps of the tool's output has changed: more came, or
    // older lines gave way to the budget. Also for a picture's run.
    void outputChanged(tintwell::ToolRun* run);
    // A job was asked for again while this run of it is still going.
    void sameJobAsked(tintwell::ToolRun* run);
    void sameJobOfPicturesAsked(tintwell::PictureJob* job);

private:
    struct Entry {
        std::unique_ptr<ToolRun> run;
        std::unique_ptr<PictureJob> job;
        int number = 0;
        Entry(std::unique_ptr<ToolRun> r, std::unique_ptr<PictureJob> j, int n);
        Entry(Entry&&) noexcept;
        Entry& operator=(Entry&&) noexcept;
        ~Entry();
    };
    // Keeps all runs within the total, the oldest finished ones first.
    void keepWithinTotal();

    std::vector<Entry> runs_;
    std::function<ConsoleLook()> consoleLook_;
    int runsStarted_ = 0;
    OutputLimits limits_;
    qsizetype totalBytes_ = qsizetype(32) << 20;
};

}  // namespace tintwell
