#include "editors/codeedit/LineBreakpoints.h"

namespace {

LineBreakpoints *installed = nullptr;

} // namespace

LineBreakpoints *lineBreakpoints()
{
    return installed;
}

void setLineBreakpoints(LineBreakpoints *breakpoints)
{
    installed = breakpoints;
}

LineBreakpointSignals *lineBreakpointSignals()
{
    static LineBreakpointSignals changes;
    return &changes;
}
