/*
 * Presents a job's pictures as list rows, reading names and states from the job when a view asks.
 * Changes to single pictures are gathered into one row range and announced together by a timer, so
 * a fast job does not make the view update for each. A new job or a new listing resets the whole
 * model instead.
 */
#include "ui/output/picturelist.h"


#include <QBrush>
#include <QColor>

#include <algorithm>

namespace tintwell {

PictureListModel::PictureListModel(QObject* parent) : QAbstractListModel(parent)
{
    flush_.setInterval(100);
    flush_.setSingleShot(true);
    connect(&flush_, &QTimer::timeout, this, &PictureListModel::flush);
}

void PictureListModel::setJob(PictureJob* job)
{
    if (job == job_)
        return;
    beginResetModel();
    if (job_)
        disconnect(job_, nullptr, this, nullptr);
    job_ = job;
    rows_ = job ? job->count() : 0;
    firstChanged_ = lastChanged_ = -1;
    if (job) {
        connect(job, &PictureJob::listed, this, [this] {
            beginResetModel();
            rows_ = job_->count();
            endResetModel();
            emit flushed();
        });
        connect(job, &PictureJob::pictureChanged, this, &PictureListModel::pictureChanged);
        connect(job, &PictureJob::ended, this, &PictureListModel::flush);
        // The job is not owned: if it is destroyed first, the model empties itself and drops the
        // pointer.
        connect(job, &QObject::destroyed, this, [this] { setJob(nullptr); });
    }
    endResetModel();
}

void PictureListModel::setStatusWords(const std::array<QString, 6>& words)
{
    words_ = words;
    if (rows_ > 0)
        emit dataChanged(index(0), index(rows_ - 1), {Qt::DisplayRole});
}

int PictureListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant PictureListModel::data(const QModelIndex& index, int role) const
{
    // rows_ is what the views were last told and can differ from the job's own count until
    // `listed` arrives, so a row has to be within both.
    if (!job_ || !index.isValid() || index.row() >= rows_ || index.row() >= job_->count())
        return {};
    const PictureJob::Picture& picture = job_->picture(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return picture.inputName + QStringLiteral(": ") + statusWord(picture.status);
    case Qt::ToolTipRole:
        return picture.problem.isEmpty() ? picture.inputName + QStringLiteral(" -> ") + picture.outputName
                                         : picture.problem;
    case Qt::ForegroundRole:
        if (picture.status == PictureStatus::Failed)
            return QBrush(QColor(170, 0, 0));
        if (picture.status == PictureStatus::Stopped)
            return QBrush(QColor(150, 80, 0));
        return {};
    default:
        return {};
    }
}

void PictureListModel::pictureChanged(int row)
{
    if (row >= rows_)
        return;
    // Changes to rows 7 and 3 become the range 3 to 7, announced once; the unchanged rows between
    // are merely read again.
    firstChanged_ = firstChanged_ < 0 ? row : std::min(firstChanged_, row);
    lastChanged_ = std::max(lastChanged_, row);
    if (!flush_.isActive())
        flush_.start();
}

void PictureListModel::flush()
{
    // Also called directly when the job ends, so the last states do not wait for the timer.
    flush_.stop();
    if (firstChanged_ >= 0)
        emit dataChanged(index(firstChanged_), index(lastChanged_), {Qt::DisplayRole, Qt::ForegroundRole});
    firstChanged_ = lastChanged_ = -1;
    emit flushed();
}

}  // namespace tintwell
