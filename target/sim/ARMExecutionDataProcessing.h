// Conditions, the IT state, flag rules, shifter operands and data processing of the simulator.
// Included by ARMExecution.h.

#pragma once

#include "debugger/base/ARMRegisters.h"
#include "target/sim/ARMSimulatorBits.h"

// --- Conditions and IT state ---------------------------------------------------------------------

template <class Sim>
void ARMExecution<Sim>::thumbIfThen(unsigned firstCondition, unsigned mask)
{
    // The eight IT bits are split in the CPSR: the condition goes to bits 15 to 12, mask bits 3
    // and 2 to bits 11 and 10, and mask bits 1 and 0 to bits 26 and 25. Condition 1 with mask 0xC
    // gives 0x1C00. The OR can only set bits, so it relies on the old IT bits being zero.
    writeCPSR(readCPSR() | ((mask & 3) << 25) | (firstCondition << 12) | (((mask >> 2) & 3) << 10));
}

// --- Flags and shared arithmetic -------------------------------------------------------------------

template <class Sim>
inline void ARMExecution<Sim>::setAddFlags(std::uint32_t a, std::uint32_t b, std::uint32_t r)
{
    // Carry out of bit 31 (a carry-in included in r) and signed overflow, from the top bits.
    const std::uint32_t carry = ((a & b) | ((a | b) & ~r)) >> 31;
    // Overflow needs operands of equal sign and a result of the other sign. 0x7FFFFFFF + 1 =
    // 0x80000000 sets V and leaves C clear.
    const std::uint32_t overflow = (~(a ^ b) & (a ^ r)) >> 31;
    // The four flags go in with one CPSR write; the lower 28 bits, with mode, masks and part of
    // the IT state, are kept.
    writeCPSR((readCPSR() & 0x0FFFFFFFu) | (r & 0x80000000u) | (std::uint32_t(r == 0) << 30) | (carry << 29)
              | (overflow << 28));
}

template <class Sim>
inline void ARMExecution<Sim>::setSubtractFlags(std::uint32_t a, std::uint32_t b, std::uint32_t r)
{
    // Carry: no borrow out of bit 31 (a borrow-in included in r); signed overflow.
    const std::uint32_t carry = ((a & ~b) | ((a | ~b) & ~r)) >> 31;
    // Overflow needs operands of different sign and a result whose sign differs from a. 0x80000000
    // - 1 = 0x7FFFFFFF sets both V and C, while 3 - 5 borrows and clears C.
    const std::uint32_t overflow = ((a ^ b) & (a ^ r)) >> 31;
    writeCPSR((readCPSR() & 0x0FFFFFFFu) | (r & 0x80000000u) | (std::uint32_t(r == 0) << 30) | (carry << 29)
              | (overflow << 28));
}

// An encoded amount of 0 is special for three of the four types: LSR and ASR then shift by 32, and
// ROR becomes RRX, a one-bit rotate through the carry flag. Only LSL takes 0 literally.
template <class Sim>
void ARMExecution<Sim>::immediateShiftOperand(std::uint32_t amount, std::uint32_t type, std::uint32_t Rm,
                                                       std::uint32_t &value, bool &carry)
{
    std::uint32_t v = reg(Rm);
    // Serves two cases: LSL by 0 returns this carry unchanged, and RRX shifts it into bit 31.
    carry = flagC();
    amount &= 31;
    switch (type & 3) {
    case 0:
        value = v << amount;
        // The last bit shifted out: for an amount of 4 that is bit 28. With 0 the formula would
        // ask for bit 32, so the old carry stays.
        if (amount)
            carry = armsim::bit(v, 32 - amount);
        break;
    case 1:
        // Shifting a 32-bit value by 32 is undefined in C++, hence the separate result for the
        // encoded 0. The carry is then bit 31, the last bit to leave.
        value = amount ? v >> amount : 0;
        carry = armsim::bit(v, amount ? amount - 1 : 31);
        break;
    case 2:
        // An arithmetic shift by 32 leaves 32 copies of the sign bit: 0x80000000 becomes
        // 0xFFFFFFFF with carry 1.
        value = amount ? std::uint32_t(std::int32_t(v) >> amount) : (armsim::bit(v, 31) ? 0xFFFFFFFFu : 0);
        carry = armsim::bit(v, amount ? amount - 1 : 31);
        break;
    default:
        if (amount) {
            value = armsim::rotateRight(v, amount);
            carry = armsim::bit(v, amount - 1);
        } else {
            // The old carry must go into the value before carry is overwritten by bit 0. With C
            // set and v = 3 the value is 0x80000001 and the new carry is 1.
            value = (std::uint32_t(carry) << 31) | (v >> 1);
            carry = armsim::bit(v, 0);
        }
        break;
    }
}

