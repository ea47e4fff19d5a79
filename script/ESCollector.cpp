// Mark-and-sweep reclamation of the context's object records.
#include "script/ESContext.h"

#include "script/ESNatives.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {
// A string's weight for the collector's schedule: its record, and its text in units of object records
// (as adoptString counts it).
size_t stringUnits(qsizetype chars) { return 1 + size_t(chars) * sizeof(QChar) / sizeof(ESObject); }
} // namespace

ESValue ESContext::newString(const QString &text)
{
    if (text.size() == 1)
        return ESValue::fromAtom(ESAtom::fromCharacter(text[0]));
    if (text.isEmpty())
        return ESValue::fromAtom(ESAtom::intern(text));
    if (text.size() > m_maxStringLength)
        throwRangeError(QStringLiteral("string too long"));
    return adoptString(ESStringBuffer::make(text), text.size(), text.size());
}

void ESContext::growStrings()
{
    const int count = m_stringBlocks.empty() ? 256 : std::min(4096, m_stringBlocks.back().count * 2);
    ESString *strings = new ESString[size_t(count)];
    m_stringBlocks.push_back(StringBlock{strings, count});
    // Taken from the lowest address up.
    for (int i = count - 1; i >= 0; --i) {
        strings[i].next = m_freeStrings;
        m_freeStrings = &strings[i];
    }
}

ESValue ESContext::concatenateSlow(const ESValue &left, const ESValue &right)
{
    const qsizetype ln = left.textSize(), rn = right.textSize();
    if (rn == 0)
        return left;
    if (ln == 0)
        return right;
    if (ln + rn > m_maxStringLength)
        throwRangeError(QStringLiteral("string too long"));
    if (left.tag == TagString && left.stringPtr->endsBuffer()) {
        // The left string stays a prefix of the grown buffer. The right text is copied first when it
        // lies in that very buffer.
        ESStringBuffer *buffer = left.stringPtr->buffer();
        if (right.tag == TagAtom)
            buffer->text.append(right.atomPtr->text);
        else if (right.stringPtr->buffer() != buffer)
            buffer->text.append(right.stringPtr->view());
        else
            buffer->text.append(right.stringPtr->view().toString());
        buffer->noteRoom();
        ++buffer->refs;
        return adoptString(buffer, ln + rn, rn);
    }
    QString text;
    // Room to grow: a string made by appending is usually appended to again, a character at a time
    // as often as not (the buffer then doubles from a line's worth).
    text.reserve(ln + rn < 64 ? std::max<qsizetype>(2 * (ln + rn), 32) : ln + rn);
    // (both parts written where the text has room, sized once)
    text.resize(ln + rn);
    char16_t *const to = reinterpret_cast<char16_t *>(text.data());
    std::memcpy(to, left.view().utf16(), size_t(ln) * sizeof(char16_t));
    std::memcpy(to + ln, right.view().utf16(), size_t(rn) * sizeof(char16_t));
    return adoptString(ESStringBuffer::make(std::move(text)), ln + rn, ln + rn);
}

void ESContext::protect(ESObject *object)
{
    if (!object)
        return;
    for (auto &p : m_protected)
        if (p.first == object) {
            ++p.second;
            return;
        }
    m_protected.emplace_back(object, 1);
}

void ESContext::unprotect(ESObject *object)
{
    for (auto it = m_protected.begin(); it != m_protected.end(); ++it)
        if (it->first == object) {
            if (--it->second == 0)
                m_protected.erase(it);
            return;
        }
}

bool ESContext::collectGarbage()
{
    if (m_noCollect != 0)
        return false;
    collect();
    return true;
}

void ESContext::setCollectionInterval(size_t allocations)
{
    m_fixedInterval = allocations > 0;
    m_collectInterval = allocations > 0 ? allocations : DefaultInterval;
    m_collectThreshold = m_collectInterval;
    setDueMark();
}

void ESContext::keepValue(const ESValue &v)
{
    if (v.tag == TagObject && v.object && v.object->gcState == GcInUse) {
        noteRoot(v.object);
        v.object->gcState = GcKept;
    }
}

bool ESContext::isEngineClass(const ESClass *k) const
{
    if (!k || k == objectClass || k == functionClass || k == activationClass || k == arrayClass)
        return true;
    const ESClass *const engine[] = {globalClass, booleanClass, numberClass, mathClass, stringClass, dateClass,
                                     errorClass, evalErrorClass, referenceErrorClass, rangeErrorClass,
                                     syntaxErrorClass, typeErrorClass};
    return std::find(std::begin(engine), std::end(engine), k) != std::end(engine);
}

