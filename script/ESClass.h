#pragma once

#include "script/ESValue.h"

// The operations of a script object. The engine's built-ins and the system's host classes derive
// from it; a host class defines native functions with method ids and dispatches on them in call().
class ESClass
{
public:
    explicit ESClass(const char *name) : name(name) {}
    virtual ~ESClass() = default;

    virtual ESValue get(ESContext *context, ESObject *object, ESAtom *atom);
    virtual void put(ESContext *context, ESObject *object, ESAtom *atom, const ESValue &value);
    virtual bool canPut(ESContext *context, ESObject *object, ESAtom *atom);
    virtual bool hasProperty(ESContext *context, ESObject *object, ESAtom *atom);
    virtual bool deleteProperty(ESContext *context, ESObject *object, ESAtom *atom);
    virtual void defaultValue(ESContext *context, ESObject *object, ESHint hint, ESValue &out);
    // The result goes into arguments[0], which exists even when argumentCount is 0.
    virtual void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
                      ESValue *arguments);
    virtual ESObject *construct(ESContext *context, ESObject *callee, int argumentCount, ESValue *arguments);

    const char *name;
    // Set by the engine on its own classes that keep the base get and put: the interpreter then
    // reads and writes their properties without the virtual calls. baseRead: the base get alone
    // (set with baseAccess, and on arrays, which have a put of their own).
    bool baseAccess = false;
    bool baseRead = false;
};

// Describes one native function for ESContext::defineFunction and ESContext::defineConstructor.
struct ESFunctionDescriptor
{
    ESFunctionDescriptor(const char *name, const char *qualifiedName, int argumentCount, int isConstructor,
                         int methodId)
        : name(ESAtom::intern(name)), qualifiedName(ESAtom::intern(qualifiedName)),
          argumentCount(argumentCount), methodId(methodId), isConstructor(uint8_t(isConstructor))
    {
    }
    ESFunctionDescriptor(const QString &name, const QString &qualifiedName, int argumentCount,
                         int isConstructor, int methodId)
        : name(ESAtom::intern(name)), qualifiedName(ESAtom::intern(qualifiedName)),
          argumentCount(argumentCount), methodId(methodId), isConstructor(uint8_t(isConstructor))
    {
    }

    ESAtom *name;
    ESAtom *qualifiedName;
    int32_t argumentCount;
    int32_t methodId;
    uint8_t isConstructor;
};
