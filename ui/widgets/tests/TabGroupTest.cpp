#include "ui/widgets/VeskTabBar.h"
#include "ui/widgets/VeskTabGroup.h"

#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

namespace {

class TabGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        group.resize(300, 200);
        group.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    }
    VeskTabGroup group;
};

} // namespace

TEST_F(TabGroupTest, HideModesDecideTheStrip)
{
    QWidget *a = captioned("A");
    QWidget *b = captioned("B");
    group.addTab(a);
    group.insertTab(b, -1, false);
    EXPECT_TRUE(group.tabBar()->isHidden());   // one visible tab and one hidden
    group.showPage(b, false);
    EXPECT_FALSE(group.tabBar()->isHidden());
    EXPECT_EQ(group.currentPage(), a);   // shown, not made current
    EXPECT_TRUE(group.isTabShown(b));

    group.setCloseButton(true);
    ASSERT_NE(group.closeButton(), nullptr);
    EXPECT_FALSE(group.closeButton()->isHidden());
    group.setTabHideMode(VeskTabGroup::AlwaysHide);
    EXPECT_TRUE(group.tabBar()->isHidden());
    EXPECT_TRUE(group.closeButton()->isHidden());

    VeskTabGroup empty;
    empty.setCloseButton(true);
    empty.setTabHideMode(VeskTabGroup::NeverHide);
    EXPECT_FALSE(empty.tabBar()->isHidden());
    EXPECT_TRUE(empty.closeButton()->isHidden());
}

TEST_F(TabGroupTest, TabsAtTheBottomLeaveOneRowEachSide)
{
    group.setTabPosition(VeskTabGroup::Bottom);
    group.setTabHideMode(VeskTabGroup::NeverHide);
    group.addTab(captioned("A"));
    group.addTab(captioned("B"));
    const QRect cr = group.contentsRect();
    const int th = group.tabBar()->sizeHint().height();
    EXPECT_EQ(group.tabBar()->shape(), 1);
    EXPECT_EQ(group.tabBar()->geometry(), QRect(cr.left(), cr.top() + cr.height() - 1 - th, cr.width(), th));
    EXPECT_EQ(group.stack()->geometry(), QRect(cr.left(), cr.top(), cr.width(), cr.height() - th - 2));
    group.setTabHideMode(VeskTabGroup::AlwaysHide);
    EXPECT_EQ(group.stack()->geometry(), cr);
    group.setTabPosition(VeskTabGroup::Top);
    group.setTabHideMode(VeskTabGroup::NeverHide);
    EXPECT_EQ(group.tabBar()->geometry().top(), cr.top());
    EXPECT_EQ(group.stack()->geometry().top(), cr.top() + th);
}

