#include "ide/windows/base/BreakpointList.h"

#include "foundation/Path.h"

#include <QFileInfo>

BreakpointList *breakpointList()
{
    return dynamic_cast<BreakpointList *>(breakpointWindowInterface());
}

QString BreakpointListItem::lineExpression(const QString &path, int line)
{
    return path + QLatin1Char(':') + QString::number(line);
}

BreakpointList::BreakpointList(QObject *parent) : QObject(parent) {}

BreakpointList::~BreakpointList()
{
    if (breakpointWindowInterface() == this)
        setBreakpointWindowInterface(nullptr);
}

QList<BreakpointListItem *> BreakpointList::items() const
{
    QList<BreakpointListItem *> result;
    for (const auto &item : m_items)
        result.append(item.get());
    return result;
}

void BreakpointList::setActiveGroup(const QString &group)
{
    if (m_groups.contains(group) && m_activeGroup == group)
        return;
    if (!m_groups.contains(group))
        m_groups.append(group);
    m_activeGroup = group;
    emit changed();
}

BreakpointListItem *BreakpointList::add(std::unique_ptr<BreakpointListItem> item)
{
    if (item->group.isEmpty())
        item->group = m_activeGroup;
    if (!m_groups.contains(item->group))
        m_groups.append(item->group);
    m_items.push_back(std::move(item));
    BreakpointListItem *added = m_items.back().get();
    place(added);
    return added;
}

BreakpointListItem *BreakpointList::addLine(const QString &group, const QString &path, int line, int mode, int state)
{
    auto item = std::make_unique<BreakpointListItem>();
    item->group = group;
    item->path = path;
    item->line = line;
    item->mode = mode;
    item->expression = BreakpointListItem::lineExpression(path, line);
    item->state = state;
    BreakpointListItem *added = add(std::move(item));
    emit changed();
    return added;
}

BreakpointListItem *BreakpointList::addExpression(const QString &group, const QString &expression, int state)
{
    auto item = std::make_unique<BreakpointListItem>();
    item->group = group;
    item->expression = expression;
    item->state = state;
    BreakpointListItem *added = add(std::move(item));
    emit changed();
    return added;
}

BreakpointListItem *BreakpointList::addStored(const QString &group, const QString &expression, int state)
{
    // The only place where the text is read back: the session keeps a line breakpoint as "FILE:LINE".
    const int colon = expression.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int line = colon > 0 ? expression.mid(colon + 1).toInt(&ok) : 0;
    if (ok && line >= 1)
        return addLine(group, expression.left(colon), line, 0, state);
    return addExpression(group, expression, state);
}

BreakpointListItem *BreakpointList::findLine(const QString &path, int line, int mode) const
{
    const Path wanted(path);
    for (const auto &item : m_items)
        if (item->isLine() && item->mode == mode && item->line == line && Path(item->path) == wanted)
            return item.get();
    return nullptr;
}

BreakpointListItem *BreakpointList::findExpression(const QString &expression) const
{
    for (const auto &item : m_items)
        if (!item->isLine() && item->expression == expression)
            return item.get();
    return nullptr;
}

void BreakpointList::place(BreakpointListItem *item)
{
    if (!m_sessionActive || !m_placer || item->placed || item->state != Enabled)
        return;
    QString reason;
    item->placed = m_placer->place(*item, reason);
    item->reason = item->placed ? QString() : reason;
}

void BreakpointList::unplace(BreakpointListItem *item)
{
    if (item->placed && m_placer)
        m_placer->remove(item->placed);
    item->placed = nullptr;
}

void BreakpointList::remove(BreakpointListItem *item)
{
    unplace(item);
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->get() == item) {
            m_items.erase(it);
            break;
        }
    }
}

void BreakpointList::applyState(BreakpointListItem *item, int state)
{
    if (state == NoBreakpoint) {
        remove(item);
        return;
    }
    item->state = state;
    if (state == Enabled)
        place(item);
    else
        unplace(item);
}

void BreakpointList::setItemState(BreakpointListItem *item, int state)
{
    applyState(item, state);
    emit changed();
}

void BreakpointList::setAllStates(int state)
{
    if (state == NoBreakpoint) {
        for (const auto &item : m_items)
            unplace(item.get());
        m_items.clear();
    } else {
        for (const auto &item : m_items)
            applyState(item.get(), state);
    }
    emit changed();
}

