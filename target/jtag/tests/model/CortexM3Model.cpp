#include "target/jtag/tests/model/CortexM3Model.h"

#include "target/sim/include/QuellinMemoryInterface.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t debugKey = 0xA05F0000u;
constexpr std::uint32_t cDebugEn = 1, cHalt = 2, cStep = 4, cMaskInts = 8;
constexpr std::uint32_t sRegRdy = 1u << 16, sHalt = 1u << 17, sLockup = 1u << 19, sRetire = 1u << 24,
                        sReset = 1u << 25;
constexpr std::uint32_t dfsrHalted = 1, dfsrBkpt = 2, dfsrDwtTrap = 4, dfsrVCatch = 8;
constexpr std::uint32_t vcCoreReset = 1;
constexpr std::uint32_t vcCatchBits = 0x7F0;

// Peripheral and component IDs (PIDR4..7, PIDR0..3, CIDR0..3 at 0xFD0-0xFFC) of the debug blocks.
struct ComponentIds
{
    std::uint32_t base;
    std::uint8_t part;   // PIDR0
    std::uint8_t cls;    // CIDR1 class nibble
};

constexpr ComponentIds componentIds[] = {
    {0xE000E000u, 0x00, 0xE0}, {0xE0001000u, 0x02, 0xE0}, {0xE0002000u, 0x03, 0xE0}, {0xE00FF000u, 0xC3, 0x10},
};

bool componentIdRead(std::uint32_t address, std::uint32_t &value)
{
    for (const ComponentIds &c : componentIds) {
        if (address < c.base + 0xFD0 || address > c.base + 0xFFC)
            continue;
        const std::uint32_t ids[12] = {0x04, 0, 0, 0, c.part, 0xB0, 0x0B, 0x00, 0x0D, c.cls, 0x05, 0xB1};
        value = ids[(address - c.base - 0xFD0) / 4];
        return true;
    }
    return false;
}

// Offsets from the ROM table of the SCS, DWT and FPB, present, then the end marker.
constexpr std::uint32_t romEntries[] = {0xFFF0F003u, 0xFFF02003u, 0xFFF03003u, 0};

} // namespace

CortexM3Model::CortexM3Model(QuellinMemoryInterface &memory) : CM3Simulator(&record), m_board(memory)
{
    CoreKindScope kind(false);
    resetCore();
}

void CortexM3Model::unsupportedInstruction(const char *mnemonic)
{
    ARMInstructionSetSimulatorWithRegisters::unsupportedInstruction(mnemonic);
    running = true;
    enterHalt(dfsrHalted);
}

void CortexM3Model::resetCore()
{
    CoreKindScope kind(false);
    try {
        reset();
    } catch (const MemoryError &) {
    }
    running = true;
    m_resetSeen = true;
    m_halted = false;
    m_stepping = false;
    m_lockedUp = false;
    // C_HALT clears on a reset; C_DEBUGEN and DEMCR stay.
    m_control &= ~cHalt;
    if ((m_control & cDebugEn) && (m_demcr & vcCoreReset))
        enterHalt(dfsrVCatch);
}

void CortexM3Model::setResetLine(bool asserted)
{
    m_inReset = asserted;
    if (!asserted) {
        m_board.reset();
        resetCore();
    }
}

bool CortexM3Model::boardRead(std::uint32_t address, unsigned size, std::uint32_t &value)
{
    if (extraRam.contains(address & ~(size - 1), size)) {
        value = extraRam.read(address & ~(size - 1), size);
        return true;
    }
    if (size == 1) {
        std::uint8_t v = 0;
        const bool ok = m_board.read8(address, &v);
        value = v;
        return ok;
    }
    if (size == 2) {
        std::uint16_t v = 0;
        const bool ok = m_board.read16(address & ~1u, &v);
        value = v;
        return ok;
    }
    return m_board.read32(address & ~3u, &value);
}

bool CortexM3Model::boardWrite(std::uint32_t address, unsigned size, std::uint32_t value)
{
    if (extraRam.contains(address & ~(size - 1), size)) {
        extraRam.write(address & ~(size - 1), size, value);
        return true;
    }
    if (size == 1)
        return m_board.write8(address, value & 0xFF);
    if (size == 2)
        return m_board.write16(address & ~1u, value & 0xFFFF);
    return m_board.write32(address & ~3u, value);
}

