#include "script/ESContext.h"

#include "script/ESCodeBlock.h"
#include "script/ESCompiler.h"
#include "script/ESNatives.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <typeinfo>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Base class operations

ESValue ESClass::get(ESContext *, ESObject *object, ESAtom *atom) { return ESContext::baseGet(object, atom); }

void ESClass::put(ESContext *, ESObject *object, ESAtom *atom, const ESValue &value)
{
    ESContext::basePut(object, atom, value);
}

bool ESClass::canPut(ESContext *, ESObject *, ESAtom *) { return false; }
bool ESClass::hasProperty(ESContext *, ESObject *, ESAtom *) { return false; }
bool ESClass::deleteProperty(ESContext *, ESObject *, ESAtom *) { return false; }
void ESClass::defaultValue(ESContext *, ESObject *, ESHint, ESValue &out) { out = ESValue(); }
void ESClass::call(ESContext *, ESObject *, ESObject *, int, ESValue *arguments) { arguments[0] = ESValue(); }
ESObject *ESClass::construct(ESContext *, ESObject *, int, ESValue *) { return nullptr; }

// ---------------------------------------------------------------------------------------------
// Creation and destruction

ESContext::ESContext() = default;

ESContext::~ESContext()
{
    for (const ObjectBlock &block : m_blocks) {
        for (int i = 0; i < block.count; ++i)
            block.objects[i].releaseStorage();
        delete[] block.objects;
    }
    delete[] stack;
    for (const StringBlock &block : m_stringBlocks)
        delete[] block.strings;
    delete static_cast<ESNativeObject *>(objectClass);
    delete static_cast<ESNativeBoolean *>(booleanClass);
    delete static_cast<ESNativeArray *>(arrayClass);
    delete static_cast<ESNativeGlobal *>(globalClass);
    delete errorClass;
    delete rangeErrorClass;
    delete referenceErrorClass;
    delete syntaxErrorClass;
    delete typeErrorClass;
    delete evalErrorClass;
    delete static_cast<ESNativeNumber *>(numberClass);
    delete static_cast<ESNativeMath *>(mathClass);
    delete static_cast<ESNativeString *>(stringClass);
    delete static_cast<ESNativeFunction *>(functionClass);
    delete static_cast<ESNativeDate *>(dateClass);
    delete static_cast<ESActivation *>(activationClass);
}

// The room is mapped apart from the heap: its pages are touched only as deep as calls go, and the
// heap's own blocks stay where they would be without it.
void ESFrameStack::reserve(size_t room)
{
    if (m_storage)
        return;
    const size_t bytes = room * sizeof(ESInlineFrame);
    void *mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    m_storage = static_cast<ESInlineFrame *>(mapped);
    m_end = m_storage;
    m_limit = m_storage + room;
}

ESFrameStack::~ESFrameStack()
{
    if (m_storage)
        ::munmap(m_storage, size_t(m_limit - m_storage) * sizeof(ESInlineFrame));
}