bool BreakpointList::setGroupState(const QString &group, int state)
{
    if (!m_groups.contains(group))
        return false;
    QList<BreakpointListItem *> members;
    for (const auto &item : m_items)
        if (item->group == group)
            members.append(item.get());
    for (BreakpointListItem *item : std::as_const(members))
        applyState(item, state);
    if (!members.isEmpty())
        emit changed();
    return true;
}

void BreakpointList::deleteGroup(const QString &group)
{
    if (!m_groups.contains(group))
        return;
    QList<BreakpointListItem *> members;
    for (const auto &item : m_items)
        if (item->group == group)
            members.append(item.get());
    for (BreakpointListItem *item : std::as_const(members))
        remove(item);
    m_groups.removeAll(group);
    if (m_activeGroup == group)
        m_activeGroup = QString::fromLatin1(DefaultGroup);
    emit changed();
}

void BreakpointList::clearItems()
{
    for (const auto &item : m_items)
        unplace(item.get());
    m_items.clear();
    m_groups.clear();
    m_activeGroup = QString::fromLatin1(DefaultGroup);
}

void BreakpointList::clear()
{
    clearItems();
    emit changed();
}

void BreakpointList::linesChanged(const Path &path, int line, int delta)
{
    if (delta == 0)
        return;
    bool moved = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        BreakpointListItem *item = it->get();
        if (!item->isLine() || Path(item->path) != path) {
            ++it;
            continue;
        }
        const int at = item->line;
        if (delta < 0 && at >= line && at < line - delta) {
            // The breakpoint's line is gone.
            unplace(item);
            it = m_items.erase(it);
            moved = true;
            continue;
        }
        if ((delta > 0 && at > line) || (delta < 0 && at >= line - delta)) {
            item->line = at + delta;
            item->expression = BreakpointListItem::lineExpression(item->path, item->line);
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
        emit changed();
}

bool BreakpointList::refused(const BreakpointListItem *item) const
{
    return m_sessionActive && item->state == Enabled && !item->placed;
}

int BreakpointList::setAllBreakpoints()
{
    m_sessionActive = true;
    int set = 0;
    for (const auto &item : m_items) {
        item->placed = nullptr;
        place(item.get());
        if (item->placed)
            ++set;
    }
    emit changed();
    return set;
}

void BreakpointList::resetBreakpoints()
{
    // The session's breakpoints went with it.
    m_sessionActive = false;
    for (const auto &item : m_items)
        item->placed = nullptr;
    emit changed();
}

int BreakpointList::breakpointState(const QString &path, int line, int mode)
{
    BreakpointListItem *item = findLine(path, line, mode);
    if (!item)
        return NoBreakpoint;
    return refused(item) ? int(Invalid) : item->state;
}

void BreakpointList::setBreakpoint(const QString &path, int line, int mode, int state)
{
    BreakpointListItem *item = findLine(path, line, mode);
    if (!item) {
        if (state == Enabled && !path.isEmpty())
            addLine(QString(), path, line, mode, Enabled);
    } else if (state == NoBreakpoint || state != item->state) {
        setItemState(item, state);
    }
}

void BreakpointList::setAddressBreakpoint(std::uint32_t address)
{
    setExpressionBreakpoint(QString(), 0, QStringLiteral("0x") + QString::number(address, 16), Enabled);
}

void BreakpointList::setExpressionBreakpoint(const QString &, int, const QString &expression, int state)
{
    if (expression.isEmpty())
        return;
    if (BreakpointListItem *item = findExpression(expression))
        setItemState(item, state);
    else if (state == Enabled)
        addExpression(QString(), expression, Enabled);
}

int BreakpointList::expressionBreakpointKind(const QString &, int, const QString &expression)
{
    BreakpointListItem *item = findExpression(expression);
    return item ? item->state : int(NoBreakpoint);
}

QString BreakpointList::breakpointDescription(const QString &path, int line, int mode)
{
    BreakpointListItem *item = findLine(path, line, mode);
    if (!item)
        return QString();
    QString state = item->state == Enabled ? QStringLiteral("enabled") : QStringLiteral("disabled");
    if (refused(item) && !item->reason.isEmpty())
        state = QStringLiteral("not set: ") + item->reason;
    return QStringLiteral("Breakpoint at %1, line %2 (%3)").arg(QFileInfo(item->path).fileName()).arg(item->line).arg(state);
}
