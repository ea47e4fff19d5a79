#include "target/jtag/tests/model/Arm7TdmiTapModel.h"

#include "target/jtag/tests/model/CortexM3Model.h"

#include "target/sim/include/QuellinMemoryInterface.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t irExtest = 0x0, irScanN = 0x2, irRestart = 0x4, irIntest = 0xC;
constexpr unsigned chain2Length = 38;

// EmbeddedICE register numbers and the bits the model uses.
constexpr unsigned iceControl = 0, iceStatus = 1, iceVectorCatch = 2, iceDccControl = 4, iceDccData = 5;
constexpr std::uint32_t ctrlDbgAck = 1, ctrlDbgRq = 2, ctrlIntDis = 4;
constexpr std::uint32_t wpEnable = 0x100;

unsigned popCount16(std::uint32_t v)
{
    unsigned n = 0;
    for (v &= 0xFFFF; v; v &= v - 1)
        ++n;
    return n;
}

// Writable bits of EmbeddedICE register n (0: read-only or absent).
std::uint32_t iceWritable(unsigned n)
{
    switch (n) {
    case 0: return 0x3F;
    case 2: return 0xFF;
    case 5: return 0xFFFFFFFFu;
    case 8: case 9: case 10: case 11: case 16: case 17: case 18: case 19: return 0xFFFFFFFFu;
    case 12: case 20: return 0x1FF;
    case 13: case 21: return 0xFF;
    default: return 0;
    }
}

} // namespace

// The simulator's ARM7 core: data accesses go to the board (and to the watchpoint units) while the
// core runs or makes a system-speed access, and to the scan chain at debug speed.
class Arm7TdmiTapModel::Core : public Quellin
{
public:
    explicit Core(Arm7TdmiTapModel &owner)
        : Quellin(&record, owner.isARM9() ? 3 : 1, owner.isARM9() ? 7 : 1), owner(owner)
    {
    }

    ARMRegisters record;
    Arm7TdmiTapModel &owner;
    bool chainSpeed = false;
    std::size_t loadIndex = 0;
    bool watchHit = false;

    std::uint32_t loadFromChain()
    {
        return loadIndex < owner.m_loaded.size() ? owner.m_loaded[loadIndex++] : 0;
    }
    void boardWrite(std::uint32_t a, std::uint32_t v, unsigned size)
    {
        QuellinMemoryInterface &m = owner.m_board;
        ModelRam &ram = owner.extraRam;
        const std::uint32_t aligned = a & ~(size - 1);
        const bool ok = ram.contains(aligned, size) ? (ram.write(aligned, size, v), true) : size == 1 ? m.write8(a, v & 0xFF) : size == 2 ? m.write16(a & ~1u, v & 0xFFFF) : m.write32(a & ~3u, v);
        if (!ok)
            throw MemoryError{a, true};
        if (owner.triggers(a, v, true, size, false))
            watchHit = true;
    }
    std::uint32_t boardRead(std::uint32_t a, unsigned size)
    {
        QuellinMemoryInterface &m = owner.m_board;
        std::uint32_t v = 0;
        bool ok = false;
        const std::uint32_t aligned = a & ~(size - 1);
        if (owner.extraRam.contains(aligned, size)) {
            ok = true;
            v = owner.extraRam.read(aligned, size);
        } else if (size == 1) {
            std::uint8_t b = 0;
            ok = m.read8(a, &b);
            v = b;
        } else if (size == 2) {
            std::uint16_t h = 0;
            ok = m.read16(a & ~1u, &h);
            v = h;
        } else {
            ok = m.read32(a & ~3u, &v);
        }
        if (!ok)
            throw MemoryError{a, false};
        if (owner.triggers(a, v, false, size, false))
            watchHit = true;
        return v;
    }

