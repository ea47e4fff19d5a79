#pragma once

#include "script/ESClass.h"

#include <QStringList>

#include <memory>

// The class of the scripts' "Script" object, also named "WScript": Echo writes to the JavaScript
// console; "Arguments" holds the script's arguments.
class BuiltinScript : public ESClass
{
public:
    enum Method : int { Echo = 1 };

    BuiltinScript() : ESClass("Object") {}

    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
};

// Makes the one object stored as "Script" and "WScript" in the context's global object, with the
// arguments as its "Arguments" array. The caller keeps the class as long as the context.
std::unique_ptr<BuiltinScript> installBuiltinScript(ESContext *context, const QStringList &arguments = {});
