#include "debugger/breakpoints/JTAGBreakpointFactory.h"

#include "debugger/breakpoints/ADIv5Breakpoint.h"
#include "debugger/breakpoints/ARMDIHardwareBreakpoint.h"
#include "debugger/breakpoints/ARMDISoftwareBreakpoint.h"
#include "debugger/breakpoints/ARMXScaleBreakpoint.h"
#include "debugger/nextaddress/ARMJumpCalculator.h"
#include "target/jtag/ADIv5DebugInterface.h"
#include "target/jtag/ARMDIDebugInterface.h"
#include "target/jtag/ARMXScaleDebugInterface.h"
#include "target/jtag/HardwareDebugSupport.h"

namespace {

// The FPB compares code addresses below this only; code above it gets a BKPT.
constexpr std::uint32_t cortexMRAMStart = 0x20000000;

} // namespace

std::unique_ptr<ARMBreakpoint> createJTAGBreakpoint(int type, ARMDebugInterface *debugInterface, std::uint32_t start,
                                                    std::uint32_t length, std::uint32_t dataValue,
                                                    std::uint32_t dataMask, std::uint32_t count, std::uint32_t flags,
                                                    bool hardware, TargetMemoryInterface *memory)
{
    const bool execute = (flags & BreakpointFlag::Execute) != 0;
    // The XScale data breakpoint registers and the DWT comparators as used here compare addresses
    // only: the breakpoint keeps the value, which the target tests when the unit stops the core.
    auto valued = [&](std::unique_ptr<ARMRangedBreakpoint> data) -> std::unique_ptr<ARMBreakpoint> {
        data->setDataCondition(dataValue, dataMask, length);
        return data;
    };
    if (type <= 2) {
        auto *embeddedICE = static_cast<ARMDIDebugInterface *>(debugInterface);
        if (hardware)
            return std::make_unique<ARMDIHardwareBreakpoint>(embeddedICE, start, length, dataValue, dataMask, count,
                                                             flags);
        return std::make_unique<ARMDISoftwareBreakpoint>(embeddedICE, start, length, dataValue, dataMask, count,
                                                         flags, memory);
    }
    if (hardware && (type == 3 || type == 4)) {
        auto *xscale = static_cast<ARMXScaleDebugInterface *>(debugInterface);
        if (execute)
            return std::make_unique<ARMXScaleInstructionBreakpoint>(xscale, start, count, flags);
        return valued(std::make_unique<ARMXScaleDataBreakpoint>(xscale, start, count, flags));
    }
    if (hardware && type == 5) {
        auto *adiv5 = static_cast<ADIv5DebugInterface *>(debugInterface);
        if (!execute)
            return valued(std::make_unique<ADIv5DataBreakpoint>(adiv5, start, length, count, flags));
        if (start < cortexMRAMStart)
            return std::make_unique<ADIv5InstructionBreakpoint>(adiv5, start, count, flags);
    }
    return std::make_unique<ARMArch5SoftwareBreakpoint>(start, length, dataValue, dataMask, count, flags, memory);
}

namespace {

class JTAGDebugSupport : public HardwareDebugSupport
{
public:
    bool calculateJump(TargetMemoryInterface *memory, const ARMRegisters &registers, std::uint32_t address,
                       std::uint32_t instruction, bool evaluate, bool followCalls, bool &taken, std::uint32_t &target,
                       int &instructionSet, bool &secondHalf) override
    {
        return ARMJumpCalculator::calculateJump(memory, registers, address, instruction, evaluate, followCalls, taken,
                                                target, instructionSet, secondHalf);
    }
    std::unique_ptr<ARMBreakpoint> createBreakpoint(int debugInterfaceType, ARMDebugInterface *debugInterface,
                                                    std::uint32_t start, std::uint32_t length, std::uint32_t dataValue,
                                                    std::uint32_t dataMask, std::uint32_t count, std::uint32_t flags,
                                                    bool hardware, TargetMemoryInterface *memory) override
    {
        return createJTAGBreakpoint(debugInterfaceType, debugInterface, start, length, dataValue, dataMask, count,
                                    flags, hardware, memory);
    }
};

} // namespace

void registerJTAGDebugSupport()
{
    static JTAGDebugSupport support;
    setHardwareDebugSupport(&support);
}
