#include "ide/windows/debug/BreakpointWindow.h"

#include "ide/windows/debug/BreakpointWindowScriptObjectClass.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/core/EvaluationContext.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/ExpressionType.h"
#include "foundation/HException.h"
#include "foundation/ObjectSerializer.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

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

} // namespace

void BreakpointWindow::setGroupNameAsker(GroupNameAsker asker)
{
    groupNameAsker() = std::move(asker);
}

bool BreakpointListItem::fileAndLine(QString &path, int &line) const
{
    const int colon = expression.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    line = expression.mid(colon + 1).toInt(&ok);
    if (!ok || line < 1)
        return false;
    path = expression.left(colon);
    return true;
}

QString BreakpointListItem::lineExpression(const QString &path, int line)
{
    return path + QLatin1Char(':') + QString::number(line);
}

BreakpointWindow::BreakpointWindow(QWidget *parent) : QWidget(parent), m_list(new QTreeWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setHeaderLabels({QStringLiteral("Breakpoint"), QStringLiteral("State")});
    m_list->header()->setStretchLastSection(true);
    if (!breakpointWindowInterface())
        setBreakpointWindowInterface(this);
}

BreakpointWindow::~BreakpointWindow()
{
    if (breakpointWindow == this)
        breakpointWindow = nullptr;
    if (breakpointWindowInterface() == this)
        setBreakpointWindowInterface(nullptr);
}

BreakpointListItem *BreakpointWindow::addBreakpoint(const QString &group, const QString &expression, int state)
{
    auto item = std::make_unique<BreakpointListItem>();
    item->group = group.isEmpty() ? m_activeGroup : group;
    item->expression = expression;
    item->state = state;
    if (!m_groups.contains(item->group))
        m_groups.append(item->group);
    m_items.push_back(std::move(item));
    BreakpointListItem *added = m_items.back().get();
    if (m_sessionActive)
        place(added);
    refreshList();
    return added;
}

QList<BreakpointListItem *> BreakpointWindow::breakpoints() const
{
    QList<BreakpointListItem *> result;
    for (const auto &item : m_items)
        result.append(item.get());
    return result;
}

BreakpointListItem *BreakpointWindow::findLine(const QString &path, int line, int mode) const
{
    const Path wanted(path);
    for (const auto &item : m_items) {
        QString file;
        int itemLine = 0;
        if (item->mode == mode && item->fileAndLine(file, itemLine) && itemLine == line && Path(file) == wanted)
            return item.get();
    }
    return nullptr;
}

BreakpointListItem *BreakpointWindow::findExpression(const QString &expression) const
{
    for (const auto &item : m_items)
        if (item->expression == expression)
            return item.get();
    return nullptr;
}

void BreakpointWindow::place(BreakpointListItem *item)
{
    if (!theDebugger || item->placed || item->state != Enabled)
        return;
    QString path;
    int line = 0;
    try {
        if (item->fileAndLine(path, line)) {
            item->placed = theDebugger->setLineBreakpoint(SymbolicDebuggerInterface::debugMode(item->mode), QString(),
                                                           path, line, false, false, 0, 0);
        } else {
            std::uint32_t size = 0;
            item->placed = theDebugger->setExpressionBreakpoint(EvaluationContext{}, item->expression, size, 0, true,
                                                                 0, 0, 0, false, false);
        }
    } catch (const DebuggerBreakpointFailure &) {
        item->placed = nullptr;
    } catch (const ParserException &) {
        item->placed = nullptr;
    } catch (const HException &) {
        item->placed = nullptr;
    }
}

void BreakpointWindow::unplace(BreakpointListItem *item)
{
    if (item->placed && theDebugger)
        theDebugger->removeBreakpoint(item->placed);
    item->placed = nullptr;
}

void BreakpointWindow::remove(BreakpointListItem *item)
{
    unplace(item);
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->get() == item) {
            m_items.erase(it);
            break;
        }
    }
}

void BreakpointWindow::changed()
{
    refreshList();
    if (veskWindow)
        veskWindow->breakpointsChanged();
}

