#pragma once

#include "core/tooljob.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace tintwell {

// How far a multiple-file job has got: of the input files it works
// through, how many have their output file in the output folder yet. The
// input files are counted when it starts, and the output files there then
// are noted, so that only a file the job made (or remade) counts. Folders
// are read on a worker thread, a look every few hundred milliseconds, so a
// big folder never holds up the window.
class FileProgress : public QObject {
    Q_OBJECT
public:
    explicit FileProgress(const FileBatch& batch, QObject* parent = nullptr);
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
