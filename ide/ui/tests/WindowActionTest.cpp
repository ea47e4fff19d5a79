// Window actions show, focus and slide their dock window through the main window.

#include "UiTestSupport.h"

#include "ide/ui/WindowAction.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Puts two line edits as tabs into the bottom dock site, index 3, with Output hidden and Terminal
// in front, so that bringing up Output is a visible change.
class WindowActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.show();
        output = new QLineEdit;
        output->setWindowTitle(QStringLiteral("Output"));
        other = new QLineEdit;
        other->setWindowTitle(QStringLiteral("Terminal"));
        main.sites[3]->insertTab(output, -1, false);
        main.sites[3]->insertTab(other, -1, true);
        output->hide();
        QApplication::processEvents();
        view = new VeskAction(QStringLiteral("Output"), QStringLiteral("&Output"), QKeySequence(), &main,
                              "ShowOutputWindow");
        action = new WindowAction(&main, output);
        // The view command reaches the window through this connection, so activating it tests the
        // same path as a menu click.
        QObject::connect(view, &VeskAction::activated, action, &WindowAction::focus);
    }

    StandInMainWindow main;
    QLineEdit *output = nullptr;
    QLineEdit *other = nullptr;
    VeskAction *view = nullptr;
    WindowAction *action = nullptr;
};

} // namespace

TEST_F(WindowActionTest, ViewCommandShowsRaisesAndFocusesTheWindowEveryTime)
{
    // A widget has the keyboard focus only in the active window, so the hasFocus() check below
    // depends on this.
    QApplication::setActiveWindow(&main);
    for (int round = 0; round < 2; ++round) {
        // Terminal is brought forward in each round: the first round starts with Output hidden,
        // the second with it shown before but now behind.
        main.sites[3]->tabGroup()->showPage(other, true);
        view->activate();
        QApplication::processEvents();
        EXPECT_TRUE(output->isVisible()) << round;
        EXPECT_EQ(main.sites[3]->tabGroup()->currentPage(), output) << round;
        EXPECT_EQ(main.focused, output) << round;
        // Focus arrives through events, so the check polls for up to two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return output->hasFocus(); }, 2000)) << round;
    }
}

TEST_F(WindowActionTest, ShowShowsWithoutMovingTheFocus)
{
    other->setFocus();
    action->show();
    QApplication::processEvents();
    EXPECT_TRUE(output->isVisible());
    // Still null, which shows that show() did not go through the host's focusWindow.
    EXPECT_EQ(main.focused, nullptr);
}

TEST_F(WindowActionTest, SlideWaitsHalfASecondAndUnslideCancelsIt)
{
    action->slide();
    EXPECT_EQ(main.pendingSlide(), output);
    QTest::qWait(UiHost::slideDelayMs / 2);
    main.unslide();
    // Together with the first wait this is one and a half delays after slide(), past the moment
    // when a slide still pending would have shown the window.
    QTest::qWait(UiHost::slideDelayMs);
    EXPECT_FALSE(output->isVisible());

    action->slide();
    EXPECT_FALSE(output->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return output->isVisible(); }, 3 * UiHost::slideDelayMs));
}

TEST_F(WindowActionTest, ClosedWindowLeavesTheSlotsIdle)
{
    // The action outlives its window; afterwards window() must give null and the three slots must
    // do nothing.
    delete output;
    output = nullptr;
    action->show();
    action->focus();
    action->slide();
    EXPECT_EQ(main.focused, nullptr);
    EXPECT_EQ(action->window(), nullptr);
}
