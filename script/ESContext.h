#pragma once

#include "script/ESClass.h"
#include "script/ESException.h"
#include "script/ESValue.h"

#include <QString>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class ESNativeGlobal;
class ESNativeError;
class ESRepeatedCall;

// Wrapper objects lent to native methods of the built-in classes called on primitives; those
// methods never keep their this object, so the wrappers are reused instead of piling up.
struct ESWrapperPool
{
    std::vector<ESObject *> objects;
    size_t used = 0;
};

// Registers that a suspended C++ frame saved (a call, an evaluation); the collector reads them as roots.
struct ESSavedFrame
{
    ESSavedFrame *outer;
    ESObject *callee;
    ESObject *thisObject;
    ESObject *scope;
    ESValue top;
};

// The caller of a script function that runs in its caller's interpreter loop: what the end of
// the call gives back (as callFunction's frame would) and where the caller goes on. The collector
// reads the objects as roots.
// Where the caller's stack goes on after the return is where the callee's arguments begin: the
// callee's argument base, which the record does not keep again.
struct ESInlineFrame
{
    ESObject *callee;
    ESObject *scope;
    // beside each other as in the context, so that a return reads the pair as the call wrote it
    ESObject *thisObject;
    ESValue *argumentBase;
    int32_t argumentCount;
    int32_t pc;
    ESCodeBlock *block;
};

// The callers waiting in interpreter loops, innermost last. Each of them holds at least one slot of
// the VM stack below its callee's arguments (the top it had), so a stack of n slots never has more
// than n callers waiting: the room for as many is set aside once (see reserve), and a push looks at
// it no more (the general calls check it all the same).
class ESFrameStack
{
public:
    ESFrameStack() = default;
    ~ESFrameStack();
    ESFrameStack(const ESFrameStack &) = delete;
    ESFrameStack &operator=(const ESFrameStack &) = delete;
    size_t size() const { return size_t(m_end - m_storage); }
    bool empty() const { return m_end == m_storage; }
    ESInlineFrame &back() { return m_end[-1]; }
    void pop_back() { --m_end; }
    ESInlineFrame &push()
    {
        if (m_end == m_limit)
            throw ESFatalError(QStringLiteral("virtual machine stack too small"));
        return *m_end++;
    }
    ESInlineFrame &pushInRoom()
    {
        assert(m_end < m_limit);
        return *m_end++;
    }
    // Room for that many callers (once, while none waits).
    void reserve(size_t room);
    const ESInlineFrame *begin() const { return m_storage; }
    const ESInlineFrame *end() const { return m_end; }

private:
    ESInlineFrame *m_storage = nullptr;
    ESInlineFrame *m_end = nullptr;
    ESInlineFrame *m_limit = nullptr;
};

// A try block open in some running code: where to resume and the registers to resume with, and the
// end of the callers waiting in interpreter loops when it opened (which tells the running function
// whose block it is within a run of the loop: the frames stay where they are).
struct ESTryHandler
{
    int32_t pc;
    int32_t sp;
    ESObject *scope;
    ESValue top;
    const ESInlineFrame *frames;
};

// The open try blocks of all running code: a stack that keeps its count apart from its storage, so
// that every call and return reads it in one step. It shrinks to a count by resize.
class ESHandlerStack
{
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    ESTryHandler &back() { return m_storage[m_size - 1]; }
    void pop_back() { --m_size; }
    void push_back(const ESTryHandler &handler)
    {
        if (m_size == m_storage.size())
            m_storage.push_back(handler);
        else
            m_storage[m_size] = handler;
        ++m_size;
    }
    // (to a count no larger than the size)
    void resize(size_t n) { m_size = n; }
    const ESTryHandler *begin() const { return m_storage.data(); }
    const ESTryHandler *end() const { return m_storage.data() + m_size; }

private:
    std::vector<ESTryHandler> m_storage;
    size_t m_size = 0;
};

struct ESCompletion
{
    enum Type : uint32_t { Normal = 0, Throw = 4 };
    uint32_t type = Normal;
    ESValue value;
    QString message;
};

// One script world: global object, built-ins, VM stack, scope chain and object store.
class ESContext
{
public:
    static constexpr int StackCapacity = 1024;

