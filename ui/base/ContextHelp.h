#pragma once

// A widget that answers the Help command itself while it, or a widget inside it, has the focus.
class ContextHelp
{
public:
    virtual ~ContextHelp() = default;
    virtual void help() = 0;
};
