#include "ui/lists/drivelist.h"

#include "ui/lists/drives.h"

#include <QDir>
#include <QTimer>

namespace tintwell {
namespace {

// The drive lists a window builds together share one reading of the mount
// table; a list built later, once the events have run, reads it afresh and
// sees a volume mounted meanwhile. Window thread only, like the lists.
QStringList sharedDriveRoots()
{
    static QStringList roots;
    static bool read = false;
    if (!read) {
        roots = mountedDriveRoots();
        read = true;
        QTimer::singleShot(0, [] { read = false; });
    }
    return roots;
}

}  // namespace

DriveList::DriveList(QWidget* parent) : DriveList(sharedDriveRoots(), parent) {}

DriveList::DriveList(const QStringList& roots, QWidget* parent) : QComboBox(parent)
{
    for (const QString& root : roots)
        addItem(QDir::toNativeSeparators(root));
    setCurrentIndex(count() > 0 ? 0 : -1);
    lastIndex_ = currentIndex();
    // activated comes from the user only (mouse, keys, wheel); code that sets
    // the index raises currentIndexChanged alone.
    connect(this, &QComboBox::activated, this, &DriveList::userActivated);
}

// The items are the roots, so that a root added to the list later counts too.
QString DriveList::drive() const { return currentIndex() >= 0 ? itemText(currentIndex()) : QString(); }

QStringList DriveList::roots() const
{
    QStringList listed;
    for (int i = 0; i < count(); ++i)
        listed.append(itemText(i));
    return listed;
}

void DriveList::setDriveOf(const QString& path)
{
    const QStringList listed = roots();
    const qsizetype index = listed.indexOf(driveOf(path, listed));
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
    emit changed();
}

}  // namespace tintwell
