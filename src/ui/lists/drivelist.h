#pragma once

#include <QComboBox>
#include <QStringList>

namespace tintwell {

// A drop-down list of drive roots. changed() comes only when the user picks
// another drive; selecting one from code is silent.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);
    DriveList(const QStringList& roots, QWidget* parent);

    // The selected root, with native separators.
    QString drive() const;
    // Selects the root that holds `path`.
    void setDriveOf(const QString& path);
    // The roots listed, in order.
    QStringList roots() const;

signals:
    void changed();

private:
    void userActivated(int index);

    int lastIndex_ = -1;  // the drive last selected, by the user or by code
};

}  // namespace tintwell
