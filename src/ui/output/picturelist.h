#pragma once

#include "core/picturejob.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>

#include <array>

namespace tintwell {

// The pictures of a PictureJob as a list: each picture's name and status.
// A job of a thousand pictures changes status thousands of times a second
// at its busiest, so the changes are gathered and handed to the view a few
// times a second, as one range, never a relayout per change.
class PictureListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PictureListModel(QObject* parent = nullptr);

    // The job shown; null for none.
    void setJob(PictureJob* job);
    PictureJob* job() const { return job_; }
    // The words of each status, in the order of PictureStatus.
    void setStatusWords(const std::array<QString, 6>& words);
    QString statusWord(PictureStatus status) const { return words_[size_t(status)]; }
    // How often gathered changes reach the view.
    void setInterval(int ms) { flush_.setInterval(ms); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    // Gathered changes have reached the view (and once the list is known).
    void flushed();

private:
    void pictureChanged(int index);
    void flush();

    QPointer<PictureJob> job_;
    int rows_ = 0;
    std::array<QString, 6> words_;
    QTimer flush_;
    int firstChanged_ = -1;
    int lastChanged_ = -1;
};

}  // namespace tintwell
