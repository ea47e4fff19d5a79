// Text of the handlers that only ARM state reaches. The condition stands right after the base
// mnemonic, before size, mode, S, halves or link letters ("ldreqb", "ldmeqia", "beql").

#include "target/sim/ARMInstructionSetDisassembler.h"
#include "target/sim/ARMSimulatorBits.h"

using D = ARMInstructionSetDisassembler;
using armsim::rotateRight;

namespace {

constexpr const char *dataProcessingNames[16] = {"and", "eor", "sub", "rsb", "add", "adc", "sbc", "rsc",
                                                 "tst", "teq", "cmp", "cmn", "orr", "mov", "bic", "mvn"};
constexpr const char *shiftNames[4] = {"lsl", "lsr", "asr", "ror"};
constexpr const char *saturatingNames[4] = {"qadd", "qsub", "qdadd", "qdsub"};
// Parallel add and subtract: prefix by op1, operation by op2 (null: no name).
constexpr const char *parallelPrefixes[8] = {nullptr, "s", "q", "sh", nullptr, "u", "uq", "uh"};
constexpr const char *parallelOperations[8] = {"add16", "addsubx", "subaddx", "sub16", "add8", nullptr, nullptr, "sub8"};
// Extend by op: with RN and without it (RN 15).
constexpr const char *extendNames[8][2] = {{"sxtab16", "sxtb16"}, {"", ""}, {"sxtab", "sxtb"}, {"sxtah", "sxth"},
                                           {"uxtab16", "uxtb16"}, {"", ""}, {"uxtab", "uxtb"}, {"uxtah", "uxth"}};

// Signed multiplies of the media space: by op1 row and op2, the name with RN and the one for RN 15.
struct MediaMultiply
{
    unsigned op1, op2;
    const char *accumulating, *plain;
};
constexpr MediaMultiply mediaMultiplies[] = {
    {0, 0, "smlad", "smuad"}, {0, 1, "smladx", "smuadx"}, {0, 2, "smlsd", "smusd"}, {0, 3, "smlsdx", "smusdx"},
    {4, 0, "smlald", "smlald"}, {4, 1, "smlaldx", "smlaldx"}, {4, 2, "smlsld", "smlsld"}, {4, 3, "smlsldx", "smlsldx"},
    {5, 0, "smmla", "smmul"}, {5, 1, "smmlar", "smmulr"}, {5, 6, "smmls", ""}, {5, 7, "smmlsr", ""},
};

std::uint32_t signExtend24(std::uint32_t v)
{
    return (v & 0x800000) ? (v | 0xFF000000) : v;
}

} // namespace

void D::loadStoreImmediate(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd, unsigned imm12)
{
    appendMnemonic(L ? "ldr" : "str");
    if (B)
        appendChar('b');
    appendChar(' ');
    appendRegister(Rd);
    appendText(", [");
    appendRegister(Rn);
    if (imm12 != 0) {
        appendText(P ? ", " : "], ");
        appendSignedHex(U, imm12, 3);
        if (P)
            appendChar(']');
    } else {
        appendChar(']');
    }
    if (W)
        appendChar('!');
}

void D::loadStoreRegister(bool P, bool U, bool B, bool W, bool L, unsigned Rn, unsigned Rd, unsigned shiftAmount,
                          unsigned shiftType, unsigned Rm)
{
    appendMnemonic(L ? "ldr" : "str");
    if (B)
        appendChar('b');
    appendChar(' ');
    appendRegister(Rd);
    appendText(", [");
    appendRegister(Rn);
    appendText(P ? ", " : "], ");
    appendChar(U ? '+' : '-');
    appendRegister(Rm);
    appendShift(shiftAmount, shiftType);
    if (P)
        appendChar(']');
    if (W)
        appendChar('!');
}

void D::branch(bool L, unsigned offset24)
{
    appendMnemonic("b");
    if (L)
        appendChar('l');
    appendChar(' ');
    appendTarget(address + 8 + signExtend24(offset24) * 4);
}

void D::loadStoreMultiple(bool P, bool U, bool S, bool W, bool L, unsigned Rn, unsigned registerList)
{
    appendMnemonic(L ? "ldm" : "stm");
    if (Rn == 13) {
        appendChar(P == L ? 'e' : 'f');
        appendChar(U == L ? 'd' : 'a');
    } else {
        appendChar(U ? 'i' : 'd');
        appendChar(P ? 'b' : 'a');
    }
    appendChar(' ');
    appendRegister(Rn);
    if (W)
        appendChar('!');
    appendText(", {");
    appendRegisterList(registerList);
    appendChar('}');
    if (S)
        appendChar('^');
}

