#include "ui/output/fileprogress.h"

#include "core/workerthreads.h"
#include "ui/lists/folderscan.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <atomic>
#include <optional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace tintwell {

namespace {

// The name without its extension: the tool keeps the input's name and
// gives it the output's extension.
QString stemOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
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

// Whether the folder's file system takes names that differ in letter case
// only for one: the name in the other case is the same file. Looked at
// with the first name that has a case to change; nullopt when none has.
std::optional<bool> namesIgnoreCase(const QString& folder, const QStringList& names)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    Q_UNUSED(names);
    return true;
#else
    for (const QString& name : names) {
        QString other = name.toUpper();
        if (other == name)
            other = name.toLower();
        if (other == name || QString::fromUtf8(name.toUtf8()) != name)
            continue;
        struct stat one {}, two {};
        if (::stat(QFile::encodeName(folder + name).constData(), &one) != 0)
            continue;
        if (::stat(QFile::encodeName(folder + other).constData(), &two) != 0)
            return false;
        return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
    }
    return std::nullopt;
#endif
}

}  // namespace

// What the worker and the window share. The window only reads it under the
// lock on its timer; the worker never calls into the window, so a progress
// that goes while a look runs has nothing to wait for.
struct FileProgress::State {
    FileBatch batch;
    qint64 startedAtMs = 0;
    std::atomic<bool> cancelled{false};
    QMutex lock;
    bool busy = false;
    bool counted = false;
    int total = -1;
    int done = 0;
    int looks = 0;  // finished looks at the output folder
    // Worker only:
    QStringList inputs;               // stems of the input files
    std::optional<bool> outputFolds;  // the output folder ignores letter case
    QHash<QString, Stamp> before;     // output files there at the start, by key

    QString folderPath(const QString& folder) const
    {
        return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
    }

    // How the output folder tells names apart.
    QString keyOf(const QString& stem) const { return outputFolds.value_or(false) ? stem.toCaseFolded() : stem; }

    // Reads the output folder: its files of the output type by key.
    QHash<QString, QString> outputs()
    {
        const NameBlock names = scanFolder(
            {batch.outputFolder, EntryKind::Files, QLatin1Char('*') + batch.outputExtension}, cancelled);
        QStringList decoded;
        for (qsizetype i = 0; i < names.size(); ++i)
            decoded << names.decoded(i);
        if (!outputFolds)
            outputFolds = namesIgnoreCase(folderPath(batch.outputFolder), decoded);
        if (!outputFolds) {
            // No output name has a case yet: an input's name tells as well
            // when the folders are one.
            if (QFileInfo(batch.outputFolder) == QFileInfo(batch.inputFolder))
                outputFolds = namesIgnoreCase(folderPath(batch.inputFolder), inputs);
        }
        QHash<QString, QString> byKey;
        for (const QString& name : decoded)
            byKey.insert(keyOf(stemOf(name)), name);
        return byKey;
    }

    void look()
    {
        const QString folder = folderPath(batch.outputFolder);
        if (!counted) {
            const NameBlock names = scanFolder({batch.inputFolder, EntryKind::Files, batch.inputPattern}, cancelled);
            for (qsizetype i = 0; i < names.size(); ++i)
                inputs << stemOf(names.decoded(i));
            const QHash<QString, QString> outputs = this->outputs();
            for (const QString& input : std::as_const(inputs)) {
                const auto output = outputs.constFind(keyOf(input));
                if (output != outputs.cend())
                    before.insert(output.key(), stampOf(folder + output.value()));
            }
            QMutexLocker locked(&lock);
            total = int(inputs.size());
            counted = true;
            busy = false;
            return;
        }
        // Each input whose output is there, new since the start.
        int made = 0;
        const QHash<QString, QString> outputs = this->outputs();
        for (const QString& input : std::as_const(inputs)) {
            const QString key = keyOf(input);
            const auto output = outputs.constFind(key);
            if (output == outputs.cend())
                continue;
            const Stamp now = stampOf(folder + output.value());
            const auto earlier = before.constFind(key);
            if (earlier == before.cend() || !(*earlier == now) || now.modified >= startedAtMs)
                ++made;
        }
        QMutexLocker locked(&lock);
        done = made;
        ++looks;
        busy = false;
    }
};

FileProgress::FileProgress(const FileBatch& batch, qint64 startedAtMs, QObject* parent)
    : QObject(parent), state_(std::make_shared<State>())
{
    state_->batch = batch;
    state_->startedAtMs = startedAtMs;
    state_->busy = true;
    std::shared_ptr<State> state = state_;
    workerThreads().start([state] { state->look(); });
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
        workerThreads().start([state] { state->look(); });
    }
}

}  // namespace tintwell
