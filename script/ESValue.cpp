/*
 * Interns texts as atoms and does the slower work of objects' property lists and code records.
 * Atoms come from one static table that owns them, so equal texts give the same pointer; arrays of
 * small integers and Latin-1 characters let the header's inline lookups skip the table. An
 * object's list, index and stamp describe the same entries, so append and deleteProperty keep them
 * in step. Code records are released through their block or deleted directly, and their memory
 * returns to a shared pool.
 */
#include "script/ESValue.h"

#include "script/ESCodeBlock.h"
#include "script/ESContext.h"

#include <algorithm>
#include <limits>

namespace {

// Long texts are hashed from a sample of their characters: string building interns every
// intermediate result, and hashing each one in full would make it quadratic.
size_t textHash(QStringView s)
{
    const qsizetype n = s.size();
    const QChar *d = s.data();
    size_t h = 1469598103934665603ULL ^ size_t(n);
    // Up to 64 characters are all hashed; 1000 characters give a step of 31 and 33 samples.
    const qsizetype step = n > 64 ? n / 32 : 1;
    for (qsizetype i = 0; i < n; i += step)
        h = (h ^ d[i].unicode()) * 1099511628211ULL;
    // The stride can jump over the last character: at 66 characters, step 2 ends on position 64
    // and misses 65.
    if (n > 0)
        h = (h ^ d[n - 1].unicode()) * 1099511628211ULL;
    return h;
}

// The atoms by text: open addressing over the atoms themselves, each slot with its text's hash, so
// that an atom costs its record and its text only.
struct AtomTable
{
    struct Slot
    {
        size_t hash;
        ESAtom *atom;
    };
    // The size stays a power of two, as the mask in find needs, and at least half the slots are
    // free between calls, so a probe ends.
    std::vector<Slot> entries;
    std::vector<ESAtom *> list;
    std::vector<ESAtom *> integers; // atoms of "0", "1", ... filled on demand

    // Room for the names a context starts with, so that making one does not grow the table step by step.
    AtomTable()
    {
        entries.resize(512);
        list.reserve(256);
    }
    ~AtomTable() { clear(); }
    void clear()
    {
        for (ESAtom *a : list)
            delete a;
        list.clear();
        std::fill(entries.begin(), entries.end(), Slot{0, nullptr});
        integers.clear();
        // The inline lookups read these without asking the table, so they must not outlive the
        // atoms just deleted.
        ESAtom::cachedIntegers = nullptr;
        ESAtom::cachedIntegerCount = 0;
        std::fill(std::begin(ESAtom::cachedCharacters), std::end(ESAtom::cachedCharacters), nullptr);
    }
    // The slot of the text: its atom's, or the free one where it goes.
    Slot &find(QStringView text, size_t hash)
    {
        const size_t mask = entries.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &s = entries[i];
            // Equal hashes do not prove equal texts, so the text decides.
            if (!s.atom || (s.hash == hash && QStringView(s.atom->text) == text))
                return s;
        }
    }
    void add(ESAtom *a, size_t hash)
    {
        list.push_back(a);
        find(a->text, hash) = Slot{hash, a};
        // With 512 slots the 257th atom doubles them; the stored hashes place the old entries
        // again without hashing a text.
        if (list.size() * 2 > entries.size()) {
            std::vector<Slot> old(entries.size() * 2, Slot{0, nullptr});
            old.swap(entries);
            for (const Slot &s : old)
                if (s.atom)
                    find(s.atom->text, s.hash) = s;
        }
    }
};

AtomTable &table()
{
    static AtomTable t;
    return t;
}

constexpr uint32_t IntegerCacheLimit = 1u << 20;

} // namespace

ESAtom *ESAtom::length, *ESAtom::prototype, *ESAtom::null, *ESAtom::trueAtom, *ESAtom::falseAtom,
    *ESAtom::eval, *ESAtom::arguments, *ESAtom::callee, *ESAtom::constructor, *ESAtom::indexAtom;

ESAtom *ESAtom::intern(const QString &text)
{
    AtomTable &t = table();
    const size_t hash = textHash(text);
    if (ESAtom *found = t.find(text, hash).atom)
        return found;
    // The index is the list's size before add appends the atom, which is how at() finds it.
    ESAtom *a = new ESAtom{uint32_t(t.list.size()), text};
    t.add(a, hash);
    return a;
}

