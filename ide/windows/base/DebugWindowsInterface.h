#pragma once

#include <QStringList>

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