void ESContext::collect()
{
    markRoots();
    // Each object reached is looked into once. The stack of those still to look into is held by its
    // bounds in locals over the vector's whole length: the marks are byte stores, which could be
    // writes to the vector's own fields as far as the compiler knows.
    std::vector<ESObject *> &pending = m_markStack;
    const size_t roots = pending.size();
    pending.resize(std::max<size_t>(pending.capacity(), 64));
    ESObject **base = pending.data(), **top = base + roots, **limit = base + pending.size();
    const auto reach = [&](ESObject *o) {
        if (!o || o->gcMarked)
            return;
        o->gcMarked = 1;
        if (top == limit) {
            const size_t at = size_t(top - base);
            pending.resize(2 * pending.size());
            base = pending.data();
            top = base + at;
            limit = base + pending.size();
        }
        *top++ = o;
    };
    const auto reachValue = [&](const ESValue &v) {
        if (v.tag == TagObject)
            reach(v.object);
        else if (v.tag == TagString)
            v.stringPtr->marked = 1;
    };
    size_t entries = 0;
    while (top != base) {
        ESObject *const o = *--top;
        reach(o->prototype);
        reachValue(o->value);
        reach(o->scope);
        for (const ESProperty &p : o->properties)
            reachValue(p.value);
        entries += o->properties.size();
    }
    pending.clear();
    m_liveEntries = entries;
    sweep();
    sweepStrings();
    ++m_collections;
    m_allocatedSinceCollect = 0;
    m_entriesAtCollect = ESObject::grownEntries;
    // The next collection comes after as much again as stays alive: collecting costs a fixed share
    // of what is allocated, and the store stays within twice what is alive. The sweep goes over every
    // record, so after many have died it comes no sooner than a quarter of the store again (the store
    // does not grow for it: at least that much of it is free). Nor does it come before the records
    // left free are taken (up to twice the interval): each sweep then frees more per record it goes
    // over, and the store does not grow for that either. The same holds for the string records
    // (each string counts one at least).
    const size_t live = m_liveObjects + m_liveEntries / EntriesPerRecord + m_liveStringUnits;
    size_t records = 0;
    for (const ObjectBlock &block : m_blocks)
        records += size_t(block.count);
    size_t strings = 0;
    for (const StringBlock &block : m_stringBlocks)
        strings += size_t(block.count);
    const size_t freeRecords = records - std::min(records, m_liveObjects);
    const size_t freeStrings = strings - std::min(strings, m_liveStrings);
    m_collectThreshold = m_fixedInterval ? m_collectInterval
                                         : std::max({m_collectInterval, live, records / 4,
                                                     std::min(freeRecords, 2 * m_collectInterval),
                                                     std::min(freeStrings, 2 * m_collectInterval)});
    setDueMark();
}

void ESContext::markRoots()
{
    markValue(resultRegister);
    markValue(scratchRegister);
    for (int32_t i = 0; i < stackPointer; ++i)
        markValue(stack[i]);
    markObject(scopeChain);
    markObject(thisObject);
    markObject(globalObject);
    for (ESObject *o : {objectPrototype, functionPrototype, stringPrototype, numberPrototype, booleanPrototype,
                        arrayPrototype, datePrototype})
        markObject(o);
    for (const ESSavedFrame *f = savedFrames; f; f = f->outer) {
        markObject(f->callee);
        markObject(f->thisObject);
        markObject(f->scope);
        markValue(f->top);
    }
    for (const ESInlineFrame &f : inlineFrames) {
        markObject(f.callee);
        markObject(f.thisObject);
        markObject(f.scope);
    }
    for (const ESTryHandler &h : tryHandlers) {
        markObject(h.scope);
        markValue(h.top);
    }
    for (ESObject *o : wrappers.objects)
        markObject(o);
    for (const auto &p : m_protected)
        markObject(p.first);
    // Kept records and host objects: the host may hold them without the script world knowing.
    for (ESObject *o : m_rootRecords)
        markObject(o);
}

void ESContext::sweep()
{
    size_t live = 0;
    // (the list and the bounds in locals: the writes to the records cannot change them)
    ESObject *free = freeObjects;
    for (const ObjectBlock &block : m_blocks)
#pragma GCC unroll 4
        for (ESObject *o = block.objects, *const end = o + block.count; o != end; ++o) {
            if (o->gcState == GcFree) {
                o->gcMarked = 0;
                continue;
            }
            if (o->gcMarked) {
                o->gcMarked = 0;
                ++live;
                continue;
            }
            // (its storage goes when the record is taken again: the record is touched then anyway)
            o->gcState = GcFree;
            o->nextFree = free;
            free = o;
        }
    freeObjects = free;
    m_liveObjects = live;
}

void ESContext::sweepStrings()
{
    size_t live = 0, units = 0;
    // Backwards, so that the free list runs from the lowest address up.
    ESString *free = nullptr;
    for (auto block = m_stringBlocks.rbegin(); block != m_stringBlocks.rend(); ++block)
        // (the block's bounds in locals: the writes to the records cannot change them)
        for (ESString *const first = block->strings, *cell = first + block->count; cell != first;) {
            --cell;
            if (cell->inUse()) {
                if (cell->marked) {
                    cell->marked = 0;
                    ++live;
                    units += stringUnits(cell->size());
                    continue;
                }
                cell->clear();
            }
            cell->next = free;
            free = cell;
        }
    m_freeStrings = free;
    m_liveStrings = live;
    m_liveStringUnits = units;
}