ESAtom *ESAtom::fromCharacterSlow(QChar ch)
{
    ESAtom *a = intern(QString(ch));
    if (ch.unicode() < 256)
        cachedCharacters[ch.unicode()] = a;
    return a;
}

ESAtom *ESAtom::at(uint32_t index) { return table().list[index]; }

size_t ESAtom::count() { return table().list.size(); }

ESAtom *ESAtom::fromUintSlow(uint32_t n)
{
    AtomTable &t = table();
    if (n < t.integers.size() && t.integers[n])
        return t.integers[n];
    ESAtom *a = intern(QString::number(n));
    if (n < IntegerCacheLimit) {
        // At least doubles, so that counting upwards does not resize at every step: from 100
        // places, 100 asks for 200 and 5000 for 5001.
        if (n >= t.integers.size())
            t.integers.resize(std::min<size_t>(IntegerCacheLimit, std::max<size_t>(size_t(n) + 1, t.integers.size() * 2)));
        t.integers[n] = a;
        // (the index of a cached name is known: see ESPropertyIndex::find)
        a->arrayIndex = int64_t(n);
        // The resize may have moved the array, so the inline lookup gets its address and size
        // again.
        cachedIntegers = t.integers.data();
        cachedIntegerCount = t.integers.size();
    }
    return a;
}

ESAtom *ESAtom::fromInt(int64_t n)
{
    if (n >= 0 && n <= 0xffffffffLL)
        return fromUint(uint32_t(n));
    return intern(QString::number(n));
}

void ESAtom::initIntegerCache()
{
    for (uint32_t i = 0; i < 100; ++i)
        fromUint(i);
}

void ESAtom::clearTable() { table().clear(); }

double esNaN() { return std::numeric_limits<double>::quiet_NaN(); }
double esInfinity() { return std::numeric_limits<double>::infinity(); }

// ---------------------------------------------------------------------------------------------
// Property index: open addressing from atom pointer to position in the property list.

void ESPropertyList::grow(size_t n)
{
    auto *entries = static_cast<ESProperty *>(::operator new(n * sizeof(ESProperty)));
    for (uint32_t i = 0; i < m_size; ++i)
        new (&entries[i]) ESProperty(m_data[i]);
    if (m_data != inlineEntries())
        ::operator delete(m_data);
    m_data = entries;
    m_capacity = uint32_t(n);
    dropStamp();
}

void ESObject::append(ESAtom *name, uint32_t attributes, const ESValue &v)
{
    if (properties.size() == properties.capacity()) {
        // The 3 entries in the record grow to 6, then 12, then 24.
        const size_t capacity = std::max<size_t>(4, properties.size() * 2);
        grownEntries += capacity - properties.size();
        properties.reserve(capacity);
    }
    properties.push_back(ESProperty{name, attributes, v});
    if (index) {
        // The entry is already in the list, so a rebuild picks it up without an insert. An element
        // in sequence takes no slot; otherwise the table stays at most half full, counting removed
        // slots, which a rebuild drops.
        if (index->continuesElements(name, properties.size() - 1))
            ++index->elements;
        else if ((index->used + 1) * 2 > index->table.size())
            index->rebuild(properties);
        else if (name)
            index->insert(name, int32_t(properties.size() - 1), true);
    } else if (properties.size() > IndexThreshold) {
        index = new ESPropertyIndex;
        index->rebuild(properties);
    }
}

bool ESObject::propertyIsEnumerable(ESAtom *atom) const
{
    int i = find(atom);
    return i >= 0 && !(properties[size_t(i)].attributes & DontEnum);
}

bool ESObject::hasProperty(ESAtom *atom) const { return findInChain(atom) != nullptr; }

bool ESObject::deleteProperty(ESAtom *atom)
{
    int i = find(atom);
    if (i < 0)
        return true;
    ESProperty &p = properties[size_t(i)];
    if (p.attributes & DontDelete)
        return false;
    // An element kept in place has no slot, so clearing the entry's name below is what makes the
    // index miss it.
    if (index)
        index->remove(atom);
    // The entry stays as a nameless hole: closing it up would shift later entries and make their
    // positions in the index wrong.
    p.name = nullptr;
    p.attributes = 0;
    p.value = ESValue();
    properties.dropStamp();
    return true;
}

