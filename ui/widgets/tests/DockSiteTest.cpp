#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskDockHeader.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskTabBar.h"
#include "ui/widgets/VeskTabGroup.h"

#include "TestMainWindow.h"
#include "WidgetTestSupport.h"

#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QToolButton>

class DockSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    TestMainWindow main;
};

TEST_F(DockSiteTest, SiteHoldsSeveralWindowsAndFollowsTheCurrentCaption)
{
    VeskDockSite *site = main.sites[0];
    EXPECT_TRUE(site->isHidden());   // hidden until a window is shown
    QWidget *project = main.addToolWindow(0, "Project Explorer");
    QWidget *symbols = main.addToolWindow(0, "Symbol Browser");
    EXPECT_TRUE(site->isVisible());
    EXPECT_EQ(site->tabGroup()->count(), 2);
    EXPECT_EQ(site->tabGroup()->tabPosition(), VeskTabGroup::Bottom);
    EXPECT_EQ(site->header()->windowTitle(), "Symbol Browser");
    site->tabGroup()->showPage(project);
    EXPECT_EQ(site->header()->windowTitle(), "Project Explorer");
    EXPECT_FALSE(site->tabGroup()->tabBar()->isHidden());
    (void)symbols;
}

TEST_F(DockSiteTest, CloseHidesOnlyTheCurrentWindowAndTheLastHidesTheSite)
{
    VeskDockSite *site = main.sites[1];
    QWidget *a = main.addToolWindow(1, "Watch");
    QWidget *b = main.addToolWindow(1, "Locals");
    QSignalSpy hidden(site, &VeskDockSite::tabHidden);
    site->header()->closeButton()->click();
    ASSERT_EQ(hidden.count(), 1);
    EXPECT_EQ(hidden.at(0).at(0).value<QWidget *>(), b);
    EXPECT_TRUE(site->tabGroup()->isTabShown(a));
    EXPECT_FALSE(site->tabGroup()->isTabShown(b));
    EXPECT_TRUE(site->isVisible());
    site->hideTab();
    EXPECT_EQ(hidden.count(), 2);
    EXPECT_TRUE(site->isHidden());
    site->hideTab();   // nothing current: nothing happens
    EXPECT_EQ(hidden.count(), 2);
}

TEST_F(DockSiteTest, HideAllTabs)
{
    VeskDockSite *site = main.sites[4];
    main.addToolWindow(4, "Registers");
    main.addToolWindow(4, "Memory");
    main.addToolWindow(4, "Call Stack");
    QSignalSpy hidden(site, &VeskDockSite::tabHidden);
    site->hideAllTabs();
    EXPECT_EQ(hidden.count(), 3);
    EXPECT_EQ(site->tabGroup()->tabBar()->visibleCount(), 0);
    EXPECT_TRUE(site->isHidden());
}

TEST_F(DockSiteTest, CollapseAndExpand)
{
    VeskDockSite *site = main.sites[2];
    main.addToolWindow(2, "Breakpoints");
    site->collapseDock();
    EXPECT_TRUE(site->tabGroup()->isHidden());
    EXPECT_EQ(site->header()->expandState(), 1);
    EXPECT_EQ(site->maximumHeight(), site->header()->minimumSizeHint().height());
    site->expandDock();
    EXPECT_FALSE(site->tabGroup()->isHidden());
    EXPECT_EQ(site->header()->expandState(), 2);
    EXPECT_GT(site->maximumHeight(), 10000);
    site->setMaximumHeight(300);
    site->expandDock();   // already expanded: nothing changes
    EXPECT_EQ(site->maximumHeight(), 300);
}

