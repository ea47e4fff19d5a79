#include "ide/windows/debug/BreakpointWindow.h"

#include "foundation/ObjectSerializer.h"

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
