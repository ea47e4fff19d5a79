#pragma once

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class ESObject;
class ESClass;
class ESContext;
class ESCodeBlock;

enum ESValueTag : uint32_t {
    TagUndefined = 0,
    TagNull = 1,
    TagBoolean = 2,
    TagNumber = 3,
    TagString = 4,
    TagObject = 5,
    TagAtom = 7,
};

// Conversion hints take the tag numbers of the kinds they ask for; 6 means "no hint".
enum ESHint : uint32_t { HintNumber = 3, HintString = 4, HintNone = 6 };

enum ESAttribute : uint32_t { ReadOnly = 1, DontEnum = 2, DontDelete = 4, ParameterFlag = 8 };

// An interned text: property names, identifiers and literals. Atoms are compared by identity and
// live until the program ends.
class ESAtom
{
public:
    uint32_t index;
    QString text;
    // Array index that the text spells, worked out on first use: -2 not yet known, -1 none.
    int64_t arrayIndex = -2;

    static ESAtom *intern(const QString &text);
    static ESAtom *intern(const char *text) { return intern(QString::fromLatin1(text)); }
    static ESAtom *at(uint32_t index);
    // The atom of a one-character text (those of Latin-1 kept at hand).
    static ESAtom *fromCharacter(QChar ch)
    {
        if (ch.unicode() < 256 && cachedCharacters[ch.unicode()])
            return cachedCharacters[ch.unicode()];
        return fromCharacterSlow(ch);
    }
    static ESAtom *fromCharacterSlow(QChar ch);
    static ESAtom *fromInt(int64_t n);
    static ESAtom *fromUint(uint32_t n)
    {
        if (n < cachedIntegerCount && cachedIntegers[n])
            return cachedIntegers[n];
        return fromUintSlow(n);
    }
    static void initIntegerCache();
    static void clearTable();
    static size_t count();

    // The atoms of "0", "1", ... made so far (null where not yet), as the atom table holds them.
    static inline ESAtom *const *cachedIntegers = nullptr;
    static inline size_t cachedIntegerCount = 0;
    static ESAtom *fromUintSlow(uint32_t n);
    // The atoms of the one-character texts of Latin-1 made so far (null where not yet).
    static inline ESAtom *cachedCharacters[256] = {};

    // Common names, interned by ESContext::create.
    static ESAtom *length, *prototype, *null, *trueAtom, *falseAtom, *eval, *arguments, *callee,
        *constructor, *indexAtom;
};

// The text of computed strings, shared by the strings that are prefixes of it. Counted by hand:
// strings belong to one context and its one thread.
struct ESStringBuffer
{
    QString text;
    uint32_t refs = 1;
    // The size the text can grow to where its characters are now (noted again whenever the text
    // changes otherwise than by a write in that room).
    qsizetype room = 0;

    static ESStringBuffer *make(QString text)
    {
        ESStringBuffer *buffer = new ESStringBuffer{std::move(text), 1};
        buffer->noteRoom();
        return buffer;
    }
    void noteRoom() { room = text.size() + text.data_ptr().freeSpaceAtEnd(); }
    void release()
    {
        if (--refs == 0)
            delete this;
    }
};

// A string value computed while a script runs. It belongs to its context's store and goes with
// the collection after nothing refers to it any more. Strings made by appending to a string share
// its buffer: each is a prefix of the buffer, so building a text piece by piece copies each piece
// once instead of the whole text every time. The store keeps its records in blocks; a record
// without a buffer is free.
class ESString
{
public:
    ESString() = default;
    ESString(const ESString &) = delete;
    ESString &operator=(const ESString &) = delete;
    ~ESString() { clear(); }

    // Takes one reference of the buffer.
    void assign(ESStringBuffer *buffer, qsizetype length)
    {
        m_buffer = buffer;
        m_length = length;
        m_atom = nullptr;
    }
    void clear()
    {
        if (m_buffer)
            m_buffer->release();
        m_buffer = nullptr;
    }
    bool inUse() const { return m_buffer != nullptr; }

