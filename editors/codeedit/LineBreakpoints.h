#pragma once

#include "foundation/DebugModes.h"

#include <QObject>
#include <QString>

#include <cstdint>

// The breakpoints as the editors' margins show and set them: the state of a line's breakpoint and
// setting one on a line, at an address or on an expression. Paths are native texts, lines count
// from 1 in the document of the mode given. The breakpoints window's interface answers once the
// window installs it; without it every line has no breakpoint and the changes go nowhere.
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
