#include "ide/windows/debug/BreakpointWindow.h"

#include "ide/windows/debug/BreakpointWindowScriptObjectClass.h"

#include "foundation/ObjectSerializer.h"

#include <algorithm>

BreakpointWindow *breakpointWindow = nullptr;

BreakpointWindow::BreakpointWindow(QWidget *parent) : QWidget(parent)
{
}

BreakpointWindow::~BreakpointWindow()
{
    if (breakpointWindow == this)
        breakpointWindow = nullptr;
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
    return m_items.back().get();
}

QList<BreakpointListItem *> BreakpointWindow::breakpoints() const
{
    QList<BreakpointListItem *> result;
    for (const auto &item : m_items)
        result.append(item.get());
    return result;
}

void BreakpointWindow::clearList()
{
    m_items.clear();
    m_groups.clear();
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
    for (const auto &item : m_items)
        if (item->line == line && item->fileName == fileName)
            return item.get();
    return nullptr;
}

BreakpointListItem *BreakpointWindow::setLineBreakpoint(const QString &fileName, int line, int state)
{
    BreakpointListItem *item = findLineBreakpoint(fileName, line);
    if (item) {
        setItemState(item, state);
        return item;
    }
    item = addBreakpoint(m_activeGroup, fileName + QLatin1Char(':') + QString::number(line), state);
    item->fileName = fileName;
    item->line = line;
    return item;
}

void BreakpointWindow::setItemState(BreakpointListItem *item, int state)
{
    if (state != 1) {
        item->state = state;
        return;
    }
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [item](const auto &p) { return p.get() == item; }),
                  m_items.end());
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
