/*
 * Exercises a combo box of drive roots from two sides. Code moves the selection with setDriveOf,
 * which must stay silent; a user moves it by key or popup, which must emit changed once for each
 * real move. The roots and paths differ by platform, but both sets have three roots, and the tests
 * address them by index.
 */
#include "ui/lists/drivelist.h"

#include "listfixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

namespace tintwell {
namespace {

// Roots as each system lists them: drive roots on Windows, mount points
// elsewhere.
struct HoldingCase {
    QString path;
    QString drive;
};
#ifdef Q_OS_WIN
const QStringList roots{"C:\\", "D:\\", "Z:\\"};
// Each expected drive is spelled as in the list of roots, not as in the path. Neighbouring rows
// name different drives, so every call really moves the selection.
const HoldingCase holdingCases[] = {
    {"D:\\Pics", "D:\\"},
    {"z:\\home\\user", "Z:\\"},
    {"C:/Windows", "C:\\"},
    {"D:\\", "D:\\"},
};
const QString rootAddedLater = "\\\\server\\share";
const QString insideRootAddedLater = "\\\\server\\share\\DCIM";
#else
const QStringList roots{"/", "/media/usb", "/mnt/data"};
const HoldingCase holdingCases[] = {
    {"/media/usb/pics", "/media/usb"},
    {"/mnt/data", "/mnt/data"},
    {"/home/user", "/"},
    {"/mnt/data/", "/mnt/data"},
};
// This root lies inside /media/usb, which also holds the path below, so the longer root has to
// win.
const QString rootAddedLater = "/media/usb/card";
const QString insideRootAddedLater = "/media/usb/card/DCIM";
#endif

TEST(DriveList, StartsOnTheFirstRoot)
{
    DriveList list(roots, nullptr);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.drive(), roots[0]);
}

// One list serves all rows, starting on the first root, which no first row expects.
TEST(DriveList, SetDriveOfSelectsTheHoldingRootSilently)
{
    DriveList list(roots, nullptr);
    QSignalSpy change(&list, &DriveList::changed);
    for (const HoldingCase& c : holdingCases) {
        list.setDriveOf(c.path);
        EXPECT_EQ(list.drive(), c.drive) << c.path.toStdString();
    }
    EXPECT_EQ(change.count(), 0);
}

// The added item bypasses the constructor, so lookup and roots() have to go by the items now in
// the box.
TEST(DriveList, ARootAddedLaterCounts)
{
    DriveList list(roots, nullptr);
    list.addItem(rootAddedLater);
    list.setDriveOf(insideRootAddedLater);
    EXPECT_EQ(list.drive(), rootAddedLater);
    EXPECT_EQ(list.roots(), roots + QStringList{rootAddedLater});
}

TEST(DriveList, ChangeWhenTheUserPicksAnotherDriveByKey)
{
    DriveList list(roots, nullptr);
    list.show();
    list.setFocus();
    QSignalSpy change(&list, &DriveList::changed);

    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.drive(), roots[1]);
    EXPECT_EQ(change.count(), 1);

    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.drive(), roots[2]);
    EXPECT_EQ(change.count(), 2);

    // Already on the last one: nothing moves, nothing is announced.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(change.count(), 2);
}

TEST(DriveList, ChangeWhenTheUserPicksFromThePopup)
{
    DriveList list(roots, nullptr);
    list.show();
    QSignalSpy change(&list, &DriveList::changed);

    list.showPopup();
    QAbstractItemView* view = list.view();
    // The popup is a window of its own, and item positions can be relied on only after it is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The item may be wider than the popup (its width is the combo box's):
    // click it where the popup shows it.
    const QRect item = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() / 2, item.center().y()));

    EXPECT_EQ(list.drive(), roots[2]);
    EXPECT_EQ(change.count(), 1);
}

// QComboBox emits activated even when the user picks the current item, so the list itself has to
// tell a repeat from a move.
TEST(DriveList, PickingTheSelectedDriveAgainIsNoChange)
{
    DriveList list(roots, nullptr);
    QSignalSpy change(&list, &DriveList::changed);

    list.setDriveOf(roots[2]);
    emit list.activated(2);  // the user confirms the drive code already selected
    EXPECT_EQ(change.count(), 0);

    // Moving the index and then emitting activated imitates a user's pick: together they may
    // announce one change, and the repeated signal none.
    list.setCurrentIndex(1);
    emit list.activated(1);
    EXPECT_EQ(change.count(), 1);
    emit list.activated(1);
    EXPECT_EQ(change.count(), 1);
}

}  // namespace
}  // namespace tintwell