    // A store at debug speed drives the byte or halfword on every lane, as the core does.
    void write8(std::uint32_t a, std::uint32_t v) override
    {
        if (chainSpeed)
            owner.m_stored.push_back((v & 0xFF) * 0x01010101u);
        else
            boardWrite(a, v, 1);
    }
    void write16(std::uint32_t a, std::uint32_t v) override
    {
        if (chainSpeed)
            owner.m_stored.push_back((v & 0xFFFF) * 0x00010001u);
        else
            boardWrite(a, v, 2);
    }
    void write32(std::uint32_t a, std::uint32_t v) override
    {
        if (chainSpeed)
            owner.m_stored.push_back(v);
        else
            boardWrite(a, v, 4);
    }
    std::uint32_t read8(std::uint32_t a) override
    {
        return chainSpeed ? (loadFromChain() >> (8 * (a & 3))) & 0xFF : boardRead(a, 1);
    }
    std::uint32_t read16(std::uint32_t a) override
    {
        return chainSpeed ? (loadFromChain() >> (8 * (a & 2))) & 0xFFFF : boardRead(a, 2);
    }
    std::uint32_t read32(std::uint32_t a) override { return chainSpeed ? loadFromChain() : boardRead(a, 4); }
    bool fetchWord(std::uint32_t a, std::uint32_t &w) override
    {
        if (owner.extraRam.contains(a & ~3u, 4)) {
            w = owner.extraRam.read(a & ~3u, 4);
            return true;
        }
        return owner.m_board.read32(a & ~3u, &w);
    }
    bool fetchHalfword(std::uint32_t a, std::uint16_t &h) override
    {
        if (owner.extraRam.contains(a & ~1u, 2)) {
            h = std::uint16_t(owner.extraRam.read(a & ~1u, 2));
            return true;
        }
        return owner.m_board.read16(a & ~1u, &h);
    }
    // In debug state the core changes mode with MSR even from User mode.
    std::uint32_t mode() override
    {
        const std::uint32_t m = Quellin::mode();
        return chainSpeed && m == ARMMode::User ? ARMMode::System : m;
    }
    std::uint32_t queryInterrupt(std::uint32_t count) override
    {
        if (owner.m_ice[iceControl] & ctrlIntDis)
            return 0;
        return owner.m_board.queryInterrupt(count);
    }
};

Arm7TdmiTapModel::Arm7TdmiTapModel(QuellinMemoryInterface &memory, std::uint32_t idcode, Variant variant)
    : JtagTapModel(4, idcode), m_board(memory), m_variant(variant), m_core(std::make_unique<Core>(*this))
{
    resetCore();
}

Arm7TdmiTapModel::~Arm7TdmiTapModel() = default;

Quellin &Arm7TdmiTapModel::core()
{
    return *m_core;
}

ARMRegisters &Arm7TdmiTapModel::registers()
{
    return m_core->record;
}

bool Arm7TdmiTapModel::thumb() const
{
    return m_core->record.words[ARMRegisterNumber::CPSR] & 0x20;
}

void Arm7TdmiTapModel::resetCore()
{
    CoreKindScope kind(true);
    m_core->reset();
    m_core->running = true;
    m_debug = m_stalled = m_debugRequest = false;
    m_returnIn = 0;
    m_pipe.clear();
    m_current.reset();
    m_driving = false;
}

void Arm7TdmiTapModel::systemReset(bool asserted)
{
    m_inReset = asserted;
    if (!asserted) {
        m_board.reset();
        resetCore();
    }
}

unsigned Arm7TdmiTapModel::dataRegisterLength(std::uint32_t instruction)
{
    if (instruction == irScanN)
        return isARM9() ? 5 : 4;
    if (instruction == irIntest || instruction == irExtest) {
        switch (m_chain) {
        case 0: return 105;
        case 1: return isARM9() ? 67 : 33;
        case 2: return chain2Length;
        default: return 1;
        }
    }
    return JtagTapModel::dataRegisterLength(instruction);
}

