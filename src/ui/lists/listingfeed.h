#pragma once

#include "ui/lists/folderscan.h"
#include "ui/lists/namelistmodel.h"

#include <QObject>

#include <memory>
#include <utility>

namespace tintwell {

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