void D::appendDataProcessingPrefix(unsigned opcode, bool S, unsigned Rn, unsigned Rd)
{
    bool compare = opcode >= 8 && opcode <= 11;
    appendMnemonic(dataProcessingNames[opcode & 15]);
    if (S && !compare)
        appendChar('s');
    appendChar(' ');
    if (!compare) {
        appendRegister(Rd);
        appendOperandSeparator();
    }
    if (opcode != 13 && opcode != 15) {
        appendRegister(Rn);
        appendOperandSeparator();
    }
}

void D::dataProcessingImmediate(unsigned opcode, bool S, unsigned Rn, unsigned Rd, unsigned rotate, unsigned imm8)
{
    appendDataProcessingPrefix(opcode, S, Rn, Rd);
    appendImmediateHex(rotateRight(imm8, 2 * rotate), 8);
}

void D::dataProcessingImmediateShift(unsigned opcode, bool S, unsigned Rn, unsigned Rd, unsigned shiftAmount,
                                     unsigned shiftType, unsigned Rm)
{
    appendDataProcessingPrefix(opcode, S, Rn, Rd);
    appendRegister(Rm);
    appendShift(shiftAmount, shiftType);
}

void D::dataProcessingRegisterShift(unsigned opcode, bool S, unsigned Rn, unsigned Rd, unsigned Rs,
                                    unsigned shiftType, unsigned Rm)
{
    appendDataProcessingPrefix(opcode, S, Rn, Rd);
    appendRegister(Rm);
    appendText(", ");
    appendText(shiftNames[shiftType & 3]);
    appendChar(' ');
    appendRegister(Rs);
}

void D::swap(bool B, unsigned Rn, unsigned Rd, unsigned Rm)
{
    appendMnemonic("swp");
    if (B)
        appendChar('b');
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
    appendText(", [");
    appendRegister(Rn);
    appendChar(']');
}

void D::loadStoreExclusive(bool L, unsigned Rn, unsigned Rd, unsigned Rm)
{
    appendMnemonic(L ? "ldrex" : "strex");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    if (!L) {
        appendRegister(Rm);
        appendOperandSeparator();
    }
    appendChar('[');
    appendRegister(Rn);
    appendChar(']');
}

void D::loadStoreExtra(bool P, bool U, bool I, bool W, bool L, unsigned Rn, unsigned Rd, unsigned high4, unsigned sh,
                       unsigned low4)
{
    static constexpr const char *suffixes[4][2] = {{"", ""}, {"h", "h"}, {"d", "sb"}, {"d", "sh"}};
    appendMnemonic(L || sh == 2 ? "ldr" : "str");
    appendText(suffixes[sh & 3][L ? 1 : 0]);
    appendChar(' ');
    appendRegister(Rd);
    appendText(", [");
    appendRegister(Rn);
    if (!I) {
        appendText(P ? ", " : "], ");
        appendChar(U ? '+' : '-');
        appendRegister(low4);
        if (P)
            appendChar(']');
    } else if (unsigned offset = high4 * 16 + low4) {
        appendText(P ? ", " : "], ");
        appendSignedHex(U, offset, 2);
        if (P)
            appendChar(']');
    } else {
        appendChar(']');
    }
    if (W)
        appendChar('!');
}

void D::moveStatusToRegister(bool R, unsigned Rd)
{
    appendMnemonic("mrs");
    appendChar(' ');
    appendRegister(Rd);
    appendText(R ? ", spsr" : ", cpsr");
}

void D::moveImmediateToStatus(bool R, unsigned fieldMask, unsigned rotate, unsigned imm8)
{
    appendMnemonic("msr");
    appendChar(' ');
    appendStatusRegister(R, fieldMask);
    appendOperandSeparator();
    appendImmediateHex(rotateRight(imm8, 2 * rotate), 8);
}

