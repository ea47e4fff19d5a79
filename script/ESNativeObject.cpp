/*
 * Supplies the Object, Function, Boolean and Error constructors with their prototype methods. Each
 * class registers its functions under method ids in its initialize, and call switches on the id of
 * the callee, leaving the result in args[0]; id 0 is the constructor itself, and construct accepts
 * no other. Function and Boolean build new objects by running their own call and wrapping the
 * result, while Error does the reverse and lets call go through construct. The error kinds hang
 * their prototypes below that of the base Error, so the base has to be initialized before them.
 */
#include "script/ESCompiler.h"
#include "script/ESContext.h"
#include "script/ESNatives.h"

// The common ends of the switches and id tests below. The callers go on as if these never return,
// so they have to leave by the throw.
static void badCall(ESContext *c) { c->throwPlainError(QStringLiteral("bad signature in builtin call")); }
static void badConstruct(ESContext *c) { c->throwPlainError(QStringLiteral("bad signature in builtin construct")); }

// ---------------------------------------------------------------------------------------------
// Object

void ESNativeObject::initialize(ESContext *c)
{
    c->defineConstructor(ESFunctionDescriptor("Object", "Object", 1, 1, 0), c->objectPrototype, this);
    struct M { const char *name, *qualified; int count, id; };
    // The ids here are the case labels of call; 0 is taken by the constructor and 1 is not in use.
    static const M methods[] = {
        {"toString", "Object.prototype.toString", 0, 2},
        {"toLocaleString", "Object.prototype.toLocaleString", 0, 3},
        {"valueOf", "Object.prototype.valueOf", 0, 4},
        {"hasOwnProperty", "Object.prototype.hasOwnProperty", 1, 5},
        {"isPrototypeOf", "Object.prototype.isPrototypeOf", 1, 6},
        {"propertyIsEnumerable", "Object.prototype.propertyIsEnumerable", 1, 7},
    };
    for (const M &m : methods)
        c->defineFunction(c->objectPrototype, ESFunctionDescriptor(m.name, m.qualified, m.count, 0, m.id),
                          c->functionPrototype, this);
}

void ESNativeObject::call(ESContext *c, ESObject *callee, ESObject *thisObj, int n, ESValue *args)
{
    switch (callee->methodId) {
    case 0: {
        ESValue v = ESContext::argument(n, args, 0);
        // Object() of undefined or null has nothing to convert and yields a fresh plain object.
        if (v.isUndefined() || v.isNull())
            args[0] = ESValue::fromObject(c->newPlainObject());
        else
            args[0] = c->toObjectCopy(v);
        return;
    }
    // Both methods give the same text, built from the class name: an object whose class is named
    // "Error" gives "[object Error]", and one without a class counts as "Object".
    case 2:
    case 3:
        args[0] = ESValue(QStringLiteral("[object %1]").arg(QLatin1String(thisObj->klass ? thisObj->klass->name : "Object")));
        return;
    case 4:
        args[0] = c->unwrap(ESValue::fromObject(thisObj));
        return;
    case 5:
        // The argument is turned into a property name before the result overwrites its slot; the
        // same holds for propertyIsEnumerable below.
        args[0] = ESValue::fromBool(thisObj->hasOwnProperty(c->toAtom(args[0])));
        return;
    case 6:
        args[0] = ESValue::fromBool(c->isPrototypeOf(thisObj, args[0]));
        return;
    case 7:
        args[0] = ESValue::fromBool(thisObj->propertyIsEnumerable(c->toAtom(args[0])));
        return;
    default:
        badCall(c);
    }
}

ESObject *ESNativeObject::construct(ESContext *c, ESObject *callee, int n, ESValue *args)
{
    if (callee->methodId != 0)
        badConstruct(c);
    // Unlike Function and Boolean, this does not go through call: the context builds the object
    // straight from the arguments.
    return c->newObjectFrom(n, args);
}

// ---------------------------------------------------------------------------------------------
// Function

void ESNativeFunction::initialize(ESContext *c)
{
    context = c;
    c->defineConstructor(ESFunctionDescriptor("Function", "Function", 1, 1, 0), c->functionPrototype, this);
    c->putProperty(c->functionPrototype, 7, ESAtom::length, ESValue::fromNumber(1));
    c->defineFunction(c->functionPrototype, ESFunctionDescriptor("toString", "Function.prototype.toString", 0, 0, 1),
                      c->functionPrototype, this);
}

void ESNativeFunction::call(ESContext *c, ESObject *callee, ESObject *, int n, ESValue *args)
{
    switch (callee->methodId) {
    case 0: {
        QString parameters, body;
        // The last argument is the body and those before it are parameters: Function("a", "b",
        // "return a") compiles the parameters "a,b" with the body "return a". A single argument is
        // the body alone, and with none both texts stay empty.
        if (n == 1) {
            body = c->toString(args[0]);
        } else if (n >= 2) {
            QStringList texts;
            for (int i = 0; i < n - 1; ++i)
                texts << c->toString(args[i]);
            // The join is plain text, so one argument "a, b" declares two parameters just as two
            // arguments would.
            parameters = texts.join(QLatin1Char(','));
            body = c->toString(args[n - 1]);
        }
        ESCompiler compiler(c);
        args[0] = ESValue::fromObject(compiler.compileFunction(parameters, body));
        return;
    }
    case 1:
        // A fixed text for each function; neither its name nor its source appears.
        args[0] = ESValue("<<function>>");
        return;
    default:
        badCall(c);
    }
}

