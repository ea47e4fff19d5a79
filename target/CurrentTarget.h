#pragma once

#include <QString>

class TargetInterface;

// What the targets, the debugger and the console tools need of the main window: the target that
// breakpoints, steps and the debugger act on when they are handed none (the one connected in the
// targets window), showing an error, asking a question, and whether there is a main window at all.
// The IDE registers its main window's services at start-up; until then (and in the console tools)
// the defaults answer: the target last set, errors on standard error, questions answered yes, as
// there is nobody to ask.
class CurrentTarget
{
public:
    virtual ~CurrentTarget() = default;

    // The default keeps one target for the whole program; null once that target is gone.
    virtual TargetInterface *currentTargetInterface() const;
    virtual void setCurrentTargetInterface(TargetInterface *target);
    // Standard error, "title: text".
    virtual void showError(const QString &title, const QString &text);
    virtual bool confirm(const QString &title, const QString &text);
    // Decides, for example, whether an erase-all asks first.
    virtual bool hasMainWindow() const { return false; }
};

// The registered services, or the defaults.
CurrentTarget *currentTarget();
// Registers services (not owned; null: the defaults).
void setCurrentTarget(CurrentTarget *source);