void Arm7TdmiTapModel::captureDR(std::uint32_t instruction, ScanRegister &reg)
{
    if (instruction == irScanN) {
        reg.setField(0, isARM9() ? 5 : 4, 0x8);
        return;
    }
    if (instruction != irIntest && instruction != irExtest) {
        JtagTapModel::captureDR(instruction, reg);
        return;
    }
    if (m_chain == 1) {
        const std::uint32_t d = m_driving ? m_busOut : m_busIn;
        if (isARM9()) {
            // D0 first, the control bits, the instruction bus from bit 31 down
            reg.setField(0, 32, d);
            reg.setBit(32, m_captureBreakpt);
            m_captureBreakpt = false;
            for (unsigned k = 0; k < 32; ++k)
                reg.setBit(35 + k, (m_instructionIn >> (31 - k)) & 1);
            return;
        }
        // BREAKPT first, then D31 down to D0.
        reg.setBit(0, m_captureBreakpt);
        m_captureBreakpt = false;
        for (unsigned k = 1; k <= 32; ++k)
            reg.setBit(k, (d >> (32 - k)) & 1);
    } else if (m_chain == 2) {
        reg.setField(0, 32, readIce(m_readAddress));
        // Reading the DCC data register takes the word.
        if (m_readAddress == iceDccData)
            m_core->toHostFull = false;
    }
}

void Arm7TdmiTapModel::updateDR(std::uint32_t instruction, const ScanRegister &reg)
{
    if (instruction == irScanN) {
        m_chain = unsigned(reg.field(0, isARM9() ? 5 : 4));
        return;
    }
    if (instruction != irIntest && instruction != irExtest)
        return;
    if (m_chain == 1) {
        if (isARM9()) {
            m_busIn = std::uint32_t(reg.field(0, 32));
            m_breakptIn = reg.bit(34);
            std::uint32_t i = 0;
            for (unsigned k = 0; k < 32; ++k)
                i |= std::uint32_t(reg.bit(35 + k)) << (31 - k);
            m_instructionIn = i;
            return;
        }
        m_breakptIn = reg.bit(0);
        std::uint32_t d = 0;
        for (unsigned k = 1; k <= 32; ++k)
            d |= std::uint32_t(reg.bit(k)) << (32 - k);
        m_busIn = d;
        m_instructionIn = d;
    } else if (m_chain == 2) {
        const unsigned address = unsigned(reg.field(32, 5));
        if (reg.bit(37))
            writeIce(address, std::uint32_t(reg.field(0, 32)));
        else
            m_readAddress = address;
    }
}

std::uint32_t Arm7TdmiTapModel::readIce(unsigned n) const
{
    const Core &c = *m_core;
    switch (n) {
    case iceStatus: {
        const bool ack = m_debug || (m_ice[iceControl] & ctrlDbgAck);
        const bool ifen = !(m_ice[iceControl] & ctrlIntDis) && !ack;
        return (ack ? 1u : 0) | (m_ice[iceControl] & ctrlDbgRq) | (ifen ? 4u : 0) | (m_debug ? 8u : 0)
               | ((m_debug ? m_entryThumb : thumb()) ? 0x10u : 0);
    }
    case iceVectorCatch: return hasVectorCatch ? m_ice[n] : 0;
    case iceDccControl: return 0x10000000u | (c.toHostFull ? 2u : 0) | (c.toTargetFull ? 1u : 0);
    case iceDccData: return c.toHostWord;
    default: return m_ice[n & 31];
    }
}

void Arm7TdmiTapModel::writeIce(unsigned n, std::uint32_t value)
{
    n &= 31;
    m_ice[n] = value & iceWritable(n);
    if (n == iceDccData) {
        m_core->toTargetWord = value;
        m_core->toTargetFull = true;
    } else if (n == iceVectorCatch) {
        m_core->vectorCatchMask = hasVectorCatch ? std::uint8_t(value) : 0;
    }
}

