/*
 * Prints instructions as text by running the decoder with handlers that write mnemonics and
 * operands. disassemble points the output cursor at the caller's buffer, decodes one word or
 * halfword, and ends the text; disassembleNext drives it from a byte reader and joins the two
 * halves of a 32-bit Thumb instruction. The append steps share the cursor, the current condition,
 * and the branch flag and target that appendTarget records. The held first half and the if-then
 * state outlive a call, so Thumb code must be fed in order.
 */
#include "target/sim/ARMInstructionSetDisassembler.h"

namespace {

// Indexed by the condition field. Entry 14, always, is empty because assembly text leaves it out.
constexpr const char *conditionNames[16] = {"eq", "ne", "cs", "cc", "mi", "pl", "vs", "vc",
                                            "hi", "ls", "ge", "lt", "gt", "le", "", "nv"};

constexpr const char *registerNames[16] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7",
                                           "r8", "r9", "r10", "r11", "r12", "sp", "lr", "pc"};

struct SpecialRegister
{
    unsigned sysm;
    const char *name;
};
constexpr SpecialRegister specialRegisters[] = {
    {0, "apsr"}, {1, "iapsr"}, {2, "eapsr"}, {3, "xpsr"}, {5, "ipsr"}, {6, "epsr"}, {7, "iepsr"},
    {8, "msp"}, {9, "psp"}, {16, "primask"}, {17, "basepri"}, {18, "basepri_max"}, {19, "faultmask"},
    {20, "control"},
};

} // namespace

// Architecture 0 turns on every feature flag, so encodings of all the supported architectures are
// recognised.
ARMInstructionSetDisassembler::ARMInstructionSetDisassembler() : ARMInstructionSetDecoder(0, 0) {}

const char *ARMInstructionSetDisassembler::conditionName(unsigned cond)
{
    return conditionNames[cond & 15];
}

// The caller's buffer must hold textBufferSize characters, the last one being kept for the
// terminator. The three result pointers may be null.
void ARMInstructionSetDisassembler::disassemble(bool isARM, std::uint32_t addr, std::uint32_t instruction,
                                                char *text, bool *isBranchOut, std::uint32_t *target,
                                                bool *secondHalfNeeded)
{
    output = text;
    outputEnd = text + textBufferSize - 1;
    isBranch = false;
    address = addr;
    if (isARM)
        decodeARM(instruction);
    else
        decodeThumb(instruction & 0xFFFF);
    *output = '\0';
    if (isBranchOut)
        *isBranchOut = isBranch;
    // branchTarget is not cleared at the start, so the value means something only when isBranch is
    // true.
    if (target)
        *target = branchTarget;
    // True after the first half of a 32-bit Thumb instruction. No handler has run then and the
    // text is empty; the caller must pass the second half next.
    if (secondHalfNeeded)
        *secondHalfNeeded = isARM ? false : pendingFirstHalf;
}

// Returns false at the end of the data, on a failed reader, or when less than one whole unit is
// left. A Thumb instruction cut off after its first half still returns true, marked as truncated.
bool ARMInstructionSetDisassembler::disassembleNext(ByteReader &code, std::uint32_t baseAddress, bool thumb,
                                                    ARMDisassembledInstruction &out)
{
    out = ARMDisassembledInstruction();
    if (!code.ok() || code.atEnd())
        return false;
    out.address = baseAddress + static_cast<std::uint32_t>(code.offset());
    char text[textBufferSize];
    bool branch = false, more = false;
    std::uint32_t target = 0;
    if (!thumb) {
        if (!code.has(4))
            return false;
        out.encoding = code.u32();
        out.size = 4;
        disassemble(true, out.address, out.encoding, text, &branch, &target, &more);
    } else {
        if (!code.has(2))
            return false;
        std::uint32_t first = code.u16();
        out.size = 2;
        out.encoding = first;
        disassemble(false, out.address, first, text, &branch, &target, &more);
        if (more) {
            if (!code.has(2)) {
                // Drop the held first half so that the next buffer starts clean.
                pendingFirstHalf = false;
                out.truncated = true;
                out.text = "undefined opcode";
                return true;
            }
            std::uint32_t second = code.u16();
            out.size = 4;
            out.encoding = (first << 16) | second;
            // The second call passes the address of the second halfword, so for an instruction at
            // 0x1000 the handlers see address = 0x1002, while out.address stays 0x1000.
            disassemble(false, out.address + 2, second, text, &branch, &target, &more);
        }
    }
    out.isBranch = branch;
    out.branchTarget = branch ? target : 0;
    out.text = text;
    return true;
}

bool ARMInstructionSetDisassembler::conditionPassed(unsigned)
{
    // Every instruction is printed whatever its condition, which appears as a suffix instead.
    return true;
}

unsigned ARMInstructionSetDisassembler::thumbCondition()
{
    if (itState == 0)
        return 14;
    // The top four bits are the condition of this instruction. Shifting the low five bits brings
    // the next condition bit into place, and a low nibble of 8 marks the last instruction of the
    // block. Starting from 0x0C, the first call returns 0 (eq) and leaves 0x18; the second returns
    // 1 (ne) and clears the state.
    unsigned cond = (itState >> 4) & 0xF;
    if ((itState & 0xF) == 0x8)
        itState = 0;
    else
        itState = (itState & 0xE0) | ((itState << 1) & 0x1F);
    return cond;
}

