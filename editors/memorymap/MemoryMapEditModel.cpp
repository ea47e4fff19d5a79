#include "editors/memorymap/MemoryMapEditModel.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The clipboard element lives in a pool of its own, so that it outlives the editor it came from.
struct ClipboardStore
{
    Pool pool;
    MemoryMapElement *element = nullptr;
};

std::unique_ptr<ClipboardStore> &clipboardStore()
{
    static std::unique_ptr<ClipboardStore> store;
    return store;
}

// Drops the text nodes that hold nothing but white space: the writer indents by itself.
void dropLayoutText(XMLNode *node)
{
    std::vector<XMLNode *> work{node};
    while (!work.empty()) {
        XMLNode *n = work.back();
        work.pop_back();
        for (XMLNode *c = n->firstChild; c;) {
            XMLNode *next = c->nextSibling;
            if (dynamic_cast<XMLData *>(c)) {
                const char *t = c->name();
                bool blank = true;
                for (; t && *t && blank; ++t)
                    blank = *t == ' ' || *t == '\t' || *t == '\r' || *t == '\n';
                if (blank)
                    n->removeChild(c);
            } else if (c->firstChild) {
                work.push_back(c);
            }
            c = next;
        }
    }
}

quint32 sortKey(const MemoryMapRow *row)
{
    return row->element && row->element->hasStart() ? row->element->address() : 0xFFFFFFFFu;
}

// A number as the property rows take it: decimal or with a radix prefix; false when it is not one
// or does not fit in 32 bits.
bool readNumber(const QString &text, quint32 &value)
{
    bool ok = false;
    const qulonglong v = text.trimmed().toULongLong(&ok, 0);
    if (!ok || v > std::numeric_limits<quint32>::max())
        return false;
    value = quint32(v);
    return true;
}

} // namespace

MemoryMapEditModel::MemoryMapEditModel(bool showAddresses)
    : m_showAddresses(showAddresses), m_document(std::make_unique<MemoryMap>())
{
}

MemoryMapEditModel::~MemoryMapEditModel()
{
    clearRows();
}

// ---- the document's life

bool MemoryMapEditModel::open(const QString &path)
{
    auto fresh = std::make_unique<MemoryMap>();
    // Comments are part of the file and are written back.
    fresh->keepText = true;
    m_path = path;
    if (!fresh->load(path)) {
        m_errorText = QString::fromUtf8(fresh->errorText);
        return false;
    }
    if (fresh->root())
        dropLayoutText(fresh->root());
    // The rows of the old file go with it, and so does the history that points at them.
    clearRows();
    m_undo.clear();
    m_redo.clear();
    m_document = std::move(fresh);
    m_nextSequence = 1;
    m_modified = false;
    m_errorText.clear();
    if (MemoryMapElement *root = m_document->root())
        addItems(root, nullptr);
    return true;
}

bool MemoryMapEditModel::saveTo(const QString &path)
{
    rebuildDocument();
    if (!m_document->save(path)) {
        m_errorText = QString::fromUtf8(m_document->errorText);
        return false;
    }
    clearUndoHistory();
    m_path = path;
    m_modified = false;
    m_errorText.clear();
    return true;
}

QString MemoryMapEditModel::statusText() const
{
    QString text = isReadOnly() ? QStringLiteral("Displaying ( ")
                   : m_modified ? QStringLiteral("Editing ( ")
                                : QStringLiteral("Ready to edit ( ");
    if (!m_path.isEmpty())
        text += m_path;
    return text + QStringLiteral(" )");
}

bool MemoryMapEditModel::isActionEnabled(int number, MemoryMapRow *current) const
{
    const bool writableRow = isLive(current) && !current->isReadOnly();
    switch (number) {
    case 2:
        return !isReadOnly();
    case 3:
    case 17:
    case 114:
    case 115:
    case 116:
    case 117:
        return true;
    case 8:
    case 11:
        return writableRow;
    case 30:
        return writableRow && clipboard();
    case 39:
        return canUndo();
    case 40:
        return canRedo();
    default:
        return false;
    }
}

// ---- rows

