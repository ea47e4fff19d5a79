#include "ui/widgets/DockingDrag.h"
#include "ui/widgets/VeskDockHeader.h"
#include "ui/widgets/VeskFloatingWindow.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ui/widgets/VeskToolButton.h"

#include "TestMainWindow.h"
#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QToolButton>

class DockingDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.move(100, 100);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        registers = main.addToolWindow(4, "Registers");
        memory = main.addToolWindow(4, "Memory");
        watch = main.addToolWindow(5, "Watch");
        for (VeskDockSite *site : main.sites) {
            QObject::connect(site, &VeskDockSite::dockedWidget, [this](VeskDockSite *s, QWidget *w) {
                docked.append({s, w});
            });
            QObject::connect(site, &VeskDockSite::undockedWidget, [this](VeskDockSite *s, QWidget *w) {
                undocked.append({s, w});
            });
        }
        QApplication::processEvents();
    }

    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPoint headerPoint(VeskDockSite *site) const { return QPoint(30, site->header()->height() / 2); }
    QPoint outside() const { return main.mapToGlobal(QPoint(main.width() + 150, 200)); }
    VeskFloatingWindow *floatingOf(QWidget *page) const
    {
        return qobject_cast<VeskFloatingWindow *>(page->parentWidget());
    }

    TestMainWindow main;
    QWidget *registers = nullptr;
    QWidget *memory = nullptr;
    QWidget *watch = nullptr;
    QList<QPair<VeskDockSite *, QWidget *>> docked, undocked;
};

TEST_F(DockingDragTest, PressAndReleaseOnlyUndocks)
{
    VeskDockHeader *header = main.sites[4]->header();
    pressAt(header, headerPoint(main.sites[4]));
    EXPECT_TRUE(DockingDrag::instance().isArmed());
    EXPECT_EQ(header->cursor().shape(), Qt::SizeAllCursor);
    releaseAt(header, header->mapToGlobal(headerPoint(main.sites[4])));
    EXPECT_FALSE(DockingDrag::instance().isArmed());
    EXPECT_EQ(header->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(undocked.size(), 1);
    EXPECT_EQ(undocked.at(0).first, main.sites[4]);
    EXPECT_EQ(undocked.at(0).second, memory);
    EXPECT_TRUE(docked.isEmpty());
    EXPECT_EQ(main.sites[4]->tabGroup()->indexOf(memory), 1);
}

TEST_F(DockingDragTest, DragOverAnotherSiteDocksThereAtOnce)
{
    VeskDockHeader *header = main.sites[4]->header();
    pressAt(header, headerPoint(main.sites[4]));
    const QPoint over = main.sites[5]->tabGroup()->mapToGlobal(QPoint(40, 40));
    dragTo(header, over);
    EXPECT_EQ(main.sites[4]->tabGroup()->indexOf(memory), -1);
    EXPECT_GE(main.sites[5]->tabGroup()->indexOf(memory), 0);
    EXPECT_EQ(main.sites[5]->tabGroup()->currentPage(), memory);
    ASSERT_EQ(docked.size(), 1);
    EXPECT_EQ(docked.at(0).first, main.sites[5]);
    // The drag goes on from there: back over the first site moves it back.
    dragTo(header, main.sites[4]->tabGroup()->mapToGlobal(QPoint(40, 40)));
    EXPECT_GE(main.sites[4]->tabGroup()->indexOf(memory), 0);
    EXPECT_EQ(docked.size(), 2);
    releaseAt(header, main.sites[4]->tabGroup()->mapToGlobal(QPoint(40, 40)));
}

TEST_F(DockingDragTest, DragOffEverySiteFloatsAndMovesByTheMouse)
{
    VeskDockSite *site = main.sites[4];
    VeskDockHeader *header = site->header();
    const QPoint press = header->mapToGlobal(headerPoint(site));
    const QPoint offset = site->mapToGlobal(QPoint(0, 0)) - press;
    pressAt(header, headerPoint(site));
    dragTo(header, outside());
    VeskFloatingWindow *floating = floatingOf(memory);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isWindow());
    EXPECT_TRUE(floating->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(floating->pos(), outside() + offset);
    EXPECT_EQ(floating->header()->windowTitle(), "Memory");
    EXPECT_EQ(site->tabGroup()->indexOf(memory), -1);
    EXPECT_EQ(DockingDrag::instance().mode(), 1);
    dragTo(header, outside() + QPoint(30, 12));
    EXPECT_EQ(floating->pos(), outside() + offset + QPoint(30, 12));
    releaseAt(header, outside() + QPoint(30, 12));
    EXPECT_TRUE(floating->isVisible());   // stays open after the drag
}

TEST_F(DockingDragTest, FloatingWindowsDockInTheEdgeZones)
{
    struct Case { QPoint local; int site; };
    const QSize size = main.size();
    const Case cases[] = {
        {QPoint(10, 250), 0},                                   // left band
        {QPoint(size.width() - 20, 250), 4},                    // right band
        {QPoint(400, size.height() - 20), 3},                   // bottom band
        {QPoint(20, size.height() - 20), 0},                    // left wins over bottom
        {QPoint(size.width() - 10, size.height() - 10), 4},     // right wins over bottom
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.site);
        // Float the watch window first, then drag its own header into the zone.
        VeskDockSite *source = main.sites[5]->tabGroup()->indexOf(watch) >= 0 ? main.sites[5] : nullptr;
        for (VeskDockSite *s : main.sites)
            if (s->tabGroup()->indexOf(watch) >= 0)
                source = s;
        ASSERT_NE(source, nullptr);
        source->tabGroup()->showPage(watch);
        pressAt(source->header(), headerPoint(source));
        dragTo(source->header(), outside());
        releaseAt(source->header(), outside());
        VeskFloatingWindow *floating = floatingOf(watch);
        ASSERT_NE(floating, nullptr);
        VeskDockHeader *fh = floating->header();
        pressAt(fh, QPoint(20, 5));
        EXPECT_EQ(DockingDrag::instance().mode(), 1);
        const QPoint target = main.pos() + c.local;
        // The documents area lies under the left and bottom bands once their sites are empty.
        dragTo(fh, target);
        EXPECT_GE(main.sites[c.site]->tabGroup()->indexOf(watch), 0);
        EXPECT_TRUE(main.sites[c.site]->isVisible());
        EXPECT_EQ(DockingDrag::instance().mode(), 2);
        releaseAt(fh, target);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DockingDragTest, CloseHidesAndReportsAndShowingBringsTheFrameBack)
{
    VeskDockHeader *header = main.sites[5]->header();
    pressAt(header, headerPoint(main.sites[5]));
    dragTo(header, outside());
    releaseAt(header, outside());
    VeskFloatingWindow *floating = floatingOf(watch);
    ASSERT_NE(floating, nullptr);
    QSignalSpy closed(floating, &VeskFloatingWindow::floatClosed);
    floating->header()->closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(floating->isVisible());
    ASSERT_EQ(main.closedFloats.size(), 1);
    EXPECT_EQ(main.closedFloats.at(0)->widget(), watch);
    watch->hide();
    watch->show();
    EXPECT_TRUE(floating->isVisible());
    // Closed another way (the window manager's close key, a plain close()): reported the same.
    static_cast<QWidget *>(floating)->close();
    EXPECT_EQ(closed.count(), 2);
    EXPECT_FALSE(floating->isVisible());
    EXPECT_EQ(main.closedFloats.size(), 2);
    // Windows the toolkit closes after the main window has gone keep their recorded state.
    watch->hide();
    watch->show();
    main.closing = true;
    static_cast<QWidget *>(floating)->close();
    EXPECT_EQ(closed.count(), 2);
    EXPECT_FALSE(floating->isVisible());
    main.closing = false;
}

TEST(VeskFloatingWindow, ResizeZonesAndCursors)
{
    struct Case { QPoint p; int zone; Qt::CursorShape cursor; };
    const int w = 200, h = 150;
    const Case cases[] = {
        {QPoint(1, 10), 0, Qt::SizeFDiagCursor}, {QPoint(1, 19), 0, Qt::SizeFDiagCursor},
        {QPoint(1, 20), 3, Qt::SizeHorCursor},   {QPoint(2, 140), 6, Qt::SizeBDiagCursor},
        {QPoint(50, 1), 1, Qt::SizeVerCursor},   {QPoint(190, 0), 2, Qt::SizeBDiagCursor},
        {QPoint(198, 50), 5, Qt::SizeHorCursor}, {QPoint(199, 50), 5, Qt::SizeHorCursor},
        {QPoint(197, 50), 4, Qt::ArrowCursor},   {QPoint(50, 148), 7, Qt::SizeVerCursor},
        {QPoint(198, 148), 8, Qt::SizeFDiagCursor}, {QPoint(100, 100), 4, Qt::ArrowCursor},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VeskFloatingWindow::resizeZone(c.p, w, h), c.zone) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(VeskFloatingWindow::zoneCursor(c.zone), c.cursor);
    }
}

