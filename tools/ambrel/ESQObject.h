#pragma once

#include "script/ESClass.h"

#include <QObject>

class ESContext;
class ESObject;
struct ESValue;

// A toolkit object that is also a script object: a global named after its class, with
// "SetProperty" and "GetProperty" on its toolkit properties; subclasses add their own methods.
class ESQObject : public QObject, public ESClass
{
    Q_OBJECT

public:
    ESQObject();

    // Defines the global object of this class in the context and its methods; the new object.
    virtual ESObject *defineScriptObject(ESContext *context);

    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    // The property conversions, usable on any toolkit object.
    static ESValue getPropertyOf(QObject *object, ESContext *context, int argumentCount, ESValue *arguments);
    static void setPropertyOf(QObject *object, ESContext *context, int argumentCount, ESValue *arguments);

protected:
    void defineMethod(ESContext *context, ESObject *holder, const char *name, int argumentCount, int id);
};

// The script object "Console": "WriteLine" writes a line to the standard output stream.
class Console : public ESQObject
{
    Q_OBJECT

public:
    explicit Console(std::FILE *out = stdout) : m_out(out) {}

    ESObject *defineScriptObject(ESContext *context) override;
    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

private:
    std::FILE *m_out;
};
