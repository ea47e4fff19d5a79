#include "ide/windows/debug/BreakpointWindow.h"

#include "ide/windows/debug/BreakpointWindowScriptObjectClass.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "debugger/core/EvaluationContext.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/ExpressionType.h"
#include "foundation/HException.h"
#include "foundation/ObjectSerializer.h"
#include "ide/mainwindow/VeskWindow.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

BreakpointWindow *breakpointWindow = nullptr;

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
    m_list->setRootIsDecorated(false);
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
    item->group = group.isEmpty() ? QString::fromLatin1(DefaultGroup) : group;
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
    m_list->clear();
    for (const auto &item : m_items) {
        const char *state = item->state == Enabled ? "Enabled" : item->state == Disabled ? "Disabled" : "Invalid";
        if (m_sessionActive && item->state == Enabled && !item->placed)
            state = "Not set";
        auto *row = new QTreeWidgetItem(m_list, {item->expression, QString::fromLatin1(state)});
        row->setData(0, Qt::UserRole, QVariant::fromValue<void *>(item.get()));
    }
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
