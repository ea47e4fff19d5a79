#pragma once

#include "editors/codeedit/LineBreakpoints.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class DebuggerBreakpoint;
class Path;

// One breakpoint: where or on what it is set, its kind, trigger, action, ignore count, data
// comparison, hardware preference and the breakpoint it is chained from. The properties are what
// the session keeps, in the order it restores them.
class BreakpointListItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int state MEMBER state)
    Q_PROPERTY(QString group MEMBER group)
    Q_PROPERTY(int triggertype MEMBER trigger)
    Q_PROPERTY(int counter MEMBER counter)
    Q_PROPERTY(QString chainFrom MEMBER chainFrom)
    Q_PROPERTY(int actiontype MEMBER action)
    Q_PROPERTY(QString filename MEMBER path)
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(bool useHWbreakpoint MEMBER useHardware)
    Q_PROPERTY(QString expression MEMBER expression)
    Q_PROPERTY(uint length MEMBER length)
    // Only the lower 32 bits: writing clears the upper half.
    Q_PROPERTY(uint value READ value32 WRITE setValue32)
    Q_PROPERTY(uint mask READ mask32 WRITE setMask32)
    Q_PROPERTY(int breakdatatype MEMBER type)
    Q_PROPERTY(int comparison MEMBER comparison)
    Q_PROPERTY(bool defaultBreakType MEMBER deriveKind)
    Q_PROPERTY(QString name READ objectName WRITE setObjectName)

public:
    enum Type { Source = 0, Expression = 1, Ranged = 2, InverseRanged = 3, DataValued = 4, Exception = 5 };

    int state = 2;
    QString group;
    int trigger = 0;
    int counter = 0;
    QString chainFrom;
    int action = 0;
    QString path;
    int line = -1;
    bool useHardware = false;
    QString expression;
    uint length = 0;
    std::uint64_t value = 0;
    std::uint64_t mask = 0;
    int type = Source;
    int comparison = 0;
    bool deriveKind = true;
    // Not stored: the view whose line numbering the file and line refer to, the debugger's
    // breakpoint while a session has it set, whether the target stopped at it, and why the debugger
    // did not set it.
    DebugModes::debugMode mode = DebugModes::SourceMode;
    DebuggerBreakpoint *placed = nullptr;
    bool current = false;
    QString reason;

    bool isLine() const { return type == Source; }
    bool isException() const { return type == Exception; }
    uint value32() const { return uint(value); }
    void setValue32(uint v) { value = v; }
    uint mask32() const { return uint(mask); }
    void setMask32(uint v) { mask = v; }

    // The row's text: the expression, "disassembly", or the file's name and the line.
    QString locationText() const;
    // The debugger's text of the breakpoint it holds, else the reason.
    QString description() const;
    // Empty for a value out of range.
    static QString typeName(int type);
    static QString triggerName(int trigger);
    static QString actionName(int action);
    static QString comparisonName(int comparison);
    // Every stored field of the other item.
    void copyFields(const BreakpointListItem &other);
};

// A group of breakpoints. An exception group holds the exceptions of one of the debugger's
// exception sets, one entry each.
struct BreakpointGroup
{
    QString name;
    bool exceptions = false;
    int exceptionSet = 0;
    bool open = true;
};

// The breakpoints of the solution in groups, without a display: what the breakpoints window shows,
// the editors' marks ask, the debugger holds while a session runs and the session file keeps. Every
// change of its breakpoints, their states or their placing emits changed() once.
class BreakpointList : public QObject, public LineBreakpoints
{
    Q_OBJECT

public:
    static constexpr const char *DefaultGroup = "Breakpoints";

    // The session's debugger as the list uses it. place throws nothing: it answers null with the
    // reason when the debugger does not set the breakpoint.
    class Placer
    {
    public:
        virtual ~Placer() = default;
        virtual DebuggerBreakpoint *place(const BreakpointListItem &item, QString &reason) = 0;
        virtual void remove(DebuggerBreakpoint *placed) = 0;
        // A null source takes the chain away; a refusal is ignored.
        virtual void chain(DebuggerBreakpoint *, DebuggerBreakpoint *) {}
        virtual void setExceptionEnabled(const QString &, bool) {}
        virtual QStringList exceptionSetNames() { return {}; }
        virtual QList<QPair<QString, bool>> exceptionSet(int) { return {}; }
        virtual bool exceptionSetActive(int) { return false; }
        // Where the target stopped: the breakpoint, else the exception's name (null for none).
        virtual DebuggerBreakpoint *stoppedAt() { return nullptr; }
        virtual QString stoppedException() { return QString(); }
        // False when the line of the view has no code; else the target's breakpoint at its address, or null.
        virtual bool findAt(DebugModes::debugMode, const QString &, int, DebuggerBreakpoint *&) { return false; }
    };

    explicit BreakpointList(QObject *parent = nullptr);
    ~BreakpointList() override;

