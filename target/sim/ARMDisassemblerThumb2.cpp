// Text of the 32-bit Thumb-2 handlers. Each mnemonic is followed by the condition (from the if-then
// state) and then ".w" where the form is marked wide.

#include "target/sim/ARMInstructionSetDisassembler.h"

using D = ARMInstructionSetDisassembler;

namespace {

// Data processing by op: name, the name when RD (test forms, with S) or RN (move forms) is 15, and
// whether the form is wide with a modified immediate and with a shifted register.
struct Thumb2DataOperation
{
    const char *name;
    const char *special;      // null: no special form
    bool specialWhenRdIs15;   // test forms; otherwise the move forms (RN 15)
    bool wideImmediate, wideSpecialImmediate, wideRegister;
};
constexpr Thumb2DataOperation dataOperations[16] = {
    {"and", "tst", true, false, false, true},
    {"bic", nullptr, false, false, false, true},
    {"orr", "mov", false, false, true, true},
    {"orn", "mvn", false, false, false, true},
    {"eor", "teq", true, false, false, true},
    {"????", nullptr, false, true, true, true},
    {"????", nullptr, false, true, true, true},
    {"????", nullptr, false, true, true, true},
    {"add", "cmn", true, true, false, true},
    {"????", nullptr, false, true, true, true},
    {"adc", nullptr, false, false, false, true},
    {"sbc", nullptr, false, false, false, true},
    {"????", nullptr, false, true, true, true},
    {"sub", "cmp", true, true, true, true},
    {"rsb", nullptr, false, true, true, true},
    {"????", nullptr, false, true, true, true},
};

constexpr const char *shiftNames[4] = {"lsl", "lsr", "asr", "ror"};
constexpr const char *extendNames[8][2] = {{"sxtah", "sxth"}, {"uxtah", "uxth"}, {"sxtab16", "sxtb16"},
                                           {"uxtab16", "uxtb16"}, {"sxtab", "sxtb"}, {"uxtab", "uxtb"},
                                           {"????", "????"}, {"????", "????"}};
constexpr const char *parallelPrefixes[8] = {"s", "q", "sh", "", "u", "uq", "uh", ""};
constexpr const char *parallelOperations[8] = {"add8", "add16", "addsubx", "????", "sub8", "sub16", "subaddx", "????"};

// Multiplies with a 32-bit result: by op1 and op2 (0 to 3), the accumulating name and the name for RA 15.
constexpr const char *multiplyNames[8][4][2] = {
    {{"mla", "mul"}, {"mls", "????"}, {"????", "????"}, {"????", "????"}},
    {{"smlabb", "smulbb"}, {"smlabt", "smulbt"}, {"smlatb", "smultb"}, {"smlatt", "smultt"}},
    {{"smlad", "smuad"}, {"smladx", "smuadx"}, {"????", "????"}, {"????", "????"}},
    {{"smlawb", "smulwb"}, {"smlawt", "smulwt"}, {"????", "????"}, {"????", "????"}},
    {{"smlsd", "smusd"}, {"smlsdx", "smusdx"}, {"????", "????"}, {"????", "????"}},
    {{"smmla", "smmul"}, {"smmlar", "smmulr"}, {"????", "????"}, {"????", "????"}},
    {{"smmls", "????"}, {"smmlsr", "????"}, {"????", "????"}, {"????", "????"}},
    {{"usada8", "usad8"}, {"????", "????"}, {"????", "????"}, {"????", "????"}},
};

struct LongMultiply
{
    unsigned op1, op2;
    const char *name;
};
constexpr LongMultiply longMultiplies[] = {
    {0, 0, "smull"}, {1, 15, "sdiv"}, {2, 0, "umull"}, {3, 15, "udiv"}, {4, 0, "smlal"},
    {4, 8, "smlalbb"}, {4, 9, "smlalbt"}, {4, 10, "smlaltb"}, {4, 11, "smlaltt"}, {4, 12, "smlald"},
    {4, 13, "smlaldx"}, {5, 12, "smlsld"}, {5, 13, "smlsldx"}, {6, 0, "umlal"}, {6, 6, "umaal"},
};

constexpr const char *hintNames[5] = {"nop", "yield", "wfe", "wfi", "sev"};

// Single transfers by S, L and size.
const char *transferName(bool S, unsigned size, bool L)
{
    static constexpr const char *plain[2][3] = {{"strb", "strh", "str"}, {"ldrb", "ldrh", "ldr"}};
    static constexpr const char *signedForms[2][2] = {{"strsb", "strsh"}, {"ldrsb", "ldrsh"}};
    if (!S)
        return size < 3 ? plain[L ? 1 : 0][size] : "????";
    return size < 2 ? signedForms[L ? 1 : 0][size] : "????";
}

const char *barrierOption(unsigned op, unsigned option)
{
    if (option == 15)
        return "sy";
    if (op == 4) {
        switch (option) {
        case 6: return "unst";
        case 7: return "un";
        case 14: return "st";
        default: break;
        }
    }
    return "??";
}

} // namespace