void ESObject::setScriptCode(ESCodeBlock *block, ESObject *scopeChain)
{
    // One reference covers both code pointers, as releaseCodeRecords releases an equal pair once.
    // Existing records would be overwritten unreleased, so the object must have none here.
    block->ref();
    callCode = constructCode = block->sharedCode();
    scope = scopeChain;
}

namespace {
void releaseCodeRecord(ESCode *code)
{
    // A record with a body belongs to its block, which is only dereferenced; one without is the
    // function's own.
    if (code && code->body)
        code->body->deref();
    else
        delete code;
}

// Lets go of an object's code records (a script function's reference of its block); in line, as a
// function's record taken again releases its code on the way.
[[gnu::always_inline]] inline void releaseCodeRecords(ESCode *&callCode, ESCode *&constructCode)
{
    if (constructCode != callCode)
        releaseCodeRecord(constructCode);
    releaseCodeRecord(callCode);
    callCode = constructCode = nullptr;
}
} // namespace

void ESObject::releaseStorage()
{
    releaseCodeRecords(callCode, constructCode);
    delete index;
    index = nullptr;
    properties.release();
}

void ESObject::recycleStorage()
{
    if (callCode || constructCode)
        releaseCodeRecords(callCode, constructCode);
    if (index) {
        delete index;
        index = nullptr;
    }
    // Arrays that append grew to 6 or 12 entries stay for the next use; one of 24 goes. The caller
    // empties a list that stays.
    if (properties.capacity() > 16)
        properties.release();
}

ESRecordPool::~ESRecordPool()
{
    for (void *p : records)
        ::operator delete(p);
}

void *ESRecordPool::take(size_t size)
{
    // The size counts only when the pool is empty, so one pool must serve records of a single
    // size.
    if (records.empty())
        return ::operator new(size);
    void *p = records.back();
    records.pop_back();
    return p;
}

void ESRecordPool::give(void *record) noexcept
{
    if (records.size() >= limit) {
        ::operator delete(record);
        return;
    }
    // Storing the pointer may itself need memory; as nothing may be thrown from here, a failure
    // frees the record instead.
    try {
        records.push_back(record);
    } catch (...) {
        ::operator delete(record);
    }
}

namespace {
ESRecordPool &codePool()
{
    static ESRecordPool pool(16384);
    return pool;
}
} // namespace

void *ESCode::operator new(size_t size)
{
    return size == sizeof(ESCode) ? codePool().take(size) : ::operator new(size);
}

void ESCode::operator delete(void *p) noexcept
{
    if (p)
        codePool().give(p);
}

// Later members are computed from frameRoom and smallFrameArguments, so their declaration order
// matters. With 2 parameters, 3 stack locals and no activation, frameRoom is 6 and
// activationFrameRoom is NoRoom. With an activation, 1 parameter and 2 locals just fit the 3
// inline entries, giving smallFrameArguments 1 and smallFrameEntries 3. No reference of the block
// is taken here.
ESCode::ESCode(ESCodeBlock *block)
    : paramCount(block->parameterCount), stackLocals(block->stackLocals()),
      frameRoom(block->parameterCount + block->stackLocals() + 1),
      activationFrameRoom(block->activationObject() ? frameRoom : NoRoom),
      smallFrameArguments(block->activationObject() &&
                                  block->parameterCount + block->localCount <= int32_t(ESPropertyList::InlineCapacity)
                              ? block->parameterCount
                              : -1),
      smallFrameEntries(smallFrameArguments < 0 ? 0 : uint32_t(block->parameterCount + block->localCount)),
      activation(block->activationObject()),
      stackFrameBytes(block->activationObject() ? PTRDIFF_MAX : ptrdiff_t(frameRoom) * ptrdiff_t(sizeof(ESValue))),
      body(block)
{
}

// The null body tells releaseCodeRecord to delete the record; NoRoom and PTRDIFF_MAX mark it as
// having neither kind of script frame.
ESCode::ESCode(int argumentCount)
    : paramCount(argumentCount), stackLocals(0), frameRoom(argumentCount + 1), activationFrameRoom(NoRoom),
      smallFrameArguments(-1), smallFrameEntries(0), activation(false), stackFrameBytes(PTRDIFF_MAX), body(nullptr)
{
}
