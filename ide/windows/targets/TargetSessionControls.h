#pragma once

#include "ui/widgets/VeskAction.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>

class DropdownAction;
class QActionGroup;
class QMenu;
class QWidget;
class TargetInterface;
class TextIconLabel;

// One simulated interrupt source of the connected target: raising it passes its number.
class InterruptAction : public VeskAction
{
    Q_OBJECT

public:
    InterruptAction(int number, const QString &name, const QString &menuText, QObject *parent);
    int number() const { return m_number; }

private:
    int m_number;
};

// The debugger main window's controls of the connected target: the cycle counter with its pane and
// actions, the simulated interrupt sources and the interrupt-processing toggles. The main window
// tells it of each connection, disconnection, session start and run state.
class TargetSessionControls : public QObject
{
    Q_OBJECT

public:
    // Capability bits: interrupt sources, a hardware cycle counter, the simulator's counter.
    static constexpr std::uint32_t HasInterrupts = 0x80;
    static constexpr std::uint32_t HasCycleCounter = 0x200;
    static constexpr std::uint32_t IsSimulator = 0x1000;

    // The actions are the window's children and registered by their object names.
    explicit TargetSessionControls(QWidget *window);
    ~TargetSessionControls() override;
    // The window's controls; null when it has none.
    static TargetSessionControls *of(const QObject *window);

    // The status-bar pane that shows the count; a double click resets it, its context menu offers
    // the three counter commands.
    void setCounterPane(TextIconLabel *pane);
    // The status-bar pane that names the target: its context menu is the targets window's target
    // menu, a double click shows the targets window ("ShowTargetsWindow").
    void setTargetPane(QWidget *pane);
    // The targets window's target menu as the pane offers it, without accelerators; null without a
    // targets window. The caller deletes it.
    QMenu *targetPaneMenu() const;
    // A connected target: counter running from zero, its interrupt sources listed, the first on.
    void targetConnected(TargetInterface *target);
    void targetDisconnected();
    TargetInterface *target() const { return m_target; }

    // Running: the target's count less the base (wrapping); paused: the count at the pause.
    std::uint32_t cycleCount() const;
    bool isCounterRunning() const;
    // " 1,234 Cycles " or " 1,234 Instructions " by the target's kind; null without a counter.
    QString counterText() const;
    void updateCounterPane();
    // The enabled states of the interrupt commands for a run state (2 running, 3 stopped).
    void setRunState(int state, bool autoStepping);

    QMenu *interruptMenu() const { return m_interruptMenu; }
    QList<InterruptAction *> interruptActions() const { return m_interrupts; }
    InterruptAction *selectedInterrupt() const { return m_selected; }
    DropdownAction *raiseInterruptAction() const { return m_raise; }
    VeskAction *enableInterruptsAction() const { return m_enable; }
    VeskAction *disableInterruptsAction() const { return m_disable; }
    VeskAction *cycleCounterResetAction() const { return m_reset; }
    VeskAction *cycleCounterPauseAction() const { return m_pause; }
    VeskAction *cycleCounterStartAction() const { return m_start; }
    // The counter pane's menu: start, pause and reset, without accelerators; the caller deletes it.
    QMenu *cycleCounterMenu() const;

public slots:
    // Base and paused count to 0, the counter running: a new session.
    void restartCounter();
    void cycleCounterReset();
    void cycleCounterPause();
    void cycleCounterStart();
    void interruptPressed();
    void debugInterruptsClicked();
    void debugInterruptsToggled(bool on);

signals:
    void raiseInterrupt(int number);
    // The debugger's interrupt processing changed.
    void interruptsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void interruptSourceToggled(bool on);

private:
    void addInterruptAction(int number, const QString &name, const QString &menuText);
    void clearInterrupts();
    std::uint32_t targetCount() const;
    void setCounterRunning(bool running);
    // The counter running from the target's count at base, the pane following.
    void runCounterFrom(std::uint32_t base);

    QPointer<TargetInterface> m_target;
    // Held as a widget: its event filter sees it while it is destroyed, no longer a label.
    QPointer<QWidget> m_pane;
    QPointer<QWidget> m_targetPane;
    QActionGroup *m_sources;
    QActionGroup *m_toggles;
    QMenu *m_interruptMenu;
    DropdownAction *m_raise;
    VeskAction *m_enable;
    VeskAction *m_disable;
    VeskAction *m_reset;
    VeskAction *m_pause;
    VeskAction *m_start;
    QList<InterruptAction *> m_interrupts;
    QPointer<InterruptAction> m_selected;
    std::uint32_t m_base = 0;
    std::uint32_t m_paused = 0;
    std::uint32_t m_pauseStamp = 0;
};