bool MemoryMapEditModel::mayStandUnder(int kind, int parentKind)
{
    using E = MemoryMapElement;
    switch (kind) {
    case E::MemorySegment:
    case E::RegisterGroup:
        return parentKind == E::MemorySegment || parentKind == E::Root || parentKind == E::Processor;
    case E::Register:
        return parentKind == E::MemorySegment || parentKind == E::RegisterGroup || parentKind == E::Processor;
    case E::ProgramSection:
        return parentKind == E::MemorySegment;
    case E::Root:
    case E::Processor:
        return parentKind == E::Root;
    case E::BitField:
        return parentKind == E::Register;
    default:
        return false;
    }
}

bool MemoryMapEditModel::isPreprocessorElement(const MemoryMapElement *element)
{
    static const char *const names[] = {"include", "define", "if",  "ifnot",   "ifdef",   "ifndef",
                                        "switch",  "case",   "default", "for", "envelope"};
    const char *tag = element ? element->XMLNode::name() : nullptr;
    if (!tag)
        return false;
    for (const char *n : names)
        if (std::strcmp(tag, n) == 0)
            return true;
    return false;
}

const MemoryMapRow *MemoryMapEditModel::placementParent(const MemoryMapRow *parent)
{
    while (parent && parent->preprocessor)
        parent = parent->parent;
    return parent;
}

bool MemoryMapEditModel::lessShown(const MemoryMapRow *a, const MemoryMapRow *b)
{
    // From the highest key down; rows with a sequence number go by it.
    quint32 ka, kb;
    if (a->sequence != 0 || b->sequence != 0) {
        ka = quint32(a->sequence);
        kb = quint32(b->sequence);
    } else {
        ka = sortKey(a);
        kb = sortKey(b);
    }
    if (ka != kb)
        return ka > kb;
    return a->order > b->order;
}

QList<MemoryMapRow *> MemoryMapEditModel::childRows(const MemoryMapRow *row) const
{
    QList<MemoryMapRow *> list = row ? row->children : m_top;
    std::stable_sort(list.begin(), list.end(), lessShown);
    return list;
}

bool MemoryMapEditModel::isLive(const MemoryMapRow *row) const
{
    return row && m_alive.contains(row) && row->inTree;
}

bool MemoryMapEditModel::isRowElement(const MemoryMapElement *element) const
{
    return m_rowOf.contains(element);
}

QString MemoryMapEditModel::columnText(const MemoryMapRow *row, int column) const
{
    if (!row || !row->element)
        return QString();
    if (row->preprocessor) {
        // The element as written: its tag and attributes.
        if (column != 0)
            return QString();
        QString text = QString::fromUtf8(row->element->XMLNode::name());
        for (const XMLAttribute &a : row->element->attributes())
            text += QLatin1Char(' ') + QString::fromUtf8(a.name) + QLatin1Char('=') + QString::fromUtf8(a.value);
        return text;
    }
    switch (column) {
    case 0:
        return row->element->name();
    case 1:
        return m_showAddresses ? row->element->start() : QString();
    case 2:
        return m_showAddresses ? row->element->sizeText() : QString();
    default:
        return QString();
    }
}

QString MemoryMapEditModel::iconName(const MemoryMapRow *row)
{
    switch (row ? row->kind() : -1) {
    case MemoryMapElement::MemorySegment:
    case MemoryMapElement::Processor:
        return QStringLiteral("iconChip");
    case MemoryMapElement::Register:
        return QStringLiteral("iconMemoryRegister");
    case MemoryMapElement::ProgramSection:
        return row->element->isLoaded() ? QStringLiteral("iconSectionPlacement") : QStringLiteral("iconSectionUnloaded");
    case MemoryMapElement::RegisterGroup:
        return QStringLiteral("iconMemoryRegisterGroup");
    case MemoryMapElement::BitField:
        return QStringLiteral("iconMemoryBitField");
    default:
        return QString();
    }
}

MemoryMapRow *MemoryMapEditModel::makeRow(MemoryMapElement *element, MemoryMapRow *parent)
{
    auto row = std::make_unique<MemoryMapRow>();
    row->element = element;
    row->parent = parent;
    row->order = m_nextOrder++;
    MemoryMapRow *r = row.get();
    m_rows.push_back(std::move(row));
    m_rowOf.insert(element, r);
    m_alive.insert(r);
    return r;
}