    qsizetype size() const { return m_length; }
    // The text; a prefix of a longer buffer gets a buffer of its own first, so asking again is cheap.
    QString text() const
    {
        if (m_length != m_buffer->text.size()) {
            ESStringBuffer *own = ESStringBuffer::make(m_buffer->text.left(m_length));
            m_buffer->release();
            m_buffer = own;
        }
        return m_buffer->text;
    }
    // The characters where they are: valid until the buffer grows (something appends to it) or the
    // string goes.
    QStringView view() const { return QStringView(m_buffer->text.constData(), m_length); }
    // The interned atom of the text (for property names), found once.
    ESAtom *atom()
    {
        if (!m_atom)
            m_atom = ESAtom::intern(text());
        return m_atom;
    }
    // Whether the text can grow in place: nothing has been appended to the buffer after it.
    bool endsBuffer() const { return m_length == m_buffer->text.size(); }
    ESStringBuffer *buffer() const { return m_buffer; }

    ESString *next = nullptr; // the next free record
    uint8_t marked = 0;

private:
    mutable ESStringBuffer *m_buffer = nullptr;
    qsizetype m_length = 0;
    ESAtom *m_atom = nullptr;
};

// The tagged script value. A TagAtom value refers to an interned text, a TagString value to a
// computed string of the context's store (ESContext::newString); values stay plain records that
// copy bitwise.
struct ESValue
{
    uint32_t tag;
    union {
        double number;
        ESObject *object;
        ESAtom *atomPtr;
        ESString *stringPtr;
    };

    ESValue() : tag(TagUndefined), number(0) {}
    ESValue(const QString &text) : tag(TagAtom), atomPtr(ESAtom::intern(text)) {}
    ESValue(const char *text) : tag(TagAtom), atomPtr(ESAtom::intern(text)) {}
    explicit ESValue(uint32_t n) : tag(TagNumber), number(double(n)) {}
    // Copied as the 4-byte tag and the 8-byte payload, never as one 16-byte move nor with the padding:
    // a value is written field by field (a number in place, a tag on its own) and copied right after,
    // and a read wider than the write before it would wait for that write to reach the cache.
    ESValue(const ESValue &other) noexcept { copyWords(other); }
    ESValue &operator=(const ESValue &other) noexcept
    {
        copyWords(other);
        return *this;
    }
    void copyWords(const ESValue &other)
    {
        uint32_t head = other.tag;
        uint64_t payload;
        std::memcpy(&payload, &other.number, 8);
        __asm__("" : "+r"(head), "+r"(payload));   // keeps the words apart
        tag = head;
        std::memcpy(&number, &payload, 8);
    }

    static ESValue fromNumber(double d) { ESValue v; v.tag = TagNumber; v.number = d; return v; }
    static ESValue fromBool(bool b) { ESValue v; v.tag = TagBoolean; v.number = b ? 1.0 : 0.0; return v; }
    static ESValue fromObject(ESObject *o) { ESValue v; v.tag = TagObject; v.object = o; return v; }
    static ESValue fromAtom(ESAtom *a) { ESValue v; v.tag = TagAtom; v.atomPtr = a; return v; }
    static ESValue fromString(ESString *s) { ESValue v; v.tag = TagString; v.stringPtr = s; return v; }
    static ESValue undefined() { return ESValue(); }
    static ESValue nullValue() { ESValue v; v.tag = TagNull; return v; }

    // Text and length of a string value (either tag).
    QString text() const { return tag == TagString ? stringPtr->text() : atomPtr->text; }
    // The characters of a string value where they are (see ESString::view).
    QStringView view() const { return tag == TagString ? stringPtr->view() : QStringView(atomPtr->text); }
    qsizetype textSize() const { return tag == TagString ? stringPtr->size() : atomPtr->text.size(); }
    // The interned atom of a string value; for other tags the payload taken as an atom pointer.
    ESAtom *atom() const { return tag == TagString ? stringPtr->atom() : atomPtr; }
    bool isNull() const { return tag == TagNull; }
    bool isUndefined() const { return tag == TagUndefined; }
    bool isString() const { return tag == TagString || tag == TagAtom; }
    bool isObject() const { return tag == TagObject; }
    bool isNumber() const { return tag == TagNumber; }
    bool isBoolean() const { return tag == TagBoolean; }
};

