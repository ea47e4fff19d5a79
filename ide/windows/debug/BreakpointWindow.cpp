/*
 * Shows the breakpoints of a debug session as a tree of groups, breakpoints and chain links, and
 * turns menu, toolbar and dialog commands into changes of them. The breakpoint list held by the
 * window is the model: a command changes it, its changed signal runs refreshList, and the tree is
 * rebuilt from scratch. Rows carry plain pointers to the model's items, so a row must not be used
 * once a command may have rebuilt the tree. DebuggerPlacer links the model to the debugger and
 * turns its exceptions into a reason text kept with the item. The first window built while no line
 * breakpoint list is installed installs its own and ties it to the session.
 */
#include "ide/windows/debug/BreakpointWindow.h"

#include "ide/windows/debug/BreakpointDialog.h"
#include "ide/windows/debug/BreakpointWindowScriptObjectClass.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/core/EvaluationContext.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/ExpressionType.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "foundation/HException.h"
#include "foundation/Numbers.h"
#include "foundation/ObjectSerializer.h"
#include "foundation/Path.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "foundation/SimplePropertyValue.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Null when there is no such window: the destructor clears it, but only if it still points at the
// window being destroyed.
BreakpointWindow *breakpointWindow = nullptr;

namespace {

// Kept in a function-local static, so it is built at first use whatever the order in which other
// statics start. Empty means newBreakpointGroup shows its own input dialog.
BreakpointWindow::GroupNameAsker &groupNameAsker()
{
    static BreakpointWindow::GroupNameAsker asker;
    return asker;
}

BreakpointWindow::DialogRunner &dialogRunner()
{
    static BreakpointWindow::DialogRunner runner;
    return runner;
}

// An installed runner replaces exec() and must return the same codes, as callers compare the
// result with QDialog::Accepted. The dialog stays owned by the caller, which reads its fields
// after this returns.
int runDialog(QDialog *dialog)
{
    return dialogRunner() ? dialogRunner()(dialog) : dialog->exec();
}

// Breakpoint rows and chained-from rows both store a pointer to the breakpoint's item under
// Qt::UserRole. A group row stores nothing there, so the empty variant yields null, as does a null
// row. The pointer is borrowed from the list and may outlive the item, so compare it before you
// trust it to be alive.
BreakpointListItem *itemOf(const QTreeWidgetItem *row)
{
    return row ? static_cast<BreakpointListItem *>(row->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

// The session's debugger: a refusal keeps its message as the reason.
class DebuggerPlacer : public BreakpointList::Placer
{
public:
    // Returns the placed breakpoint, or null with the cause in reason. Types without a case, such
    // as exception entries, return null and leave reason as it came in.
    DebuggerBreakpoint *place(const BreakpointListItem &item, QString &reason) override
    {
        if (!theDebugger) {
            reason = QStringLiteral("No debugger");
            return nullptr;
        }
        // Used by the expression and data cases; a source breakpoint is given its path and line
        // directly. Without a session the frame is null and just the item's own position is
        // passed.
        const EvaluationContext context{debugSessionInterface() ? debugSessionInterface()->stoppedFrame() : nullptr,
                                        item.path, item.line};
        std::uint32_t length = item.length;
        DebuggerBreakpoint *placed = nullptr;
        try {
            switch (item.type) {
            case BreakpointListItem::Source:
                // An empty file keeps the reason it had.
                if (item.path.isEmpty())
                    return nullptr;
                placed = theDebugger->setLineBreakpoint(item.mode, QString(), item.path, item.line, false,
                                                        item.useHardware, item.action, std::uint32_t(item.counter));
                break;
            case BreakpointListItem::Expression:
                placed = theDebugger->setExpressionBreakpoint(context, item.expression, length, 0, item.deriveKind,
                                                              item.trigger, item.action, std::uint32_t(item.counter),
                                                              item.useHardware, false);
                break;
            case BreakpointListItem::Ranged:
            case BreakpointListItem::InverseRanged:
                // Both range types share this call and differ in one argument: it is true for
                // InverseRanged and false for Ranged. The item's hardware choice is not passed on
                // for them, unlike for Source and Expression.
                placed = theDebugger->setExpressionBreakpoint(context, item.expression, length,
                                                              item.type == BreakpointListItem::InverseRanged, false,
                                                              item.trigger, item.action, std::uint32_t(item.counter),
                                                              false, false);
                break;
            case BreakpointListItem::DataValued:
                // The mask goes before the value here, the reverse of the order in which the
                // dialog and the item list them; swapping the two would still compile.
                placed = theDebugger->setDataBreakpoint(context, item.expression, length, item.mask, item.value, false,
                                                        item.trigger, item.action, item.comparison,
                                                        std::uint32_t(item.counter));
                break;
            default:
                return nullptr;
            }
        } catch (const DebuggerBreakpointFailure &e) {
            reason = e.message();
        } catch (const ParserException &e) {
            reason = e.message();
        } catch (const HException &e) {
            // HException carries a std::string and needs converting, while the messages of the
            // other two can be assigned as they are.
            reason = QString::fromStdString(e.message());
        }
        // A null result without an exception still needs an explanation, since propertyList shows
        // the reason of an item that is not placed. A reason already held is not overwritten.
        if (!placed && reason.isEmpty())
            reason = QStringLiteral("The debugger did not set the breakpoint");
        return placed;
    }
    void remove(DebuggerBreakpoint *placed) override
    {
        if (theDebugger)
            theDebugger->removeBreakpoint(placed);
    }
    void chain(DebuggerBreakpoint *item, DebuggerBreakpoint *source) override
    {
        if (!theDebugger)
            return;
        try {
            theDebugger->chainBreakpoint(item, source);
        } catch (const DebuggerBreakpointFailure &) {
            // A chain the target cannot make is left out.
        }
    }
    void setExceptionEnabled(const QString &name, bool enabled) override
    {
        if (theDebugger)
            theDebugger->setExceptionBreak(name, enabled);
    }
    QStringList exceptionSetNames() override { return theDebugger ? theDebugger->exceptionSetNames() : QStringList(); }
    QList<QPair<QString, bool>> exceptionSet(int index) override
    {
        return theDebugger ? theDebugger->exceptionSet(index) : QList<QPair<QString, bool>>();
    }
    bool exceptionSetActive(int index) override { return theDebugger && theDebugger->exceptionSetAvailable(index); }
    DebuggerBreakpoint *stoppedAt() override { return theDebugger ? theDebugger->hitBreakpoint() : nullptr; }
    QString stoppedException() override { return theDebugger ? theDebugger->stoppedExceptionName() : QString(); }
    // The return value tells whether the lookup could be made, and found carries its answer. With
    // no debugger or after an HException the result is false, so found must not be relied on then.
    bool findAt(DebugModes::debugMode mode, const QString &path, int line, DebuggerBreakpoint *&found) override
    {
        if (!theDebugger)
            return false;
        try {
            return theDebugger->findBreakpoint(mode, 0, path, line, found);
        } catch (const HException &) {
            return false;
        }
    }
};

QIcon stateIcon(int state)
{
    // Enabled has no case of its own and takes the default icon, as would any state added later.
    switch (state) {
    case LineBreakpoints::Disabled:
        return QIcon(*iconBreakpointDisabled());
    case LineBreakpoints::Invalid:
        return QIcon(*iconBreakpointQuestion());
    default:
        return QIcon(*iconBreakpoint());
    }
}

void setBold(QTreeWidgetItem *row, bool bold)
{
    // font() returns a copy, so the changed font has to be set on the row again.
    QFont font = row->font(0);
    font.setBold(bold);
    row->setFont(0, font);
}

// An exception group's own icon, else the folder open or closed as the row shows its rows.
void setGroupIcon(QTreeWidgetItem *row, bool exceptions)
{
    if (exceptions)
        row->setIcon(0, QIcon(*iconExceptions()));
    else
        row->setIcon(0, QIcon(row->isExpanded() && row->childCount() ? *iconFolderOpen() : *iconFolderClosed()));
}

// The text of a size, value or mask field: empty is 0, else the lower 32 bits of the number.
std::uint32_t fieldNumber(const QLineEdit *field)
{
    // The empty field is handled before parsing, which lets applyDialog read back the blank that
    // fillDialog writes for a length of 0.
    const QByteArray text = field->text().toLatin1();
    return text.isEmpty() ? 0u : std::uint32_t(parseInteger(text.constData()));
}

// Ordinary groups first, then exception groups, each by name.
bool groupBefore(const BreakpointGroup *a, const BreakpointGroup *b)
{
    // When just one of the two is an exception group, the other goes first; names are compared
    // only within the same kind. That keeps the order strict, as std::stable_sort requires.
    if (a->exceptions != b->exceptions)
        return !a->exceptions;
    return a->name < b->name;
}

} // namespace

// An empty function brings back the input dialog. The asker cancels by returning a null QString;
// an empty but non-null one counts as an answer.
void BreakpointWindow::setGroupNameAsker(GroupNameAsker asker)
{
    groupNameAsker() = std::move(asker);
}

// The runner serves every dialog opened through runDialog: new, edit and chain. An empty function
// brings back the normal exec().
void BreakpointWindow::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

BreakpointWindow::BreakpointWindow(QWidget *parent)
    : QWidget(parent), m_toolBar(new QToolBar(QStringLiteral("Breakpoint Toolbar"), this)),
      m_list(new QTreeWidget(this)),
      m_goToSource(new VeskAction(QStringLiteral("Go To Source Code"), QIcon(*iconGoToSource()),
                                  QStringLiteral("Go To Source Code"), QKeySequence(), this, "breakpoint-go-to-source"))
{
    setObjectName(QStringLiteral("$ide_breakpoint_window"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    connect(static_cast<VeskAction *>(m_goToSource), &VeskAction::activated, this, &BreakpointWindow::goToSource);

    m_toolBar->setObjectName(QStringLiteral("breakpoint-toolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->layout()->setSpacing(0);
    m_toolBar->layout()->setContentsMargins(1, 1, 1, 1);
    QAction *none = nullptr;
    // A null entry in this list stands for a separator. Without an action table, just the window's
    // own action is shown, since the others are members of that table.
    const QList<QAction *> entries =
        actionTable ? QList<QAction *>{actionTable->BreakpointNew, none, actionTable->BreakpointToggleEnable,
                                       actionTable->BreakpointDelete, none, m_goToSource, none,
                                       actionTable->BreakpointDeleteAll, actionTable->BreakpointDisableAll,
                                       actionTable->BreakpointEnableAll, none, actionTable->BreakpointNewGroup}
                    : QList<QAction *>{m_goToSource};
    for (QAction *action : entries) {
        if (action)
            m_toolBar->addAction(action);
        else
            m_toolBar->addSeparator();
    }
    layout->addWidget(m_toolBar);

    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Location")});
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    addPaneView(layout, this, m_toolBar, m_list);

    connect(m_list, &QWidget::customContextMenuRequested, this, &BreakpointWindow::contextMenuRequested);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &BreakpointWindow::doubleClicked);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *row) {
        // Return on a row; a double click has its own meaning.
        if (QApplication::mouseButtons() == Qt::NoButton && row == m_list->currentItem())
            goToSource();
    });
    // The slot takes only the new row and gets null when the selection is cleared. refreshList
    // blocks this signal, so a rebuild does not update the properties by itself.
    connect(m_list, &QTreeWidget::currentItemChanged, this, &BreakpointWindow::showProperties);
    // A group the user folded stays folded when the list is shown again.
    for (const bool open : {true, false}) {
        // open is captured by value, giving each of the two signals its own connection with a
        // fixed answer. refreshList reads the stored flag back through group->open.
        connect(m_list, open ? &QTreeWidget::itemExpanded : &QTreeWidget::itemCollapsed, this,
                [this, open](QTreeWidgetItem *row) {
                    if (row->type() != GroupRow)
                        return;
                    m_breakpoints.setGroupOpen(row->text(0), open);
                    // The group is looked up by the row's text, so a group row must show the bare
                    // group name. A null group is treated as an ordinary one.
                    const BreakpointGroup *group = m_breakpoints.group(row->text(0));
                    setGroupIcon(row, group && group->exceptions);
                });
    }

    const QString persistent = QStringLiteral("Persistent");
    const QString current = QStringLiteral("Current");
    // The name is the key by which propertyList finds the definition; a key without a match adds
    // no property and raises no error. Rename one here and its add() calls must follow. The
    // persistent flag picks the heading, Persistent for settings of the breakpoint and Current for
    // what the debugger reports.
    const struct
    {
        const char *name;
        int type;
        bool persistent;
        const char *caption;
        const char *description;
    } definitions[] = {
        {"filename", PropertyClass::String, true, "File Name", "The source file name the breakpoint is set on."},
        {"linenumber", PropertyClass::Integer, true, "Line Number", "The line number the breakpoint is set on."},
        {"expression", PropertyClass::String, true, "Expression", "The expression the breakpoint is set on."},
        {"type", PropertyClass::String, true, "Type", "The type of breakpoint."},
        {"trigger", PropertyClass::String, true, "Trigger", "The breakpoint trigger type."},
        {"count", PropertyClass::Integer, true, "Count", "The number of time to ignore the breakpoint."},
        {"size", PropertyClass::String, true, "Size", "The number of bytes the breakpoint is set on."},
        {"value", PropertyClass::String, true, "Data Value", "The data value of the breakpoint to match."},
        {"mask", PropertyClass::String, true, "Mask Value", "The mask to apply to the data value."},
        {"currentcount", PropertyClass::Integer, false, "Count Value", "The current count value."},
        {"currentaddress", PropertyClass::String, false, "Start Address", "The start address of the breakpoint."},
        {"currentsize", PropertyClass::Integer, false, "Size", "The size of the breakpoint."},
        {"currentreason", PropertyClass::String, false, "Reason", "Reason for no current breakpoint."},
        {"action", PropertyClass::String, true, "Action", "Action to take when the breakpoint is hit."},
        {"comparison", PropertyClass::String, true, "Comparison", "Comparison operation on the data value."},
        {"useHW", PropertyClass::Boolean, true, "Use Hardware Breakpoint",
         "Use Hardware Breakpoint rather than a software breakpoint."},
    };
    // The window owns these definitions, and the property values built later point into them. They
    // must therefore live as long as any list made by propertyList.
    for (const auto &d : definitions)
        m_propertyClasses.push_back(std::make_unique<PropertyClass>(
            QString::fromLatin1(d.name), d.type, d.persistent ? persistent : current, QString::fromLatin1(d.caption),
            QString::fromLatin1(d.description)));

    // One placer serves all windows: it has no members and looks up the debugger on each call.
    // Being static, it outlives the lists that hold its address.
    static DebuggerPlacer placer;
    m_breakpoints.setPlacer(&placer);
    connect(&m_breakpoints, &BreakpointList::changed, this, &BreakpointWindow::refreshList);
    connect(&m_breakpoints, &BreakpointList::lineBreakpointSelected, this, &BreakpointWindow::selectBreakpoint);
    connect(&m_breakpoints, &BreakpointList::newBreakpointRequested, this, &BreakpointWindow::newBreakpoint);
    // Only a window that finds no list installed gets here. A later window keeps a list of its own
    // that is neither installed nor tied to the session signals. The session must already exist at
    // this point for the two connections to be made.
    if (!lineBreakpoints()) {
        setLineBreakpoints(&m_breakpoints);
        // The installed list follows the session: the states after each stop, and the placed
        // breakpoints forgotten (not removed) when it ends.
        if (DebugSessionInterface *session = debugSessionInterface()) {
            connect(session, &DebugSessionInterface::debugStateUpdated, this,
                    [this] { updateBreakpointStates(); });
            connect(session, &DebugSessionInterface::stoppingDebugger, this, [this] { m_breakpoints.resetBreakpoints(); });
        }
    }
    // The list may already hold groups, so the tree is filled once without waiting for a change
    // signal.
    refreshList();
}

BreakpointWindow::~BreakpointWindow()
{
    if (breakpointWindow == this)
        breakpointWindow = nullptr;
    // The property set was built with this window and its property definitions, so it is withdrawn
    // before they are destroyed.
    if (propertiesWindow)
        propertiesWindow->removePropertySet(QStringLiteral("breakpoint-properties"));
    // The members are destroyed before the base class deletes the tree as a child widget. A signal
    // sent by either during that time would run handlers on a window that is partly gone, so both
    // are cut off here.
    disconnect(&m_breakpoints, nullptr, this, nullptr);
    disconnect(m_list, nullptr, this, nullptr);
}

BreakpointListItem *BreakpointWindow::itemOfRow(const QTreeWidgetItem *row) const
{
    // Null for group and chained-from rows, although a chained-from row does carry an item.
    // Commands that go through this act on a breakpoint only when its own row is current.
    return row && row->type() == BreakpointRow ? itemOf(row) : nullptr;
}

// Rebuilds the whole tree from the model. It notes the kind and identity of the current row,
// clears the tree, adds the rows again and picks the matching new row. The breakpoint the target
// stopped at takes precedence over the remembered one.
void BreakpointWindow::refreshList()
{
    // Clearing, expanding and selecting below would otherwise run showProperties and write fold
    // states back into the model in the middle of the rebuild.
    const QSignalBlocker quiet(m_list);
    QTreeWidgetItem *selectedRow = m_list->currentItem();
    const int selectedKind = selectedRow ? selectedRow->type() : 0;
    // Taken before clear() deletes the row. The item itself may already have been deleted by the
    // change that led here, so this pointer is only compared and must not be dereferenced.
    BreakpointListItem *selected = selectedRow ? itemOf(selectedRow) : nullptr;
    const QString selectedName = selectedRow && selectedKind == GroupRow ? selectedRow->text(0) : QString();
    BreakpointListItem *current = nullptr;
    m_list->clear();

    std::vector<const BreakpointGroup *> groups;
    for (const QString &name : m_breakpoints.groups())
        groups.push_back(m_breakpoints.group(name));
    std::stable_sort(groups.begin(), groups.end(), groupBefore);
    const QList<BreakpointListItem *> items = m_breakpoints.items();
    QTreeWidgetItem *select = nullptr;
    for (const BreakpointGroup *group : groups) {
        auto *groupRow = new QTreeWidgetItem(m_list, {group->name}, GroupRow);
        setBold(groupRow, group->name == m_breakpoints.activeGroup());
        // A group has no item pointer, so it is recognised by name. A group that was renamed or
        // deleted loses the selection.
        if (!selected && selectedKind == GroupRow && group->name == selectedName)
            select = groupRow;
        QList<BreakpointListItem *> members;
        for (BreakpointListItem *item : items)
            if (item->group == group->name)
                members << item;
        // This is a plain text order, in which digits compare as characters: after the same
        // prefix, 10 comes before 9. Breakpoints with equal texts keep the order of the model.
        std::stable_sort(members.begin(), members.end(), [](const BreakpointListItem *a, const BreakpointListItem *b) {
            return a->locationText() < b->locationText();
        });
        for (BreakpointListItem *item : std::as_const(members)) {
            auto *row = new QTreeWidgetItem(groupRow, {item->locationText()}, BreakpointRow);
            row->setData(0, Qt::UserRole, QVariant::fromValue<void *>(item));
            row->setIcon(0, stateIcon(item->state));
            row->setToolTip(0, item->description());
            setBold(row, item->current);
            if (item->current)
                current = item;
            if (item == selected && selectedKind == BreakpointRow)
                select = row;
            if (!item->chainFrom.isEmpty()) {
                // The chain link is a child row with the same item pointer as its parent, not that
                // of the breakpoint it names. The row type is what tells the two apart, both here
                // and in removeChain.
                auto *chained = new QTreeWidgetItem(row, {item->chainFrom}, ChainedFromRow);
                chained->setData(0, Qt::UserRole, QVariant::fromValue<void *>(item));
                chained->setIcon(0, QIcon(*iconChainedBreakpoint()));
                row->setExpanded(true);
                if (item == selected && selectedKind == ChainedFromRow)
                    select = chained;
            }
        }
        // Done after the children are added, because setGroupIcon looks at the child count. The
        // icon is set here as well since the expand handler that normally does it is blocked.
        groupRow->setExpanded(group->open);
        setGroupIcon(groupRow, group->exceptions);
    }
    // The breakpoint the target stopped at is the one selected.
    if (current) {
        // Overrides the remembered row, so a stop moves the selection to the breakpoint that
        // caused it.
        for (QTreeWidgetItemIterator it(m_list); *it; ++it)
            if ((*it)->type() == BreakpointRow && itemOf(*it) == current)
                select = *it;
    }
    // Without a match the tree stays with no current row, and the commands that need one do
    // nothing.
    if (select) {
        m_list->setCurrentItem(select);
        m_list->scrollToItem(select);
    }
}

void BreakpointWindow::updateBreakpointStates()
{
    // With no current row, a rebuild has no old selection to restore. Only a breakpoint marked as
    // current can then become selected, and a stop elsewhere leaves nothing selected.
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
    m_breakpoints.updateBreakpointStates();
}

BreakpointListItem *BreakpointWindow::selectedBreakpoint() const
{
    return itemOfRow(m_list->currentItem());
}

QString BreakpointWindow::selectedGroup() const
{
    QTreeWidgetItem *row = m_list->currentItem();
    if (!row)
        return QString();
    if (row->type() == GroupRow)
        return row->text(0);
    // A chained-from row leads to the group of the breakpoint it hangs under, since it shares that
    // item.
    BreakpointListItem *item = itemOf(row);
    return item ? item->group : QString();
}

void BreakpointWindow::selectRow(QTreeWidgetItem *row)
{
    // Null clears the current row.
    m_list->setCurrentItem(row);
    if (row)
        m_list->scrollToItem(row);
}

void BreakpointWindow::selectBreakpoint(BreakpointListItem *item)
{
    // Compares pointers and stops at the first match. An item without a row, or a null item,
    // leaves the selection as it is.
    for (QTreeWidgetItemIterator it(m_list); *it; ++it)
        if ((*it)->type() == BreakpointRow && itemOf(*it) == item) {
            selectRow(*it);
            return;
        }
}

void BreakpointWindow::selectGroup(const QString &group)
{
    for (int g = 0; g < m_list->topLevelItemCount(); ++g)
        if (m_list->topLevelItem(g)->text(0) == group)
            selectRow(m_list->topLevelItem(g));
}

void BreakpointWindow::showExceptions()
{
    // The groups have to be made first, as the search below looks at the rows of the tree and not
    // at the model.
    m_breakpoints.createExceptionGroups();
    if (EditorsInterface *editors = editorsInterface())
        editors->focusWindow(this);
    // The set of the connected target's core is the open one; else the first.
    QTreeWidgetItem *first = nullptr;
    for (int g = 0; g < m_list->topLevelItemCount(); ++g) {
        QTreeWidgetItem *row = m_list->topLevelItem(g);
        const BreakpointGroup *group = m_breakpoints.group(row->text(0));
        if (!group || !group->exceptions)
            continue;
        // An open row replaces a closed candidate, but never an open one. With rows closed, open,
        // open the second is chosen; with all closed, the first.
        if (!first || (row->isExpanded() && !first->isExpanded()))
            first = row;
    }
    if (first)
        selectRow(first);
}

void BreakpointWindow::enableBreakpointGroup()
{
    QTreeWidgetItem *row = m_list->currentItem();
    // On a breakpoint row this does nothing: the group row itself must be current, and its text is
    // the group's name.
    if (row && row->type() == GroupRow)
        setGroupState(row->text(0), LineBreakpoints::Enabled);
}

void BreakpointWindow::disableBreakpointGroup()
{
    QTreeWidgetItem *row = m_list->currentItem();
    if (row && row->type() == GroupRow)
        setGroupState(row->text(0), LineBreakpoints::Disabled);
}

void BreakpointWindow::deleteBreakpointGroup()
{
    QTreeWidgetItem *row = m_list->currentItem();
    if (!row || row->type() != GroupRow)
        return;
    // The name is copied before the question is shown. The event loop runs while it is open, and a
    // refresh in that time would delete the row.
    const QString group = row->text(0);
    // No is both the default and the Escape button, so Return or Escape leaves the group alone and
    // only an explicit Yes deletes it.
    if (askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Confirm Delete"),
                          QStringLiteral("Delete breakpoint group '") + group + QStringLiteral("'?"),
                          VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape)
        != VeskMessageBox::Yes)
        return;
    deleteGroup(group);
}

void BreakpointWindow::newBreakpointGroup()
{
    QString name;
    if (groupNameAsker()) {
        name = groupNameAsker()(this);
    } else {
        bool ok = false;
        name = QInputDialog::getText(this, QStringLiteral("New Breakpoint Group"), QStringLiteral("Group name:"),
                                     QLineEdit::Normal, QString(), &ok);
        if (!ok)
            name = QString();
    }
    // Null means cancelled and changes nothing. An empty name that is not null goes on as a name.
    if (name.isNull())
        return;
    // The model is changed before the selection, because selectGroup can only find a group that
    // already has a row.
    setActiveGroup(name);
    selectGroup(name);
}

void BreakpointWindow::setActiveGroup()
{
    QTreeWidgetItem *row = m_list->currentItem();
    // text() returns a copy, so the name stays valid even if making the group active rebuilds the
    // tree and deletes this row.
    if (row && row->type() == GroupRow)
        setActiveGroup(row->text(0));
}

// Moves among the siblings of the current row and does not enter or leave a group. After the last
// sibling, or with no current row, it continues at the first top-level row. With three breakpoints
// in a group and the third current, child(3) is null and the first group is selected.
void BreakpointWindow::nextBreakpoint()
{
    QTreeWidgetItem *row = m_list->currentItem();
    QTreeWidgetItem *next = nullptr;
    if (row) {
        QTreeWidgetItem *parent = row->parent();
        const int at = parent ? parent->indexOfChild(row) : m_list->indexOfTopLevelItem(row);
        next = parent ? parent->child(at + 1) : m_list->topLevelItem(at + 1);
    }
    if (!next)
        next = m_list->topLevelItem(0);
    if (!next)
        return;
    selectRow(next);
    // Has an effect only if the row reached is a source breakpoint; on a group row the selection
    // just moves.
    goToSource();
}

void BreakpointWindow::previousBreakpoint()
{
    QTreeWidgetItem *row = m_list->currentItem();
    // Goes by the rows as displayed, so unlike nextBreakpoint it crosses from one group into
    // another and skips what is folded away.
    QTreeWidgetItem *previous = row ? m_list->itemAbove(row) : nullptr;
    if (!previous) {
        // The last row shown.
        previous = m_list->topLevelItem(m_list->topLevelItemCount() - 1);
        // Goes down through the last child for as long as rows are expanded, to reach the bottom
        // visible row. In an empty tree the index above is -1, which gives null and ends the
        // command.
        while (previous && previous->isExpanded() && previous->childCount())
            previous = previous->child(previous->childCount() - 1);
    }
    if (!previous)
        return;
    selectRow(previous);
    goToSource();
}

void BreakpointWindow::toggleBreakpointEnable()
{
    BreakpointListItem *item = selectedBreakpoint();
    if (!item)
        return;
    // A breakpoint in the Invalid state matches neither test and keeps its state, but the list is
    // still applied again below.
    if (item->state == LineBreakpoints::Enabled)
        setItemState(item, LineBreakpoints::Disabled);
    else if (item->state == LineBreakpoints::Disabled)
        setItemState(item, LineBreakpoints::Enabled);
    m_breakpoints.reapply();
}

void BreakpointWindow::deleteBreakpoint()
{
    // Deleting is a state change too: NoBreakpoint is the state deleteAllBreakpoints uses for the
    // whole list. Do not use the item after this call.
    if (BreakpointListItem *item = selectedBreakpoint())
        setItemState(item, LineBreakpoints::NoBreakpoint);
}

void BreakpointWindow::del()
{
    deleteBreakpoint();
}

void BreakpointWindow::goToSource()
{
    BreakpointListItem *item = selectedBreakpoint();
    if (!item || item->type != BreakpointListItem::Source || item->mode == DebugModes::DisassemblyMode
        || item->line == 0)
        return;
    if (EditorsInterface *editors = editorsInterface())
        editors->showSourcePosition(Path(item->path), item->line - 1, 0, true);
}

void BreakpointWindow::doubleClicked()
{
    BreakpointListItem *item = selectedBreakpoint();
    if (!item)
        return;
    // An exception entry has no source position, so a double click switches it on or off instead.
    if (item->isException())
        toggleBreakpointEnable();
    else
        goToSource();
}

void BreakpointWindow::fillDialog(BreakpointDialog &dialog, const BreakpointListItem &item)
{
    // An exception entry has no type of the dialog: it keeps Expression.
    if (item.type >= 0 && item.type < dialog.type->count())
        dialog.type->setCurrentIndex(item.type);
    // The values of the item are used directly as combo box indexes here and in applyDialog. The
    // entries of the boxes must therefore stay in the order of the item's constants.
    dialog.action->setCurrentIndex(item.action);
    dialog.fileName->setText(item.path);
    dialog.lineNumber->setText(QString::number(item.line));
    dialog.trigger->setCurrentIndex(item.trigger);
    dialog.useHardware->setChecked(item.useHardware);
    // A count or size of 0 is shown as a blank field, which applyDialog reads back as 0.
    dialog.count->setText(item.counter ? QString::number(item.counter) : QString());
    dialog.expression->setText(item.expression);
    dialog.size->setText(item.length ? QString::number(item.length) : QString());
    if (item.type == BreakpointListItem::DataValued) {
        // Written in hexadecimal with a prefix, so that 255 appears as 0xff and the number is read
        // back with its base. Other types leave value, mask and comparison as the dialog set them
        // up.
        dialog.value->setText(QStringLiteral("0x") + QString::number(item.value, 16));
        dialog.mask->setText(QStringLiteral("0x") + QString::number(item.mask, 16));
        dialog.comparison->setCurrentIndex(item.comparison);
    }
    // Called directly because setting an index the box already has sends no change signal. Without
    // it the enabled fields could belong to another type.
    dialog.activated(dialog.type->currentIndex());
}

// Reads the disabled fields as well, so settings a type does not use are still stored in the item.
// Group, mode, state and chain are not part of the dialog and are left untouched.
void BreakpointWindow::applyDialog(const BreakpointDialog &dialog, BreakpointListItem &item)
{
    item.type = dialog.type->currentIndex();
    item.trigger = dialog.trigger->currentIndex();
    item.action = dialog.action->currentIndex();
    item.comparison = dialog.comparison->currentIndex();
    item.expression = dialog.expression->text();
    item.path = dialog.fileName->text();
    // Text that is not a number gives 0, which goToSource treats as no line. The count below
    // behaves the same way.
    item.line = dialog.lineNumber->text().toInt();
    item.useHardware = dialog.useHardware->isChecked();
    item.counter = dialog.count->text().isEmpty() ? 0 : dialog.count->text().toInt();
    item.length = fieldNumber(dialog.size);
    item.value = fieldNumber(dialog.value);
    item.mask = fieldNumber(dialog.mask);
}

void BreakpointWindow::newBreakpoint()
{
    // The dialog is a child of the window but owned by this pointer. Deleting it at the end of the
    // function also takes it off the parent, so it is not deleted twice.
    auto dialog = std::make_unique<BreakpointDialog>(this);
    if (runDialog(dialog.get()) == QDialog::Accepted) {
        BreakpointListItem fields;
        applyDialog(*dialog, fields);
        // The default item supplies whatever the dialog does not cover. Selecting the result
        // relies on the list having announced the new item, so that its row exists by now.
        selectBreakpoint(m_breakpoints.addItem(fields, LineBreakpoints::Enabled));
    }
}

// Works on a copy until the old breakpoint has been switched off. The order is: disable with the
// old settings, take over the new ones, enable again, then restore the chain. Changing the fields
// first would leave the item describing something other than what is placed.
void BreakpointWindow::editItem(BreakpointListItem *item)
{
    auto dialog = std::make_unique<BreakpointDialog>(this);
    fillDialog(*dialog, *item);
    if (runDialog(dialog.get()) != QDialog::Accepted)
        return;
    // The edited breakpoint is set again, enabled.
    BreakpointListItem fields;
    // Starts from the item's own fields so that those the dialog does not show survive the edit.
    fields.copyFields(*item);
    applyDialog(*dialog, fields);
    m_breakpoints.setItemState(item, LineBreakpoints::Disabled);
    // The copy was made before the item was disabled and still holds the earlier state. Copying
    // that back could make the item look enabled already, and the next call would then see no
    // change to make.
    fields.state = item->state;
    item->copyFields(fields);
    setItemState(item, LineBreakpoints::Enabled);
    // Placing the breakpoint again yields a new debugger breakpoint, so the chain has to be made
    // again for it.
    m_breakpoints.applyChain(item);
}

void BreakpointWindow::editBreakpoint()
{
    BreakpointListItem *item = selectedBreakpoint();
    // An exception entry is only switched on and off.
    if (!item || item->isException())
        return;
    editItem(item);
    // Needed because refreshList restores the selection with signals blocked, so the properties
    // would keep showing the values from before the edit.
    showProperties(m_list->currentItem());
}

// Lets the user pick one other breakpoint as the source of this one. The link is stored as the
// location text of the source, not as a pointer, and that text is also what marks the present
// choice.
void BreakpointWindow::chainFrom()
{
    BreakpointListItem *item = selectedBreakpoint();
    if (!item)
        return;
    auto dialog = std::make_unique<ChainFromDialog>(this);
    auto *root = new QTreeWidgetItem(dialog->list, {item->locationText()});
    root->setIcon(0, QIcon(*iconBreakpoint()));
    // The candidates in the order the list shows them.
    for (QTreeWidgetItemIterator it(m_list); *it; ++it) {
        BreakpointListItem *other = itemOfRow(*it);
        // Leaves out the breakpoint itself, which cannot be its own source, and the exception
        // entries. Group and chained-from rows give null and are skipped too.
        if (!other || other == item || other->isException())
            continue;
        auto *choice = new QTreeWidgetItem(root, {other->locationText()});
        choice->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        choice->setCheckState(0, other->locationText() == item->chainFrom ? Qt::Checked : Qt::Unchecked);
    }
    root->setExpanded(true);
    // One choice at a time, as radio buttons.
    connect(dialog->list, &QTreeWidget::itemChanged, dialog.get(), [root](QTreeWidgetItem *changed) {
        if (changed->checkState(0) != Qt::Checked)
            return;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i) != changed)
                root->child(i)->setCheckState(0, Qt::Unchecked);
    });
    if (runDialog(dialog.get()) != QDialog::Accepted)
        return;
    // The first checked row wins. Accepting with none checked changes nothing: an existing chain
    // stays and is taken away with removeChain.
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->checkState(0) == Qt::Checked) {
            item->chainFrom = root->child(i)->text(0);
            m_breakpoints.applyChain(item);
            // Writing chainFrom directly does not tell the list anything, so the change is
            // reported here for the chained-from row to appear.
            m_breakpoints.itemChanged(item);
            return;
        }
    }
}