ESContext *ESContext::create(ESObject *global, ESContext *x)
{
    if (!x)
        x = new ESContext;
    if (!global) {
        ESAtom::length = ESAtom::intern("length");
        ESAtom::prototype = ESAtom::intern("prototype");
        ESAtom::null = ESAtom::intern("null");
        ESAtom::trueAtom = ESAtom::intern("true");
        ESAtom::falseAtom = ESAtom::intern("false");
        ESAtom::eval = ESAtom::intern("eval");
        ESAtom::arguments = ESAtom::intern("arguments");
        ESAtom::callee = ESAtom::intern("callee");
        ESAtom::constructor = ESAtom::intern("constructor");
        ESAtom::indexAtom = ESAtom::intern("index");
    }
    auto *objectC = new ESNativeObject;
    auto *booleanC = new ESNativeBoolean;
    auto *arrayC = new ESNativeArray;
    auto *globalC = new ESNativeGlobal;
    x->objectClass = objectC;
    x->booleanClass = booleanC;
    x->arrayClass = arrayC;
    x->globalClass = globalC;
    x->errorClass = new ESNativeError;
    x->rangeErrorClass = new ESNativeRangeError;
    x->referenceErrorClass = new ESNativeReferenceError;
    x->syntaxErrorClass = new ESNativeSyntaxError;
    x->typeErrorClass = new ESNativeTypeError;
    x->evalErrorClass = new ESNativeEvalError;
    auto *numberC = new ESNativeNumber;
    auto *mathC = new ESNativeMath;
    auto *stringC = new ESNativeString;
    auto *functionC = new ESNativeFunction;
    auto *dateC = new ESNativeDate;
    x->numberClass = numberC;
    x->mathClass = mathC;
    x->stringClass = stringC;
    x->functionClass = functionC;
    x->dateClass = dateC;
    x->activationClass = new ESActivation;
    // The classes that keep the base property read and write.
    for (ESClass *k : {static_cast<ESClass *>(objectC), static_cast<ESClass *>(booleanC), static_cast<ESClass *>(globalC),
                       static_cast<ESClass *>(numberC), static_cast<ESClass *>(mathC), static_cast<ESClass *>(functionC),
                       static_cast<ESClass *>(dateC), x->activationClass})
        k->baseAccess = k->baseRead = true;
    arrayC->baseRead = true;

    x->stack = new ESValue[StackCapacity];
    x->stackCapacity = StackCapacity;
    x->inlineFrames.reserve(StackCapacity + 1);
    x->stackPointer = 0;
    x->scopeChain = nullptr;
    x->argumentBase = nullptr;
    x->argumentCount = 0;

    if (!global)
        global = x->newObject(nullptr, globalC, ESValue("[object global]"));
    x->globalObject = global;
    x->thisObject = global;

    x->objectPrototype = x->newObject(nullptr, objectC);
    x->functionPrototype = x->newObject(x->objectPrototype, functionC);
    x->arrayPrototype = x->newObject(x->objectPrototype, arrayC);
    x->stringPrototype = x->newObject(x->objectPrototype, stringC);
    x->numberPrototype = x->newObject(x->objectPrototype, numberC);
    x->booleanPrototype = x->newObject(x->objectPrototype, booleanC);
    x->datePrototype = x->newObject(x->objectPrototype, dateC);
    global->prototype = x->objectPrototype;

    objectC->initialize(x);
    booleanC->initialize(x);
    arrayC->initialize(x);
    globalC->initialize(x);
    x->errorClass->initialize(x);
    x->rangeErrorClass->initialize(x);
    x->referenceErrorClass->initialize(x);
    x->syntaxErrorClass->initialize(x);
    x->typeErrorClass->initialize(x);
    x->evalErrorClass->initialize(x);
    numberC->initialize(x);
    mathC->initialize(x);
    stringC->initialize(x);
    functionC->initialize(x);
    dateC->initialize(x);

    x->functionPrototype->callCode = new ESCode(0);
    x->functionPrototype->value = ESValue("Function.prototype");
    functionC->put(x, x->functionPrototype, ESAtom::length, ESValue::fromNumber(0));
    return x;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

namespace {
struct SavedRegisters
{
    ESContext *c;
    ESSavedFrame frame;
    int32_t sp;
    ESValue *base;
    int32_t count;
    explicit SavedRegisters(ESContext *c)
        : c(c), frame{c->savedFrames, nullptr, c->thisObject, c->scopeChain, c->resultRegister},
          sp(c->stackPointer), base(c->argumentBase), count(c->argumentCount)
    {
        c->savedFrames = &frame;
        ++c->runDepth;
    }
    ~SavedRegisters()
    {
        --c->runDepth;
        c->savedFrames = frame.outer;
    }
    void restore() const
    {
        c->stackPointer = sp;
        c->scopeChain = frame.scope;
        c->thisObject = frame.thisObject;
        c->argumentBase = base;
        c->argumentCount = count;
        c->resultRegister = frame.top;
    }
};
} // namespace

ESCompletion ESContext::evaluate(const QString &source)
{
    // Re-entry from native code while a script runs: that code may hold values the collector cannot see.
    NoCollect nested(this, runDepth > 0);
    SavedRegisters saved(this);
    ESCompletion completion;
    ++evaluationDepth;
    try {
        ESCompiler compiler(this);
        compiler.setSource(source);
        ESCodeBlock *block = compiler.compileProgram();
        struct Release
        {
            ESCodeBlock *b;
            ~Release() { b->deref(); }
        } release{block};
        completion.value = run(block);
    } catch (const ESException &e) {
        saved.restore();
        completion.type = ESCompletion::Throw;
        completion.value = e.value;
    } catch (const ESStopRequest &) {
        saved.restore();
        completion.value = ESValue();
    } catch (const std::bad_alloc &) {
        // out of memory outside any running code (compiling, say): the evaluation fails
        saved.restore();
        completion.type = ESCompletion::Throw;
        completion.value = ESValue("out of memory");
    } catch (...) {
        // Engine faults and host exceptions go to the caller with the context left usable.
        saved.restore();
        --evaluationDepth;
        throw;
    }
    --evaluationDepth;
    return completion;
}

ESValue ESContext::run(ESCodeBlock *block)
{
    const int32_t before = stackPointer;
    execute(block);
    ESValue value = resultRegister;
    if (stackPointer > before) {
        resultRegister = stack[before];
        stackPointer = before;
    }
    return value;
}

void ESContext::stackOverflow() { throw ESFatalError(QStringLiteral("virtual machine stack too small")); }

// ---------------------------------------------------------------------------------------------
// Scope chain

ESObject *ESContext::lookup(ESAtom *atom, ESValue &out)
{
    for (ESObject *node = scopeChain; node; node = node->scope) {
        ESObject *scope = node->value.object;
        // One walk finds the holder; a class of its own reads the value itself.
        if (const ESProperty *p = scope->findInChain(atom)) {
            out = scope->klass->baseRead ? p->value : scope->klass->get(this, scope, atom);
            return scope;
        }
    }
    out = get(globalObject, atom);
    return globalObject;
}

void ESContext::assign(ESAtom *atom, const ESValue &value)
{
    if (assignInPlace(atom, value))
        return;
    int i;
    if (ESObject *scope = assignmentScope(atom, i))
        scope->klass->put(this, scope, atom, value);
    else
        put(globalObject, atom, value);
}

bool ESContext::deleteName(ESAtom *atom)
{
    for (ESObject *node = scopeChain; node; node = node->scope) {
        ESObject *scope = node->value.object;
        if (scope->hasOwnProperty(atom))
            return scope->deleteProperty(atom);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Calls

namespace {
struct FrameGuard
{
    ESContext *c;
    ESSavedFrame frame;
    ESValue *base;
    int32_t count;
    int32_t sp;
    FrameGuard(ESContext *c, ESObject *callee, int32_t sp)
        : c(c), frame{c->savedFrames, callee, c->thisObject, c->scopeChain, ESValue()}, base(c->argumentBase),
          count(c->argumentCount), sp(sp)
    {
        c->savedFrames = &frame;
    }
    ~FrameGuard()
    {
        c->thisObject = frame.thisObject;
        c->argumentBase = base;
        c->argumentCount = count;
        c->scopeChain = frame.scope;
        c->stackPointer = sp;
        c->savedFrames = frame.outer;
    }
};
struct StackGuard
{
    ESContext *c;
    int32_t sp;
    bool active = true;
    ~StackGuard()
    {
        if (active)
            c->stackPointer = sp;
    }
};
} // namespace

ESObject *ESContext::newActivation(ESCodeBlock *block, int n, const ESValue *arguments, ESObject *scope)
{
    // (an engine class: no root to note)
    ESObject *activation = allocObject();
    activation->klass = activationClass;
    const int32_t locals = block->localCount;
    const size_t total = size_t(n + locals);
    ESPropertyList &props = activation->properties;
    props.reserve(total);
    block->fillActivation(props.extend(total), n, arguments);
    if (total > ESObject::IndexThreshold) {
        activation->index = new ESPropertyIndex;
        activation->index->rebuild(props);
    }
    // the activation is its own scope node
    activation->scope = scope;
    activation->value = ESValue::fromObject(activation);
    return activation;
}

void ESContext::callFunction(ESObject *callee, ESObject *thisObj, int n)
{
    if (stackPointer >= stackCapacity)
        stackOverflow();
    if (!callee || !callee->callCode) {
        stackPointer -= n;
        throwTypeError(QStringLiteral("can only call function objects"));
    }
    if (!thisObj)
        thisObj = globalObject;
    ESCode *code = callee->callCode;
    const int32_t spBefore = stackPointer - n;
    StackGuard stackGuard{this, spBefore};
    while (n < code->paramCount) {
        if (stackPointer >= stackCapacity)
            stackOverflow();
        stack[stackPointer++] = ESValue();
        ++n;
    }
    if (callee->methodId >= 0) {
        if (stackPointer >= stackCapacity)
            stackOverflow();
        ESValue *args = stack + spBefore;
        if (callee->hostMethod) {
            keepValue(ESValue::fromObject(thisObj));
            for (int i = 0; i < n; ++i)
                keepValue(args[i]);
        }
        NoCollect noCollect(this);
        callee->klass->call(this, callee, thisObj, n, args);
        resultRegister = args[0];
        return;
    }
    ESCodeBlock *block = code->body;
    if (!block) {
        resultRegister = ESValue();
        return;
    }
    stackGuard.active = false;
    FrameGuard frame(this, callee, spBefore);
    argumentCount = n;
    argumentBase = stack + spBefore;
    scopeChain = callee->scope;
    if (block->activationObject()) {
        scopeChain = newActivation(block, n, argumentBase, scopeChain);
    } else {
        const int32_t locals = block->localCount;
        if (stackPointer + locals > stackCapacity)
            stackOverflow();
        for (int j = 0; j < locals; ++j)
            stack[stackPointer++] = ESValue();
    }
    thisObject = thisObj;
    execute(block);
}

void ESContext::callInternal(ESObject *callee, ESObject *thisObj, int n, const ESValue *arguments, ESValue &result)
{
    if (stackPointer + n + 1 > stackCapacity)
        stackOverflow();
    const int32_t before = stackPointer;
    ESValue *const frame = stack + before;
    frame[0] = resultRegister;
    for (int i = 0; i < n; ++i)
        frame[1 + i] = arguments[i];
    stackPointer = before + 1 + n;
    try {
        ESCode *code = callee ? callee->callCode : nullptr;
        if (code && callee->methodId < 0 && code->body && n >= code->paramCount &&
            !code->body->activationObject() && stackPointer + code->body->localCount < stackCapacity) {
            // a script function given all its parameters and keeping its names on the stack: the
            // steps of callFunction that it takes, here
            FrameGuard guard(this, callee, before + 1);
            argumentCount = n;
            argumentBase = frame + 1;
            scopeChain = callee->scope;
            for (int j = code->body->localCount; j > 0; --j)
                stack[stackPointer++] = ESValue();
            thisObject = thisObj ? thisObj : globalObject;
            execute(code->body);
        } else {
            callFunction(callee, thisObj, n);
        }
    } catch (...) {
        resultRegister = stack[before];
        stackPointer = before;
        throw;
    }
    result = resultRegister;
    resultRegister = stack[before];
    stackPointer = before;
}

ESRepeatedCall::ESRepeatedCall(ESContext *context, ESObject *callee, ESObject *thisObject, int n)
    : m_context(context), m_callee(callee), m_thisArgument(thisObject), m_argumentCount(n)
{
    ESCode *code = callee ? callee->callCode : nullptr;
    if (!code || callee->methodId >= 0 || !code->body || code->body->activationObject())
        return;
    m_body = code->body;
    m_scope = callee->scope;
    m_thisObject = thisObject ? thisObject : context->globalObject;
    m_frameCount = std::max(n, code->paramCount);
    m_frameSize = 1 + m_frameCount + m_body->localCount;
    m_frameOnly = m_body->readsFrameOnly();
    if (m_frameOnly)
        findArithmetic();
}

void ESRepeatedCall::findArithmetic()
{
    const ESCodeBlock *const b = m_body;
    std::vector<ArithmeticStep> steps;
    int depth = 0;
    for (int32_t pc = 0; pc < b->length;) {
        const uint8_t op = b->code[pc];
        const uint32_t operand = pc + 2 < b->length ? b->operandAt(pc + 1) : 0;
        const auto constant = [&steps, &depth](double number) {
            steps.push_back(ArithmeticStep{OP_NUM, 0, number});
            ++depth;
        };
        switch (op) {
        case OP_GETA:
            if (int(operand) >= m_argumentCount)
                return;
            steps.push_back(ArithmeticStep{OP_GETA, int32_t(operand), 0});
            ++depth;
            break;
        case OP_NUM:
            if (operand >= b->numbers.size())
                return;
            constant(b->numbers[operand]);
            break;
        case OP_NUM_0: constant(0); break;
        case OP_NUM_1: constant(1); break;
        case OP_NUM_2: constant(2); break;
        case OP_NUM_3: constant(3); break;
        case OP_NUM_4: constant(4); break;
        case OP_NUM_M1: constant(-1); break;
        case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV:
            if (depth < 2)
                return;
            steps.push_back(ArithmeticStep{op, 0, 0});
            --depth;
            break;
        case OP_ADDN: case OP_SUBN: case OP_MULN: case OP_DIVN: case OP_NADD:
            if (depth < 1 || operand >= b->numbers.size())
                return;
            steps.push_back(ArithmeticStep{op, 0, b->numbers[operand]});
            break;
        case OP_NEG: case OP_POS:
            if (depth < 1)
                return;
            steps.push_back(ArithmeticStep{op, 0, 0});
            break;
        case OP_RET:
            if (depth != 1)
                return;
            steps.push_back(ArithmeticStep{OP_RET, 0, 0});
            m_arithmetic = std::move(steps);
            m_difference = m_arithmetic.size() == 4 && m_arithmetic[0].op == OP_GETA &&
                           m_arithmetic[1].op == OP_GETA && m_arithmetic[2].op == OP_SUB;
            return;
        default:
            return;
        }
        if (depth > ArithmeticDepth)
            return;
        const ESOpcodeInfo &info = esOpcodeTable[op];
        pc += 1 + (info.first != OpNone ? 2 : 0) + (info.second != OpNone ? 2 : 0);
    }
}

// (the interpreter's arithmetic on two numbers, the left one below on the stack)
bool ESRepeatedCall::arithmeticResult(const ESValue *arguments, double &result) const
{
    const ArithmeticStep *const s = m_arithmetic.data();
    // the usual one, a difference of two arguments
    if (m_difference) {
        const ESValue &a = arguments[s[0].operand], &b = arguments[s[1].operand];
        if (a.tag != TagNumber || b.tag != TagNumber)
            return false;
        result = a.number - b.number;
        return true;
    }
    double stack[ArithmeticDepth];
    int top = 0;
    for (const ArithmeticStep &s : m_arithmetic) {
        switch (s.op) {
        case OP_GETA: {
            const ESValue &v = arguments[s.operand];
            if (v.tag != TagNumber)
                return false;
            stack[top++] = v.number;
            break;
        }
        case OP_NUM: stack[top++] = s.number; break;
        case OP_ADD: --top; stack[top - 1] = stack[top - 1] + stack[top]; break;
        case OP_SUB: --top; stack[top - 1] = stack[top - 1] - stack[top]; break;
        case OP_MUL: --top; stack[top - 1] = stack[top - 1] * stack[top]; break;
        case OP_DIV: --top; stack[top - 1] = stack[top - 1] / stack[top]; break;
        case OP_ADDN: stack[top - 1] = stack[top - 1] + s.number; break;
        case OP_SUBN: stack[top - 1] = stack[top - 1] - s.number; break;
        case OP_MULN: stack[top - 1] = stack[top - 1] * s.number; break;
        case OP_DIVN: stack[top - 1] = stack[top - 1] / s.number; break;
        case OP_NADD: stack[top - 1] = s.number + stack[top - 1]; break;
        case OP_NEG: stack[top - 1] = -stack[top - 1]; break;
        case OP_POS: break;
        default: // OP_RET
            result = stack[0];
            return true;
        }
    }
    return false;
}

// An arithmetic callee's calls on numbers are computed, the others made through call; a context
// that asks its host after every instruction has them all run, and near the end of the stack they
// fail as they would.
bool ESRepeatedCall::computes() const
{
    const ESContext *const c = m_context;
    return !m_arithmetic.empty() && typeid(*c) == typeid(ESContext) && c->stackPointer + m_frameSize < c->stackCapacity;
}

int ESRepeatedCall::difference() const
{
    if (!m_difference || m_argumentCount != 2 || !computes())
        return 0;
    const int32_t first = m_arithmetic[0].operand, second = m_arithmetic[1].operand;
    return first == 0 && second == 1 ? 1 : (first == 1 && second == 0 ? -1 : 0);
}

void ESRepeatedCall::run(ESCallSteps &steps, const ESValue *arguments)
{
    ESContext *const c = m_context;
    if (!steps.step(nullptr))
        return;
    if (computes()) {
        ESValue r;
        for (;;) {
            double d;
            if (arithmeticResult(arguments, d)) {
                if (steps.quickStep(d))
                    continue;
                r = ESValue::fromNumber(d);
            } else {
                c->call(m_callee, m_thisArgument, m_argumentCount, arguments, r);
            }
            if (!steps.step(&r))
                return;
        }
    }
    // The stack pointer is the same at every call (whatever runs between them gives it back); near
    // the end of the stack the general call fails as it would.
    if (!m_body || c->stackPointer + m_frameSize >= c->stackCapacity) {
        ESValue r;
        do
            c->call(m_callee, m_thisArgument, m_argumentCount, arguments, r);
        while (steps.step(&r));
        return;
    }
    m_steps = &steps;
    m_arguments = arguments;
    m_nested = c->runDepth > 0;
    // the caller's registers, the same at every call (whatever runs between calls gives them back)
    m_saved = ESSavedFrame{c->savedFrames, m_callee, c->thisObject, c->scopeChain, ESValue()};
    m_base = c->argumentBase;
    m_count = c->argumentCount;
    m_before = c->stackPointer;
    m_top = c->resultRegister;
    enter();
    c->repeatingCall = this;
    try {
        c->execute(m_body);
    } catch (...) {
        c->repeatingCall = nullptr;
        if (m_entered)
            leave();
        throw;
    }
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

// The next call's whole frame (what the steps ran may have used the stack above the caller's) and
// the registers the last call left changed.
inline void ESRepeatedCall::refill()
{
    m_context->stack[m_before] = m_top;
    refillFrame();
    m_context->stackPointer = frameEnd();
    m_context->resultRegister = m_top;
}

// A call's frame and registers, as ESContext::call sets them.
void ESRepeatedCall::enter()
{
    ESContext *const c = m_context;
    c->m_noCollect += m_nested;
    c->savedFrames = &m_saved;
    c->argumentCount = m_frameCount;
    c->argumentBase = c->stack + m_before + 1;
    c->thisObject = m_thisObject;
    refill();
    m_entered = true;
}

// The caller's registers back, as the end of ESContext::call gives them.
void ESRepeatedCall::leave()
{
    ESContext *const c = m_context;
    c->thisObject = m_saved.thisObject;
    c->argumentBase = m_base;
    c->argumentCount = m_count;
    c->scopeChain = m_saved.scope;
    c->savedFrames = m_saved.outer;
    c->resultRegister = m_top;
    c->stackPointer = m_before;
    c->m_noCollect -= m_nested;
    m_entered = false;
}

bool ESRepeatedCall::again()
{
    ESContext *const c = m_context;
    const ESValue result = c->resultRegister;
    bool more;
    try {
        more = m_steps->step(&result);
    } catch (...) {
        m_failure = std::current_exception();
        more = false;
    }
    // The steps ran at the caller's level (see forSteps) or did nothing but work in place, the
    // finished call's registers still set: the next call needs its frame alone.
    if (!more)
        forSteps();
    if (m_lowered) {
        ++c->runDepth;
        m_lowered = false;
    }
    if (!more)
        return false;
    if (m_entered)
        refill();
    else
        enter();
    return true;
}

ESObject *ESContext::construct(ESObject *constructor, int n, const ESValue *arguments)
{
    ESObject *object;
    if (constructor->klass && constructor->methodId >= 0) {
        if (constructor->hostMethod)
            for (int i = 0; i < n; ++i)
                keepValue(arguments[i]);
        NoCollect noCollect(this);
        object = constructor->klass->construct(this, constructor, n, const_cast<ESValue *>(arguments));
    } else {
        ESValue p = get(constructor, ESAtom::prototype);
        ESObject *proto = p.isObject() && p.object ? p.object : objectPrototype;
        object = newObject(proto, objectClass);
        ESValue r;
        // The new object is the constructor's this, where the collector finds it.
        callInternal(constructor, object, n, arguments, r);
        if (r.isObject() && r.object)
            object = r.object;
    }
    if (!object)
        throwPlainError(toString(constructor->value) + QStringLiteral(" failed to generate an object"));
    return object;
}

// ---------------------------------------------------------------------------------------------
// Object store and registration

void ESContext::refillObjects()
{
    const int count = m_blocks.empty() ? 256 : std::min(2 * m_blocks.back().count, 4096);
    ESObject *block = new ESObject[size_t(count)];
    m_blocks.push_back({block, count});
    for (int i = 0; i < count; ++i) {
        block[i].nextFree = freeObjects;
        freeObjects = &block[i];
    }
}

ESObject *ESContext::allocObjectSlow()
{
    while (!freeObjects)
        refillObjects();
    ESObject *o = freeObjects;
    // What the host makes outside any script stays: nothing in the script world refers to it yet.
    // (listed first: should the list fail to grow, nothing has changed)
    if (runDepth == 0)
        noteRoot(o);
    freeObjects = o->nextFree;
    o->recycle();
    o->nextFree = nullptr;
    o->gcState = runDepth > 0 ? GcInUse : GcKept;
    ++m_liveObjects;
    ++m_allocatedSinceCollect;
    return o;
}

ESObject *ESContext::newObject(ESObject *prototype, ESClass *klass, const ESValue &value)
{
    ESObject *o = newObject(prototype, klass);
    o->value = value;
    return o;
}

ESObject *ESContext::newPlainObject() { return newObject(objectPrototype, objectClass); }

int ESObject::findPendingPrototype(ESAtom *atom)
{
    if (atom != ESAtom::prototype)
        return -1;
    prototypePending = 0;
    ESObject *proto = static_cast<ESNativeFunction *>(klass)->context->newPlainObject();
    append(ESAtom::prototype, DontEnum, ESValue::fromObject(proto));
    proto->append(ESAtom::constructor, DontEnum, ESValue::fromObject(this));
    return int(properties.size() - 1);
}

void ESContext::putProperty(ESObject *object, uint32_t, ESAtom *atom, const ESValue &value)
{
    object->klass->put(this, object, atom, value);
}


ESObject *ESContext::defineFunction(ESObject *holder, const ESFunctionDescriptor &d, ESObject *functionPrototype,
                                    ESClass *klass)
{
    ESObject *f = allocObject();
    f->prototype = functionPrototype;
    f->klass = klass;
    f->callCode = new ESCode(d.argumentCount);
    f->constructCode = nullptr;
    f->value = ESValue::fromAtom(d.qualifiedName);
    f->methodId = d.methodId;
    f->hostMethod = !isEngineClass(klass);
    if (f->gcState == GcInUse && f->hostMethod)
        noteRoot(f);
    // Room for the length alone: most functions never get another property.
    if (f->properties.capacity() == 0)
        f->properties.reserve(1);
    klass->put(this, f, ESAtom::length, ESValue::fromNumber(d.argumentCount));
    holder->klass->put(this, holder, d.name, ESValue::fromObject(f));
    // Methods are not listed by for-in.
    if (ESProperty *p = holder->findProperty(d.name))
        p->attributes |= DontEnum;
    if (ESProperty *p = f->findProperty(ESAtom::length))
        p->attributes |= DontEnum;
    return f;
}

ESObject *ESContext::defineConstructor(const ESFunctionDescriptor &d, ESObject *prototype, ESClass *klass)
{
    ESObject *f = defineFunction(globalObject, d, functionPrototype, klass);
    f->constructCode = f->callCode;
    f->klass->put(this, f, ESAtom::prototype, ESValue::fromObject(prototype));
    prototype->klass->put(this, prototype, ESAtom::constructor, ESValue::fromObject(f));
    if (ESProperty *p = f->findProperty(ESAtom::prototype))
        p->attributes |= DontEnum;
    if (ESProperty *p = prototype->findProperty(ESAtom::constructor))
        p->attributes |= DontEnum;
    return f;
}

ESObject *ESContext::newArray(uint32_t count, const ESValue *values)
{
    ESObject *a = newObject(arrayPrototype, arrayClass);
    arrayClass->put(this, a, ESAtom::length, ESValue::fromNumber(count));
    for (uint32_t i = 0; i < count; ++i)
        arrayClass->put(this, a, ESAtom::fromUint(i), values[i]);
    return a;
}

// Arrays read their elements with the base read (their class changes only the write). An array's
// names are unique and those the engine makes hold element i right after the length: an entry of
// that name there is the one a search would find.
ESValue ESContext::getIndexSlow(ESObject *object, uint32_t i)
{
    ESAtom *atom = ESAtom::fromUint(i);
    if (object->klass != arrayClass)
        return get(object, atom);
    const size_t at = size_t(i) + 1;
    if (at < object->properties.size() && object->properties[at].name == atom)
        return object->properties[at].value;
    return baseGet(object, atom);
}

void ESContext::putIndexSlow(ESObject *object, uint32_t i, const ESValue &value)
{
    ESAtom *atom = ESAtom::fromUint(i);
    ESPropertyList &props = object->properties;
    // An element of an engine array that holds its length first: the array class's write, step by
    // step (the base write, then the length).
    if (object->klass == arrayClass && !object->callCode && i < 2147483647u && !props.empty() &&
        props[0].name == ESAtom::length && props[0].value.tag == TagNumber) {
        // (right after the elements in place, when they fill the list, no entry has the name)
        const ESPropertyIndex *index = object->index;
        const int at = index && index->elements == i && props.size() == size_t(i) + 1 ? -1 : object->find(atom);
        if (at < 0) {
            object->append(atom, 0, value);
        } else {
            ESProperty &p = props[size_t(at)];
            if (!(p.attributes & ReadOnly))
                p.value = value;
        }
        growLength(props[0], i);
        return;
    }
    put(object, atom, value);
}

bool ESContext::deleteIndex(ESObject *object, uint32_t i) { return object->deleteProperty(ESAtom::fromUint(i)); }

// ---------------------------------------------------------------------------------------------
// Errors

void ESContext::throwError(ESObject *constructor, const QString &message)
{
    ESValue text = newString(QStringLiteral("line %1: %2").arg(currentLine).arg(message));
    ESObject *object = construct(constructor, 1, &text);
    throw ESException(ESValue::fromObject(object));
}

void ESContext::throwTypeError(const QString &m) { throwError(typeErrorClass->constructor, m); }
void ESContext::throwRangeError(const QString &m) { throwError(rangeErrorClass->constructor, m); }
void ESContext::throwPlainError(const QString &m) { throwError(errorClass->constructor, m); }
void ESContext::throwSyntaxError(const QString &m) { throwError(syntaxErrorClass->constructor, m); }

ESObject *ESContext::errorPrototype() const { return errorClass->prototype; }

bool ESContext::isPrototypeOf(ESObject *prototype, const ESValue &value)
{
    if (!value.isObject() || !value.object)
        return false;
    for (ESObject *o = value.object->prototype; o; o = o->prototype)
        if (o == prototype)
            return true;
    return false;
}