// Amounts run from 0 to 255 here, so 32 and above need explicit results. The encoded-zero meanings
// of immediateShiftOperand do not apply.
template <class Sim>
void ARMExecution<Sim>::registerShiftOperand(std::uint32_t v, std::uint32_t amount, std::uint32_t type,
                                                      std::uint32_t &value, bool &carry)
{
    // Only the low byte of the register counts: 0x100 is a shift by 0 and leaves both value and
    // carry as they were.
    amount &= 0xFF;
    carry = flagC();
    value = v;
    if (amount == 0)
        return;
    switch (type & 3) {
    case 0:
        value = amount < 32 ? v << amount : 0;
        // Shifting by exactly 32 still moves bit 0 out last, so it becomes the carry; from 33 on
        // only zeros leave.
        carry = amount < 32 ? armsim::bit(v, 32 - amount) : amount == 32 ? armsim::bit(v, 0) : false;
        break;
    case 1:
        value = amount < 32 ? v >> amount : 0;
        // Mirror image of LSL: for 4 the carry is bit 3, for 32 it is bit 31, and above that it is
        // 0.
        carry = amount < 32 ? armsim::bit(v, amount - 1) : amount == 32 ? armsim::bit(v, 31) : false;
        break;
    case 2:
        if (amount < 32) {
            value = std::uint32_t(std::int32_t(v) >> amount);
            carry = armsim::bit(v, amount - 1);
        } else {
            // From 32 on the result no longer depends on the amount: value and carry are both
            // copies of the sign.
            value = armsim::bit(v, 31) ? 0xFFFFFFFFu : 0;
            carry = armsim::bit(v, 31);
        }
        break;
    default:
        // A nonzero multiple of 32 rotates the value back onto itself, so value keeps v, but the
        // carry still becomes bit 31. An amount of 40 acts as 8 and yields bit 7.
        if ((amount & 31) == 0) {
            carry = armsim::bit(v, 31);
        } else {
            value = armsim::rotateRight(v, amount);
            carry = armsim::bit(v, (amount & 31) - 1);
        }
        break;
    }
}

// --- ARM data processing ---------------------------------------------------------------------------

