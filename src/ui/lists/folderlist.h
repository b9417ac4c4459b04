#pragma once

#include <QListView>
#include <QStringList>

namespace tintwell {

class LangText;
class ListingFeed;
class NameListModel;

// Why the folder `folder` could not be entered, as a sentence in the
// language of `texts` (English where it lacks the entry) that names it and
// says what to do. When nothing is in the way any more, the sentence says
// only that it could not be opened.
QString folderRefusal(const QString& folder, const LangText& texts);

// A folder list: the current folder's ancestors from the root down, the
// folder itself, then its subfolders, in one flat list. Double-click or Enter
// on a row opens that folder. Subfolders are listed on a worker thread, so a
// big folder never holds up the window.
class FolderList : public QListView {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    ~FolderList() override;

    // The current folder, native separators, a trailing separator only at a
    // root.
    QString path() const;
    // Moves to `path` (a trailing separator is fine). Fails, changing nothing,
    // when it is no folder or cannot be read. changed() comes before this
    // returns when the folder is another; the subfolders follow later.
    bool setPath(const QString& path);
    bool isListing() const;

    // The folder that row `row` opens, native separators.
    QString folderAt(int row) const;
    // How many rows the ancestors and the current folder take.
    int ancestorCount() const;
    // The subfolders shown now, in order.
    QStringList subfolderNames() const;

    // How many listed names join the list per event.
    void setRowsPerEvent(int rows);

signals:
    void changed();
    void listingFinished();
    // A folder the user chose to open could not be entered: `folder`, native
    // separators. The list stays where it was; folderRefusal() says why, in
    // the language of whoever shows it.
    void openRefused(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool moveTo(const QString& path, bool announce);
    void open(const QModelIndex& index);

    NameListModel* model_;
    ListingFeed* feed_;
    QString path_;               // '/'-separated
    QStringList ancestorPaths_;  // '/'-separated, the root first, the current folder last
};

}  // namespace tintwell
