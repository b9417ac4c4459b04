#pragma once

#include "core/messagesink.h"
#include "core/runoutput.h"
#include "core/tooljob.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tintwell {

class ToolRun;

// The pictures a multiple-file job's wildcard takes in `folder`: the names
// that start with `prefix` and end with `extension`, sorted. With
// `ignoreCase` (a Windows tool, on Windows or under Wine) in any letter
// case; otherwise as the folder's file system compares names: in any case
// on a folder that folds letter case, exactly as spelled elsewhere.
QStringList listPictures(const QString& folder, const QString& prefix, const QString& extension, bool ignoreCase);

// The switch of `switches` that ties the pictures of a job together, so
// that the tool must see them all in one run ("-common"); nullopt when each
// picture can be converted on its own.
std::optional<QString> switchTyingPictures(const SwitchString& switches);

// The job for one picture of a multiple-file job: the single-file form with
// `inputName` and the output name the tool's own loop gives it, and -o when
// `overwrite`.
ToolJob pictureJob(const ToolJob& job, const QString& inputName, bool overwrite);

// How many runs of the tool go at once: `wanted` (0: one per core), fewer
// when that many runs of `runBytes` each would take more than a quarter of
// `machineBytes` (0: unknown, no such bound); never fewer than one.
int parallelRuns(int wanted, int cores, qint64 machineBytes, qint64 runBytes);
// The machine's memory in bytes; 0 when the system does not say.
qint64 machineMemoryBytes();
// What one run of the tool takes at most, as a rough rule: a Windows tool
// brings a Wine process of its own along.
inline constexpr qint64 nativeRunBytes = qint64(32) << 20;
inline constexpr qint64 wineRunBytes = qint64(96) << 20;

enum class PictureStatus { Waiting, Converting, Done, Failed, Skipped, Stopped };

// A multiple-file job converted picture by picture: the pictures are listed
// off the window's thread when it starts, asked about once when some of
// their outputs exist, and then converted by one run of the tool each, up
// to `maxRuns` at once (a run whose tool has exited, leaving nothing in its
// group, gives its slot to the next while its end is confirmed). A
// picture that fails does not hold up the others;
// Stop ends every run and starts no more. Each picture keeps its run, and
// with it what the tool said about it. Platform-neutral: the runs are made
// and started by the starter it is given.
class PictureJob final : public QObject {
    Q_OBJECT
public:
    // Makes and starts the run for one picture's job, or says why it could
    // not (the text shown for the picture).
    using RunStarter = std::function<std::variant<std::unique_ptr<ToolRun>, QString>(const ToolJob& picture)>;
    // Asked once before anything starts, when some outputs exist and the
    // job does not overwrite: Yes overwrites them, No skips them, Cancel
    // converts nothing. Gets the existing outputs' names and the number of
    // pictures.
    using ExistingOutputsQuestion = std::function<Answer(const QStringList& existing, int pictures)>;

    struct Picture {
        QString inputName;
        QString outputName;
        PictureStatus status = PictureStatus::Waiting;
        bool overwrite = false;    // started with -o
        std::unique_ptr<ToolRun> run;  // once started
        QString problem;           // why it could not be started
        // The job's own wildcard, run as one: what a job whose listing
        // found nothing runs, so that the tool says itself what it found.
        bool wholeJob = false;
        // Its tool has exited, leaving nothing in its group, and its run
        // waits for the look at what else the tool left: it needs no core,
        // so its slot goes to the next picture.
        bool toolGone = false;
    };
    struct Counts {
        int waiting = 0;
        int converting = 0;
        int done = 0;
        int failed = 0;
        int skipped = 0;
        int stopped = 0;
        // Pictures that have got as far as they will: "k" of "k of N".
        int finished() const { return done + failed + skipped + stopped; }
    };