bool CortexM3Model::debugRegisterRead(std::uint32_t address, std::uint32_t &value)
{
    const std::uint32_t a = address & ~3u;
    if (componentIdRead(a, value))
        return true;
    switch (a) {
    case DHCSR: {
        // S_REGRDY means something only in Debug state; a transfer asked for outside it never ends.
        bool ready = m_halted && !m_transferIgnored;
        if (registerReadyDelay == ~0u)
            ready = false;
        else if (m_regReadyWait) {
            --m_regReadyWait;
            ready = false;
        }
        // S_RESET_ST reads 1 again and again while the reset line is held.
        value = m_control | (ready ? sRegRdy : 0) | (m_halted ? sHalt : 0) | (m_lockedUp && !m_halted ? sLockup : 0)
                | (m_retired ? sRetire : 0) | (m_resetSeen || m_inReset ? sReset : 0);
        m_retired = m_resetSeen = false;
        return true;
    }
    case DCRSR: value = 0; return true;
    case DCRDR: value = m_dcrdr; return true;
    case DEMCR: value = m_demcr; return true;
    case DFSR: value = m_dfsr; return true;
    case FP_CTRL: value = (2u << 8) | (6u << 4) | (m_fpbEnabled ? 1 : 0); return true;
    case FP_CTRL + 4: value = 0; return true;
    case DWT_CTRL: value = m_dwtCtrl; return true;
    case DWT_CTRL + 4: value = m_cyccnt; return true;
    default: break;
    }
    if (a >= FP_CTRL + 8 && a < FP_CTRL + 8 + 4 * 8) {
        value = m_fpComp[(a - FP_CTRL - 8) / 4];
        return true;
    }
    if (a >= DWT_CTRL + 0x20 && a < DWT_CTRL + 0x60) {
        const unsigned n = (a - DWT_CTRL - 0x20) / 16;
        switch ((a - DWT_CTRL - 0x20) % 16) {
        case 0: value = m_dwtComp[n]; break;
        case 4: value = m_dwtMask[n]; break;
        case 8:
            value = m_dwtFunction[n];
            m_dwtFunction[n] &= ~(1u << 24);   // MATCHED clears on read
            break;
        default: value = 0; break;
        }
        return true;
    }
    if (a >= ROM_TABLE && a < ROM_TABLE + sizeof romEntries) {
        value = romEntries[(a - ROM_TABLE) / 4];
        return true;
    }
    if ((a >= 0xE0001000u && a < 0xE0003000u) || (a >= ROM_TABLE && a < ROM_TABLE + 0x1000)) {
        value = 0;
        return true;
    }
    return false;
}

bool CortexM3Model::debugRegisterWrite(std::uint32_t address, std::uint32_t value)
{
    const std::uint32_t a = address & ~3u;
    if (trace) {
        char line[80];
        std::snprintf(line, sizeof line, "cm3: write %08X = %08X", unsigned(a), unsigned(value));
        trace(line);
    }
    switch (a) {
    case DHCSR: writeDhcsr(value); return true;
    case DCRSR: transferRegister(value); return true;
    case DCRDR: m_dcrdr = value; return true;
    case DEMCR:
        m_demcr = value & 0x010F07F1u;
        if (m_control & cDebugEn)
            vectorCatchMask = m_demcr & vcCatchBits;
        return true;
    case DFSR: m_dfsr &= ~value; return true;
    case FP_CTRL:
        if (value & 2)
            m_fpbEnabled = value & 1;
        return true;
    case DWT_CTRL: m_dwtCtrl = (m_dwtCtrl & 0xF0000000u) | (value & 0x0FFFFFFFu); return true;
    case DWT_CTRL + 4: m_cyccnt = value; return true;
    default: break;
    }
    if (a >= FP_CTRL + 8 && a < FP_CTRL + 8 + 4 * 8) {
        m_fpComp[(a - FP_CTRL - 8) / 4] = value;
        return true;
    }
    if (a >= DWT_CTRL + 0x20 && a < DWT_CTRL + 0x60) {
        const unsigned n = (a - DWT_CTRL - 0x20) / 16;
        switch ((a - DWT_CTRL - 0x20) % 16) {
        case 0: m_dwtComp[n] = value; break;
        case 4: m_dwtMask[n] = value & 0x1F; break;
        case 8: m_dwtFunction[n] = value & 0xF; break;
        default: break;
        }
        return true;
    }
    return (a >= 0xE0001000u && a < 0xE0003000u) || (a >= ROM_TABLE && a < ROM_TABLE + 0x1000);
}

bool CortexM3Model::busRead(std::uint32_t address, unsigned size, std::uint32_t &value)
{
    CoreKindScope kind(false);
    const bool debug = (address >= 0xE000EDF0u && address < 0xE000EE00u) || (address & ~3u) == DFSR
                       || (address >= 0xE000EFD0u && address < 0xE000F000u) || (address >= 0xE0001000u && address < 0xE0003000u)
                       || (address >= ROM_TABLE && address < ROM_TABLE + 0x1000);
    if (debug) {
        std::uint32_t word = 0;
        if (!debugRegisterRead(address, word))
            return false;
        const unsigned shift = 8 * (address & 3);
        value = size == 4 ? word : (word >> shift) & (size == 1 ? 0xFFu : 0xFFFFu);
        return true;
    }
    return boardRead(address, size, value);
}

