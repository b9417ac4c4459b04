#include "ui/lists/namelistmodel.h"

#include <utility>

namespace tintwell {

NameListModel::NameListModel(QObject* parent) : QAbstractListModel(parent) {}

int NameListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(head_.size() + names_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const qsizetype row = index.row();
    const bool isHead = row < head_.size();
    switch (role) {
    case Qt::DisplayRole:
        return isHead ? head_.at(row).name : names_.at(row - head_.size());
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

QList<QString> NameListModel::reset(QList<HeadRow> head)
{
    beginResetModel();
    QList<QString> previous = std::exchange(names_, {});
    head_ = std::move(head);
    namesLevel_ = head_.isEmpty() ? 0 : head_.last().level + 1;
    endResetModel();
    return previous;
}

void NameListModel::reserveNames(qsizetype count) { names_.reserve(names_.size() + count); }

void NameListModel::appendNames(QList<QString>::iterator first, qsizetype count)
{
    if (count <= 0)
        return;
    const int firstRow = rowCount();
    beginInsertRows(QModelIndex(), firstRow, firstRow + int(count) - 1);
    for (auto name = first; name != first + count; ++name)
        names_.append(std::move(*name));
    endInsertRows();
}

}  // namespace tintwell
