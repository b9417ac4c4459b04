#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace tintwell {

// A flat list of names for the folder and file lists: a few fixed head rows
// (a folder's ancestors), then names appended a batch at a time, each batch
// one insertion, so a view lays out a big folder in few passes.
class NameListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LevelRole = Qt::UserRole + 1 };  // indentation depth of a row, an int

    struct HeadRow {
        QString name;
        int level = 0;
    };

    explicit NameListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Starts over with `head` and no names; names get the level after the
    // last head row's. Hands back the names it held, so that the caller can
    // free a big list away from the window's thread.
    [[nodiscard]] QList<QString> reset(QList<HeadRow> head);

    void reserveNames(qsizetype count);
    // Moves `count` names starting at `first` to the end of the list.
    void appendNames(QList<QString>::iterator first, qsizetype count);

    qsizetype headCount() const { return head_.size(); }
    const QList<QString>& names() const { return names_; }

private:
    QList<HeadRow> head_;
    QList<QString> names_;
    int namesLevel_ = 0;
};

}  // namespace tintwell