bool Arm7TdmiTapModel::unitMatches(unsigned unit, std::uint32_t address, std::uint32_t data, std::uint32_t busSignals,
                                   bool range) const
{
    const std::uint32_t *r = m_ice + 8 + 8 * unit;
    busSignals |= range ? 0x80u : 0;
    return ((address ^ r[0]) & ~r[1]) == 0 && ((data ^ r[2]) & ~r[3]) == 0 && ((busSignals ^ r[4]) & ~r[5] & 0xFF) == 0;
}

bool Arm7TdmiTapModel::triggers(std::uint32_t address, std::uint32_t data, bool write, unsigned size, bool fetch) const
{
    if (neverHalts)
        return false;
    // nRW, MAS[1:0], nOPC, nTRANS; EXTERN and CHAIN are low.
    const std::uint32_t mode = m_core->record.words[ARMRegisterNumber::CPSR] & 0x1F;
    const std::uint32_t busSignals = (write ? 1u : 0) | ((size == 4 ? 2u : size == 2 ? 1u : 0) << 1)
                                  | (fetch ? 0 : 8u) | (mode != ARMMode::User ? 0x10u : 0);
    const bool unit1 = unitMatches(1, address, data, busSignals, false);
    if (unit1 && (m_ice[20] & wpEnable))
        return true;
    return (m_ice[12] & wpEnable) && unitMatches(0, address, data, busSignals, unit1);
}

void Arm7TdmiTapModel::tick()
{
    if (m_inReset || m_debug || m_stalled)
        return;
    if (m_returnIn) {
        if (--m_returnIn == 0)
            enterDebug(Entry::SystemSpeed, m_returnTo);
        return;
    }
    // DBGRQ is seen on every cycle, even a short pulse, and taken at the next instruction.
    if (m_ice[iceControl] & ctrlDbgRq)
        m_debugRequest = true;
    if (++m_clockCount < clocksPerInstruction)
        return;
    m_clockCount = 0;
    CoreKindScope kind(true);
    Core &c = *m_core;
    std::uint32_t *w = c.record.words;
    const std::uint32_t pc = w[ARMRegisterNumber::PC];
    if (m_debugRequest && !neverHalts) {
        m_debugRequest = false;
        enterDebug(Entry::DebugRequest, pc);
        return;
    }
    m_debugRequest = false;
    std::uint32_t word = 0;
    if (c.fetchWord(pc & ~3u, word) && triggers(pc, word, false, thumb() ? 2 : 4, true)) {
        enterDebug(Entry::Breakpoint, pc);
        return;
    }
    c.watchHit = false;
    c.caughtVector = 0;
    c.step();
    c.running = true;
    if (neverHalts)
        return;
    if (c.caughtVector && hasVectorCatch)
        enterDebug(Entry::VectorCatch, w[ARMRegisterNumber::PC]);
    else if (c.watchHit)
        enterDebug(Entry::Watchpoint, w[ARMRegisterNumber::PC]);
}

void Arm7TdmiTapModel::enterDebug(Entry why, std::uint32_t resume)
{
    if (trace) {
        static const char *const names[] = {"breakpoint", "watchpoint", "debug request", "vector catch", "system speed"};
        char line[96];
        std::snprintf(line, sizeof line, "arm7: debug state (%s), resume at %08X", names[int(why)], unsigned(resume));
        trace(line);
    }
    m_debug = true;
    m_lastEntry = why;
    m_entryAddress = resume;
    m_entryThumb = thumb();
    m_captureBreakpt = why == Entry::Watchpoint || why == Entry::SystemSpeed;
    m_core->record.words[ARMRegisterNumber::PC] = resume;
    if (why != Entry::SystemSpeed) {
        m_entryRegisters = m_core->record;
        ++debugEntries;
    }
    // The first debug-speed fetch: three instructions past a breakpointed one (it reached execute
    // and the core took one more cycle), two past the next one after a request or a system-speed
    // access.
    const std::uint32_t slot = m_entryThumb ? 2 : 4;
    const bool breakLike = why == Entry::Breakpoint || why == Entry::Watchpoint || why == Entry::VectorCatch;
    flush(resume + (breakLike ? 3 : 2) * slot);
}

