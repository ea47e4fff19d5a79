#pragma once

class TargetInterface;

// The target that breakpoints, steps and the debugger act on when they are handed none: the one
// connected in the targets window. The IDE registers its main window's services at start-up; until
// then (and in the console tools) the target last set through the default answers.
class CurrentTarget
{
public:
    virtual ~CurrentTarget() = default;

    // The default keeps one target for the whole program; null once that target is gone.
    virtual TargetInterface *currentTargetInterface() const;
    virtual void setCurrentTargetInterface(TargetInterface *target);
};

// The registered source, or the default.
CurrentTarget *currentTarget();
// Registers a source (not owned; null: the default).
void setCurrentTarget(CurrentTarget *source);