    void setPlacer(Placer *placer) { m_placer = placer; }
    // While a session runs the enabled breakpoints are set in the debugger and changes reach it at once.
    bool sessionActive() const { return m_sessionActive; }

    QList<BreakpointListItem *> items() const;
    // Group names in the order they were first met or made.
    QStringList groups() const;
    const BreakpointGroup *group(const QString &name) const;
    QString activeGroup() const { return m_activeGroup; }
    // Made when missing.
    void setActiveGroup(const QString &group);
    // The group of that name, made when missing.
    void createGroup(const QString &name);
    // The user opened or closed the group's row; no change signal.
    void setGroupOpen(const QString &name, bool open);

    // An empty group is the active group.
    BreakpointListItem *addLine(const QString &group, const QString &path, int line, DebugModes::debugMode mode,
                                int state);
    BreakpointListItem *addExpression(const QString &group, const QString &expression, int state);
    // Every field of the given item, put in its group (the active group when empty) and given its state.
    BreakpointListItem *addItem(const BreakpointListItem &fields, int state);

    // The source breakpoint of the line (any line for -1) unless the mode is the disassembly's; failing
    // that, while a session runs, the breakpoint that holds the debugger's breakpoint at the line's code.
    BreakpointListItem *findLine(const QString &path, int line, DebugModes::debugMode mode) const;
    // The first breakpoint whose row text is the text.
    BreakpointListItem *findExpression(const QString &expression) const;
    BreakpointListItem *findPlaced(const DebuggerBreakpoint *placed) const;
    // NoBreakpoint deletes the breakpoint.
    void setItemState(BreakpointListItem *item, int state);
    void setAllStates(int state);
    // Every breakpoint of the group takes the state; false when there is no such group.
    bool setGroupState(const QString &group, int state);
    // The group and its breakpoints go; the default group takes over as the active one.
    void deleteGroup(const QString &group);
    // The item's fields were changed: its text and marks follow.
    void itemChanged(BreakpointListItem *item);
    // While debugging the debugger chains the item's breakpoint from its chain source's.
    void applyChain(BreakpointListItem *item);
    void clear();
    // Lines were inserted (delta > 0) at the line (from 1) of the file, or removed from it on: the
    // line breakpoints from there move with their text; those on removed lines go.
    void linesChanged(const Path &path, int line, int delta);
    // Enabled, but the session's debugger did not set it.
    bool refused(const BreakpointListItem *item) const { return item->state == Invalid; }
    // One group per exception set of the debugger, its entries made once with the set's states.
    void createExceptionGroups();

    // Starts the session: the exception groups, then every breakpoint applied (applyAll).
    int setAllBreakpoints() override;
    // While a session runs: every breakpoint takes its state again, so refused ones are retried and
    // chains whose source is now set are made.
    void reapply();
    void updateBreakpointStates() override;
    void resetBreakpoints() override;
    void clearBreakpoints() override { clear(); }
    int breakpointState(const QString &path, int line, DebugModes::debugMode mode) override;
    void setBreakpoint(const QString &path, int line, DebugModes::debugMode mode, int state) override;
    void setAddressBreakpoint(std::uint32_t address) override;
    void setExpressionBreakpoint(const QString &path, int line, const QString &expression, int state = Enabled) override;
    int expressionBreakpointKind(const QString &path, int line, const QString &expression) override;
    QString breakpointDescription(const QString &path, int line, DebugModes::debugMode mode) override;
    // Emits lineBreakpointSelected with the line's breakpoint, when it has one.
    void selectLineBreakpoint(const QString &path, int line, DebugModes::debugMode mode) override;
    // The main window's New Breakpoint... from wherever the focus is: the window that shows the list
    // opens its dialog (newBreakpointRequested).
    void newBreakpoint() override { emit newBreakpointRequested(); }

    // The session's breakpoints in place of the list's, with one change signal. An item whose group
    // is an exception group only gives its state to the entry of the same exception.
    void restore(const std::vector<std::unique_ptr<BreakpointListItem>> &stored);

signals:
    void changed();
    void newBreakpointRequested();
    // For the window that shows the list.
    void lineBreakpointSelected(BreakpointListItem *item);

private:
    BreakpointListItem *add(std::unique_ptr<BreakpointListItem> item);
    // The exception groups of the active core open, every state applied, then the chains; the
    // number of enabled breakpoints the debugger holds, exception entries not counted.
    int applyAll();
    // Without the signal.
    void applyState(BreakpointListItem *item, int state);
    // Every member of the group in that state; whether it had any.
    bool applyGroupState(const QString &name, int state);
    void unplace(BreakpointListItem *item);
    void remove(BreakpointListItem *item);
    void clearItems();
    BreakpointGroup &groupRecord(const QString &name);

    std::vector<std::unique_ptr<BreakpointListItem>> m_items;
    std::vector<BreakpointGroup> m_groups;
    QString m_activeGroup = QString::fromLatin1(DefaultGroup);
    Placer *m_placer = nullptr;
    bool m_sessionActive = false;
};