void Arm7TdmiTapModel::flush(std::uint32_t address)
{
    m_pipe.clear();
    m_current.reset();
    m_driving = false;
    m_fetchAddress = address;
}

void Arm7TdmiTapModel::fetchCycle()
{
    Slot s;
    s.address = m_fetchAddress;
    s.breakpt = m_breakptIn;
    if (thumb()) {
        s.word = (m_fetchAddress & 2) ? m_instructionIn >> 16 : m_instructionIn & 0xFFFF;
        m_fetchAddress += 2;
    } else {
        s.word = m_instructionIn;
        m_fetchAddress += 4;
    }
    m_pipe.push_back(s);
}

void Arm7TdmiTapModel::dataCycle()
{
    if (isARM9())
        m_fetchAddress += thumb() ? 2 : 4;
}

void Arm7TdmiTapModel::classify(Executing &e) const
{
    const std::uint32_t w = e.slot.word;
    unsigned count = 0;
    bool load = false;
    if (thumb()) {
        const std::uint32_t h = w & 0xFFFF;
        if ((h & 0xF800) == 0x4800) {
            count = 1, load = true;
        } else if ((h & 0xE000) == 0x6000 || (h & 0xF000) == 0x8000 || (h & 0xF000) == 0x9000) {
            count = 1, load = h & 0x800;
        } else if ((h & 0xF000) == 0x5000) {
            count = 1, load = ((h >> 9) & 7) >= 3;
        } else if ((h & 0xF600) == 0xB400) {
            count = popCount16(h & 0xFF) + ((h >> 8) & 1), load = h & 0x800;
        } else if ((h & 0xF000) == 0xC000) {
            count = popCount16(h & 0xFF), load = h & 0x800;
        }
    } else if ((w & 0x0C000000) == 0x04000000) {
        count = 1, load = w & 0x100000;
    } else if ((w & 0x0E000090) == 0x00000090 && (w & 0x60)) {
        count = 1, load = w & 0x100000;
    } else if ((w & 0x0E000000) == 0x08000000) {
        count = popCount16(w), load = w & 0x100000;
    }
    e.reads = load ? count : 0;
    e.writes = load ? 0 : count;
}

bool Arm7TdmiTapModel::execute(Executing &e)
{
    Core &c = *m_core;
    std::uint32_t *w = c.record.words;
    const bool t = thumb();
    const std::uint32_t size = t ? 2 : 4;
    const Slot slot = e.slot;
    if (trace) {
        char line[96];
        std::snprintf(line, sizeof line, "arm7: debug speed %08X at %08X%s", unsigned(slot.word), unsigned(slot.address),
                      t ? " (Thumb)" : "");
        trace(line);
    }
    c.chainSpeed = true;
    c.loadIndex = 0;
    m_stored.clear();
    c.currentAddress = slot.address;
    w[ARMRegisterNumber::PC] = slot.address + size;
    try {
        if (t)
            c.executeThumbHalfword(std::uint16_t(slot.word));
        else
            c.executeARMWord(slot.word);
    } catch (const MemoryError &) {
    } catch (const ExceptionRaised &) {
    }
    c.chainSpeed = false;
    // The ARM7 stores its PC plus 12 in a store multiple.
    if (!t && (slot.word & 0x0E108000) == 0x08008000 && !m_stored.empty())
        m_stored.back() = slot.address + 12;
    const std::uint32_t pc = w[ARMRegisterNumber::PC];
    if (pc != slot.address + size) {
        flush(pc & (thumb() ? ~1u : ~3u));
        return true;
    }
    return false;
}