template <class Sim>
void ARMExecution<Sim>::executeDataProcessing(std::uint32_t opcode, bool S, std::uint32_t Rn,
                                                       std::uint32_t Rd, std::uint32_t op, bool shifterCarry)
{
    if (opcode > 15)
        return;
    // MOV (13) and MVN (15) have no first operand, so Rn is not read for them.
    const bool readsRn = opcode != 13 && opcode != 15;
    // Operand and carry are fetched before Rd is written. Rd may be the same register as Rn, and
    // the flags are worked out from the old value afterwards.
    const std::uint32_t n = readsRn ? reg(Rn) : 0;
    const std::uint32_t c = flagC() ? 1 : 0;
    // Records how the flags follow from the result. Reverse is a subtraction with the operands
    // swapped, as in RSB and RSC.
    enum Flags { Logical, Add, Subtract, Reverse };
    std::uint32_t r = 0;
    Flags flags = Logical;
    switch (opcode) {
    case 0: case 8: r = n & op; break;
    case 1: case 9: r = n ^ op; break;
    case 2: case 10: r = n - op; flags = Subtract; break;
    case 3: r = op - n; flags = Reverse; break;
    case 4: case 11: r = n + op; flags = Add; break;
    case 5: r = n + op + c; flags = Add; break;
    // A clear C flag means a pending borrow: 5 - 3 gives 2 with C set and 1 with C clear.
    case 6: r = n - op - (1 - c); flags = Subtract; break;
    case 7: r = op - n - (1 - c); flags = Reverse; break;
    case 12: r = n | op; break;
    case 13: r = op; break;
    case 14: r = n & ~op; break;
    default: r = ~op; break;
    }
    // TST, TEQ, CMP and CMN discard the result, so they skip the register write and update the
    // flags without looking at S.
    const bool test = opcode >= 8 && opcode <= 11;
    if (!test) {
        setReg(Rd, r);
        if (!S)
            return;
        // Writing the pc with S set is the exception return, as in SUBS pc, lr, #4. The CPSR is
        // restored instead of being given new flags, and the pc is aligned last, after the
        // restore.
        if (Rd == 15) {
            restoreCPSR();
            alignPC();
            return;
        }
    }
    switch (flags) {
    // C comes from the shifter and V is left as it was.
    case Logical: setNZ(r); setC(shifterCarry); break;
    case Add: setAddFlags(n, op, r); break;
    case Subtract: setSubtractFlags(n, op, r); break;
    case Reverse: setSubtractFlags(op, n, r); break;
    }
}

// The operand is an 8-bit value rotated right by twice the rotate field: 0xFF with rotate 4
// becomes 0xFF000000.
template <class Sim>
void ARMExecution<Sim>::dataProcessingImmediate(unsigned opcode, bool S, unsigned Rn, unsigned Rd,
                                                         unsigned rotate, unsigned imm8)
{
    std::uint32_t operand = armsim::rotateRight(imm8, 2 * rotate);
    // An unrotated immediate passes the current C through; otherwise the carry is the top bit of
    // the rotated value, 1 in the case of 0xFF000000.
    bool carry = rotate == 0 ? flagC() : armsim::bit(operand, 31);
    executeDataProcessing(opcode, S, Rn, Rd, operand, carry);
}

// The shift is done first, so an RRX operand and a carry-using opcode such as ADC both see the C
// flag from before the instruction.
template <class Sim>
void ARMExecution<Sim>::dataProcessingImmediateShift(unsigned opcode, bool S, unsigned Rn, unsigned Rd,
                                                              unsigned shiftAmount, unsigned shiftType, unsigned Rm)
{
    std::uint32_t operand = 0;
    bool carry = false;
    immediateShiftOperand(shiftAmount, shiftType, Rm, operand, carry);
    executeDataProcessing(opcode, S, Rn, Rd, operand, carry);
}

template <class Sim>
void ARMExecution<Sim>::dataProcessingRegisterShift(unsigned opcode, bool S, unsigned Rn, unsigned Rd,
                                                             unsigned Rs, unsigned shiftType, unsigned Rm)
{
    std::uint32_t operand = 0;
    bool carry = false;
    registerShiftOperand(reg(Rm), reg(Rs), shiftType, operand, carry);
    executeDataProcessing(opcode, S, Rn, Rd, operand, carry);
}

// --- Status registers -------------------------------------------------------------------------------

template <class Sim>
void ARMExecution<Sim>::writeStatusRegister(std::uint32_t value, std::uint8_t fieldMask, bool spsr)
{
    const std::uint32_t m = mode();
    if (!spsr) {
        const bool privileged = m != 0x10;
        std::uint32_t psr = readCPSR();
        for (unsigned i = 0; i < 4; ++i) {
            // User mode can change just the top byte, which holds the flags. A fieldMask of 9
            // there updates bits 31 to 24 and silently skips the control byte.
            if (!(fieldMask & (1u << i)) || (i < 3 && !privileged))
                continue;
            const std::uint32_t byte = 0xFFu << (8 * i);
            psr = (psr & ~byte) | (value & byte);
        }
        writeCPSR(psr);
        return;
    }
    // User (0x10) and System (0x1F) modes have no SPSR, so the write is dropped.
    if (m == 0x10 || m == 0x1F)
        return;
    std::uint32_t psr = readSPSR(m);
    // No privilege test is needed here, because User mode has already returned.
    for (unsigned i = 0; i < 4; ++i)
        if (fieldMask & (1u << i)) {
            const std::uint32_t byte = 0xFFu << (8 * i);
            psr = (psr & ~byte) | (value & byte);
        }
    writeSPSR(m, psr);
}