void D::thumb2DataProcessingImmediate(unsigned op, bool S, unsigned Rn, unsigned Rd, unsigned imm12)
{
    const Thumb2DataOperation &o = dataOperations[op & 15];
    bool special = o.special && (o.specialWhenRdIs15 ? (Rd == 15 && S) : Rn == 15);
    appendText(special ? o.special : o.name);
    bool test = special && o.specialWhenRdIs15;
    if (S && !test)
        appendChar('s');
    appendMnemonic("", special ? o.wideSpecialImmediate : o.wideImmediate);
    appendChar(' ');
    if (!(special && o.specialWhenRdIs15)) {
        appendRegister(Rd);
        appendOperandSeparator();
    }
    if (!(special && !o.specialWhenRdIs15)) {
        appendRegister(Rn);
        appendOperandSeparator();
    }
    appendImmediateHex(thumbExpandImmediate(imm12), 8);
}

void D::thumb2AddSubtractWide(bool bit7, unsigned op, unsigned Rn, unsigned Rd, unsigned imm12)
{
    const char *name = "????";
    if (!bit7 && op == 0)
        name = "addw";
    else if (bit7 && op == 2)
        name = "subw";
    else if ((!bit7 && op == 2) || (bit7 && op == 0))
        name = "adr";
    appendMnemonic(name);
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendImmediateHex(imm12, 3);
}

void D::thumb2MoveWide(bool top, unsigned op, unsigned Rd, unsigned imm16)
{
    appendMnemonic(op != 0 ? "????" : top ? "movt" : "movw");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendImmediateHex(imm16, 4);
}

void D::thumb2BitfieldSaturate(unsigned op, unsigned Rn, unsigned Rd, unsigned imm5, unsigned low5)
{
    auto saturate = [&](const char *name, unsigned position, bool arithmetic) {
        appendMnemonic(name);
        appendChar(' ');
        appendRegister(Rd);
        appendOperandSeparator();
        appendImmediateHex(position, 2);
        appendOperandSeparator();
        appendRegister(Rn);
        if (imm5 != 0) {
            appendText(arithmetic ? ", asr " : ", lsl ");
            appendImmediateHex(imm5, 2);
        }
    };
    auto extract = [&](const char *name) {
        appendMnemonic(name);
        appendChar(' ');
        appendRegister(Rd);
        appendOperandSeparator();
        appendRegister(Rn);
        appendOperandSeparator();
        appendImmediateHex(imm5, 2);
        appendOperandSeparator();
        appendImmediateHex(low5 + 1, 2);
    };
    switch (op & 7) {
    case 0: saturate("ssat", low5 + 1, false); break;
    case 1: saturate(imm5 == 0 ? "ssat16" : "ssat", low5 + 1, true); break;
    case 2: extract("sbfx"); break;
    case 3:
        appendMnemonic(Rn == 15 ? "bfc" : "bfi");
        appendChar(' ');
        appendRegister(Rd);
        appendOperandSeparator();
        if (Rn != 15) {
            appendRegister(Rn);
            appendOperandSeparator();
        }
        appendImmediateHex(imm5, 2);
        appendOperandSeparator();
        appendImmediateHex(low5 - imm5 + 1, 2);
        break;
    case 4: saturate("usat", low5, false); break;
    case 5: saturate(imm5 == 0 ? "usat16" : "usat", low5, true); break;
    case 6: extract("ubfx"); break;
    default: break;
    }
}

void D::thumb2DataProcessingShiftedRegister(unsigned op, bool S, unsigned Rn, unsigned Rd, unsigned imm5,
                                            unsigned shiftType, unsigned Rm)
{
    const Thumb2DataOperation &o = dataOperations[op & 15];
    bool special = false;
    bool wide = true;
    if (op == 6) {
        appendMnemonic(S ? "????" : shiftType == 0 ? "pkhbt" : "pkhtb");
        wide = false;
    } else {
        special = o.special && (o.specialWhenRdIs15 ? (Rd == 15 && S) : Rn == 15);
        appendText(special ? o.special : o.name);
        if (S && !(special && o.specialWhenRdIs15))
            appendChar('s');
        appendMnemonic("", wide);
    }
    appendChar(' ');
    if (!(special && o.specialWhenRdIs15)) {
        appendRegister(Rd);
        appendOperandSeparator();
    }
    if (!(special && !o.specialWhenRdIs15)) {
        appendRegister(Rn);
        appendOperandSeparator();
    }
    appendRegister(Rm);
    appendShift(imm5, shiftType);
}

