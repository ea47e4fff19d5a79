#include "target/jtag/tests/model/XScaleCoreModel.h"

#include "target/sim/Quellin.h"

namespace {

std::uint32_t xscaleCrc(std::uint32_t crc, std::uint32_t polynomial, const std::vector<std::uint8_t> &bytes)
{
    for (const std::uint8_t b : bytes) {
        crc ^= std::uint32_t(b) << 24;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ polynomial : crc << 1;
    }
    return ~crc;
}

} // namespace

// The simulator's core over the model's RAM; data accesses are checked against the data breakpoints.
class XScaleCoreModel::Core : public Quellin
{
public:
    explicit Core(XScaleCoreModel &owner) : Quellin(&record, 3, 9), owner(owner) {}
    ARMRegisters record;
    XScaleCoreModel &owner;
    bool dataHit = false;

    std::uint32_t load(std::uint32_t a, unsigned size)
    {
        if (!owner.ram.contains(a & ~(size - 1), size))
            throw MemoryError{a, false};
        dataHit = dataHit || owner.dataHit(a, false);
        return owner.ram.read(a & ~(size - 1), size);
    }
    void store(std::uint32_t a, unsigned size, std::uint32_t v)
    {
        if (!owner.ram.contains(a & ~(size - 1), size))
            throw MemoryError{a, true};
        dataHit = dataHit || owner.dataHit(a, true);
        owner.ram.write(a & ~(size - 1), size, v);
    }
    void write8(std::uint32_t a, std::uint32_t v) override { store(a, 1, v); }
    void write16(std::uint32_t a, std::uint32_t v) override { store(a, 2, v); }
    void write32(std::uint32_t a, std::uint32_t v) override { store(a, 4, v); }
    std::uint32_t read8(std::uint32_t a) override { return load(a, 1); }
    std::uint32_t read16(std::uint32_t a) override { return load(a, 2); }
    std::uint32_t read32(std::uint32_t a) override { return load(a, 4); }
    bool fetchWord(std::uint32_t a, std::uint32_t &w) override
    {
        if (owner.runHandlerProgram && owner.m_inHandler) {
            auto line = owner.m_tap.cacheLines.find(a >> 5);
            if (line == owner.m_tap.cacheLines.end())
                return false;
            w = line->second[(a >> 2) & 7];
            return true;
        }
        if (!owner.ram.contains(a & ~3u, 4))
            return false;
        w = owner.ram.read(a & ~3u, 4);
        return true;
    }
    bool fetchHalfword(std::uint32_t a, std::uint16_t &h) override
    {
        if (!owner.ram.contains(a & ~1u, 2))
            return false;
        h = std::uint16_t(owner.ram.read(a & ~1u, 2));
        return true;
    }
    void moveToCoprocessor(std::uint32_t opcode1, std::uint32_t CRn, std::uint32_t coprocessor, std::uint32_t opcode2,
                           std::uint32_t CRm, std::uint32_t value) override
    {
        if (coprocessor != 14 || !owner.m_inHandler) {
            Quellin::moveToCoprocessor(opcode1, CRn, coprocessor, opcode2, CRm, value);
            return;
        }
        if (CRn <= 5) {
            owner.debugRegisters[CRn] = value;
        } else if (CRn == 8) {
            owner.m_tap.transmit(value);
        } else if (CRn == 15 && CRm == 0) {
            owner.m_window = value % ARMRegisterNumber::Count;
        } else if (CRn == 15 && CRm == 1) {
            owner.m_program.words[owner.m_window] = value;
        } else if (CRn == 15 && CRm == 2) {
            owner.m_inHandler = false;
            record = owner.m_program;
            running = true;
        }
    }
    std::uint32_t moveFromCoprocessor(std::uint32_t opcode1, std::uint32_t CRn, std::uint32_t coprocessor,
                                      std::uint32_t opcode2, std::uint32_t CRm) override
    {
        if (coprocessor != 14 || !owner.m_inHandler)
            return Quellin::moveFromCoprocessor(opcode1, CRn, coprocessor, opcode2, CRm);
        XScaleTapModel &t = owner.m_tap;
        if (CRn == 14)
            return (t.receiveFull() ? 0x80000000u : 0) | (t.receivedFlag() ? 0x40000000u : 0)
                   | (t.transmitPending() ? 0x10000000u : 0);
        if (CRn == 9) {
            std::uint32_t w = 0;
            t.takeReceived(w);
            return w;
        }
        if (CRn == 15 && CRm == 1)
            return owner.m_program.words[owner.m_window];
        return CRn <= 5 ? owner.debugRegisters[CRn] : 0;
    }
};