// Uses the same rotated 8-bit immediate as data processing, but the rotation yields no carry.
template <class Sim>
void ARMExecution<Sim>::moveImmediateToStatus(bool R, unsigned fieldMask, unsigned rotate, unsigned imm8)
{
    writeStatusRegister(armsim::rotateRight(imm8, 2 * rotate), std::uint8_t(fieldMask), R);
}

template <class Sim>
void ARMExecution<Sim>::moveRegisterToStatus(bool R, unsigned fieldMask, unsigned Rm)
{
    writeStatusRegister(reg(Rm), std::uint8_t(fieldMask), R);
}

// R selects the SPSR of the current mode, otherwise the CPSR is read whole, without a field mask.
template <class Sim>
void ARMExecution<Sim>::moveStatusToRegister(bool R, unsigned Rd)
{
    setReg(Rd, R ? readSPSR(mode()) : readCPSR());
}

// --- Thumb-2 data processing ------------------------------------------------------------------------

template <class Sim>
void ARMExecution<Sim>::executeThumb2DataProcessing(std::uint32_t op, bool S, std::uint32_t Rn,
                                                             std::uint32_t Rd, std::uint32_t operand, bool carry)
{
    const std::uint32_t n = reg(Rn);
    const std::uint32_t c = flagC() ? 1 : 0;
    // With S set, a destination of 15 turns AND, EOR, ADD and SUB into TST, TEQ, CMN and CMP. Just
    // those four cases consult this; the others write Rd regardless.
    const bool test = Rd == 15 && S;
    // Logical results take C from the operand's shift or expansion and leave V alone.
    auto logical = [&](std::uint32_t r, bool write) {
        if (write)
            setReg(Rd, r);
        if (S) {
            setNZ(r);
            setC(carry);
        }
    };
    std::uint32_t r = 0;
    switch (op) {
    case 0: logical(n & operand, !test); break;
    case 1: logical(n & ~operand, true); break;
    // Rn 15 stands for "no first operand" here and turns ORR into MOV; in the next case it turns
    // ORN into MVN.
    case 2: logical(Rn == 15 ? operand : (n | operand), true); break;
    case 3: logical(Rn == 15 ? ~operand : (n | ~operand), true); break;
    case 4: logical(n ^ operand, !test); break;
    case 8:
        r = n + operand;
        if (!test)
            setReg(Rd, r);
        if (S)
            setAddFlags(operand, n, r);
        break;
    case 10:
        r = n + operand + c;
        setReg(Rd, r);
        if (S)
            setAddFlags(operand, n, r);
        break;
    case 11:
        // Uses the carry read at the top, before any register write. As in ARM state, a clear C
        // subtracts one more.
        r = n - operand - (1 - c);
        setReg(Rd, r);
        if (S)
            setSubtractFlags(n, operand, r);
        break;
    case 13:
        r = n - operand;
        if (!test)
            setReg(Rd, r);
        if (S)
            setSubtractFlags(n, operand, r);
        break;
    case 14:
        r = operand - n;
        setReg(Rd, r);
        // The operands are swapped to match the reversed subtraction; in the order n, operand both
        // C and V could come out wrong.
        if (S)
            setSubtractFlags(operand, n, r);
        break;
    default: unsupportedInstruction("????"); break;
    }
}