    ESContext();
    virtual ~ESContext();
    ESContext(const ESContext &) = delete;
    ESContext &operator=(const ESContext &) = delete;

    // Asked before the first instruction and after every instruction; false stops the script.
    virtual bool keepRunning() { return true; }

    static ESContext *create(ESObject *global = nullptr, ESContext *context = nullptr);

    ESCompletion evaluate(const QString &source);
    ESValue run(ESCodeBlock *block);
    void execute(ESCodeBlock *block);

    // VM stack; the interpreter keeps the top in resultRegister.
    void push(const ESValue &v)
    {
        if (stackPointer >= stackCapacity)
            stackOverflow();
        stack[stackPointer++] = resultRegister;
        resultRegister = v;
    }
    void pop() { resultRegister = stack[--stackPointer]; }
    static ESValue argument(int count, const ESValue *arguments, int i)
    {
        return i < count ? arguments[i] : ESValue();
    }
    [[noreturn]] void stackOverflow();
    // Throws the stop request when the host asked the running script to stop; native loops call it.
    void checkStop()
    {
        if (!keepRunning())
            throw ESStopRequest();
    }

    // Scope chain.
    ESObject *lookup(ESAtom *atom, ESValue &out);
    void assign(ESAtom *atom, const ESValue &value);
    // assign() when it writes over an entry where it is (nothing else runs); false: nothing done.
    bool assignInPlace(ESAtom *atom, const ESValue &value)
    {
        int i;
        ESObject *scope = assignmentScope(atom, i);
        if (!scope) {
            scope = globalObject;
            i = scope->klass->baseAccess ? scope->find(atom) : -1;
        }
        if (i < 0 || !scope->klass->baseAccess)
            return false;
        ESProperty &p = scope->properties[size_t(i)];
        if (!(p.attributes & ReadOnly))
            p.value = value;
        return true;
    }
    // The scope an assignment to the name goes to, or null for the global object; index is the
    // scope's own entry of the name (-1: the name is on the scope's prototypes).
    ESObject *assignmentScope(ESAtom *atom, int &index) const
    {
        for (ESObject *node = scopeChain; node; node = node->scope) {
            ESObject *scope = node->value.object;
            index = scope->find(atom);
            if (index >= 0 || (scope->prototype && scope->hasProperty(atom)))
                return scope;
        }
        index = -1;
        return nullptr;
    }
    bool deleteName(ESAtom *atom);

    // Calls.
    void callFunction(ESObject *callee, ESObject *thisObj, int argumentCount);
    // The scope node of a call of the block that keeps its names in an activation object, within
    // scope: the n arguments and the locals as the activation's entries.
    ESObject *newActivation(ESCodeBlock *block, int n, const ESValue *arguments, ESObject *scope);
    void call(ESObject *callee, ESObject *thisObj, int argumentCount, const ESValue *arguments, ESValue &result)
    {
        NoCollect nested(this, runDepth > 0);
        callInternal(callee, thisObj, argumentCount, arguments, result);
    }
    ESObject *construct(ESObject *constructor, int argumentCount, const ESValue *arguments);