void BreakpointWindow::removeChain()
{
    QTreeWidgetItem *row = m_list->currentItem();
    if (!row || row->type() != ChainedFromRow)
        return;
    // The row names the source, but its pointer is the breakpoint that is chained, which is the
    // one to change. An empty chainFrom is what makes refreshList leave the row out.
    BreakpointListItem *item = itemOf(row);
    item->chainFrom = QString();
    m_breakpoints.applyChain(item);
    m_breakpoints.itemChanged(item);
}

// Builds the menu for the kind of row, or for empty space when row is null. The caller takes
// ownership. The entries act on the current row and not on the row given here, so that row should
// be made current first.
QMenu *BreakpointWindow::contextMenu(QTreeWidgetItem *row)
{
    auto *menu = new VeskPopupMenu(this);
    Actions *table = actionTable;
    // The table's actions, given as its members; none without a table.
    auto shared = [menu, table](auto... members) {
        if (table)
            for (QAction *action : {static_cast<QAction *>(table->*members)...})
                if (action)
                    menu->addAction(action);
    };
    // For commands that are not in the shared table: the entry belongs to the menu and goes away
    // with it, along with its connection.
    auto own = [this, menu](const QString &text, void (BreakpointWindow::*slot)(), const QIcon &icon = QIcon()) {
        QAction *entry = menu->addAction(icon, text);
        connect(entry, &QAction::triggered, this, slot);
    };
    const QIcon propertiesIcon(*iconEditProperties());
    const int kind = row ? row->type() : 0;
    if (kind == GroupRow) {
        shared(&Actions::BreakpointEnableGroup, &Actions::BreakpointDisableGroup);
        menu->addSeparator();
        // The overload has to be named, because setActiveGroup also exists with a group name as
        // its argument.
        own(QStringLiteral("Set as &Active Group"), qOverload<>(&BreakpointWindow::setActiveGroup));
        menu->addSeparator();
        shared(&Actions::BreakpointNewGroup, &Actions::BreakpointDeleteGroup);
        menu->addSeparator();
        shared(&Actions::BreakpointNew);
        menu->addSeparator();
    } else if (kind == BreakpointRow) {
        const BreakpointListItem *item = itemOf(row);
        shared(&Actions::BreakpointToggleEnable);
        menu->addSeparator();
        shared(&Actions::EditDelete);
        menu->addSeparator();
        if (item->type == BreakpointListItem::Source)
            own(QStringLiteral("Go To Source Code"), &BreakpointWindow::goToSource, QIcon(*iconGoToSource()));
        own(QStringLiteral("&Chain Breakpoint From..."), &BreakpointWindow::chainFrom);
        menu->addSeparator();
        shared(&Actions::BreakpointNewGroup);
        menu->addSeparator();
        shared(&Actions::BreakpointDeleteAll, &Actions::BreakpointEnableAll, &Actions::BreakpointDisableAll);
        menu->addSeparator();
        // An exception entry has nothing to edit: it is only switched on and off.
        if (!item->isException()) {
            own(QStringLiteral("Edit Breakpoint"), &BreakpointWindow::editBreakpoint);
            menu->addSeparator();
        }
    } else if (kind == ChainedFromRow) {
        own(QStringLiteral("Remove Chain"), &BreakpointWindow::removeChain);
        menu->addSeparator();
    } else {
        shared(&Actions::BreakpointNewGroup);
        menu->addSeparator();
        shared(&Actions::BreakpointNew);
        menu->addSeparator();
    }
    own(QStringLiteral("Pr&operties"), &BreakpointWindow::properties, propertiesIcon);
    menu->clearAccelerators();
    return menu;
}

