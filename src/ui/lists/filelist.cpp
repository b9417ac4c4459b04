#include "ui/lists/filelist.h"

#include "ui/lists/listingfeed.h"
#include "ui/lists/namelistmodel.h"

#include <QDir>
#include <QFileInfo>

namespace tintwell {

FileList::FileList(QWidget* parent)
    : QListView(parent), model_(new NameListModel(this)), feed_(new ListingFeed(model_, this))
{
    setModel(model_);
    setUniformItemSizes(true);
    // A list view lays out every row again after each slice of names; at a
    // million rows one such pass holds up the window for about 90 ms. In
    // batches, the layout runs a thousand rows per event.
    setLayoutMode(QListView::Batched);
    setBatchSize(1000);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(feed_, &ListingFeed::finished, this, &FileList::listingFinished);
}

FileList::~FileList() = default;

void FileList::setPath(const QString& folder)
{
    folder_ = folder.trimmed().isEmpty()
                  ? QString()
                  : QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(folder)).absoluteFilePath());
    relist();
}

QString FileList::path() const { return QDir::toNativeSeparators(folder_); }

void FileList::setPattern(const QString& pattern)
{
    pattern_ = pattern;
    relist();
}

QStringList FileList::fileNames() const { return model_->names(); }

bool FileList::isListing() const { return feed_->isListing(); }

void FileList::setRowsPerEvent(int rows) { feed_->setRowsPerEvent(rows); }

void FileList::relist()
{
    if (folder_.isEmpty())
        feed_->clear();
    else
        feed_->start({folder_, EntryKind::Files, pattern_});
}

}  // namespace tintwell
