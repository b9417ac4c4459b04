/*
 * Presents two stores as one flat list: the head rows first, then the part of the name block
 * revealed so far. The calls go in the order reset, setNames, then showMore until it returns 0.
 * Since rowCount counts only revealed names, a view learns of each slice through its insertion.
 */
#include "ui/lists/namelistmodel.h"

#include <algorithm>
#include <utility>

namespace tintwell {

NameListModel::NameListModel(QObject* parent) : QAbstractListModel(parent) {}

int NameListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(head_.size() + shown_);
}

QVariant NameListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const qsizetype row = index.row();
    const bool isHead = row < head_.size();
    switch (role) {
    case Qt::DisplayRole:
        // With 2 head rows, row 5 is the name at index 3.
        return isHead ? head_.at(row).name : nameAt(row - head_.size());
    case LevelRole:
        return isHead ? head_.at(row).level : namesLevel_;
    default:
        return {};
    }
}

Qt::ItemFlags NameListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

std::shared_ptr<const NameBlock> NameListModel::reset(QList<HeadRow> head)
{
    beginResetModel();
    std::shared_ptr<const NameBlock> previous = std::exchange(names_, nullptr);
    shown_ = 0;
    head_ = std::move(head);
    // Head levels 0, 1 and 2 put the names at level 3.
    namesLevel_ = head_.isEmpty() ? 0 : head_.last().level + 1;
    endResetModel();
    return previous;
}

void NameListModel::setNames(std::shared_ptr<const NameBlock> names)
{
    // Nothing of the previous block is shown once the model was reset;
    // showing part of one block and then another would mix two listings.
    Q_ASSERT(shown_ == 0);
    names_ = std::move(names);
    shown_ = 0;
}

qsizetype NameListModel::showMore(qsizetype count)
{
    const qsizetype total = names_ ? names_->size() : 0;
    // With 25000 names and a count of 10000, three calls insert 10000, 10000 and 5000 rows and
    // return 15000, 5000 and 0; a fourth inserts nothing.
    count = std::min(count, total - shown_);
    if (count > 0) {
        const int firstRow = rowCount();
        beginInsertRows(QModelIndex(), firstRow, firstRow + int(count) - 1);
        shown_ += count;
        endInsertRows();
    }
    return total - shown_;
}

QString NameListModel::nameAt(qsizetype index) const
{
    // The index counts names, not rows, and names still hidden give an empty string.
    if (!names_ || index < 0 || index >= shown_)
        return {};
    return names_->at(index);
}

QStringList NameListModel::names() const { return names_ ? names_->toStringList(0, shown_) : QStringList(); }

}  // namespace tintwell