void Arm7TdmiTapModel::coreClock()
{
    auto promote = [this] {
        m_current.reset();
        if (m_pipe.empty())
            return;
        m_current = std::make_unique<Executing>();
        m_current->slot = m_pipe.front();
        m_pipe.pop_front();
        classify(*m_current);
    };
    if (!m_current) {
        fetchCycle();
        if (m_pipe.size() >= 2)
            promote();
        return;
    }
    Executing &e = *m_current;
    const unsigned k = e.cycle++;
    if (k == 0) {
        fetchCycle();
        if (e.reads) {
            m_loaded.clear();
            return;
        }
        const unsigned writes = e.writes;
        if (execute(e))
            return;
        if (writes) {
            m_stored.resize(std::max<std::size_t>(m_stored.size(), writes));
            m_driving = true;
            m_busOut = m_stored[0];
            return;
        }
        promote();
        return;
    }
    dataCycle();
    if (e.reads) {
        if (k <= e.reads) {
            m_loaded.push_back(m_busIn);
            return;
        }
        if (!execute(e))
            promote();
        return;
    }
    if (k < e.writes) {
        m_busOut = m_stored[k];
        return;
    }
    m_driving = false;
    promote();
}

void Arm7TdmiTapModel::restart()
{
    std::vector<Slot> pending;
    if (m_current)
        pending.push_back(m_current->slot);
    pending.insert(pending.end(), m_pipe.begin(), m_pipe.end());
    m_pipe.clear();
    m_current.reset();
    m_driving = false;
    m_debug = false;
    // ARM7 runs the instruction after the one scanned with BREAKPT, ARM9 the one before SYSSPEED's
    std::size_t run = pending.size();
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i].breakpt && (isARM9() ? i > 0 : i + 1 < pending.size())) {
            run = isARM9() ? i - 1 : i + 1;
            break;
        }
    Core &c = *m_core;
    std::uint32_t *w = c.record.words;
    if (run == pending.size()) {
        // Nothing to run at system speed: the core goes on from the oldest instruction it holds.
        if (!pending.empty())
            w[ARMRegisterNumber::PC] = pending.front().address;
        return;
    }
    if (neverReturnsToDebug) {
        m_stalled = true;
        return;
    }
    const Slot s = pending[run];
    if (trace) {
        char line[96];
        std::snprintf(line, sizeof line, "arm7: system speed %08X at %08X", unsigned(s.word), unsigned(s.address));
        trace(line);
    }
    const bool t = thumb();
    const std::uint32_t size = t ? 2 : 4;
    c.currentAddress = s.address;
    w[ARMRegisterNumber::PC] = s.address + size;
    try {
        if (t)
            c.executeThumbHalfword(std::uint16_t(s.word));
        else
            c.executeARMWord(s.word);
    } catch (const MemoryError &) {
        // An aborted access enters Abort mode, then debug state as usual.
        c.enterException(Quellin::DataAbortVector, false);
        enterDebug(Entry::SystemSpeed, w[ARMRegisterNumber::PC]);
        return;
    } catch (const ExceptionRaised &) {
    }
    if (w[ARMRegisterNumber::PC] != s.address + size)
        return;   // a branch: the core runs from its target
    if (lateReturns && lateReturnClocks) {
        --lateReturns;
        m_returnIn = lateReturnClocks;
        m_returnTo = s.address + size;
        return;
    }
    enterDebug(Entry::SystemSpeed, s.address + size);
}

void Arm7TdmiTapModel::runTestIdle()
{
    const std::uint32_t ir = instruction();
    if (ir == irRestart) {
        if (m_debug && state() == TapState::RunTestIdle && !m_restartDone) {
            m_restartDone = true;
            CoreKindScope kind(true);
            restart();
        }
        return;
    }
    if (ir == irIntest && m_chain == 1 && m_debug) {
        CoreKindScope kind(true);
        coreClock();
    }
}
