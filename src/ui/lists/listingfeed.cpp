#include "ui/lists/listingfeed.h"

#include "core/workerthreads.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>

namespace tintwell {
namespace {

// Above this many names, a listing's leftovers are worth handing back.
constexpr qsizetype bigListing = 10000;

}  // namespace

// One listing, shared by the worker that reads the folder and the feed that
// waits for it. The feed lets go of a superseded job by clearing `receiver`;
// the worker reports only to a receiver it finds under the lock, so it never
// reaches a feed that is gone.
struct ListingFeed::Job {
    ScanRequest request;
    std::atomic<bool> cancelled{false};
    QMutex mutex;
    ListingFeed* receiver = nullptr;         // guarded by mutex
    std::shared_ptr<const NameBlock> names;  // written by the worker before it reports
};

ListingFeed::ListingFeed(NameListModel* model, QObject* parent) : QObject(parent), model_(model) {}

ListingFeed::~ListingFeed() { abandon(); }

void ListingFeed::start(const ScanRequest& request, QList<NameListModel::HeadRow> head)
{
    clear(std::move(head));

    auto job = std::make_shared<Job>();
    job->request = request;
    job->receiver = this;
    current_ = job;
    QMetaObject::invokeMethod(
        this, [this, job] { launch(job); }, Qt::QueuedConnection);
}

void ListingFeed::launch(const std::shared_ptr<Job>& job)
{
    if (job != current_)
        return;  // superseded before it began: nothing was read
    workerThreads().start([job] {
        auto names = std::make_shared<const NameBlock>(scanFolder(job->request, job->cancelled));
        // The sort of a big folder made and freed a key per name; give that
        // memory back rather than keep it for the next big folder.
        if (names->size() > bigListing)
            releaseFreedMemory();
        const QMutexLocker lock(&job->mutex);
        if (job->receiver == nullptr)
            return;  // superseded: the names are freed here, on the worker
        job->names = std::move(names);
        QMetaObject::invokeMethod(
            job->receiver, [receiver = job->receiver, job] { receiver->takeResults(job); }, Qt::QueuedConnection);
    });
}

void ListingFeed::clear(QList<NameListModel::HeadRow> head)
{
    abandon();
    if (std::shared_ptr<const NameBlock> previous = model_->reset(std::move(head)))
        disposeOffGuiThread(std::move(previous));
}

void ListingFeed::abandon()
{
    ++generation_;
    if (!current_)
        return;
    current_->cancelled.store(true, std::memory_order_relaxed);
    {
        const QMutexLocker lock(&current_->mutex);
        current_->receiver = nullptr;
    }
    disposeOffGuiThread(std::move(current_));
    current_.reset();
}

void ListingFeed::takeResults(const std::shared_ptr<Job>& job)
{
    if (job != current_) {
        // Reported just before it was superseded.
        disposeOffGuiThread(std::exchange(job->names, {}));
        return;
    }
    model_->setNames(std::exchange(job->names, {}));
    pullSlice(generation_);
}

void ListingFeed::pullSlice(quint64 generation)
{
    if (generation != generation_ || !current_)
        return;
    if (model_->showMore(rowsPerEvent_) > 0) {
        // The rest comes in later events, so that input and painting get
        // their turn between slices.
        QMetaObject::invokeMethod(
            this, [this, generation] { pullSlice(generation); }, Qt::QueuedConnection);
        return;
    }
    current_.reset();  // the model holds the names now
    emit finished();
}

}  // namespace tintwell
