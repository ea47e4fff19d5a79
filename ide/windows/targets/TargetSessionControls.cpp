/*
 * Ties the cycle counter, the interrupt sources and the interrupt-processing toggles of a debugger
 * window to whichever target is connected. The counter is not stored as it runs: it is the
 * target's execution count less a base, and pausing or resetting only changes the stored numbers.
 * Whether it runs is read from the enabled state of the pause action, so that state is data and
 * not just appearance. A connection first undoes the previous one, then starts the counter and
 * lists the sources; the source checked last is the one the raise action sends to the target.
 * Status-bar panes are served through an event filter.
 */
#include "ide/windows/targets/TargetSessionControls.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/debug/TargetWindow.h"
#include "target/TargetInterface.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

#include <memory>

namespace {

// A two-stroke shortcut: Ctrl+T, then the key without a modifier, so Qt::Key_N gives Ctrl+T, N.
QKeySequence ctrlT(Qt::Key key)
{
    return QKeySequence(QKeyCombination(Qt::CTRL, Qt::Key_T), QKeyCombination(key));
}

// One of the two exclusive interrupt-processing toggles; its What's This is headed by its text on
// the debug tool bar.
VeskAction *newInterruptToggle(QActionGroup *group, const char *text, QPixmap *(*icon)(), const char *menuText,
                               Qt::Key key, const char *name, const char *status, const char *help)
{
    auto *toggle = new VeskAction(QString::fromLatin1(text), QIcon(*icon()), QString::fromLatin1(menuText), ctrlT(key),
                                  group, name, true);
    toggle->setStatusTip(QString::fromLatin1(status));
    // Non-breaking spaces keep the heading on one line in the What's This popup.
    const QString title = QString::fromLatin1(text).replace(QLatin1Char(' '), QStringLiteral("&nbsp;"))
                          + QStringLiteral("&nbsp;(Debug&nbsp;Toolbar)");
    toggle->setWhatsThis(QStringLiteral("<b>") + title + QStringLiteral("</b><p>") + QString::fromLatin1(help));
    return toggle;
}

} // namespace

InterruptAction::InterruptAction(int number, const QString &name, const QString &menuText, QObject *parent)
    : VeskAction(name, QIcon(), menuText, QKeySequence(), parent, nullptr, true), m_number(number)
{
}

TargetSessionControls::TargetSessionControls(QWidget *window)
    : QObject(window), m_sources(new QActionGroup(this)), m_toggles(new QActionGroup(this)),
      m_interruptMenu(new VeskPopupMenu(window, "interrupt-sources"))
{
    // of() finds this object by this name among the window's direct children, so the name and the
    // parent must both stay as they are.
    setObjectName(QStringLiteral("target-session-controls"));
    m_sources->setExclusive(true);
    m_toggles->setExclusive(true);
    m_raise = new DropdownAction(QStringLiteral("Raise Interrupt"), QIcon(*iconRaiseInterrupt()),
                                 QStringLiteral("Raise Selected Interrupt"), QKeySequence(), window, m_interruptMenu,
                                 "DebugRaiseInterruptDropdown");
    GUIBuilder::registerObject(m_raise, m_raise->objectName());
    connect(m_raise, &QAction::triggered, this, &TargetSessionControls::interruptPressed);

    m_enable = newInterruptToggle(m_toggles, "Enable Interrupt Processing", iconEnableInterruptProcessing,
                                  "&Enable Interrupt Processing", Qt::Key_N, "DebugEnableInterrupts",
                                  "Allows interrupts to be processed by the CPU",
                                  "Allows interrupts to be accepted by the CPU by manipulating the appropriate bit "
                                  "in the processor status register.");
    m_disable = newInterruptToggle(m_toggles, "Disable Interrupt Processing", iconDisableInterruptProcessing,
                                   "&Disable Interrupt Processing", Qt::Key_X, "DebugDisableInterrupts",
                                   "Prohibits interrupt processing by the CPU",
                                   "Prohibits interrupts from being accepted by the CPU by manipulating the "
                                   "appropriate bit in the processor status register.");
    for (VeskAction *toggle : {m_enable, m_disable})
        connect(toggle, &QAction::toggled, this, [this](bool on) {
            // Switching the exclusive pair toggles one action off and the other on; reacting to
            // the one turned on makes one request of each switch.
            if (on)
                debugInterruptsClicked();
        });

    m_reset = new VeskAction(QStringLiteral("Reset Cycle Counter"), QIcon(*iconResetCycleCounter()),
                             QStringLiteral("&Reset Cycle Counter"), ctrlT(Qt::Key_Z), window, "DebugCycleCounterReset");
    m_pause = new VeskAction(QStringLiteral("Pause Cycle Counter"), QIcon(*iconPauseCycleCounter()),
                             QStringLiteral("&Pause Cycle Counter"), QKeySequence(), window, "DebugCycleCounterPause");
    m_start = new VeskAction(QStringLiteral("Start Cycle Counter"), QIcon(*iconStartCycleCounter()),
                             QStringLiteral("Start Cycle &Counter"), QKeySequence(), window, "DebugCycleCounterStart");
    connect(m_reset, &QAction::triggered, this, &TargetSessionControls::cycleCounterReset);
    connect(m_pause, &QAction::triggered, this, &TargetSessionControls::cycleCounterPause);
    connect(m_start, &QAction::triggered, this, &TargetSessionControls::cycleCounterStart);
    // Sets the state without a target. It touches the raise and counter actions, so it must come
    // after they are created.
    targetDisconnected();
    setRunState(0, false);
}