bool CortexM3Model::busWrite(std::uint32_t address, unsigned size, std::uint32_t value)
{
    CoreKindScope kind(false);
    const bool debug = (address >= 0xE000EDF0u && address < 0xE000EE00u) || (address & ~3u) == DFSR
                       || (address >= 0xE0001000u && address < 0xE0003000u) || (address >= ROM_TABLE && address < ROM_TABLE + 0x1000);
    if (debug)
        return size == 4 ? debugRegisterWrite(address, value) : true;
    if (!boardWrite(address, size, value))
        return false;
    // A system or local reset requested with the key.
    if ((address & ~3u) == AIRCR && size == 4 && (value >> 16) == 0x05FA && (value & 5)) {
        if (value & 4)
            m_board.reset();
        resetCore();
    }
    return true;
}

std::uint32_t CortexM3Model::coreAccess(std::uint32_t address, unsigned size, std::uint32_t value, bool write)
{
    if (write) {
        if (!busWrite(address, size, value))
            throw MemoryError{address, true};
        checkDataWatchpoints(address, true);
        return 0;
    }
    std::uint32_t v = 0;
    if (!busRead(address, size, v))
        throw MemoryError{address, false};
    checkDataWatchpoints(address, false);
    return v;
}

bool CortexM3Model::fetchWord(std::uint32_t address, std::uint32_t &word)
{
    return boardRead(address & ~3u, 4, word);
}

bool CortexM3Model::fetchHalfword(std::uint32_t address, std::uint16_t &halfword)
{
    std::uint32_t v = 0;
    const bool ok = boardRead(address & ~1u, 2, v);
    halfword = std::uint16_t(v);
    return ok;
}

void CortexM3Model::writeDhcsr(std::uint32_t value)
{
    if ((value & 0xFFFF0000u) != debugKey)
        return;
    const std::uint32_t control = value & 0x2F;
    m_control = (control & cDebugEn) ? control : 0;
    if (!(m_control & cDebugEn)) {
        m_halted = false;
        m_stepping = false;
        vectorCatchMask = 0;
        return;
    }
    vectorCatchMask = m_demcr & vcCatchBits;
    if (m_control & cHalt) {
        if (!m_halted)
            enterHalt(dfsrHalted);
        return;
    }
    if (m_halted) {
        m_halted = false;
        m_stepping = m_control & cStep;
    }
}

void CortexM3Model::transferRegister(std::uint32_t dcrsr)
{
    // Core register transfers happen in Debug state only (a running core ignores the request).
    m_transferIgnored = !m_halted;
    if (m_transferIgnored) {
        if (trace)
            trace("cm3: register transfer ignored, the core is not halted");
        return;
    }
    m_regReadyWait = registerReadyDelay;
    const unsigned sel = dcrsr & 0x7F;
    const bool write = dcrsr & 0x10000;
    std::uint32_t *w = record.words;
    const bool processStack = (w[ARMRegisterNumber::Cfbp] & 0x2000000u) && !handlerMode;
    if (!write) {
        if (sel <= 16)
            m_dcrdr = w[sel];
        else if (sel == 17)
            m_dcrdr = processStack ? w[ARMRegisterNumber::SpMain] : w[ARMRegisterNumber::SP];
        else if (sel == 18)
            m_dcrdr = processStack ? w[ARMRegisterNumber::SP] : w[ARMRegisterNumber::SpProcess];
        else if (sel == 20)
            m_dcrdr = w[ARMRegisterNumber::Cfbp];
        return;
    }
    const std::uint32_t v = m_dcrdr;
    if (sel < 13 || sel == 14 || sel == 16) {
        w[sel] = v;
    } else if (sel == 15) {
        w[sel] = v & ~1u;
        expectedAddress = 0xFFFFFFFFu;
    } else if (sel == 13) {
        w[13] = v & ~3u;
        w[processStack ? ARMRegisterNumber::SpProcess : ARMRegisterNumber::SpMain] = v & ~3u;
    } else if (sel == 17) {
        w[ARMRegisterNumber::SpMain] = v & ~3u;
        if (!processStack)
            w[13] = v & ~3u;
    } else if (sel == 18) {
        w[ARMRegisterNumber::SpProcess] = v & ~3u;
        if (processStack)
            w[13] = v & ~3u;
    } else if (sel == 20) {
        w[ARMRegisterNumber::Cfbp] = v & 0x030100FFu;
        const bool nowProcess = (v & 0x2000000u) && !handlerMode;
        w[13] = w[nowProcess ? ARMRegisterNumber::SpProcess : ARMRegisterNumber::SpMain];
    }
}