XScaleCoreModel::XScaleCoreModel(XScaleTapModel &tap, std::uint32_t ramSize)
    : m_tap(tap), m_core(std::make_unique<Core>(*this))
{
    ram.map(0, ramSize);
    tap.handler = [this](XScaleTapModel &t) { tick(t); };
    CoreKindScope kind(true);
    m_core->reset();
}

XScaleCoreModel::~XScaleCoreModel()
{
    m_tap.handler = nullptr;
}

ARMRegisters &XScaleCoreModel::registers()
{
    return runHandlerProgram && m_inHandler ? m_program : m_core->record;
}

bool XScaleCoreModel::dataHit(std::uint32_t address, bool write) const
{
    for (unsigned unit = 0; unit < 2; ++unit) {
        const std::uint32_t code = (debugRegisters[4] >> (2 * unit)) & 3;
        if (code == 0 || (address & ~3u) != (debugRegisters[2 + unit] & ~3u))
            continue;
        if (code == 2 || (code == 1 && write) || (code == 3 && !write))
            return true;
    }
    return false;
}

void XScaleCoreModel::enter(std::uint32_t entry, std::uint32_t resume)
{
    m_tap.dcsr = (m_tap.dcsr & ~0x1Cu) | (entry << 2);
    m_core->record.words[ARMRegisterNumber::PC] = resume;
    m_inHandler = true;
    ++entries;
    m_request.clear();
    if (runHandlerProgram) {
        // the handler runs in a bank of its own: Supervisor, interrupts masked, ARM state
        m_program = m_core->record;
        std::uint32_t *w = m_core->record.words;
        w[ARMRegisterNumber::CPSR] = 0xD3;
        w[ARMRegisterNumber::PC] = handlerAddress;
        return;
    }
    for (int i = 0; i < ARMRegisterNumber::Count; ++i)
        m_tap.transmit(m_core->record.words[i]);
}

void XScaleCoreModel::tick(XScaleTapModel &tap)
{
    CoreKindScope kind(true);
    Core &c = *m_core;
    std::uint32_t *w = c.record.words;
    if (tap.inSystemReset() || tap.holdReset) {
        m_resetSeen = true;
        m_inHandler = false;
        c.reset();
        return;
    }
    if (m_inHandler) {
        if (runHandlerProgram) {
            if (!deaf) {
                c.vectorCatchMask = 0;
                c.step();
                c.running = true;
            }
        } else if (!deaf) {
            serve(tap);
        }
        return;
    }
    if (m_resetSeen) {
        m_resetSeen = false;
        // the reset vector comes from the mini instruction cache: a branch into loaded handler lines
        auto line = tap.cacheLines.find(0);
        if ((tap.dcsr & 0x10000) && line != tap.cacheLines.end() && (line->second[0] >> 24) == 0xEA) {
            const std::uint32_t offset = line->second[0] & 0xFFFFFF;
            const std::uint32_t target = 8 + ((offset & 0x800000) ? (offset | 0xFF000000u) : offset) * 4;
            if (tap.cacheLines.count(target >> 5) && !silent) {
                handlerAddress = target;
                enter(Reset, 0);
            }
            return;
        }
    }
    if (silent)
        return;
    const std::uint32_t pc = w[ARMRegisterNumber::PC];
    if (tap.externalBreak) {
        enter(ExternalBreak, pc);
        return;
    }
    for (unsigned unit = 0; unit < 2; ++unit)
        if ((debugRegisters[unit] & 1) && (debugRegisters[unit] & ~1u) == (pc & ~1u)) {
            enter(InstructionBreakpoint, pc);
            return;
        }
    c.dataHit = false;
    c.caughtVector = 0;
    c.vectorCatchMask = std::uint8_t((tap.dcsr >> 16) & 0xFE);
    c.step();
    c.running = true;
    if (c.caughtVector)
        enter(VectorTrap, w[ARMRegisterNumber::PC]);
    else if (c.dataHit)
        enter(DataBreakpoint, w[ARMRegisterNumber::PC]);
}