void MemoryMapEditModel::insertRow(MemoryMapRow *parent, MemoryMapRow *row)
{
    row->parent = parent;
    row->inTree = true;
    (parent ? parent->children : m_top).append(row);
}

void MemoryMapEditModel::takeRow(MemoryMapRow *row)
{
    (row->parent ? row->parent->children : m_top).removeAll(row);
    row->inTree = false;
}

MemoryMapRow *MemoryMapEditModel::addRowFor(MemoryMapElement *element, MemoryMapRow *parent)
{
    if (isRowElement(element))
        return nullptr;
    if (isPreprocessorElement(element)) {
        MemoryMapRow *row = makeRow(element, parent);
        row->preprocessor = true;
        insertRow(parent, row);
        addItems(element->firstChildElement(), row);
        return row;
    }
    const MemoryMapRow *above = placementParent(parent);
    const int parentKind = above ? above->kind() : int(MemoryMapElement::Root);
    if (!mayStandUnder(element->kind(), parentKind))
        return nullptr;
    MemoryMapRow *row = makeRow(element, parent);
    insertRow(parent, row);
    const bool numbered = element->kind() == MemoryMapElement::ProgramSection ||
                          (element->kind() == MemoryMapElement::MemorySegment && !m_showAddresses);
    if (numbered)
        row->sequence = m_nextSequence++;
    addItems(element->firstChildElement(), row);
    return row;
}

void MemoryMapEditModel::addItems(MemoryMapElement *first, MemoryMapRow *parent)
{
    for (MemoryMapElement *e = first; e; e = e->nextSiblingElement())
        addRowFor(e, parent);
}

void MemoryMapEditModel::clearRows()
{
    m_top.clear();
    m_rowOf.clear();
    m_alive.clear();
    m_rows.clear();
    m_contextRow = nullptr;
}

void MemoryMapEditModel::recomputeAddresses(MemoryMapRow *row)
{
    std::vector<MemoryMapRow *> work{row};
    while (!work.empty()) {
        MemoryMapRow *r = work.back();
        work.pop_back();
        if (!r->preprocessor) {
            const MemoryMapRow *above = placementParent(r->parent);
            r->element->computeAddress(above ? above->element->address() : 0);
        }
        for (MemoryMapRow *c : r->children)
            work.push_back(c);
    }
}

// ---- relinking

void MemoryMapEditModel::relink(MemoryMapRow *row)
{
    MemoryMapElement *element = row->element;
    QList<MemoryMapRow *> shown = childRows(row);
    QSet<const XMLNode *> rowed;
    for (const MemoryMapRow *c : shown)
        rowed.insert(c->element);

    // Nodes without a row travel with the row element that follows them, or stay at the end.
    QHash<const XMLNode *, QList<XMLNode *>> leading;
    QList<XMLNode *> pending;
    for (XMLNode *n = element->firstChild; n; n = n->nextSibling) {
        const auto *e = dynamic_cast<const MemoryMapElement *>(n);
        if (e && rowed.contains(e)) {
            leading.insert(e, pending);
            pending.clear();
        } else if (e && isRowElement(e)) {
            // A removed row's element leaves the document.
        } else {
            pending.append(n);
        }
    }
    QList<XMLNode *> order;
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        order += leading.value((*it)->element);
        order.append((*it)->element);
    }
    order += pending;
    element->firstChild = nullptr;
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        element->prependChild(*it);
    for (MemoryMapRow *c : shown)
        relink(c);
}

void MemoryMapEditModel::rebuildDocument()
{
    for (MemoryMapRow *top : m_top)
        relink(top);
}

// ---- history

void MemoryMapEditModel::record(MemoryMapRow *first, MemoryMapRow *second, int action)
{
    m_undo.append({first, second, action});
    // Records undone before this command no longer fit the tree.
    m_redo.clear();
}