void BreakpointWindow::contextMenuRequested(const QPoint &position)
{
    // The position is in coordinates of the viewport, which is why the viewport also maps it to
    // the screen below. A click on empty space keeps the current row, and Properties then still
    // refers to it.
    QTreeWidgetItem *row = m_list->itemAt(position);
    if (row)
        m_list->setCurrentItem(row);
    // The menu would otherwise stay a child of the window and pile up with each right click.
    std::unique_ptr<QMenu> menu(contextMenu(row));
    menu->exec(m_list->viewport()->mapToGlobal(position));
}

// Makes a new list for the caller to hand on. Properties that do not apply to the type or are not
// set are left out, so the list differs between breakpoints.
PropertyValueList *BreakpointWindow::propertyList(const BreakpointListItem &item) const
{
    auto *list = new PropertyValueList(true);
    auto add = [&](const char *name, const QString &text) {
        for (const auto &definition : m_propertyClasses)
            if (definition->name() == QLatin1String(name))
                list->append(new SimplePropertyValue(definition.get(), text));
    };
    // Either the debugger's data or the reason is shown, not both: a placed breakpoint hides any
    // reason the item still holds.
    if (item.placed) {
        if (item.counter != 0)
            add("currentcount", QString::number(item.placed->remainingCount()));
        add("currentaddress", item.placed->addressText());
        add("currentsize", QString::number(item.placed->length()));
    } else if (!item.reason.isEmpty()) {
        add("currentreason", item.reason);
    }
    if (!item.path.isEmpty())
        add("filename", item.path);
    if (item.line >= 0)
        add("linenumber", QString::number(item.line));
    if (item.counter != 0)
        add("count", QString::number(item.counter));
    add("type", BreakpointListItem::typeName(item.type));
    switch (item.type) {
    case BreakpointListItem::Source:
    case BreakpointListItem::Expression:
        add("useHW", item.useHardware ? QStringLiteral("Yes") : QStringLiteral("No"));
        break;
    case BreakpointListItem::Ranged:
    case BreakpointListItem::InverseRanged:
        add("expression", item.expression);
        add("size", QString::number(item.length));
        add("trigger", BreakpointListItem::triggerName(item.trigger));
        break;
    case BreakpointListItem::DataValued:
        add("expression", item.expression);
        // The value is shown in decimal and the mask in hexadecimal without a prefix: 255 reads
        // 255 as a value and ff as a mask. The dialog shows both in hexadecimal.
        add("value", QString::number(std::uint32_t(item.value)));
        add("mask", QString::number(std::uint32_t(item.mask), 16));
        add("comparison", BreakpointListItem::comparisonName(item.comparison));
        add("trigger", BreakpointListItem::triggerName(item.trigger));
        break;
    case BreakpointListItem::Exception:
        add("expression", item.expression);
        break;
    default:
        break;
    }
    add("action", BreakpointListItem::actionName(item.action));
    return list;
}