void XScaleCoreModel::serve(XScaleTapModel &tap)
{
    std::uint32_t word = 0;
    bool flag = false;
    if (!tap.takeReceived(word, &flag))
        return;
    m_request.push_back({word, flag});
    const std::uint32_t command = m_request[0].first;
    auto arg = [&](std::size_t i) { return m_request[i].first; };
    auto have = [&](std::size_t n) { return m_request.size() >= n; };
    std::vector<std::uint8_t> bytes;
    auto readBytes = [&](std::uint32_t a, std::uint32_t n) {
        bytes.assign(n, 0);
        for (std::uint32_t i = 0; i < n; ++i)
            if (ram.contains(a + i, 1))
                bytes[i] = std::uint8_t(ram.read(a + i, 1));
    };
    auto sendBytes = [&] {
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            std::uint32_t v = 0;
            for (std::size_t k = 0; k < 4 && i + k < bytes.size(); ++k)
                v |= std::uint32_t(bytes[i + k]) << (8 * k);
            tap.transmit(v);
        }
    };
    auto writeBytes = [&](std::uint32_t a, std::uint32_t n, std::size_t firstWord) {
        for (std::uint32_t i = 0; i < n; ++i)
            if (ram.contains(a + i, 1))
                ram.write(a + i, 1, (arg(firstWord + i / 4) >> (8 * (i % 4))) & 0xFF);
    };
    switch (command) {
    case 0: case 1: case 2: {
        if (!have(3))
            return;
        const std::uint32_t width = command == 0 ? 4 : command == 1 ? 2 : 1;
        readBytes(arg(1), arg(2) * width);
        sendBytes();
        break;
    }
    case 3:
        // data words follow until one without the more-words flag
        if (!have(3) || m_request.back().second)
            return;
        writeBytes(arg(1), std::uint32_t(m_request.size() - 2) * 4, 2);
        tap.transmit(arg(1) + std::uint32_t(m_request.size() - 2) * 4);
        break;
    case 4: case 5: {
        if (!have(3))
            return;
        const std::uint32_t width = command == 4 ? 2 : 1;
        const std::uint32_t n = arg(2) * width;
        if (!have(3 + (n + 3) / 4))
            return;
        writeBytes(arg(1), n, 3);
        tap.transmit(arg(1) + n);
        break;
    }
    case 6:
        if (!have(5))
            return;
        readBytes(arg(1), arg(2));
        tap.transmit(arg(2) == 0 ? 0 : xscaleCrc(arg(3), arg(4), bytes));
        break;
    case 7: case 8: case 9: case 10: case 11: case 12:
        if (!have(2))
            return;
        debugRegisters[command - 7] = arg(1);
        break;
    case 14: {
        if (!have(1 + ARMRegisterNumber::Count))
            return;
        std::uint32_t *w = m_core->record.words;
        for (int i = 0; i < ARMRegisterNumber::Count; ++i)
            w[ARMRegisterNumber::Count - 1 - i] = arg(1 + std::size_t(i));
        m_inHandler = false;
        break;
    }
    default:
        break;   // unknown: dropped
    }
    m_request.clear();
}
