#pragma once

#include "target/sim/CM3Simulator.h"

#include "target/jtag/tests/model/ModelRam.h"

#include "debugger/base/ARMRegisters.h"

#include <cstdint>
#include <functional>

class QuellinMemoryInterface;

// Sets the register records' core kind for the duration of a model operation and restores it, so
// that an ARM core and a Cortex-M3 can share one process with the debugger under test.
class CoreKindScope
{
public:
    explicit CoreKindScope(bool armCore) : m_saved(notCortexM) { notCortexM = armCore; }
    ~CoreKindScope() { notCortexM = m_saved; }
    CoreKindScope(const CoreKindScope &) = delete;
    CoreKindScope &operator=(const CoreKindScope &) = delete;

private:
    bool m_saved;
};

// A Cortex-M3 on the simulator core over a board's memory, with the ARMv7-M debug registers seen
// on its system bus: DHCSR, DCRSR, DCRDR, DEMCR and DFSR, the FPB (six code comparators), the DWT
// (four comparators, PC match and data address), the component IDs and a ROM table at 0xE00FF000.
// Every other address goes to the board. The core runs one instruction per tick unless halted, held
// in reset or locked up (an exception entry that faults, a fault in the HardFault handler: S_LOCKUP
// until a halt or a reset). Core register transfers take effect in Debug state only.
class CortexM3Model : public CM3Simulator
{
public:
    static constexpr std::uint32_t DHCSR = 0xE000EDF0u, DCRSR = 0xE000EDF4u, DCRDR = 0xE000EDF8u,
                                   DEMCR = 0xE000EDFCu, DFSR = 0xE000ED30u, AIRCR = 0xE000ED0Cu;
    static constexpr std::uint32_t FP_CTRL = 0xE0002000u, DWT_CTRL = 0xE0001000u, ROM_TABLE = 0xE00FF000u;

    explicit CortexM3Model(QuellinMemoryInterface &memory);

    // The system bus as a debugger's MEM-AP reaches it: size 1, 2 or 4; false for a bus error.
    bool busRead(std::uint32_t address, unsigned size, std::uint32_t &value);
    bool busWrite(std::uint32_t address, unsigned size, std::uint32_t value);

    void tick();
    // The reset line: held, the core does nothing; released, it resets (catching the reset vector
    // when DEMCR asks for it).
    void setResetLine(bool asserted);
    void resetCore();

    bool isHalted() const { return m_halted; }
    bool isLockedUp() const { return m_lockedUp; }
    std::uint32_t dfsr() const { return m_dfsr; }
    QuellinMemoryInterface &board() { return m_board; }

    // Fault switches: a core that never halts (halt requests, breakpoints and catches are ignored);
    // S_REGRDY that appears only after n more DHCSR reads (never with ~0u).
    bool neverHalts = false;
    unsigned registerReadyDelay = 0;

    ARMRegisters record;
    // RAM answered in front of the board (unmapped until map is called).
    ModelRam extraRam;
    // TCK cycles per instruction while the core runs (a slower core costs the tests less time).
    unsigned clocksPerInstruction = 1;
    // When set, told of every debug register write and every halt.
    std::function<void(const char *line)> trace;

    // Core memory accesses go through the same bus (the program sees its debug registers too).
    void write8(std::uint32_t a, std::uint32_t v) override { coreAccess(a, 1, v, true); }
    void write16(std::uint32_t a, std::uint32_t v) override { coreAccess(a, 2, v, true); }
    void write32(std::uint32_t a, std::uint32_t v) override { coreAccess(a, 4, v, true); }
    std::uint32_t read8(std::uint32_t a) override { return coreAccess(a, 1, 0, false); }
    std::uint32_t read16(std::uint32_t a) override { return coreAccess(a, 2, 0, false); }
    std::uint32_t read32(std::uint32_t a) override { return coreAccess(a, 4, 0, false); }
    bool fetchWord(std::uint32_t address, std::uint32_t &word) override;
    bool fetchHalfword(std::uint32_t address, std::uint16_t &halfword) override;
    void unsupportedInstruction(const char *mnemonic) override;

private:
    std::uint32_t coreAccess(std::uint32_t address, unsigned size, std::uint32_t value, bool write);
    bool debugRegisterRead(std::uint32_t address, std::uint32_t &value);
    bool debugRegisterWrite(std::uint32_t address, std::uint32_t value);
    bool boardRead(std::uint32_t address, unsigned size, std::uint32_t &value);
    bool boardWrite(std::uint32_t address, unsigned size, std::uint32_t value);
    void writeDhcsr(std::uint32_t value);
    void transferRegister(std::uint32_t dcrsr);
    void enterHalt(std::uint32_t reason);
    void lockUp();
    bool breakpointAt(std::uint32_t pc);
    void checkDataWatchpoints(std::uint32_t address, bool write);
    void stepInstruction();

    QuellinMemoryInterface &m_board;
    std::uint32_t m_control = 0;   // DHCSR C_ bits
    bool m_halted = false;
    bool m_stepping = false;
    bool m_inReset = false;
    bool m_lockedUp = false;
    bool m_transferIgnored = false;
    bool m_retired = false, m_resetSeen = false;
    unsigned m_regReadyWait = 0;
    std::uint32_t m_dcrdr = 0, m_demcr = 0, m_dfsr = 0;
    bool m_fpbEnabled = false;
    std::uint32_t m_fpComp[8] = {};
    std::uint32_t m_dwtCtrl = 0x40000000u, m_cyccnt = 0;
    std::uint32_t m_dwtComp[4] = {}, m_dwtMask[4] = {}, m_dwtFunction[4] = {};
    bool m_watchHit = false;
    unsigned m_clockCount = 0;
};
