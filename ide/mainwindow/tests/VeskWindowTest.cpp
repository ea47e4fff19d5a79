// The main window as the constructor leaves it: layout, dock sites, document area, status bar.

#include "VeskWindowFixture.h"

#include "ide/actions/Actions.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskStatusBar.h"

using VeskWindowConstructionTest = VeskWindowFixture;

TEST_F(VeskWindowConstructionTest, BecomesTheProcessWindowWithItsActionTableAndHiddenDockSites)
{
    VeskWindow &w = window();
    EXPECT_EQ(veskWindow, &w);
    ASSERT_NE(actionTable, nullptr);
    EXPECT_EQ(actionTable->parent(), &w);
    EXPECT_FALSE(w.isVisible());
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(w.dockSite(i), nullptr) << i;
        EXPECT_TRUE(w.dockSite(i)->isHidden()) << i;
    }
    EXPECT_EQ(w.veskStatusBar()->objectName(), QStringLiteral("vesk-window-status-bar"));
}