inline bool isNaNBits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return ((b >> 52) & 0x7ff) == 0x7ff && (b & 0xfffffffffffffULL) != 0;
}
inline bool isFiniteBits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return ((b >> 52) & 0x7ff) != 0x7ff;
}
inline double copySign(double x, double y)
{
    uint64_t bx, by;
    std::memcpy(&bx, &x, 8);
    std::memcpy(&by, &y, 8);
    bx = (bx & ~(1ULL << 63)) | (by & (1ULL << 63));
    std::memcpy(&x, &bx, 8);
    return x;
}

double esNaN();
double esInfinity();
// ToUint32 of a number: whole and modulo 2^32, NaN and the infinities 0.
uint32_t esNumberToUint32(double x);

struct ESProperty
{
    ESAtom *name;
    uint32_t attributes;
    ESValue value;
};

// An object's property entries in order: up to InlineCapacity of them in the object record itself,
// where the record's other fields are (most objects have a few), all of them in an array on the heap
// once there are more.
class ESPropertyList
{
    // (entries are dropped without destructors)
    static_assert(std::is_trivially_destructible_v<ESProperty>);

public:
    static constexpr uint32_t InlineCapacity = 3;

    ESPropertyList() : m_data(inlineEntries()) {}
    ~ESPropertyList()
    {
        if (m_data != inlineEntries())
            ::operator delete(m_data);
    }
    ESPropertyList(const ESPropertyList &) = delete;
    ESPropertyList &operator=(const ESPropertyList &) = delete;

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    ESProperty *data() { return m_data; }
    const ESProperty *data() const { return m_data; }
    ESProperty &operator[](size_t i) { return m_data[i]; }
    const ESProperty &operator[](size_t i) const { return m_data[i]; }
    ESProperty *begin() { return m_data; }
    ESProperty *end() { return m_data + m_size; }
    const ESProperty *begin() const { return m_data; }
    const ESProperty *end() const { return m_data + m_size; }
    ESProperty &back() { return m_data[m_size - 1]; }
    // A stamp that no other list has had and that holds until an entry may move or lose its name (the
    // array moves, the list is emptied, a name is deleted): a pointer to an entry found under it
    // stays good while the list has it. Entries added in the room left and values written keep it.
    // Stamps are odd, taken from one count as they are asked for; a list without one has 0.
    uint64_t stamp() const { return m_stamp; }
    uint64_t takeStamp()
    {
        if (m_stamp == 0)
            m_stamp = lastStamp += 2;
        return m_stamp;
    }
    void dropStamp() { m_stamp = 0; }
    // Never a list's stamp.
    static constexpr uint64_t NoStamp = 1;

    void push_back(const ESProperty &p)
    {
        if (m_size == m_capacity)
            grow(size_t(m_size) * 2);
        new (&m_data[m_size]) ESProperty(p);
        ++m_size;
    }
    void reserve(size_t n)
    {
        if (n > m_capacity)
            grow(n);
    }
    void clear()
    {
        m_size = 0;
        dropStamp();
    }
    // Empties the list and gives its first k entries for the caller to write, within the room a
    // record just taken has (clear, then extend).
    ESProperty *refill(size_t k)
    {
        m_size = uint32_t(k);
        dropStamp();
        return m_data;
    }
    // k more entries at the end for the caller to write, within the room reserved.
    ESProperty *extend(size_t k)
    {
        ESProperty *p = m_data + m_size;
        m_size += uint32_t(k);
        return p;
    }
    // Empty, with the room in the record alone.
    void release()
    {
        if (m_data != inlineEntries())
            ::operator delete(m_data);
        m_data = inlineEntries();
        m_size = 0;
        m_capacity = InlineCapacity;
        dropStamp();
    }

private:
    ESProperty *inlineEntries() { return reinterpret_cast<ESProperty *>(m_inline); }
    // Moves the entries to a heap array of room for n.
    void grow(size_t n);

