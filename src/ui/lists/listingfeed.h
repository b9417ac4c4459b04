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
// allocator from growing one heap per thread.
QThreadPool& listingThreads();

// Hands memory that the allocator keeps after a big listing back to the
// system; each pool thread has its own heap, so without this every thread
// would keep the size of the biggest listing it ever held.
void releaseFreedMemory();

// Frees `garbage` on a pool thread. Freeing a list of a hundred thousand
// names takes long enough to be felt when the window's thread does it.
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
// window's thread then takes the sorted names a slice per event. A newer
// start() supersedes the listing in progress, whose names never reach the
// model.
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

    void abandon();
    void takeResults(const std::shared_ptr<Job>& job);
    void pullSlice(quint64 generation);

    NameListModel* model_;
    std::shared_ptr<Job> current_;
    quint64 generation_ = 0;
    qsizetype next_ = 0;  // the first of the current job's names not yet in the model
    int rowsPerEvent_ = 10000;
};

}  // namespace tintwell
