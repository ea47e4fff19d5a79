#pragma once

#include "ide/app/SessionFile.h"
#include "ide/base/ScriptObjectProvider.h"
#include "ide/windows/base/BreakpointList.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BreakpointDialog;
class Path;
class PropertyClass;
class PropertyValueList;
class QAction;
class QDialog;
class QMenu;
class QPoint;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The breakpoints of the solution in groups, shown as a list: a row per group, under it a row per
// breakpoint, under that a row naming the breakpoint it is chained from. The window owns the
// breakpoint list, installs it as the breakpoints the editors and the
// main window ask (setLineBreakpoints) and shows each change of it. The
// session keeps one "BreakpointListItem" element per breakpoint row.
class BreakpointWindow : public QWidget, public SessionObject, public ScriptObjectProvider
{
    Q_OBJECT

public:
    static constexpr const char *DefaultGroup = BreakpointList::DefaultGroup;
    // The rows' kinds, kept in the rows' type.
    enum RowKind { BreakpointRow = 16384, GroupRow = 16385, ChainedFromRow = 16386 };

    explicit BreakpointWindow(QWidget *parent = nullptr);
    ~BreakpointWindow() override;

    // What the editors, the debugger's session and the session file work on.
    BreakpointList *breakpointList() { return &m_breakpoints; }

    QList<BreakpointListItem *> breakpoints() const { return m_breakpoints.items(); }
    // Group names in the order they were first met or made.
    QStringList groups() const { return m_breakpoints.groups(); }
    // The list: a row per group holding a row per breakpoint.
    QTreeWidget *list() const { return m_list; }
    QToolBar *toolBar() const { return m_toolBar; }
    // The breakpoint of the selected row; null for none or a group row.
    BreakpointListItem *selectedBreakpoint() const;
    // The selected group row's group, or the selected breakpoint's; empty for none.
    QString selectedGroup() const;
    void selectBreakpoint(BreakpointListItem *item);
    void selectGroup(const QString &group);
    BreakpointListItem *itemOfRow(const QTreeWidgetItem *row) const;

    // What "New Breakpoint Group" asks: the name, null when cancelled. Tests replace it; the
    // default shows an input box.
    using GroupNameAsker = std::function<QString(QWidget *parent)>;
    static void setGroupNameAsker(GroupNameAsker asker);
    // Runs the breakpoint and chain dialogs; tests replace it. The default runs them modally.
    using DialogRunner = std::function<int(QDialog *dialog)>;
    static void setDialogRunner(DialogRunner runner);

    // The list's operations, under the names the main window and the editors know.
    int setAllBreakpoints() { return m_breakpoints.setAllBreakpoints(); }
    // After a stop: nothing selected but the breakpoint the target stopped at.
    void updateBreakpointStates();
    void resetBreakpoints() { m_breakpoints.resetBreakpoints(); }
    int breakpointState(const QString &path, int line, DebugModes::debugMode mode)
    {
        return m_breakpoints.breakpointState(path, line, mode);
    }
    void setBreakpoint(const QString &path, int line, DebugModes::debugMode mode, int state)
    {
        m_breakpoints.setBreakpoint(path, line, mode, state);
    }
    void setAddressBreakpoint(std::uint32_t address) { m_breakpoints.setAddressBreakpoint(address); }
    void setExpressionBreakpoint(const QString &path, int line, const QString &expression,
                                 int state = LineBreakpoints::Enabled)
    {
        m_breakpoints.setExpressionBreakpoint(path, line, expression, state);
    }
    int expressionBreakpointKind(const QString &path, int line, const QString &expression)
    {
        return m_breakpoints.expressionBreakpointKind(path, line, expression);
    }
    QString breakpointDescription(const QString &path, int line, DebugModes::debugMode mode)
    {
        return m_breakpoints.breakpointDescription(path, line, mode);
    }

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
    QString activeGroup() const { return m_breakpoints.activeGroup(); }
    std::unique_ptr<ESClass> defineScriptObject(ESContext *context) override;

    // The dialog filled from the row, and the row from the dialog.
    static void fillDialog(BreakpointDialog &dialog, const BreakpointListItem &item);
    static void applyDialog(const BreakpointDialog &dialog, BreakpointListItem &item);
    // The context menu of the row (null: no row); the caller deletes it.
    QMenu *contextMenu(QTreeWidgetItem *row);
    // The properties page of the breakpoint, in its order; the caller owns the list.
    PropertyValueList *propertyList(const BreakpointListItem &item) const;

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
    // Asks "Group name:"; the group of that name becomes the active one.
    void newBreakpointGroup();
    void setActiveGroup();
    // The next sibling or the row above, wrapping at the ends; then its source.
    void nextBreakpoint();
    void previousBreakpoint();
    // On the selected breakpoint.
    void toggleBreakpointEnable();
    void deleteBreakpoint();
    void del();
    void goToSource();
    // An exception entry is switched; another breakpoint shows its source.
    void doubleClicked();
    // The breakpoint dialog makes a breakpoint in the active group.
    void newBreakpoint();
    // View > Exceptions: the window with the debugger's exception sets, each a group whose entries
    // say which exceptions the debugger catches; made now when no target connection made them yet.
    void showExceptions();
    void contextMenuRequested(const QPoint &position);
    // Lines were inserted (delta > 0) at the line (from 1) of the file, or removed from it on: the
    // line breakpoints from there move with their text; those on removed lines go.
    void editorLinesChanged(const Path &path, int line, int delta);

private slots:
    void editBreakpoint();
    void chainFrom();
    void removeChain();
    void showProperties(QTreeWidgetItem *row);
    void properties();

private:
    void refreshList();
    void editItem(BreakpointListItem *item);
    void selectRow(QTreeWidgetItem *row);

    BreakpointList m_breakpoints;
    QToolBar *m_toolBar;
    QTreeWidget *m_list;
    QAction *m_goToSource;
    std::vector<std::unique_ptr<PropertyClass>> m_propertyClasses;
};

extern BreakpointWindow *breakpointWindow;