    ESProperty *m_data;
    uint32_t m_size = 0;
    uint32_t m_capacity = InlineCapacity;
    uint64_t m_stamp = 0;
    static inline uint64_t lastStamp = NoStamp;
    alignas(ESProperty) unsigned char m_inline[InlineCapacity * sizeof(ESProperty)];
};

// Records of one kind that go back to a pool, for the next ones of any context to take, instead of
// to the heap one by one (up to a limit).
struct ESRecordPool
{
    explicit ESRecordPool(size_t limit) : limit(limit) {}
    ~ESRecordPool();
    ESRecordPool(const ESRecordPool &) = delete;
    ESRecordPool &operator=(const ESRecordPool &) = delete;
    void *take(size_t size);
    void give(void *record) noexcept;

    size_t limit;
    std::vector<void *> records;
};

// A function's code record: a script function's code block, or a native function's declared
// argument count. A block has one record, shared by the functions made from it (ESCodeBlock::
// functionCode); a native function has its own.
struct ESCode
{
    // The quick form of a built-in method: the call on the this value as it is (a string is not
    // wrapped) with the arguments where they are, for the cases that run no script code and throw
    // nothing; the result goes into arguments[0] (there even for no arguments). False: the case is
    // not one of those, nothing has been done.
    using Quick = bool (*)(ESContext *context, const ESValue &thisValue, int argumentCount, ESValue *arguments);

    int32_t paramCount;
    // The locals a call keeps on the stack, and whether it keeps its names in an activation object
    // instead (then none are on the stack).
    int32_t stackLocals;
    // Stack slots a call's frame takes at most above its arguments (its missing parameters and its
    // locals, and one more).
    int32_t frameRoom;
    // The same for the interpreter's quick calls, by the kind of frame: frameRoom for a script
    // function whose frame is of that kind (stack slots alone, or an activation), else more than any
    // stack has, so that one look at the room also tells the kind. The stack frame's in bytes, as
    // the call sets it beside the distance of the stack's top from its limit.
    int32_t activationFrameRoom;
    static constexpr int32_t NoRoom = INT32_MAX;
    // For a function that keeps its names in an activation whose parameters and locals fit in an
    // object record: the parameter count (a call given as many arguments copies the block's first
    // entries, see ESCodeBlock::smallFrame), and the count of those entries; else -1 and 0.
    int32_t smallFrameArguments;
    uint32_t smallFrameEntries;
    bool activation;
    ptrdiff_t stackFrameBytes;
    ESCodeBlock *body;
    Quick quick = nullptr;
    // Whether the quick form makes nothing (no record, no entry) and reads none of the context's
    // registers: the interpreter may call it on its own copies of them, with nothing to count after.
    bool quickPlain = false;
    // Quick forms the interpreter runs in line, without the call, in the cases it checks itself (any
    // other goes to quick): the character of one code given as a number (String.fromCharCode).
    enum InlineForm : uint8_t { NoInlineForm, CharacterOfCode };
    InlineForm inlineForm = NoInlineForm;

    explicit ESCode(ESCodeBlock *block);
    explicit ESCode(int argumentCount);
    ESCode(const ESCode &) = delete;
    ESCode &operator=(const ESCode &) = delete;
    // Records go back to a pool that the next ones come from: every context makes one for each
    // native function.
    static void *operator new(size_t size);
    static void operator delete(void *p) noexcept;
};

// Hash index over an object's property list, built once the list is long enough that a linear
// search would cost more than keeping it. It never changes what a search finds.
struct ESPropertyIndex
{
    struct Slot
    {
        ESAtom *key;
        int32_t position; // -1: free, -2: removed
    };
    std::vector<Slot> table;
    size_t used = 0;
    // In a list whose first entry was length when the index was built (an array's), entries 1 to
    // elements were written as elements 0 to elements - 1 under their cached names: each is found
    // at its position while its name is there (not deleted), and the table leaves them out.
    uint32_t elements = 0;
    bool lengthFirst = false;

