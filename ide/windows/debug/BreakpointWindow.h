#pragma once

#include "ide/app/SessionFile.h"
#include "ide/base/ScriptObjectProvider.h"
#include "ide/windows/base/DebugWindowsInterface.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class DebuggerBreakpoint;
class Path;
class QTreeWidget;
class QTreeWidgetItem;

// One breakpoint row of the breakpoints window: its group, where it stops and its state. A line
// breakpoint's expression is the file and line, "FILE:LINE".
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
    // Not stored: the document mode of a line breakpoint (0 source) and the debugger's breakpoint
    // while a session has it set.
    int mode = 0;
    DebuggerBreakpoint *placed = nullptr;

    // The file and line (from 1) of a line breakpoint; false for an expression.
    bool fileAndLine(QString &path, int &line) const;
    static QString lineExpression(const QString &path, int line);
};

// The breakpoints of the solution in groups, shown as a list. The session keeps one
// "BreakpointListItem" element per breakpoint row. While a program is debugged the enabled
// breakpoints are set in the debugger, and changes reach it at once.
class BreakpointWindow : public QWidget, public SessionObject, public BreakpointWindowInterface,
                         public ScriptObjectProvider
{
    Q_OBJECT

public:
    static constexpr const char *DefaultGroup = "(Default)";

    explicit BreakpointWindow(QWidget *parent = nullptr);
    ~BreakpointWindow() override;

    // Adds a row; an empty group is the active group.
    BreakpointListItem *addBreakpoint(const QString &group, const QString &expression, int state);
    QList<BreakpointListItem *> breakpoints() const;
    // Group names in the order they were first met or made.
    QStringList groups() const { return m_groups; }
    // The list: a row per group holding a row per breakpoint.
    QTreeWidget *list() const { return m_list; }
    // The breakpoint of the selected row; null for none or a group row.
    BreakpointListItem *selectedBreakpoint() const;
    // The selected group row's group, or the selected breakpoint's; empty for none.
    QString selectedGroup() const;
    void selectBreakpoint(BreakpointListItem *item);
    void selectGroup(const QString &group);

    // What "New Breakpoint Group" asks: the name, empty when cancelled. Tests replace it; the
    // default shows an input box.
    using GroupNameAsker = std::function<QString(QWidget *parent)>;
    static void setGroupNameAsker(GroupNameAsker asker);

    int setAllBreakpoints() override;
    void updateBreakpointStates() override;
    void resetBreakpoints() override;
    int breakpointState(const QString &path, int line, int mode) override;
    void setBreakpoint(const QString &path, int line, int mode, int state) override;
    void setAddressBreakpoint(std::uint32_t address) override;
    void setExpressionBreakpoint(const QString &path, int line, const QString &expression, int state = Enabled) override;
    int expressionBreakpointKind(const QString &path, int line, const QString &expression) override;
    QString breakpointDescription(const QString &path, int line, int mode) override;
    void newBreakpoint() override {}

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

    // What the scripts' "Breakpoint" object works on. States: 1 deletes the breakpoint, 2 enabled,
    // 3 disabled.
    BreakpointListItem *findLineBreakpoint(const QString &fileName, int line) const;
    // A source breakpoint in the active group, unless that line has one already.
    BreakpointListItem *setLineBreakpoint(const QString &fileName, int line, int state);
    void setItemState(BreakpointListItem *item, int state);
    // Every breakpoint of the group takes the state; false when there is no such group.
    bool setGroupState(const QString &group, int state);
    // The group and its breakpoints go; the default group takes over as the active one.
    void deleteGroup(const QString &group);
    // Made when missing.
    void setActiveGroup(const QString &group);
    QString activeGroup() const { return m_activeGroup; }
    std::unique_ptr<ESClass> defineScriptObject(ESContext *context) override;

public slots:
    // Empties the list.
    void clearList();
    void deleteAllBreakpoints();
    void enableAllBreakpoints();
    void disableAllBreakpoints();
    // On the selected row's group.
    void enableBreakpointGroup();
    void disableBreakpointGroup();
    // For a selected group row, after "Confirm Delete": the group and its breakpoints go.
    void deleteBreakpointGroup();
    // Asks "Group name:"; a new name becomes a group and the active one.
    void newBreakpointGroup();
    // The breakpoint below or above the selected one, or the first or last.
    void nextBreakpoint();
    void previousBreakpoint();
    // On the selected breakpoint.
    void toggleBreakpointEnable();
    void deleteBreakpoint();
    // Lines were inserted (delta > 0) after the line (from 1) of the file, or removed from it on:
    // the line breakpoints below move with their text; those on removed lines go.
    void editorLinesChanged(const Path &path, int line, int delta);

private:
    BreakpointListItem *findLine(const QString &path, int line, int mode) const;
    BreakpointListItem *findExpression(const QString &expression) const;
    // Sets or takes back the item's breakpoint in the debugger while a session runs.
    void place(BreakpointListItem *item);
    void unplace(BreakpointListItem *item);
    void remove(BreakpointListItem *item);
    void changed();
    void refreshList();
    void stepSelection(int direction);

    std::vector<std::unique_ptr<BreakpointListItem>> m_items;
    QStringList m_groups;
    QString m_activeGroup = QString::fromLatin1(DefaultGroup);
    QTreeWidget *m_list;
    bool m_sessionActive = false;
};

extern BreakpointWindow *breakpointWindow;
