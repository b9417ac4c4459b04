#include "ui/lists/listingfeed.h"

#include <QMutex>
#include <QMutexLocker>

// Handing freed memory back is glibc's own call. Under AddressSanitizer the
// sanitizer's allocator serves every allocation and glibc's arenas are never
// set up, so trimming them would crash.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define TINTWELL_TRIM_SYSTEM_HEAP
#endif
#else
#define TINTWELL_TRIM_SYSTEM_HEAP
#endif
#endif

#ifdef TINTWELL_TRIM_SYSTEM_HEAP
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>

namespace tintwell {

// One listing, shared by the worker that reads the folder and the feed that
// waits for it. The feed lets go of a superseded job by clearing `receiver`;
// the worker reports only to a receiver it finds under the lock, so it never
// reaches a feed that is gone.
struct ListingFeed::Job {
    ScanRequest request;
    std::atomic<bool> cancelled{false};
    QMutex mutex;
    ListingFeed* receiver = nullptr;  // guarded by mutex
    QList<QString> names;             // written by the worker before it reports
};

QThreadPool& listingThreads()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(4);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

void releaseFreedMemory()
{
#ifdef TINTWELL_TRIM_SYSTEM_HEAP
    malloc_trim(0);
#endif
}

ListingFeed::ListingFeed(NameListModel* model, QObject* parent) : QObject(parent), model_(model) {}

ListingFeed::~ListingFeed() { abandon(); }

void ListingFeed::start(const ScanRequest& request, QList<NameListModel::HeadRow> head)
{
    clear(std::move(head));

    auto job = std::make_shared<Job>();
    job->request = request;
    job->receiver = this;
    current_ = job;

    listingThreads().start([job] {
        QList<QString> names = scanFolder(job->request, job->cancelled);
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
    QList<QString> previous = model_->reset(std::move(head));
    if (!previous.isEmpty())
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
    next_ = 0;
    model_->reserveNames(job->names.size());
    pullSlice(generation_);
}

void ListingFeed::pullSlice(quint64 generation)
{
    if (generation != generation_ || !current_)
        return;
    QList<QString>& names = current_->names;
    const qsizetype count = std::min<qsizetype>(rowsPerEvent_, names.size() - next_);
    model_->appendNames(names.begin() + next_, count);
    next_ += count;
    if (next_ < names.size()) {
        // The rest comes in later events, so that input and painting get
        // their turn between slices.
        QMetaObject::invokeMethod(
            this, [this, generation] { pullSlice(generation); }, Qt::QueuedConnection);
        return;
    }
    disposeOffGuiThread(std::move(current_));
    current_.reset();
    emit finished();
}

}  // namespace tintwell
