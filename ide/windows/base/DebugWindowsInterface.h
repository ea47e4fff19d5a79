#pragma once

#include "editors/codeedit/LineBreakpoints.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// What the main window and the source editors ask of the breakpoints. The breakpoints window's list
// (BreakpointList) implements it and the window installs it with setBreakpointWindowInterface, which
// also installs it as the editors' LineBreakpoints (the line queries and changes, the states);
// without one every query answers "no breakpoint" and the changes go nowhere. Paths are native
// texts, lines count from 1 in the document of the mode given.
class BreakpointWindowInterface : public LineBreakpoints
{
public:
    // Sets every enabled breakpoint in the debugger; the number set.
    virtual int setAllBreakpoints() = 0;
    // The entries' states after the debug state changed, and after a session.
    virtual void updateBreakpointStates() = 0;
    virtual void resetBreakpoints() = 0;
    // Deletes every entry, as closing the solution does.
    virtual void clearBreakpoints() = 0;
    // The entry's description for a margin tip; empty when the line has none.
    virtual QString breakpointDescription(const QString &path, int line, DebugModes::debugMode mode) = 0;
    virtual void newBreakpoint() = 0;
    // The breakpoints window selects and shows the line's breakpoint; nothing when it has none.
    virtual void selectLineBreakpoint(const QString &path, int line, DebugModes::debugMode mode) = 0;
};

BreakpointWindowInterface *breakpointWindowInterface();
void setBreakpointWindowInterface(BreakpointWindowInterface *window);

// What the main window asks of its call-stack window (found by its name, "CallsWindow"), which
// follows the debug session's stops and frames and the breakpoints' changes by itself.
class CallStackWindowInterface
{
public:
    virtual ~CallStackWindowInterface() = default;
    // Rebuilds the list from the debugger's frames.
    virtual void updateCallStack() = 0;
    virtual void clearCallStack() = 0;
    virtual void markCurrentFrame(int frame) = 0;
    // The first-column text of each entry, outermost frame first.
    virtual QStringList frameTexts() const = 0;
    // The autos are worked out again at the next update.
    virtual void invalidateAutos() = 0;
    // The rows' pictures after a breakpoint was set, cleared or changed.
    virtual void repaintIcons() = 0;
};