template <class Sim>
void ARMExecution<Sim>::thumb2DataProcessingImmediate(unsigned op, bool S, unsigned Rn, unsigned Rd,
                                                               unsigned imm12)
{
    bool carrySet = false, carryOut = false;
    std::uint32_t value = thumbExpandImmediate(imm12, &carrySet, &carryOut);
    // Not every immediate form produces a carry. When the expansion reports none, the current C is
    // passed on, so a logical operation with S leaves the flag unchanged.
    executeThumb2DataProcessing(op, S, Rn, Rd, value, carrySet ? carryOut : flagC());
}

// The flags are not affected. Only op 0 (add) and op 2 (subtract) write a result.
template <class Sim>
void ARMExecution<Sim>::thumb2AddSubtractWide(bool, unsigned op, unsigned Rn, unsigned Rd, unsigned imm12)
{
    // As a base the pc is rounded down to a word: an instruction at 0x1002 uses 0x1006 & ~3, which
    // is 0x1004.
    std::uint32_t base = Rn == 15 ? ((currentInstructionAddress() + 4) & ~3u) : reg(Rn);
    if (op == 0)
        setReg(Rd, base + imm12);
    else if (op == 2)
        setReg(Rd, base - imm12);
}

template <class Sim>
void ARMExecution<Sim>::thumb2MoveWide(bool top, unsigned op, unsigned Rd, unsigned imm16)
{
    if (op != 0)
        return;
    // The plain form clears the upper half, while top keeps the lower one, so a constant is built
    // in that order: 0x5678 first, then 0x1234 on top, gives 0x12345678.
    setReg(Rd, top ? ((reg(Rd) & 0xFFFF) | (imm16 << 16)) : imm16);
}

template <class Sim>
void ARMExecution<Sim>::thumb2DataProcessingShiftedRegister(unsigned op, bool S, unsigned Rn, unsigned Rd,
                                                                     unsigned imm5, unsigned shiftType, unsigned Rm)
{
    // Op 6 is the halfword pack and never reaches the shared code, whose switch has no case for
    // it.
    if (op == 6) {
        if (!S)
            unsupportedInstruction(shiftType != 0 ? "pkhtb" : "pkhbt");
        return;
    }
    std::uint32_t value = 0;
    bool carry = false;
    immediateShiftOperand(imm5, shiftType, Rm, value, carry);
    executeThumb2DataProcessing(op, S, Rn, Rd, value, carry);
}

// The low byte of Rm is the amount and Rn the value. For an amount of 0 the returned carry is the
// current C, so setting it changes nothing. V is untouched.
template <class Sim>
void ARMExecution<Sim>::thumb2ShiftRegister(unsigned shiftType, bool S, unsigned Rn, unsigned Rd, unsigned,
                                                     unsigned Rm)
{
    std::uint32_t value = 0;
    bool carry = false;
    registerShiftOperand(reg(Rn), reg(Rm), shiftType, value, carry);
    setReg(Rd, value);
    if (S) {
        setNZ(value);
        setC(carry);
    }
}

// --- 16-bit Thumb data processing ---------------------------------------------------------------------

template <class Sim>
void ARMExecution<Sim>::thumbShiftImmediate(unsigned op, unsigned imm5, unsigned Rm, unsigned Rd)
{
    const std::uint32_t v = reg(Rm);
    std::uint32_t value = v;
    bool changeC = true;
    bool carry = false;
    switch (op) {
    case 0:
        // LSL by 0 is a plain move that sets N and Z but must leave C alone.
        if (imm5 == 0) {
            changeC = false;
        } else {
            value = v << imm5;
            carry = armsim::bit(v, 32 - imm5);
        }
        break;
    case 1:
        // An encoded 0 means 32 for LSR, and likewise for ASR below, as in immediateShiftOperand.
        value = imm5 ? v >> imm5 : 0;
        carry = armsim::bit(v, imm5 ? imm5 - 1 : 31);
        break;
    default:
        value = imm5 ? std::uint32_t(std::int32_t(v) >> imm5) : (armsim::bit(v, 31) ? 0xFFFFFFFFu : 0);
        carry = armsim::bit(v, imm5 ? imm5 - 1 : 31);
        break;
    }
    setReg(Rd, value);
    // Inside an IT block the 16-bit arithmetic and move forms do not set flags, or they would
    // disturb the condition of the instructions that follow in the block.
    if (!s.inITBlock) {
        if (changeC)
            setC(carry);
        setNZ(value);
    }
}