void BreakpointWindow::showProperties(QTreeWidgetItem *row)
{
    BreakpointListItem *item = itemOfRow(row);
    // Without the focus check, a selection change made by the program would replace what the
    // properties window shows for another window.
    if (!item || !m_list->hasFocus() || !propertiesWindow)
        return;
    propertiesWindow->setPropertySet(*iconBreakpointsWindow(), QStringLiteral("breakpoint-properties"), this,
                                     QStringLiteral("Breakpoint Properties"), propertyList(*item), false);
}

void BreakpointWindow::properties()
{
    if (!propertiesWindow)
        return;
    // With no breakpoint current the properties window is still focused, showing whatever set it
    // already has.
    if (BreakpointListItem *item = selectedBreakpoint())
        propertiesWindow->setPropertySet(*iconBreakpointsWindow(), QStringLiteral("breakpoint-properties"), this,
                                         QStringLiteral("Breakpoint Properties"), propertyList(*item), true);
    if (EditorsInterface *editors = editorsInterface())
        editors->focusWindow(propertiesWindow->propertiesWidget());
}

void BreakpointWindow::editorLinesChanged(const Path &path, int line, int delta)
{
    m_breakpoints.linesChanged(path, line, delta);
}

void BreakpointWindow::clearList()
{
    m_breakpoints.clear();
}

