/*
 * Keeps the breakpoints and their groups, and carries them into a debugger through m_placer while
 * a session is active. Setting a state runs through applyState, which places or removes the
 * debugger's breakpoint, records the outcome in the item, and deletes the item for NoBreakpoint.
 * setAllBreakpoints starts a session and resetBreakpoints ends it; outside one, the wanted state
 * is just stored. m_items owns the items and hands them out as raw pointers, which last until
 * removal. The helpers add, remove and applyState emit nothing, so their callers emit changed once
 * the work is done.
 */
#include "ide/windows/base/BreakpointList.h"

#include "debugger/base/DebuggerBreakpoint.h"
#include "foundation/Path.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// An index outside the table gives a null string. The count is passed by hand, so it must be
// raised whenever a name is added to one of the tables below.
QString nameAt(const char *const *names, int count, int index)
{
    return index >= 0 && index < count ? QString::fromLatin1(names[index]) : QString();
}

} // namespace

// The type's number is the index into the table, so the names must stay in the order of the type
// values.
QString BreakpointListItem::typeName(int type)
{
    static const char *const names[] = {"Source", "Expression", "Ranged", "Inverse Ranged", "Data Valued", "Exception"};
    return nameAt(names, 6, type);
}

QString BreakpointListItem::triggerName(int trigger)
{
    static const char *const names[] = {"Execute", "Write", "Read"};
    return nameAt(names, 3, trigger);
}

QString BreakpointListItem::actionName(int action)
{
    static const char *const names[] = {"Stop", "Trace", "Trace On", "Trace Off"};
    return nameAt(names, 4, action);
}

QString BreakpointListItem::comparisonName(int comparison)
{
    static const char *const names[] = {"==", "!=", "<=", ">="};
    return nameAt(names, 4, comparison);
}

QString BreakpointListItem::locationText() const
{
    if (type != Source)
        return expression;
    if (mode == DebugModes::DisassemblyMode)
        return QStringLiteral("disassembly");
    return QStringLiteral("%1, line %2").arg(QFileInfo(path).fileName()).arg(line);
}

QString BreakpointListItem::description() const
{
    // While placed, the debugger describes the breakpoint; otherwise the reason kept from the last
    // failed placement is given, which may be empty.
    return placed ? placed->description() : reason;
}

// Leaves out placed, reason and current, which belong to one item in one session. If placed were
// copied, two items would claim the same debugger breakpoint. A new stored field has to be added
// here, or addItem and restore lose it.
void BreakpointListItem::copyFields(const BreakpointListItem &other)
{
    state = other.state;
    group = other.group;
    trigger = other.trigger;
    counter = other.counter;
    chainFrom = other.chainFrom;
    action = other.action;
    path = other.path;
    line = other.line;
    useHardware = other.useHardware;
    expression = other.expression;
    length = other.length;
    value = other.value;
    mask = other.mask;
    type = other.type;
    comparison = other.comparison;
    deriveKind = other.deriveKind;
    mode = other.mode;
}

BreakpointList::BreakpointList(QObject *parent) : QObject(parent)
{
    m_groups.push_back({QString::fromLatin1(DefaultGroup)});
    // Passes each change on to the shared signal object, so views can listen there without knowing
    // this list.
    connect(this, &BreakpointList::changed, lineBreakpointSignals(), &LineBreakpointSignals::changed);
}

BreakpointList::~BreakpointList()
{
    // Uninstalls the list only if it is the installed one, so that destroying another list leaves
    // the current one in place.
    if (lineBreakpoints() == this)
        setLineBreakpoints(nullptr);
}

// A separate list of pointers, which callers can walk while applyState takes items out of m_items.
QList<BreakpointListItem *> BreakpointList::items() const
{
    QList<BreakpointListItem *> result;
    for (const auto &item : m_items)
        result.append(item.get());
    return result;
}

