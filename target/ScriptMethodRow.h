#pragma once

// One script method of a target class, as its defineScriptMethods table lists it.
struct ScriptMethodRow
{
    const char *name;
    int argumentCount;
    int method;
};