void D::thumb2ShiftRegister(unsigned shiftType, bool S, unsigned Rn, unsigned Rd, unsigned op2, unsigned Rm)
{
    if (op2 == 0) {
        appendText(shiftNames[shiftType & 3]);
        if (S)
            appendChar('s');
        appendMnemonic("", true);
    } else {
        appendMnemonic("????", true);
    }
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::thumb2Extend(unsigned op, unsigned Rn, unsigned Rd, unsigned rotate, unsigned Rm)
{
    appendMnemonic(extendNames[op & 7][Rn == 15 ? 1 : 0]);
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    if (Rn != 15) {
        appendRegister(Rn);
        appendOperandSeparator();
    }
    appendRegister(Rm);
    if (rotate) {
        appendText(", ror ");
        appendImmediateHex(rotate * 8, 2);
    }
}

void D::thumb2ParallelAddSubtract(unsigned op1, unsigned Rn, unsigned Rd, unsigned op2, unsigned Rm)
{
    appendText(parallelPrefixes[op2 & 7]);
    appendMnemonic(parallelOperations[op1 & 7]);
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::thumb2Miscellaneous(unsigned op1, unsigned Rn, unsigned Rd, unsigned op2, unsigned Rm)
{
    static constexpr const char *saturating[4] = {"qadd", "qdadd", "qsub", "qdsub"};
    static constexpr const char *reverse[4] = {"rev", "rev16", "rbit", "revsh"};
    auto operands = [&](unsigned a, unsigned b, int c) {
        appendChar(' ');
        appendRegister(a);
        appendOperandSeparator();
        appendRegister(b);
        if (c >= 0) {
            appendOperandSeparator();
            appendRegister(unsigned(c));
        }
    };
    if (op1 == 0 && op2 < 4) {
        appendMnemonic(saturating[op2]);
        operands(Rd, Rm, int(Rn));
    } else if (op1 == 1 && op2 < 4) {
        appendMnemonic(reverse[op2]);
        operands(Rd, Rm, -1);
    } else if (op1 == 2 && op2 == 0) {
        appendMnemonic("sel");
        operands(Rd, Rn, int(Rm));
    } else if (op1 == 3 && op2 == 0) {
        appendMnemonic("clz");
        operands(Rd, Rm, -1);
    } else {
        appendMnemonic("????");
        operands(Rd, Rn, int(Rm));
    }
}

void D::thumb2Multiply(unsigned op1, unsigned Rn, unsigned Ra, unsigned Rd, unsigned op2, unsigned Rm)
{
    const char *name = op2 < 4 ? multiplyNames[op1 & 7][op2][Ra == 15 ? 1 : 0] : "????";
    bool unnamed = name[0] == '?';
    appendMnemonic(name);
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
    if (Ra != 15 || unnamed) {
        appendOperandSeparator();
        appendRegister(Ra);
    }
}

void D::thumb2MultiplyLongDivide(unsigned op1, unsigned Rn, unsigned RdLo, unsigned RdHi, unsigned op2, unsigned Rm)
{
    const char *name = "????";
    for (const LongMultiply &m : longMultiplies)
        if (m.op1 == op1 && m.op2 == op2)
            name = m.name;
    appendMnemonic(name);
    appendChar(' ');
    bool divide = op2 == 15 && (op1 == 1 || op1 == 3);
    if (!divide) {
        appendRegister(RdLo);
        appendOperandSeparator();
    }
    appendRegister(RdHi);
    appendOperandSeparator();
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
}

void D::thumb2LoadStoreLiteral(bool S, bool U, unsigned size, bool L, unsigned Rt, unsigned imm12)
{
    appendMnemonic(transferName(S, size, L), true);
    appendChar(' ');
    appendRegister(Rt);
    appendText(", [pc, ");
    appendSignedHex(U, imm12, 3);
    appendChar(']');
}

void D::thumb2LoadStoreImmediate(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, unsigned imm12)
{
    appendMnemonic(transferName(S, size, L), true);
    appendChar(' ');
    appendRegister(Rt);
    appendText(", [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendSignedHex(true, imm12, 3);
    appendChar(']');
}

void D::thumb2LoadStoreNegativeOffset(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, unsigned imm8)
{
    appendMnemonic(transferName(S, size, L));
    appendChar(' ');
    appendRegister(Rt);
    appendText(", [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendSignedHex(false, imm8, 2);
    appendChar(']');
}

void D::thumb2LoadStoreUnprivileged(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, unsigned imm8)
{
    appendText(transferName(S, size, L));
    appendMnemonic("t");
    appendChar(' ');
    appendRegister(Rt);
    appendText(", [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendSignedHex(true, imm8, 2);
    appendChar(']');
}

void D::thumb2LoadStorePostIndexed(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, bool U, unsigned imm8)
{
    appendMnemonic(transferName(S, size, L));
    appendChar(' ');
    appendRegister(Rt);
    appendText(", [");
    appendRegister(Rn);
    appendText("], ");
    appendSignedHex(U, imm8, 2);
}

void D::thumb2LoadStorePreIndexed(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, bool U, unsigned imm8)
{
    appendMnemonic(transferName(S, size, L));
    appendChar(' ');
    appendRegister(Rt);
    appendText(", [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendSignedHex(U, imm8, 2);
    appendText("]!");
}

void D::thumb2LoadStoreRegister(bool S, unsigned size, bool L, unsigned Rn, unsigned Rt, unsigned shift, unsigned Rm)
{
    appendMnemonic(transferName(S, size, L), true);
    appendChar(' ');
    appendRegister(Rt);
    appendText(", [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
    if (shift) {
        appendText(", lsl ");
        appendImmediateHex(shift, 1);
    }
    appendChar(']');
}

void D::thumb2PreloadLiteral(bool S, bool U, unsigned imm12)
{
    appendMnemonic(S ? "pli" : "pld");
    appendText(" [pc, ");
    appendSignedHex(U, imm12, 3);
    appendChar(']');
}

void D::thumb2PreloadImmediate(bool S, unsigned Rn, unsigned imm12)
{
    appendMnemonic(S ? "pli" : "pld");
    appendText(" [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendSignedHex(true, imm12, 3);
    appendChar(']');
}

void D::thumb2PreloadNegativeOffset(bool S, unsigned Rn, unsigned imm8)
{
    appendMnemonic(S ? "pli" : "pld");
    appendText(" [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendSignedHex(false, imm8, 2);
    appendChar(']');
}

void D::thumb2PreloadRegister(bool S, unsigned Rn, unsigned shift, unsigned Rm)
{
    appendMnemonic(S ? "pli" : "pld");
    appendText(" [");
    appendRegister(Rn);
    appendOperandSeparator();
    appendRegister(Rm);
    if (shift) {
        appendText(", lsl ");
        appendImmediateHex(shift, 1);
    }
    appendChar(']');
}

void D::thumb2LoadStoreDual(bool P, bool U, bool W, bool L, unsigned Rn, unsigned Rt, unsigned Rt2, unsigned imm8)
{
    appendMnemonic(L ? "ldrd" : "strd");
    appendChar(' ');
    appendRegister(Rt);
    appendOperandSeparator();
    appendRegister(Rt2);
    appendText(", [");
    appendRegister(Rn);
    appendText(P ? ", " : "], ");
    appendSignedHex(U, imm8 * 4, 2);
    if (P) {
        appendChar(']');
        if (W)
            appendChar('!');
    }
}

void D::thumb2LoadStoreExclusive(bool L, unsigned Rn, unsigned Rt, unsigned Rd, unsigned imm8)
{
    appendMnemonic(L ? "ldrex" : "strex");
    appendChar(' ');
    if (!L) {
        appendRegister(Rd);
        appendOperandSeparator();
    }
    appendRegister(Rt);
    appendText(", [");
    appendRegister(Rn);
    if (imm8) {
        appendOperandSeparator();
        appendImmediateHex(imm8 * 4, 3);
    }
    appendChar(']');
}

void D::thumb2ExclusiveTableBranch(bool L, unsigned Rn, unsigned Rt, unsigned Rt2, unsigned op, unsigned Rm)
{
    if (op == 0 || op == 1) {
        appendMnemonic(op == 0 ? "tbb" : "tbh");
        appendText(" [");
        appendRegister(Rn);
        appendOperandSeparator();
        appendRegister(Rm);
        appendText(op == 0 ? "]" : ", lsl #1]");
        return;
    }
    if (op != 4 && op != 5 && op != 7)
        return;
    static constexpr const char *names[2][3] = {{"strexb", "strexh", "strexd"}, {"ldrexb", "ldrexh", "ldrexd"}};
    appendMnemonic(names[L ? 1 : 0][op == 4 ? 0 : op == 5 ? 1 : 2]);
    appendChar(' ');
    if (!L) {
        appendRegister(Rm);
        appendOperandSeparator();
    }
    appendRegister(Rt);
    appendOperandSeparator();
    if (op == 7) {
        appendRegister(Rt2);
        appendOperandSeparator();
    }
    appendChar('[');
    appendRegister(Rn);
    appendChar(']');
}

void D::thumb2LoadStoreMultiple(bool, bool incrementAfter, bool W, bool L, unsigned Rn, bool P, bool M,
                                unsigned registerList)
{
    appendText(L ? "ldm" : "stm");
    appendMnemonic(incrementAfter ? "ia" : "db");
    appendChar(' ');
    appendRegister(Rn);
    if (W)
        appendChar('!');
    appendText(", {");
    appendRegisterList((registerList & 0x1FFF) | (M ? 0x4000u : 0u) | (P ? 0x8000u : 0u));
    appendChar('}');
}

void D::thumb2ReturnFromException(bool increment, bool W, unsigned Rn)
{
    appendText("rfe");
    appendMnemonic(increment ? "ia" : "db");
    appendChar(' ');
    appendRegister(Rn);
    if (W)
        appendChar('!');
}

void D::thumb2StoreReturnState(bool increment, bool W, unsigned, unsigned mode)
{
    appendText("srs");
    appendMnemonic(increment ? "ia" : "db");
    appendChar(' ');
    appendImmediateHex(mode, 2);
    if (W)
        appendChar('!');
}

void D::thumb2Branch(unsigned offset)
{
    appendMnemonic("b", true);
    appendChar(' ');
    appendTarget(address + 2 + offset);
}

void D::thumb2BranchLink(unsigned offset)
{
    appendMnemonic("bl");
    appendChar(' ');
    appendTarget(address + 2 + offset);
}

void D::thumb2BranchLinkExchange(unsigned offset)
{
    appendMnemonic("blx");
    appendChar(' ');
    appendTarget((address + 2 + offset) & ~3u);
}

void D::thumb2ConditionalBranch(unsigned cond, unsigned offset)
{
    appendChar('b');
    appendText(conditionName(cond));
    appendText(".w ");
    appendTarget(address + 2 + offset);
}

void D::thumb2SecureMonitorCall(unsigned value)
{
    appendMnemonic("smc");
    appendChar(' ');
    appendImmediateHex(value, 1);
}

void D::thumb2MoveToSpecialRegister(bool, unsigned Rn, unsigned, unsigned SYSm)
{
    appendMnemonic("msr");
    appendChar(' ');
    appendSpecialRegister(SYSm);
    appendOperandSeparator();
    appendRegister(Rn);
}

void D::thumb2ChangeProcessorState(unsigned imod, bool M, bool A, bool I, bool F, unsigned mode)
{
    appendChangeProcessorState(".w", imod, M, A, I, F, mode);
}

void D::thumb2Hint(unsigned hint)
{
    if (hint < 5) {
        appendMnemonic(hintNames[hint], true);
    } else if (hint >= 0xF0) {
        appendMnemonic("dbg");
        appendChar(' ');
        appendImmediateHex(hint & 15, 1);
    } else {
        appendText("????");
    }
}

void D::thumb2MiscellaneousControl(unsigned op, unsigned option)
{
    switch (op) {
    case 2: appendMnemonic("clrex"); return;
    case 4: appendMnemonic("dsb"); break;
    case 5: appendMnemonic("dmb"); break;
    case 6: appendMnemonic("isb"); break;
    default: appendText("????"); return;
    }
    appendChar(' ');
    appendText(barrierOption(op, option));
}

void D::thumb2BranchExchangeJazelle(unsigned Rm)
{
    appendMnemonic("bxj");
    appendChar(' ');
    appendRegister(Rm);
}

void D::thumb2ExceptionReturn(unsigned Rn, unsigned imm8)
{
    appendMnemonic("subs");
    appendText(" pc, ");
    appendRegister(Rn);
    appendOperandSeparator();
    appendImmediateHex(imm8, 2);
}

void D::thumb2MoveFromSpecialRegister(bool, unsigned Rd, unsigned SYSm)
{
    appendMnemonic("mrs");
    appendChar(' ');
    appendRegister(Rd);
    appendOperandSeparator();
    appendSpecialRegister(SYSm);
}

void D::undefinedThumb2()
{
    appendUndefined();
}
