#pragma once

#include "ui/lists/folderscan.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tintwell {

// A flat list of names for the folder and file lists: a few fixed head rows
// (a folder's ancestors), then the names of one listing, shown a slice at a
// time, each slice one insertion, so a view lays out a big folder in few
// passes. The names stay in the listing's compact block; a row's text is
// made only when a view asks for it.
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
    // last head row's. Hands back the names it held, so that the caller
    // decides where they are freed.
    [[nodiscard]] std::shared_ptr<const NameBlock> reset(QList<HeadRow> head);

    // Takes `names` to show after the head rows, none of them shown yet.
    void setNames(std::shared_ptr<const NameBlock> names);
    // Shows up to `count` more of the names; returns how many are still
    // hidden.
    qsizetype showMore(qsizetype count);

    qsizetype headCount() const { return head_.size(); }
    // How many names are shown, and the shown name at `index`.
    qsizetype nameCount() const { return shown_; }
    QString nameAt(qsizetype index) const;
    // The shown names, in order.
    QStringList names() const;

private:
    QList<HeadRow> head_;
    std::shared_ptr<const NameBlock> names_;
    qsizetype shown_ = 0;
    int namesLevel_ = 0;
};

}  // namespace tintwell