template <class Sim>
void ARMExecution<Sim>::thumbAddSubtractRegister(bool add, unsigned Rm, unsigned Rn, unsigned Rd)
{
    // Both operands are copied first, since Rd may be either of them.
    const std::uint32_t n = reg(Rn), x = reg(Rm);
    const std::uint32_t r = add ? n + x : n - x;
    if (!s.inITBlock) {
        if (add)
            setAddFlags(n, x, r);
        else
            setSubtractFlags(n, x, r);
    }
    setReg(Rd, r);
}

// An imm3 of 0 with add copies Rn to Rd and, outside an IT block, sets N and Z from it and clears
// C and V.
template <class Sim>
void ARMExecution<Sim>::thumbAddSubtractImmediate(bool add, unsigned imm3, unsigned Rn, unsigned Rd)
{
    const std::uint32_t n = reg(Rn);
    const std::uint32_t r = add ? n + imm3 : n - imm3;
    if (!s.inITBlock) {
        if (add)
            setAddFlags(n, imm3, r);
        else
            setSubtractFlags(n, imm3, r);
    }
    setReg(Rd, r);
}

template <class Sim>
void ARMExecution<Sim>::thumbImmediateOperation(unsigned op, unsigned Rd, unsigned imm8)
{
    const std::uint32_t d = reg(Rd);
    std::uint32_t r = 0;
    switch (op) {
    case 0:
        setReg(Rd, imm8);
        if (!s.inITBlock)
            setNZ(imm8);
        break;
    // The comparison writes no register, and it sets the flags inside an IT block too: that is its
    // whole effect.
    case 1: setSubtractFlags(d, imm8, d - imm8); break;
    case 2:
        r = d + imm8;
        setReg(Rd, r);
        if (!s.inITBlock)
            setAddFlags(d, imm8, r);
        break;
    default:
        r = d - imm8;
        setReg(Rd, r);
        if (!s.inITBlock)
            setSubtractFlags(d, imm8, r);
        break;
    }
}

// The op value indexes a table of 16 entries, so it must be below 16. Rd is both first operand and
// destination.
template <class Sim>
void ARMExecution<Sim>::thumbDataProcessing(unsigned op, unsigned Rm, unsigned Rd)
{
    // Shift types of the four shift operations, by op.
    static constexpr int shiftTypes[16] = {-1, -1, 0, 1, 2, -1, -1, 3, -1, -1, -1, -1, -1, -1, -1, -1};
    const std::uint32_t d = reg(Rd), m = reg(Rm);
    const std::uint32_t c = flagC() ? 1 : 0;
    auto logical = [&](std::uint32_t r) {
        setReg(Rd, r);
        if (!s.inITBlock)
            setNZ(r);
    };
    // Ops 2, 3, 4 and 7 shift Rd by the low byte of Rm; -1 marks the operations handled by the
    // switch.
    if (shiftTypes[op] >= 0) {
        std::uint32_t value = 0;
        bool carry = false;
        registerShiftOperand(d, m, unsigned(shiftTypes[op]), value, carry);
        setReg(Rd, value);
        if (!s.inITBlock) {
            // A zero low byte leaves C as it was, while N and Z still follow the value.
            if ((m & 0xFF) != 0)
                setC(carry);
            setNZ(value);
        }
        return;
    }
    std::uint32_t r = 0;
    switch (op) {
    case 0: logical(d & m); break;
    case 1: logical(d ^ m); break;
    case 5:
        r = d + m + c;
        setReg(Rd, r);
        if (!s.inITBlock)
            setAddFlags(d, m, r);
        break;
    case 6:
        r = d - m - (1 - c);
        setReg(Rd, r);
        if (!s.inITBlock)
            setSubtractFlags(d, m, r);
        break;
    // Like the compares in cases 10 and 11, this sets flags even inside an IT block and leaves Rd
    // alone.
    case 8: setNZ(d & m); break;
    case 9:
        r = 0 - m;
        setReg(Rd, r);
        // Negation is 0 - m, so C ends up set only for m = 0, and V only for m = 0x80000000, which
        // negates to itself.
        if (!s.inITBlock)
            setSubtractFlags(0, m, r);
        break;
    case 10: setSubtractFlags(d, m, d - m); break;
    case 11: setAddFlags(d, m, d + m); break;
    case 12: logical(d | m); break;
    // Keeps the low 32 bits of the product, which are the same for signed and unsigned operands. C
    // and V are preserved.
    case 13: logical(d * m); break;
    case 14: logical(d & ~m); break;
    default: logical(~m); break;
    }
}

