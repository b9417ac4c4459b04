#include "ui/lists/drivelist.h"

#include "ui/lists/drives.h"

#include <QDir>

namespace tintwell {

DriveList::DriveList(QWidget* parent) : DriveList(mountedDriveRoots(), parent) {}

DriveList::DriveList(const QStringList& roots, QWidget* parent) : QComboBox(parent)
{
    for (const QString& root : roots)
        roots_.append(QDir::toNativeSeparators(root));
    addItems(roots_);
    setCurrentIndex(roots_.isEmpty() ? -1 : 0);
    lastIndex_ = currentIndex();
    // activated comes from the user only (mouse, keys, wheel); code that sets
    // the index raises currentIndexChanged alone.
    connect(this, &QComboBox::activated, this, &DriveList::userActivated);
}

QString DriveList::Drive() const
{
    const int index = currentIndex();
    return index >= 0 && index < roots_.size() ? roots_.at(index) : QString();
}

void DriveList::setDriveOf(const QString& path)
{
    const qsizetype index = roots_.indexOf(driveOf(path, roots_));
    if (index < 0)
        return;
    setCurrentIndex(int(index));
    lastIndex_ = int(index);
}

void DriveList::userActivated(int index)
{
    if (index == lastIndex_)
        return;
    lastIndex_ = index;
    emit Change();
}

}  // namespace tintwell
