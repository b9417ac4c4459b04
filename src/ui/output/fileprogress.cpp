#include "ui/output/fileprogress.h"

#include "ui/lists/folderscan.h"
#include "ui/lists/listingfeed.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <atomic>

namespace tintwell {

namespace {

// The name without its extension, in the case-folded form that names are
// compared in: the tool keeps the input's name and gives it the output's
// extension, and file names are matched as on Windows.
QString stemOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot > 0 ? name.left(dot) : name).toCaseFolded();
}

struct Stamp {
    qint64 size = -1;
    qint64 modified = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

Stamp stampOf(const QString& path)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

}  // namespace

// What the worker and the window share. The window only reads it under the
// lock on its timer; the worker never calls into the window, so a progress
// that goes while a look runs has nothing to wait for.
struct FileProgress::State {
    FileBatch batch;
    std::atomic<bool> cancelled{false};
    QMutex lock;
    bool busy = false;
    bool counted = false;
    int total = -1;
    int done = 0;
    int looks = 0;  // finished looks at the output folder
    // Worker only:
    QSet<QString> inputs;          // stems of the input files
    QHash<QString, Stamp> before;  // output files there at the start, by stem

    // Reads the output folder: its files of the output type by stem.
    QHash<QString, QString> outputs() const
    {
        const NameBlock names = scanFolder(
            {batch.outputFolder, EntryKind::Files, QLatin1Char('*') + batch.outputExtension}, cancelled);
        QHash<QString, QString> byStem;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = names.decoded(i);
            byStem.insert(stemOf(name), name);
        }
        return byStem;
    }

    void look()
    {
        const QString folder = batch.outputFolder.endsWith(u'/') || batch.outputFolder.endsWith(u'\\')
                                   ? batch.outputFolder
                                   : batch.outputFolder + u'/';
        if (!counted) {
            const NameBlock names = scanFolder({batch.inputFolder, EntryKind::Files, batch.inputPattern}, cancelled);
            for (qsizetype i = 0; i < names.size(); ++i)
                inputs.insert(stemOf(names.decoded(i)));
            const QHash<QString, QString> outputs = this->outputs();
            for (auto it = outputs.cbegin(); it != outputs.cend(); ++it)
                if (inputs.contains(it.key()))
                    before.insert(it.key(), stampOf(folder + it.value()));
            QMutexLocker locked(&lock);
            total = int(inputs.size());
            counted = true;
            busy = false;
            return;
        }
        int made = 0;
        const QHash<QString, QString> outputs = this->outputs();
        for (auto it = outputs.cbegin(); it != outputs.cend(); ++it) {
            if (!inputs.contains(it.key()))
                continue;
            const auto earlier = before.constFind(it.key());
            if (earlier == before.cend() || !(*earlier == stampOf(folder + it.value())))
                ++made;
        }
        QMutexLocker locked(&lock);
        done = made;
        ++looks;
        busy = false;
    }
};

FileProgress::FileProgress(const FileBatch& batch, QObject* parent) : QObject(parent), state_(std::make_shared<State>())
{
    state_->batch = batch;
    state_->busy = true;
    std::shared_ptr<State> state = state_;
    listingThreads().start([state] { state->look(); });
    timer_.setInterval(300);
    connect(&timer_, &QTimer::timeout, this, &FileProgress::poll);
    timer_.start();
}

FileProgress::~FileProgress() { state_->cancelled = true; }

void FileProgress::finish()
{
    if (finishing_)
        return;
    finishing_ = true;
    QMutexLocker locked(&state_->lock);
    // The last look is one that starts after the end.
    finalLook_ = state_->looks + (state_->busy ? 2 : 1);
}

void FileProgress::poll()
{
    bool start = false;
    {
        QMutexLocker locked(&state_->lock);
        const int total = state_->total;
        const int done = state_->done;
        if (total != total_ || done != done_) {
            total_ = total;
            done_ = done;
            locked.unlock();
            emit changed();
            locked.relock();
        }
        if (finishing_ && state_->looks >= finalLook_ && state_->counted) {
            timer_.stop();
            return;
        }
        if (!state_->busy) {
            state_->busy = true;
            start = true;
        }
    }
    if (start) {
        std::shared_ptr<State> state = state_;
        listingThreads().start([state] { state->look(); });
    }
}

}  // namespace tintwell
