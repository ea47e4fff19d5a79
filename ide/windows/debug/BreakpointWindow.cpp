#include "ide/windows/debug/BreakpointWindow.h"

#include "ide/windows/debug/BreakpointWindowScriptObjectClass.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/core/EvaluationContext.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/ExpressionType.h"
#include "foundation/HException.h"
#include "foundation/ObjectSerializer.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QTreeWidget>
#include <QVBoxLayout>

BreakpointWindow *breakpointWindow = nullptr;

namespace {

BreakpointWindow::GroupNameAsker &groupNameAsker()
{
    static BreakpointWindow::GroupNameAsker asker;
    return asker;
}

BreakpointListItem *itemOf(const QTreeWidgetItem *row)
{
    return row ? static_cast<BreakpointListItem *>(row->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

// The session's debugger: a refusal keeps its message as the reason.
class DebuggerPlacer : public BreakpointList::Placer
{
public:
    DebuggerBreakpoint *place(const BreakpointListItem &item, QString &reason) override
    {
        if (!theDebugger) {
            reason = QStringLiteral("No debugger");
            return nullptr;
        }
        DebuggerBreakpoint *placed = nullptr;
        try {
            if (item.isLine()) {
                placed = theDebugger->setLineBreakpoint(SymbolicDebuggerInterface::debugMode(item.mode), QString(),
                                                        item.path, item.line, false, false, 0, 0);
            } else {
                std::uint32_t size = 0;
                placed = theDebugger->setExpressionBreakpoint(EvaluationContext{}, item.expression, size, 0, true, 0, 0,
                                                              0, false, false);
            }
        } catch (const DebuggerBreakpointFailure &e) {
            reason = e.message();
        } catch (const ParserException &e) {
            reason = e.message();
        } catch (const HException &e) {
            reason = QString::fromStdString(e.message());
        }
        if (!placed && reason.isEmpty())
            reason = QStringLiteral("The debugger did not set the breakpoint");
        return placed;
    }
    void remove(DebuggerBreakpoint *placed) override
    {
        if (theDebugger)
            theDebugger->removeBreakpoint(placed);
    }
};

} // namespace

void BreakpointWindow::setGroupNameAsker(GroupNameAsker asker)
{
    groupNameAsker() = std::move(asker);
}

BreakpointWindow::BreakpointWindow(QWidget *parent) : QWidget(parent), m_list(new QTreeWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setHeaderLabels({QStringLiteral("Breakpoint"), QStringLiteral("State")});
    m_list->header()->setStretchLastSection(true);
    static DebuggerPlacer placer;
    m_breakpoints.setPlacer(&placer);
    connect(&m_breakpoints, &BreakpointList::changed, this, &BreakpointWindow::refreshList);
    if (!breakpointWindowInterface())
        setBreakpointWindowInterface(&m_breakpoints);
}

BreakpointWindow::~BreakpointWindow()
{
    if (breakpointWindow == this)
        breakpointWindow = nullptr;
    disconnect(&m_breakpoints, nullptr, this, nullptr);
}

BreakpointListItem *BreakpointWindow::addBreakpoint(const QString &group, const QString &expression, int state)
{
    return m_breakpoints.addStored(group, expression, state);
}

void BreakpointWindow::refreshList()
{
    BreakpointListItem *selected = selectedBreakpoint();
    const QString group = selected ? QString() : selectedGroup();
    m_list->clear();
    const QList<BreakpointListItem *> items = m_breakpoints.items();
    for (const QString &name : m_breakpoints.groups()) {
        auto *groupRow = new QTreeWidgetItem(m_list, {name, QString()});
        if (name == m_breakpoints.activeGroup()) {
            QFont bold = groupRow->font(0);
            bold.setBold(true);
            groupRow->setFont(0, bold);
        }
        for (BreakpointListItem *item : items) {
            if (item->group != name)
                continue;
            const int itemState = item->state;
            QString state = QString::fromLatin1(itemState == BreakpointWindowInterface::Enabled    ? "Enabled"
                                                : itemState == BreakpointWindowInterface::Disabled ? "Disabled"
                                                                                                   : "Invalid");
            if (m_breakpoints.refused(item)) {
                state = QStringLiteral("Not set");
                if (!item->reason.isEmpty())
                    state += QStringLiteral(": ") + item->reason;
            }
            auto *row = new QTreeWidgetItem(groupRow, {item->expression, state});
            row->setData(0, Qt::UserRole, QVariant::fromValue<void *>(item));
            if (item == selected)
                m_list->setCurrentItem(row);
        }
        if (!selected && name == group)
            m_list->setCurrentItem(groupRow);
    }
    m_list->expandAll();
}

BreakpointListItem *BreakpointWindow::selectedBreakpoint() const
{
    return itemOf(m_list->currentItem());
}

QString BreakpointWindow::selectedGroup() const
{
    QTreeWidgetItem *row = m_list->currentItem();
    if (!row)
        return QString();
    if (BreakpointListItem *item = itemOf(row))
        return item->group;
    return row->text(0);
}

void BreakpointWindow::selectBreakpoint(BreakpointListItem *item)
{
    for (int g = 0; g < m_list->topLevelItemCount(); ++g) {
        QTreeWidgetItem *groupRow = m_list->topLevelItem(g);
        for (int i = 0; i < groupRow->childCount(); ++i)
            if (itemOf(groupRow->child(i)) == item) {
                m_list->setCurrentItem(groupRow->child(i));
                m_list->scrollToItem(groupRow->child(i));
                return;
            }
    }
}

void BreakpointWindow::selectGroup(const QString &group)
{
    for (int g = 0; g < m_list->topLevelItemCount(); ++g)
        if (m_list->topLevelItem(g)->text(0) == group)
            m_list->setCurrentItem(m_list->topLevelItem(g));
}

void BreakpointWindow::enableBreakpointGroup()
{
    setGroupState(selectedGroup(), BreakpointWindowInterface::Enabled);
}

void BreakpointWindow::disableBreakpointGroup()
{
    setGroupState(selectedGroup(), BreakpointWindowInterface::Disabled);
}

void BreakpointWindow::deleteBreakpointGroup()
{
    QTreeWidgetItem *row = m_list->currentItem();
    if (!row || itemOf(row))
        return;
    const QString group = row->text(0);
    if (askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Confirm Delete"),
                          QStringLiteral("Delete breakpoint group '") + group + QStringLiteral("'?"),
                          VeskMessageBox::Yes | VeskMessageBox::Default, VeskMessageBox::No | VeskMessageBox::Escape)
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
            name.clear();
    }
    name = name.trimmed();
    if (name.isEmpty())
        return;
    setActiveGroup(name);
    refreshList();
    selectGroup(name);
}

void BreakpointWindow::stepSelection(int direction)
{
    QList<QTreeWidgetItem *> rows;
    for (int g = 0; g < m_list->topLevelItemCount(); ++g)
        for (int i = 0; i < m_list->topLevelItem(g)->childCount(); ++i)
            rows << m_list->topLevelItem(g)->child(i);
    if (rows.isEmpty())
        return;
    const int at = rows.indexOf(m_list->currentItem());
    int next;
    if (at < 0)
        next = direction > 0 ? 0 : int(rows.size()) - 1;
    else
        next = qBound(0, at + direction, int(rows.size()) - 1);
    m_list->setCurrentItem(rows[next]);
    m_list->scrollToItem(rows[next]);
}

void BreakpointWindow::nextBreakpoint()
{
    stepSelection(1);
}

void BreakpointWindow::previousBreakpoint()
{
    stepSelection(-1);
}

void BreakpointWindow::toggleBreakpointEnable()
{
    if (BreakpointListItem *item = selectedBreakpoint())
        setItemState(item, item->state == BreakpointWindowInterface::Enabled ? BreakpointWindowInterface::Disabled
                                                                             : BreakpointWindowInterface::Enabled);
}

void BreakpointWindow::deleteBreakpoint()
{
    if (BreakpointListItem *item = selectedBreakpoint())
        setItemState(item, BreakpointWindowInterface::NoBreakpoint);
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
    m_breakpoints.clear();
}

void BreakpointWindow::enableAllBreakpoints()
{
    m_breakpoints.setAllStates(BreakpointWindowInterface::Enabled);
}

void BreakpointWindow::disableAllBreakpoints()
{
    m_breakpoints.setAllStates(BreakpointWindowInterface::Disabled);
}

void BreakpointWindow::save(QDomDocument &document, QDomElement &element)
{
    for (BreakpointListItem *item : m_breakpoints.items()) {
        QDomElement child;
        saveObject(document, element, item, child, "BreakpointListItem");
    }
}

void BreakpointWindow::load(QDomDocument &, QDomElement &element)
{
    if (element.isNull())
        return;
    {
        // One change for the whole session.
        const QSignalBlocker quiet(&m_breakpoints);
        m_breakpoints.clear();
        for (QDomElement e = element.firstChildElement(QStringLiteral("BreakpointListItem")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("BreakpointListItem"))) {
            BreakpointListItem read;
            restoreObject(e, &read);
            m_breakpoints.addStored(read.group, read.expression, read.state);
        }
    }
    emit m_breakpoints.changed();
}

BreakpointListItem *BreakpointWindow::findLineBreakpoint(const QString &fileName, int line) const
{
    return m_breakpoints.findLine(fileName, line, 0);
}

BreakpointListItem *BreakpointWindow::setLineBreakpoint(const QString &fileName, int line, int state)
{
    if (BreakpointListItem *item = findLineBreakpoint(fileName, line)) {
        setItemState(item, state);
        return item;
    }
    return m_breakpoints.addLine(m_breakpoints.activeGroup(), fileName, line, 0, state);
}

void BreakpointWindow::setItemState(BreakpointListItem *item, int state)
{
    m_breakpoints.setItemState(item, state);
}

bool BreakpointWindow::setGroupState(const QString &group, int state)
{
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
    return installBreakpointScriptObject(context, this);
}