void BreakpointWindow::refreshList()
{
    BreakpointListItem *selected = selectedBreakpoint();
    const QString group = selected ? QString() : selectedGroup();
    m_list->clear();
    for (const QString &name : std::as_const(m_groups)) {
        auto *groupRow = new QTreeWidgetItem(m_list, {name, QString()});
        if (name == m_activeGroup) {
            QFont bold = groupRow->font(0);
            bold.setBold(true);
            groupRow->setFont(0, bold);
        }
        for (const auto &item : m_items) {
            if (item->group != name)
                continue;
            const char *state = item->state == Enabled ? "Enabled" : item->state == Disabled ? "Disabled" : "Invalid";
            if (m_sessionActive && item->state == Enabled && !item->placed)
                state = "Not set";
            auto *row = new QTreeWidgetItem(groupRow, {item->expression, QString::fromLatin1(state)});
            row->setData(0, Qt::UserRole, QVariant::fromValue<void *>(item.get()));
            if (item.get() == selected)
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
    setGroupState(selectedGroup(), Enabled);
}

void BreakpointWindow::disableBreakpointGroup()
{
    setGroupState(selectedGroup(), Disabled);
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
    changed();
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
        setItemState(item, item->state == Enabled ? Disabled : Enabled);
}

void BreakpointWindow::deleteBreakpoint()
{
    if (BreakpointListItem *item = selectedBreakpoint())
        setItemState(item, NoBreakpoint);
}

void BreakpointWindow::editorLinesChanged(const Path &path, int line, int delta)
{
    if (delta == 0)
        return;
    bool moved = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        QString file;
        int at = 0;
        BreakpointListItem *item = it->get();
        if (!item->fileAndLine(file, at) || Path(file) != path) {
            ++it;
            continue;
        }
        if (delta < 0 && at >= line && at < line - delta) {
            // The breakpoint's line is gone.
            unplace(item);
            it = m_items.erase(it);
            moved = true;
            continue;
        }
        if ((delta > 0 && at > line) || (delta < 0 && at >= line - delta)) {
            item->expression = BreakpointListItem::lineExpression(file, at + delta);
            // A session's breakpoint moves to the new line.
            if (item->placed) {
                unplace(item);
                place(item);
            }
            moved = true;
        }
        ++it;
    }
    if (moved)
        changed();
}

int BreakpointWindow::setAllBreakpoints()
{
    m_sessionActive = true;
    int set = 0;
    for (const auto &item : m_items) {
        item->placed = nullptr;
        place(item.get());
        if (item->placed)
            ++set;
    }
    refreshList();
    return set;
}

void BreakpointWindow::updateBreakpointStates()
{
    refreshList();
}

void BreakpointWindow::resetBreakpoints()
{
    // The session's breakpoints went with it.
    m_sessionActive = false;
    for (const auto &item : m_items)
        item->placed = nullptr;
    refreshList();
}

int BreakpointWindow::breakpointState(const QString &path, int line, int mode)
{
    BreakpointListItem *item = findLine(path, line, mode);
    if (!item)
        return NoBreakpoint;
    if (m_sessionActive && item->state == Enabled && !item->placed)
        return Invalid;
    return item->state;
}

void BreakpointWindow::setBreakpoint(const QString &path, int line, int mode, int state)
{
    BreakpointListItem *item = findLine(path, line, mode);
    if (!item) {
        if (state != Enabled || path.isEmpty())
            return;
        item = addBreakpoint(QString(), BreakpointListItem::lineExpression(path, line), Enabled);
        item->mode = mode;
        if (m_sessionActive && !item->placed)
            place(item);
    } else if (state == NoBreakpoint) {
        remove(item);
    } else if (state != item->state) {
        item->state = state;
        if (state == Enabled)
            place(item);
        else
            unplace(item);
    }
    changed();
}

void BreakpointWindow::setAddressBreakpoint(std::uint32_t address)
{
    setExpressionBreakpoint(QString(), 0, QStringLiteral("0x") + QString::number(address, 16), Enabled);
}

void BreakpointWindow::setExpressionBreakpoint(const QString &, int, const QString &expression, int state)
{
    if (expression.isEmpty())
        return;
    if (BreakpointListItem *item = findExpression(expression)) {
        if (state == NoBreakpoint) {
            remove(item);
        } else {
            item->state = state;
            state == Enabled ? place(item) : unplace(item);
        }
    } else if (state == Enabled) {
        addBreakpoint(QString(), expression, Enabled);
    }
    changed();
}

int BreakpointWindow::expressionBreakpointKind(const QString &, int, const QString &expression)
{
    BreakpointListItem *item = findExpression(expression);
    return item ? item->state : int(NoBreakpoint);
}

QString BreakpointWindow::breakpointDescription(const QString &path, int line, int mode)
{
    BreakpointListItem *item = findLine(path, line, mode);
    if (!item)
        return QString();
    QString file;
    int itemLine = 0;
    item->fileAndLine(file, itemLine);
    return QStringLiteral("Breakpoint at %1, line %2 (%3)")
        .arg(QFileInfo(file).fileName())
        .arg(itemLine)
        .arg(item->state == Enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
}

void BreakpointWindow::clearList()
{
    for (const auto &item : m_items)
        unplace(item.get());
    m_items.clear();
    m_groups.clear();
    m_activeGroup = QString::fromLatin1(DefaultGroup);
    refreshList();
}

void BreakpointWindow::deleteAllBreakpoints()
{
    clearList();
    changed();
}

void BreakpointWindow::enableAllBreakpoints()
{
    for (const auto &item : m_items) {
        item->state = Enabled;
        if (m_sessionActive)
            place(item.get());
    }
    changed();
}

void BreakpointWindow::disableAllBreakpoints()
{
    for (const auto &item : m_items) {
        item->state = Disabled;
        unplace(item.get());
    }
    changed();
}

void BreakpointWindow::save(QDomDocument &document, QDomElement &element)
{
    for (const auto &item : m_items) {
        QDomElement child;
        saveObject(document, element, item.get(), child, "BreakpointListItem");
    }
}

void BreakpointWindow::load(QDomDocument &, QDomElement &element)
{
    if (element.isNull())
        return;
    clearList();
    for (QDomElement e = element.firstChildElement(QStringLiteral("BreakpointListItem")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("BreakpointListItem"))) {
        BreakpointListItem read;
        restoreObject(e, &read);
        addBreakpoint(read.group, read.expression, read.state);
    }
}

BreakpointListItem *BreakpointWindow::findLineBreakpoint(const QString &fileName, int line) const
{
    return findLine(fileName, line, 0);
}

BreakpointListItem *BreakpointWindow::setLineBreakpoint(const QString &fileName, int line, int state)
{
    if (BreakpointListItem *item = findLineBreakpoint(fileName, line)) {
        setItemState(item, state);
        return item;
    }
    return addBreakpoint(m_activeGroup, BreakpointListItem::lineExpression(fileName, line), state);
}

void BreakpointWindow::setItemState(BreakpointListItem *item, int state)
{
    if (state == NoBreakpoint) {
        remove(item);
    } else {
        item->state = state;
        if (state == Enabled && m_sessionActive)
            place(item);
        else if (state != Enabled)
            unplace(item);
    }
    changed();
}

bool BreakpointWindow::setGroupState(const QString &group, int state)
{
    if (!m_groups.contains(group))
        return false;
    QList<BreakpointListItem *> members;
    for (const auto &item : m_items)
        if (item->group == group)
            members.append(item.get());
    for (BreakpointListItem *item : members)
        setItemState(item, state);
    return true;
}

void BreakpointWindow::deleteGroup(const QString &group)
{
    if (!setGroupState(group, 1))
        return;
    m_groups.removeAll(group);
    if (m_activeGroup == group)
        m_activeGroup = QString::fromLatin1(DefaultGroup);
}

void BreakpointWindow::setActiveGroup(const QString &group)
{
    if (!m_groups.contains(group))
        m_groups.append(group);
    m_activeGroup = group;
}

std::unique_ptr<ESClass> BreakpointWindow::defineScriptObject(ESContext *context)
{
    return installBreakpointScriptObject(context, this);
}
