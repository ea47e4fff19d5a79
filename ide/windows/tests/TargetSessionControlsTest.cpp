// The debugger main window's target controls: the cycle counter's arithmetic and pane, the
// simulated interrupt sources of the connected target and the state of the interrupt commands.

#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/targets/TargetSessionControls.h"
#include "target/tests/HostMemoryTarget.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskAction.h"

#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A target whose count the test sets, with two interrupt sources whose raising is noted.
class CountingTarget : public hosttarget::HostMemoryTarget
{
public:
    // The capability bits are fixed for the target's lifetime, so a test that needs other
    // abilities connects another CountingTarget rather than changing this one.
    CountingTarget(std::uint32_t capabilities, QObject *parent = nullptr)
        : HostMemoryTarget(parent, QStringLiteral("Counter")), m_capabilities(capabilities)
    {
    }
    std::uint32_t capabilities() const override { return m_capabilities; }
    // Hands out the public field as it stands, so a test moves the target's progress by assigning
    // count, and nothing advances between two checks.
    std::uint32_t executionCount() override { return count; }
    int interruptCount() override { return 2; }
    // index runs from 0 to interruptCount() - 1, while number is the interrupt's own: index 0
    // gives 16 and index 1 gives 17. The label carries the menu mnemonic, the name does not.
    void interruptInfo(int index, int &number, QString &name, QString &label) override
    {
        number = index == 0 ? 16 : 17;
        name = index == 0 ? QStringLiteral("Timer") : QStringLiteral("UART");
        label = index == 0 ? QStringLiteral("&Timer") : QStringLiteral("&UART");
    }
    // Notes the interrupt number, not the index, in the order of the calls, so a test can compare
    // the whole history at once.
    void raiseInterrupt(int number) override { raised << number; }

    std::uint32_t count = 0;
    QList<int> raised;

private:
    std::uint32_t m_capabilities;
};

} // namespace

TEST(TargetSessionControlsTest, TheInterruptTogglesShowTheirTextsKeysAndHelp)
{
    QWidget window;
    // The controls belong to the window through their parent and are deleted with it, so the tests
    // never delete them.
    auto *controls = new TargetSessionControls(&window);
    // The key texts are two-stroke sequences: "Ctrl+T, N" means Ctrl+T followed by N.
    const struct
    {
        VeskAction *toggle;
        const char *text, *menuText, *name, *keys, *status, *help;
    } cases[] = {
        {controls->enableInterruptsAction(), "Enable Interrupt Processing", "&Enable Interrupt Processing",
         "DebugEnableInterrupts", "Ctrl+T, N", "Allows interrupts to be processed by the CPU",
         "<b>Enable&nbsp;Interrupt&nbsp;Processing&nbsp;(Debug&nbsp;Toolbar)</b><p>Allows interrupts to be accepted "
         "by the CPU by manipulating the appropriate bit in the processor status register."},
        {controls->disableInterruptsAction(), "Disable Interrupt Processing", "&Disable Interrupt Processing",
         "DebugDisableInterrupts", "Ctrl+T, X", "Prohibits interrupt processing by the CPU",
         "<b>Disable&nbsp;Interrupt&nbsp;Processing&nbsp;(Debug&nbsp;Toolbar)</b><p>Prohibits interrupts from being "
         "accepted by the CPU by manipulating the appropriate bit in the processor status register."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.toggle->iconText(), QString::fromLatin1(c.text));
        EXPECT_EQ(c.toggle->text(), QString::fromLatin1(c.menuText));
        EXPECT_EQ(c.toggle->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.toggle->shortcut().toString(), QString::fromLatin1(c.keys));
        EXPECT_EQ(c.toggle->statusTip(), QString::fromLatin1(c.status));
        EXPECT_EQ(c.toggle->whatsThis(), QString::fromLatin1(c.help));
        EXPECT_TRUE(c.toggle->isCheckable());
    }
    // The two exclude each other.
    controls->enableInterruptsAction()->setChecked(true);
    // Checking the second toggle must clear the first without a further call.
    controls->disableInterruptsAction()->setChecked(true);
    EXPECT_FALSE(controls->enableInterruptsAction()->isChecked());
}