// --- Printing steps ---------------------------------------------------------------------------------

void ARMInstructionSetDisassembler::appendCondition()
{
    if (currentCondition < 14)
        appendText(conditionNames[currentCondition]);
}

void ARMInstructionSetDisassembler::appendMnemonic(const char *base, bool wide)
{
    appendText(base);
    appendCondition();
    if (wide)
        appendText(".w");
}

void ARMInstructionSetDisassembler::appendRegister(unsigned r)
{
    appendText(registerNames[r & 15]);
}

void ARMInstructionSetDisassembler::appendRegisterList(unsigned mask)
{
    bool first = true;
    for (unsigned r = 0; r < 16; ++r) {
        if (!(mask & (1u << r)))
            continue;
        // Joins neighbouring registers into ranges, even when there are only two: 0x40F0 prints
        // r4-r7 and then lr. Setting r to last afterwards makes the loop go on behind the range.
        unsigned last = r;
        while (last + 1 < 16 && (mask & (1u << (last + 1))))
            ++last;
        if (!first)
            appendOperandSeparator();
        first = false;
        appendRegister(r);
        if (last > r) {
            appendChar('-');
            appendRegister(last);
        }
        r = last;
    }
}

void ARMInstructionSetDisassembler::appendHex(std::uint32_t value, int minimumDigits)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    char buffer[8];
    int n = 0;
    // The body runs at least once, so zero prints a digit. Digits come out lowest first and are
    // reversed when printed; padding stops at 8 digits, the size of the buffer. 0x1F with four
    // digits prints 0x001F.
    do {
        buffer[n++] = digits[value & 15];
        value >>= 4;
    } while (value && n < 8);
    while (n < minimumDigits && n < 8)
        buffer[n++] = '0';
    appendText("0x");
    while (n > 0)
        appendChar(buffer[--n]);
}

void ARMInstructionSetDisassembler::appendImmediateHex(std::uint32_t value, int minimumDigits)
{
    appendChar('#');
    appendHex(value, minimumDigits);
}

void ARMInstructionSetDisassembler::appendSignedHex(bool up, std::uint32_t value, int minimumDigits)
{
    appendChar('#');
    appendChar(up ? '+' : '-');
    appendHex(value, minimumDigits);
}

void ARMInstructionSetDisassembler::appendDecimal(std::uint32_t value)
{
    // Ten digits are enough for the largest 32-bit value, 4294967295.
    char buffer[10];
    int n = 0;
    do {
        buffer[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n > 0)
        appendChar(buffer[--n]);
}

// Printing a target is also what marks the instruction as a branch, so a handler that prints a
// plain address must use appendHex instead.
void ARMInstructionSetDisassembler::appendTarget(std::uint32_t target)
{
    isBranch = true;
    branchTarget = target;
    appendHex(target, 8);
}

void ARMInstructionSetDisassembler::appendStatusRegister(bool spsr, unsigned fieldMask)
{
    appendText(spsr ? "spsr_" : "cpsr_");
    // Letter i stands for mask bit i, so a mask of 9 prints cpsr_cf.
    static constexpr char letters[] = "cxsf";
    for (unsigned i = 0; i < 4; ++i)
        if (fieldMask & (1u << i))
            appendChar(letters[i]);
}

void ARMInstructionSetDisassembler::appendSpecialRegister(unsigned sysm)
{
    for (const SpecialRegister &r : specialRegisters) {
        if (r.sysm == sysm) {
            appendText(r.name);
            return;
        }
    }
    // A number without a name in the table is printed in decimal, so the operand is never lost.
    appendDecimal(sysm);
}

void ARMInstructionSetDisassembler::appendShift(unsigned amount, unsigned type)
{
    static constexpr const char *names[4] = {"lsl", "lsr", "asr", "ror"};
    type &= 3;
    // An amount of 0 depends on the type: lsl prints nothing, ror becomes rrx, and lsr and asr
    // stand for a shift by 32, printed as #0x20.
    if (type == 0 && amount == 0)
        return;
    if (type == 3 && amount == 0) {
        appendText(", rrx");
        return;
    }
    appendText(", ");
    appendText(names[type]);
    appendChar(' ');
    appendImmediateHex(amount == 0 ? 32 : amount, 2);
}

void ARMInstructionSetDisassembler::appendVfpRegister(bool isDouble, unsigned field, unsigned extra)
{
    appendChar(isDouble ? 'd' : 's');
    // A single-precision number is split in the encoding, with its lowest bit in extra: field 3
    // with extra 1 is s7. Doubles use the field alone.
    appendDecimal(isDouble ? field : field * 2 + (extra & 1));
}

void ARMInstructionSetDisassembler::appendChangeProcessorState(const char *wide, unsigned imod, bool M, bool A,
                                                               bool I, bool F, unsigned mode)
{
    appendText("cps");
    bool effect = imod == 2 || imod == 3;
    if (effect) {
        appendText(imod == 2 ? "ie" : "id");
        appendText(wide);
    }
    appendChar(' ');
    if (effect) {
        if (A)
            appendChar('a');
        if (I)
            appendChar('i');
        if (F)
            appendChar('f');
    }
    if (M) {
        if (effect)
            appendOperandSeparator();
        appendImmediateHex(mode, 2);
    }
}
