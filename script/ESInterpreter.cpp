#include "script/ESCodeBlock.h"
#include "script/ESContext.h"
#include "script/ESNatives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <typeinfo>
#include <unordered_set>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// The try blocks and run level of one execute, given back however it ends.
struct RunLevel
{
    ESContext *c;
    size_t handlerBase;
    explicit RunLevel(ESContext *c) : c(c), handlerBase(c->tryHandlers.size()) { ++c->runDepth; }
    ~RunLevel()
    {
        --c->runDepth;
        if (c->tryHandlers.size() > handlerBase)
            c->tryHandlers.resize(handlerBase);
    }
};

// A number's whole part as a 64-bit integer where that is the number itself: false for fractions,
// NaN and the infinities, and numbers past the range (which the conversion instruction gives as the
// lowest integer, -2^63, which converts back to no number but that one).
inline bool wholeNumber64(double d, int64_t &n)
{
#if defined(__SSE2__) && defined(__x86_64__)
    n = _mm_cvttsd_si64(_mm_set_sd(d));
    return double(n) == d;
#else
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return false;
    n = int64_t(d);
    return double(n) == d;
#endif
}

// a % b as fmod gives it, without its cost for whole numbers (the sign follows a, so a remainder of
// 0 from a negative a is -0). A divisor of 0 or -1 takes fmod too (the division would fault on -1).
inline double esRemainder(double a, double b)
{
    int64_t ia, ib;
    if (wholeNumber64(a, ia) && wholeNumber64(b, ib) && uint64_t(ib) + 1 > 1) {
        // (the remainder is below the divisor, a number itself: it converts exactly)
        const int64_t r = ia % ib;
        return r == 0 ? copySign(0.0, a) : double(r);
    }
    return std::fmod(a, b);
}

// The code below 256 whose character String.fromCharCode gives for a number (its whole part, as the
// conversion to 16 bits takes it); false for other numbers, NaN and the infinities.
inline bool latin1Code(double d, uint32_t &code)
{
#if defined(__SSE2__) && defined(__x86_64__)
    // (past 64 bits, NaN included, the truncation gives the lowest integer, no code below 256)
    const uint64_t whole = uint64_t(_mm_cvttsd_si64(_mm_set_sd(d)));
    code = uint32_t(whole);
    return whole < 256;
#else
    if (!(d > -1 && d < 256))
        return false;
    code = uint32_t(d);
    return true;
#endif
}

// A loop's test, true on all but its last run: the branch laid out for that.
#if defined(__GNUC__)
#define ES_USUALLY(x) __builtin_expect(bool(x), 1)
#else
#define ES_USUALLY(x) (x)
#endif

// ToInt32 of a number: the conversion in place where it is in range, else the general rule, out of
// line (so that the bitwise instructions keep no value in memory for it).
inline int32_t numberToInt32(double d)
{
#if defined(__GNUC__) && defined(__SSE2__) && defined(__x86_64__)
    // truncated to 64 bits, whose low 32 are the result for every whole part below 2^63 (NaN and
    // the others give the one value that says none)
    const long long whole = _mm_cvttsd_si64(_mm_set_sd(d));
    if (__builtin_expect(whole != INT64_MIN, 1))
        return int32_t(uint32_t(uint64_t(whole)));
#else
    if (d >= -2147483648.0 && d <= 2147483647.0)
        return int32_t(d);
#endif
    return int32_t(esNumberToUint32(d));
}

inline int32_t toInt32Fast(ESContext *c, const ESValue &v)
{
    return v.tag == TagNumber ? numberToInt32(v.number) : c->toInt32(v);
}

// The top of the stack on the local copies of the registers: the tag and the payload as two plain
// words (see execute).
inline uint64_t payloadOf(const ESValue &v)
{
    uint64_t bits;
    std::memcpy(&bits, &v.number, 8);
    return bits;
}
inline ESValue valueOf(uint32_t tag, uint64_t bits)
{
    ESValue v;
    v.tag = tag;
    std::memcpy(&v.number, &bits, 8);
    return v;
}
// A two-byte operand (high byte first) in one load.
// The value as it is, which the compiler takes for one it cannot see into (no vector of it with
// its neighbours).
template <typename T> [[gnu::always_inline]] inline T opaqueWord(T v)
{
#if defined(__GNUC__)
    __asm__("" : "+r"(v));
#endif
    return v;
}

inline uint32_t operand16(const uint8_t *at)
{
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint16_t word;
    std::memcpy(&word, at, 2);
    return __builtin_bswap16(word);
#else
    return uint32_t(at[0]) << 8 | at[1];
#endif
}
inline void storeValue(ESValue &to, uint32_t tag, uint64_t bits)
{
    to.tag = tag;
    std::memcpy(&to.number, &bits, 8);
}
inline double numberOfPayload(uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}
inline uint64_t payloadOfNumber(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return bits;
}

} // namespace

static ESWrapperPool &wrapperPool(ESContext *c) { return c->wrappers; }

static ESObject *prototypeOfPrimitive(ESContext *c, const ESValue &v)
{
    switch (v.tag) {
    case TagString:
    case TagAtom:
        return c->stringPrototype;
    case TagNumber:
        return c->numberPrototype;
    case TagBoolean:
        return c->booleanPrototype;
    default:
        return nullptr;
    }
}

// o.name for any value, without making wrapper objects for primitives.
static inline ESValue getProperty(ESContext *c, ESValue &base, ESAtom *atom)
{
    if (base.tag == TagObject)
        return c->get(base.object, atom);
    ESObject *proto = prototypeOfPrimitive(c, base);
    if (!proto) {
        c->toObject(base); // throws the conversion error
        return ESValue();
    }
    if (atom == ESAtom::length && base.isString())
        return ESValue::fromNumber(double(base.textSize()));
    return ESContext::baseGet(proto, atom);
}

namespace {
struct PoolRelease
{
    ESWrapperPool *pool;
    ~PoolRelease()
    {
        if (pool)
            --pool->used;
    }
};
} // namespace

static void callMethod(ESContext *c, ESValue receiver, ESAtom *atom, int n)
{
    ESValue f;
    ESObject *thisObj;
    PoolRelease release{nullptr};
    if (receiver.tag == TagObject) {
        thisObj = receiver.object;
        f = c->get(thisObj, atom);
    } else {
        f = getProperty(c, receiver, atom);
        if (f.tag == TagObject && f.object->methodId >= 0 &&
            (f.object->klass == c->stringClass || f.object->klass == c->numberClass ||
             f.object->klass == c->booleanClass || f.object->klass == c->objectClass)) {
            ESWrapperPool &pool = wrapperPool(c);
            if (pool.used == pool.objects.size())
                pool.objects.push_back(c->allocObject());
            ESObject *w = pool.objects[pool.used++];
            release.pool = &pool;
            w->prototype = prototypeOfPrimitive(c, receiver);
            w->klass = receiver.isString() ? c->stringClass : receiver.isNumber() ? c->numberClass : c->booleanClass;
            w->value = receiver;
            thisObj = w;
        } else {
            c->toObject(receiver);
            thisObj = receiver.object;
        }
    }
    if (f.tag != TagObject || !f.object->callCode) {
        c->stackPointer -= n;
        c->throwTypeError(QStringLiteral("not a function object"));
    }
    c->callFunction(f.object, thisObj, n);
}

static void checkCallable(ESContext *c, const ESValue &f, int n)
{
    if (f.tag != TagObject || !f.object || !f.object->callCode) {
        c->stackPointer -= n;
        c->throwTypeError(QStringLiteral("not a function object"));
    }
}

static void addSlow(ESContext *c, const ESValue &left, ESValue &right)
{
    if (left.isString() && right.isString()) {
        right = c->concatenate(left, right);
        return;
    }
    ESValue l = left;
    c->toPrimitive(right, HintNone);
    c->toPrimitive(l, HintNone);
    if (l.isString() || right.isString()) {
        if (!l.isString())
            l = c->newString(c->toString(l));
        if (!right.isString())
            right = c->newString(c->toString(right));
        right = c->concatenate(l, right);
        return;
    }
    const double b = c->toNumber(right);
    const double a = c->toNumber(l);
    right = ESValue::fromNumber(a + b);
}

// Returns 1 for true, 0 for false, -1 when a NaN makes the comparison undefined.
static int lessThan(ESContext *c, ESValue l, ESValue r, bool orEqual)
{
    if (l.tag == TagNumber && r.tag == TagNumber) {
        if (isNaNBits(l.number) || isNaNBits(r.number))
            return -1;
        return orEqual ? l.number <= r.number : l.number < r.number;
    }
    c->toPrimitive(r, HintNumber);
    c->toPrimitive(l, HintNumber);
    if (l.isString() && r.isString()) {
        const int cmp = l.view().compare(r.view());
        return orEqual ? cmp <= 0 : cmp < 0;
    }
    const double b = c->toNumber(r);
    const double a = c->toNumber(l);
    if (isNaNBits(a) || isNaNBits(b))
        return -1;
    return orEqual ? a <= b : a < b;
}

static void arithmetic(ESContext *c, int op, const ESValue &left, ESValue &right)
{
    if (op == OP_ADD) {
        if (left.tag == TagNumber && right.tag == TagNumber)
            right.number = left.number + right.number;
        else
            addSlow(c, left, right);
        return;
    }
    if (op >= OP_BITAND) {
        const int32_t b = toInt32Fast(c, right);
        const int32_t a = toInt32Fast(c, left);
        double r;
        switch (op) {
        case OP_BITAND: r = double(a & b); break;
        case OP_BITOR: r = double(a | b); break;
        case OP_BITXOR: r = double(a ^ b); break;
        case OP_SHL: r = double(int32_t(uint32_t(a) << (b & 31))); break;
        case OP_SHR: r = double(a >> (b & 31)); break;
        default: r = double(uint32_t(a) >> (b & 31)); break;
        }
        right = ESValue::fromNumber(r);
        return;
    }
    const double b = c->toNumber(right);
    const double a = c->toNumber(left);
    double r;
    switch (op) {
    case OP_SUB: r = a - b; break;
    case OP_MUL: r = a * b; break;
    case OP_DIV: r = a / b; break;
    default: r = esRemainder(a, b); break;
    }
    right = ESValue::fromNumber(r);
}

static ESValue typeOf(const ESValue &v)
{
    static ESAtom *u = ESAtom::intern("undefined"), *o = ESAtom::intern("object"), *b = ESAtom::intern("boolean"),
                  *n = ESAtom::intern("number"), *s = ESAtom::intern("string"), *f = ESAtom::intern("function");
    switch (v.tag) {
    case TagUndefined: return ESValue::fromAtom(u);
    case TagNull: return ESValue::fromAtom(o);
    case TagBoolean: return ESValue::fromAtom(b);
    case TagNumber: return ESValue::fromAtom(n);
    case TagString:
    case TagAtom: return ESValue::fromAtom(s);
    default: return ESValue::fromAtom(v.object && v.object->callCode ? f : o);
    }
}

static ESObject *enumerationObject(ESContext *c, ESObject *o)
{
    std::vector<ESAtom *> names;
    std::unordered_set<ESAtom *> seen;
    for (ESObject *p = o; p; p = p->prototype)
        for (const ESProperty &prop : p->properties)
            if (prop.name && !(prop.attributes & DontEnum) && seen.insert(prop.name).second)
                names.push_back(prop.name);
    ESObject *e = c->newPlainObject();
    for (size_t k = 0; k < names.size(); ++k)
        e->append(ESAtom::fromUint(uint32_t(k)), 0, ESValue::fromAtom(names[k]));
    e->append(ESAtom::indexAtom, 0, ESValue::fromNumber(0));
    e->append(ESAtom::length, 0, ESValue::fromNumber(double(names.size())));
    return e;
}

// Continues at the innermost open try block with the thrown value on the stack.
void ESContext::resumeAtHandler(ESHandlerStack &handlers, int32_t &pc, const ESValue &thrown)
{
    const ESTryHandler h = handlers.back();
    handlers.pop_back();
    stackPointer = h.sp;
    scopeChain = h.scope;
    resultRegister = h.top;
    push(thrown);
    pc = h.pc;
}

// lookup() when the scope that holds the name, or the global object when none does, reads its
// properties in place (nothing else runs); false leaves it to lookup().
static inline bool lookupInPlace(const ESContext *c, ESAtom *atom, ESValue &out)
{
    for (const ESObject *node = c->scopeChain; node; node = node->scope) {
        const ESObject *scope = node->value.object;
        if (const ESProperty *p = scope->findInChain(atom)) {
            if (!scope->klass->baseRead)
                return false;
            out = p->value;
            return true;
        }
    }
    const ESObject *global = c->globalObject;
    if (!global->klass->baseRead)
        return false;
    const ESProperty *p = global->findInChain(atom);
    out = p ? p->value : ESValue();
    return true;
}

// The entry of the name that a read or write by name at the instruction before pc finds, when it is
// where the instruction found it last: in the activation the scope chain starts with. Its entries
// never change names (a deleted one loses its name, a new one comes last) and the activations of one
// block list their parameters first, so a name found there under the same place is the first entry
// of the name in the first scope that has it, as the search would find it. Null: not known.
static inline ESProperty *hintedName(ESContext *c, const ESCodeBlock *block, ptrdiff_t pc, ESAtom *atom)
{
    if (!c->scopeChain)
        return nullptr;
    // (an activation is its own node; the nodes of with and catch blocks have no entries, so no
    // hint finds a name in them)
    ESObject *top = c->scopeChain;
    const uint32_t i = block->nameHints[size_t(pc)];
    if (i >= ESCodeBlock::NotInActivation || i >= top->properties.size() || top->properties[i].name != atom)
        return nullptr;
    return &top->properties[i];
}