QStringList BreakpointList::groups() const
{
    QStringList names;
    for (const BreakpointGroup &g : m_groups)
        names << g.name;
    return names;
}

const BreakpointGroup *BreakpointList::group(const QString &name) const
{
    for (const BreakpointGroup &g : m_groups)
        if (g.name == name)
            return &g;
    return nullptr;
}

// Finds the group or makes it, without a signal; callers that add a group for the user emit
// changed themselves.
BreakpointGroup &BreakpointList::groupRecord(const QString &name)
{
    for (BreakpointGroup &g : m_groups)
        if (g.name == name)
            return g;
    m_groups.push_back({name});
    return m_groups.back();
}

void BreakpointList::createGroup(const QString &name)
{
    if (group(name))
        return;
    groupRecord(name);
    emit changed();
}

void BreakpointList::setGroupOpen(const QString &name, bool open)
{
    for (BreakpointGroup &g : m_groups)
        if (g.name == name)
            g.open = open;
}

void BreakpointList::setActiveGroup(const QString &name)
{
    // The name alone is not enough: after the default group is deleted, the active name can lack a
    // record, and it is then made again below.
    if (group(name) && m_activeGroup == name)
        return;
    groupRecord(name);
    m_activeGroup = name;
    emit changed();
}

// Takes ownership and returns the stored item. The state must not be NoBreakpoint, for which
// applyState takes the item out again and leaves the returned pointer without an object.
BreakpointListItem *BreakpointList::add(std::unique_ptr<BreakpointListItem> item)
{
    const int state = item->state;
    // An item without a group joins the active group, whose record is made if it is absent.
    if (item->group.isEmpty()) {
        groupRecord(m_activeGroup);
        item->group = m_activeGroup;
    }
    groupRecord(item->group);
    // Stored before its state is applied, because applyState works on items of the list and may
    // set the state to Invalid when the debugger refuses.
    m_items.push_back(std::move(item));
    BreakpointListItem *added = m_items.back().get();
    applyState(added, state);
    return added;
}

BreakpointListItem *BreakpointList::addLine(const QString &group, const QString &path, int line,
                                            DebugModes::debugMode mode, int state)
{
    auto item = std::make_unique<BreakpointListItem>();
    item->group = group;
    item->path = path;
    item->line = line;
    item->mode = mode;
    item->state = state;
    BreakpointListItem *added = add(std::move(item));
    emit changed();
    return added;
}

BreakpointListItem *BreakpointList::addExpression(const QString &group, const QString &expression, int state)
{
    auto item = std::make_unique<BreakpointListItem>();
    item->group = group;
    item->type = BreakpointListItem::Expression;
    item->expression = expression;
    item->state = state;
    BreakpointListItem *added = add(std::move(item));
    emit changed();
    return added;
}

// Works on a copy of the given fields, so the caller's item may be a local; the state passed in
// replaces the one in the fields.
BreakpointListItem *BreakpointList::addItem(const BreakpointListItem &fields, int state)
{
    auto item = std::make_unique<BreakpointListItem>();
    item->copyFields(fields);
    item->state = state;
    BreakpointListItem *added = add(std::move(item));
    applyChain(added);
    emit changed();
    return added;
}

// A line of -1 matches any line of the file, and the first match in list order is returned.
// Disassembly rows skip this comparison, since their location is an address that the debugger must
// resolve.
BreakpointListItem *BreakpointList::findLine(const QString &path, int line, DebugModes::debugMode mode) const
{
    const Path wanted(path);
    if (mode != DebugModes::DisassemblyMode)
        for (const auto &item : m_items)
            if (item->isLine() && item->mode == mode && (line == -1 || item->line == line)
                && Path(item->path) == wanted)
                return item.get();
    // An address breakpoint of a disassembly view, or an expression breakpoint, on the line's code.
    DebuggerBreakpoint *placed = nullptr;
    // Reached in every mode when no stored line matched. The debugger is asked what lies at the
    // place, and its breakpoint is then traced back to the item that owns it.
    if (m_sessionActive && m_placer && m_placer->findAt(mode, path, line, placed))
        return findPlaced(placed);
    return nullptr;
}