    // `program` and `arguments` are what the one wildcard run of this job
    // would be started with: the job's identity, by which a second Go! of
    // it is told apart.
    PictureJob(ToolJob job, RunStarter starter, QString program, QStringList arguments, QObject* parent = nullptr);
    // Asks every run still going to end, and waits for them as one run's
    // end does, all in the same grace time.
    ~PictureJob() override;

    void setQuestion(ExistingOutputsQuestion question) { question_ = std::move(question); }
    void setIgnoreCase(bool ignore) { ignoreCase_ = ignore; }
    void setMaxRuns(int runs) { maxRuns_ = std::max(1, runs); }
    int maxRuns() const { return maxRuns_; }
    // What each run keeps of the tool's output.
    void setOutputLimits(const OutputLimits& limits);

    // Lists the pictures on a worker thread, then goes on from the window's
    // thread: listed(), the question, the runs.
    void start();
    // Ends every run and starts no more; the pictures not started are
    // stopped.
    void stop();
    // Asks every run to end without waiting (for ending many at once).
    void beginEnding();
    // Lets every run go without waiting for what it started (see
    // ToolRun::release); for a job that has ended and leaves the list.
    void releaseRuns();
    // How a picture's command is shown before its run starts: the program
    // and arguments it would be started with. Unset: the wildcard run's
    // program with the picture's arguments as they are.
    void setCommandForm(std::function<QStringList(const ToolJob& picture)> form) { commandForm_ = std::move(form); }

    const ToolJob& job() const { return job_; }
    QString program() const { return program_; }
    QStringList arguments() const { return arguments_; }
    bool isListed() const { return listed_; }
    bool isRunning() const { return !ended_; }
    bool stopRequested() const { return stopRequested_; }
    // The user cancelled at the question: nothing was converted.
    bool cancelled() const { return cancelled_; }
    int count() const { return int(pictures_.size()); }
    const Picture& picture(int index) const { return pictures_.at(size_t(index)); }
    ToolRun* runAt(int index) const { return pictures_.at(size_t(index)).run.get(); }
    int indexOfRun(const ToolRun* run) const;
    const Counts& counts() const { return counts_; }
    // How many runs are going now.
    int runsGoing() const { return counts_.converting; }
    // The program and arguments of one picture's run as they are or would
    // be started: for showing the command.
    QStringList pictureCommand(int index) const;
    // Every run's kept output, for the run list's budget.
    qsizetype keptOutputBytes() const;
    // Lets the oldest finished runs give up kept output until `excess`
    // bytes are gone, those still going only when `includeRunning`;
    // returns what is left of `excess`.
    qsizetype dropOutput(qsizetype excess, bool includeRunning);

signals:
    // The pictures are known (count() is right from here on).
    void listed();
    // The picture's status changed.
    void pictureChanged(int index);
    // What a picture's run keeps of the tool's output changed.
    void runOutputChanged(tintwell::ToolRun* run);
    // Every picture has got as far as it will, and no run is going.
    void ended();

private:
    struct Listing;
    void takeListing(QStringList pictures, QStringList existing);
    void startMore();
    // startMore() on the next turn of the event loop, once however often asked.
    void scheduleStart();
    void runEnded(int index);
    void toolEnded(int index);
    void toolLeftProcesses(int index);
    void setStatus(int index, PictureStatus status);
    void finishIfDone();

    ToolJob job_;
    RunStarter starter_;
    QString program_;
    QStringList arguments_;
    ExistingOutputsQuestion question_;
    std::function<QStringList(const ToolJob&)> commandForm_;
    bool ignoreCase_ = false;
    int maxRuns_ = 1;
    OutputLimits limits_;
    std::vector<Picture> pictures_;
    Counts counts_;
    int toolsGone_ = 0;  // converting pictures whose tool has exited
    size_t next_ = 0;  // the first picture that may still be waiting
    bool started_ = false;
    bool listed_ = false;
    bool stopRequested_ = false;
    bool cancelled_ = false;
    bool ended_ = false;
    bool starting_ = false;
    bool startScheduled_ = false;
    std::shared_ptr<Listing> listing_;
};

}  // namespace tintwell
