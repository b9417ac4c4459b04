#include "ui/lists/drivelist.h"

#include "listfixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

namespace tintwell {
namespace {

const QStringList roots{"/", "/media/usb", "/mnt/data"};

TEST(DriveList, StartsOnTheFirstRoot)
{
    DriveList list(roots, nullptr);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.Drive(), QStringLiteral("/"));
}

TEST(DriveList, SetDriveOfSelectsTheHoldingRootSilently)
{
    DriveList list(roots, nullptr);
    QSignalSpy change(&list, &DriveList::Change);
    const struct {
        QString path;
        QString drive;
    } cases[] = {
        {"/media/usb/pics", "/media/usb"},
        {"/mnt/data", "/mnt/data"},
        {"/home/user", "/"},
        {"/mnt/data/", "/mnt/data"},
    };
    for (const auto& c : cases) {
        list.setDriveOf(c.path);
        EXPECT_EQ(list.Drive(), c.drive) << c.path.toStdString();
    }
    EXPECT_EQ(change.count(), 0);
}

TEST(DriveList, ARootAddedLaterCounts)
{
    DriveList list(roots, nullptr);
    list.addItem("/media/usb/card");
    list.setDriveOf("/media/usb/card/DCIM");
    EXPECT_EQ(list.Drive(), QStringLiteral("/media/usb/card"));
    EXPECT_EQ(list.roots(), (QStringList{"/", "/media/usb", "/mnt/data", "/media/usb/card"}));
}

TEST(DriveList, ChangeWhenTheUserPicksAnotherDriveByKey)
{
    DriveList list(roots, nullptr);
    list.show();
    list.setFocus();
    QSignalSpy change(&list, &DriveList::Change);

    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.Drive(), QStringLiteral("/media/usb"));
    EXPECT_EQ(change.count(), 1);

    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.Drive(), QStringLiteral("/mnt/data"));
    EXPECT_EQ(change.count(), 2);

    // Already on the last one: nothing moves, nothing is announced.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(change.count(), 2);
}

TEST(DriveList, ChangeWhenTheUserPicksFromThePopup)
{
    DriveList list(roots, nullptr);
    list.show();
    QSignalSpy change(&list, &DriveList::Change);

    list.showPopup();
    QAbstractItemView* view = list.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect item = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());

    EXPECT_EQ(list.Drive(), QStringLiteral("/mnt/data"));
    EXPECT_EQ(change.count(), 1);
}

TEST(DriveList, PickingTheSelectedDriveAgainIsNoChange)
{
    DriveList list(roots, nullptr);
    QSignalSpy change(&list, &DriveList::Change);

    list.setDriveOf("/mnt/data/x");
    emit list.activated(2);  // the user confirms the drive code already selected
    EXPECT_EQ(change.count(), 0);

    list.setCurrentIndex(1);
    emit list.activated(1);
    EXPECT_EQ(change.count(), 1);
    emit list.activated(1);
    EXPECT_EQ(change.count(), 1);
}

}  // namespace
}  // namespace tintwell