BreakpointListItem *BreakpointList::findExpression(const QString &expression) const
{
    for (const auto &item : m_items)
        if (item->locationText() == expression)
            return item.get();
    return nullptr;
}

BreakpointListItem *BreakpointList::findPlaced(const DebuggerBreakpoint *placed) const
{
    // Without this test a null argument would match the first item that is not placed, since its
    // own pointer is null as well.
    if (!placed)
        return nullptr;
    for (const auto &item : m_items)
        if (item->placed == placed)
            return item.get();
    return nullptr;
}

void BreakpointList::unplace(BreakpointListItem *item)
{
    if (item->placed && m_placer)
        m_placer->remove(item->placed);
    // Cleared even without a placer, so the item never keeps a pointer to a breakpoint that is
    // gone.
    item->placed = nullptr;
}

// The debugger's breakpoint is taken out first, because erasing destroys the item that holds the
// pointer to it. The argument is invalid on return.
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

// Brings an item to the wanted state, and the debugger with it during a session. After
// NoBreakpoint the item no longer exists, so callers must not touch it again.
void BreakpointList::applyState(BreakpointListItem *item, int state)
{
    if (m_sessionActive && m_placer && state >= NoBreakpoint && state <= Invalid) {
        // Both states take the breakpoint out of the debugger; exceptions are never placed and are
        // switched off by name instead. Control then goes on to the end, where the item is removed
        // or its state stored.
        if (state == NoBreakpoint || state == Disabled) {
            if (item->placed)
                unplace(item);
            else if (item->isException())
                m_placer->setExceptionEnabled(item->expression, false);
        } else if (item->isException()) {
            m_placer->setExceptionEnabled(item->expression, true);
        } else {
            // An item already placed is not placed twice, so applyAll can run repeatedly. One
            // asked for as Invalid gets another try and ends as Enabled if the debugger accepts
            // it.
            if (!item->placed) {
                QString reason;
                item->placed = m_placer->place(*item, reason);
                if (item->placed)
                    item->reason = QString();
                else if (!reason.isEmpty())
                    item->reason = reason;
            }
            // Asked for enabled or for a retry, the row shows what the debugger made of it.
            item->state = item->placed ? int(Enabled) : int(Invalid);
            // The state was settled above, so this returns before the wanted state could overwrite
            // it.
            applyChain(item);
            return;
        }
    }
    // Reached without a session or placer, for the two states that switch off, and for exceptions.
    if (state == NoBreakpoint) {
        remove(item);
        return;
    }
    item->state = state;
}

void BreakpointList::applyChain(BreakpointListItem *item)
{
    // Chaining needs the debugger's own breakpoint, so items that are not placed are passed over;
    // applyAll comes back to them once they are set.
    if (!m_sessionActive || !m_placer || item->state != Enabled || !item->placed)
        return;
    if (item->chainFrom.isEmpty()) {
        // A null source removes a chain made earlier.
        m_placer->chain(item->placed, nullptr);
        return;
    }
    // When the source is not found or not placed, the debugger is not called and the chain remains
    // as it was.
    BreakpointListItem *source = findExpression(item->chainFrom);
    if (source && source->placed)
        m_placer->chain(item->placed, source->placed);
}

// Announces an edit of the fields without placing the breakpoint again; setItemState or reapply
// does that.
void BreakpointList::itemChanged(BreakpointListItem *)
{
    emit changed();
}

void BreakpointList::setItemState(BreakpointListItem *item, int state)
{
    applyState(item, state);
    emit changed();
}