    static size_t hash(ESAtom *a) { return (reinterpret_cast<uintptr_t>(a) >> 4) * 0x9E3779B97F4A7C15ULL; }

    // Whether a new entry at position, of that name, goes on with the elements in place.
    bool continuesElements(ESAtom *name, size_t position) const
    {
        return lengthFirst && position == size_t(elements) + 1 && elements < ESAtom::cachedIntegerCount && name &&
               name == ESAtom::cachedIntegers[elements];
    }
    void rebuild(const ESPropertyList &props)
    {
        elements = 0;
        lengthFirst = !props.empty() && props[0].name == ESAtom::length;
        for (size_t at = 1; at < props.size() && continuesElements(props[at].name, at); ++at)
            ++elements;
        size_t cap = 16;
        while (cap < (props.size() - elements) * 2 + 2)
            cap *= 2;
        table.assign(cap, Slot{nullptr, -1});
        used = 0;
        for (size_t i = 0; i < props.size(); ++i)
            if (props[i].name && (i == 0 || i > elements))
                insert(props[i].name, int32_t(i), false);
    }
    // The position of the name: one of the elements in place, or the table's.
    int32_t find(ESAtom *a, const ESPropertyList &props) const
    {
        // (-1 and -2, no index or not yet known, are no element's: a cached name's is always known)
        const uint64_t x = uint64_t(a->arrayIndex);
        if (x < elements && props[size_t(x) + 1].name == a)
            return int32_t(x) + 1;
        return find(a);
    }
    int32_t find(ESAtom *a) const
    {
        const size_t mask = table.size() - 1;
        for (size_t i = (hash(a) >> 20) & mask;; i = (i + 1) & mask) {
            const Slot &s = table[i];
            if (s.position == -1)
                return -1;
            if (s.key == a && s.position >= 0)
                return s.position;
        }
    }
    // Keeps the first entry of a name, as a linear search would find it.
    void insert(ESAtom *a, int32_t position, bool keepExisting)
    {
        const size_t mask = table.size() - 1;
        size_t i = (hash(a) >> 20) & mask;
        for (;; i = (i + 1) & mask) {
            Slot &s = table[i];
            if (s.position == -1)
                break;
            if (s.key == a && s.position >= 0) {
                if (!keepExisting)
                    s.position = position;
                return;
            }
        }
        table[i] = Slot{a, position};
        ++used;
    }
    void remove(ESAtom *a)
    {
        const size_t mask = table.size() - 1;
        for (size_t i = (hash(a) >> 20) & mask;; i = (i + 1) & mask) {
            Slot &s = table[i];
            if (s.position == -1)
                return;
            if (s.key == a && s.position >= 0) {
                s.position = -2;
                return;
            }
        }
    }
};


// Collector state of an object record.
enum ESGcState : uint8_t {
    GcFree = 0,  // on the free list
    GcInUse = 1, // kept while something reaches it
    GcKept = 2,  // kept whatever the scripts do
};

class ESObject
{
public:
    // (what a property read takes comes first: the class, the prototype, the list and the entries in
    // it, which then share fewer cache lines)
    ESClass *klass = nullptr;
    ESObject *prototype = nullptr;
    ESPropertyList properties;
    ESValue value;
    ESCode *callCode = nullptr;
    ESCode *constructCode = nullptr;
    ESPropertyIndex *index = nullptr;
    int32_t methodId = -1;
    // Collector state (ESGcState), the mark of the current collection, and whether the object is a
    // host class's method (whose arguments are kept).
    uint8_t gcState = GcFree;
    uint8_t gcMarked = 0;
    uint8_t hostMethod = 0;
    // A script function whose prototype object is made only when something looks for it (see find).
    uint8_t prototypePending = 0;
    ESObject *nextFree = nullptr;
    // A script function's scope chain as it was where the function was made; in a node of a scope
    // chain, the next node.
    ESObject *scope = nullptr;

    // Longest property list searched without an index (see ESPropertyIndex).
    static constexpr size_t IndexThreshold = 12;