void CortexM3Model::enterHalt(std::uint32_t reason)
{
    if (neverHalts)
        return;
    if (trace) {
        char line[80];
        std::snprintf(line, sizeof line, "cm3: halted (DFSR %X) at %08X", unsigned(reason),
                      unsigned(record.words[ARMRegisterNumber::PC]));
        trace(line);
    }
    m_halted = true;
    m_stepping = false;
    m_lockedUp = false;
    m_dfsr |= reason;
    // Entering Debug state sets C_HALT, whatever halted the core.
    if (m_control & cDebugEn)
        m_control |= cHalt;
}

bool CortexM3Model::breakpointAt(std::uint32_t pc)
{
    if (!m_fpbEnabled || pc >= 0x20000000u)
        return false;
    for (unsigned i = 0; i < 6; ++i) {
        const std::uint32_t c = m_fpComp[i];
        if (!(c & 1) || (c & 0x1FFFFFFCu) != (pc & 0x1FFFFFFCu))
            continue;
        const unsigned replace = c >> 30;
        if (replace == 3 || (replace == 1 && !(pc & 2)) || (replace == 2 && (pc & 2)))
            return true;
    }
    return false;
}

void CortexM3Model::checkDataWatchpoints(std::uint32_t address, bool write)
{
    for (unsigned n = 0; n < 4; ++n) {
        const std::uint32_t f = m_dwtFunction[n] & 0xF;
        if (f < 5 || f > 7 || (f == 5 && write) || (f == 6 && !write))
            continue;
        const std::uint32_t ignore = (1u << m_dwtMask[n]) - 1;
        if ((address & ~ignore) == (m_dwtComp[n] & ~ignore)) {
            m_dwtFunction[n] |= 1u << 24;
            m_watchHit = true;
        }
    }
}

void CortexM3Model::lockUp()
{
    if (m_lockedUp)
        return;
    m_lockedUp = true;
    record.words[ARMRegisterNumber::PC] = 0xFFFFFFFEu;
    if (trace)
        trace("cm3: locked up");
}

void CortexM3Model::stepInstruction()
{
    m_watchHit = false;
    caughtVector = 0;
    do
        step();
    while (holdsFirstHalf());
    m_retired = true;
    if (m_dwtCtrl & 1)
        ++m_cyccnt;
}

void CortexM3Model::tick()
{
    if (m_inReset || m_halted || m_lockedUp || ++m_clockCount < clocksPerInstruction)
        return;
    m_clockCount = 0;
    CoreKindScope kind(false);
    const bool debug = m_control & cDebugEn;
    const std::uint32_t pc = record.words[ARMRegisterNumber::PC] & ~1u;
    if (debug && !neverHalts) {
        std::uint16_t halfword = 0;
        const bool bkpt = fetchHalfword(pc, halfword) && (halfword & 0xFF00) == 0xBE00;
        bool pcMatch = false;
        for (unsigned n = 0; n < 4; ++n)
            if ((m_dwtFunction[n] & 0xF) == 4 && (m_dwtComp[n] & ~1u) == pc) {
                m_dwtFunction[n] |= 1u << 24;
                pcMatch = true;
            }
        if (bkpt || breakpointAt(pc) || pcMatch) {
            enterHalt(pcMatch ? dfsrDwtTrap : dfsrBkpt);
            return;
        }
    }
    const bool stepping = m_stepping;
    running = true;
    const std::uint32_t savedPending = pendingException;
    if (stepping && (m_control & cMaskInts))
        pendingException = 0;
    const auto hardFaults = [this] { return std::count(activeExceptions.begin(), activeExceptions.end(), 3u); };
    const auto hardFaultsBefore = hardFaults();
    try {
        stepInstruction();
    } catch (const MemoryError &) {
        // The exception entry itself faulted (its stack or vector unreachable): unrecoverable.
        lockUp();
    }
    // a fault in the HardFault handler, unless a catch stops the core first
    if (!caughtVector && hardFaultsBefore > 0 && hardFaults() > hardFaultsBefore)
        lockUp();
    if (stepping && (m_control & cMaskInts) && !pendingException)
        pendingException = savedPending;
    running = true;
    if (!debug)
        return;
    if (caughtVector)
        enterHalt(dfsrVCatch);
    else if (m_watchHit)
        enterHalt(dfsrDwtTrap);
    else if (stepping)
        enterHalt(dfsrHalted);
}
