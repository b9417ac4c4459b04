#include "ui/lists/folderlist.h"

#include "core/langtext.h"
#include "ui/lists/listingfeed.h"
#include "ui/lists/namelistmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <filesystem>
#include <system_error>

namespace tintwell {
namespace {

// Shifts each row right by its depth, so the ancestors read as a path and the
// subfolders as the current folder's children. Deep paths stop indenting at
// a third of the row, so names stay readable in a narrow list.
class IndentDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        const int level = index.data(NameListModel::LevelRole).toInt();
        const int indent = qMin(level * option.fontMetrics.averageCharWidth() * 2, option.rect.width() / 3);
        shifted.rect.setLeft(shifted.rect.left() + indent);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

// The absolute, '/'-separated form of `path` without "." or ".." and without
// a trailing separator except at a root; empty for an empty path.
QString normalizedFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

// How many leading characters of a normalized folder make its root: "/",
// "C:/", or "//server/share".
qsizetype rootLength(const QString& folder)
{
    if (folder.size() >= 3 && folder.at(1) == u':' && folder.at(2) == u'/')
        return 3;
    if (folder.startsWith(QLatin1String("//"))) {
        const qsizetype shareStart = folder.indexOf(u'/', 2);
        if (shareStart > 2) {
            const qsizetype shareEnd = folder.indexOf(u'/', shareStart + 1);
            return shareEnd < 0 ? folder.size() : shareEnd;
        }
    }
    return 1;
}

QStringList ancestorsOf(const QString& folder)
{
    QString ancestor = folder.left(rootLength(folder));
    QStringList ancestors{ancestor};
    for (const QStringView part : QStringView(folder).mid(ancestor.size()).split(u'/', Qt::SkipEmptyParts)) {
        if (!ancestor.endsWith(u'/'))
            ancestor.append(u'/');
        ancestor.append(part);
        ancestors.append(ancestor);
    }
    return ancestors;
}

QString childOf(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

FolderList::FolderList(QWidget* parent)
    : QListView(parent), model_(new NameListModel(this)), feed_(new ListingFeed(model_, this))
{
    setModel(model_);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    // A list view lays out every row again after each slice of names; at a
    // million rows one such pass holds up the window for about 90 ms. In
    // batches, the layout runs a thousand rows per event.
    setLayoutMode(QListView::Batched);
    setBatchSize(1000);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(feed_, &ListingFeed::finished, this, &FolderList::listingFinished);
    connect(this, &QAbstractItemView::doubleClicked, this, &FolderList::open);
    if (!moveTo(QDir::currentPath(), false))
        moveTo(QDir::rootPath(), false);
}

FolderList::~FolderList() = default;

QString FolderList::path() const { return QDir::toNativeSeparators(path_); }

bool FolderList::setPath(const QString& path) { return moveTo(path, true); }

bool FolderList::isListing() const { return feed_->isListing(); }

QString FolderList::folderAt(int row) const
{
    if (row < 0 || row >= model_->rowCount())
        return {};
    if (row < ancestorPaths_.size())
        return QDir::toNativeSeparators(ancestorPaths_.at(row));
    return QDir::toNativeSeparators(childOf(path_, model_->nameAt(row - ancestorPaths_.size())));
}

int FolderList::ancestorCount() const { return int(ancestorPaths_.size()); }

QStringList FolderList::subfolderNames() const { return model_->names(); }

void FolderList::setRowsPerEvent(int rows) { feed_->setRowsPerEvent(rows); }

void FolderList::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        open(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

bool FolderList::moveTo(const QString& path, bool announce)
{
    const QString folder = normalizedFolder(path);
    if (folder.isEmpty() || !canListFolder(folder))
        return false;
    const bool moved = folder != path_;
    path_ = folder;
    ancestorPaths_ = ancestorsOf(folder);

    QList<NameListModel::HeadRow> head;
    for (qsizetype level = 0; level < ancestorPaths_.size(); ++level) {
        const QString& ancestor = ancestorPaths_.at(level);
        const QString name = level == 0 ? QDir::toNativeSeparators(ancestor) : ancestor.section(u'/', -1);
        head.append({name, int(level)});
    }
    feed_->start({folder, EntryKind::Folders, {}}, std::move(head));
    setCurrentIndex(model_->index(int(ancestorPaths_.size()) - 1));

    if (moved && announce)
        emit changed();
    return true;
}

void FolderList::open(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString folder = folderAt(index.row());
    if (setPath(folder))
        return;
    // Doing nothing would leave the user guessing.
    emit openRefused(folder);
}

QString folderRefusal(const QString& folder, const LangText& texts)
{
    const QString shown = QDir::toNativeSeparators(folder);
#ifdef Q_OS_WIN
    const std::filesystem::path path(shown.toStdWString());
#else
    const QByteArray encoded = QFile::encodeName(folder);
    const std::filesystem::path path(encoded.toStdString());
#endif
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
#ifndef Q_OS_WIN
        // The listing turns bytes that are no character in the system's
        // encoding into U+FFFD; no name with those bytes can be asked for.
        if (folder.contains(QChar::ReplacementCharacter) || QFile::decodeName(encoded) != folder)
            return languageText(texts, langentry::folderNameNotInEncoding).arg(shown);
#endif
        if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
            return languageText(texts, langentry::folderOpenFailed)
                .arg(shown, QString::fromLocal8Bit(error.message()));
        return languageText(texts, langentry::folderGone).arg(shown);
    }
    if (!std::filesystem::is_directory(status))
        return languageText(texts, langentry::folderIsNoFolder).arg(shown);
    const std::filesystem::directory_iterator probe(path, error);
    if (!error)
        return languageText(texts, langentry::folderNotEntered).arg(shown);
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return languageText(texts, langentry::folderNoPermission).arg(shown);
    return languageText(texts, langentry::folderOpenFailed).arg(shown, QString::fromLocal8Bit(error.message()));
}

}  // namespace tintwell
