#pragma once

#include "ui/lists/folderscan.h"
#include "ui/lists/namelistmodel.h"

#include <QObject>
#include <QRunnable>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace tintwell {

// The threads that read folders and free finished listings. A few are
// enough for the lists of one window; keeping them few also keeps the memory
// allocator from growing one heap per thread. The pool is never destroyed,
// so nothing at the end of the program waits for a listing still running:
// the program ends its process without tearing anything down (see
// endProgramProcess), which stops such a thread where it stands.
QThreadPool& listingThreads();

// Hands memory that the allocator keeps after a big listing back to the
// system; each pool thread has its own heap, so without this every thread
// would keep the size of the biggest listing it ever held.
void releaseFreedMemory();

// Frees `garbage` on a pool thread, and hands what the allocator then holds
// free back to the system there.
template <typename T>
void disposeOffGuiThread(T garbage)
{
    class Disposal final : public QRunnable {
    public:
        explicit Disposal(T&& held) : held_(std::move(held)) {}
        void run() override
        {
            {
                T discarded = std::move(held_);
            }
            releaseFreedMemory();
        }

    private:
        T held_;
    };
    listingThreads().start(new Disposal(std::move(garbage)));
}

// Fills a NameListModel with one folder's listing without holding up the
// window: the folder is read, filtered and sorted on a pool thread, and the
// window's thread then shows the sorted names a slice per event. A newer
// start() supersedes the listing in progress, which is told to stop and
// whose names never reach the model. The reading begins when the window's
// thread next gets to its events, so that the folder a list shows is read
// once, however often it moved before.
class ListingFeed : public QObject {
    Q_OBJECT
public:
    explicit ListingFeed(NameListModel* model, QObject* parent = nullptr);
    ~ListingFeed() override;

    // Resets the model to `head` and lists `request` after it.
    void start(const ScanRequest& request, QList<NameListModel::HeadRow> head = {});
    // Resets the model to `head`, with no listing.
    void clear(QList<NameListModel::HeadRow> head = {});

    bool isListing() const { return current_ != nullptr; }

    // How many names the window's thread moves into the model per event.
    void setRowsPerEvent(int rows) { rowsPerEvent_ = qMax(1, rows); }
    int rowsPerEvent() const { return rowsPerEvent_; }

signals:
    // The current listing is complete in the model.
    void finished();

private:
    struct Job;

    void launch(const std::shared_ptr<Job>& job);
    void abandon();
    void takeResults(const std::shared_ptr<Job>& job);
    void pullSlice(quint64 generation);

    NameListModel* model_;
    std::shared_ptr<Job> current_;
    quint64 generation_ = 0;
    int rowsPerEvent_ = 10000;
};

}  // namespace tintwell