void BreakpointList::setAllStates(int state)
{
    // Walks a copy, because NoBreakpoint erases from m_items during the loop.
    const QList<BreakpointListItem *> all = items();
    for (BreakpointListItem *item : all)
        applyState(item, state);
    emit changed();
}

bool BreakpointList::applyGroupState(const QString &name, int state)
{
    // Gathered first: NoBreakpoint takes items out of the list.
    QList<BreakpointListItem *> members;
    for (const auto &item : m_items)
        if (item->group == name)
            members.append(item.get());
    for (BreakpointListItem *item : std::as_const(members))
        applyState(item, state);
    return !members.isEmpty();
}

// The result tells whether the group exists, not whether anything changed: an empty group gives
// true without a signal.
bool BreakpointList::setGroupState(const QString &name, int state)
{
    if (!group(name))
        return false;
    if (applyGroupState(name, state))
        emit changed();
    return true;
}

void BreakpointList::deleteGroup(const QString &name)
{
    if (!group(name))
        return;
    // The members go before the record, while the group's name still identifies them.
    applyGroupState(name, NoBreakpoint);
    // A breakpoint the debugger could not take out stays in the list, so the group stays too.
    for (const auto &item : m_items)
        if (item->group == name)
            item->group = QString::fromLatin1(DefaultGroup);
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (it->name == name) {
            m_groups.erase(it);
            break;
        }
    }
    // Otherwise new breakpoints without a group would bring the deleted group back through add.
    if (m_activeGroup == name)
        m_activeGroup = QString::fromLatin1(DefaultGroup);
    emit changed();
}

// Takes the breakpoints out of the debugger before dropping the items, then leaves the default
// group alone and active. It emits nothing, so restore can go on building the list.
void BreakpointList::clearItems()
{
    for (const auto &item : m_items)
        unplace(item.get());
    m_items.clear();
    m_groups.clear();
    m_groups.push_back({QString::fromLatin1(DefaultGroup)});
    m_activeGroup = QString::fromLatin1(DefaultGroup);
}

void BreakpointList::clear()
{
    clearItems();
    emit changed();
}

// Moves source breakpoints after an edit; delta is the number of lines inserted at line, or
// negative for lines removed from there on.
void BreakpointList::linesChanged(const Path &path, int line, int delta)
{
    if (delta == 0)
        return;
    bool moved = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        BreakpointListItem *item = it->get();
        // Lines of the mixed and disassembly views are not the file's.
        if (!item->isLine() || item->mode != DebugModes::SourceMode || Path(item->path) != path) {
            ++it;
            continue;
        }
        const int at = item->line;
        if (delta < 0 && at >= line && at < line - delta) {
            // The breakpoint's line is gone, and so is the debugger's breakpoint on it.
            unplace(item);
            // erase() gives the next position, so the loop continues without its usual step.
            it = m_items.erase(it);
            moved = true;
            continue;
        }
        // A session's breakpoint stays where it is: the program's line numbers are those of its build.
        if ((delta > 0 && at >= line) || (delta < 0 && at >= line - delta)) {
            item->line = at + delta;
            moved = true;
        }
        ++it;
    }
    if (moved)
        emit changed();
}

// Makes one group for each exception set of the debugger and remembers the set's index, by which
// applyAll asks for it later.
void BreakpointList::createExceptionGroups()
{
    if (!m_placer)
        return;
    const QStringList names = m_placer->exceptionSetNames();
    for (int i = 0; i < names.size(); ++i) {
        BreakpointGroup &g = groupRecord(names[i]);
        g.exceptions = true;
        g.exceptionSet = i;
        bool empty = true;
        for (const auto &item : m_items)
            if (item->group == names[i])
                empty = false;
        // A group that already has entries keeps them, so states chosen earlier survive the next
        // session start.
        if (!empty)
            continue;
        for (const QPair<QString, bool> &entry : m_placer->exceptionSet(i)) {
            auto item = std::make_unique<BreakpointListItem>();
            item->group = names[i];
            item->type = BreakpointListItem::Exception;
            item->expression = entry.first;
            item->state = entry.second ? Enabled : Disabled;
            // Stored directly rather than through add, so the debugger is not called here;
            // applyAll sends the states afterwards.
            m_items.push_back(std::move(item));
        }
    }
    emit changed();
}

