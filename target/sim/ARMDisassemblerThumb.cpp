// Text of the 16-bit Thumb handlers. Flag-setting data processing prints its "s" name outside IT
// blocks and the plain name inside them; the condition comes from the if-then state.

#include "target/sim/ARMInstructionSetDisassembler.h"
#include "target/sim/ARMSimulatorBits.h"

using D = ARMInstructionSetDisassembler;
using armsim::signExtend;

namespace {

constexpr const char *shiftNames[3] = {"lsl", "lsr", "asr"};
struct ThumbDataOperation
{
    const char *name;
    bool setsFlags;  // follows the S-rule
};
constexpr ThumbDataOperation dataOperations[16] = {
    {"and", true}, {"eor", true}, {"lsl", true}, {"lsr", true}, {"asr", true}, {"adc", true},
    {"sbc", true}, {"ror", true}, {"tst", false}, {"neg", true}, {"cmp", false}, {"cmn", false},
    {"orr", true}, {"mul", true}, {"bic", true}, {"mvn", true},
};
constexpr const char *loadStoreRegisterNames[8] = {"str", "strh", "strb", "ldrsb", "ldr", "ldrh", "ldrb", "ldrsh"};
constexpr const char *extendNames[4] = {"sxth", "sxtb", "uxth", "uxtb"};
constexpr const char *reverseNames[4] = {"rev", "rev16", "???", "revsh"};

} // namespace


void D::thumbShiftImmediate(unsigned op, unsigned imm5, unsigned Rm, unsigned Rd)
{
    appendText(shiftNames[op < 3 ? op : 0]);
    if (currentCondition >= 14)
        appendChar('s');
    appendCondition();
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
    appendOperandSeparator();
    appendImmediateHex(imm5 == 0 && op != 0 ? 32 : imm5, 2);
}

