// Loads and stores: ARM single, extra, multiple and swap transfers, SRS/RFE and the 16-bit Thumb forms.
// Included by ARMExecution.h.

#pragma once

#include "target/sim/ARMSimulatorBits.h"

template <class Sim>
std::uint32_t ARMExecution<Sim>::readRotatedWord(std::uint32_t address)
{
    return armsim::rotateRight(read32(address), 8 * (address & 3));
}

template <class Sim>
std::uint32_t ARMExecution<Sim>::loadWord(std::uint32_t a, bool strict)
{
    if (!s.v7MAccesses || !(a & 3))
        return read32(a);
    unalignedAccess(a, strict);
    std::uint32_t v = 0;
    for (unsigned i = 0; i < 4; ++i)
        v |= read8(a + i) << armsim::byteShift(i, 4, s.m_bigEndian);
    return v;
}

template <class Sim>
std::uint32_t ARMExecution<Sim>::loadHalfword(std::uint32_t a, bool strict)
{
    if (!s.v7MAccesses || !(a & 1))
        return read16(a);
    unalignedAccess(a, strict);
    return (read8(a) << armsim::byteShift(0, 2, s.m_bigEndian)) | (read8(a + 1) << armsim::byteShift(1, 2, s.m_bigEndian));
}

template <class Sim>
void ARMExecution<Sim>::storeWord(std::uint32_t a, std::uint32_t v, bool strict)
{
    if (!s.v7MAccesses || !(a & 3)) {
        write32(a, v);
        return;
    }
    unalignedAccess(a, strict);
    for (unsigned i = 0; i < 4; ++i)
        write8(a + i, (v >> armsim::byteShift(i, 4, s.m_bigEndian)) & 0xFF);
}

template <class Sim>
void ARMExecution<Sim>::storeHalfword(std::uint32_t a, std::uint32_t v, bool strict)
{
    if (!s.v7MAccesses || !(a & 1)) {
        write16(a, v);
        return;
    }
    unalignedAccess(a, strict);
    for (unsigned i = 0; i < 2; ++i)
        write8(a + i, (v >> armsim::byteShift(i, 2, s.m_bigEndian)) & 0xFF);
}

template <class Sim>
void ARMExecution<Sim>::loadPC(std::uint32_t value)
{
    if (s.hasV5T) {
        setReg(15, value & ~1u);
        setThumb(value & 1);
    } else {
        setReg(15, value & (isThumb() ? ~1u : ~3u));
    }
}

template <class Sim>
void ARMExecution<Sim>::singleTransfer(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd,
                                                std::uint32_t offset)
{
    const std::uint32_t base = reg(Rn);
    const std::uint32_t moved = U ? base + offset : base - offset;
    const std::uint32_t address = P ? moved : base;
    if (!P || W)
        setReg(Rn, moved);
    if (L) {
        const std::uint32_t v = B ? read8(address) : readRotatedWord(address);
        if (Rd == 15 && !B) {
            if (s.hasV5T)
                loadPC(v);
            else
                setReg(15, v & ~3u);
        } else {
            setReg(Rd, v);
        }
        return;
    }
    const std::uint32_t v = Rd == 15 ? currentInstructionAddress() + 12 : reg(Rd);
    if (B)
        write8(address, v & 0xFF);
    else
        write32(address, v);
}

template <class Sim>
void ARMExecution<Sim>::loadStoreImmediate(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd,
                                                    unsigned imm12)
{
    singleTransfer(P, U, B, W, L, Rn, Rd, imm12);
}

template <class Sim>
void ARMExecution<Sim>::loadStoreRegister(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd,
                                                   unsigned shiftAmount, unsigned shiftType, unsigned Rm)
{
    std::uint32_t offset = 0;
    bool carry = false;
    immediateShiftOperand(shiftAmount, shiftType, Rm, offset, carry);
    singleTransfer(P, U, B, W, L, Rn, Rd, offset);
}

