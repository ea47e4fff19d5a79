#include "ui/widgets/VeskTabBar.h"
#include "ui/widgets/VeskTabGroup.h"

#include "WidgetTestSupport.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>
#include <vector>

namespace {

// A page whose tab is exactly `width` pixels wide: an empty caption and an icon of width − 13.
QWidget *pageOfWidth(int width, QWidget *parent = nullptr)
{
    auto *page = new QWidget(parent);
    QPixmap icon(width - 13, 16);
    icon.fill(Qt::darkGreen);
    page->setWindowIcon(QIcon(icon));
    return page;
}

// The widest-first cut: the largest cap with every tab fitting.
std::vector<int> expectedWidths(const std::vector<int> &natural, int barWidth)
{
    for (int cap = 1000; cap > -1000; --cap) {
        int sum = 0;
        for (int w : natural)
            sum += std::min(w, cap);
        if (4 + sum <= barWidth - 4) {
            std::vector<int> result;
            for (int w : natural)
                result.push_back(std::min(w, cap));
            return result;
        }
    }
    return {};
}

} // namespace

TEST(VeskTabBar, TabSizeAndPlace)
{
    VeskTabGroup group;
    group.resize(400, 200);
    QWidget *page = captioned("Build Log");
    group.addTab(page);
    VeskTabBar *bar = group.tabBar();
    const QFontMetrics fm(bar->font());
    const QSize expected(fm.horizontalAdvance("Build Log") + 8 + 9, std::max(16, fm.height()) + 5);
    EXPECT_EQ(bar->tabSize(bar->tabAt(0)), expected);
    EXPECT_EQ(bar->tabAt(0)->rect(), QRect(QPoint(4, 0), expected));
    EXPECT_EQ(bar->sizeHint(), expected);   // the union of the tab rectangles
    EXPECT_EQ(bar->minimumSizeHint(), QSize(75, expected.height()));
    // A tab with an icon: icon width + 4 beside the label.
    QWidget *withIcon = pageOfWidth(60);
    group.addTab(withIcon);
    EXPECT_EQ(bar->tabSize(group.tabOf(withIcon)).width(), 60);
    EXPECT_EQ(bar->tabSize(group.tabOf(withIcon)).height(), std::max(16, fm.height()) + 5);
}

TEST(VeskTabBar, WidestTabsShrinkFirst)
{
    struct Case { std::vector<int> natural; int barWidth; };
    const Case cases[] = {
        {{100, 80, 60}, 200},
        {{100, 80, 60}, 260},
        {{50, 120, 50, 90}, 230},
        {{70, 70, 70}, 150},
    };
    for (const Case &c : cases) {
        VeskTabBar bar;
        bar.resize(c.barWidth, 30);
        for (int w : c.natural) {
            auto *tab = new VeskTab(pageOfWidth(w, &bar));
            bar.addTab(tab);
        }
        bar.layoutTabs();
        const std::vector<int> expected = expectedWidths(c.natural, c.barWidth);
        int x = 4;
        for (size_t i = 0; i < c.natural.size(); ++i) {
            const QRect r = bar.tabAt(int(i))->rect();
            EXPECT_EQ(r.width(), expected[i]) << "bar " << c.barWidth << " tab " << i;
            EXPECT_EQ(r.left(), x);
            x += r.width();
        }
    }
    // The example of the layout rule.
    EXPECT_EQ(expectedWidths({100, 80, 60}, 200), (std::vector<int>{66, 66, 60}));
}

TEST(VeskTabBar, HiddenTabsTakeNoRoom)
{
    VeskTabBar bar;
    bar.resize(500, 30);
    QWidget owner;
    for (int w : {60, 70, 80})
        bar.addTab(new VeskTab(pageOfWidth(w, &owner)));
    VeskTab *middle = bar.tabAt(1);
    bar.hideTab(middle);
    bar.layoutTabs();
    EXPECT_EQ(middle->rect().width(), 0);
    EXPECT_EQ(middle->rect().left(), 0);
    EXPECT_EQ(bar.tabAt(2)->rect().left(), 4 + 60);
    EXPECT_EQ(bar.selectTab(QPoint(1, 5)), nullptr);
    EXPECT_EQ(bar.visibleCount(), 2);
    bar.resize(100, 30);   // the shrinking branch as well
    bar.layoutTabs();
    EXPECT_EQ(middle->rect().width(), 0);
    EXPECT_EQ(bar.tabAt(0)->rect().width() + bar.tabAt(2)->rect().width(), 100 - 8);
}