    // Objects and registration. An object of a host class is made with newObject (or
    // defineFunction), which tells the collector that it is one of its roots.
    [[gnu::always_inline]] ESObject *allocObject()
    {
        // (while a script runs, a record from the free list; anything else the general way; in line
        // wherever it is called, as the interpreter makes activations and functions)
        if (!freeObjects || runDepth == 0)
            return allocObjectSlow();
        return takeFreeObject();
    }
    // The same where a script runs and a look found a record on the free list (the interpreter's
    // objects made in line).
    [[gnu::always_inline]] ESObject *takeFreeObject()
    {
        ESObject *o = freeObjects;
        freeObjects = o->nextFree;
        o->recycle();
        // (the link is read on the free list alone: no need to clear it)
        o->gcState = GcInUse;
        ++m_liveObjects;
        ++m_allocatedSinceCollect;
        return o;
    }
    // takeFreeObject for a caller that writes the record's fields itself (ESObject::renew): the
    // record off the list and counted, nothing of it written.
    [[gnu::always_inline]] ESObject *takeFreeRecord() { return takeFreeRecord(freeObjects); }
    // The same for the first record of the list, as the caller read it.
    [[gnu::always_inline]] ESObject *takeFreeRecord(ESObject *o)
    {
        freeObjects = o->nextFree;
        ++m_liveObjects;
        ++m_allocatedSinceCollect;
        return o;
    }
    ESObject *allocObjectSlow();
    void refillObjects();
    ESObject *newObject(ESObject *prototype, ESClass *klass)
    {
        ESObject *o = allocObject();
        o->prototype = prototype;
        o->klass = klass;
        // (the usual classes answer without the call)
        if (o->gcState == GcInUse && klass != objectClass && klass != activationClass && klass != functionClass &&
            klass != arrayClass && !isEngineClass(klass))
            noteRoot(o);
        return o;
    }
    ESObject *newObject(ESObject *prototype, ESClass *klass, const ESValue &value);
    ESObject *newPlainObject();

    // Strings computed at run time: reclaimed by the collector once nothing refers to them. Texts
    // of one character or none are atoms (there are few of them).
    ESValue newString(const QString &text);
    // left + right for two string values; appends in place where the left string ends its buffer.
    ESValue concatenate(const ESValue &left, const ESValue &right)
    {
        ESValue joined;
        if (appendInPlace(left, right, joined))
            return joined;
        return concatenateSlow(left, right);
    }
    // The usual step of building a text: a piece written where the left string ends its buffer,
    // which has room and no other owner (as QString::append writes it), the new string from a free
    // record. It makes nothing else and cannot fail; false: not that case, nothing done.
    bool appendInPlace(const ESValue &left, const ESValue &right, ESValue &joined)
    {
        if (left.tag != TagString)
            return false;
        if (right.tag == TagAtom)
            return appendInPlace(left.stringPtr, right.atomPtr, joined);
        if (right.tag == TagString && right.stringPtr->buffer() != left.stringPtr->buffer()) {
            const QStringView r = right.stringPtr->view();
            return appendInPlace(left.stringPtr, r.utf16(), r.size(), joined);
        }
        return false;
    }
    // The same for an atom's text.
    bool appendInPlace(ESString *left, const ESAtom *right, ESValue &joined)
    {
        const QStringView r = right->text;
        return appendInPlace(left, r.utf16(), r.size(), joined);
    }
    // The same for the rn characters at r, which lie in no buffer of the left string.
    bool appendInPlace(ESString *left, const char16_t *r, qsizetype rn, ESValue &joined)
    {
        ESString *const cell = m_freeStrings;
        if (!cell)
            return false;
        ESStringBuffer *buffer = left->buffer();
        QString::DataPointer &d = buffer->text.data_ptr();
        const qsizetype ln = left->size();
        if (rn > 0 && ln == d.size && !d.needsDetach() && ln + rn <= buffer->room && ln + rn <= m_maxStringLength) {
            char16_t *end = d.data() + ln;
            ++buffer->refs;
            // one character (the usual piece) without a call, and counted as a known size
            if (rn == 1) {
                end[0] = r[0];
                end[1] = 0;
                d.size = ln + 1;
                joined = adoptString(cell, buffer, ln + 1, 1);
                return true;
            }
            std::memcpy(end, r, size_t(rn) * sizeof(char16_t));
            end[rn] = 0;
            d.size = ln + rn;
            joined = adoptString(cell, buffer, ln + rn, rn);
            return true;
        }
        return false;
    }
    ESValue concatenateSlow(const ESValue &left, const ESValue &right);
    // Longest string a script can make (in UTF-16 units); longer ones are a RangeError.
    static constexpr qsizetype DefaultMaxStringLength = qsizetype(1) << 27;
    void setMaxStringLength(qsizetype length) { m_maxStringLength = length; }
    size_t liveStringCount() const { return m_liveStrings; }