void MemoryMapEditModel::clearUndoHistory()
{
    m_undo.clear();
    m_redo.clear();
    // Removed rows go for good, their descendants with them.
    std::vector<MemoryMapRow *> gone;
    for (const auto &r : m_rows) {
        bool live = true;
        for (const MemoryMapRow *p = r.get(); p && live; p = p->parent)
            live = p->inTree;
        if (!live)
            gone.push_back(r.get());
    }
    for (MemoryMapRow *r : gone) {
        m_rowOf.remove(r->element);
        m_alive.remove(r);
        if (m_contextRow == r)
            m_contextRow = nullptr;
    }
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [&gone](const std::unique_ptr<MemoryMapRow> &r) {
                                    return std::find(gone.begin(), gone.end(), r.get()) != gone.end();
                                }),
                 m_rows.end());
}

bool MemoryMapEditModel::undo(MemoryMapRow **selected)
{
    if (m_undo.isEmpty())
        return false;
    const MemoryMapUndoRecord r = m_undo.takeLast();
    switch (r.action) {
    case MemoryMapUndoRecord::Swap:
        std::swap(r.first->sequence, r.second->sequence);
        if (selected)
            *selected = r.first;
        break;
    case MemoryMapUndoRecord::Remove:
        insertRow(r.first, r.second);
        if (selected)
            *selected = r.second;
        break;
    case MemoryMapUndoRecord::Insert:
        takeRow(r.second);
        if (selected)
            *selected = r.first;
        break;
    }
    m_redo.append(r);
    m_modified = true;
    return true;
}

bool MemoryMapEditModel::redo(MemoryMapRow **selected)
{
    if (m_redo.isEmpty())
        return false;
    const MemoryMapUndoRecord r = m_redo.takeLast();
    switch (r.action) {
    case MemoryMapUndoRecord::Swap:
        std::swap(r.first->sequence, r.second->sequence);
        if (selected)
            *selected = r.first;
        break;
    case MemoryMapUndoRecord::Remove:
        takeRow(r.second);
        if (selected)
            *selected = r.first;
        break;
    case MemoryMapUndoRecord::Insert:
        insertRow(r.first, r.second);
        if (selected)
            *selected = r.second;
        break;
    }
    m_undo.append(r);
    m_modified = true;
    return true;
}

// ---- context menu

QStringList MemoryMapEditModel::contextMenu(MemoryMapRow *row) const
{
    using E = MemoryMapElement;
    QStringList m;
    if (!isLive(row))
        return m;
    const QString sep = QStringLiteral("separator");
    const bool readOnly = row->isReadOnly();
    const int kind = row->kind();
    if (readOnly) {
        if (kind == E::MemorySegment) {
            if (m_showAddresses)
                m << QStringLiteral("DebugLocateMemory");
            m << sep;
        } else if (kind == E::Register) {
            m << QStringLiteral("DebugLocateMemory") << QStringLiteral("DebugAddToWatch") << sep;
        } else if (kind == E::RegisterGroup) {
            m << QStringLiteral("DebugLocateMemory") << sep;
        }
    } else {
        if (kind != E::Root && row->sequence != 0) {
            if (canMove(row, true))
                m << QStringLiteral("MemoryMapMoveUp");
            if (canMove(row, false))
                m << QStringLiteral("MemoryMapMoveDown");
            m << sep;
        }
        switch (kind) {
        case E::MemorySegment:
            m << QStringLiteral("NewProgramSection");
            if (m_showAddresses)
                m << QStringLiteral("NewRegister") << QStringLiteral("NewRegisterGroup") << sep
                  << QStringLiteral("DebugLocateMemory") << sep;
            break;
        case E::Register:
            m << QStringLiteral("NewBitField") << sep << QStringLiteral("DebugLocateMemory")
              << QStringLiteral("Add To &Watch Window") << sep;
            break;
        case E::Root:
        case E::Processor:
            m << QStringLiteral("NewMemorySegment");
            if (m_showAddresses)
                m << QStringLiteral("NewRegisterGroup");
            m << sep;
            break;
        case E::RegisterGroup:
            m << QStringLiteral("NewRegister") << sep << QStringLiteral("DebugLocateMemory") << sep;
            break;
        default:
            break;
        }
    }
    if (!row->children.isEmpty())
        m << QStringLiteral("E&xpand all") << QStringLiteral("Co&llapse all") << sep;
    if (!readOnly)
        m << QStringLiteral("EditCut");
    m << QStringLiteral("EditCopy");
    if (!readOnly)
        m << QStringLiteral("EditPaste") << QStringLiteral("EditDelete");
    m << sep << QStringLiteral("Pr&operties");
    return m;
}