TargetSessionControls::~TargetSessionControls() = default;

TargetSessionControls *TargetSessionControls::of(const QObject *window)
{
    return window ? window->findChild<TargetSessionControls *>(QStringLiteral("target-session-controls"),
                                                               Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TargetSessionControls::setCounterPane(TextIconLabel *pane)
{
    if (m_pane)
        m_pane->removeEventFilter(this);
    m_pane = pane;
    if (pane) {
        pane->installEventFilter(this);
        pane->setVisible(m_target && counterText().size());
    }
}

// The filter is taken off the old pane before the new one is watched; null just stops watching.
void TargetSessionControls::setTargetPane(QWidget *pane)
{
    if (m_targetPane)
        m_targetPane->removeEventFilter(this);
    m_targetPane = pane;
    if (pane)
        pane->installEventFilter(this);
}

QMenu *TargetSessionControls::targetPaneMenu() const
{
    if (!targetWindow)
        return nullptr;
    // The window fills its menu as it is about to show.
    QMenu *source = targetWindow->targetMenu();
    // The source menu itself is not shown here, so its signal is emitted by hand to have it filled
    // before its actions are read.
    emit source->aboutToShow();
    auto *menu = new VeskPopupMenu(nullptr, "target-pane-menu");
    // The actions are shared, not copied: adding them to a menu does not pass ownership, so
    // deleting this menu leaves them to their owner.
    for (QAction *action : source->actions())
        menu->addAction(action);
    menu->clearAccelerators();
    return menu;
}

void TargetSessionControls::targetConnected(TargetInterface *target)
{
    // Drops the old sources and the old signal connection first. Connecting the same target twice
    // would otherwise raise each interrupt twice.
    targetDisconnected();
    m_target = target;
    if (!target)
        return;
    m_base = m_paused = m_pauseStamp = 0;
    const std::uint32_t capabilities = target->capabilities();
    // Either kind of count will do: hardware cycles or the simulator's instructions.
    const bool counter = (capabilities & (HasCycleCounter | IsSimulator)) != 0;
    m_reset->setEnabled(counter);
    m_pause->setEnabled(counter);
    m_start->setEnabled(false);
    if (counter)
        restartCounter();
    if (capabilities & HasInterrupts) {
        for (int i = 0; i < target->interruptCount(); ++i) {
            int number = 0;
            QString name, label;
            // The index i is only a position in the target's list; the number filled in here is
            // what raiseInterrupt later sends.
            target->interruptInfo(i, number, name, label);
            addInterruptAction(number, name, label);
        }
    }
    connect(this, &TargetSessionControls::raiseInterrupt, target, &TargetInterface::raiseInterrupt);
    updateCounterPane();
}

void TargetSessionControls::targetDisconnected()
{
    // A target that was destroyed has already cleared the QPointer, and Qt has dropped its
    // connections, so there is nothing to disconnect then.
    if (m_target)
        disconnect(this, &TargetSessionControls::raiseInterrupt, m_target, nullptr);
    m_target = nullptr;
    clearInterrupts();
    m_reset->setEnabled(false);
    m_pause->setEnabled(false);
    m_start->setEnabled(false);
    m_raise->setEnabled(false);
    if (m_pane)
        m_pane->hide();
}

void TargetSessionControls::addInterruptAction(int number, const QString &name, const QString &menuText)
{
    // Asked before the new action is added, since afterwards the menu is no longer empty.
    const bool first = m_interruptMenu->actions().isEmpty();
    auto *action = new InterruptAction(number, name, menuText, m_sources);
    action->setStatusTip(QStringLiteral("Raise ") + name + QStringLiteral(" Interrupt"));
    m_interruptMenu->addAction(action);
    connect(action, &QAction::toggled, this, &TargetSessionControls::interruptSourceToggled);
    // Checked after the connection is made, so that interruptSourceToggled() records it as the
    // selection and renames the raise action.
    if (first)
        action->setChecked(true);
    m_interrupts.append(action);
}

// The actions have the action group as parent, not the menu, so clearing the menu only takes them
// off and qDeleteAll() deletes them once. The list and the selection are emptied before that,
// leaving no pointer to a deleted action.
void TargetSessionControls::clearInterrupts()
{
    m_interruptMenu->clear();
    const QList<InterruptAction *> sources = m_interrupts;
    m_interrupts.clear();
    m_selected = nullptr;
    qDeleteAll(sources);
    m_raise->setText(QStringLiteral("Raise Interrupt"));
}

void TargetSessionControls::interruptSourceToggled(bool on)
{
    // The source is known only through sender(), so this works as a slot of the action's signal; a
    // direct call has no sender and returns. The action being switched off is ignored, as the one
    // switched on sets the selection.
    auto *source = qobject_cast<InterruptAction *>(sender());
    if (!on || !source)
        return;
    m_selected = source;
    m_raise->setText(source->statusTip());
}

void TargetSessionControls::interruptPressed()
{
    if (m_selected && m_target)
        emit raiseInterrupt(m_selected->number());
}

void TargetSessionControls::debugInterruptsClicked()
{
    debugInterruptsToggled(m_enable->isChecked());
}

// Does nothing without a debugger or when the state is already as asked, so interruptsChanged()
// follows real requests for change only.
void TargetSessionControls::debugInterruptsToggled(bool on)
{
    if (!theDebugger || theDebugger->interruptsEnabled() == on)
        return;
    theDebugger->setInterruptsEnabled(on);
    emit interruptsChanged();
}

void TargetSessionControls::setRunState(int state, bool autoStepping)
{
    // Raising needs a running target with interrupt sources, while the processing toggles need a
    // stopped one that is not auto-stepping and a debugger able to control interrupts. The two
    // groups are thus never enabled together.
    m_raise->setEnabled(state == 2 && m_target && (m_target->capabilities() & HasInterrupts));
    const bool controllable = state == 3 && !autoStepping && theDebugger && theDebugger->canControlInterrupts();
    m_enable->setEnabled(controllable);
    m_disable->setEnabled(controllable);
    if (state == 3 && !autoStepping && theDebugger) {
        const QSignalBlocker enableBlocker(m_enable), disableBlocker(m_disable);
        (theDebugger->interruptsEnabled() ? m_enable : m_disable)->setChecked(true);
    }
}

std::uint32_t TargetSessionControls::targetCount() const
{
    return m_target ? m_target->executionCount() : 0;
}

bool TargetSessionControls::isCounterRunning() const
{
    return m_pause->isEnabled();
}

// Exactly one of pause and start is enabled afterwards, and isCounterRunning() reads the pause
// action as the state.
void TargetSessionControls::setCounterRunning(bool running)
{
    m_pause->setEnabled(running);
    m_start->setEnabled(!running);
}

// Unsigned subtraction keeps the result right when the target's count wraps once: base 0xFFFFFFF0
// and count 0x10 give 0x20, that is 32.
std::uint32_t TargetSessionControls::cycleCount() const
{
    return isCounterRunning() ? targetCount() - m_base : m_paused;
}

void TargetSessionControls::runCounterFrom(std::uint32_t base)
{
    m_base = base;
    m_paused = 0;
    setCounterRunning(true);
    updateCounterPane();
}

// Base 0 shows the target's own count as it is, whereas cycleCounterReset() takes the present
// count as base and so shows 0 from any point.
void TargetSessionControls::restartCounter()
{
    if (m_target)
        runCounterFrom(0);
}

void TargetSessionControls::cycleCounterReset()
{
    if (m_target)
        runCounterFrom(targetCount());
}

void TargetSessionControls::cycleCounterPause()
{
    if (!m_target)
        return;
    // Read before the counter is marked as paused; after that cycleCount() would return the old
    // m_paused.
    m_paused = cycleCount();
    m_pauseStamp = targetCount();
    setCounterRunning(false);
    updateCounterPane();
}

void TargetSessionControls::cycleCounterStart()
{
    if (!m_target)
        return;
    // Moves the base by what the target counted during the pause, so the pause is left out. With
    // base 100, a pause at 150 holds 50; a start at 180 makes the base 130, and the count goes on
    // from 180 - 130 = 50. It relies on the stamp of the last pause, so the counter must be paused
    // when this runs.
    m_base += targetCount() - m_pauseStamp;
    m_paused = 0;
    setCounterRunning(true);
    updateCounterPane();
}

QString TargetSessionControls::counterText() const
{
    if (!m_target)
        return QString();
    const std::uint32_t capabilities = m_target->capabilities();
    // Cycles take precedence when a target reports both capability bits.
    if (capabilities & HasCycleCounter)
        return QStringLiteral(" %1 Cycles ").arg(groupedNumber(cycleCount()));
    if (capabilities & IsSimulator)
        return QStringLiteral(" %1 Instructions ").arg(groupedNumber(cycleCount()));
    return QString();
}

void TargetSessionControls::updateCounterPane()
{
    if (!m_pane)
        return;
    const QString text = counterText();
    if (text.isNull()) {
        m_pane->hide();
        return;
    }
    // The cast holds because setCounterPane() is the one place that sets m_pane, and it accepts a
    // TextIconLabel only.
    static_cast<TextIconLabel *>(m_pane.data())->setSegmentText(0, text);
    m_pane->show();
}

QMenu *TargetSessionControls::cycleCounterMenu() const
{
    auto *menu = new VeskPopupMenu(nullptr, "cycle-counter-menu");
    menu->addAction(m_start);
    menu->addAction(m_pause);
    menu->addAction(m_reset);
    menu->clearAccelerators();
    return menu;
}

// Double clicks and context menu requests on the two panes are consumed by returning true; other
// events go on to the panes as usual.
bool TargetSessionControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_targetPane) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (auto *show = parent()->findChild<QAction *>(QStringLiteral("ShowTargetsWindow")))
                show->trigger();
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            // Without a targets window the menu is null and nothing opens, yet the request is
            // still consumed. The unique_ptr deletes the menu once exec() returns.
            if (std::unique_ptr<QMenu> menu{targetPaneMenu()})
                menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
    }
    if (watched == m_pane) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            cycleCounterReset();
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            std::unique_ptr<QMenu> menu(cycleCounterMenu());
            menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
