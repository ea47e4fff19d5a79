#include "script/ESCodeBlock.h"
#include "script/ESContext.h"
#include "script/ESNatives.h"

#include <cmath>
#include <new>
#include <typeinfo>
#include <unordered_set>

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
        c->tryHandlers.resize(handlerBase);
    }
};

inline int32_t toInt32Fast(ESContext *c, const ESValue &v)
{
    if (v.tag == TagNumber) {
        const double d = v.number;
        if (d >= -2147483648.0 && d <= 2147483647.0)
            return int32_t(d);
    }
    return c->toInt32(v);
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
        const int cmp = QString::compare(l.text(), r.text());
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
    default: r = std::fmod(a, b); break;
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
void ESContext::resumeAtHandler(std::vector<ESTryHandler> &handlers, int32_t &pc, const ESValue &thrown)
{
    const ESTryHandler h = handlers.back();
    handlers.pop_back();
    stackPointer = h.sp;
    scopeChain = h.scope;
    resultRegister = h.top;
    push(thrown);
    pc = h.pc;
}

void ESContext::execute(ESCodeBlock *block)
{
    if (!keepRunning())
        throw ESStopRequest();
    RunLevel level(this);
    // A plain context always answers true: only a class of its own is asked after every instruction.
    if (m_asksHost < 0)
        m_asksHost = typeid(*this) != typeid(ESContext);
    const bool asksHost = m_asksHost;
    std::vector<ESTryHandler> &handlers = tryHandlers;
    const uint8_t *code = block->code;
    const uint32_t *const lines = block->lines;
    ESAtom *const *atoms = block->atoms.data();
    // The activation forms of the slot instructions address the stack frame when the function keeps
    // its frame there (ESCodeBlock::namesCaptured).
    const bool inActivation = block->activationObject();
#define FRAME_SLOT(i) (inActivation ? scopeChain->value.object->properties[size_t(i)].value : argumentBase[(i)])
    int32_t pc = 0;
#define U16() (pc += 2, uint32_t(code[pc - 2]) << 8 | code[pc - 1])
#define PUSH(v)                                                                                         \
    do {                                                                                                \
        if (stackPointer >= stackCapacity)                                                              \
            stackOverflow();                                                                            \
        stack[stackPointer++] = resultRegister;                                                         \
        resultRegister = (v);                                                                           \
    } while (0)
#define POP() (resultRegister = stack[--stackPointer])
    for (;;) {
        try {
            for (;;) {
                currentLine = lines[pc];
                const unsigned op = code[pc++];
                switch (op) {
                case OP_NUM: PUSH(ESValue::fromNumber(block->numbers[U16()])); break;
                case OP_NUM_0: PUSH(ESValue::fromNumber(0)); break;
                case OP_NUM_1: PUSH(ESValue::fromNumber(1)); break;
                case OP_NUM_2: PUSH(ESValue::fromNumber(2)); break;
                case OP_NUM_3: PUSH(ESValue::fromNumber(3)); break;
                case OP_NUM_4: PUSH(ESValue::fromNumber(4)); break;
                case OP_NUM_M1: PUSH(ESValue::fromNumber(-1)); break;
                case OP_NULL: PUSH(ESValue::nullValue()); break;
                case OP_TRUE: PUSH(ESValue::fromBool(true)); break;
                case OP_FALSE: PUSH(ESValue::fromBool(false)); break;
                case OP_UNDEFINED: PUSH(ESValue()); break;
                case OP_THIS: PUSH(ESValue::fromObject(thisObject)); break;
                case OP_STR: PUSH(ESValue::fromAtom(atoms[U16()])); break;
                case OP_NEW: {
                    ESValue &f = resultRegister;
                    if (f.tag != TagObject || !f.object->constructCode)
                        throwTypeError(QStringLiteral("new must be given a constructor object"));
                    resultRegister = ESValue::fromObject(construct(f.object, 0, nullptr));
                    break;
                }
                case OP_NEWA: {
                    const int n = int(U16());
                    ESValue f = resultRegister;
                    if (f.tag != TagObject || !f.object->constructCode)
                        throwTypeError(QStringLiteral("new must be given a constructor object"));
                    ESObject *o = construct(f.object, n, stack + stackPointer - n);
                    stackPointer -= n;
                    resultRegister = ESValue::fromObject(o);
                    break;
                }
                case OP_DROP: POP(); break;
                case OP_DUP: PUSH(resultRegister); break;
                case OP_VOID: resultRegister = ESValue(); break;
                case OP_TYPEOF: resultRegister = typeOf(resultRegister); break;
                case OP_ENUM:
                    toObject(resultRegister);
                    resultRegister = ESValue::fromObject(enumerationObject(this, resultRegister.object));
                    break;
                case OP_NEXT: {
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
                    break;
                }
                case OP_CLOSURE: {
                    const uint32_t f = U16();
                    ESObject *fn = newObject(functionPrototype, functionClass);
                    fn->callCode = new ESCode(block->functions[f], this);
                    fn->constructCode = fn->callCode;
                    fn->append(ESAtom::length, DontEnum, ESValue::fromNumber(fn->callCode->paramCount));
                    ESObject *proto = newPlainObject();
                    fn->append(ESAtom::prototype, DontEnum, ESValue::fromObject(proto));
                    proto->append(ESAtom::constructor, DontEnum, ESValue::fromObject(fn));
                    PUSH(ESValue::fromObject(fn));
                    break;
                }
                case OP_MKARRAY: {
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
                    break;
                }
                case OP_NEWOBJ: PUSH(ESValue::fromObject(newPlainObject())); break;
                case OP_WITH: {
                    toObject(resultRegister);
                    ESObject *node = allocObject();
                    node->prototype = scopeChain;
                    node->value = resultRegister;
                    scopeChain = node;
                    POP();
                    break;
                }
                case OP_ENDWITH:
                    if (scopeChain)
                        scopeChain = scopeChain->prototype;
                    break;
                case OP_INITF: {
                    ESAtom *a = atoms[U16()];
                    ESObject *o = stack[--stackPointer].object;
                    put(o, a, resultRegister);
                    resultRegister = ESValue::fromObject(o);
                    break;
                }
                case OP_CALLW: {
                    ESAtom *a = atoms[U16()];
                    const int n = int(U16());
                    PUSH(resultRegister);
                    ESValue f;
                    ESObject *holder = lookup(a, f);
                    if (holder->klass == activationClass)
                        holder = globalObject;
                    checkCallable(this, f, n);
                    callFunction(f.object, holder, n);
                    break;
                }
                case OP_CALLF: {
                    ESAtom *a = atoms[U16()];
                    const int n = int(U16());
                    callMethod(this, resultRegister, a, n);
                    break;
                }
                case OP_CALLG: case OP_CALLA: case OP_CALLAM: case OP_CALLL: case OP_CALLLM: {
                    const uint32_t slot = U16();
                    const int n = int(U16());
                    ESValue f;
                    switch (op) {
                    case OP_CALLG: f = globalObject->properties[slot].value; break;
                    case OP_CALLA: f = argumentBase[slot]; break;
                    case OP_CALLAM: f = FRAME_SLOT(slot); break;
                    case OP_CALLL: f = argumentBase[argumentCount + int32_t(slot)]; break;
                    default: f = FRAME_SLOT(argumentCount + int32_t(slot)); break;
                    }
                    PUSH(resultRegister);
                    checkCallable(this, f, n);
                    callFunction(f.object, globalObject, n);
                    break;
                }
                case OP_CALLX: {
                    const int n = int(U16());
                    ESAtom *a = toAtom(resultRegister);
                    POP();
                    callMethod(this, resultRegister, a, n);
                    break;
                }
                case OP_CALLV: {
                    const int n = int(U16());
                    ESValue f = resultRegister;
                    checkCallable(this, f, n);
                    callFunction(f.object, globalObject, n);
                    break;
                }
                case OP_GETW: {
                    ESValue v;
                    lookup(atoms[U16()], v);
                    PUSH(v);
                    break;
                }
                case OP_GETF: resultRegister = getProperty(this, resultRegister, atoms[U16()]); break;
                case OP_GETG: PUSH(globalObject->properties[U16()].value); break;
                case OP_GETA: PUSH(argumentBase[U16()]); break;
                case OP_GETL: PUSH(argumentBase[argumentCount + int32_t(U16())]); break;
                case OP_GETAM: PUSH(FRAME_SLOT(U16())); break;
                case OP_GETLM: PUSH(FRAME_SLOT(argumentCount + int32_t(U16()))); break;
                case OP_GETX: {
                    ESAtom *a = toAtom(resultRegister);
                    POP();
                    resultRegister = getProperty(this, resultRegister, a);
                    break;
                }
                case OP_PUTW: assign(atoms[U16()], resultRegister); POP(); break;
                case OP_PUTF: {
                    ESAtom *a = atoms[U16()];
                    ESValue o = resultRegister;
                    ESValue v = stack[stackPointer - 1];
                    resultRegister = stack[stackPointer - 2];
                    stackPointer -= 2;
                    toObject(o);
                    put(o.object, a, v);
                    break;
                }
                case OP_PUTG: globalObject->properties[U16()].value = resultRegister; POP(); break;
                case OP_PUTA: argumentBase[U16()] = resultRegister; POP(); break;
                case OP_PUTL: argumentBase[argumentCount + int32_t(U16())] = resultRegister; POP(); break;
                case OP_PUTAM: FRAME_SLOT(U16()) = resultRegister; POP(); break;
                case OP_PUTLM: FRAME_SLOT(argumentCount + int32_t(U16())) = resultRegister; POP(); break;
                case OP_PUTX: {
                    ESValue k = resultRegister;
                    ESValue o = stack[stackPointer - 1];
                    ESValue v = stack[stackPointer - 2];
                    resultRegister = stack[stackPointer - 3];
                    stackPointer -= 3;
                    toObject(o);
                    ESAtom *a = toAtom(k);
                    put(o.object, a, v);
                    break;
                }
                case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_MOD: case OP_BITAND: case OP_BITOR:
                case OP_BITXOR: case OP_SHL: case OP_SHR: case OP_USHR: {
                    const ESValue &left = stack[--stackPointer];
                    if (left.tag == TagNumber && resultRegister.tag == TagNumber) {
                        const double l = left.number;
                        double &r = resultRegister.number;
                        switch (op) {
                        case OP_ADD: r = l + r; break;
                        case OP_SUB: r = l - r; break;
                        case OP_MUL: r = l * r; break;
                        case OP_DIV: r = l / r; break;
                        default: arithmetic(this, int(op), ESValue(left), resultRegister); break;
                        }
                    } else {
                        arithmetic(this, int(op), ESValue(left), resultRegister);
                    }
                    break;
                }
                case OP_ADDX: case OP_SUBX: case OP_MULX: case OP_DIVX: case OP_MODX: case OP_BITANDX:
                case OP_BITORX: case OP_BITXORX: case OP_SHLX: case OP_SHRX: case OP_USHRX: {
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
                    break;
                }
                case OP_INCG: case OP_DECG: case OP_INCA: case OP_DECA: case OP_INCL: case OP_DECL:
                case OP_INCM: case OP_DECAM: case OP_INCLM: case OP_DECLM: {
                    const uint32_t i = U16();
                    ESValue *slot;
                    switch (op) {
                    case OP_INCG: case OP_DECG: slot = &globalObject->properties[i].value; break;
                    case OP_INCA: case OP_DECA: slot = &argumentBase[i]; break;
                    case OP_INCL: case OP_DECL: slot = &argumentBase[argumentCount + int32_t(i)]; break;
                    case OP_INCM: case OP_DECAM: slot = &FRAME_SLOT(i); break;
                    default: slot = &FRAME_SLOT(argumentCount + int32_t(i)); break;
                    }
                    const bool inc = op == OP_INCG || op == OP_INCA || op == OP_INCL || op == OP_INCM || op == OP_INCLM;
                    if (slot->tag != TagNumber) {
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
                    break;
                }
                case OP_PREINCX: case OP_POSTINCX: case OP_PREDECX: case OP_POSTDECX: {
                    ESAtom *a = toAtom(resultRegister);
                    ESValue v;
                    lookup(a, v);
                    const double old = toNumber(v);
                    const double now = (op == OP_PREINCX || op == OP_POSTINCX) ? old + 1 : old - 1;
                    assign(a, ESValue::fromNumber(now));
                    resultRegister = ESValue::fromNumber(op == OP_PREINCX || op == OP_PREDECX ? now : old);
                    break;
                }
                case OP_PREINCE: case OP_POSTINCE: case OP_PREDECE: case OP_POSTDECE: {
                    ESAtom *a = toAtom(resultRegister);
                    POP();
                    toObject(resultRegister);
                    ESObject *o = resultRegister.object;
                    const double old = toNumber(get(o, a));
                    const double now = (op == OP_PREINCE || op == OP_POSTINCE) ? old + 1 : old - 1;
                    put(o, a, ESValue::fromNumber(now));
                    resultRegister = ESValue::fromNumber(op == OP_PREINCE || op == OP_PREDECE ? now : old);
                    break;
                }
                case OP_DELETEW: PUSH(ESValue::fromBool(deleteName(atoms[U16()]))); break;
                case OP_DELETEX: {
                    ESValue k = resultRegister;
                    POP();
                    toObject(resultRegister);
                    resultRegister = ESValue::fromBool(resultRegister.object->deleteProperty(toAtom(k)));
                    break;
                }
                case OP_LT: case OP_LE: {
                    const ESValue left = stack[--stackPointer];
                    const int r = lessThan(this, left, resultRegister, op == OP_LE);
                    resultRegister = r < 0 ? ESValue() : ESValue::fromBool(r == 1);
                    break;
                }
                case OP_EQ: case OP_NE: {
                    const ESValue left = stack[--stackPointer];
                    const bool eq = looseEquals(left, resultRegister);
                    resultRegister = ESValue::fromBool(op == OP_EQ ? eq : !eq);
                    break;
                }
                case OP_IDENTITY: {
                    const ESValue left = stack[--stackPointer];
                    resultRegister = ESValue::fromBool(strictEquals(left, resultRegister));
                    break;
                }
                case OP_LOGNOT: resultRegister = ESValue::fromBool(!toBoolean(resultRegister)); break;
                case OP_BITNOT: resultRegister = ESValue::fromNumber(double(~toInt32Fast(this, resultRegister))); break;
                case OP_POS: convertToNumber(resultRegister); break;
                case OP_NEG: convertToNumber(resultRegister); resultRegister.number = -resultRegister.number; break;
                case OP_LOGAND: case OP_LOGOR: {
                    const uint32_t target = U16();
                    const bool b = toBoolean(resultRegister);
                    if (b == (op == OP_LOGAND))
                        POP();
                    else
                        pc = int32_t(target);
                    break;
                }
                case OP_J: pc = int32_t(U16()); break;
                case OP_JT: case OP_JF: {
                    const uint32_t target = U16();
                    const bool b = resultRegister.tag == TagBoolean ? resultRegister.number != 0 : toBoolean(resultRegister);
                    POP();
                    if (b == (op == OP_JT))
                        pc = int32_t(target);
                    break;
                }
                case OP_JT_DROP: {
                    const uint32_t target = U16();
                    if (toBoolean(resultRegister)) {
                        POP();
                        POP();
                        pc = int32_t(target);
                    } else {
                        POP();
                    }
                    break;
                }
                case OP_JLT: {
                    const uint32_t target = U16();
                    const ESValue left = stack[stackPointer - 1];
                    const int r = lessThan(this, left, resultRegister, false);
                    resultRegister = stack[stackPointer - 2];
                    stackPointer -= 2;
                    if (r == 1)
                        pc = int32_t(target);
                    break;
                }
                case OP_RET:
                    return;
                case OP_RETU:
                    PUSH(ESValue());
                    return;
                case OP_THROW:
                    throw ESException(resultRegister);
                case OP_TRY:
                    handlers.push_back(ESTryHandler{int32_t(U16()), stackPointer, scopeChain, resultRegister});
                    break;
                case OP_ENDTRY:
                    if (handlers.size() > level.handlerBase)
                        handlers.pop_back();
                    break;
                case OP_CATCHSCOPE: {
                    ESObject *scope = newObject(nullptr, objectClass);
                    scope->append(atoms[U16()], DontDelete, resultRegister);
                    ESObject *node = allocObject();
                    node->prototype = scopeChain;
                    node->value = ESValue::fromObject(scope);
                    scopeChain = node;
                    POP();
                    break;
                }
                case OP_DUP2: {
                    const ESValue o = stack[stackPointer - 1];
                    const ESValue k = resultRegister;
                    PUSH(o);
                    PUSH(k);
                    break;
                }
                case OP_PUTXV: {
                    const ESValue v = resultRegister;
                    ESValue k = stack[stackPointer - 1];
                    ESValue o = stack[stackPointer - 2];
                    stackPointer -= 2;
                    toObject(o);
                    put(o.object, toAtom(k), v);
                    break;
                }
                case OP_ARGUMENTS:
                    PUSH(ESValue::fromObject(newArray(uint32_t(argumentCount), argumentBase)));
                    break;
                default: {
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
            if (handlers.size() == level.handlerBase)
                throw;
            resumeAtHandler(handlers, pc, e.value);
        } catch (const std::bad_alloc &) {
            // Running out of memory is a script error; what the failed step would have made is gone.
            ESValue error;
            try {
                throwRangeError(QStringLiteral("out of memory"));
            } catch (const ESException &e) {
                error = e.value;
            }
            if (handlers.size() == level.handlerBase)
                throw ESException(error);
            resumeAtHandler(handlers, pc, error);
        }
    }
#undef FRAME_SLOT
#undef U16
#undef PUSH
#undef POP
}