// ---- commands

MemoryMapRow *MemoryMapEditModel::newElement(MemoryMapRow *under, int kind)
{
    if (!isLive(under) || under->isReadOnly() || !mayStandUnder(kind, under->kind()))
        return nullptr;
    MemoryMapElement *element;
    {
        CurrentPoolArena arena(m_document->arena());
        element = new MemoryMapElement(kind);
        element->setName(QStringLiteral("New"));
    }
    MemoryMapRow *row = makeRow(element, under);
    insertRow(under, row);
    if (kind == MemoryMapElement::ProgramSection)
        row->sequence = m_nextSequence++;
    record(under, row, MemoryMapUndoRecord::Insert);
    m_modified = true;
    return row;
}

bool MemoryMapEditModel::del(MemoryMapRow *row, MemoryMapRow **selected)
{
    if (isReadOnly() || !isLive(row) || !row->parent || row->isReadOnly())
        return false;
    record(row->parent, row, MemoryMapUndoRecord::Remove);
    if (selected)
        *selected = row->parent;
    takeRow(row);
    m_modified = true;
    return true;
}

bool MemoryMapEditModel::copy(MemoryMapRow *row)
{
    if (!isLive(row))
        return false;
    rebuildDocument();
    auto store = std::make_unique<ClipboardStore>();
    {
        CurrentPoolArena arena(store->pool.arena());
        store->element = MemoryMap::deepCopy(row->element);
    }
    clipboardStore() = std::move(store);
    return true;
}

bool MemoryMapEditModel::cut(MemoryMapRow *row, MemoryMapRow **selected)
{
    if (!isLive(row) || !row->parent || row->isReadOnly())
        return false;
    copy(row);
    return del(row, selected);
}

MemoryMapRow *MemoryMapEditModel::paste(MemoryMapRow *row)
{
    const MemoryMapElement *source = clipboard();
    if (!isLive(row) || row->isReadOnly() || !source)
        return nullptr;
    m_modified = true;
    if (!mayStandUnder(source->kind(), row->kind()))
        return nullptr;
    MemoryMapElement *element;
    {
        CurrentPoolArena arena(m_document->arena());
        element = MemoryMap::deepCopy(source);
    }
    MemoryMapRow *added = addRowFor(element, row);
    if (added) {
        recomputeAddresses(added);
        m_redo.clear();
    }
    return added;
}

bool MemoryMapEditModel::canMove(const MemoryMapRow *row, bool up) const
{
    if (!isLive(row) || row->sequence == 0)
        return false;
    const QList<MemoryMapRow *> siblings = childRows(row->parent);
    const qsizetype i = siblings.indexOf(const_cast<MemoryMapRow *>(row));
    const qsizetype j = up ? i - 1 : i + 1;
    return j >= 0 && j < siblings.size() && siblings[j]->sequence != 0;
}

bool MemoryMapEditModel::move(MemoryMapRow *row, bool up)
{
    if (!canMove(row, up) || row->isReadOnly())
        return false;
    const QList<MemoryMapRow *> siblings = childRows(row->parent);
    MemoryMapRow *neighbour = siblings[siblings.indexOf(row) + (up ? -1 : 1)];
    std::swap(row->sequence, neighbour->sequence);
    record(row, neighbour, MemoryMapUndoRecord::Swap);
    m_modified = true;
    return true;
}

bool MemoryMapEditModel::rename(MemoryMapRow *row, int column, const QString &text)
{
    if (!isLive(row) || row->isReadOnly() || column < 0 || column > 2 || (column > 0 && !m_showAddresses))
        return false;
    CurrentPoolArena arena(m_document->arena());
    if (column == 0) {
        row->element->setName(text);
    } else if (column == 1) {
        row->element->setStart(text);
        recomputeAddresses(row);
    } else {
        row->element->setSize(text);
    }
    m_modified = true;
    return true;
}

// ---- properties

