#include "debugger/breakpoints/ARMDISoftwareBreakpoint.h"

#include "debugger/breakpoints/ARMDIHardwareBreakpoint.h"

#include <memory>

namespace {

std::unique_ptr<ARMDIHardwareBreakpoint> sharedUnit;
int live = 0;
// The shared unit has to be programmed at the next insert.
bool needsProgramming = true;

} // namespace

ARMDISoftwareBreakpoint::ARMDISoftwareBreakpoint(ARMDIDebugInterface *debugInterface, std::uint32_t start,
                                                 std::uint32_t length, std::uint32_t dataValue,
                                                 std::uint32_t dataMask, std::uint32_t count, std::uint32_t flags,
                                                 TargetMemoryInterface *memory)
    : ARMSoftwareBreakpoint(start, length, dataValue, dataMask, count, flags, memory), m_debugInterface(debugInterface)
{
    if (live == 0) {
        sharedUnit = std::make_unique<ARMDIHardwareBreakpoint>(debugInterface, 0, 0xFFFFFFFF, 0xDFFFDFFF, 0,
                                                               BreakpointFlag::Execute);
        needsProgramming = true;
    }
    ++live;
}

ARMDISoftwareBreakpoint::~ARMDISoftwareBreakpoint()
{
    if (--live == 0)
        sharedUnit.reset();
}

void ARMDISoftwareBreakpoint::insert(std::uint32_t pc)
{
    if (pc == m_start)
        return;
    plant();
    if (needsProgramming) {
        sharedUnit->insert(pc);
        needsProgramming = false;
    }
}

void ARMDISoftwareBreakpoint::suspend()
{
    restore();
    if (!needsProgramming) {
        sharedUnit->suspend();
        needsProgramming = true;
    }
}

void ARMDISoftwareBreakpoint::remove()
{
    restore();
    if (live > 0) {
        sharedUnit->remove();
        // The others, if any, program it again at the next resume.
        needsProgramming = true;
    }
}

ARMDIHardwareBreakpoint *ARMDISoftwareBreakpoint::patternUnit()
{
    return sharedUnit.get();
}

int ARMDISoftwareBreakpoint::liveCount()
{
    return live;
}