    // Collector. Objects no script can reach any more are reclaimed between instructions, never
    // while a native or host method runs. Kept whatever the scripts do: objects made while no script
    // runs, objects of host classes (and what they refer to), objects handed to host methods as
    // arguments, and objects protected here. Anything else a host keeps past the end of a call or
    // evaluation must be protected. Computed string values (TagString) go once no script value
    // refers to them, whoever made them: a host keeps their text, not the value.
    void protect(ESObject *object);
    void unprotect(ESObject *object);
    // Collects now unless a native or host method is running; returns whether it did.
    bool collectGarbage();
    size_t liveObjectCount() const { return m_liveObjects; }
    size_t collectionCount() const { return m_collections; }
    // Collect after every so many allocations; 0 restores the default, which grows with the objects alive.
    void setCollectionInterval(size_t allocations);
    // (the records made between two collections stay within the second-level cache of a core)
    static constexpr size_t DefaultInterval = 2048;
    // Between instructions: collect once enough has been allocated since the last collection.
    void collectIfDue()
    {
        if (collectionDue())
            collect();
    }
    // Whether collectIfDue would collect now.
    bool collectionDue() const
    {
        // (allocated + (grownEntries - m_entriesAtCollect) / EntriesPerRecord >= m_collectThreshold,
        // with the constant part worked out once, see m_dueMark)
        return m_allocatedSinceCollect * EntriesPerRecord + ESObject::grownEntries >= m_dueMark && m_noCollect == 0;
    }
    // Property entries that weigh as much as one object record.
    static constexpr size_t EntriesPerRecord = 4;
    // Counts native code running that may hold values the collector cannot see.
    struct NoCollect
    {
        ESContext *c;
        int count;
        explicit NoCollect(ESContext *c, bool active = true) : c(c), count(active) { c->m_noCollect += count; }
        ~NoCollect() { c->m_noCollect -= count; }
        NoCollect(const NoCollect &) = delete;
        NoCollect &operator=(const NoCollect &) = delete;
    };
    // A host class whose objects serve this context alone: it lives as long as the context and is
    // destroyed after the context's objects.
    void keepHostClass(std::unique_ptr<ESClass> klass) { m_hostClasses.push_back(std::move(klass)); }
    void putProperty(ESObject *object, uint32_t attributes, ESAtom *atom, const ESValue &value);
    ESObject *defineFunction(ESObject *holder, const ESFunctionDescriptor &descriptor,
                             ESObject *functionPrototype, ESClass *klass);
    ESObject *defineConstructor(const ESFunctionDescriptor &descriptor, ESObject *prototype, ESClass *klass);
    ESObject *newArray(uint32_t count, const ESValue *values);
    // Element i of an object; an element of an engine array held where the engine puts it is read
    // and written in place (see getIndexSlow), anything else goes the general way.
    ESValue getIndex(ESObject *object, uint32_t i)
    {
        if (ESProperty *p = elementInPlace(object, i))
            return p->value;
        return getIndexSlow(object, i);
    }
    void putIndex(ESObject *object, uint32_t i, const ESValue &value)
    {
        if (!putIndexInPlace(object, i, value))
            putIndexSlow(object, i, value);
    }
    // The in-place halves of getIndex and putIndex, which run nothing else; false: not done.
    bool getIndexInPlace(ESObject *object, uint32_t i, ESValue &out) const
    {
        const ESProperty *p = elementInPlace(object, i);
        if (p)
            out = p->value;
        return p;
    }
    bool putIndexInPlace(ESObject *object, uint32_t i, const ESValue &value)
    {
        ESProperty *p = elementInPlace(object, i);
        if (p && !object->callCode && i < 2147483647u && object->properties[0].name == ESAtom::length &&
            object->properties[0].value.tag == TagNumber) {
            if (!(p->attributes & ReadOnly))
                p->value = value;
            growLength(object->properties[0], i);
            return true;
        }
        return false;
    }
    ESValue getIndexSlow(ESObject *object, uint32_t i);
    void putIndexSlow(ESObject *object, uint32_t i, const ESValue &value);
    bool deleteIndex(ESObject *object, uint32_t i);
    ESValue get(ESObject *object, ESAtom *atom)
    {
        return object->klass->baseRead ? baseGet(object, atom) : object->klass->get(this, object, atom);
    }
    void put(ESObject *object, ESAtom *atom, const ESValue &value)
    {
        if (object->klass->baseAccess)
            basePut(object, atom, value);
        else
            object->klass->put(this, object, atom, value);
    }
    // The base property read and write (ESClass::get and ESClass::put).
    static ESValue baseGet(const ESObject *object, ESAtom *atom)
    {
        const ESProperty *p = object->findInChain(atom);
        return p ? p->value : ESValue();
    }
    static void basePut(ESObject *object, ESAtom *atom, const ESValue &value)
    {
        const int i = object->find(atom);
        if (i < 0) {
            object->append(atom, 0, value);
            return;
        }
        ESProperty &p = object->properties[size_t(i)];
        if (!(p.attributes & ReadOnly))
            p.value = value;
    }