void BreakpointWindow::deleteAllBreakpoints()
{
    m_breakpoints.setAllStates(LineBreakpoints::NoBreakpoint);
}

void BreakpointWindow::enableAllBreakpoints()
{
    m_breakpoints.setAllStates(LineBreakpoints::Enabled);
}

void BreakpointWindow::disableAllBreakpoints()
{
    m_breakpoints.setAllStates(LineBreakpoints::Disabled);
}

// One "BreakpointListItem" element per breakpoint of the source view.
void BreakpointWindow::save(QDomDocument &document, QDomElement &element)
{
    for (BreakpointListItem *item : m_breakpoints.items()) {
        // A breakpoint of another mode, such as the disassembly, is not written and so does not
        // come back with the session.
        if (item->mode != DebugModes::SourceMode)
            continue;
        QDomElement child;
        saveObject(document, element, item, child, "BreakpointListItem");
    }
}

// A null element keeps the list. Sessions that kept a line breakpoint as its text "FILE:LINE" and
// no type load it as a source breakpoint.
void BreakpointWindow::load(QDomDocument &, QDomElement &element)
{
    if (element.isNull())
        return;
    std::vector<std::unique_ptr<BreakpointListItem>> stored;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Each child is given the tag that save() writes, whatever it was called, before the
        // object is read from it.
        e.setTagName(QStringLiteral("BreakpointListItem"));
        auto read = std::make_unique<BreakpointListItem>();
        restoreObject(e, read.get());
        // An expression without a breakdatatype attribute marks the form described above; elements
        // that have the type are taken as read.
        if (e.hasAttribute(QStringLiteral("expression")) && !e.hasAttribute(QStringLiteral("breakdatatype"))) {
            const int colon = read->expression.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const int line = colon > 0 ? read->expression.mid(colon + 1).toInt(&ok) : 0;
            if (ok && line >= 1) {
                read->path = read->expression.left(colon);
                read->line = line;
                read->expression = QString();
            } else {
                read->type = BreakpointListItem::Expression;
            }
        }
        stored.push_back(std::move(read));
    }
    // The list is replaced only after all elements have been read.
    m_breakpoints.restore(stored);
}