void D::moveRegisterToStatus(bool R, unsigned fieldMask, unsigned Rm)
{
    appendMnemonic("msr");
    appendChar(' ');
    appendStatusRegister(R, fieldMask);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::branchExchange(unsigned kind, unsigned Rm)
{
    appendMnemonic(kind == 3 ? "blx" : "bx");
    appendChar(' ');
    appendRegister(Rm);
}

void D::branchLinkExchangeImmediate(bool H, unsigned offset24)
{
    appendText("blx ");
    appendTarget(address + 8 + signExtend24(offset24) * 4 + (H ? 2 : 0));
}

void D::countLeadingZeros(unsigned Rd, unsigned Rm)
{
    appendMnemonic("clz");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::saturatingAddSubtract(unsigned op, unsigned Rn, unsigned Rd, unsigned Rm)
{
    appendMnemonic(saturatingNames[op & 3]);
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rn);
}

void D::breakpoint(unsigned immHigh, unsigned immLow)
{
    appendMnemonic("bkpt");
    appendChar(' ');
    appendImmediateHex(immHigh * 16 + immLow, 4);
}

void D::signedMultiplyAccumulateHalfwords(unsigned Rd, unsigned Rn, unsigned Rs, bool y, bool x, unsigned Rm)
{
    appendMnemonic("smla");
    appendChar(x ? 't' : 'b');
    appendChar(y ? 't' : 'b');
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rs);
    appendOperandSeparator();
    appendRegister(Rn);
}

void D::signedMultiplyWordHalfword(unsigned Rd, unsigned Rn, unsigned Rs, bool y, bool x, unsigned Rm)
{
    appendMnemonic(x ? "smulw" : "smlaw");
    appendChar(y ? 't' : 'b');
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rs);
    if (!x) {
        appendOperandSeparator();
        appendRegister(Rn);
    }
}

void D::signedMultiplyAccumulateLongHalfwords(unsigned RdLo, unsigned RdHi, unsigned Rs, bool y, bool x, unsigned Rm)
{
    appendMnemonic("smlal");
    appendChar(x ? 't' : 'b');
    appendChar(y ? 't' : 'b');
    appendChar(' ');
    appendRegister(RdLo);
    appendOperandSeparator();
    appendRegister(RdHi);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rs);
}

void D::signedMultiplyHalfwords(unsigned Rd, unsigned, unsigned Rs, bool y, bool x, unsigned Rm)
{
    appendMnemonic("smul");
    appendChar(x ? 't' : 'b');
    appendChar(y ? 't' : 'b');
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rs);
}

void D::multiply(bool A, bool S, unsigned Rd, unsigned Rn, unsigned Rs, unsigned Rm)
{
    appendMnemonic(A ? "mla" : "mul");
    if (S)
        appendChar('s');
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rs);
    if (A) {
        appendOperandSeparator();
        appendRegister(Rn);
    }
}

void D::multiplyLong(bool isSigned, bool A, bool S, unsigned RdHi, unsigned RdLo, unsigned Rs, unsigned Rm)
{
    appendChar(isSigned ? 's' : 'u');
    appendMnemonic(A ? "mlal" : "mull");
    if (S)
        appendChar('s');
    appendChar(' ');
    appendRegister(RdLo);
    appendOperandSeparator();
    appendRegister(RdHi);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rs);
}

void D::multiplyAccumulateAccumulateLong(unsigned RdHi, unsigned RdLo, unsigned Rs, unsigned Rm)
{
    appendMnemonic("umaal");
    appendChar(' ');
    appendRegister(RdLo);
    appendOperandSeparator();
    appendRegister(RdHi);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rs);
}

void D::undefinedARM()
{
    appendUndefined();
}

void D::softwareInterrupt(unsigned imm24)
{
    appendMnemonic("swi");
    appendChar(' ');
    appendImmediateHex(imm24, 6);
}

void D::changeProcessorState(unsigned imod, bool M, bool A, bool I, bool F, unsigned mode)
{
    appendChangeProcessorState("", imod, M, A, I, F, mode);
}

void D::setEndianness(bool E)
{
    appendText(E ? "setend be" : "setend le");
}

void D::preloadData(bool registerForm, bool U, unsigned Rn, unsigned operand)
{
    appendText("pld [");
    appendRegister(Rn);
    appendOperandSeparator();
    if (registerForm) {
        appendChar(U ? '+' : '-');
        appendRegister(operand & 15);
        appendShift((operand >> 7) & 31, (operand >> 5) & 3);
    } else {
        appendSignedHex(U, operand, 3);
    }
    appendChar(']');
}