template <class Sim>
void ARMExecution<Sim>::thumbHighRegisterOperation(unsigned op, unsigned Rm, unsigned Rd)
{
    const std::uint32_t d = reg(Rd), m = reg(Rm);
    // The ARM core's Thumb PC is halfword-aligned: bit 0 (set in a BL's lr) is dropped. The Cortex-M3
    // step clears it itself, and an EXC_RETURN written there keeps its low bits.
    const std::uint32_t keep = Rd == 15 && notCortexM ? ~1u : ~0u;
    // Only the compare touches the flags. Writing the pc here does not change the Thumb state,
    // unlike thumbBranchExchange.
    switch (op) {
    case 0: setReg(Rd, (d + m) & keep); break;
    case 1: setSubtractFlags(d, m, d - m); break;
    case 2: setReg(Rd, m & keep); break;
    default: break;
    }
}

template <class Sim>
void ARMExecution<Sim>::thumbAddressFromPCOrSP(bool fromPC, unsigned Rd, unsigned imm8)
{
    // The pc base is rounded down to a word, since the offset counts words. At 0x1002 with imm8 1
    // the result is 0x1004 + 4, or 0x1008.
    const std::uint32_t base = fromPC ? ((currentInstructionAddress() + 4) & ~3u) : reg(13);
    setReg(Rd, base + imm8 * 4);
}

template <class Sim>
void ARMExecution<Sim>::thumbAdjustStack(bool add, unsigned imm7)
{
    // The immediate counts words, so the stack pointer stays word-aligned if it was, and moves by
    // at most 508 bytes.
    setReg(13, add ? reg(13) + imm7 * 4 : reg(13) - imm7 * 4);
}

template <class Sim>
void ARMExecution<Sim>::thumbExtend(unsigned op, unsigned Rm, unsigned Rd)
{
    const std::uint32_t m = reg(Rm);
    static constexpr unsigned widths[4] = {16, 8, 16, 8};
    // Ops 0 and 1 extend the sign from 16 and 8 bits, ops 2 and 3 fill with zeros. For m = 0xF0,
    // op 1 gives 0xFFFFFFF0 and op 3 gives 0xF0.
    setReg(Rd, op < 2 ? armsim::signExtend(m, widths[op]) : (m & ((1u << widths[op]) - 1)));
}

template <class Sim>
void ARMExecution<Sim>::thumbReverseBytes(unsigned op, unsigned Rm, unsigned Rd)
{
    const std::uint32_t m = reg(Rm);
    // From 0x11223344, op 0 reverses the whole word to 0x44332211 and op 1 swaps within each
    // halfword to 0x22114433. Op 3 swaps the low halfword and extends its sign, so 0x0080 becomes
    // 0xFFFF8000. Op 2 leaves Rd unchanged.
    switch (op) {
    case 0: setReg(Rd, (m >> 24) | ((m >> 8) & 0xFF00) | ((m << 8) & 0xFF0000) | (m << 24)); break;
    case 1: setReg(Rd, ((m >> 8) & 0x00FF00FF) | ((m << 8) & 0xFF00FF00)); break;
    case 3: setReg(Rd, armsim::signExtend(((m & 0xFF) << 8) | ((m >> 8) & 0xFF), 16)); break;
    default: break;
    }
}
