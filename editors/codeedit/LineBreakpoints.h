#pragma once

#include "foundation/DebugModes.h"

#include <QObject>
#include <QString>

#include <cstdint>

// The breakpoints as the editors' margins show and set them (the state of a line's breakpoint and
// setting one on a line, at an address or on an expression) and as the main window steers them.
// Paths are native texts, lines count from 1 in the document of the mode given. The breakpoints
// window's list (BreakpointList) answers once the window installs it; without it every line has
// no breakpoint and the changes go nowhere.
class LineBreakpoints
{
public:
    // Breakpoint states as the line marks show them.
    enum State { NoBreakpoint = 1, Enabled = 2, Disabled = 3, Invalid = 4 };

    virtual ~LineBreakpoints() = default;

    // NoBreakpoint when the line has none.
    virtual int breakpointState(const QString &path, int line, DebugModes::debugMode mode) = 0;
    // An existing breakpoint of the line takes the state; without one, Enabled makes one.
    virtual void setBreakpoint(const QString &path, int line, DebugModes::debugMode mode, int state) = 0;
    virtual void setAddressBreakpoint(std::uint32_t address) = 0;
    // An expression breakpoint of that file and line takes the state; without one, Enabled makes one.
    virtual void setExpressionBreakpoint(const QString &path, int line, const QString &expression,
                                         int state = Enabled) = 0;
    virtual int expressionBreakpointKind(const QString &path, int line, const QString &expression) = 0;

    // ---- the main window's commands; by default there is nothing to set, show or select
    // Sets every enabled breakpoint in the debugger; the number set.
    virtual int setAllBreakpoints() { return 0; }
    // The entries' states after the debug state changed, and after a session.
    virtual void updateBreakpointStates() {}
    virtual void resetBreakpoints() {}
    // Deletes every entry, as closing the solution does.
    virtual void clearBreakpoints() {}
    // The entry's description for a margin tip; empty when the line has none.
    virtual QString breakpointDescription(const QString &, int, DebugModes::debugMode) { return {}; }
    virtual void newBreakpoint() {}
    // The breakpoints window selects and shows the line's breakpoint; nothing when it has none.
    virtual void selectLineBreakpoint(const QString &, int, DebugModes::debugMode) {}
};

// The installed breakpoints; null without them.
LineBreakpoints *lineBreakpoints();
// Installs them (not owned; null takes them away).
void setLineBreakpoints(LineBreakpoints *breakpoints);

// Tells the editors that breakpoints changed, wherever the change was made; they draw their marks
// again. The breakpoint list emits it with its own change signal.
class LineBreakpointSignals : public QObject
{
    Q_OBJECT

signals:
    void changed();
};

LineBreakpointSignals *lineBreakpointSignals();