    // Errors.
    [[noreturn]] void throwError(ESObject *constructor, const QString &message);
    [[noreturn]] void throwTypeError(const QString &message);
    [[noreturn]] void throwRangeError(const QString &message);
    [[noreturn]] void throwPlainError(const QString &message);
    [[noreturn]] void throwSyntaxError(const QString &message);
    bool isPrototypeOf(ESObject *prototype, const ESValue &value);
    ESObject *errorPrototype() const;

    // Conversions.
    bool toBoolean(const ESValue &v);
    ESValue logicalNot(const ESValue &v);
    void convertToNumber(ESValue &v)
    {
        if (v.tag != TagNumber)
            toNumberSlow(v);
    }
    double toNumber(const ESValue &v)
    {
        if (v.tag == TagNumber)
            return v.number;
        ESValue c = v;
        toNumberSlow(c);
        return c.number;
    }
    double toInteger(const ESValue &v);
    uint32_t toUint32(const ESValue &v)
    {
        // the common case: a number in range
        if (v.tag == TagNumber && v.number >= 0 && v.number < 4294967296.0)
            return uint32_t(v.number);
        return toUint32Slow(v);
    }
    uint32_t toUint32Slow(const ESValue &v);
    int32_t toInt32(const ESValue &v) { return int32_t(toUint32(v)); }
    uint16_t toUint16(const ESValue &v) { return uint16_t(toUint32(v)); }
    QString toString(const ESValue &v, int radix = 10);
    ESAtom *toAtom(const ESValue &v);
    void toPrimitive(ESValue &v, ESHint hint);
    void defaultValue(ESObject *object, ESHint hint, ESValue &out);
    void toObject(ESValue &v)
    {
        if (v.tag != TagObject)
            toObjectSlow(v);
    }
    ESValue toObjectCopy(const ESValue &v)
    {
        ESValue c = v;
        toObject(c);
        return c;
    }
    void wrapPrimitive(ESValue &v);
    ESValue wrapPrimitiveCopy(const ESValue &v)
    {
        ESValue c = v;
        wrapPrimitive(c);
        return c;
    }
    ESObject *newObjectFrom(int argumentCount, const ESValue *arguments);
    ESValue unwrap(const ESValue &v);
    bool strictEquals(const ESValue &a, const ESValue &b);
    bool looseEquals(ESValue a, ESValue b);
    bool isStringObject(ESObject *o) const;
    bool isNumberObject(ESObject *o) const;
    bool isBooleanObject(ESObject *o) const;
    bool isDateObject(ESObject *o) const;
    bool isArray(ESObject *o) const;
    bool isArray(const ESValue &v) const { return v.isObject() && isArray(v.object); }
    uint8_t *toUint8Array(const ESValue &v, uint32_t &count);
    uint16_t *toUint16Array(const ESValue &v, uint32_t &count);
    uint32_t *toUint32Array(const ESValue &v, uint32_t &count);
    ESValue newByteArray(const uint8_t *data, uint32_t count);
    ESValue newUint16Array(const uint16_t *data, uint32_t count);
    ESValue newUint32Array(const uint32_t *data, uint32_t count);

    ESNativeGlobal *global() const { return reinterpret_cast<ESNativeGlobal *>(globalClass); }