TEST(TargetSessionControlsTest, CounterPausesResumesResetsAndWraps)
{
    QWidget window;
    // The pane is a local declared after its parent, so it is destroyed first and takes itself off
    // the window's list of children. Declared the other way round, the window would try to delete
    // an object on the stack.
    TextIconLabel pane(&window);
    auto *controls = new TargetSessionControls(&window);
    EXPECT_EQ(TargetSessionControls::of(&window), controls);
    controls->setCounterPane(&pane);
    window.show();
    // Without a target the commands are off and do nothing.
    EXPECT_FALSE(controls->cycleCounterResetAction()->isEnabled());
    // Calls the method directly, past the disabled action, to show that the method itself also
    // copes with having no target.
    controls->cycleCounterPause();
    EXPECT_EQ(controls->cycleCount(), 0u);
    EXPECT_FALSE(pane.isVisible());

    CountingTarget sim(0x11BF);
    // The count is set before connecting so that the first reading shows where counting starts:
    // 500, not 0.
    sim.count = 500;
    controls->targetConnected(&sim);
    EXPECT_TRUE(controls->cycleCounterResetAction()->isEnabled());
    EXPECT_TRUE(controls->cycleCounterPauseAction()->isEnabled());
    EXPECT_FALSE(controls->cycleCounterStartAction()->isEnabled());
    EXPECT_TRUE(pane.isVisible());
    // A connection counts from the target's zero: the count so far shows.
    EXPECT_EQ(controls->cycleCount(), 500u);
    EXPECT_EQ(controls->counterText(), QStringLiteral(" 500 Instructions "));

    // Each row sets the target's count, does the step and checks the display. Paused at 500, the
    // counter ignores the run from 1500 to 4000; after start, 4100 shows 500 + 100 = 600. Reset
    // also sets a paused counter running: from 4200 on, 1234567 shows 1230367. Differences are
    // taken modulo 2^32, so going from 0xFFFFFFF0 to 0x10 gives 0x20.
    const struct
    {
        const char *step;
        std::uint32_t targetCount;
        std::uint32_t shown;
        bool running;
    } steps[] = {
        {"reset", 1000, 0, true},     {"run", 1500, 500, true},   {"pause", 1500, 500, false},
        {"run", 4000, 500, false},    {"start", 4000, 500, true}, {"run", 4100, 600, true},
        {"pause", 4100, 600, false},  {"reset", 4200, 0, true},   {"run", 1234567, 1230367, true},
        {"reset", 0xFFFFFFF0u, 0, true}, {"run", 0x10, 0x20, true},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.step) + " " + std::to_string(s.targetCount));
        // The count must be in place before the action is triggered, because reset, pause and
        // start take the target's current count as their reference.
        sim.count = s.targetCount;
        const std::string step = s.step;
        // A "run" step matches no branch: only the target's count has moved.
        if (step == "reset")
            controls->cycleCounterResetAction()->trigger();
        else if (step == "pause")
            controls->cycleCounterPauseAction()->trigger();
        else if (step == "start")
            controls->cycleCounterStartAction()->trigger();
        EXPECT_EQ(controls->cycleCount(), s.shown);
        EXPECT_EQ(controls->isCounterRunning(), s.running);
        EXPECT_EQ(controls->cycleCounterPauseAction()->isEnabled(), s.running);
        EXPECT_EQ(controls->cycleCounterStartAction()->isEnabled(), !s.running);
    }
    sim.count = 1234567;
    controls->cycleCounterReset();
    sim.count = 1234567 + 1234;
    // The pane's text is brought up to date by this call before it is read; 1234 counts since the
    // reset appear with a thousands separator.
    controls->updateCounterPane();
    EXPECT_EQ(pane.segmentText(0), QStringLiteral(" 1,234 Instructions "));
    // A double click on the pane resets the counter; its menu holds start, pause and reset.
    QTest::mouseDClick(&pane, Qt::LeftButton);
    EXPECT_EQ(controls->cycleCount(), 0u);
    // The caller owns the menu and deletes it, while the entries are the controls' own actions, as
    // the pointer comparisons show.
    std::unique_ptr<QMenu> menu(controls->cycleCounterMenu());
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0], controls->cycleCounterStartAction());
    EXPECT_EQ(menu->actions()[2], controls->cycleCounterResetAction());

    // A hardware counter counts cycles; a target with neither hides the pane.
    CountingTarget jtag(0x17F | 0x200);
    jtag.count = 2000000;
    // A new target may be connected without disconnecting the old one; it replaces it, and the
    // count starts from the new target's own zero, 2,000,000 here.
    controls->targetConnected(&jtag);
    EXPECT_EQ(controls->counterText(), QStringLiteral(" 2,000,000 Cycles "));
    EXPECT_TRUE(pane.isVisible());
    CountingTarget loader(0x14F);
    controls->targetConnected(&loader);
    // The text is null, not just empty, when the target has no counter.
    EXPECT_TRUE(controls->counterText().isNull());
    EXPECT_FALSE(pane.isVisible());
    EXPECT_FALSE(controls->cycleCounterResetAction()->isEnabled());
    // The targets are locals that are destroyed before the window and its controls, so the last
    // one is disconnected while it still exists.
    controls->targetDisconnected();
    EXPECT_FALSE(controls->cycleCounterPauseAction()->isEnabled());
}

