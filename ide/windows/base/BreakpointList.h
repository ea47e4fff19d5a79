#pragma once

#include "ide/windows/base/DebugWindowsInterface.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class DebuggerBreakpoint;
class Path;

// One breakpoint: its group, where it stops and its state. A line breakpoint has a file and a line
// (from 1); an expression breakpoint has an empty path. The three properties are what the session
// keeps; a line breakpoint's expression is its text "FILE:LINE", made from the file and line.
class BreakpointListItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString group MEMBER group)
    Q_PROPERTY(QString expression MEMBER expression)
    Q_PROPERTY(int state MEMBER state)

public:
    QString group;
    QString expression;
    int state = 0;
    QString path;
    int line = 0;
    // Not stored: the document mode of a line breakpoint (0 source), the debugger's breakpoint while
    // a session has it set, and why the debugger did not set it.
    int mode = 0;
    DebuggerBreakpoint *placed = nullptr;
    QString reason;

    bool isLine() const { return !path.isEmpty(); }
    static QString lineExpression(const QString &path, int line);
};

// The breakpoints of the solution in groups, without a display: what the breakpoints window shows,
// the editors' marks ask, the debugger holds while a session runs and the session file keeps. Every
// change of its breakpoints, their states or their placing emits changed() once.
class BreakpointList : public QObject, public BreakpointWindowInterface
{
    Q_OBJECT

public:
    static constexpr const char *DefaultGroup = "(Default)";

    // Sets and takes back a breakpoint in the debugger. place answers null with the reason when the
    // debugger does not set it.
    class Placer
    {
    public:
        virtual ~Placer() = default;
        virtual DebuggerBreakpoint *place(const BreakpointListItem &item, QString &reason) = 0;
        virtual void remove(DebuggerBreakpoint *placed) = 0;
    };

    explicit BreakpointList(QObject *parent = nullptr);
    ~BreakpointList() override;

    void setPlacer(Placer *placer) { m_placer = placer; }
    // While a session runs the enabled breakpoints are set in the debugger and changes reach it at once.
    bool sessionActive() const { return m_sessionActive; }

    QList<BreakpointListItem *> items() const;
    // Group names in the order they were first met or made.
    QStringList groups() const { return m_groups; }
    QString activeGroup() const { return m_activeGroup; }
    // Made when missing.
    void setActiveGroup(const QString &group);

    // An empty group is the active group.
    BreakpointListItem *addLine(const QString &group, const QString &path, int line, int mode, int state);
    BreakpointListItem *addExpression(const QString &group, const QString &expression, int state);
    // The session's form: an expression "FILE:LINE" with a line from 1 is a line breakpoint.
    BreakpointListItem *addStored(const QString &group, const QString &expression, int state);

    BreakpointListItem *findLine(const QString &path, int line, int mode) const;
    BreakpointListItem *findExpression(const QString &expression) const;
    // NoBreakpoint deletes the breakpoint.
    void setItemState(BreakpointListItem *item, int state);
    void setAllStates(int state);
    // Every breakpoint of the group takes the state; false when there is no such group.
    bool setGroupState(const QString &group, int state);
    // The group and its breakpoints go; the default group takes over as the active one.
    void deleteGroup(const QString &group);
    void clear();
    // Lines were inserted (delta > 0) after the line (from 1) of the file, or removed from it on:
    // the line breakpoints below move with their text; those on removed lines go.
    void linesChanged(const Path &path, int line, int delta);
    // Enabled, but the session's debugger did not set it.
    bool refused(const BreakpointListItem *item) const;

    int setAllBreakpoints() override;
    void updateBreakpointStates() override {}
    void resetBreakpoints() override;
    int breakpointState(const QString &path, int line, int mode) override;
    void setBreakpoint(const QString &path, int line, int mode, int state) override;
    void setAddressBreakpoint(std::uint32_t address) override;
    void setExpressionBreakpoint(const QString &path, int line, const QString &expression, int state = Enabled) override;
    int expressionBreakpointKind(const QString &path, int line, const QString &expression) override;
    QString breakpointDescription(const QString &path, int line, int mode) override;
    // The dialog belongs to the window.
    void newBreakpoint() override {}

signals:
    void changed();

private:
    BreakpointListItem *add(std::unique_ptr<BreakpointListItem> item);
    // Without the signal.
    void applyState(BreakpointListItem *item, int state);
    void place(BreakpointListItem *item);
    void unplace(BreakpointListItem *item);
    void remove(BreakpointListItem *item);
    void clearItems();

    std::vector<std::unique_ptr<BreakpointListItem>> m_items;
    QStringList m_groups;
    QString m_activeGroup = QString::fromLatin1(DefaultGroup);
    Placer *m_placer = nullptr;
    bool m_sessionActive = false;
};

// The installed breakpoints interface when it is a list; null otherwise.
BreakpointList *breakpointList();