void D::storeReturnState(bool P, bool U, bool W, unsigned mode)
{
    appendText("srs");
    appendChar(U ? 'i' : 'd');
    appendChar(P ? 'b' : 'a');
    appendChar(' ');
    appendImmediateHex(mode, 2);
    if (W)
        appendChar('!');
}

void D::returnFromException(bool P, bool U, bool W, unsigned Rn)
{
    appendText("rfe");
    appendChar(U ? 'i' : 'd');
    appendChar(P ? 'b' : 'a');
    appendChar(' ');
    appendRegister(Rn);
    if (W)
        appendChar('!');
}

void D::parallelAddSubtract(unsigned op1, unsigned Rn, unsigned Rd, unsigned op2, unsigned Rm)
{
    const char *prefix = parallelPrefixes[op1 & 7];
    const char *operation = parallelOperations[op2 & 7];
    if (prefix && operation) {
        appendText(prefix);
        appendText(operation);
        appendCondition();
    }
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::packHalfword(unsigned Rn, unsigned Rd, unsigned shiftAmount, bool tb, unsigned Rm)
{
    appendMnemonic(tb ? "pkhtb" : "pkhbt");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
    if (tb) {
        appendText(", asr ");
        appendImmediateHex(shiftAmount ? shiftAmount : 32, 2);
    } else if (shiftAmount) {
        appendText(", lsl ");
        appendImmediateHex(shiftAmount, 2);
    }
}

void D::saturate(bool U, unsigned saturateTo, unsigned Rd, unsigned shiftAmount, bool sh, unsigned Rm)
{
    appendMnemonic(U ? "usat" : "ssat");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendImmediateHex(U ? saturateTo : saturateTo + 1, 2);
    appendOperandSeparator();
    appendRegister(Rm);
    if (sh) {
        appendText(", asr ");
        appendImmediateHex(shiftAmount ? shiftAmount : 32, 2);
    } else if (shiftAmount) {
        appendText(", lsl ");
        appendImmediateHex(shiftAmount, 2);
    }
}

void D::saturateHalfwords(bool U, unsigned saturateTo, unsigned Rd, unsigned Rm)
{
    appendMnemonic(U ? "usat16" : "ssat16");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendImmediateHex(U ? saturateTo : saturateTo + 1, 2);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::selectBytes(unsigned Rn, unsigned Rd, unsigned Rm)
{
    appendMnemonic("sel");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::extend(unsigned op, unsigned Rn, unsigned Rd, unsigned rotate, unsigned Rm)
{
    static constexpr const char *rotations[4] = {"", ", ror #8", ", ror #16", ", ror #24"};
    const char *name = extendNames[op & 7][Rn == 15 ? 1 : 0];
    if (*name)
        appendMnemonic(name);
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    if (Rn != 15) {
        appendRegister(Rn);
        appendOperandSeparator();
    }
    appendRegister(Rm);
    appendText(rotations[rotate & 3]);
}

void D::reverseBytes(bool bit22, unsigned Rd, bool bit7, unsigned Rm)
{
    appendMnemonic(bit22 ? "revsh" : bit7 ? "rev16" : "rev");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::signedMultiplyMedia(unsigned op1, unsigned Rd, unsigned Rn, unsigned Rs, unsigned op2, unsigned Rm)
{
    if (op1 != 0 && op1 != 4 && op1 != 5)
        return;
    const char *name = "";
    for (const MediaMultiply &m : mediaMultiplies)
        if (m.op1 == op1 && m.op2 == op2)
            name = Rn == 15 ? m.plain : m.accumulating;
    if (*name)
        appendMnemonic(name);
    appendChar(' ');
    if (op1 == 4) {
        // Long forms: RdLo is the Rn field, RdHi the Rd field.
        appendRegister(Rn);
        appendOperandSeparator();
        appendRegister(Rd);
        appendOperandSeparator();
        appendRegister(Rm);
        appendOperandSeparator();
        appendRegister(Rs);
        return;
    }
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rs);
    if (Rn != 15) {
        appendOperandSeparator();
        appendRegister(Rn);
    }
}

void D::unsignedSumAbsoluteDifferences(unsigned Rd, unsigned Rn, unsigned Rs, unsigned Rm)
{
    appendMnemonic(Rn == 15 ? "usad8" : "usada8");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendRegister(Rs);
    if (Rn != 15) {
        appendOperandSeparator();
        appendRegister(Rn);
    }
}
