/*
 * Declares one ESClass subclass per kind of built-in object, each passing its class name to the
 * base constructor. Apart from ESActivation, they override call and construct or inherit the ones
 * of ESNativeError, and their initialize takes the context to set the class up in. String and
 * array objects also take part in property access through get or put. The specific error kinds
 * derive from ESNativeError and differ only in the name they give to initializeKind.
 */
#pragma once

#include "script/ESClass.h"

#include <QStringList>

// The engine's built-in classes. Each context owns one instance of every class.

class ESNativeObject : public ESClass
{
public:
    ESNativeObject() : ESClass("Object") {}
    void initialize(ESContext *context);
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;
};

class ESNativeFunction : public ESClass
{
public:
    // The constructor leaves context null, so it has to be set before a prototype object can be
    // made through it.
    ESNativeFunction() : ESClass("Function") {}
    void initialize(ESContext *context);
    // The context whose functions these are: a function's prototype object is made in it.
    ESContext *context = nullptr;
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;
};

class ESNativeBoolean : public ESClass
{
public:
    ESNativeBoolean() : ESClass("Boolean") {}
    void initialize(ESContext *context);
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;
};

class ESNativeNumber : public ESClass
{
public:
    ESNativeNumber() : ESClass("Number") {}
    void initialize(ESContext *context);
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;
};

class ESNativeMath : public ESClass
{
public:
    ESNativeMath() : ESClass("Math") {}
    void initialize(ESContext *context);
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;
};
// Free functions on plain doubles, usable without an ESNativeMath instance or script values.
double mathMin(double a, double b);
double mathMax(double a, double b);

class ESNativeString : public ESClass
{
public:
    ESNativeString() : ESClass("String") {}
    void initialize(ESContext *context);
    ESValue get(ESContext *, ESObject *, ESAtom *) override;
    void put(ESContext *, ESObject *, ESAtom *, const ESValue &) override;
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;

private:
    // Has the parameters of call but is static, so there is no instance to read from: what it
    // needs has to come in through the arguments.
    static void callMethod(ESContext *, ESObject *, ESObject *, int, ESValue *);
};

class ESNativeArray : public ESClass
{
public:
    ESNativeArray() : ESClass("Array") {}
    void initialize(ESContext *context);
    // Writes go through this class, while reads keep the inherited get.
    void put(ESContext *, ESObject *, ESAtom *, const ESValue &) override;
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;
    // Static as well, so the caller supplies both the context and the array object.
    static QString joinElements(ESContext *context, ESObject *object, const QString &separator);
};

class ESNativeDate : public ESClass
{
public:
    ESNativeDate() : ESClass("Date") {}
    void initialize(ESContext *context);
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;
};

class ESNativeGlobal : public ESClass
{
public:
    ESNativeGlobal() : ESClass("global") {}
    void initialize(ESContext *context);
    void addLoadPath(const QString &directory) { loadPaths.append(directory); }
    bool loadFile(ESContext *context, const QString &path);
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;

    // Directories in the order they were added. addLoadPath does not compare entries, so adding
    // one twice lists it twice.
    QStringList loadPaths;
};

class ESNativeError : public ESClass
{
public:
    ESNativeError() : ESClass("Error") {}
    // Virtual so that a call through an ESNativeError pointer reaches the specific kind, which
    // supplies its own name.
    virtual void initialize(ESContext *context);
    void call(ESContext *, ESObject *, ESObject *, int, ESValue *) override;
    ESObject *construct(ESContext *, ESObject *, int, ESValue *) override;
    // Empty by default, so a subclass overrides it only when it has work to do at that point.
    virtual void prototypeReady(ESContext *) {}

    // Both pointers are null until set. They belong to the instance, so each error kind holds its
    // own pair rather than sharing one.
    ESObject *prototype = nullptr;
    ESObject *constructor = nullptr;

protected:
    void initializeKind(ESContext *context, const char *kindName);
};

// Like the four kinds below, it adds only a name; call and construct are those of ESNativeError.
class ESNativeEvalError : public ESNativeError
{
public:
    void initialize(ESContext *c) override { initializeKind(c, "EvalError"); }
};
class ESNativeTypeError : public ESNativeError
{
public:
    void initialize(ESContext *c) override { initializeKind(c, "TypeError"); }
};
class ESNativeSyntaxError : public ESNativeError
{
public:
    void initialize(ESContext *c) override { initializeKind(c, "SyntaxError"); }
};
class ESNativeReferenceError : public ESNativeError
{
public:
    void initialize(ESContext *c) override { initializeKind(c, "ReferenceError"); }
};
class ESNativeRangeError : public ESNativeError
{
public:
    void initialize(ESContext *c) override { initializeKind(c, "RangeError"); }
};

class ESActivation : public ESClass
{
public:
    ESActivation() : ESClass("activation") {}
};