    // Registers and state.
    ESValue resultRegister;
    ESValue scratchRegister;
    ESValue *stack = nullptr;
    int32_t stackCapacity = StackCapacity;
    int32_t stackPointer = 0;
    // The first node of the scope chain: each node's value is its scope object, its scope the next
    // node; an activation is its own node.
    ESObject *scopeChain = nullptr;
    ESObject *objectPrototype = nullptr, *functionPrototype = nullptr, *stringPrototype = nullptr,
             *numberPrototype = nullptr, *booleanPrototype = nullptr, *arrayPrototype = nullptr,
             *datePrototype = nullptr;
    ESObject *globalObject = nullptr;
    ESObject *thisObject = nullptr;
    ESValue *argumentBase = nullptr;
    int32_t argumentCount = 0;
    ESClass *globalClass = nullptr, *arrayClass = nullptr, *functionClass = nullptr;
    ESNativeError *errorClass = nullptr, *evalErrorClass = nullptr;
    ESClass *numberClass = nullptr, *stringClass = nullptr, *booleanClass = nullptr;
    ESNativeError *referenceErrorClass = nullptr, *rangeErrorClass = nullptr, *syntaxErrorClass = nullptr,
                  *typeErrorClass = nullptr;
    ESClass *dateClass = nullptr, *objectClass = nullptr, *mathClass = nullptr, *activationClass = nullptr;
    ESObject *freeObjects = nullptr;
    uint32_t currentLine = 0;
    // Nesting of evaluate calls; the outermost one turns a stop request into a normal completion.
    int evaluationDepth = 0;
    ESWrapperPool wrappers;
    // Suspended frames, innermost first, and the open try blocks of all running code.
    ESSavedFrame *savedFrames = nullptr;
    ESHandlerStack tryHandlers;
    ESFrameStack inlineFrames;
    // Levels of execute and evaluate running.
    int runDepth = 0;
    // Set for the next execute alone: the repeated call whose calls it runs (see ESRepeatedCall).
    ESRepeatedCall *repeatingCall = nullptr;
    // Names the compiler made in this context (for-in enumerators, replaced declarations). Counted per
    // context: atoms live as long as the program, so a new context takes the same names again.
    uint32_t hiddenNameCount = 0;

private:
    // The entry of element i of an engine array where the engine keeps it (right after the length),
    // when it is there under its cached name; null otherwise.
    ESProperty *elementInPlace(ESObject *object, uint32_t i) const
    {
        if (object->klass != arrayClass || i >= ESAtom::cachedIntegerCount)
            return nullptr;
        ESAtom *atom = ESAtom::cachedIntegers[i];
        const size_t at = size_t(i) + 1;
        if (!atom || at >= object->properties.size() || object->properties[at].name != atom)
            return nullptr;
        return &object->properties[at];
    }
    // The array's length after a write of element i.
    void growLength(ESProperty &length, uint32_t i)
    {
        const double held = length.value.number;
        const uint32_t len = held >= 0 && held < 4294967296.0 ? uint32_t(held) : toUint32(length.value);
        if (i >= len && !(length.attributes & ReadOnly))
            length.value = ESValue::fromNumber(double(i) + 1);
    }
    void toNumberSlow(ESValue &v);
    void toObjectSlow(ESValue &v);
    void resumeAtHandler(ESHandlerStack &handlers, int32_t &pc, const ESValue &thrown);
    void callInternal(ESObject *callee, ESObject *thisObj, int argumentCount, const ESValue *arguments,
                      ESValue &result);
    void collect();
    void markRoots();
    void markObject(ESObject *o)
    {
        if (o && !o->gcMarked) {
            o->gcMarked = 1;
            m_markStack.push_back(o);
        }
    }
    void markValue(const ESValue &v)
    {
        if (v.tag == TagObject)
            markObject(v.object);
        else if (v.tag == TagString)
            v.stringPtr->marked = 1;
    }
    void keepValue(const ESValue &v);
    bool isEngineClass(const ESClass *klass) const;
    void sweep();
    void sweepStrings();
    // A string of the first length characters of the buffer, taking one reference of it.
    [[gnu::always_inline]] ESValue adoptString(ESStringBuffer *buffer, qsizetype length, qsizetype newChars)
    {
        if (!m_freeStrings)
            growStrings();
        return adoptString(m_freeStrings, buffer, length, newChars);
    }
    // The same in the record at the head of the free list, cell.
    [[gnu::always_inline]] ESValue adoptString(ESString *cell, ESStringBuffer *buffer, qsizetype length,
                                               qsizetype newChars)
    {
        m_freeStrings = cell->next;
        cell->assign(buffer, length);
        m_allocatedSinceCollect += 1 + size_t(newChars) * sizeof(QChar) / sizeof(ESObject);
        return ESValue::fromString(cell);
    }
    void growStrings();