TEST(TargetSessionControlsTest, InterruptSourcesFollowTheConnectedTarget)
{
    QWidget window;
    auto *controls = new TargetSessionControls(&window);
    DropdownAction *raise = controls->raiseInterruptAction();
    EXPECT_EQ(raise->objectName(), QStringLiteral("DebugRaiseInterruptDropdown"));
    EXPECT_EQ(controls->enableInterruptsAction()->shortcut(),
              QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_T), QKeyCombination(Qt::Key_N)));
    CountingTarget sim(0x11BF);
    controls->targetConnected(&sim);
    ASSERT_EQ(controls->interruptActions().size(), 2);
    EXPECT_EQ(controls->interruptMenu()->actions().size(), 2);
    InterruptAction *timer = controls->interruptActions()[0];
    InterruptAction *uart = controls->interruptActions()[1];
    EXPECT_EQ(timer->number(), 16);
    // The first source is selected on connection, so there is something to raise without a choice
    // by the user.
    EXPECT_TRUE(timer->isChecked());
    EXPECT_FALSE(uart->isChecked());
    EXPECT_EQ(uart->statusTip(), QStringLiteral("Raise UART Interrupt"));
    EXPECT_EQ(controls->selectedInterrupt(), timer);
    // The text is built from the source's name and follows the selection; the label with its
    // mnemonic is not used here.
    EXPECT_EQ(raise->text(), QStringLiteral("Raise Timer Interrupt"));

    // Raising is for a running program only.
    controls->setRunState(3, false);
    EXPECT_FALSE(raise->isEnabled());
    controls->setRunState(2, false);
    EXPECT_TRUE(raise->isEnabled());
    raise->trigger();
    // Checking one source unchecks the other, and the next trigger raises the one now checked.
    // That is why sim.raised ends up as 16, then 17.
    uart->setChecked(true);
    EXPECT_FALSE(timer->isChecked());
    EXPECT_EQ(raise->text(), QStringLiteral("Raise UART Interrupt"));
    raise->trigger();
    EXPECT_EQ(sim.raised, (QList<int>{16, 17}));
    // Without a debugger the processing toggles stay off while stopped.
    controls->setRunState(3, false);
    EXPECT_FALSE(controls->enableInterruptsAction()->isEnabled());

    // A target without sources leaves the menu empty; disconnecting raises nothing.
    QPointer<InterruptAction> gone = timer;
    CountingTarget loader(0x14F);
    controls->targetConnected(&loader);
    // The old target's actions are deleted during the connection itself, not later from the event
    // loop, so timer and uart must not be used from here on.
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(controls->interruptMenu()->actions().isEmpty());
    EXPECT_EQ(controls->selectedInterrupt(), nullptr);
    controls->setRunState(2, false);
    // The run state alone would allow raising, but there is no source to raise, so the command
    // stays off.
    EXPECT_FALSE(raise->isEnabled());
    // Called directly, past the disabled action, with nothing selected; the second call below does
    // the same after a disconnection. The unchanged list at the end shows that neither reached the
    // target.
    controls->interruptPressed();
    controls->targetConnected(&sim);
    controls->targetDisconnected();
    controls->interruptPressed();
    EXPECT_EQ(sim.raised, (QList<int>{16, 17}));
}

TEST(TargetSessionControlsTest, TheTargetPaneShowsTheTargetsWindowAndOffersItsTargetMenu)
{
    QWidget window;
    TextIconLabel pane(&window);
    auto *targets = new TargetWindow(&window);
    // The controls are not given the targets window; targetPaneMenu() depends on this global
    // pointer, which the test therefore sets and resets itself.
    targetWindow = targets;
    auto *controls = new TargetSessionControls(&window);
    controls->setTargetPane(&pane);
    int shown = 0;
    auto *show = new QAction(&window);
    // The action is not passed to the controls either; the double click finds it by this object
    // name among the window's children.
    show->setObjectName(QStringLiteral("ShowTargetsWindow"));
    QObject::connect(show, &QAction::triggered, [&] { ++shown; });
    window.show();
    QTest::mouseDClick(&pane, Qt::LeftButton);
    EXPECT_EQ(shown, 1);

    // The menu is the targets window's, filled as for the menu bar, with its keys left to the bar.
    std::unique_ptr<QMenu> menu(controls->targetPaneMenu());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_FALSE(texts.isEmpty());
    // Separators are included in both counts, so the pane's menu must match the window's entry for
    // entry in number.
    EXPECT_EQ(menu->actions().size(), targets->targetMenu()->actions().size());
    EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(QStringLiteral("ARM Simulator"))) << texts.join(QLatin1Char('|')).toStdString();
    delete targets;
    // Deleting the window is not relied on to clear the global, and a stale pointer would be used
    // by the next call. With null, no menu is offered at all.
    targetWindow = nullptr;
    EXPECT_EQ(controls->targetPaneMenu(), nullptr);
}