TEST(VeskTabBar, InsertionNeverChangesTheCurrentTab)
{
    VeskTabBar bar;
    QWidget owner;
    QSignalSpy selected(&bar, &VeskTabBar::selected);
    const int first = bar.addTab(new VeskTab(pageOfWidth(50, &owner)));
    EXPECT_EQ(bar.currentTab(), first);
    const int second = bar.insertTab(new VeskTab(pageOfWidth(50, &owner)), 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(bar.currentTab(), first);
    EXPECT_EQ(bar.indexOf(second), 0);
    EXPECT_EQ(selected.count(), 0);
    bar.setCurrentTab(second);
    EXPECT_EQ(bar.currentTab(), second);
    EXPECT_EQ(selected.count(), 1);
    bar.setCurrentTab(second);
    EXPECT_EQ(selected.count(), 1);
    bar.setCurrentTab(12345);
    EXPECT_EQ(bar.currentTab(), second);
    EXPECT_EQ(bar.tab(12345), nullptr);
    EXPECT_EQ(bar.indexOf(12345), -1);
}

TEST(VeskTabBar, HidingMovesTheCurrentTabRightThenLeft)
{
    VeskTabBar bar;
    bar.resize(600, 30);
    QWidget owner;
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(bar.addTab(new VeskTab(pageOfWidth(50, &owner))));
    QSignalSpy last(&bar, &VeskTabBar::lastTabHidden);
    bar.setCurrentTab(ids[0]);
    bar.hideTab(ids[1]);   // not the current one: the current tab still moves right of it
    EXPECT_EQ(bar.currentTab(), ids[2]);
    bar.hideTab(ids[3]);
    EXPECT_EQ(bar.currentTab(), ids[2]);   // nothing to the right: the nearest on the left
    bar.hideTab(ids[2]);
    EXPECT_EQ(bar.currentTab(), ids[0]);
    EXPECT_EQ(last.count(), 0);
    bar.hideTab(ids[0]);
    EXPECT_EQ(last.count(), 1);
    EXPECT_FALSE(bar.isTabVisible(ids[0]));
    bar.setCurrentTab(ids[3]);   // showing makes it visible again
    EXPECT_TRUE(bar.isTabVisible(ids[3]));
}

TEST(VeskTabBar, DisablingTheCurrentTabMovesToTheNearestCentre)
{
    VeskTabBar bar;
    bar.resize(600, 30);
    QWidget owner;
    std::vector<int> ids;
    for (int w : {50, 200, 60, 50})
        ids.push_back(bar.addTab(new VeskTab(pageOfWidth(w, &owner))));
    bar.setCurrentTab(ids[2]);
    QSignalSpy selected(&bar, &VeskTabBar::selected);
    bar.setTabEnabled(ids[2], false);
    EXPECT_EQ(bar.currentTab(), ids[3]);   // centre 64 px away, the 200-wide one 130
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), ids[3]);
    bar.setTabEnabled(ids[0], false);   // not current: nothing moves
    EXPECT_EQ(bar.currentTab(), ids[3]);
    EXPECT_EQ(selected.count(), 1);
}

TEST(VeskTabBar, BoldCurrentTabIsMeasuredBold)
{
    VeskTabGroup group;
    group.resize(600, 100);
    group.show();
    QWidget *a = captioned("Registers and Memory");
    QWidget *b = captioned("Registers and Memory");
    group.addTab(a);
    group.addTab(b);
    VeskTabBar *bar = group.tabBar();
    bar->setBoldCurrentTab(true);
    bar->layoutTabs();
    EXPECT_GT(group.tabOf(a)->rect().width(), group.tabOf(b)->rect().width());
    bar->setCurrentTab(group.tabOf(b));
    EXPECT_GT(group.tabOf(b)->rect().width(), group.tabOf(a)->rect().width());
}

TEST(VeskTabBar, CaptionChangesRelayout)
{
    VeskTabGroup group;
    group.resize(600, 100);
    QWidget *page = captioned("A");
    group.addTab(page);
    const int before = group.tabOf(page)->rect().width();
    page->setWindowTitle("A much longer caption");
    EXPECT_GT(group.tabOf(page)->rect().width(), before);
    EXPECT_EQ(group.tabOf(page)->text(), "A much longer caption");
}

class TabDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 300);
        auto *layout = new QHBoxLayout(&window);
        left = new VeskTabGroup(&window);
        right = new VeskTabGroup(&window);
        left->setTabHideMode(VeskTabGroup::NeverHide);
        right->setTabHideMode(VeskTabGroup::NeverHide);
        layout->addWidget(left);
        layout->addWidget(right);
        for (const char *c : {"One", "Two", "Three"})
            left->addTab(captioned(c));
        right->addTab(captioned("Other"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QPoint centreOf(VeskTabGroup *group, int index) const
    {
        return group->tabBar()->mapToGlobal(group->tabBar()->tabAt(index)->rect().center());
    }

    QWidget window;
    VeskTabGroup *left = nullptr;
    VeskTabGroup *right = nullptr;
};

TEST_F(TabDragTest, DragOverATabOfTheSameBarReorders)
{
    VeskTabBar *bar = left->tabBar();
    QWidget *one = left->page(0);
    pressAt(bar, bar->tabAt(0)->rect().center());
    EXPECT_EQ(left->currentPageIndex(), 0);
    dragTo(bar, centreOf(left, 2));
    EXPECT_EQ(left->page(2), one);
    EXPECT_EQ(left->page(0)->windowTitle(), "Two");
    EXPECT_EQ(left->currentPage(), one);
    releaseAt(bar, centreOf(left, 2));
    EXPECT_EQ(left->count(), 3);
}

TEST_F(TabDragTest, DragOverAnotherGroupMovesThePage)
{
    VeskTabBar *bar = left->tabBar();
    QWidget *two = left->page(1);
    QSignalSpy closed(left, &VeskTabGroup::childClosed);
    pressAt(bar, bar->tabAt(1)->rect().center());
    dragTo(bar, centreOf(right, 0));
    EXPECT_EQ(left->count(), 2);
    EXPECT_EQ(left->indexOf(two), -1);
    EXPECT_EQ(right->count(), 2);
    EXPECT_EQ(right->indexOf(two), 0);
    EXPECT_EQ(right->currentPage(), two);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(two->parentWidget(), right->stack());
    releaseAt(bar, centreOf(right, 0));
}

TEST_F(TabDragTest, DragOffEveryStripHidesThePage)
{
    VeskTabBar *bar = left->tabBar();
    QWidget *three = left->page(2);
    pressAt(bar, bar->tabAt(2)->rect().center());
    dragTo(bar, left->stack()->mapToGlobal(QPoint(50, 50)));
    EXPECT_TRUE(three->isHidden());
    releaseAt(bar, left->stack()->mapToGlobal(QPoint(50, 50)));
}

TEST_F(TabDragTest, PressOutsideEveryTabChangesNothing)
{
    VeskTabBar *bar = left->tabBar();
    const int current = bar->currentTab();
    pressAt(bar, QPoint(bar->width() - 3, 3));
    dragTo(bar, centreOf(right, 0));
    EXPECT_EQ(left->count(), 3);
    EXPECT_EQ(bar->currentTab(), current);
}

TEST_F(TabDragTest, RightReleaseMakesCurrentAndAsksForTheMenu)
{
    VeskTabBar *bar = left->tabBar();
    QSignalSpy byId(bar, qOverload<int, const QPoint &>(&VeskTabBar::contextMenuRequested));
    QSignalSpy byPage(left, &VeskTabGroup::tabContextMenuRequested);
    const QPoint at = bar->tabAt(1)->rect().center();
    releaseAt(bar, bar->mapToGlobal(at), Qt::RightButton);
    EXPECT_EQ(bar->currentTab(), bar->tabAt(1)->identifier());
    ASSERT_EQ(byId.count(), 1);
    EXPECT_EQ(byId.at(0).at(0).toInt(), bar->tabAt(1)->identifier());
    ASSERT_EQ(byPage.count(), 1);
    EXPECT_EQ(byPage.at(0).at(0).value<QWidget *>(), left->page(1));
    EXPECT_EQ(byPage.at(0).at(1).toPoint(), bar->mapToGlobal(at));
}