    // Object records in blocks that grow from a few hundred to 4096, so a small script world
    // starts small.
    struct ObjectBlock
    {
        ESObject *objects;
        int count;
    };
    std::vector<std::unique_ptr<ESClass>> m_hostClasses;
    std::vector<ObjectBlock> m_blocks;
    std::vector<ESObject *> m_markStack;
    std::vector<std::pair<ESObject *, int>> m_protected;
    // The records kept whatever the scripts do and the objects of host classes, the collector's
    // roots beside the registers: once one, a record stays one (nothing frees it before the
    // context goes), so each is listed when it becomes one (see noteRoot).
    std::vector<ESObject *> m_rootRecords;
    // Lists a record that has just been made kept, or given a class, when that makes it a root.
    void noteRoot(ESObject *o) { m_rootRecords.push_back(o); }
    friend class ESRepeatedCall;
    int m_noCollect = 0;
    size_t m_liveObjects = 0;
    size_t m_allocatedSinceCollect = 0;
    size_t m_entriesAtCollect = ESObject::grownEntries;
    size_t m_liveEntries = 0;
    size_t m_collectInterval = DefaultInterval;
    size_t m_collectThreshold = DefaultInterval;
    // m_collectThreshold * EntriesPerRecord + m_entriesAtCollect (see collectionDue); set with either.
    size_t m_dueMark = DefaultInterval * EntriesPerRecord + m_entriesAtCollect;
    void setDueMark() { m_dueMark = m_collectThreshold * EntriesPerRecord + m_entriesAtCollect; }
    bool m_fixedInterval = false;
    size_t m_collections = 0;
    qsizetype m_maxStringLength = DefaultMaxStringLength;
    // Whether the context is of a class of its own that answers keepRunning (-1: not known yet).
    int8_t m_asksHost = -1;
    // String records in blocks that grow like the object blocks; the free ones in a list.
    struct StringBlock
    {
        ESString *strings;
        int count;
    };
    std::vector<StringBlock> m_stringBlocks;
    ESString *m_freeStrings = nullptr;
    size_t m_liveStrings = 0;
    size_t m_liveStringUnits = 0;
};

// The work of a native loop between the calls of a function that it makes (a sort between its
// comparisons), for ESRepeatedCall::run: step(null) first, then step(&result) after each call; true
// asks for one more call, with the arguments where the loop keeps them.
class ESCallSteps
{
public:
    virtual ~ESCallSteps() = default;
    virtual bool step(const ESValue *result) = 0;
    // The same for a result that is a number, where the steps need nothing of the context's
    // registers: true with the next arguments set; false (the default) leaves everything as it was,
    // and step follows.
    virtual bool quickStep(double) { return false; }
};

// A function that native code calls many times with the same this object and argument count (a
// sort's comparison). A script function that keeps its names on the stack is checked once, and its
// calls run in one run of the interpreter: at the end of each call the loop's steps run as they would
// after the return of ESContext::call, and the next call starts over at the code's first instruction
// with its frame written anew. A call's registers are set as ESContext::call sets them; the caller's
// come back as soon as the steps do more than move elements in place (see forSteps), and at the end.
// Anything else goes through ESContext::call.
class ESRepeatedCall
{
public:
    ESRepeatedCall(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount);
    ESRepeatedCall(const ESRepeatedCall &) = delete;
    ESRepeatedCall &operator=(const ESRepeatedCall &) = delete;

