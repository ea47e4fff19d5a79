#pragma once

#include "script/ESContext.h"
#include "script/ESNatives.h"

#include <QString>
#include <QStringList>

#include <new>

// A host class of the tests' own: "Host" with print, fail (raises a C++ exception), exhaust (runs
// out of memory) and a counter,
// registered the way the system's host classes register theirs.
struct HostFailure
{
    QString text;
};

class TestHost : public ESClass
{
public:
    enum Method { Print = 1, Fail = 2, Add = 3, Count = 4, Exhaust = 5 };

    TestHost() : ESClass("TestHost") {}

    void registerIn(ESContext *c)
    {
        ESObject *holder = c->newObject(c->objectPrototype, c->objectClass);
        c->putProperty(c->globalObject, 2, ESAtom::intern("Host"), ESValue::fromObject(holder));
        define(c, holder, "print", 1, Print);
        define(c, holder, "fail", 1, Fail);
        define(c, holder, "add", 2, Add);
        define(c, holder, "count", 0, Count);
        define(c, holder, "exhaust", 0, Exhaust);
        // print is also a global function, as the system's script hosts provide one
        c->defineFunction(c->globalObject, ESFunctionDescriptor("print", "Host.prototype.print", 1, 0, Print),
                          c->functionPrototype, this);
    }

    void call(ESContext *c, ESObject *callee, ESObject *, int n, ESValue *args) override
    {
        switch (callee->methodId) {
        case Print: {
            QStringList parts;
            for (int i = 0; i < n; ++i)
                parts << c->toString(args[i]);
            output += parts.join(QLatin1Char(' ')) + QLatin1Char('\n');
            args[0] = ESValue();
            return;
        }
        case Fail:
            throw HostFailure{c->toString(args[0])};
        case Add:
            args[0] = ESValue::fromNumber(c->toNumber(args[0]) + c->toNumber(args[1]));
            return;
        case Count:
            args[0] = ESValue::fromNumber(++calls);
            return;
        case Exhaust:
            throw std::bad_alloc();
        default:
            c->throwPlainError(QStringLiteral("bad signature in TestHost::call"));
        }
    }

    QString output;
    int calls = 0;

private:
    void define(ESContext *c, ESObject *holder, const char *name, int count, int id)
    {
        c->defineFunction(holder,
                          ESFunctionDescriptor(QString::fromLatin1(name), QStringLiteral("Host.prototype.") + QLatin1String(name),
                                               count, 0, id),
                          c->functionPrototype, this);
    }
};

// The text a host shows for an evaluation's result: the message of an Error object, otherwise
// "Uncaught exception: " and the value's text.
inline QString completionText(ESContext *c, const ESCompletion &r)
{
    if (r.type == ESCompletion::Normal)
        return c->toString(r.value);
    if (c->isPrototypeOf(c->errorPrototype(), r.value))
        return c->toString(c->get(r.value.object, ESAtom::intern("message")));
    return QStringLiteral("Uncaught exception: ") + c->toString(r.value);
}