TEST_F(DockSiteTest, HeaderLookAndGeometry)
{
    VeskDockSite *site = main.sites[0];
    main.addToolWindow(0, "Project Explorer");
    VeskDockHeader *header = site->header();
    const int spacing = header->fontMetrics().lineSpacing();
    EXPECT_EQ(header->height(), spacing + 4);
    EXPECT_EQ(header->closeButton()->geometry(), QRect(header->width() - 16, 2, 13, 13));
    EXPECT_EQ(header->closeButton()->toolTip(), "Close");
    header->setCompact(true);
    EXPECT_EQ(header->sizeHint().height(), spacing + 2);
    header->setCompact(false);

    const QPalette pal = header->palette();
    QImage inactive = grabImage(header);
    EXPECT_EQ(rgbAt(inactive, 0, 5), rgbOf(pal.color(QPalette::Mid)));
    EXPECT_EQ(rgbAt(inactive, 30, 3), rgbOf(pal.color(QPalette::Button)));
    site->setActive(true);
    QImage active = grabImage(header);
    EXPECT_EQ(rgbAt(active, 30, 3), rgbOf(pal.color(QPalette::Dark)));
    EXPECT_EQ(rgbAt(active, 0, 5), rgbOf(pal.color(QPalette::Shadow)));
    EXPECT_EQ(header->closeButton()->palette().color(QPalette::Active, QPalette::Button), pal.color(QPalette::Dark));
    // The caption is drawn bold in the light colour while active.
    bool light = false;
    for (int x = 4; x < 60 && !light; ++x)
        for (int y = 2; y < active.height() - 2 && !light; ++y)
            light = rgbAt(active, x, y) == rgbOf(pal.color(QPalette::Light));
    EXPECT_TRUE(light);
}

TEST_F(DockSiteTest, BottomSiteHeaderRunsVertically)
{
    VeskDockSite *bottom = main.sites[3];
    main.addToolWindow(3, "Build Log");
    VeskDockHeader *header = bottom->header();
    EXPECT_TRUE(header->isVertical());
    EXPECT_LT(header->x(), bottom->tabGroup()->x());
    EXPECT_EQ(header->width(), header->fontMetrics().lineSpacing() + 4);
    EXPECT_EQ(header->closeButton()->pos(), QPoint(2, 2));
    // The caption reads bottom to top: its ink lies near the bottom of the header.
    const QImage image = grabImage(header);
    int lowest = -1, highest = image.height();
    const QRgb bg = rgbOf(header->palette().color(QPalette::Button));
    const QRgb outline = rgbOf(header->palette().color(QPalette::Mid));
    for (int y = 20; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (rgbAt(image, x, y) != bg && rgbAt(image, x, y) != outline) {
                lowest = std::max(lowest, y);
                highest = std::min(highest, y);
            }
    EXPECT_GT(lowest, image.height() - 12);
    EXPECT_LT(highest, lowest);
}

TEST_F(DockSiteTest, HeaderRightClickAsksForTheCurrentWindowsMenu)
{
    VeskDockSite *site = main.sites[5];
    QSignalSpy menu(site, &VeskDockSite::tabContextMenuRequested);
    QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(100, 100));
    QApplication::sendEvent(site->header(), &none);
    EXPECT_EQ(menu.count(), 0);   // no current window
    QWidget *w = main.addToolWindow(5, "Terminal");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(100, 120));
    QApplication::sendEvent(site->header(), &event);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).value<QWidget *>(), w);
    EXPECT_EQ(menu.at(0).at(1).toPoint(), QPoint(100, 120));
}

TEST_F(DockSiteTest, ShowWindowExpandsAndRaises)
{
    VeskDockSite *site = main.sites[6];
    QWidget *a = main.addToolWindow(6, "Output");
    QWidget *b = main.addToolWindow(6, "Find Results");
    site->collapseDock();
    site->hide();
    main.showWindow(a, true);
    EXPECT_TRUE(site->isVisible());
    EXPECT_FALSE(site->tabGroup()->isHidden());
    EXPECT_EQ(site->tabGroup()->currentPage(), a);
    (void)b;
}

TEST(DockHeaderPictures, CloseButtonShowsTheEmbeddedCrossOfItsState)
{
    VeskDockHeader header(false);
    const auto shown = [&] { return header.closeButton()->icon().pixmap(QSize(8, 7)).toImage(); };
    EXPECT_EQ(shown(), iconDockClose()->toImage());
    header.setActive(true);
    EXPECT_EQ(shown(), iconDockCloseActive()->toImage());
    header.setActive(false);
    EXPECT_EQ(shown(), iconDockClose()->toImage());
}