    // Calls the function as long as the steps ask; the arguments are read from where they are at
    // each call. What the steps throw goes to the caller as it would from a loop of calls.
    void run(ESCallSteps &steps, const ESValue *arguments);
    // The end of a call, from the interpreter: the steps, then whether the next call is set up.
    bool again();
    // The same on the interpreter's copies of the registers, for a result that is a number: true
    // when the steps took it in place (see ESCallSteps::quickStep) and the next call's frame is
    // written over the last one; the interpreter then sets its stack top (frameEnd) and result
    // register (callerTop) as refill sets the context's. False leaves everything as it was.
    bool quickAgain(double result)
    {
        if (!m_steps->quickStep(result))
            return false;
        refillFrame();
        return true;
    }
    int32_t frameEnd() const { return m_before + m_frameSize; }
    // 1 when every call on two numbers gives the first less the second (x - y), -1 when it gives
    // the second less the first, 0 otherwise or when the calls are made as code (see run).
    int difference() const;
    // Whether the calls the quick way makes touch nothing but their frame, given arguments that are
    // numbers (see ESCodeBlock::readsFrameOnly): between two of them nothing else changes.
    bool readsFrameOnly() const { return m_frameOnly; }
    const ESValue &callerTop() const { return m_top; }
    // Called by the steps before they do more than read and write elements in place: the caller's
    // registers back, as after the return of a call (until then the finished call's stay).
    void forSteps()
    {
        if (m_entered) {
            leave();
            --m_context->runDepth;
            m_lowered = true;
        }
    }

private:
    // A callee whose code returns one expression of its arguments and number constants in plain
    // arithmetic (as a numeric order's comparison, return x - y, does): its steps, by which a call
    // whose arguments are numbers is computed without running the code (nothing else could run or
    // fail). Empty: the code is of any other kind.
    struct ArithmeticStep
    {
        uint8_t op;      // OP_GETA (operand: the argument), OP_NUM (the number), an arithmetic opcode, OP_RET
        int32_t operand; // the argument of OP_GETA
        double number;   // the constant of OP_NUM and of the instructions with a number operand
    };
    static constexpr int ArithmeticDepth = 8;
    void findArithmetic();
    // Whether run computes the calls on numbers by the steps, without running the code.
    bool computes() const;
    // The result of a call on the arguments by the steps; false when an argument it reads is no number.
    bool arithmeticResult(const ESValue *arguments, double &result) const;
    std::vector<ArithmeticStep> m_arithmetic;
    // whether the steps are those of a difference of two arguments
    bool m_difference = false;

    void enter();
    // The arguments and locals of the next call over those of the one before, and the scope, which a
    // call's code may leave changed when it returns (a return from a with block leaves its scope). The
    // slot under them, the caller's top, stays as the last call found it.
    void refillFrame()
    {
        ESContext *const c = m_context;
        ESValue *const frame = c->stack + m_before;
        const ESValue *const arguments = m_arguments;
        const int n = m_argumentCount, size = m_frameSize;
        if (n == 2 && size == 3) {
            frame[1] = arguments[0];
            frame[2] = arguments[1];
        } else {
            for (int i = 0; i < n; ++i)
                frame[1 + i] = arguments[i];
            for (int i = n + 1; i < size; ++i)
                frame[i] = ESValue();
        }
        c->scopeChain = m_scope;
    }
    void refill();
    void leave();

    ESContext *m_context;
    ESObject *m_callee;
    ESObject *m_thisArgument;
    int m_argumentCount;
    // Set for the quick way: the callee's code, scope and this, its argument count with the missing
    // parameters, and the frame's size (the caller's top, the arguments and the locals).
    ESCodeBlock *m_body = nullptr;
    ESObject *m_scope = nullptr;
    ESObject *m_thisObject = nullptr;
    int32_t m_frameCount = 0;
    int32_t m_frameSize = 0;
    bool m_frameOnly = false;
    // While running: the steps and arguments, the caller's registers, whether a call's frame is set.
    ESCallSteps *m_steps = nullptr;
    const ESValue *m_arguments = nullptr;
    ESSavedFrame m_saved{};
    ESValue *m_base = nullptr;
    int32_t m_count = 0;
    int32_t m_before = 0;
    ESValue m_top;
    bool m_nested = false;
    bool m_entered = false;
    bool m_lowered = false;
    std::exception_ptr m_failure;
};
