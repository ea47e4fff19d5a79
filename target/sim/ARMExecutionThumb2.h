// The 32-bit Thumb-2 classes that are not data processing: bit fields and saturation, extends,
// Included by ARMExecution.h.

#pragma once
// multiplies and divides, transfers, table branches, branches and the system instructions.

#include "target/sim/ARMSimulatorBits.h"

namespace armsim {

// Saturates v to a signed field of `bits` bits (1-32); true when it clamped.
inline bool signedSaturate(std::int64_t v, unsigned bits, std::uint32_t &out)
{
    // The arithmetic is 64-bit so that a width of 32 still has a representable limit and the
    // caller can pass a shifted product without losing high bits. With bits = 8 the range is -128
    // to 127: 200 becomes 127 and -200 becomes -128, stored as 0xFFFFFF80. A width of 0 would
    // shift by -1 and must not be passed.
    const std::int64_t high = (std::int64_t(1) << (bits - 1)) - 1, low = -(std::int64_t(1) << (bits - 1));
    const std::int64_t r = v > high ? high : v < low ? low : v;
    out = std::uint32_t(r);
    return r != v;
}

// Clamps a signed value to 0 up to 2^bits - 1 and returns true when it had to clamp. Unlike the
// signed form it accepts a width of 0, which turns every input into 0. With bits = 8, 300 becomes
// 255 and -5 becomes 0.
inline bool unsignedSaturate(std::int64_t v, unsigned bits, std::uint32_t &out)
{
    const std::int64_t high = (std::int64_t(1) << bits) - 1;
    const std::int64_t r = v > high ? high : v < 0 ? 0 : v;
    out = std::uint32_t(r);
    return r != v;
}

// Gives a mask of the low `width` bits. Width 32 is answered separately because shifting a 32-bit
// value by 32 is undefined in C++; width 0 gives 0.
inline std::uint32_t fieldMask(unsigned width)
{
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

} // namespace armsim

// The low three bits of op choose the operation, imm5 is the shift or the lowest bit of the field,
// and the meaning of low5 changes by case: width minus one, width itself, or the highest bit.
// Cases that return early leave Rd and Q alone; the others fall through to the common write at the
// end.
template <class Sim>
void ARMExecution<Sim>::thumb2BitfieldSaturate(unsigned op, unsigned Rn, unsigned Rd, unsigned imm5,
                                                        unsigned low5)
{
    const std::uint32_t n = reg(Rn);
    std::uint32_t r = 0;
    bool clamped = false;
    switch (op & 7) {
    // Multiplying by a power of two in 64 bits replaces a left shift, so bits pushed past bit 31
    // still count for the clamp and a negative value is not shifted. With n = 100, imm5 = 1 and
    // low5 = 7, 200 is clamped to 127 and Q is set.
    case 0: clamped = armsim::signedSaturate(std::int64_t(std::int32_t(n)) * (std::int64_t(1) << imm5), low5 + 1, r); break;
    case 1:
        // An arithmetic right shift by 0 is not a shift form: the encoding stands for saturating
        // the two halfwords separately, each to 1 to 16 bits. Either half clamping is enough to
        // set Q.
        if (imm5 == 0) {
            std::uint32_t lo = 0, hi = 0;
            clamped = armsim::signedSaturate(std::int16_t(n & 0xFFFF), (low5 & 15) + 1, lo);
            clamped |= armsim::signedSaturate(std::int16_t(n >> 16), (low5 & 15) + 1, hi);
            // A negative low result is sign-extended to 32 bits, so it is masked before the merge;
            // otherwise its ones would overwrite the high half.
            r = (lo & 0xFFFF) | (hi << 16);
        } else {
            clamped = armsim::signedSaturate(std::int32_t(n) >> imm5, low5 + 1, r);
        }
        break;
    // Extracts a signed field: imm5 is its lowest bit and low5 its width minus one.
    case 2: r = armsim::signExtend(n >> imm5, low5 + 1); break;
    case 3: {
        if (low5 < imm5)
            return;
        // Here low5 is the highest bit of the destination field, not a width. With imm5 = 8 and
        // low5 = 15 the width is 8 and the mask 0xFF00, so only bits 15-8 of Rd change. A highest
        // bit below the lowest one has already returned without effect.
        const std::uint32_t mask = armsim::fieldMask(low5 - imm5 + 1) << imm5;
        // Rn == 15 does not mean the pc here; it selects the form that clears the field, so zeros
        // are inserted.
        const std::uint32_t source = Rn == 15 ? 0 : n << imm5;
        r = (reg(Rd) & ~mask) | (source & mask);
        break;
    }
    // The unsigned forms take low5 as the width itself, with no +1, so 0 is a possible width.
    case 4: clamped = armsim::unsignedSaturate(std::int64_t(std::int32_t(n)) * (std::int64_t(1) << imm5), low5, r); break;
    case 5:
        if (imm5 == 0) {
            unsupportedInstruction("usat16");
            return;
        }
        clamped = armsim::unsignedSaturate(std::int32_t(n) >> imm5, low5, r);
        break;
    case 6: r = (n >> imm5) & armsim::fieldMask(low5 + 1); break;
    default: unsupportedInstruction("????"); return;
    }
    setReg(Rd, r);
    // Q is sticky: it is set on a clamp and left as it was otherwise, so it may still be set from
    // an earlier instruction.
    if (clamped)
        setQ(1);
}

template <class Sim>
void ARMExecution<Sim>::thumb2Extend(unsigned op, unsigned Rn, unsigned Rd, unsigned rotate, unsigned Rm)
{
    static constexpr const char *addForms[6] = {"sxtah", "uxtah", "sxtab16", "uxtab16", "sxtab", "uxtab"};
    if (op > 5)
        return;
    // Rn == 15 marks the plain extends. Any other Rn asks for the extended value to be added to
    // Rn, and those forms are reported by name instead of executed.
    if (Rn != 15) {
        unsupportedInstruction(addForms[op]);
        return;
    }
    if (op == 2 || op == 3) {
        unsupportedInstruction(op == 2 ? "sxtb16" : "uxtb16");
        return;
    }
    // The rotation counts bytes and comes before the extension. With op = 5, rotate = 1 and Rm
    // holding 0x12345678, the rotated value is 0x78123456 and Rd gets 0x56.
    const std::uint32_t v = armsim::rotateRight(reg(Rm), 8 * rotate);
    // Ops 0 and 1 work on halfwords and ops 4 and 5 on bytes, since 2 and 3 have returned above.
    // An odd op zero-extends, an even one sign-extends.
    const unsigned width = op < 2 ? 16 : 8;
    setReg(Rd, (op & 1) ? (v & armsim::fieldMask(width)) : armsim::signExtend(v, width));
}

template <class Sim>
void ARMExecution<Sim>::thumb2ParallelAddSubtract(unsigned op1, unsigned, unsigned, unsigned op2, unsigned)
{
    // op2 bits 2-0: 0 signed, 1 saturating, 2 halving; bit 2 unsigned. op1: the operation.
    static constexpr const char *prefixes[8] = {"s", "q", "sh", nullptr, "u", "uq", "uh", nullptr};
    static constexpr const char *operations[8] = {"add8", "add16", "addsubx", nullptr,
                                                  "sub8", "sub16", "subaddx", nullptr};
    const char *prefix = prefixes[op2 & 7], *operation = operations[op1 & 7];
    char text[16] = "????";
    if (prefix && operation) {
        unsigned i = 0;
        for (const char *p = prefix; *p; ++p)
            text[i++] = *p;
        for (const char *p = operation; *p; ++p)
            text[i++] = *p;
        text[i] = 0;
    }
    unsupportedInstruction(text);
}

template <class Sim>
void ARMExecution<Sim>::thumb2Miscellaneous(unsigned op1, unsigned Rn, unsigned Rd, unsigned op2,
                                                     unsigned Rm)
{
    static constexpr const char *saturating[4] = {"qadd", "qdadd", "qsub", "qdsub"};
    (void)Rn;
    // op1 selects the group and op2 the member. Bit reversal has to be tested before the general
    // op1 == 1 branch, which would otherwise hand op2 == 2 to the byte-reversal helper.
    if (op1 == 0 && op2 < 4) {
        unsupportedInstruction(saturating[op2]);
    } else if (op1 == 1 && op2 == 2) {
        std::uint32_t v = reg(Rm), r = 0;
        // Bit i moves to bit 31 - i, so 0x00000001 becomes 0x80000000. The result is built in r,
        // which lets Rd and Rm be the same register.
        for (unsigned i = 0; i < 32; ++i)
            r |= ((v >> i) & 1u) << (31 - i);
        setReg(Rd, r);
    } else if (op1 == 1 && op2 < 4) {
        static constexpr unsigned reverseOps[4] = {0, 1, 2, 3};
        thumbReverseBytes(reverseOps[op2], Rm, Rd);
    } else if (op1 == 2 && op2 == 0) {
        unsupportedInstruction("sel");
    } else if (op1 == 3 && op2 == 0) {
        countLeadingZeros(Rd, Rm);
    } else {
        unsupportedInstruction("????");
    }
}

template <class Sim>
void ARMExecution<Sim>::thumb2Multiply(unsigned op1, unsigned Rn, unsigned Ra, unsigned Rd, unsigned op2,
                                                unsigned Rm)
{
    static constexpr const char *names[8][4] = {
        {nullptr, nullptr, "????", "????"},
        {"smlaxy", "smlaxy", "smlaxy", "smlaxy"},
        {"smlad", "smladx", "????", "????"},
        {"smlawb", "smlawt", "????", "????"},
        {"smlsd", "smlsdx", "????", "????"},
        {"smmla", "smmlar", "????", "????"},
        {"smmls", "smmlsr", "????", "????"},
        {"usada8", "????", "????", "????"},
    };
    static constexpr const char *noAccumulate[8][2] = {
        {nullptr, nullptr}, {"smulxy", "smulxy"}, {"smuad", "smuadx"}, {"smulwb", "smulwt"},
        {"smusd", "smusdx"}, {"smmul", "smmulr"}, {"????", "????"},    {"usad8", "????"},
    };
    // The only multiplies executed here. The low 32 bits of a product are the same for signed and
    // unsigned operands, so one unsigned multiplication serves both and overflow wraps.
    if (op1 == 0 && op2 < 2) {
        const std::uint32_t p = reg(Rn) * reg(Rm);
        // op2 == 1 subtracts the product from Ra. For op2 == 0, Ra == 15 means there is no
        // accumulator, so the pc is never added.
        if (op2 == 1)
            setReg(Rd, reg(Ra) - p);
        else
            setReg(Rd, Ra == 15 ? p : p + reg(Ra));
        return;
    }
    const char *name = "????";
    if (op2 < 4) {
        if (Ra == 15 && op2 < 2 && op1 != 0)
            name = noAccumulate[op1 & 7][op2];
        else if (names[op1 & 7][op2])
            name = names[op1 & 7][op2];
    }
    unsupportedInstruction(name);
}

template <class Sim>
void ARMExecution<Sim>::thumb2MultiplyLongDivide(unsigned op1, unsigned Rn, unsigned RdLo, unsigned RdHi,
                                                          unsigned op2, unsigned Rm)
{
    struct Form
    {
        unsigned op1, op2;
        const char *name;
    };
    static constexpr Form unsupported[] = {
        {4, 8, "smlalxy"}, {4, 9, "smlalxy"}, {4, 10, "smlalxy"}, {4, 11, "smlalxy"}, {4, 12, "smlad"},
        {4, 13, "smlaldx"}, {5, 12, "smlsd"}, {5, 13, "smlsldx"}, {6, 6, "umlaal"},
    };
    const std::uint32_t n = reg(Rn), m = reg(Rm);
    // Bit 2 of op1 selects accumulation, and 0 and 4 are the signed forms. For n = 0xFFFFFFFF and
    // m = 2, the signed product is -2 (RdHi 0xFFFFFFFF, RdLo 0xFFFFFFFE), while the unsigned one
    // has RdHi 1 with the same RdLo.
    if (op2 == 0 && (op1 == 0 || op1 == 2 || op1 == 4 || op1 == 6)) {
        const bool isSigned = op1 == 0 || op1 == 4;
        std::uint64_t p = isSigned ? std::uint64_t(std::int64_t(std::int32_t(n)) * std::int32_t(m))
                                   : std::uint64_t(n) * m;
        // Both halves of the old accumulator are read before either is written. The 64-bit sum
        // wraps, and no flag is touched.
        if (op1 >= 4)
            p += (std::uint64_t(reg(RdHi)) << 32) | reg(RdLo);
        setReg(RdLo, std::uint32_t(p));
        setReg(RdHi, std::uint32_t(p >> 32));
        return;
    }
    // Divides return their quotient in the register that long multiplies use for the high half;
    // RdLo is not used. A zero divisor goes to divisionByZero and writes no result here.
    if (op2 == 15 && (op1 == 1 || op1 == 3)) {
        if (m == 0) {
            divisionByZero();
            return;
        }
        if (op1 == 3)
            setReg(RdHi, n / m);
        else if (n == 0x80000000u && m == 0xFFFFFFFFu)
            setReg(RdHi, 0x80000000u);
        else
            setReg(RdHi, std::uint32_t(std::int32_t(n) / std::int32_t(m)));
        return;
    }
    // Known but unimplemented encodings are reported by name; a pair found neither here nor above
    // raises the undefined instruction exception instead.
    for (const Form &f : unsupported)
        if (f.op1 == op1 && f.op2 == op2) {
            unsupportedInstruction(f.name);
            return;
        }
    undefinedInstructionException();
}

// --- Transfers ------------------------------------------------------------------------------------------

template <class Sim>
void ARMExecution<Sim>::transferItem(bool S, unsigned size, bool L, unsigned Rt, std::uint32_t address)
{
    if (L) {
        std::uint32_t v = 0;
        switch (size) {
        case 0: v = read8(address); break;
        case 1: v = loadHalfword(address); break;
        default: v = loadWord(address); break;
        }
        if (S && size < 2)
            v = armsim::signExtend(v, size == 0 ? 8 : 16);
        // A load into the pc is a branch: bit 0 is dropped from the address, and this method does
        // not change the instruction set state.
        if (Rt == 15)
            setReg(15, v & ~1u);
        else
            setReg(Rt, v);
        return;
    }
    const std::uint32_t v = reg(Rt);
    switch (size) {
    case 0: write8(address, v & 0xFF); break;
    case 1: storeHalfword(address, v & 0xFFFF); break;
    default: storeWord(address, v); break;
    }
}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStoreLiteral(bool S, bool U, unsigned size, bool L, unsigned Rt,
                                                        unsigned imm12)
{
    // Literal addresses count from the pc rounded down to a word, because the instruction itself
    // may sit on a halfword boundary. With reg(15) = 0x1006, U set and imm12 = 8, the address is
    // 0x100C.
    const std::uint32_t base = reg(15) & ~3u;
    transferItem(S, size, L, Rt, U ? base + imm12 : base - imm12);
}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStoreImmediate(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt,
                                                          unsigned imm12)
{
    transferItem(S, size, L, Rt, reg(Rn) + imm12);
}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStoreNegativeOffset(bool S, unsigned size, bool L, unsigned Rn,
                                                               unsigned Rt, unsigned imm8)
{
    transferItem(S, size, L, Rt, reg(Rn) - imm8);
}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStoreUnprivileged(bool S, unsigned size, bool L, unsigned Rn,
                                                             unsigned Rt, unsigned imm8)
{
    transferItem(S, size, L, Rt, reg(Rn) + imm8);
}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStorePostIndexed(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt,
                                                            bool U, unsigned imm8)
{
    // The old base is both the address and the start of the write-back. Since the transfer comes
    // first, a store with Rt == Rn stores the old base, and a load with Rt == Rn ends with the
    // written-back value.
    const std::uint32_t base = reg(Rn);
    transferItem(S, size, L, Rt, base);
    setReg(Rn, U ? base + imm8 : base - imm8);
}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStorePreIndexed(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt,
                                                           bool U, unsigned imm8)
{
    // The address is computed once, before the transfer, because a load with Rt == Rn changes the
    // register it comes from. The write-back then leaves exactly the address that was accessed.
    const std::uint32_t address = U ? reg(Rn) + imm8 : reg(Rn) - imm8;
    transferItem(S, size, L, Rt, address);
    setReg(Rn, address);
}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStoreRegister(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt,
                                                         unsigned shift, unsigned Rm)
{
    transferItem(S, size, L, Rt, reg(Rn) + (reg(Rm) << shift));
}

// Preloads are only cache hints, so the four forms have empty bodies: no register changes and no
// memory is read, whatever the address.
template <class Sim>
void ARMExecution<Sim>::thumb2PreloadLiteral(bool, bool, unsigned) {}
template <class Sim>
void ARMExecution<Sim>::thumb2PreloadImmediate(bool, unsigned, unsigned) {}
template <class Sim>
void ARMExecution<Sim>::thumb2PreloadNegativeOffset(bool, unsigned, unsigned) {}
template <class Sim>
void ARMExecution<Sim>::thumb2PreloadRegister(bool, unsigned, unsigned, unsigned) {}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStoreDual(bool P, bool U, bool W, bool L, unsigned Rn, unsigned Rt,
                                                     unsigned Rt2, unsigned imm8)
{
    const std::uint32_t base = reg(Rn);
    // The offset counts words, so imm8 reaches 1020 bytes. With base = 0x2000, imm8 = 2 and U set,
    // moved is 0x2008: P set accesses 0x2008, P clear accesses 0x2000.
    const std::uint32_t moved = U ? base + imm8 * 4 : base - imm8 * 4;
    const std::uint32_t address = P ? moved : base;
    checkAligned(address, 4);
    // Post-indexing (P clear) implies write-back, so W matters only when P is set. The alignment
    // check stands before this and before any memory access.
    if (!P || W)
        setReg(Rn, moved);
    if (L) {
        setReg(Rt, read32(address));
        setReg(Rt2, read32(address + 4));
    } else {
        write32(address, reg(Rt));
        write32(address + 4, reg(Rt2));
    }
}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStoreExclusive(bool L, unsigned Rn, unsigned Rt, unsigned Rd,
                                                          unsigned imm8)
{
    const std::uint32_t address = reg(Rn) + imm8 * 4;
    checkAligned(address, 4);
    // No reservation is recorded or tested. The load is a plain word read, and the store reports
    // success, 0 in Rd, on every execution, so a retry loop in the simulated program ends at once.
    if (L) {
        setReg(Rt, read32(address));
    } else {
        setReg(Rd, 0);
        write32(address, reg(Rt));
    }
}

template <class Sim>
void ARMExecution<Sim>::thumb2ExclusiveTableBranch(bool L, unsigned Rn, unsigned Rt, unsigned, unsigned op,
                                                            unsigned Rm)
{
    // Table branches: op 0 reads a byte entry, op 1 a halfword entry, hence the index times 2.
    // Entries count halfwords forward from the pc: an entry of 3 with reg(15) = 0x1004 branches to
    // 0x100A.
    if (op == 0 || op == 1) {
        const std::uint32_t n = reg(Rn), m = reg(Rm);
        const std::uint32_t v = op == 0 ? read8(n + m) : loadHalfword(n + m * 2);
        setReg(15, reg(15) + 2 * v);
        return;
    }
    if (op == 7) {
        unsupportedInstruction(L ? "ldrexd" : "strexd");
        return;
    }
    // Op values not named in this method have no effect and raise nothing.
    if (op != 4 && op != 5)
        return;
    const std::uint32_t address = reg(Rn);
    if (op == 5)
        checkAligned(address, 2);
    if (L) {
        setReg(Rt, op == 4 ? read8(address) : read16(address));
        return;
    }
    // For the byte and halfword exclusive stores, Rm is not an index but the register that
    // receives the status, and 0 means the store succeeded.
    setReg(Rm, 0);
    if (op == 4)
        write8(address, reg(Rt) & 0xFF);
    else
        write16(address, reg(Rt) & 0xFFFF);
}

template <class Sim>
void ARMExecution<Sim>::thumb2LoadStoreMultiple(bool decrementBefore, bool incrementAfter, bool W, bool L,
                                                         unsigned Rn, bool P, bool M, unsigned registerList)
{
    // Rebuilds a 16-bit register mask for the shared routine. The field supplies r0 to r12, P adds
    // the pc as bit 15 and M adds lr as bit 14; bit 13 is masked off, so sp can't be transferred.
    // 0x00F0 with P set gives 0x80F0.
    const unsigned list = (registerList & 0x1FFF) | (P ? 0x8000u : 0) | (M ? 0x4000u : 0);
    loadStoreMultiple(decrementBefore, incrementAfter, false, W, L, Rn, list);
}

template <class Sim>
void ARMExecution<Sim>::thumb2ReturnFromException(bool increment, bool W, unsigned Rn)
{
    // One flag covers both addressing modes: set means increment after, clear means decrement
    // before, so the two arguments are always opposites.
    returnFromException(!increment, increment, W, Rn);
}

template <class Sim>
void ARMExecution<Sim>::thumb2StoreReturnState(bool increment, bool W, unsigned, unsigned mode)
{
    storeReturnState(!increment, increment, W, mode);
}

// --- Branches and system instructions --------------------------------------------------------------------

template <class Sim>
void ARMExecution<Sim>::thumb2Branch(unsigned offset)
{
    // The offset is already sign-extended and the addition wraps modulo 2^32, so a backward branch
    // arrives as a large value: 0xFFFFFFFC moves back 4 bytes.
    setReg(15, reg(15) + offset);
}

template <class Sim>
void ARMExecution<Sim>::thumb2BranchLink(unsigned offset)
{
    const std::uint32_t target = reg(15) + offset;
    // Bit 0 of the link value marks Thumb code, so that a later bx lr returns in Thumb state.
    setReg(14, nextInstructionAddress() | 1);
    setReg(15, target);
}

template <class Sim>
void ARMExecution<Sim>::thumb2BranchLinkExchange(unsigned offset)
{
    // The target is ARM code, which is word-aligned, so the pc is rounded down before the offset
    // is added: 0x1006 with offset 0x100 gives 0x1104.
    const std::uint32_t target = (reg(15) & ~3u) + offset;
    setReg(14, nextInstructionAddress() | 1);
    setReg(15, target);
    setThumb(0);
}

template <class Sim>
void ARMExecution<Sim>::thumb2ConditionalBranch(unsigned cond, unsigned offset)
{
    // This condition comes from the instruction's own encoding and is separate from the if-then
    // condition the decoder tests before it calls a handler.
    if (conditionPassed(cond))
        setReg(15, reg(15) + offset);
}

template <class Sim>
void ARMExecution<Sim>::thumb2SecureMonitorCall(unsigned)
{
    unsupportedInstruction("smc");
}

// The ARM7/ARM9 forms of MSR and MRS in Thumb-2; the Cortex-M3 core replaces them.
template <class Sim>
void ARMExecution<Sim>::thumb2MoveToSpecialRegister(bool, unsigned, unsigned, unsigned)
{
    unsupportedInstruction("msr");
}

template <class Sim>
void ARMExecution<Sim>::thumb2MoveFromSpecialRegister(bool, unsigned, unsigned)
{
    unsupportedInstruction("mrs");
}

template <class Sim>
void ARMExecution<Sim>::thumb2ChangeProcessorState(unsigned imod, bool M, bool A, bool I, bool F,
                                                            unsigned mode)
{
    changeProcessorState(imod, M, A, I, F, mode);
}

template <class Sim>
void ARMExecution<Sim>::thumb2Hint(unsigned hint)
{
    // Hints 5 to 0xEF are accepted and do nothing, as unallocated hints should; 0xF0 and above are
    // the debug hints, which are reported.
    switch (hint) {
    case 0: thumbNop(); break;
    case 1: thumbYield(); break;
    case 2: thumbWaitForEvent(); break;
    case 3: thumbWaitForInterrupt(); break;
    case 4: thumbSendEvent(); break;
    default:
        if (hint >= 0xF0)
            unsupportedInstruction("dbg");
        break;
    }
}

template <class Sim>
void ARMExecution<Sim>::thumb2MiscellaneousControl(unsigned op, unsigned)
{
    static constexpr const char *names[8] = {nullptr, nullptr, "clrex", nullptr, "dsb", "dmb", "isb", nullptr};
    // Slots with a null name, and any op above 7, are skipped silently; the range test must come
    // first to keep the index inside the table.
    if (op < 8 && names[op])
        unsupportedInstruction(names[op]);
}

template <class Sim>
void ARMExecution<Sim>::thumb2BranchExchangeJazelle(unsigned)
{
    unsupportedInstruction("bxj");
}

template <class Sim>
void ARMExecution<Sim>::thumb2ExceptionReturn(unsigned, unsigned)
{
    unsupportedInstruction("exception return");
}