TEST(VeskFloatingWindow, ResizingStopsAtTheMinimumSize)
{
    auto *content = new QWidget;
    content->setWindowTitle("Memory");
    content->resize(200, 150);
    VeskFloatingWindow window(content);
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    window.setGeometry(300, 300, 200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.widget(), content);
    // Bottom-right corner, far up and left: 100 × 70.
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(198, 148), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&window, QEvent::MouseMove, QPoint(198 - 500, 148 - 500), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.size(), QSize(100, 70));
    EXPECT_EQ(window.pos(), QPoint(300, 300));
    sendMouse(&window, QEvent::MouseButtonRelease, QPoint(198 - 500, 148 - 500), Qt::LeftButton, Qt::NoButton);
    // Top-left corner, far down and right: 101 × 71 with the bottom-right corner fixed.
    window.setGeometry(300, 300, 200, 150);
    const QPoint bottomRight = window.geometry().bottomRight();
    sendMouse(&window, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&window, QEvent::MouseMove, QPoint(400, 400), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.size(), QSize(101, 71));
    EXPECT_EQ(window.geometry().bottomRight(), bottomRight);
    sendMouse(&window, QEvent::MouseButtonRelease, QPoint(400, 400), Qt::LeftButton, Qt::NoButton);
    // Hovering shows the cursor of the zone under the mouse.
    sendMouse(&window, QEvent::MouseMove, QPoint(window.width() - 1, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    sendMouse(&window, QEvent::MouseMove, QPoint(window.width() - 3, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST(VeskToolButton, ReportsEnterAndLeave)
{
    VeskToolButton button(nullptr, "slide");
    QSignalSpy entered(&button, &VeskToolButton::entered);
    QSignalSpy left(&button, &VeskToolButton::left);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(entered.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(left.count(), 1);
}
