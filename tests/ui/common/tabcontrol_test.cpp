/*
 * Checks a tab control by its signal, its captions and the places of widgets on its pages. The
 * tests each build their own pair of pages, shown at a fixed size, and change the page by code or
 * by mouse clicks on the tab bar. Counting starts once both pages are in, so adding them is not
 * counted.
 */
#include "ui/common/tabcontrol.h"

#include "ui/common/twips.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tintwell {
namespace {

struct TwoPages {
    TwoPages()
    {
        tabs.addTab(new QWidget, QStringLiteral("first"));
        tabs.addTab(new QWidget, QStringLiteral("second"));
        tabs.resize(400, 300);
        tabs.show();
    }
    TabControl tabs;
};

TEST(TabControl, ClickFollowsEveryPageChangeByCodeOrUser)
{
    TwoPages pages;
    QSignalSpy clicks(&pages.tabs, &TabControl::clicked);

    pages.tabs.setCurrentIndex(1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(pages.tabs.currentIndex(), 1);

    pages.tabs.setCurrentIndex(1);  // already there: no change, no clicked()
    EXPECT_EQ(clicks.count(), 1);

    QTabBar* bar = pages.tabs.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(pages.tabs.currentIndex(), 0);
}

TEST(TabControl, ClickHandlerMaySendThePageBack)
{
    TwoPages pages;
    int clicks = 0;
    // The handler is entered a second time from inside itself: the click moves to page 1 and
    // counts 1, the call back to page 0 counts 2. The test for page 1 ends it there.
    QObject::connect(&pages.tabs, &TabControl::clicked, &pages.tabs, [&] {
        ++clicks;
        if (pages.tabs.currentIndex() == 1)
            pages.tabs.setCurrentIndex(0);
    });
    QTabBar* bar = pages.tabs.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(pages.tabs.currentIndex(), 0);
    EXPECT_EQ(clicks, 2);  // the change to page 1, then the one back to 0
}

TEST(TabControl, CaptionsAndPlacesAreMeasuredFromTheControlsCorner)
{
    TwoPages pages;
    pages.tabs.setTabText(1, QStringLiteral("<b>x</b>"));
    EXPECT_EQ(pages.tabs.tabText(1), QStringLiteral("<b>x</b>"));

    auto* button = new QPushButton(QStringLiteral("placed"));
    pages.tabs.place(1, button, twipsRect(600, 900, 1500, 375));
    pages.tabs.setCurrentIndex(1);
    EXPECT_EQ(button->parentWidget(), pages.tabs.widget(1));
    EXPECT_EQ(QRect(button->mapTo(&pages.tabs, QPoint(0, 0)), button->size()), twipsRect(600, 900, 1500, 375));
    // A page shown later, after the strip changed, keeps the same place.
    QFont bigger = pages.tabs.font();
    bigger.setPointSize(bigger.pointSize() * 2);
    // A larger strip moves the page's own corner, so the button's position within the page has to
    // change for its place in the control to stay the same.
    pages.tabs.tabBar()->setFont(bigger);
    pages.tabs.resize(420, 320);
    EXPECT_EQ(QRect(button->mapTo(&pages.tabs, QPoint(0, 0)), button->size()), twipsRect(600, 900, 1500, 375));
}

}  // namespace
}  // namespace tintwell