TEST_F(TabGroupTest, CloseButtonSitsAtTheEndOfTheStrip)
{
    group.setFrameStyle(QFrame::Box | QFrame::Plain);
    group.setLineWidth(1);
    group.setTabHideMode(VeskTabGroup::NeverHide);
    group.addTab(captioned("A"));
    group.setCloseButton(true);
    const QRect cr = group.contentsRect();
    const QRect button = group.closeButton()->geometry();
    EXPECT_EQ(button.size(), QSize(14, 14));
    EXPECT_EQ(group.width() - button.right() - 1, 10 - group.frameWidth());
    EXPECT_EQ(group.tabBar()->width(), cr.width() - 19);
    EXPECT_EQ(group.closeButton()->toolTip(), "Close");
    // The frame is a plain rectangle in the mid colour.
    const QImage image = grabImage(&group);
    EXPECT_EQ(rgbAt(image, 0, 100), rgbOf(group.palette().color(QPalette::Mid)));
    int ink = 0;
    for (int x = button.left(); x <= button.right(); ++x)
        for (int y = button.top(); y <= button.bottom(); ++y)
            ink += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(ink, 4);   // the cross shows
    // Close deletes the current page, and its tab goes with it.
    QSignalSpy closed(&group, &VeskTabGroup::childClosed);
    group.closeButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(group.count(), 0);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(TabGroupTest, InsertingAPageTwiceReturnsItsTab)
{
    QWidget *a = captioned("A");
    VeskTab *tab = group.addTab(a);
    EXPECT_EQ(group.addTab(a), tab);
    EXPECT_EQ(group.insertTab(a, 0, true), tab);
    VeskTab spare;
    group.insertTab(a, &spare, 0);   // ignored
    EXPECT_EQ(group.count(), 1);
}

TEST_F(TabGroupTest, DeletingAPageRemovesItsTab)
{
    QWidget *a = captioned("A");
    QWidget *b = captioned("B");
    group.addTab(a);
    group.addTab(b);
    QSignalSpy closed(&group, &VeskTabGroup::childClosed);
    QSignalSpy last(&group, &VeskTabGroup::lastTabHidden);
    delete b;
    EXPECT_EQ(group.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(last.count(), 0);
    delete a;
    EXPECT_EQ(group.count(), 0);
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(last.count(), 1);
}

TEST_F(TabGroupTest, RemovePageKeepsTheWidget)
{
    QWidget *a = captioned("A");
    QWidget *b = captioned("B");
    group.addTab(a);
    group.addTab(b);
    group.showPage(b);
    EXPECT_EQ(group.currentPage(), b);
    group.removePage(b);
    EXPECT_EQ(group.count(), 1);
    EXPECT_EQ(group.currentPage(), a);
    EXPECT_EQ(group.indexOf(b), -1);
    delete b;
    group.removePage(nullptr);
}

TEST_F(TabGroupTest, CurrentPageAndSignals)
{
    QWidget *a = captioned("A");
    QWidget *b = captioned("B");
    QWidget *c = captioned("Build Log");
    group.addTab(a);
    group.addTab(b);
    group.addTab(c);
    QSignalSpy changed(&group, &VeskTabGroup::currentChanged);
    group.setCurrentPage(2);
    EXPECT_EQ(group.currentPage(), c);
    EXPECT_EQ(group.currentPageIndex(), 2);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).value<QWidget *>(), c);
    group.setCurrentPage(7);
    EXPECT_EQ(group.currentPage(), c);
    group.showPage(QStringLiteral("B"));
    EXPECT_EQ(group.currentPage(), b);
    group.hidePage(b);
    EXPECT_FALSE(group.isTabShown(b));
    EXPECT_EQ(group.currentPage(), c);
    EXPECT_EQ(group.page(0), a);
    EXPECT_EQ(group.page(9), nullptr);
    group.hide();
    EXPECT_EQ(group.currentPage(), nullptr);   // hidden group: no current page
}

TEST_F(TabGroupTest, SizeHintCountsAtMost200PixelsOfTheStrip)
{
    for (int i = 0; i < 12; ++i)
        group.addTab(captioned(QStringLiteral("A fairly long caption %1").arg(i)));
    EXPECT_GT(group.tabBar()->sizeHint().width(), 200);
    const QSize stack = group.stack()->sizeHint();
    EXPECT_EQ(group.sizeHint().width(), std::max(stack.width(), 200));
    EXPECT_EQ(group.sizeHint().height(), stack.height() + group.tabBar()->sizeHint().height());
}

TEST_F(TabGroupTest, LayoutWaitsWhileHidden)
{
    VeskTabGroup hidden;
    hidden.resize(300, 200);
    hidden.setTabHideMode(VeskTabGroup::NeverHide);
    hidden.addTab(captioned("A"));
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    EXPECT_EQ(hidden.stack()->geometry().top(), hidden.contentsRect().top() + hidden.tabBar()->height());
    EXPECT_GT(hidden.tabBar()->height(), 0);
}

TEST_F(TabGroupTest, MinimumSizeFollowsThePages)
{
    QWidget *a = captioned("A");
    group.addTab(a);
    const QSize before = group.minimumSizeHint();
    a->setMinimumSize(300, 250);
    QApplication::processEvents();
    EXPECT_GE(group.minimumSizeHint().width(), 300);
    EXPECT_GE(group.minimumSizeHint().height(), 250);
    EXPECT_NE(group.minimumSizeHint(), before);
    QWidget *b = captioned("B");
    b->setMinimumSize(400, 10);
    group.addTab(b);
    EXPECT_GE(group.minimumSizeHint().width(), 400);
    delete b;
    EXPECT_LT(group.minimumSizeHint().width(), 400);
}