template <class Sim>
void ARMExecution<Sim>::swap(bool B, unsigned Rn, unsigned Rd, unsigned Rm)
{
    const std::uint32_t address = reg(Rn);
    if (B) {
        const std::uint32_t v = read8(address);
        write8(address, reg(Rm) & 0xFF);
        setReg(Rd, v);
    } else {
        const std::uint32_t v = readRotatedWord(address);
        write32(address, reg(Rm));
        setReg(Rd, v);
    }
}

template <class Sim>
void ARMExecution<Sim>::loadStoreExtra(bool P, bool U, bool I, bool W, bool L, unsigned Rn, unsigned Rd,
                                                unsigned high4, unsigned sh, unsigned low4)
{
    if (sh == 0)
        return;
    const std::uint32_t base = reg(Rn);
    const std::uint32_t offset = I ? ((high4 << 4) | low4) : reg(low4);
    const std::uint32_t moved = U ? base + offset : base - offset;
    const std::uint32_t address = P ? moved : base;
    if (!P || W)
        setReg(Rn, moved);
    switch (sh * 2 + (L ? 1 : 0)) {
    case 3: setReg(Rd, read16(address)); break;
    case 2: write16(address, reg(Rd) & 0xFFFF); break;
    case 5: setReg(Rd, armsim::signExtend(read8(address), 8)); break;
    case 4:
        setReg(Rd, read32(address));
        setReg(Rd + 1, read32(address + 4));
        break;
    case 7: setReg(Rd, armsim::signExtend(read16(address), 16)); break;
    default:
        write32(address, reg(Rd));
        write32(address + 4, reg(Rd + 1));
        break;
    }
}

template <class Sim>
void ARMExecution<Sim>::loadStoreExclusive(bool L, unsigned, unsigned, unsigned)
{
    if (mediaUndefined())
        return;
    unsupportedInstruction(L ? "ldrex" : "strex");
}

template <class Sim>
void ARMExecution<Sim>::loadStoreMultiple(bool P, bool U, bool S, bool W, bool L, unsigned Rn,
                                                   unsigned registerList)
{
    const std::uint32_t base = reg(Rn);
    const std::uint32_t count = armsim::popCount(registerList & 0xFFFF);
    const bool baseInList = registerList & (1u << Rn);
    const bool pcInList = registerList & 0x8000u;
    std::uint32_t address = U ? (P ? base + 4 : base) : (P ? base - 4 * count : base - 4 * count + 4);
    checkAligned(address, 4);
    const std::uint32_t moved = U ? base + 4 * count : base - 4 * count;
    // A loaded base wins over the write-back; a stored base is written back after the first store,
    // so the base as the lowest register stores its old value.
    if (W && !baseInList)
        setReg(Rn, moved);
    bool writeBackPending = W && baseInList && !L;
    for (unsigned i = 0; i < 16; ++i) {
        if (!(registerList & (1u << i)))
            continue;
        if (L) {
            const std::uint32_t v = read32(address);
            if (!S) {
                if (i < 15)
                    setReg(i, v);
                else
                    loadPC(v);
            } else if (!pcInList) {
                writeRegister(i, v, false);
            } else if (i < 15) {
                setReg(i, v);
            } else {
                restoreCPSR();
                setReg(15, v & (isThumb() ? ~1u : ~3u));
            }
        } else if (!S) {
            write32(address, reg(i));
        } else {
            write32(address, i < 15 ? readRegister(i, false) : currentInstructionAddress() + (isThumb() ? 4 : 12));
        }
        if (writeBackPending) {
            setReg(Rn, moved);
            writeBackPending = false;
        }
        address += 4;
    }
}

template <class Sim>
std::uint32_t ARMExecution<Sim>::returnStateAddress(bool P, bool U, bool W, std::uint32_t n,
                                                             bool currentMode)
{
    const std::uint32_t base = readRegister(n, currentMode);
    const std::uint32_t start = U ? (P ? base + 4 : base) : (P ? base - 8 : base - 4);
    if (W)
        writeRegister(n, U ? base + 8 : base - 8, currentMode);
    return start;
}

