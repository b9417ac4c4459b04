#pragma once

#include <QListView>
#include <QStringList>

namespace tintwell {

class ListingFeed;
class NameListModel;

// The regular files of one folder whose names match a pattern, listed on a
// worker thread so that a big folder never holds up the window.
class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);
    ~FileList() override;

    // The folder whose files are shown; a folder that cannot be read shows
    // none.
    void setPath(const QString& folder);
    QString path() const;
    // Which names are shown, such as "*.bmp"; letter case is ignored.
    void setPattern(const QString& pattern);
    QString pattern() const { return pattern_; }

    // What the list shows now, in order.
    QStringList fileNames() const;
    bool isListing() const;

    // How many listed names join the list per event.
    void setRowsPerEvent(int rows);

signals:
    void listingFinished();

private:
    void relist();

    NameListModel* model_;
    ListingFeed* feed_;
    QString folder_;  // '/'-separated, empty until a folder is set
    QString pattern_ = QStringLiteral("*");
};

}  // namespace tintwell