int BreakpointList::setAllBreakpoints()
{
    // Set first, because applyState places nothing without it. The result is the number of enabled
    // breakpoints, not counting exceptions.
    m_sessionActive = true;
    createExceptionGroups();
    return applyAll();
}

void BreakpointList::reapply()
{
    if (m_sessionActive)
        applyAll();
}

// Sends the list to the debugger again. Enabled items already placed stay as they are, Invalid
// ones are tried once more and Disabled ones stay out.
int BreakpointList::applyAll()
{
    if (m_placer)
        for (BreakpointGroup &g : m_groups)
            if (g.exceptions)
                g.open = m_placer->exceptionSetActive(g.exceptionSet);
    int set = 0;
    const QList<BreakpointListItem *> all = items();
    for (BreakpointListItem *item : all) {
        applyState(item, item->state);
        // Read after applyState, so a breakpoint that the debugger refused is Invalid by now and
        // not counted.
        if (!item->isException() && item->state == Enabled)
            ++set;
    }
    // Chains only once every breakpoint is set, so a source further down is found.
    for (BreakpointListItem *item : items())
        if (!item->isException())
            applyChain(item);
    emit changed();
    return set;
}

void BreakpointList::updateBreakpointStates()
{
    // Clears the old mark throughout first, so at most one row is current after a stop and none
    // when no match is found.
    for (const auto &item : m_items)
        item->current = false;
    if (m_sessionActive && m_placer) {
        BreakpointListItem *current = findPlaced(m_placer->stoppedAt());
        if (!current) {
            // No breakpoint of the list caused the stop, so an exception may have. A null name
            // means that there was none.
            const QString name = m_placer->stoppedException();
            if (!name.isNull()) {
                for (const auto &item : m_items) {
                    const BreakpointGroup *g = group(item->group);
                    // The group is checked as well, so an ordinary expression breakpoint whose
                    // text equals the exception's name is not marked.
                    if (g && g->exceptions && item->expression == name)
                        current = item.get();
                }
            }
        }
        if (current)
            current->current = true;
    }
    emit changed();
}

void BreakpointList::resetBreakpoints()
{
    // The debugger takes the session's breakpoints out of the target itself; rows of the mixed and
    // disassembly views go with the session.
    m_sessionActive = false;
    // The pointers are dropped without calling the placer. The source items keep their states, so
    // the next setAllBreakpoints places the enabled ones again.
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->mode != DebugModes::SourceMode) {
            it = m_items.erase(it);
            continue;
        }
        (*it)->placed = nullptr;
        (*it)->current = false;
        ++it;
    }
    emit changed();
}

int BreakpointList::breakpointState(const QString &path, int line, DebugModes::debugMode mode)
{
    BreakpointListItem *item = findLine(path, line, mode);
    return item ? item->state : int(NoBreakpoint);
}

// Creates a breakpoint only for Enabled and a path that is not empty. For an existing one, asking
// for the state it already has changes nothing.
void BreakpointList::setBreakpoint(const QString &path, int line, DebugModes::debugMode mode, int state)
{
    BreakpointListItem *item = findLine(path, line, mode);
    if (!item) {
        if (state == Enabled && !path.isEmpty())
            addLine(QString(), path, line, mode, Enabled);
    } else if (state == NoBreakpoint || state != item->state) {
        setItemState(item, state);
        // Runs the whole list again, so breakpoints refused before get another try after this
        // change. The item may be gone by now and is not used further.
        reapply();
    }
}

