// The tool windows' parts that start-up and the scripts rely on.

#include "debugger/script/BuiltinScript.h"
#include "debugger/script/JavaScriptConsole.h"
#include "ide/windows/tools/JavaScriptConsoleWindow.h"
#include "ide/windows/tools/TipOfTheDay.h"
#include "script/ESContext.h"
#include "ui/settings/tests/SettingsFixture.h"

#include <QDate>

#include <gtest/gtest.h>

// Adds nothing to SettingsFixture; it gives the tip tests a suite name of their own.
class TipOfTheDayTest : public SettingsFixture
{
};

TEST_F(TipOfTheDayTest, IndexOutsideTheTableShowsTipOneAndIsStored)
{
    // Registered before the tip object is used, since the loop below reads the stored index back
    // from these settings.
    makeSettings<ARMKestrunEnvironmentSettings>();
    TipOfTheDay tip;
    ASSERT_EQ(tip.tips().size(), 15);
    const struct
    {
        // With 15 tips the valid indexes run from 0 to 14. Anything outside, such as 15 or -1,
        // becomes 1 and not 0.
        int index;
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {14, 14}, {15, 1}, {99, 1}, {-1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        tip.setTip(c.index);
        EXPECT_EQ(tip.currentTip(), c.shown);
        EXPECT_EQ(setting("Environment/General/Tip of the Day/Index")->intValue(), c.shown);
        EXPECT_TRUE(tip.html().contains(QStringLiteral("<B>Did you know...</B>&nbsp;&nbsp;&nbsp;")
                                        + tip.tips().at(c.shown)));
    }
    // Stepping wraps between 14 and 1 in both directions, leaving out tip 0, the first-day text.
    tip.setTip(14);
    tip.nextTip();
    EXPECT_EQ(tip.currentTip(), 1);
    tip.prevTip();
    EXPECT_EQ(tip.currentTip(), 14);
    EXPECT_TRUE(tip.tips().front().startsWith(QStringLiteral("This is your first day using <b>")));
}

TEST(ToolWindowsTest, ScriptEchoReachesTheConsoleWindowWhileItExists)
{
    std::unique_ptr<ESContext> context(ESContext::create());
    auto builtin = installBuiltinScript(context.get(), {});
    {
        // The inner block ends the window's life before the checks that follow it.
        JavaScriptConsoleWindow console;
        EXPECT_EQ(javaScriptConsole(), &console);
        context->evaluate(QStringLiteral("Script.Echo('hello from a script');"));
        // Stops the test here if there are fewer than two lines, so that lineCount() - 2 cannot go
        // negative.
        ASSERT_GE(console.lineCount(), 2);
        // above the prompt of the line being typed
        EXPECT_EQ(console.lineText(console.lineCount() - 2), QStringLiteral("hello from a script"));
        EXPECT_EQ(console.lineText(console.lineCount() - 1), QStringLiteral(">"));
    }
    // Checked separately because dynamic_cast on a null pointer also gives null, which would let
    // the next check pass with no console at all.
    EXPECT_NE(javaScriptConsole(), nullptr);
    // The default console again, not the destroyed window.
    EXPECT_EQ(dynamic_cast<JavaScriptConsoleWindow *>(javaScriptConsole()), nullptr);
}
