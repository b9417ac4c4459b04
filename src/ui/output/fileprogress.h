#pragma once

#include "core/tooljob.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace tintwell {

// How far a multiple-file job has got: of the input files it works
// through, how many have their output file in the output folder yet. The
// input files are counted when it starts, and the output files there then
// are noted, so that only a file the job made (or remade) counts: one that
// changed since, or was written after the job started (the tool may write
// its first before the first look). Names are matched as the output
// folder's file system matches them, in letter case or not. Folders are
// read on a worker thread, a look every few hundred milliseconds, so a big
// folder never holds up the window; the job's end gets one more look.
class FileProgress : public QObject {
    Q_OBJECT
public:
    // `startedAtMs`: when the job started, in milliseconds since the epoch.
    explicit FileProgress(const FileBatch& batch, qint64 startedAtMs, QObject* parent = nullptr);
    ~FileProgress() override;

    // -1 until the input files are counted.
    int total() const { return total_; }
    int done() const { return done_; }
    // The job ended: one last look, then no more.
    void finish();
    // How often the output folder is looked at.
    void setInterval(int ms) { timer_.setInterval(ms); }

signals:
    void changed();

private:
    struct State;
    void poll();

    std::shared_ptr<State> state_;
    QTimer timer_;
    int total_ = -1;
    int done_ = 0;
    bool finishing_ = false;
    int finalLook_ = 0;  // the look after which no other starts
};

}  // namespace tintwell