void D::thumbAddSubtractRegister(bool add, unsigned Rm, unsigned Rn, unsigned Rd)
{
    appendText(add ? "add" : "sub");
    if (currentCondition >= 14)
        appendChar('s');
    appendCondition();
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::thumbAddSubtractImmediate(bool add, unsigned imm3, unsigned Rn, unsigned Rd)
{
    appendText(add ? "add" : "sub");
    if (currentCondition >= 14)
        appendChar('s');
    appendCondition();
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendImmediateHex(imm3, 1);
}

void D::thumbImmediateOperation(unsigned op, unsigned Rd, unsigned imm8)
{
    static constexpr const char *names[4] = {"mov", "cmp", "add", "sub"};
    appendText(names[op & 3]);
    if (op != 1 && currentCondition >= 14)
        appendChar('s');
    appendCondition();
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendImmediateHex(imm8, 2);
}

void D::thumbDataProcessing(unsigned op, unsigned Rm, unsigned Rd)
{
    const ThumbDataOperation &o = dataOperations[op & 15];
    appendText(o.name);
    if (o.setsFlags && currentCondition >= 14)
        appendChar('s');
    appendCondition();
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::thumbHighRegisterOperation(unsigned op, unsigned Rm, unsigned Rd)
{
    static constexpr const char *names[3] = {"add", "cmp", "mov"};
    appendMnemonic(names[op < 3 ? op : 0]);
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::thumbBranchExchange(bool L, unsigned Rm)
{
    appendMnemonic(L ? "blx" : "bx");
    appendChar(' ');
    appendRegister(Rm);
}

void D::thumbLoadLiteral(unsigned Rd, unsigned imm8)
{
    appendMnemonic("ldr");
    appendChar(' ');
    appendRegister(Rd);
    appendText(", [pc, ");
    appendImmediateHex(imm8 * 4, 3);
    appendChar(']');
}

void D::thumbLoadStoreRegister(unsigned op, unsigned Rm, unsigned Rn, unsigned Rd)
{
    appendMnemonic(loadStoreRegisterNames[op & 7]);
    appendChar(' ');
    appendRegister(Rd);
    appendText(", [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
    appendChar(']');
}

void D::thumbLoadStoreImmediate(bool B, bool L, unsigned imm5, unsigned Rn, unsigned Rd)
{
    appendMnemonic(B ? (L ? "ldrb" : "strb") : (L ? "ldr" : "str"));
    appendChar(' ');
    appendRegister(Rd);
    appendText(", [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendImmediateHex(B ? imm5 : imm5 * 4, 2);
    appendChar(']');
}

void D::thumbLoadStoreHalfword(bool L, unsigned imm5, unsigned Rn, unsigned Rd)
{
    appendMnemonic(L ? "ldrh" : "strh");
    appendChar(' ');
    appendRegister(Rd);
    appendText(", [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendImmediateHex(imm5 * 2, 2);
    appendChar(']');
}

void D::thumbLoadStoreStack(bool L, unsigned Rd, unsigned imm8)
{
    appendMnemonic(L ? "ldr" : "str");
    appendChar(' ');
    appendRegister(Rd);
    appendText(", [sp, ");
    appendImmediateHex(imm8 * 4, 3);
    appendChar(']');
}

void D::thumbAddressFromPCOrSP(bool fromPC, unsigned Rd, unsigned imm8)
{
    appendMnemonic("add");
    appendChar(' ');
    appendRegister(Rd);
    appendText(fromPC ? ", pc, " : ", sp, ");
    appendImmediateHex(imm8 * 4, 3);
}

void D::thumbAdjustStack(bool add, unsigned imm7)
{
    appendMnemonic(add ? "add" : "sub");
    appendText(" sp, ");
    appendImmediateHex(imm7 * 4, 3);
}

void D::thumbExtend(unsigned op, unsigned Rm, unsigned Rd)
{
    appendMnemonic(extendNames[op & 3]);
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::thumbReverseBytes(unsigned op, unsigned Rm, unsigned Rd)
{
    appendMnemonic(reverseNames[op & 3]);
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::thumbPushPop(bool L, bool R, unsigned registerList)
{
    appendMnemonic(L ? "pop" : "push");
    appendText(" {");
    appendRegisterList(registerList | (R ? (L ? 0x8000u : 0x4000u) : 0u));
    appendChar('}');
}

void D::thumbBreakpoint(unsigned imm8)
{
    appendText("bkpt ");
    appendImmediateHex(imm8, 2);
}

void D::thumbSetEndianness(bool E)
{
    appendText(E ? "setend be" : "setend le");
}

void D::thumbChangeProcessorState(bool disable, bool A, bool I, bool F)
{
    appendText(disable ? "cpsid " : "cpsie ");
    if (A)
        appendChar('a');
    if (I)
        appendChar('i');
    if (F)
        appendChar('f');
}

void D::thumbCompareBranchZero(bool nonZero, unsigned offset, unsigned Rn)
{
    appendMnemonic(nonZero ? "cbnz" : "cbz");
    appendChar(' ');
    appendRegister(Rn);
    appendOperandSeparator();
    appendTarget(address + 4 + offset);
}

void D::thumbIfThen(unsigned firstCondition, unsigned mask)
{
    appendText("it");
    unsigned lowest = 0;
    while (lowest < 4 && !(mask & (1u << lowest)))
        ++lowest;
    for (int b = 3; b > int(lowest); --b)
        appendChar(((mask >> b) & 1) == (firstCondition & 1) ? 't' : 'e');
    appendChar(' ');
    appendText(conditionName(firstCondition));
    itState = ((firstCondition & 15) << 4) | (mask & 15);
}

void D::thumbNop()
{
    appendMnemonic("nop");
}

void D::thumbSendEvent()
{
    appendMnemonic("sev");
}

void D::thumbWaitForEvent()
{
    appendMnemonic("wfe");
}

void D::thumbWaitForInterrupt()
{
    appendMnemonic("wfi");
}

void D::thumbYield()
{
    appendMnemonic("yield");
}

void D::thumbLoadStoreMultiple(bool L, unsigned Rn, unsigned registerList)
{
    appendMnemonic(L ? "ldmia" : "stmia");
    appendChar(' ');
    appendRegister(Rn);
    appendText("!, {");
    appendRegisterList(registerList);
    appendChar('}');
}

void D::thumbConditionalBranch(unsigned cond, unsigned imm8)
{
    appendChar('b');
    appendText(conditionName(cond));
    appendChar(' ');
    appendTarget(address + 4 + signExtend(imm8, 8) * 2);
}

void D::thumbSoftwareInterrupt(unsigned imm8)
{
    appendMnemonic("svc");
    appendChar(' ');
    appendImmediateHex(imm8, 2);
}

void D::thumbBranch(unsigned imm11)
{
    appendMnemonic("b");
    appendChar(' ');
    appendTarget(address + 4 + signExtend(imm11, 11) * 2);
}

// The 16-bit bl/blx halves arrive as one 32-bit pair (Thumb-2 table); these slots print nothing.
void D::thumbBranchLinkExchangeSuffix(unsigned) {}
void D::thumbBranchLinkPrefix(unsigned) {}
void D::thumbBranchLinkSuffix(unsigned) {}

void D::undefinedThumb()
{
    appendUndefined();
}