template <class Sim>
void ARMExecution<Sim>::storeReturnState(bool P, bool U, bool W, unsigned mode)
{
    struct StackOfMode
    {
        unsigned mode, entry;
    };
    static constexpr StackOfMode stacks[] = {{0x10, 13}, {0x1F, 13}, {0x11, 22}, {0x12, 31},
                                             {0x13, 25}, {0x17, 28}, {0x1B, 34}};
    std::uint32_t entry = mode;
    for (const StackOfMode &s : stacks)
        if (s.mode == mode)
            entry = s.entry;
    if (entry > 36)
        return;
    const std::uint32_t start = returnStateAddress(P, U, W, entry, false);
    write32(start, reg(14));
    const std::uint32_t current = this->mode();
    if (current != 0x10 && current != 0x1F)
        write32(start + 4, readSPSR(current));
}

template <class Sim>
void ARMExecution<Sim>::returnFromException(bool P, bool U, bool W, unsigned Rn)
{
    const std::uint32_t start = returnStateAddress(P, U, W, Rn, true);
    const std::uint32_t pc = read32(start);
    const std::uint32_t psr = read32(start + 4);
    setReg(15, pc);
    writeRegister(16, psr, false);
}

// --- 16-bit Thumb transfers -----------------------------------------------------------------------------

template <class Sim>
void ARMExecution<Sim>::thumbLoadLiteral(unsigned Rd, unsigned imm8)
{
    setReg(Rd, read32(((currentInstructionAddress() + 4) & ~3u) + imm8 * 4));
}

template <class Sim>
void ARMExecution<Sim>::thumbLoadStoreRegister(unsigned op, unsigned Rm, unsigned Rn, unsigned Rd)
{
    const std::uint32_t address = reg(Rn) + reg(Rm);
    switch (op) {
    case 0: storeWord(address, reg(Rd)); break;
    case 1: storeHalfword(address, reg(Rd) & 0xFFFF); break;
    case 2: write8(address, reg(Rd) & 0xFF); break;
    case 3: setReg(Rd, armsim::signExtend(read8(address), 8)); break;
    case 4: setReg(Rd, loadWord(address)); break;
    case 5: setReg(Rd, loadHalfword(address)); break;
    case 6: setReg(Rd, read8(address)); break;
    default: setReg(Rd, armsim::signExtend(loadHalfword(address), 16)); break;
    }
}

template <class Sim>
void ARMExecution<Sim>::thumbLoadStoreImmediate(bool B, bool L, unsigned imm5, unsigned Rn, unsigned Rd)
{
    const std::uint32_t address = reg(Rn) + (B ? imm5 : imm5 * 4);
    if (B) {
        if (L)
            setReg(Rd, read8(address));
        else
            write8(address, reg(Rd) & 0xFF);
    } else if (L) {
        setReg(Rd, loadWord(address));
    } else {
        storeWord(address, reg(Rd));
    }
}

template <class Sim>
void ARMExecution<Sim>::thumbLoadStoreHalfword(bool L, unsigned imm5, unsigned Rn, unsigned Rd)
{
    const std::uint32_t address = reg(Rn) + imm5 * 2;
    if (L)
        setReg(Rd, loadHalfword(address));
    else
        storeHalfword(address, reg(Rd) & 0xFFFF);
}

template <class Sim>
void ARMExecution<Sim>::thumbLoadStoreStack(bool L, unsigned Rd, unsigned imm8)
{
    const std::uint32_t address = reg(13) + imm8 * 4;
    if (L)
        setReg(Rd, loadWord(address));
    else
        storeWord(address, reg(Rd));
}

template <class Sim>
void ARMExecution<Sim>::thumbPushPop(bool L, bool R, unsigned registerList)
{
    if (L)
        loadStoreMultiple(false, true, false, true, true, 13, registerList | (R ? 0x8000u : 0));
    else
        loadStoreMultiple(true, false, false, true, false, 13, registerList | (R ? 0x4000u : 0));
}

template <class Sim>
void ARMExecution<Sim>::thumbLoadStoreMultiple(bool L, unsigned Rn, unsigned registerList)
{
    const bool W = !L || !(registerList & (1u << Rn));
    loadStoreMultiple(false, true, false, W, L, Rn, registerList);
}
