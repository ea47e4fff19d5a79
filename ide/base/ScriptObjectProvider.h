#pragma once

#include "script/ESClass.h"

#include <memory>

class ESContext;

// A window that gives every IDE script context an object of its own (the breakpoints window's
// "Breakpoint"): it defines the object in the context's global object and hands back the object's
// class, which the context keeps as long as it lives.
class ScriptObjectProvider
{
public:
    virtual ~ScriptObjectProvider() = default;
    virtual std::unique_ptr<ESClass> defineScriptObject(ESContext *context) = 0;
};
