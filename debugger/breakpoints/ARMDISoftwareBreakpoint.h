#pragma once

#include "debugger/breakpoints/ARMSoftwareBreakpoint.h"

#include <cstdint>

class ARMDIDebugInterface;
class ARMDIHardwareBreakpoint;

// A software breakpoint of ARM7/ARM9 cores, which have no breakpoint instruction: it plants an
// undefined pattern, and one EmbeddedICE watchpoint unit, shared by all breakpoints of this kind,
// stops the core on any instruction fetch of that pattern (0xDFFF stands in both halfwords of the
// compared word, so Thumb fetches match too). The shared unit lives as long as one of them does.
class ARMDISoftwareBreakpoint : public ARMSoftwareBreakpoint
{
public:
    // The first one claims the shared unit and can fail with "Not enough hardware breakpoints".
    ARMDISoftwareBreakpoint(ARMDIDebugInterface *debugInterface, std::uint32_t start, std::uint32_t length,
                            std::uint32_t dataValue, std::uint32_t dataMask, std::uint32_t count, std::uint32_t flags,
                            TargetMemoryInterface *memory = nullptr);
    ~ARMDISoftwareBreakpoint() override;

    void insert(std::uint32_t pc) override;
    void suspend() override;
    void remove() override;

    std::uint32_t armPattern() const override { return 0xDFFFDFFF; }
    std::uint16_t thumbPattern() const override { return 0xDFFF; }

    // The shared pattern unit; null while no breakpoint of this kind lives.
    static ARMDIHardwareBreakpoint *patternUnit();
    static int liveCount();

private:
    ARMDIDebugInterface *m_debugInterface;
};