ESObject *ESNativeFunction::construct(ESContext *c, ESObject *callee, int n, ESValue *args)
{
    if (callee->methodId != 0)
        badConstruct(c);
    // The compiled function comes back in r as an object already; a result that is not an object
    // would give null here.
    ESValue r;
    c->call(callee, nullptr, n, args, r);
    c->wrapPrimitive(r);
    return r.isObject() ? r.object : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Boolean

void ESNativeBoolean::initialize(ESContext *c)
{
    c->defineConstructor(ESFunctionDescriptor("Boolean", "Boolean", 1, 1, 0), c->booleanPrototype, this);
    c->putProperty(c->booleanPrototype, 7, ESAtom::length, ESValue::fromNumber(1));
    // Boolean.prototype holds false, the value its toString and valueOf read when called on the
    // prototype itself.
    c->booleanPrototype->value = ESValue::fromBool(false);
    c->defineFunction(c->booleanPrototype, ESFunctionDescriptor("toString", "Boolean.prototype.toString", 0, 0, 1),
                      c->functionPrototype, this);
    c->defineFunction(c->booleanPrototype, ESFunctionDescriptor("valueOf", "Boolean.prototype.valueOf", 0, 0, 2),
                      c->functionPrototype, this);
}

void ESNativeBoolean::call(ESContext *c, ESObject *callee, ESObject *thisObj, int n, ESValue *args)
{
    switch (callee->methodId) {
    case 0:
        args[0] = ESValue::fromBool(c->toBoolean(ESContext::argument(n, args, 0)));
        return;
    case 1:
        // The test comes before the read of thisObj->value, since the method can be called on an
        // object of any class.
        if (!c->isBooleanObject(thisObj))
            c->throwTypeError(QStringLiteral("Boolean.prototype.toString called on non-Boolean object"));
        args[0] = c->newString(c->toString(thisObj->value));
        return;
    case 2:
        if (!c->isBooleanObject(thisObj))
            c->throwTypeError(QStringLiteral("Boolean.prototype.valueOf called on non-Boolean object"));
        args[0] = thisObj->value;
        return;
    default:
        badCall(c);
    }
}

ESObject *ESNativeBoolean::construct(ESContext *c, ESObject *callee, int n, ESValue *args)
{
    if (callee->methodId != 0)
        badConstruct(c);
    // Method 0 reduces the argument to true or false, and the wrapping then makes an object of it,
    // so new Boolean(0) holds false.
    ESValue r;
    c->call(callee, nullptr, n, args, r);
    c->wrapPrimitive(r);
    return r.object;
}

// ---------------------------------------------------------------------------------------------
// Error family

void ESNativeError::initialize(ESContext *c)
{
    // Each ESNativeError keeps its own prototype and constructor, which is how construct can serve
    // the base and the kinds alike.
    prototype = c->newObject(c->objectPrototype, this);
    c->putProperty(prototype, 6, ESAtom::intern("name"), ESValue("Error"));
    c->putProperty(prototype, 6, ESAtom::intern("message"), ESValue(""));
    constructor = c->defineConstructor(ESFunctionDescriptor("Error", "Error", 1, 1, 0), prototype, this);
    // Comes last, when both prototype and constructor are set.
    prototypeReady(c);
}

void ESNativeError::initializeKind(ESContext *c, const char *kindName)
{
    // Needs the prototype of c->errorClass to exist. A kind sets its own name only and finds
    // message through the base prototype.
    prototype = c->newObject(c->errorClass->prototype, this);
    c->putProperty(prototype, 6, ESAtom::intern("name"), ESValue(kindName));
    constructor = c->defineConstructor(ESFunctionDescriptor(kindName, kindName, 1, 1, 0), prototype, this);
}

ESObject *ESNativeError::construct(ESContext *c, ESObject *callee, int n, ESValue *args)
{
    if (callee->methodId != 0)
        badConstruct(c);
    // Objects of all kinds get the class of the base Error; what tells them apart is the
    // prototype.
    ESObject *o = c->newObject(prototype, c->errorClass);
    ESValue message = ESContext::argument(n, args, 0);
    // Without a message the object gets no property of its own, and a lookup reaches the one on
    // the prototype. A given value is stored as it is, without conversion to a string.
    if (!message.isUndefined())
        o->klass->put(c, o, ESAtom::intern("message"), message);
    return o;
}

void ESNativeError::call(ESContext *c, ESObject *callee, ESObject *, int n, ESValue *args)
{
    if (callee->methodId != 0)
        badCall(c);
    // Calling without new makes an error object too. construct has read the message from args[0]
    // by the time the slot is overwritten.
    args[0] = ESValue::fromObject(construct(c, callee, n, args));
}