BreakpointListItem *BreakpointWindow::findLineBreakpoint(const QString &fileName, int line) const
{
    // Finds breakpoints of the source view only; one at the same place in the disassembly is not
    // matched.
    return m_breakpoints.findLine(fileName, line, DebugModes::SourceMode);
}

BreakpointListItem *BreakpointWindow::setLineBreakpoint(const QString &fileName, int line, int state)
{
    if (BreakpointListItem *item = findLineBreakpoint(fileName, line)) {
        setItemState(item, state);
        return item;
    }
    // Disabling or removing where there is no breakpoint adds nothing and returns null. A new one
    // goes into the active group.
    if (state != LineBreakpoints::Enabled)
        return nullptr;
    return m_breakpoints.addLine(m_breakpoints.activeGroup(), fileName, line, DebugModes::SourceMode, state);
}

void BreakpointWindow::setItemState(BreakpointListItem *item, int state)
{
    m_breakpoints.setItemState(item, state);
}

bool BreakpointWindow::setGroupState(const QString &group, int state)
{
    // The result is passed on from the list unchanged.
    return m_breakpoints.setGroupState(group, state);
}

void BreakpointWindow::deleteGroup(const QString &group)
{
    m_breakpoints.deleteGroup(group);
}

void BreakpointWindow::setActiveGroup(const QString &group)
{
    m_breakpoints.setActiveGroup(group);
}

std::unique_ptr<ESClass> BreakpointWindow::defineScriptObject(ESContext *context)
{
    // The script object is tied to this window, and the returned class belongs to the caller.
    return installBreakpointScriptObject(context, this);
}