// Whether noteNameHint has something to note after the general search: the scope chain starts with
// an activation, and the instruction has not found the name elsewhere before.
static inline bool wantsNameHint(const ESContext *c, const ESCodeBlock *block, ptrdiff_t pc)
{
    return c->scopeChain && c->scopeChain->klass == c->activationClass &&
           block->nameHints[size_t(pc)] != ESCodeBlock::NotInActivation;
}

// Sets the hint of the instruction that ends at pc: entry i's position (NoNameHint past what a hint
// holds), or NotInActivation for a negative i.
static void storeNameHint(ESCodeBlock *block, ptrdiff_t pc, int i)
{
    block->nameHints[size_t(pc)] =
        i < 0 ? ESCodeBlock::NotInActivation : i < ESCodeBlock::NotInActivation ? uint8_t(i) : ESCodeBlock::NoNameHint;
}

// Notes for hintedName where the name is in the activation the scope chain starts with, or that it
// is not there.
static void noteNameHint(ESContext *c, ESCodeBlock *block, ptrdiff_t pc, ESAtom *atom)
{
    storeNameHint(block, pc, c->scopeChain->find(atom));
}

// Where the object read or written last at this instruction had the name among its own entries
// (storeNameHint): the object's entry when it has the name in the same place, else null. Only an
// activation can hold a name twice, and none is read or written by property, so an entry with the
// name is the one find gives.
static inline ESProperty *hintedOwn(const ESCodeBlock *block, ptrdiff_t pc, ESObject *o, ESAtom *atom)
{
    const size_t i = block->nameHints[size_t(pc)];
    if (i >= o->properties.size() || o->properties[i].name != atom)
        return nullptr;
    return &o->properties[i];
}

// hintedMethod past the object itself (out of the loop, so that the search keeps none of its
// registers).
[[gnu::noinline]] static const ESProperty *hintedMethodOnChain(size_t hint, const ESObject *o, ESAtom *atom)
{
    if (o->find(atom) >= 0)
        return nullptr;
    for (o = o->prototype; o; o = o->prototype) {
        if (hint < o->properties.size() && o->properties[hint].name == atom)
            return &o->properties[hint];
        if (o->find(atom) >= 0)
            return nullptr;
    }
    return nullptr;
}

// Whether a call runs in the caller's loop: a script function.
static inline bool callInLoop(const ESObject *callee) { return callee->methodId < 0 && callee->callCode->body; }

// The property a call by property finds on the object or its prototype chain (the first one, as
// findInChain), each object of the chain asked first at the place the hint of the instruction that
// ends at pc gives (where the last call there found it, in whichever object); a name is in a
// property list once, so an entry there with the name is the one find gives.
static inline const ESProperty *hintedInChain(ESCodeBlock *block, ptrdiff_t pc, const ESObject *o, ESAtom *atom)
{
    const size_t hint = block->nameHints[size_t(pc)];
    for (; o; o = o->prototype) {
        if (hint < o->properties.size() && o->properties[hint].name == atom)
            return &o->properties[hint];
        const int i = o->find(atom);
        if (i >= 0) {
            storeNameHint(block, pc, i);
            return &o->properties[size_t(i)];
        }
    }
    return nullptr;
}

// The property that hintedInChain finds, where the hint of the instruction that ends at pc serves
// on the object itself or, past objects that lack the name, on its prototype chain; null where it
// would search (the general way searches then).
static inline const ESProperty *hintedMethod(const ESCodeBlock *block, ptrdiff_t pc, const ESObject *o, ESAtom *atom)
{
    const size_t hint = block->nameHints[size_t(pc)];
    if (hint < o->properties.size() && o->properties[hint].name == atom)
        return &o->properties[hint];
    // an object without entries of its own (a date, an instance before its fields) whose prototype
    // has the method where the hint says: without the call out
    if (o->properties.empty() && !o->prototypePending) {
        const ESObject *const p = o->prototype;
        if (p && hint < p->properties.size() && p->properties[hint].name == atom)
            return &p->properties[hint];
    }
    return hintedMethodOnChain(hint, o, atom);
}

enum class QuickCall {
    Done,   // a quick form took it: the result in the result register, the arguments off the stack
    Called, // a built-in method of an object read the base way without a quick form: the general call made it
    Script, // a script function of an object read the base way: the callee, for the caller's loop to run
    No,     // nothing done
};

// receiver.name(...) with the n arguments on the stack and pc after the call instruction: a
// built-in method with a quick form (ESCode::Quick) that takes the case, or for an object read the
// base way a method without one: a built-in's general call is made here without a second look, a
// script function is given back in script. The method is found the way callMethod finds it (which
// makes nothing but a function's prototype object owed), and the general call would overflow the
// stack no sooner.
static inline QuickCall callQuick(ESContext *c, ESCodeBlock *block, ptrdiff_t pc, const ESValue &receiver,
                                  ESAtom *atom, int n, ESObject *&script)
{
    const ESProperty *p;
    if (receiver.tag == TagObject) {
        ESObject *o = receiver.object;
        // (the string class reads the base way anything but a string object's length)
        if (!o->klass->baseRead && (o->klass != c->stringClass || atom == ESAtom::length))
            return QuickCall::No;
        p = hintedInChain(block, pc, o, atom);
        if (o->klass->baseRead && p && p->value.tag == TagObject && p->value.object->callCode &&
            !p->value.object->callCode->quick) {
            if (callInLoop(p->value.object)) {
                script = p->value.object;
                return QuickCall::Script;
            }
            c->callFunction(p->value.object, o, n);
            return QuickCall::Called;
        }
    } else if (receiver.isString() && atom != ESAtom::length) {
        p = hintedInChain(block, pc, c->stringPrototype, atom);
    } else {
        return QuickCall::No;
    }
    if (!p || p->value.tag != TagObject)
        return QuickCall::No;
    const ESCode *code = p->value.object->callCode;
    if (!code || !code->quick || c->stackPointer + std::max(0, code->paramCount - n) >= c->stackCapacity)
        return QuickCall::No;
    ESValue *const args = c->stack + c->stackPointer - n;
    if (!code->quick(c, receiver, n, args))
        return QuickCall::No;
    c->resultRegister = args[0];
    c->stackPointer -= n;
    return QuickCall::Done;
}

// A read and a write by name that its hint does not serve, where they need no more than a search
// and an entry in place (with the hint noted for next time); false leaves them to the general way.
// Out of the loop, so that the hinted way keeps the loop's registers.
[[gnu::noinline]] static bool readNameInPlace(ESContext *c, ESCodeBlock *block, ptrdiff_t pc, ESAtom *atom,
                                              ESValue &found)
{
    if (!lookupInPlace(c, atom, found))
        return false;
    if (wantsNameHint(c, block, pc))
        noteNameHint(c, block, pc, atom);
    return true;
}

[[gnu::noinline]] static bool writeNameInPlace(ESContext *c, ESCodeBlock *block, ptrdiff_t pc, ESAtom *atom,
                                               const ESValue &value)
{
    if (!c->assignInPlace(atom, value))
        return false;
    if (wantsNameHint(c, block, pc))
        noteNameHint(c, block, pc, atom);
    return true;
}

// == where it needs no conversion: numbers, objects, and objects or null and undefined beside null or
// undefined. 1 or 0, or -1 when looseEquals must decide.
static inline int quickEquals(const ESValue &left, const ESValue &right)
{
    const uint32_t a = left.tag, b = right.tag;
    if (a == TagNumber && b == TagNumber)
        return left.number == right.number;
    // null and undefined equal each other alone, whatever the other side (a boolean's number too)
    if (a <= TagNull || b <= TagNull)
        return a <= TagNull && b <= TagNull;
    if (a == TagObject && b == TagObject)
        return left.object == right.object;
    return -1;
}


// Whether a call of the value runs in the caller's loop (a script function).
static inline bool quickCallee(const ESValue &f)
{
    return f.tag == TagObject && f.object && f.object->callCode && callInLoop(f.object);
}

// What recycle lets go of in the record that the next allocation takes, when the record was a script
// function (a reference of its block), let go here in line.
[[gnu::always_inline]] static inline void releaseNextFunction(ESContext *c)
{
    ESObject *o = c->freeObjects;
    ESCode *const code = o->callCode;
    if (code && code == o->constructCode && code->body) {
        code->body->deref();
        o->callCode = o->constructCode = nullptr;
    }
}

// smallActivation for a call given more or fewer arguments than parameters, out of the loop.
[[gnu::noinline]] static ESObject *smallActivationOfCount(ESContext *c, const ESCodeBlock *block, int n,
                                                          const ESValue *arguments, ESObject *scope)
{
    const int32_t locals = block->localCount;
    if (n + locals > int32_t(ESPropertyList::InlineCapacity))
        return nullptr;
    releaseNextFunction(c);
    ESObject *const activation = c->takeFreeRecord();
    block->fillActivation(activation->renew(c->activationClass, nullptr, scope, uint32_t(n + locals), true), n,
                          arguments);
    return activation;
}

// newActivation where a record on the free list takes it and its entries fit in the record itself
// (most functions that keep their names in one): the same activation, made in line, where nothing
// can fail. Null: nothing done, newActivation makes it.
[[gnu::always_inline]] static inline ESObject *smallActivation(ESContext *c, const ESCode *code, int n,
                                                               const ESValue *arguments, ESObject *scope)
{
    ESObject *const activation = c->freeObjects;
    if (!activation)
        return nullptr;
    const ESCodeBlock *const block = code->body;
    if (n == code->smallFrameArguments) {
        // as many arguments as parameters, with the locals in the record: the block's first entries
        // (made with the code record) copied whole, the arguments' values written over them
        // (one look at what the record holds: the function's code let go in line, anything else
        // the general way)
        if (activation->holdsStorage()) {
            releaseNextFunction(c);
            if (activation->holdsStorage())
                activation->recycleStorage();
        }
        c->takeFreeRecord(activation);
        ESProperty *const entries =
            activation->renewFields(c->activationClass, nullptr, scope, code->smallFrameEntries, true, 0);
        std::memcpy(static_cast<void *>(entries), block->smallFrame, sizeof block->smallFrame);
        for (int i = 0; i < n; ++i)
            entries[i].value = arguments[i];
        return activation;
    }
    return smallActivationOfCount(c, block, n, arguments, scope);
}

// The instructions that start on the local copies of the registers (see execute).
static constexpr bool usesLocalRegisters(unsigned op)
{
    switch (op) {
    case OP_NUM: case OP_NUM_0: case OP_NUM_1: case OP_NUM_2: case OP_NUM_3: case OP_NUM_4: case OP_NUM_M1:
    case OP_NULL: case OP_TRUE: case OP_FALSE: case OP_UNDEFINED: case OP_THIS: case OP_STR:
    case OP_DROP: case OP_DUP: case OP_VOID: case OP_DUP2:
    case OP_GETW: case OP_PUTW: case OP_GETG: case OP_GETA: case OP_GETL: case OP_GETAM: case OP_GETLM: case OP_GETF:
    case OP_PUTG: case OP_PUTA: case OP_PUTL: case OP_PUTAM: case OP_PUTLM: case OP_PUTF:
    case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_MOD:
    case OP_ADDN: case OP_SUBN: case OP_MULN: case OP_DIVN: case OP_MODN:
    case OP_BITANDN: case OP_BITORN: case OP_BITXORN: case OP_SHLN: case OP_SHRN: case OP_USHRN:
    case OP_BITAND: case OP_BITOR: case OP_BITXOR: case OP_SHL: case OP_SHR: case OP_USHR:
    case OP_INCG: case OP_DECG: case OP_INCA: case OP_DECA: case OP_INCL: case OP_DECL:
    case OP_INCM: case OP_DECAM: case OP_INCLM: case OP_DECLM:
    case OP_LT: case OP_LE: case OP_EQ: case OP_NE: case OP_LOGNOT: case OP_J: case OP_JT: case OP_JF:
    case OP_JLT: case OP_JNLT: case OP_JLE: case OP_JNLE: case OP_JEQ: case OP_JNE:
    case OP_CALLG: case OP_CALLA: case OP_CALLAM: case OP_CALLL: case OP_CALLLM: case OP_CALLV: case OP_CALLF:
    case OP_RET: case OP_RETU: case OP_INITF: case OP_CLOSURE: case OP_NEWOBJ: case OP_ADDWN: case OP_RETW:
    case OP_JGLTN: case OP_JALTN: case OP_JANLTN: case OP_JAEQN: case OP_JANEN: case OP_GETGF: case OP_PUTGF: case OP_ADDG:
    case OP_CALLGF: case OP_NADD: case OP_MODIN: case OP_JAEQNULL: case OP_JANENULL:
        return true;
    default:
        return false;
    }
}