QList<MemoryMapProperty> MemoryMapEditModel::properties(const MemoryMapRow *row) const
{
    using E = MemoryMapElement;
    QList<MemoryMapProperty> list;
    if (!isLive(row))
        return list;
    const E *e = row->element;
    const bool ro = row->isReadOnly();
    auto add = [&](const char *label, const QString &value, bool readOnly) {
        list.append({QString::fromLatin1(label), value, readOnly});
    };
    auto endAddress = [e]() -> QString {
        // The size as written, so that a negative or enormous one is not cut to 32 bits: no last
        // address without a positive size, and none beyond the end of memory.
        qint64 size = e->size();
        bool ok = false;
        const qint64 written = e->sizeText().trimmed().toLongLong(&ok, 0);
        if (ok)
            size = written;
        if (size <= 0)
            return QString();
        const quint64 end = quint64(e->address()) + quint64(size) - 1;
        return QStringLiteral("0x") + QString::number(qMin<quint64>(end, 0xFFFFFFFFull), 16);
    };
    if (row->preprocessor) {
        add("Name", columnText(row, 0), true);
        add("Node Type", QString::fromUtf8(e->XMLNode::name()), true);
        return list;
    }
    add("Name", e->name(), ro);
    add("Node Type", QString::fromLatin1(E::kindName(e->kind())), true);
    const int kind = e->kind();
    if ((kind == E::MemorySegment && m_showAddresses) || kind == E::RegisterGroup) {
        add("Start Address", e->start(), ro);
        add("Start Address Symbol", e->addressSymbol(), ro);
        add("Size", e->sizeText(), ro);
        add("Size Symbol", e->sizeSymbol(), ro);
        add("End Address", endAddress(), true);
        if (kind == E::MemorySegment)
            add("Access Type", e->access(), ro);
    } else if (kind == E::Register) {
        add("Start Address", e->start(), ro);
        add("Start Address Symbol", e->addressSymbol(), ro);
        add("Size", e->sizeText(), ro);
        add("Access Type", e->access(), ro);
    } else if (kind == E::ProgramSection) {
        add("Alignment", e->alignmentText(), ro);
        add("Start Address", e->start(), ro);
        add("Size", e->sizeText(), ro);
        add("Section To Run In", e->runin(), ro);
        add("Load", e->loadText(), ro);
        add("Input Sections", e->inputSections(), ro);
    } else if (kind == E::BitField) {
        add("Bit Length", QString::number(e->size()), ro);
        add("Bit Offset", QString::number(e->address()), ro);
    }
    return list;
}

bool MemoryMapEditModel::setProperty(MemoryMapRow *row, const QString &label, const QString &text)
{
    if (!isLive(row) || row->isReadOnly())
        return false;
    bool shown = false;
    for (const MemoryMapProperty &p : properties(row))
        if (p.label == label && !p.readOnly)
            shown = true;
    if (!shown)
        return false;
    MemoryMapElement *e = row->element;
    CurrentPoolArena arena(m_document->arena());
    if (label == QLatin1String("Name")) {
        e->setName(text);
    } else if (label == QLatin1String("Start Address") || label == QLatin1String("Bit Offset")) {
        e->setStart(text);
        recomputeAddresses(row);
    } else if (label == QLatin1String("Start Address Symbol")) {
        e->setAddressSymbol(text);
    } else if (label == QLatin1String("Size") || label == QLatin1String("Bit Length")) {
        e->setSize(text);
    } else if (label == QLatin1String("Size Symbol")) {
        e->setSizeSymbol(text);
    } else if (label == QLatin1String("Access Type")) {
        e->setAccess(text);
    } else if (label == QLatin1String("Section To Run In")) {
        e->setRunin(text);
    } else if (label == QLatin1String("Alignment")) {
        quint32 value = 0;
        if (text.isEmpty())
            e->setAlignment(QString());
        else if (readNumber(text, value))
            e->setAlignmentValue(value);
        else
            return false;
    } else if (label == QLatin1String("Input Sections")) {
        e->setInputSections(text);
    } else if (label == QLatin1String("Load")) {
        e->setLoad(text);
    } else {
        return false;
    }
    m_modified = true;
    return true;
}

// ---- clipboard

const MemoryMapElement *MemoryMapEditModel::clipboard()
{
    const auto &store = clipboardStore();
    return store ? store->element : nullptr;
}

void MemoryMapEditModel::clearClipboard()
{
    clipboardStore().reset();
}