void BreakpointList::setAddressBreakpoint(std::uint32_t address)
{
    BreakpointListItem fields;
    fields.type = BreakpointListItem::Expression;
    // Written in hexadecimal without leading zeros: address 0x08000000 is stored as "0x8000000",
    // and findExpression needs exactly that text.
    fields.expression = QStringLiteral("0x") + QString::number(address, 16);
    fields.trigger = 0;
    fields.deriveKind = false;
    addItem(fields, Enabled);
}

void BreakpointList::setExpressionBreakpoint(const QString &path, int line, const QString &expression, int state)
{
    if (expression.isEmpty())
        return;
    // The expression's text is the identity: a breakpoint with the same text changes its state,
    // whatever path and line are given. A new one is made only for Enabled.
    if (BreakpointListItem *item = findExpression(expression)) {
        setItemState(item, state);
        reapply();
    } else if (state == Enabled) {
        BreakpointListItem fields;
        fields.type = BreakpointListItem::Expression;
        fields.path = path;
        fields.line = line;
        fields.expression = expression;
        addItem(fields, Enabled);
    }
}

// Ignores path and line, matching setExpressionBreakpoint, which finds a breakpoint by its text
// alone.
int BreakpointList::expressionBreakpointKind(const QString &, int, const QString &expression)
{
    BreakpointListItem *item = findExpression(expression);
    return item ? item->state : int(NoBreakpoint);
}

void BreakpointList::selectLineBreakpoint(const QString &path, int line, DebugModes::debugMode mode)
{
    if (BreakpointListItem *item = findLine(path, line, mode))
        emit lineBreakpointSelected(item);
}

QString BreakpointList::breakpointDescription(const QString &path, int line, DebugModes::debugMode mode)
{
    BreakpointListItem *item = findLine(path, line, mode);
    return item ? item->description() : QString();
}

// Replaces the list with the stored items, which are copied and left untouched. Groups and entries
// of the debugger's exception sets are kept, and just their states are taken over.
void BreakpointList::restore(const std::vector<std::unique_ptr<BreakpointListItem>> &stored)
{
    {
        // Holds back the signals of the steps below, so listeners never see a half-built list; one
        // signal follows after the block.
        const QSignalBlocker quiet(this);
        // The exception groups the debugger made stay; their entries take the stored states.
        std::vector<BreakpointGroup> exceptionGroups;
        std::vector<std::unique_ptr<BreakpointListItem>> entries;
        for (const BreakpointGroup &g : m_groups)
            if (g.exceptions)
                exceptionGroups.push_back(g);
        for (auto &item : m_items) {
            const BreakpointGroup *g = group(item->group);
            // Moving the pointer out leaves a null in m_items; the item survives clearItems this
            // way.
            if (g && g->exceptions)
                entries.push_back(std::move(item));
        }
        // The nulls must go first, because clearItems dereferences every entry.
        m_items.erase(std::remove(m_items.begin(), m_items.end(), nullptr), m_items.end());
        clearItems();
        // Put back before the stored items are read, so that the group test below recognises
        // exception entries.
        for (const BreakpointGroup &g : exceptionGroups)
            m_groups.push_back(g);
        for (auto &entry : entries)
            m_items.push_back(std::move(entry));
        for (const auto &read : stored) {
            // Such an item would be removed again at once, and in the loop below applyState would
            // erase from m_items while it is being walked.
            if (read->state == NoBreakpoint)
                continue;
            const BreakpointGroup *g = group(read->group);
            if (g && g->exceptions) {
                for (const auto &item : m_items)
                    if (item->group == read->group && item->expression == read->expression)
                        applyState(item.get(), read->state);
                // A stored exception that the debugger's set does not contain is dropped, not
                // added.
                continue;
            }
            auto item = std::make_unique<BreakpointListItem>();
            item->copyFields(*read);
            // Makes the item's group if needed and, during a session, places the breakpoint right
            // away.
            add(std::move(item));
        }
    }
    emit changed();
}