void ESContext::execute(ESCodeBlock *block)
{
    // the calls of a repeated call run here, one after the other
    ESRepeatedCall *const repeat = repeatingCall;
    repeatingCall = nullptr;
    // A plain context always answers true: only a class of its own is asked, before the first
    // instruction and after every one.
    if (m_asksHost < 0)
        m_asksHost = typeid(*this) != typeid(ESContext);
    const bool asksHost = m_asksHost;
    if (asksHost && !keepRunning())
        throw ESStopRequest();
    RunLevel level(this);
    ESHandlerStack &handlers = tryHandlers;
    // The hottest values of the loop stay in registers that calls keep (GCC on x86-64 honours the
    // binding; elsewhere they are plain locals, as C++17 has no register storage class): the code,
    // the instruction counter below, and the stack pointer and the top of the stack. Word-wide, so
    // that they index as they are.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ES_LOOP_BOUND register
#define ES_LOOP_REGISTER(name) __asm__(name)
#else
#define ES_LOOP_BOUND
#define ES_LOOP_REGISTER(name)
#endif
    ES_LOOP_BOUND const uint8_t *code ES_LOOP_REGISTER("rbx") = block->code;
    // The rest of the running code's state is read where it is, from the block and the context's
    // registers: a call sets and a return restores nothing more. Names by their operand:
#define ATOM(i) block->atoms[size_t(i)]
    // The activation forms of the slot instructions address the stack frame when the function keeps
    // its frame there (ESCodeBlock::namesCaptured), else the activation, its own scope node (the
    // compiler gives no slot instructions where a with or catch scope is in front of it).
#define FRAME_SLOT(i) (block->activationObject() ? scopeChain->properties[size_t(i)].value : argumentBase[(i)])
    // The frame's arguments (at argumentBase) and locals stay where they are while the code runs.
#define LOCAL_SLOT(i) argumentBase[argumentCount + int32_t(i)]
    // Script functions called from here run in this loop (see callInLoop); their callers wait in
    // inlineFrames above frameBase. (The frames stay
    // where they are: the end of those below is one address for the whole run.)
    const ESInlineFrame *const frameBase = inlineFrames.end();
#define CALLER_IN_LOOP (inlineFrames.end() > frameBase)
    // Whether the running function has a try block open: the innermost one of this run was opened
    // under the same callers.
#define OWN_HANDLER (handlers.size() > level.handlerBase && handlers.back().frames == inlineFrames.end())
    // The running code and its frame, from the registers: at the start and when a caller resumes.
#define ENTER_CODE(b)                                                                                   \
    do {                                                                                                \
        block = (b);                                                                                    \
        code = block->code;                                                                             \
    } while (0)
    // The caller put aside in inlineFrames (field by field: a record built whole would be read wider
    // than it was written) with where the callee's try blocks begin, and the callee's arguments and
    // scope in the registers.
#define SAVE_CALLER(pushFrame, calleeObject, calleeArguments, calleeCount, calleeScope)                 \
    do {                                                                                                \
        ESInlineFrame &caller = inlineFrames.pushFrame();                                               \
        caller.callee = (calleeObject);                                                                 \
        caller.thisObject = thisObject;                                                                 \
        caller.scope = scopeChain;                                                                      \
        caller.argumentBase = argumentBase;                                                             \
        caller.argumentCount = argumentCount;                                                           \
        caller.block = block;                                                                           \
        caller.pc = pc;                                                                                 \
        argumentCount = (calleeCount);                                                                  \
        argumentBase = (calleeArguments);                                                               \
        scopeChain = (calleeScope);                                                                     \
    } while (0)
    // The callee's code from its start.
#define START_CALLEE(thisArgument, body)                                                                \
    do {                                                                                                \
        thisObject = (thisArgument);                                                                    \
        pc = 0;                                                                                         \
        ENTER_CODE(body);                                                                               \
    } while (0)
    // A call of a script function made in this loop: the steps of callFunction in its order, the
    // caller kept in inlineFrames.
#define ENTER_INLINE(calleeObject, thisArgument, count)                                                 \
    do {                                                                                                \
        ESObject *const inlineCallee = (calleeObject);                                                  \
        ESObject *inlineThis = (thisArgument);                                                          \
        int inlineCount = (count);                                                                      \
        if (stackPointer >= stackCapacity)                                                              \
            stackOverflow();                                                                            \
        if (!inlineThis)                                                                                \
            inlineThis = globalObject;                                                                  \
        ESCode *const inlineCode = inlineCallee->callCode;                                              \
        const int32_t inlineBase = stackPointer - inlineCount;                                          \
        while (inlineCount < inlineCode->paramCount) {                                                  \
            if (stackPointer >= stackCapacity) {                                                        \
                stackPointer = inlineBase;                                                              \
                stackOverflow();                                                                        \
            }                                                                                           \
            stack[stackPointer++] = ESValue();                                                          \
            ++inlineCount;                                                                              \
        }                                                                                               \
        ESCodeBlock *const inlineBody = inlineCode->body;                                               \
        /* an activation is made before the caller is put aside, as callFunction makes it */            \
        ESObject *inlineScope = inlineCallee->scope;                                                    \
        const int32_t inlineLocals = inlineBody->activationObject() ? 0 : inlineBody->localCount;       \
        const bool inlineAllocates = inlineBody->activationObject();                                    \
        if (inlineAllocates)                                                                            \
            inlineScope = newActivation(inlineBody, inlineCount, stack + inlineBase, inlineScope);      \
        else if (stackPointer + inlineLocals > stackCapacity) {                                         \
            stackPointer = inlineBase;                                                                  \
            stackOverflow();                                                                            \
        }                                                                                               \
        SAVE_CALLER(push, inlineCallee, stack + inlineBase, inlineCount, inlineScope);                  \
        for (int inlineSlot = 0; inlineSlot < inlineLocals; ++inlineSlot)                               \
            stack[stackPointer++] = ESValue();                                                          \
        START_CALLEE(inlineThis, inlineBody);                                                           \
        if (asksHost && !keepRunning())                                                                 \
            throw ESStopRequest();                                                                      \
        /* only an activation made here can bring a collection due (beside a look still owed) */        \
        firstLook = firstLook || inlineAllocates;                                                       \
        SET_SLOW_STEP(slowStep || inlineAllocates);                                                     \
    } while (0)
    // Back to the caller of the function running in this loop, as the end of callFunction would
    // leave it: its stack where the callee's arguments began.
#define LEAVE_INLINE_FRAME()                                                                            \
    do {                                                                                                \
        stackPointer = int32_t(argumentBase - stack);                                                   \
        RESTORE_CALLER();                                                                               \
    } while (0)
    // The same but for the stack pointer.
#define RESTORE_CALLER()                                                                                \
    do {                                                                                                \
        while (OWN_HANDLER)                                                                             \
            handlers.pop_back();                                                                        \
        const ESInlineFrame &frame = inlineFrames.back();                                               \
        thisObject = frame.thisObject;                                                                  \
        argumentBase = frame.argumentBase;                                                              \
        argumentCount = frame.argumentCount;                                                            \
        scopeChain = frame.scope;                                                                       \
        pc = frame.pc;                                                                                  \
        ENTER_CODE(frame.block);                                                                        \
        inlineFrames.pop_back();                                                                        \
    } while (0)
    // A call of a script function made on the local copies of the registers: the steps of
    // ENTER_INLINE, taken when the host is not asked and the largest frame the callee can take fits
    // (anything else goes the way of the context's registers, which fails the same). The arguments
    // are on the stack; the callee's first instruction follows. A small activation with a free
    // record is made in line; any other on the context's registers (its record may be the first of
    // a new block, which can fail). A collection it brings due is taken after the callee's first
    // instruction, as after ENTER_INLINE.
#define ENTER_QUICK(calleeObject, thisArgument, count)                                                  \
    if (ESCode *const quickCode = (calleeObject)->callCode;                                             \
        !quickCode->activation && STACK_ROOM(quickCode->frameRoom)) {                                   \
        QUICK_FRAME(calleeObject, thisArgument, count, quickCode, (void)0);                             \
    } else if (quickCode->activation && STACK_ROOM(quickCode->frameRoom)) {                             \
        QUICK_FRAME(calleeObject, thisArgument, count, quickCode, QUICK_ACTIVATION(quickCode));          \
    }
    // The scope of QUICK_FRAME for a callee that keeps its names in an activation: a small one made in
    // line, any other on the context's registers.
#define QUICK_ACTIVATION(quickCode)                                                                     \
    (quickActivation = smallActivation(this, quickCode, quickCount, quickArguments, quickScope),         \
     quickScope = quickActivation                                                                       \
                      ? quickActivation                                                                 \
                      : (SYNC(), newActivation(quickCode->body, quickCount, quickArguments, quickScope)),  \
     NOTE_ALLOCATION())
    // After a record made on the local copies of the registers: a collection it brings due is taken
    // at the next end of an instruction on them (as the end of one on the context's would take it).
#define NOTE_ALLOCATION() (collectionDue() && (firstLook = true, SET_SLOW_STEP(true), true))
    // The frame of ENTER_QUICK, the callee's scope made by makeScope from its own.
#define QUICK_FRAME(calleeObject, thisArgument, count, quickCode, makeScope)                            \
    do {                                                                                                \
        int quickCount = (count);                                                                       \
        ESValue *const quickArguments = STACK_TOP - quickCount;                                         \
        for (; quickCount < quickCode->paramCount; ++quickCount)                                        \
            LPUSH_ROOM(ESValue());                                                                      \
        ESObject *quickScope = (calleeObject)->scope;                                                   \
        ESObject *quickActivation;                                                                      \
        (void)quickActivation;                                                                          \
        makeScope;                                                                                      \
        SAVE_CALLER(pushInRoom, (calleeObject), quickArguments, quickCount, quickScope);                \
        for (int32_t quickSlot = quickCode->stackLocals; quickSlot > 0; --quickSlot)                    \
            LPUSH_ROOM(ESValue());                                                                      \
        START_CALLEE((thisArgument), quickCode->body);                                                  \
        FIRST_QUICK;                                                                                    \
    } while (0)
    ES_LOOP_BOUND ptrdiff_t pc ES_LOOP_REGISTER("r12") = 0;
#define U16() (pc += 2, operand16(code + pc - 2))
#define PUSH(v)                                                                                         \
    do {                                                                                                \
        if (stackPointer >= stackCapacity)                                                              \
            stackOverflow();                                                                            \
        stack[stackPointer++] = resultRegister;                                                         \
        resultRegister = (v);                                                                           \
    } while (0)
#define POP() (resultRegister = stack[--stackPointer])
#if defined(__GNUC__)
    // The instructions that neither allocate nor call (and the quick cases of some that may) keep
    // the top of the stack and the stack pointer in local variables, which stay in registers; the
    // others work on the context's registers. SYNC writes the local copies back, RELOAD reads them
    // (as the loop starts, too).
    ES_LOOP_BOUND uint32_t accTag ES_LOOP_REGISTER("r14") = TagUndefined;
    ES_LOOP_BOUND uint64_t accBits ES_LOOP_REGISTER("r15") = 0;
    // The stack as the address of the slot above the top (the top itself is in accTag, accBits).
    ES_LOOP_BOUND ESValue *top ES_LOOP_REGISTER("r13") = nullptr;
    ESValue *stk = nullptr;
    ESValue *stackLimit = nullptr;
    // The limit of the quick calls' frames: none fits where the host is asked (its calls go the
    // general way, which asks it before the callee's first instruction).
    ESValue *const callLimit = asksHost ? stack : stack + stackCapacity;
    // The global object's entries: they move only when it grows, on the context's registers.
    ESProperty *globals = nullptr;
#define ACC_TAG accTag
#define ACC_NUMBER numberOfPayload(accBits)
#define ACC_OBJECT reinterpret_cast<ESObject *>(uintptr_t(accBits))
#define ACC_ATOM reinterpret_cast<const ESAtom *>(uintptr_t(accBits))
#define ACC_VALUE valueOf(accTag, accBits)
// Read and written without copies of whole values, which an unoptimised build would each give a
// place in the frame.
#define STORE_ACC(to) storeValue((to), accTag, accBits)
#define SET_ACC(v)                                                                                      \
    do {                                                                                                \
        const ESValue &accNew = (v);                                                                    \
        accTag = accNew.tag;                                                                            \
        accBits = payloadOf(accNew);                                                                    \
    } while (0)
#define SET_ACC_NUMBER(d) (accBits = payloadOfNumber(d))
#define STACK_AT(k) top[(k)]
#define SP_ADD(n) (top += (n))
#define STACK_FULL (top >= stackLimit)
#define STACK_INDEX int32_t(top - stk)
#define STACK_TOP top
#define SET_STACK_INDEX(i) (top = stk + (i))
#define STACK_ROOM(k) (stackLimit - top >= (k))
// The line is set there too: only the instructions on the context's registers can fail or let
// anything else run, so the others leave it alone.
#define SYNC() (STORE_ACC(resultRegister), stackPointer = int32_t(top - stk), currentLine = block->lines[pc - 1])
#define RELOAD()                                                                                        \
    do {                                                                                                \
        SET_ACC(resultRegister);                                                                        \
        stk = stack;                                                                                    \
        top = stk + stackPointer;                                                                       \
        stackLimit = stk + stackCapacity;                                                               \
        globals = globalObject->properties.data();                                                      \
    } while (0)
    // Each instruction ends in a jump of its own to the next one's code (a jump the processor
    // predicts per instruction), with no range check: every byte value has an entry. One table
    // serves after an instruction on the context's registers, the other after one on the local
    // copies; an instruction of the other kind is reached through a step that moves them over.
    static const void *dispatch[256];
    static const void *local[256];
    // The end of an instruction on the local copies dispatches through pure: local, or while a
    // slow step is owed this table, whose every entry takes the slow step first (no test of its own).
    static const void *slowLocal[256];
    if (!dispatch[0]) {
        for (const void *&entry : dispatch)
            entry = &&undefinedOpcode;
        for (const void *&entry : local)
            entry = &&syncUndefined;
        for (const void *&entry : slowLocal)
            entry = &&slowPure;
#define ES_DISPATCH_ENTRY(name, a, b)                                                                   \
    if (usesLocalRegisters(OP_##name)) {                                                                \
        dispatch[OP_##name] = &&reload_##name;                                                          \
        local[OP_##name] = &&op_##name;                                                                 \
    } else {                                                                                            \
        dispatch[OP_##name] = &&op_##name;                                                              \
        local[OP_##name] = &&sync_##name;                                                               \
    }
        ES_OPCODES(ES_DISPATCH_ENTRY)
#undef ES_DISPATCH_ENTRY
    }
#define OPLABEL(name) op_##name:
#define NEXT                                                                                            \
    {                                                                                                   \
        if (asksHost && !keepRunning())                                                                 \
            throw ESStopRequest();                                                                      \
        collectIfDue();                                                                                 \
        currentLine = block->lines[pc];                                                                 \
        goto *dispatch[code[pc++]];                                                                     \
    }
// After an instruction that allocates nothing and calls nothing: a collection cannot have fallen due
// since the last look, except before the first look of this run (at the start, after a catch).
#define NEXT_PURE goto *pure[code[pc++]]
// The first instruction of a function called in this loop, on the local copies (the call asked
// the host already).
#define FIRST_INSTRUCTION                                                                               \
    {                                                                                                   \
        RELOAD();                                                                                       \
        currentLine = block->lines[pc];                                                                 \
        goto *local[code[pc++]];                                                                        \
    }
// The same after ENTER_QUICK, which stays on the local copies. The line is left alone: the host is
// not asked, and an instruction on the context's registers sets it before it can fail.
#define FIRST_QUICK goto *local[code[pc++]]
#else
#define FIRST_INSTRUCTION continue
#define FIRST_QUICK continue
#define STACK_INDEX stackPointer
#define STACK_TOP (stack + stackPointer)
#define SET_STACK_INDEX(i) ((void)0)
#define STACK_ROOM(k) (stackCapacity - stackPointer >= (k))
#define ACC_TAG resultRegister.tag
#define ACC_NUMBER resultRegister.number
#define ACC_OBJECT resultRegister.object
#define ACC_ATOM resultRegister.atomPtr
#define ACC_VALUE resultRegister
#define SET_ACC(v) (resultRegister = (v))
#define STORE_ACC(to) ((to) = resultRegister)
#define SET_ACC_NUMBER(d) (resultRegister.number = (d))
#define STACK_AT(k) stack[stackPointer + (k)]
#define SP_ADD(n) (stackPointer += (n))
#define STACK_FULL (stackPointer >= stackCapacity)
#define globals (globalObject->properties.data())
#define SYNC() ((void)0)
#define RELOAD() ((void)0)
#define OPLABEL(name)
#define NEXT break
#define NEXT_PURE break
#endif
    // PUSH and POP on the local copies.
#define LPUSH(v)                                                                                        \
    do {                                                                                                \
        if (STACK_FULL) {                                                                               \
            SYNC();                                                                                     \
            stackOverflow();                                                                            \
        }                                                                                               \
        STORE_ACC(STACK_AT(0));                                                                         \
        SP_ADD(1);                                                                                      \
        SET_ACC(v);                                                                                     \
    } while (0)
#define LPOP() SET_ACC((SP_ADD(-1), STACK_AT(0)))
// LPUSH of what the instruction's operand names (operand is its name in the expression), the counter
// moved past the operand after the push: the room's look, which may fail, needs no other counter.
#define PUSH_BY_OPERAND(expression)                                                                     \
    {                                                                                                   \
        const uint32_t operand = operand16(code + pc);                                                  \
        LPUSH(expression);                                                                              \
        pc += 2;                                                                                        \
        NEXT_PURE;                                                                                      \
    }
// A slot written above the stack where the room has been checked (the top stays as it is), as a
// call lays out its callee's frame.
#define LPUSH_ROOM(v) (STACK_AT(0) = (v), SP_ADD(1))
    unsigned op;
    bool firstLook;
    // Whether the end of an instruction on the local copies has more to do than go on: ask the
    // host, or take the first look of the run.
    bool slowStep;
#if defined(__GNUC__)
    const void *const *pure = local;
#define SET_SLOW_STEP(value) (slowStep = (value), pure = slowStep ? slowLocal : local)
#else
#define SET_SLOW_STEP(value) (slowStep = (value))
#endif
    for (;;) {
        try {
            // Under native code that holds values the collector cannot see (a sort's comparison,
            // say), no look can collect: the native code's guard outlasts the loop.
            firstLook = m_noCollect == 0;
            SET_SLOW_STEP(firstLook || asksHost);
            for (;;) {
                currentLine = block->lines[pc];
                op = code[pc++];
#if defined(__GNUC__)
                // on the local copies from the start: most code begins with a push
                RELOAD();
                goto *local[op];
                // The steps between the two kinds of instruction.
#define ES_REGISTER_STEPS(name, a, b)                                                                   \
    reload_##name : RELOAD();                                                                           \
    goto op_##name;                                                                                     \
    sync_##name : SYNC();                                                                               \
    goto op_##name;
                ES_OPCODES(ES_REGISTER_STEPS)
#undef ES_REGISTER_STEPS
            syncUndefined:
                SYNC();
                goto undefinedOpcode;
            slowPure:
                // the slow step owed at the end of the last instruction, before the next one
                --pc;
                STORE_ACC(resultRegister);
                stackPointer = int32_t(top - stk);
                if (asksHost && !keepRunning())
                    throw ESStopRequest();
                currentLine = block->lines[pc];
                if (firstLook) {
                    firstLook = false;
                    collectIfDue();
                }
                SET_SLOW_STEP(asksHost);
                RELOAD();
                goto *local[code[pc++]];
#endif
                switch (op) {
                case OP_NUM: OPLABEL(NUM) PUSH_BY_OPERAND(ESValue::fromNumber(block->numbers[operand]))
                case OP_NUM_0: OPLABEL(NUM_0) LPUSH(ESValue::fromNumber(0)); NEXT_PURE;
                case OP_NUM_1: OPLABEL(NUM_1) LPUSH(ESValue::fromNumber(1)); NEXT_PURE;
                case OP_NUM_2: OPLABEL(NUM_2) LPUSH(ESValue::fromNumber(2)); NEXT_PURE;
                case OP_NUM_3: OPLABEL(NUM_3) LPUSH(ESValue::fromNumber(3)); NEXT_PURE;
                case OP_NUM_4: OPLABEL(NUM_4) LPUSH(ESValue::fromNumber(4)); NEXT_PURE;
                case OP_NUM_M1: OPLABEL(NUM_M1) LPUSH(ESValue::fromNumber(-1)); NEXT_PURE;
                case OP_NULL: OPLABEL(NULL) LPUSH(ESValue::nullValue()); NEXT_PURE;
                case OP_TRUE: OPLABEL(TRUE) LPUSH(ESValue::fromBool(true)); NEXT_PURE;
                case OP_FALSE: OPLABEL(FALSE) LPUSH(ESValue::fromBool(false)); NEXT_PURE;
                case OP_UNDEFINED: OPLABEL(UNDEFINED) LPUSH(ESValue()); NEXT_PURE;
                case OP_THIS: OPLABEL(THIS) LPUSH(ESValue::fromObject(thisObject)); NEXT_PURE;
                case OP_STR: OPLABEL(STR) LPUSH(ESValue::fromAtom(ATOM(U16()))); NEXT_PURE;
                case OP_NEW: OPLABEL(NEW) {
                    ESValue &f = resultRegister;
                    if (f.tag != TagObject || !f.object->constructCode)
                        throwTypeError(QStringLiteral("new must be given a constructor object"));
                    resultRegister = ESValue::fromObject(construct(f.object, 0, nullptr));
                    NEXT;
                }
                case OP_NEWA: OPLABEL(NEWA) {
                    const int n = int(U16());
                    ESValue f = resultRegister;
                    if (f.tag != TagObject || !f.object->constructCode)
                        throwTypeError(QStringLiteral("new must be given a constructor object"));
                    ESObject *o = construct(f.object, n, stack + stackPointer - n);
                    stackPointer -= n;
                    resultRegister = ESValue::fromObject(o);
                    NEXT;
                }
                case OP_DROP: OPLABEL(DROP) LPOP(); NEXT_PURE;
                case OP_DUP: OPLABEL(DUP) LPUSH(ACC_VALUE); NEXT_PURE;
                case OP_VOID: OPLABEL(VOID) SET_ACC(ESValue()); NEXT_PURE;
                case OP_TYPEOF: OPLABEL(TYPEOF) resultRegister = typeOf(resultRegister); NEXT;
                case OP_ENUM: OPLABEL(ENUM)
                    toObject(resultRegister);
                    resultRegister = ESValue::fromObject(enumerationObject(this, resultRegister.object));
                    NEXT;
                case OP_NEXT: OPLABEL(NEXT) {
                    const uint32_t target = U16();
                    if (resultRegister.tag != TagObject)
                        throw ESFatalError(QStringLiteral("tos isn't a property object"));
                    ESObject *e = resultRegister.object;
                    const double i = toNumber(get(e, ESAtom::indexAtom));
                    const double n = toNumber(get(e, ESAtom::length));
                    if (i < n) {
                        put(e, ESAtom::indexAtom, ESValue::fromNumber(i + 1));
                        resultRegister = getIndex(e, uint32_t(i));
                        pc = int32_t(target);
                    } else {
                        POP();
                    }
                    NEXT;
                }
                case OP_CLOSURE: OPLABEL(CLOSURE) {
                    {
                        // A record from the free list, for a block whose code record is made: the
                        // function made in place (ending as the general way does, with a look at the
                        // collector).
                        ESCodeBlock *body = block->functions[operand16(code + pc)];
                        ESObject *const next = freeObjects;
                        if (next && body->functionCode && !STACK_FULL) {
                            pc += 2;
                            ESCode *const fnCode = body->functionCode;
                            if (next->callCode == fnCode && next->constructCode == fnCode) {
                                // a function of the same block before: its reference passes on, its
                                // code records stay
                                if (next->index || next->properties.capacity() > 16) {
                                    next->callCode = next->constructCode = nullptr;
                                    next->recycleStorage();
                                }
                            } else {
                                releaseNextFunction(this);
                                body->ref();
                                if (next->holdsStorage())
                                    next->recycleStorage();
                            }
                            ESObject *fn = takeFreeRecord(next);
                            // (the prototype object comes when something looks for it)
                            // (the entry as a whole, padding and all: fewer moves than field by field)
                            std::memcpy(static_cast<void *>(
                                            fn->renewFields(functionClass, functionPrototype, scopeChain, 1, false, 1)),
                                        &body->lengthEntry, sizeof(ESProperty));
                            fn->callCode = fn->constructCode = fnCode;
                            LPUSH(ESValue::fromObject(fn));
                            NOTE_ALLOCATION();
                            NEXT_PURE;
                        }
                    }
                    SYNC();
                    const uint32_t f = U16();
                    ESObject *fn = newObject(functionPrototype, functionClass);
                    ESCodeBlock *body = block->functions[f];
                    fn->setScriptCode(body, scopeChain);
                    fn->append(ESAtom::length, DontEnum, ESValue::fromNumber(body->parameterCount));
                    // the prototype object comes when something looks for it
                    fn->prototypePending = 1;
                    PUSH(ESValue::fromObject(fn));
                    NEXT;
                }
                case OP_MKARRAY: OPLABEL(MKARRAY) {
                    const uint32_t n = U16();
                    if (stackPointer >= stackCapacity)
                        stackOverflow();
                    stack[stackPointer++] = resultRegister;
                    ESObject *a = newObject(arrayPrototype, arrayClass);
                    a->append(ESAtom::length, 0, ESValue::fromNumber(n));
                    ESValue *base = stack + stackPointer - n;
                    for (uint32_t i = 0; i < n; ++i)
                        a->append(ESAtom::fromUint(i), 0, base[i]);
                    stackPointer -= int32_t(n);
                    resultRegister = ESValue::fromObject(a);
                    NEXT;
                }
                case OP_NEWOBJ: OPLABEL(NEWOBJ)
                    // a record from the free list: made in place, as newPlainObject makes it
                    if (freeObjects && !STACK_FULL) {
                        // (each field written once)
                        ESObject *const o = takeFreeRecord();
                        o->renew(objectClass, objectPrototype, nullptr, 0, false);
                        LPUSH(ESValue::fromObject(o));
                        NOTE_ALLOCATION();
                        NEXT_PURE;
                    }
                    SYNC();
                    PUSH(ESValue::fromObject(newPlainObject()));
                    NEXT;
                case OP_WITH: OPLABEL(WITH) {
                    toObject(resultRegister);
                    ESObject *node = allocObject();
                    node->scope = scopeChain;
                    node->value = resultRegister;
                    scopeChain = node;
                    POP();
                    NEXT;
                }
                case OP_ENDWITH: OPLABEL(ENDWITH)
                    if (scopeChain)
                        scopeChain = scopeChain->scope;
                    NEXT;
                case OP_INITF: OPLABEL(INITF) {
                    {
                        // a new name on an object of the engine's own classes with room for it: the
                        // base write's entry appended in place (no index yet, none needed after)
                        ESObject *o = STACK_AT(-1).object;
                        ESPropertyList &props = o->properties;
                        const size_t size = props.size();
                        if (size < props.capacity() && size < ESObject::IndexThreshold && !o->index &&
                            !o->prototypePending && o->klass->baseAccess) {
                            // (no index and nothing owed: find is the search of the entries)
                            ESAtom *const a = ATOM(operand16(code + pc));
                            const ESProperty *const entries = props.data();
                            size_t i = 0;
                            while (i < size && entries[i].name != a)
                                ++i;
                            if (i == size) {
                                ESProperty *const entry = props.extend(1);
                                entry->name = a;
                                entry->attributes = 0;
                                STORE_ACC(entry->value);
                                SP_ADD(-1);
                                accTag = TagObject;
                                accBits = uint64_t(reinterpret_cast<uintptr_t>(o));
                                pc += 2;
                                NEXT_PURE;
                            }
                        }
                    }
                    SYNC();
                    ESAtom *a = ATOM(U16());
                    ESObject *o = stack[--stackPointer].object;
                    put(o, a, resultRegister);
                    resultRegister = ESValue::fromObject(o);
                    NEXT;
                }
                case OP_CALLW: OPLABEL(CALLW) {
                    ESAtom *a = ATOM(U16());
                    const int n = int(U16());
                    PUSH(resultRegister);
                    ESValue f;
                    ESObject *holder = lookup(a, f);
                    if (holder->klass == activationClass)
                        holder = globalObject;
                    checkCallable(this, f, n);
                    if (callInLoop(f.object)) {
                        ENTER_INLINE(f.object, holder, n);
                        FIRST_INSTRUCTION;
                    }
                    callFunction(f.object, holder, n);
                    NEXT;
                }
                case OP_CALLF: OPLABEL(CALLF) {
#if defined(__GNUC__)
                    // A built-in method with a quick form found where the hint says (Math.sqrt(x),
                    // String.fromCharCode(c), a.push(v)): called as callQuick calls it, the rest on the
                    // local copies of the registers. Anything else, or a quick form that declines the
                    // case, goes the general way.
                    {
                        ESAtom *const a = ATOM(operand16(code + pc));
                        const ESProperty *p = nullptr;
                        if (ACC_TAG == TagObject) {
                            const ESObject *const o = ACC_OBJECT;
                            const ESClass *const k = o->klass;
                            if (k->baseRead) {
                                p = hintedMethod(block, pc + 4, o, a);
                            } else if (k == stringClass && a != ESAtom::length) {
                                p = hintedMethod(block, pc + 4, o, a);
                                // String.fromCharCode(c) of a code of Latin-1, whose character's atom
                                // is kept at hand (the whole part of c is the code, as the quick form
                                // takes it); looked for on the string class alone, which costs the
                                // calls on other objects nothing
                                const ESCode *inlineCode;
                                uint32_t c;
                                if (p && p->value.tag == TagObject && (inlineCode = p->value.object->callCode) &&
                                    inlineCode->inlineForm == ESCode::CharacterOfCode && operand16(code + pc + 2) == 1 &&
                                    STACK_AT(-1).tag == TagNumber && latin1Code(STACK_AT(-1).number, c)) {
                                    if (ESAtom *const ch = ESAtom::cachedCharacters[c]) {
                                        pc += 4;
                                        SP_ADD(-1);
                                        SET_ACC(ESValue::fromAtom(ch));
                                        NEXT_PURE;
                                    }
                                }
                            }
                        } else if ((ACC_TAG == TagString || ACC_TAG == TagAtom) && a != ESAtom::length) {
                            p = hintedMethod(block, pc + 4, stringPrototype, a);
                        }
                        if (p && p->value.tag == TagObject) {
                            const ESCode *const quickCode = p->value.object->callCode;
                            const int n = int(operand16(code + pc + 2));
                            if (quickCode && quickCode->quickPlain && STACK_ROOM(std::max(0, quickCode->paramCount - n) + 1)) {
                                // (the this value from the local copy; nothing to sync, reload or count)
                                ESValue receiver;
                                STORE_ACC(receiver);
                                if (quickCode->quick(this, receiver, n, top - n)) {
                                    pc += 4;
                                    SP_ADD(-n);
                                    SET_ACC(STACK_AT(0));
                                    NEXT_PURE;
                                }
                            } else if (quickCode && quickCode->quick &&
                                       STACK_ROOM(std::max(0, quickCode->paramCount - n) + 1)) {
                                SYNC();
                                if (quickCode->quick(this, resultRegister, n, top - n)) {
                                    pc += 4;
                                    SP_ADD(-n);
                                    SET_ACC(STACK_AT(0));
                                    globals = globalObject->properties.data();
                                    NOTE_ALLOCATION();
                                    NEXT_PURE;
                                }
                            }
                        }
                    }
#endif
                    SYNC();
                    ESAtom *a = ATOM(U16());
                    const int n = int(U16());
                    ESObject *method = nullptr;
                    switch (callQuick(this, block, pc, resultRegister, a, n, method)) {
                    case QuickCall::Done:
                        // (a quick form runs nothing and throws nothing: on as after a computation,
                        // with what it made counted)
                        RELOAD();
                        NOTE_ALLOCATION();
                        NEXT_PURE;
                    case QuickCall::Script:
                        // this is the object, which the callee's first push keeps as callFunction's would
                        ENTER_INLINE(method, resultRegister.object, n);
                        FIRST_INSTRUCTION;
                    case QuickCall::Called:
                        break;
                    case QuickCall::No:
                        callMethod(this, resultRegister, a, n);
                        break;
                    }
                    NEXT;
                }
                // The call of a slot's function in this loop when it is a script function and the
                // frame fits, its last argument going on the stack (the top itself); else on.
#define QUICK_CALL_OF_SLOT(f)                                                                           \
    if (!asksHost && !STACK_FULL && quickCallee(f)) {                                                   \
        ESObject *const slotCallee = (f).object;                                                        \
        const int n = int(operand16(code + pc + 2));                                                    \
        pc += 4;                                                                                        \
        STORE_ACC(STACK_AT(0));                                                                         \
        SP_ADD(1);                                                                                      \
        ENTER_QUICK(slotCallee, globalObject, n);                                                       \
        SP_ADD(-1);                                                                                     \
        pc -= 4;                                                                                        \
    }
                case OP_CALLG: OPLABEL(CALLG) {
#if defined(__GNUC__)
                    // The usual call, of a global script function: the steps of ENTER_QUICK with one
                    // look for the room (the last argument's push and the frame), which also tells the
                    // kind of frame; on the stack, the arguments addressed where they are.
                    {
                        const ESValue &f = globals[operand16(code + pc)].value;
                        ESObject *callee;
                        ESCode *callCode;
                        // (only native functions have a method number, and their code no frame room)
                        if (f.tag == TagObject && (callee = f.object) && (callCode = callee->callCode)) {
                            if (reinterpret_cast<const char *>(callLimit) - reinterpret_cast<const char *>(top) >
                                callCode->stackFrameBytes) {
                                const int n = int(operand16(code + pc + 2));
                                STORE_ACC(STACK_AT(0));
                                SP_ADD(1);
                                ESValue *const arguments = top - n;
                                int count = n;
                                for (; count < callCode->paramCount; ++count)
                                    LPUSH_ROOM(ESValue());
                                ESInlineFrame &caller = inlineFrames.pushInRoom();
                                caller.callee = callee;
                                caller.thisObject = thisObject;
                                caller.scope = scopeChain;
                                caller.argumentBase = argumentBase;
                                // (the two words each from a register of its own: packed
                                // together they would take more instructions)
                                caller.argumentCount = opaqueWord(argumentCount);
                                caller.block = block;
                                caller.pc = opaqueWord(int32_t(pc + 4));
                                argumentCount = count;
                                argumentBase = arguments;
                                scopeChain = callee->scope;
                                for (int32_t slot = callCode->stackLocals; slot > 0; --slot)
                                    LPUSH_ROOM(ESValue());
                                START_CALLEE(globalObject, callCode->body);
                                FIRST_QUICK;
                            }
                            goto activationCallOfGlobal;
                        }
                    }
#else
                    // the usual call, of a global function: its quick way without asking which slot
                    QUICK_CALL_OF_SLOT(globals[operand16(code + pc)].value)
#endif
                    goto callOfSlot;
#if defined(__GNUC__)
                activationCallOfGlobal:
                    // A script function (the host not asked) whose frame is not on the stack alone: one
                    // that keeps its names in an activation, made as ENTER_QUICK makes it, where the
                    // frame fits (apart from the frame on the stack, whose values then stay in registers).
                    {
                        ESObject *const callee = globals[operand16(code + pc)].value.object;
                        ESCode *const quickCode = callee->callCode;
                        if (callLimit - top > quickCode->activationFrameRoom) {
                            const int n = int(operand16(code + pc + 2));
                            pc += 4;
                            STORE_ACC(STACK_AT(0));
                            SP_ADD(1);
                            QUICK_FRAME(callee, globalObject, n, quickCode, QUICK_ACTIVATION(quickCode));
                        }
                    }
                    goto callOfSlot;
#endif
                }
                case OP_CALLA: OPLABEL(CALLA) case OP_CALLAM: OPLABEL(CALLAM)
                case OP_CALLL: OPLABEL(CALLL) case OP_CALLLM: OPLABEL(CALLLM) {
                callOfSlot:
                    const unsigned op = code[pc - 1];
                    ESValue f;
                    {
                        const uint32_t slot = operand16(code + pc);
                        switch (op) {
                        case OP_CALLG: f = globals[slot].value; break;
                        case OP_CALLA: f = argumentBase[slot]; break;
                        case OP_CALLAM: f = FRAME_SLOT(slot); break;
                        case OP_CALLL: f = LOCAL_SLOT(slot); break;
                        default: f = FRAME_SLOT(argumentCount + int32_t(slot)); break;
                        }
                    }
                    QUICK_CALL_OF_SLOT(f)
                    SYNC();
                    pc += 2;
                    const int n = int(U16());
                    // the last argument goes on the stack (PUSH of the top itself)
                    if (stackPointer >= stackCapacity)
                        stackOverflow();
                    stack[stackPointer++] = resultRegister;
                    checkCallable(this, f, n);
                    if (callInLoop(f.object)) {
                        ENTER_INLINE(f.object, globalObject, n);
                        FIRST_INSTRUCTION;
                    }
                    callFunction(f.object, globalObject, n);
                    NEXT;
                }
                case OP_CALLX: OPLABEL(CALLX) {
                    const int n = int(U16());
                    ESAtom *a = toAtom(resultRegister);
                    POP();
                    callMethod(this, resultRegister, a, n);
                    NEXT;
                }
                case OP_CALLV: OPLABEL(CALLV) {
                    const ESValue f = ACC_VALUE;
                    if (!asksHost && quickCallee(f)) {
                        const int n = int(operand16(code + pc));
                        pc += 2;
                        ENTER_QUICK(f.object, globalObject, n);
                        pc -= 2;
                    }
                    SYNC();
                    const int n = int(U16());
                    checkCallable(this, f, n);
                    if (callInLoop(f.object)) {
                        ENTER_INLINE(f.object, globalObject, n);
                        FIRST_INSTRUCTION;
                    }
                    callFunction(f.object, globalObject, n);
                    NEXT;
                }
                case OP_GETW: OPLABEL(GETW) {
                    // (the counter moves once the hint has served: nothing is kept for the other way)
                    if (const ESProperty *p = hintedName(this, block, pc + 2, ATOM(operand16(code + pc)))) {
                        pc += 2;
                        LPUSH(p->value);
                        NEXT_PURE;
                    }
                    ESAtom *a = ATOM(U16());
                    ESValue found;
                    if (readNameInPlace(this, block, pc, a, found)) {
                        LPUSH(found);
                        NEXT_PURE;
                    }
                    SYNC();
                    ESValue v;
                    lookup(a, v);
                    PUSH(v);
                    NEXT;
                }
    // Past a one-step instruction that does not take its case: straight on to the general instructions
    // after it (length bytes on), without the slow step between, so that a host asked after every
    // instruction sees those alone.
#if defined(__GNUC__)
#define ON_TO_GENERAL(length)                                                                           \
    {                                                                                                   \
        pc += (length);                                                                                 \
        goto *local[code[pc++]];                                                                        \
    }
#else
#define ON_TO_GENERAL(length)                                                                           \
    {                                                                                                   \
        pc += (length);                                                                                 \
        NEXT_PURE;                                                                                      \
    }
#endif
                case OP_GETGF: OPLABEL(GETGF) {
                    // global.name where the global holds an object read the base way and the hint of
                    // the GETF after it finds its own entry: the GETG and GETF in one step; else
                    // straight on to them, so that a host asked after every instruction sees those alone.
                    // The entry found is kept for the instruction while the object's list keeps it.
                    if (!asksHost && !STACK_FULL) {
                        const ESValue &g = globals[operand16(code + pc)].value;
                        if (g.tag == TagObject) {
                            ESObject *const o = g.object;
                            ESCodeBlock::FieldCache *const f = &block->fieldCaches[block->nameHints[pc]];
                            if (f->stamp == o->properties.stamp()) {
                                STORE_ACC(STACK_AT(0));
                                SP_ADD(1);
                                SET_ACC(f->entry->value);
                                pc += 10;
                                NEXT_PURE;
                            }
                            if (o->klass->baseRead) {
                                if (ESProperty *p = hintedOwn(block, pc + 10, o, ATOM(operand16(code + pc + 2)))) {
                                    *f = ESCodeBlock::FieldCache{o->properties.takeStamp(), p};
                                    pc += 10;
                                    STORE_ACC(STACK_AT(0));
                                    SP_ADD(1);
                                    SET_ACC(p->value);
                                    NEXT_PURE;
                                }
                            }
                        }
                    }
                    ON_TO_GENERAL(4);
                }
                case OP_PUTGF: OPLABEL(PUTGF) {
                    // global.name = value where the global holds an object written the base way and the
                    // hint of the PUTF after it finds its own entry: the GETG and PUTF in one step; else
                    // straight on to them, as for GETGF. An entry that can be written is kept as there.
                    // (nothing is pushed: no room asked)
                    if (!asksHost) {
                        const ESValue &g = globals[operand16(code + pc)].value;
                        if (g.tag == TagObject) {
                            ESObject *const o = g.object;
                            ESCodeBlock::FieldCache *const f = &block->fieldCaches[block->nameHints[pc]];
                            if (f->stamp == o->properties.stamp()) {
                                STORE_ACC(f->entry->value);
                                LPOP();
                                pc += 10;
                                NEXT_PURE;
                            }
                            if (o->klass->baseAccess) {
                                if (ESProperty *p = hintedOwn(block, pc + 10, o, ATOM(operand16(code + pc + 2)))) {
                                    pc += 10;
                                    if (!(p->attributes & ReadOnly)) {
                                        *f = ESCodeBlock::FieldCache{o->properties.takeStamp(), p};
                                        STORE_ACC(p->value);
                                    }
                                    LPOP();
                                    NEXT_PURE;
                                }
                            }
                        }
                    }
                    ON_TO_GENERAL(4);
                }
                case OP_CALLGF: OPLABEL(CALLGF) {
#if defined(__GNUC__)
                    // global.name(...) where the CALLF after it would take its quick way without a
                    // sync (a built-in whose quick form makes nothing, found where the hint says): the
                    // GETG and CALLF in one step, the last argument pushed as the GETG would push it
                    // (String.fromCharCode in line, as CALLF takes it); else straight on to them, as
                    // for GETGF. The CALLF's count is 10 bytes on, its hint's place 12. (The room for
                    // the push is looked at where something is pushed.)
                    if (!asksHost) {
                        const ESValue &g = globals[operand16(code + pc)].value;
                        if (g.tag == TagObject) {
                            const ESObject *const o = g.object;
                            const ESClass *const k = o->klass;
                            ESAtom *const a = ATOM(operand16(code + pc + 2));
                            const ESProperty *p = nullptr;
                            if (k->baseRead) {
                                p = hintedMethod(block, pc + 12, o, a);
                            } else if (k == stringClass && a != ESAtom::length) {
                                p = hintedMethod(block, pc + 12, o, a);
                                const ESCode *inlineCode;
                                uint32_t c;
                                if (p && p->value.tag == TagObject && (inlineCode = p->value.object->callCode) &&
                                    inlineCode->inlineForm == ESCode::CharacterOfCode &&
                                    operand16(code + pc + 10) == 1 && ACC_TAG == TagNumber && latin1Code(ACC_NUMBER, c)) {
                                    if (ESAtom *const ch = ESAtom::cachedCharacters[c]) {
                                        SET_ACC(ESValue::fromAtom(ch));
                                        pc += 12;
                                        NEXT_PURE;
                                    }
                                }
                            }
                            const ESCode *quickCode;
                            if (p && p->value.tag == TagObject && (quickCode = p->value.object->callCode) &&
                                quickCode->quickPlain) {
                                const int n = int(operand16(code + pc + 10));
                                if (STACK_ROOM(std::max(0, quickCode->paramCount - n) + 2)) {
                                    STORE_ACC(STACK_AT(0));
                                    SP_ADD(1);
                                    const ESValue receiver = g;
                                    if (quickCode->quick(this, receiver, n, top - n)) {
                                        pc += 12;
                                        SP_ADD(-n);
                                        SET_ACC(STACK_AT(0));
                                        NEXT_PURE;
                                    }
                                    // (declined: nothing done, the last argument back where it was)
                                    SP_ADD(-1);
                                }
                            }
                        }
                    }
#endif
                    ON_TO_GENERAL(4);
                }
                case OP_ADDG: OPLABEL(ADDG) {
                    // a number + a global that holds a number: the GETG and ADD after it in one step;
                    // else straight on to them, as for GETGF (nothing is pushed: no room asked)
                    if (!asksHost) {
                        const ESValue &g = globals[operand16(code + pc)].value;
                        if (ACC_TAG == TagNumber && g.tag == TagNumber) {
                            SET_ACC_NUMBER(ACC_NUMBER + g.number);
                            pc += 6;
                            NEXT_PURE;
                        }
                    }
                    ON_TO_GENERAL(2);
                }
                case OP_GETF: OPLABEL(GETF) {
                    // the base read of an object of the engine's own classes reads in place (where
                    // the hint serves, the counter moves after it)
                    if (ACC_TAG == TagObject && ACC_OBJECT->klass->baseRead) {
                        if (const ESProperty *p = hintedOwn(block, pc + 2, ACC_OBJECT, ATOM(operand16(code + pc)))) {
                            SET_ACC(p->value);
                            pc += 2;
                            NEXT_PURE;
                        }
                    }
                    ESAtom *a = ATOM(U16());
                    if (ACC_TAG == TagObject && ACC_OBJECT->klass->baseRead) {
                        ESObject *const o = ACC_OBJECT;
                        // as findInChain, noting where the object itself has the name
                        const int own = o->find(a);
                        const ESProperty *p = nullptr;
                        if (own >= 0) {
                            SYNC();
                            storeNameHint(block, pc, own);
                            p = &o->properties[size_t(own)];
                        } else if (o->prototype) {
                            p = o->prototype->findInChain(a);
                        }
                        SET_ACC(p ? p->value : ESValue());
                        NEXT_PURE;
                    }
                    SYNC();
                    resultRegister = getProperty(this, resultRegister, a);
                    NEXT;
                }
                case OP_GETG: OPLABEL(GETG) PUSH_BY_OPERAND(globals[operand].value)
                case OP_GETA: OPLABEL(GETA) PUSH_BY_OPERAND(argumentBase[operand])
                case OP_GETL: OPLABEL(GETL) PUSH_BY_OPERAND(LOCAL_SLOT(operand))
                case OP_GETAM: OPLABEL(GETAM) PUSH_BY_OPERAND(FRAME_SLOT(operand))
                case OP_GETLM: OPLABEL(GETLM) PUSH_BY_OPERAND(FRAME_SLOT(argumentCount + int32_t(operand)))
                case OP_GETX: OPLABEL(GETX) {
                    ESAtom *a = toAtom(resultRegister);
                    POP();
                    resultRegister = getProperty(this, resultRegister, a);
                    NEXT;
                }
                case OP_PUTW: OPLABEL(PUTW) {
                    if (ESProperty *p = hintedName(this, block, pc + 2, ATOM(operand16(code + pc)))) {
                        pc += 2;
                        if (!(p->attributes & ReadOnly))
                            STORE_ACC(p->value);
                        LPOP();
                        NEXT_PURE;
                    }
                    ESAtom *a = ATOM(U16());
                    if (writeNameInPlace(this, block, pc, a, ACC_VALUE)) {
                        LPOP();
                        NEXT_PURE;
                    }
                    SYNC();
                    assign(a, resultRegister);
                    POP();
                    NEXT;
                }
                case OP_PUTF: OPLABEL(PUTF) {
                    // the base write over a property the object has: in place (where the hint
                    // serves, the counter moves after it)
                    if (ACC_TAG == TagObject && ACC_OBJECT->klass->baseAccess) {
                        if (ESProperty *p = hintedOwn(block, pc + 2, ACC_OBJECT, ATOM(operand16(code + pc)))) {
                            pc += 2;
                            if (!(p->attributes & ReadOnly))
                                p->value = STACK_AT(-1);
                            SET_ACC(STACK_AT(-2));
                            SP_ADD(-2);
                            NEXT_PURE;
                        }
                    }
                    ESAtom *a = ATOM(U16());
                    if (ACC_TAG == TagObject && ACC_OBJECT->klass->baseAccess) {
                        ESObject *target = ACC_OBJECT;
                        const int i = target->find(a);
                        if (i >= 0) {
                            SYNC();
                            storeNameHint(block, pc, i);
                            ESProperty &p = target->properties[size_t(i)];
                            if (!(p.attributes & ReadOnly))
                                p.value = STACK_AT(-1);
                            SET_ACC(STACK_AT(-2));
                            SP_ADD(-2);
                            NEXT_PURE;
                        }
                    }
                    SYNC();
                    ESValue o = resultRegister;
                    ESValue v = stack[stackPointer - 1];
                    resultRegister = stack[stackPointer - 2];
                    stackPointer -= 2;
                    toObject(o);
                    put(o.object, a, v);
                    NEXT;
                }
                case OP_ADDWN: OPLABEL(ADDWN) {
                    // name = name + k where the read of the GETW after it finds the name by its hint,
                    // holding a number: the GETW, ADDN and PUTW that follow in one step (the write goes
                    // to the entry the read finds, as nothing runs between them); else straight on to
                    // them, so that a host asked after every instruction sees those three alone.
                    if (!asksHost) {
                        ESProperty *p = hintedName(this, block, pc + 7, ATOM(operand16(code + pc)));
                        if (p && p->value.tag == TagNumber) {
                            if (!(p->attributes & ReadOnly))
                                p->value.number += block->numbers[operand16(code + pc + 2)];
#if defined(__GNUC__)
                            // a return of the same name right after it, to a caller in this loop (the
                            // usual counter): the entry just written is what RETW would read
                            if (code[pc + 13] == OP_RETW && operand16(code + pc + 14) == operand16(code + pc) &&
                                CALLER_IN_LOOP) {
                                // (the return of RET to a caller in this loop, its test made)
                                SET_ACC(p->value);
                                top = argumentBase;
                                RESTORE_CALLER();
                                goto *pure[(++pc, code[pc - 1])];
                            }
#endif
                            pc += 13;
                            NEXT_PURE;
                        }
                    }
                    ON_TO_GENERAL(4);
                }
    // A variable compared with a number and the jump on it (see generateSlotAndNumberJump), where the
    // variable holds a number: the load, NUM and jump after it in one step, to the jump's target or
    // past the jump; else straight on to them, so that a host asked after every instruction sees
    // those three alone.
#define SLOT_AND_NUMBER_JUMP(slot, test)                                                                \
    {                                                                                                   \
        if (!asksHost) {                                                                                \
            const ESValue &v = (slot);                                                                  \
            if (v.tag == TagNumber) {                                                                   \
                const double a = v.number, b = block->numbers[operand16(code + pc + 2)];                \
                if (test)                                                                               \
                    pc = int32_t(operand16(code + pc + 11));                                            \
                else                                                                                    \
                    pc += 13;                                                                           \
                NEXT_PURE;                                                                              \
            }                                                                                           \
        }                                                                                               \
        ON_TO_GENERAL(4);                                                                               \
    }
                case OP_JGLTN: OPLABEL(JGLTN) SLOT_AND_NUMBER_JUMP(globals[operand16(code + pc)].value, ES_USUALLY(a < b))
                case OP_JALTN: OPLABEL(JALTN) SLOT_AND_NUMBER_JUMP(argumentBase[operand16(code + pc)], ES_USUALLY(a < b))
                case OP_JANLTN: OPLABEL(JANLTN) SLOT_AND_NUMBER_JUMP(argumentBase[operand16(code + pc)], !(a < b))
                case OP_JAEQN: OPLABEL(JAEQN) SLOT_AND_NUMBER_JUMP(argumentBase[operand16(code + pc)], a == b)
                case OP_JANEN: OPLABEL(JANEN) SLOT_AND_NUMBER_JUMP(argumentBase[operand16(code + pc)], !(a == b))
#undef SLOT_AND_NUMBER_JUMP
    // The same with null: an argument equal to it (null or undefined) or not, no conversion asked.
#define ARGUMENT_AND_NULL_JUMP(test)                                                                    \
    {                                                                                                   \
        if (!asksHost) {                                                                                \
            const bool nullish = argumentBase[operand16(code + pc)].tag <= TagNull;                     \
            if (test)                                                                                   \
                pc = int32_t(operand16(code + pc + 7));                                                 \
            else                                                                                        \
                pc += 9;                                                                                \
            NEXT_PURE;                                                                                  \
        }                                                                                               \
        ON_TO_GENERAL(2);                                                                               \
    }
                case OP_JAEQNULL: OPLABEL(JAEQNULL) ARGUMENT_AND_NULL_JUMP(nullish)
                case OP_JANENULL: OPLABEL(JANENULL) ARGUMENT_AND_NULL_JUMP(!nullish)
#undef ARGUMENT_AND_NULL_JUMP
                case OP_RETW: OPLABEL(RETW) {
                    // return name to a caller in this loop where the read of the GETW after it finds
                    // the name by its hint: the value straight to the return; else straight on to the
                    // GETW and RET, so that a host asked after every instruction sees those alone.
#if defined(__GNUC__)
                    if (!asksHost && CALLER_IN_LOOP) {
                        if (const ESProperty *p = hintedName(this, block, pc + 5, ATOM(operand16(code + pc)))) {
                            SET_ACC(p->value);
                            goto op_RET;
                        }
                    }
#endif
                    ON_TO_GENERAL(2);
                }
    // The writes by operand, which move the counter once, as the pushes by operand do.
#define STORE_BY_OPERAND(slot)                                                                          \
    {                                                                                                   \
        const uint32_t operand = operand16(code + pc);                                                  \
        STORE_ACC(slot);                                                                                \
        LPOP();                                                                                         \
        pc += 2;                                                                                        \
        NEXT_PURE;                                                                                      \
    }
                case OP_PUTG: OPLABEL(PUTG) STORE_BY_OPERAND(globals[operand].value)
                case OP_PUTA: OPLABEL(PUTA) STORE_BY_OPERAND(argumentBase[operand])
                case OP_PUTL: OPLABEL(PUTL) STORE_BY_OPERAND(LOCAL_SLOT(operand))
                case OP_PUTAM: OPLABEL(PUTAM) STORE_BY_OPERAND(FRAME_SLOT(operand))
                case OP_PUTLM: OPLABEL(PUTLM) STORE_BY_OPERAND(FRAME_SLOT(argumentCount + int32_t(operand)))
#undef STORE_BY_OPERAND
                case OP_PUTX: OPLABEL(PUTX) {
                    ESValue k = resultRegister;
                    ESValue o = stack[stackPointer - 1];
                    ESValue v = stack[stackPointer - 2];
                    resultRegister = stack[stackPointer - 3];
                    stackPointer -= 3;
                    toObject(o);
                    ESAtom *a = toAtom(k);
                    put(o.object, a, v);
                    NEXT;
                }
                // Numbers on both sides take the short way; anything else goes through arithmetic().
#define NUMERIC_BINARY(expression)                                                                      \
    {                                                                                                   \
        const unsigned op = code[pc - 1];                                                               \
        const ESValue &left = (SP_ADD(-1), STACK_AT(0));                                                \
        if (left.tag == TagNumber && ACC_TAG == TagNumber) {                                            \
            const double l = left.number, r = ACC_NUMBER;                                               \
            SET_ACC_NUMBER((expression));                                                               \
            NEXT_PURE;                                                                                  \
        }                                                                                               \
        SYNC();                                                                                         \
        arithmetic(this, int(op), ESValue(left), resultRegister);                                       \
        NEXT;                                                                                           \
    }
#define BITWISE_BINARY(expression)                                                                      \
    {                                                                                                   \
        const unsigned op = code[pc - 1];                                                               \
        const ESValue &left = (SP_ADD(-1), STACK_AT(0));                                                \
        if (left.tag == TagNumber && ACC_TAG == TagNumber) {                                            \
            const int32_t a = numberToInt32(left.number), b = numberToInt32(ACC_NUMBER);                \
            SET_ACC_NUMBER(double(expression));                                                         \
            NEXT_PURE;                                                                                  \
        }                                                                                               \
        SYNC();                                                                                         \
        arithmetic(this, int(op), ESValue(left), resultRegister);                                       \
        NEXT;                                                                                           \
    }
                case OP_ADD: OPLABEL(ADD) {
                    // (the stack's top moved after the sum, which reads the left value where it is)
                    if (STACK_AT(-1).tag == TagNumber && ACC_TAG == TagNumber) {
                        SET_ACC_NUMBER(STACK_AT(-1).number + ACC_NUMBER);
                        SP_ADD(-1);
                        NEXT_PURE;
                    }
                    const ESValue &left = (SP_ADD(-1), STACK_AT(0));
                    // a piece appended in place, which cannot fail, on the local copies
                    if (left.tag == TagString) {
                        ESValue joined;
                        if (ACC_TAG == TagAtom ? appendInPlace(left.stringPtr, ACC_ATOM, joined)
                                               : ACC_TAG == TagString && appendInPlace(left, ACC_VALUE, joined)) {
                            SET_ACC(joined);
                            NOTE_ALLOCATION();
                            NEXT_PURE;
                        }
                    }
                    SYNC();
                    // two strings, the usual step of building a text, without the general add (it
                    // runs nothing: on as after a computation, with the new text counted)
                    if (left.isString() && resultRegister.isString()) {
                        resultRegister = concatenate(ESValue(left), resultRegister);
                        SET_ACC(resultRegister);
                        NOTE_ALLOCATION();
                        NEXT_PURE;
                    }
                    addSlow(this, ESValue(left), resultRegister);
                    NEXT;
                }
                case OP_SUB: OPLABEL(SUB) NUMERIC_BINARY(l - r)
                case OP_MUL: OPLABEL(MUL) NUMERIC_BINARY(l * r)
                case OP_DIV: OPLABEL(DIV) NUMERIC_BINARY(l / r)
                case OP_MOD: OPLABEL(MOD) NUMERIC_BINARY(esRemainder(l, r))
                case OP_BITAND: OPLABEL(BITAND) BITWISE_BINARY(a & b)
                case OP_BITOR: OPLABEL(BITOR) BITWISE_BINARY(a | b)
                case OP_BITXOR: OPLABEL(BITXOR) BITWISE_BINARY(a ^ b)
                case OP_SHL: OPLABEL(SHL) BITWISE_BINARY(int32_t(uint32_t(a) << (b & 31)))
                case OP_SHR: OPLABEL(SHR) BITWISE_BINARY(a >> (b & 31))
                case OP_USHR: OPLABEL(USHR) BITWISE_BINARY(uint32_t(a) >> (b & 31))
#undef BITWISE_BINARY
#undef NUMERIC_BINARY
    // The operation with a number constant on the right; other values go the general way, from
    // where NUM and the operation would have left them.
#define NUMBER_OPERAND(opcode, expression)                                                              \
    {                                                                                                   \
        if (ACC_TAG == TagNumber) {                                                                     \
            const double r = block->numbers[operand16(code + pc)];                                      \
            const double l = ACC_NUMBER;                                                                \
            SET_ACC_NUMBER((expression));                                                               \
            pc += 2;                                                                                    \
            NEXT_PURE;                                                                                  \
        }                                                                                               \
        const double r = block->numbers[U16()];                                                         \
        SYNC();                                                                                         \
        PUSH(ESValue::fromNumber(r));                                                                   \
        const ESValue left = stack[--stackPointer];                                                     \
        arithmetic(this, (opcode), left, resultRegister);                                               \
        NEXT;                                                                                           \
    }
                case OP_ADDN: OPLABEL(ADDN) NUMBER_OPERAND(OP_ADD, l + r)
                case OP_SUBN: OPLABEL(SUBN) NUMBER_OPERAND(OP_SUB, l - r)
                case OP_MULN: OPLABEL(MULN) NUMBER_OPERAND(OP_MUL, l * r)
                case OP_DIVN: OPLABEL(DIVN) NUMBER_OPERAND(OP_DIV, l / r)
                case OP_MODIN: OPLABEL(MODIN) {
                    // a whole number's remainder by the divisor that the compiler found whole and in
                    // range, without the divisor's tests; anything else as MODN takes it
                    if (ACC_TAG == TagNumber) {
                        const double l = ACC_NUMBER;
                        int64_t whole;
                        if (wholeNumber64(l, whole)) {
                            const int64_t r = whole % int64_t(block->numbers[operand16(code + pc)]);
                            SET_ACC_NUMBER(r == 0 ? copySign(0.0, l) : double(r));
                            pc += 2;
                            NEXT_PURE;
                        }
                    }
                }
                    [[fallthrough]];
                case OP_MODN: OPLABEL(MODN) NUMBER_OPERAND(OP_MOD, esRemainder(l, r))
                case OP_NADD: OPLABEL(NADD) {
                    // number + value: two numbers added as ADDN adds them, else the general addition
                    // with the number on the left
                    if (ACC_TAG == TagNumber) {
                        const double l = block->numbers[operand16(code + pc)];
                        pc += 2;
                        SET_ACC_NUMBER(l + ACC_NUMBER);
                        NEXT_PURE;
                    }
                    const double l = block->numbers[U16()];
                    SYNC();
                    addSlow(this, ESValue::fromNumber(l), resultRegister);
                    NEXT;
                }
    // The same for the bitwise and shift operators, on both sides' 32-bit integers a and b.
#define BITWISE_NUMBER_OPERAND(opcode, expression)                                                      \
    NUMBER_OPERAND((opcode), ([&] {                                                                     \
                       const int32_t a = numberToInt32(l), b = numberToInt32(r);                        \
                       return double(expression);                                                       \
                   }()))
                case OP_BITANDN: OPLABEL(BITANDN) BITWISE_NUMBER_OPERAND(OP_BITAND, a & b)
                case OP_BITORN: OPLABEL(BITORN) BITWISE_NUMBER_OPERAND(OP_BITOR, a | b)
                case OP_BITXORN: OPLABEL(BITXORN) BITWISE_NUMBER_OPERAND(OP_BITXOR, a ^ b)
                case OP_SHLN: OPLABEL(SHLN) BITWISE_NUMBER_OPERAND(OP_SHL, int32_t(uint32_t(a) << (b & 31)))
                case OP_SHRN: OPLABEL(SHRN) BITWISE_NUMBER_OPERAND(OP_SHR, a >> (b & 31))
                case OP_USHRN: OPLABEL(USHRN) BITWISE_NUMBER_OPERAND(OP_USHR, uint32_t(a) >> (b & 31))
#undef BITWISE_NUMBER_OPERAND
#undef NUMBER_OPERAND
                case OP_ADDX: OPLABEL(ADDX) case OP_SUBX: OPLABEL(SUBX) case OP_MULX: OPLABEL(MULX)
                case OP_DIVX: OPLABEL(DIVX) case OP_MODX: OPLABEL(MODX) case OP_BITANDX: OPLABEL(BITANDX)
                case OP_BITORX: OPLABEL(BITORX) case OP_BITXORX: OPLABEL(BITXORX) case OP_SHLX: OPLABEL(SHLX)
                case OP_SHRX: OPLABEL(SHRX) case OP_USHRX: OPLABEL(USHRX) {
                    const unsigned op = code[pc - 1];
                    // v o k -> r: o[k] = o[k] op v
                    ESAtom *a = toAtom(resultRegister);
                    ESValue o = stack[stackPointer - 1];
                    ESValue v = stack[stackPointer - 2];
                    stackPointer -= 2;
                    toObject(o);
                    ESValue r = get(o.object, a);
                    const ESValue left = r;
                    r = v;
                    arithmetic(this, int(op) - 1, left, r);
                    put(o.object, a, r);
                    resultRegister = r;
                    NEXT;
                }
                // The usual loop counters, numbers in slots of their own kind: one in place without
                // asking which slot; anything else the way of the other forms.
#define INCREMENT_IN_PLACE(slotOf)                                                                      \
    {                                                                                                   \
        ESValue &counter = slotOf(operand16(code + pc));                                                \
        if (counter.tag == TagNumber) {                                                                 \
            pc += 2;                                                                                    \
            counter.number += 1;                                                                        \
            NEXT_PURE;                                                                                  \
        }                                                                                               \
        goto incrementOrDecrement;                                                                      \
    }
#define GLOBAL_SLOT(i) globals[(i)].value
#define ARGUMENT_SLOT(i) argumentBase[(i)]
                case OP_INCG: OPLABEL(INCG) INCREMENT_IN_PLACE(GLOBAL_SLOT)
                case OP_INCA: OPLABEL(INCA) INCREMENT_IN_PLACE(ARGUMENT_SLOT)
                case OP_INCL: OPLABEL(INCL) INCREMENT_IN_PLACE(LOCAL_SLOT)
#undef INCREMENT_IN_PLACE
#undef GLOBAL_SLOT
#undef ARGUMENT_SLOT
                case OP_DECG: OPLABEL(DECG)
                case OP_DECA: OPLABEL(DECA) case OP_DECL: OPLABEL(DECL)
                case OP_INCM: OPLABEL(INCM) case OP_DECAM: OPLABEL(DECAM) case OP_INCLM: OPLABEL(INCLM)
                case OP_DECLM: OPLABEL(DECLM) {
                incrementOrDecrement:
                    const unsigned op = code[pc - 1];
                    const uint32_t i = U16();
                    ESValue *slot;
                    switch (op) {
                    case OP_INCG: case OP_DECG: slot = &globals[i].value; break;
                    case OP_INCA: case OP_DECA: slot = &argumentBase[i]; break;
                    case OP_INCL: case OP_DECL: slot = &LOCAL_SLOT(i); break;
                    case OP_INCM: case OP_DECAM: slot = &FRAME_SLOT(i); break;
                    default: slot = &FRAME_SLOT(argumentCount + int32_t(i)); break;
                    }
                    const bool inc = op == OP_INCG || op == OP_INCA || op == OP_INCL || op == OP_INCM || op == OP_INCLM;
                    if (slot->tag == TagNumber) {
                        slot->number += inc ? 1 : -1;
                        NEXT_PURE;
                    }
                    SYNC();
                    {
                        ESValue v = *slot;
                        convertToNumber(v);
                        // the conversion may run script code that moves the frame's storage
                        switch (op) {
                        case OP_INCG: case OP_DECG: slot = &globalObject->properties[i].value; break;
                        case OP_INCM: case OP_DECAM: slot = &FRAME_SLOT(i); break;
                        case OP_INCLM: case OP_DECLM: slot = &FRAME_SLOT(argumentCount + int32_t(i)); break;
                        default: break;
                        }
                        *slot = v;
                    }
                    slot->number += inc ? 1 : -1;
                    NEXT;
                }
                case OP_PREINCX: OPLABEL(PREINCX) case OP_POSTINCX: OPLABEL(POSTINCX)
                case OP_PREDECX: OPLABEL(PREDECX) case OP_POSTDECX: OPLABEL(POSTDECX) {
                    const unsigned op = code[pc - 1];
                    ESAtom *a = toAtom(resultRegister);
                    ESValue v;
                    lookup(a, v);
                    const double old = toNumber(v);
                    const double now = (op == OP_PREINCX || op == OP_POSTINCX) ? old + 1 : old - 1;
                    assign(a, ESValue::fromNumber(now));
                    resultRegister = ESValue::fromNumber(op == OP_PREINCX || op == OP_PREDECX ? now : old);
                    NEXT;
                }
                case OP_PREINCE: OPLABEL(PREINCE) case OP_POSTINCE: OPLABEL(POSTINCE)
                case OP_PREDECE: OPLABEL(PREDECE) case OP_POSTDECE: OPLABEL(POSTDECE) {
                    const unsigned op = code[pc - 1];
                    ESAtom *a = toAtom(resultRegister);
                    POP();
                    toObject(resultRegister);
                    ESObject *o = resultRegister.object;
                    const double old = toNumber(get(o, a));
                    const double now = (op == OP_PREINCE || op == OP_POSTINCE) ? old + 1 : old - 1;
                    put(o, a, ESValue::fromNumber(now));
                    resultRegister = ESValue::fromNumber(op == OP_PREINCE || op == OP_PREDECE ? now : old);
                    NEXT;
                }
                case OP_DELETEW: OPLABEL(DELETEW) PUSH(ESValue::fromBool(deleteName(ATOM(U16())))); NEXT;
                case OP_DELETEX: OPLABEL(DELETEX) {
                    ESValue k = resultRegister;
                    POP();
                    toObject(resultRegister);
                    resultRegister = ESValue::fromBool(resultRegister.object->deleteProperty(toAtom(k)));
                    NEXT;
                }
                case OP_LT: OPLABEL(LT) case OP_LE: OPLABEL(LE) {
                    const unsigned op = code[pc - 1];
                    const ESValue left = (SP_ADD(-1), STACK_AT(0));
                    int r;
                    if (left.tag == TagNumber && ACC_TAG == TagNumber) {
                        const double a = left.number, b = ACC_NUMBER;
                        r = isNaNBits(a) || isNaNBits(b) ? -1 : int(op == OP_LE ? a <= b : a < b);
                        SET_ACC(r < 0 ? ESValue() : ESValue::fromBool(r == 1));
                        NEXT_PURE;
                    }
                    SYNC();
                    r = lessThan(this, left, resultRegister, op == OP_LE);
                    resultRegister = r < 0 ? ESValue() : ESValue::fromBool(r == 1);
                    NEXT;
                }
                case OP_EQ: OPLABEL(EQ) case OP_NE: OPLABEL(NE) {
                    const unsigned op = code[pc - 1];
                    const ESValue left = (SP_ADD(-1), STACK_AT(0));
                    const int quick = quickEquals(left, ACC_VALUE);
                    if (quick < 0) {
                        SYNC();
                        const bool eq = looseEquals(left, resultRegister);
                        resultRegister = ESValue::fromBool(op == OP_EQ ? eq : !eq);
                        NEXT;
                    }
                    SET_ACC(ESValue::fromBool(op == OP_EQ ? quick == 1 : quick == 0));
                    NEXT_PURE;
                }
                case OP_IDENTITY: OPLABEL(IDENTITY) {
                    const ESValue left = stack[--stackPointer];
                    resultRegister = ESValue::fromBool(strictEquals(left, resultRegister));
                    NEXT;
                }
                case OP_LOGNOT: OPLABEL(LOGNOT) {
                    const ESValue v = ACC_VALUE;
                    SET_ACC(ESValue::fromBool(!toBoolean(v)));
                    NEXT_PURE;
                }
                case OP_BITNOT: OPLABEL(BITNOT)
                    resultRegister = ESValue::fromNumber(double(~toInt32Fast(this, resultRegister)));
                    NEXT;
                case OP_POS: OPLABEL(POS) convertToNumber(resultRegister); NEXT;
                case OP_NEG: OPLABEL(NEG)
                    convertToNumber(resultRegister);
                    resultRegister.number = -resultRegister.number;
                    NEXT;
                case OP_LOGAND: OPLABEL(LOGAND) case OP_LOGOR: OPLABEL(LOGOR) {
                    const unsigned op = code[pc - 1];
                    const uint32_t target = U16();
                    const bool b = toBoolean(resultRegister);
                    if (b == (op == OP_LOGAND))
                        POP();
                    else
                        pc = int32_t(target);
                    NEXT;
                }
                case OP_J: OPLABEL(J) pc = int32_t(U16()); NEXT_PURE;
                case OP_JT: OPLABEL(JT) case OP_JF: OPLABEL(JF) {
                    const unsigned op = code[pc - 1];
                    const uint32_t target = U16();
                    const ESValue v = ACC_VALUE;
                    const bool b = v.tag == TagBoolean ? v.number != 0 : toBoolean(v);
                    LPOP();
                    if (b == (op == OP_JT))
                        pc = int32_t(target);
                    NEXT_PURE;
                }
                case OP_JT_DROP: OPLABEL(JT_DROP) {
                    const uint32_t target = U16();
                    if (toBoolean(resultRegister)) {
                        POP();
                        POP();
                        pc = int32_t(target);
                    } else {
                        POP();
                    }
                    NEXT;
                }
                // A comparison and the jump on its outcome, each with its own code (the kind is
                // known where it is written). A NaN makes every comparison false: JLT and JLE do
                // not jump, JNLT and JNLE do.
#define COMPARE_AND_JUMP(orEqual, onTrue)                                                               \
    {                                                                                                   \
        const uint32_t target = U16();                                                                  \
        const ESValue left = STACK_AT(-1);                                                              \
        if (left.tag == TagNumber && ACC_TAG == TagNumber) {                                            \
            const double a = left.number, b = ACC_NUMBER;                                               \
            const bool holds = (orEqual) ? a <= b : a < b;                                              \
            SET_ACC(STACK_AT(-2));                                                                      \
            SP_ADD(-2);                                                                                 \
            if (holds == (onTrue))                                                                      \
                pc = int32_t(target);                                                                   \
            NEXT_PURE;                                                                                  \
        }                                                                                               \
        SYNC();                                                                                         \
        const int r = lessThan(this, left, resultRegister, (orEqual));                                  \
        resultRegister = stack[stackPointer - 2];                                                       \
        stackPointer -= 2;                                                                              \
        if ((r == 1) == (onTrue))                                                                       \
            pc = int32_t(target);                                                                       \
        NEXT;                                                                                           \
    }
                case OP_JLT: OPLABEL(JLT) COMPARE_AND_JUMP(false, true)
                case OP_JNLT: OPLABEL(JNLT) COMPARE_AND_JUMP(false, false)
                case OP_JLE: OPLABEL(JLE) COMPARE_AND_JUMP(true, true)
                case OP_JNLE: OPLABEL(JNLE) COMPARE_AND_JUMP(true, false)
#undef COMPARE_AND_JUMP
#define EQUAL_AND_JUMP(onEqual)                                                                         \
    {                                                                                                   \
        const uint32_t target = U16();                                                                  \
        const ESValue left = STACK_AT(-1);                                                              \
        if (const int eq = quickEquals(left, ACC_VALUE); eq >= 0) {                                     \
            SET_ACC(STACK_AT(-2));                                                                      \
            SP_ADD(-2);                                                                                 \
            if ((eq == 1) == (onEqual))                                                                 \
                pc = int32_t(target);                                                                   \
            NEXT_PURE;                                                                                  \
        }                                                                                               \
        SYNC();                                                                                         \
        const bool eq = looseEquals(left, resultRegister);                                              \
        resultRegister = stack[stackPointer - 2];                                                       \
        stackPointer -= 2;                                                                              \
        if (eq == (onEqual))                                                                            \
            pc = int32_t(target);                                                                       \
        NEXT;                                                                                           \
    }
                case OP_JEQ: OPLABEL(JEQ) EQUAL_AND_JUMP(true)
                case OP_JNE: OPLABEL(JNE) EQUAL_AND_JUMP(false)
#undef EQUAL_AND_JUMP
                // A return allocates nothing: the caller goes on as after an instruction on the
                // local copies.
                case OP_RETU: OPLABEL(RETU)
                    LPUSH(ESValue());
                    [[fallthrough]];
                case OP_RET: OPLABEL(RET)
                    if (CALLER_IN_LOOP) {
#if defined(__GNUC__)
                        // (the stack pointer on the local copy alone)
                        top = argumentBase;
                        RESTORE_CALLER();
                        // (the counter moved before the read, which then takes it with an offset)
                        goto *pure[(++pc, code[pc - 1])];
#else
                        LEAVE_INLINE_FRAME();
                        NEXT_PURE;
#endif
                    }
                    // the usual end of a call of a repeated call (a number, nothing owed): its
                    // steps in place, and the next call on the same copies of the registers
                    if (repeat && ACC_TAG == TagNumber && !slowStep && handlers.size() == level.handlerBase &&
                        repeat->quickAgain(ACC_NUMBER)) {
                        stackPointer = repeat->frameEnd();
                        SET_STACK_INDEX(stackPointer);
                        SET_ACC(repeat->callerTop());
                        pc = 0;
                        FIRST_QUICK;
                    }
                    SYNC();
                    if (repeat) {
                        // the end of a call of a repeated call: the next one starts as execute would
                        if (handlers.size() > level.handlerBase)
                            handlers.resize(level.handlerBase);
                        if (!repeat->again())
                            return;
                        if (asksHost && !keepRunning())
                            throw ESStopRequest();
                        firstLook = m_noCollect == 0;
                        SET_SLOW_STEP(firstLook || asksHost);
                        // the same code over a frame in the same place
                        pc = 0;
                        FIRST_INSTRUCTION;
                    }
                    return;
                case OP_THROW: OPLABEL(THROW)
                    throw ESException(resultRegister);
                case OP_TRY: OPLABEL(TRY)
                    handlers.push_back(
                        ESTryHandler{int32_t(U16()), stackPointer, scopeChain, resultRegister, inlineFrames.end()});
                    NEXT;
                case OP_ENDTRY: OPLABEL(ENDTRY)
                    if (OWN_HANDLER)
                        handlers.pop_back();
                    NEXT;
                case OP_CATCHSCOPE: OPLABEL(CATCHSCOPE) {
                    ESObject *scope = newObject(nullptr, objectClass);
                    scope->append(ATOM(U16()), DontDelete, resultRegister);
                    ESObject *node = allocObject();
                    node->scope = scopeChain;
                    node->value = ESValue::fromObject(scope);
                    scopeChain = node;
                    POP();
                    NEXT;
                }
                case OP_DUP2: OPLABEL(DUP2) {
                    const ESValue o = STACK_AT(-1);
                    const ESValue k = ACC_VALUE;
                    LPUSH(o);
                    LPUSH(k);
                    NEXT_PURE;
                }
                case OP_PUTXV: OPLABEL(PUTXV) {
                    const ESValue v = resultRegister;
                    ESValue k = stack[stackPointer - 1];
                    ESValue o = stack[stackPointer - 2];
                    stackPointer -= 2;
                    toObject(o);
                    put(o.object, toAtom(k), v);
                    NEXT;
                }
                case OP_ARGUMENTS: OPLABEL(ARGUMENTS)
                    PUSH(ESValue::fromObject(newArray(uint32_t(argumentCount), argumentBase)));
                    NEXT;
                default: OPLABEL(INC) OPLABEL(DEC) OPLABEL(UNUSED96) undefinedOpcode: {
                    QString listing;
                    listInstruction(globalObject, block, pc - 1, listing);
                    throw ESFatalError(QStringLiteral("undefined opcode: ") + listing);
                }
                }
                if (asksHost && !keepRunning())
                    throw ESStopRequest();
                collectIfDue();
            }
        } catch (const ESException &e) {
            // callers waiting in this loop whose callee has no try block open take the throw on
            while (CALLER_IN_LOOP && !OWN_HANDLER)
                LEAVE_INLINE_FRAME();
            if (handlers.size() == level.handlerBase)
                throw;
            // through a copy: the instruction counter stays in a register while instructions run
            int32_t resume;
            resumeAtHandler(handlers, resume, e.value);
            pc = resume;
        } catch (const std::bad_alloc &) {
            // Running out of memory is a script error; what the failed step would have made is gone.
            ESValue error;
            try {
                throwRangeError(QStringLiteral("out of memory"));
            } catch (const ESException &e) {
                error = e.value;
            }
            while (CALLER_IN_LOOP && !OWN_HANDLER)
                LEAVE_INLINE_FRAME();
            if (handlers.size() == level.handlerBase)
                throw ESException(error);
            int32_t resume;
            resumeAtHandler(handlers, resume, error);
            pc = resume;
        } catch (...) {
            // anything else leaves the loop: its callers go back as the ends of their calls would
            while (CALLER_IN_LOOP)
                LEAVE_INLINE_FRAME();
            throw;
        }
    }
#undef FRAME_SLOT
#undef LOCAL_SLOT
#undef OWN_HANDLER
#undef CALLER_IN_LOOP
#undef ATOM
#undef ENTER_CODE
#undef LEAVE_INLINE_FRAME
#undef RESTORE_CALLER
#undef ENTER_INLINE
#undef globals
#undef ACC_TAG
#undef ACC_NUMBER
#undef ACC_OBJECT
#undef ACC_VALUE
#undef SET_ACC
#undef STORE_ACC
#undef SET_ACC_NUMBER
#undef ES_LOOP_REGISTER
#undef ES_LOOP_BOUND
#undef STACK_AT
#undef SP_ADD
#undef STACK_FULL
#undef STACK_INDEX
#undef STACK_TOP
#undef SET_STACK_INDEX
#undef STACK_ROOM
#undef LPUSH_ROOM
#undef ENTER_QUICK
#undef QUICK_CALL_OF_SLOT
#undef ON_TO_GENERAL
#undef QUICK_FRAME
#undef QUICK_ACTIVATION
#undef NOTE_ALLOCATION
#undef SAVE_CALLER
#undef START_CALLEE
#undef FIRST_QUICK
#undef SYNC
#undef RELOAD
#undef LPUSH
#undef LPOP
#undef PUSH_BY_OPERAND
#undef OPLABEL
#undef NEXT
#undef FIRST_INSTRUCTION
#undef U16
#undef PUSH
#undef POP
}