    void setValue(const ESValue &v) { value = v; }
    // Makes the object a script function of the block that runs within the scope chain (taking a
    // reference of the block).
    void setScriptCode(ESCodeBlock *block, ESObject *scopeChain);
    int find(ESAtom *atom) const
    {
        if (index) {
            const int i = index->find(atom, properties);
            if (i >= 0 || !prototypePending)
                return i;
        } else {
            const size_t n = properties.size();
            const ESProperty *p = properties.data();
            for (size_t i = 0; i < n; ++i)
                if (p[i].name == atom)
                    return int(i);
            if (!prototypePending)
                return -1;
        }
        return const_cast<ESObject *>(this)->findPendingPrototype(atom);
    }
    // A miss on a function whose prototype object is still owed: makes it when the name is
    // "prototype" (as the first entry added after the others, DontEnum both ways) and returns its entry.
    int findPendingPrototype(ESAtom *atom);
    // The property of that name on the object or its prototype chain (the first one), or null.
    const ESProperty *findInChain(ESAtom *atom) const
    {
        for (const ESObject *o = this; o; o = o->prototype) {
            const int i = o->find(atom);
            if (i >= 0)
                return &o->properties[size_t(i)];
        }
        return nullptr;
    }
    ESProperty *findProperty(ESAtom *atom)
    {
        int i = find(atom);
        return i < 0 ? nullptr : &properties[size_t(i)];
    }
    void append(ESAtom *name, uint32_t attributes, const ESValue &v);
    bool hasOwnProperty(ESAtom *atom) const { return find(atom) >= 0; }
    bool propertyIsEnumerable(ESAtom *atom) const;
    bool hasProperty(ESAtom *atom) const;
    bool deleteProperty(ESAtom *atom);
    void reset()
    {
        callCode = constructCode = nullptr;
        resetFields();
    }
    // reset() but for the code records.
    void resetFields()
    {
        prototype = nullptr;
        scope = nullptr;
        value = ESValue();
        klass = nullptr;
        methodId = -1;
        prototypePending = 0;
    }
    void releaseStorage();
    // Back to the fresh state for reuse; small property arrays keep their room.
    [[gnu::always_inline]] void recycle()
    {
        // (most records are plain objects: no code, no index, a small array)
        if (holdsStorage())
            recycleStorage();
        properties.clear();
        // (no code records are left here)
        resetFields();
        hostMethod = 0;
    }
    // Lets go of the code records, the index and a long property array (none are left after it).
    void recycleStorage();
    // Whether recycleStorage has anything to let go of.
    bool holdsStorage() const { return callCode || constructCode || index || properties.capacity() > 16; }
    // recycle() and the fields of a record just taken from the free list, each written once: the
    // class, the prototype, the scope node, the value (the record itself for an activation, its own
    // scope node; else undefined), no code records and no method; returns the first of the k
    // entries the list then has, for the caller to write (within the room of a fresh record).
    [[gnu::always_inline]] ESProperty *renew(ESClass *k, ESObject *proto, ESObject *scopeNode, uint32_t entries,
                                             bool ownNode)
    {
        if (holdsStorage())
            recycleStorage();
        return renewFields(k, proto, scopeNode, entries, ownNode, 0);
    }
    // renew() but for the storage, which the caller has seen to (the code records may stay for a
    // function of the same code), and with the prototype owed or not.
    [[gnu::always_inline]] ESProperty *renewFields(ESClass *k, ESObject *proto, ESObject *scopeNode, uint32_t entries,
                                                   bool ownNode, uint8_t pendingPrototype)
    {
        klass = k;
        prototype = proto;
        ESProperty *const first = properties.refill(entries);
        value = ownNode ? ESValue::fromObject(this) : ESValue();
        methodId = -1;
        gcState = GcInUse;
        gcMarked = 0;
        hostMethod = 0;
        prototypePending = pendingPrototype;
        scope = scopeNode;
        return first;
    }
    // Property entries ever given to growing property arrays, by all contexts: with the records
    // allocated, this tells the collector when enough has been allocated.
    static inline size_t grownEntries = 0;
};
