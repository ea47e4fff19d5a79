// Text of the coprocessor handlers shared by ARM and Thumb-2: coprocessors 10 and 11 in the VFP
// mnemonics, coprocessor 0 as the XScale accumulator, every other one in the generic forms.

#include "target/sim/ARMInstructionSetDisassembler.h"

using D = ARMInstructionSetDisassembler;

namespace {

// VFP data processing by p:q:r:op (opcode1 bits 3, 1, 0 and opcode2 bit 1); null: undefined, and
// 1 1 1 x is the extension space.
constexpr const char *vfpArithmetic[16] = {"fmac", "fnmac", "fmsc", "fnmsc", "fmul", "fnmul", "fadd", "fsub",
                                           "fdiv", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

struct VfpExtension
{
    unsigned crn;
    unsigned n;
    const char *single;      // coprocessor 10
    const char *doubled;     // coprocessor 11
    char singleKinds[2];     // register kinds of the operands: 's' or 'd'; 0 when absent
    char doubleKinds[2];
};
constexpr VfpExtension vfpExtensions[] = {
    {0, 0, "fcpys", "fcpyd", {'s', 's'}, {'d', 'd'}},
    {0, 1, "fabss", "fabsd", {'s', 's'}, {'d', 'd'}},
    {1, 0, "fnegs", "fnegd", {'s', 's'}, {'d', 'd'}},
    {1, 1, "fsqrts", "fsqrtd", {'s', 's'}, {'d', 'd'}},
    {4, 0, "fcmps", "fcmpd", {'s', 's'}, {'d', 'd'}},
    {4, 1, "fcmpes", "fcmped", {'s', 's'}, {'d', 'd'}},
    {5, 0, "fcmpzs", "fcmpzd", {'s', 0}, {'d', 0}},
    {5, 1, "fcmpezs", "fcmpezd", {'s', 0}, {'d', 0}},
    {7, 1, "fcvtds", "fcvtsd", {'d', 's'}, {'s', 'd'}},
    {8, 0, "fuitos", "fuitod", {'s', 's'}, {'d', 's'}},
    {8, 1, "fsitos", "fsitod", {'s', 's'}, {'d', 's'}},
    {12, 0, "ftouis", "ftouid", {'s', 's'}, {'s', 'd'}},
    {12, 1, "ftouizs", "ftouizd", {'s', 's'}, {'s', 'd'}},
    {13, 0, "ftosis", "ftosid", {'s', 's'}, {'s', 'd'}},
    {13, 1, "ftosizs", "ftosizd", {'s', 's'}, {'s', 'd'}},
};

struct XScaleMultiply
{
    unsigned crn;
    const char *name;
};
constexpr XScaleMultiply xscaleMultiplies[] = {
    {0, "mia"}, {8, "miaph"}, {12, "miabb"}, {13, "miabt"}, {14, "miatb"}, {15, "miatt"},
};

const char *vfpSystemRegister(unsigned crn)
{
    switch (crn) {
    case 0: return "fpsid";
    case 1: return "fpscr";
    case 8: return "fpexc";
    default: return "?????";
    }
}

} // namespace

void D::coprocessorLoadStore(bool two, bool P, bool U, bool N, bool W, bool L, unsigned Rn, unsigned CRd,
                             unsigned coprocessor, unsigned imm8)
{
    if (coprocessor == 10 || coprocessor == 11) {
        bool isDouble = coprocessor == 11;
        if (P && !W) {
            appendMnemonic(isDouble ? (L ? "fldd" : "fstd") : (L ? "flds" : "fsts"));
            appendChar(' ');
            appendVfpRegister(isDouble, CRd, N);
            appendText(", [");
            appendRegister(Rn);
            appendOperandSeparator();
            appendSignedHex(U, imm8 * 4, 3);
            appendChar(']');
            return;
        }
        appendText(L ? "fldm" : "fstm");
        appendText(U ? "ia" : "db");
        unsigned first, count;
        if (!isDouble) {
            appendChar('s');
            first = CRd * 2 + (N ? 1 : 0);
            count = imm8;
        } else {
            appendChar(imm8 & 1 ? 'x' : 'd');
            first = CRd;
            count = imm8 / 2;
        }
        appendCondition();
        appendChar(' ');
        appendRegister(Rn);
        if (W)
            appendChar('!');
        appendText(", {");
        unsigned limit = isDouble ? 16 : 32;
        if (count == 0 || first + count > limit) {
            appendText("invalid register list");
        } else {
            for (unsigned i = 0; i < count; ++i) {
                if (i)
                    appendOperandSeparator();
                appendChar(isDouble ? 'd' : 's');
                appendDecimal(first + i);
            }
        }
        appendChar('}');
        return;
    }
    appendText(L ? "ldc" : "stc");
    if (two)
        appendChar('2');
    appendCondition();
    if (N)
        appendChar('l');
    appendText(" p");
    appendDecimal(coprocessor);
    appendText(", c");
    appendDecimal(CRd);
    appendText(", [");
    appendRegister(Rn);
    if (P) {
        appendOperandSeparator();
        appendSignedHex(U, imm8 * 4, 3);
        appendChar(']');
        if (W)
            appendChar('!');
    } else if (W) {
        appendText("], ");
        appendSignedHex(U, imm8 * 4, 3);
    } else {
        appendText("] {");
        appendHex(imm8, 2);
        appendChar('}');
    }
}

void D::coprocessorDoubleRegisterTransfer(bool two, bool L, unsigned Rn, unsigned Rd, unsigned coprocessor,
                                          unsigned opcode, unsigned CRm)
{
    if (coprocessor == 0) {
        appendMnemonic(L ? "mra" : "mar");
        appendChar(' ');
        if (!L) {
            appendText("acc");
            appendDecimal(CRm);
            appendOperandSeparator();
        }
        appendRegister(Rd);
        appendOperandSeparator();
        appendRegister(Rn);
        if (L) {
            appendText(", acc");
            appendDecimal(CRm);
        }
        return;
    }
    if (coprocessor == 10 || coprocessor == 11) {
        bool isDouble = coprocessor == 11;
        appendMnemonic(isDouble ? (L ? "fmrrd" : "fmdrr") : (L ? "fmrrs" : "fmsrr"));
        appendChar(' ');
        unsigned m = CRm * 2 + ((opcode >> 1) & 1);
        auto registers = [&] {
            if (isDouble) {
                appendVfpRegister(true, CRm, 0);
                return;
            }
            appendText("{s");
            appendDecimal(m);
            appendText(", s");
            appendDecimal(m + 1);
            appendChar('}');
        };
        if (!L) {
            registers();
            appendOperandSeparator();
        }
        appendRegister(Rd);
        appendOperandSeparator();
        appendRegister(Rn);
        if (L) {
            appendOperandSeparator();
            registers();
        }
        return;
    }
    appendText(L ? "mrrc" : "mcrr");
    if (two)
        appendChar('2');
    appendCondition();
    appendText(" p");
    appendDecimal(coprocessor);
    appendOperandSeparator();
    appendDecimal(opcode);
    appendOperandSeparator();
    appendRegister(Rd);
    appendOperandSeparator();
    appendRegister(Rn);
    appendText(", c");
    appendDecimal(CRm);
}

void D::coprocessorDataOperation(bool two, unsigned opcode1, unsigned CRn, unsigned CRd, unsigned coprocessor,
                                 unsigned opcode2, unsigned CRm)
{
    if (coprocessor == 10 || coprocessor == 11) {
        bool isDouble = coprocessor == 11;
        unsigned Dbit = (opcode1 >> 2) & 1, N = (opcode2 >> 2) & 1, M = opcode2 & 1;
        unsigned pqr = ((opcode1 >> 3) & 1) << 2 | ((opcode1 >> 1) & 1) << 1 | (opcode1 & 1);
        unsigned op = (opcode2 >> 1) & 1;
        if (pqr == 7) {
            for (const VfpExtension &e : vfpExtensions) {
                if (e.crn != CRn || e.n != N)
                    continue;
                const char *kinds = isDouble ? e.doubleKinds : e.singleKinds;
                appendMnemonic(isDouble ? e.doubled : e.single);
                appendChar(' ');
                appendVfpRegister(kinds[0] == 'd', CRd, Dbit);
                if (kinds[1]) {
                    appendOperandSeparator();
                    appendVfpRegister(kinds[1] == 'd', CRm, M);
                }
                return;
            }
            appendUndefined();
            return;
        }
        const char *name = vfpArithmetic[pqr * 2 + op];
        if (!name) {
            appendUndefined();
            return;
        }
        appendText(name);
        appendChar(isDouble ? 'd' : 's');
        appendCondition();
        appendChar(' ');
        appendVfpRegister(isDouble, CRd, Dbit);
        appendOperandSeparator();
        appendVfpRegister(isDouble, CRn, N);
        appendOperandSeparator();
        appendVfpRegister(isDouble, CRm, M);
        return;
    }
    appendText("cdp");
    if (two)
        appendChar('2');
    appendCondition();
    appendText(" p");
    appendDecimal(coprocessor);
    appendOperandSeparator();
    appendDecimal(opcode1);
    appendText(", c");
    appendDecimal(CRd);
    appendText(", c");
    appendDecimal(CRn);
    appendText(", c");
    appendDecimal(CRm);
    appendOperandSeparator();
    appendDecimal(opcode2);
}

void D::coprocessorRegisterTransfer(bool two, unsigned opcode1, bool L, unsigned CRn, unsigned Rd,
                                    unsigned coprocessor, unsigned opcode2, unsigned CRm)
{
    if (coprocessor == 0) {
        for (const XScaleMultiply &m : xscaleMultiplies) {
            if (m.crn != CRn)
                continue;
            appendMnemonic(m.name);
            appendText(" acc");
            appendDecimal(opcode2);
            appendOperandSeparator();
            appendRegister(CRm);
            appendOperandSeparator();
            appendRegister(Rd);
            return;
        }
        appendUndefined();
        return;
    }
    if (coprocessor == 10) {
        unsigned N = (opcode2 >> 2) & 1;
        if (opcode1 == 0) {
            appendMnemonic(L ? "fmrs" : "fmsr");
            appendChar(' ');
            if (L) {
                appendRegister(Rd);
                appendOperandSeparator();
                appendVfpRegister(false, CRn, N);
            } else {
                appendVfpRegister(false, CRn, N);
                appendOperandSeparator();
                appendRegister(Rd);
            }
        } else if (opcode1 == 7) {
            if (L && Rd == 15 && CRn == 1) {
                appendMnemonic("fmstat");
            } else if (L) {
                appendMnemonic("fmrx");
                appendChar(' ');
                appendRegister(Rd);
                appendOperandSeparator();
                appendText(vfpSystemRegister(CRn));
            } else {
                appendMnemonic("fmxr");
                appendChar(' ');
                appendText(vfpSystemRegister(CRn));
                appendOperandSeparator();
                appendRegister(Rd);
            }
        } else {
            appendUndefined();
        }
        return;
    }
    if (coprocessor == 11) {
        if (opcode1 > 1) {
            appendUndefined();
            return;
        }
        static constexpr const char *names[2][2] = {{"fmdlr", "fmrdl"}, {"fmdhr", "fmrdh"}};
        appendMnemonic(names[opcode1][L ? 1 : 0]);
        appendChar(' ');
        if (L) {
            appendRegister(Rd);
            appendOperandSeparator();
            appendVfpRegister(true, CRn, 0);
        } else {
            appendVfpRegister(true, CRn, 0);
            appendOperandSeparator();
            appendRegister(Rd);
        }
        return;
    }
    appendText(L ? "mrc" : "mcr");
    if (two)
        appendChar('2');
    appendCondition();
    appendText(" p");
    appendDecimal(coprocessor);
    appendOperandSeparator();
    appendDecimal(opcode1);
    appendOperandSeparator();
    appendRegister(Rd);
    appendText(", c");
    appendDecimal(CRn);
    appendText(", c");
    appendDecimal(CRm);
    if (opcode2) {
        appendOperandSeparator();
        appendDecimal(opcode2);
    }
}
