#pragma once

#include "target/sim/ARMInstructionSetDecoder.h"

#include "foundation/ByteReader.h"

#include <cstdint>
#include <string>

// One disassembled instruction of a code buffer (see ARMInstructionSetDisassembler::disassembleNext).
struct ARMDisassembledInstruction
{
    std::uint32_t address = 0;
    unsigned size = 0;             // bytes consumed: 2 or 4; 0 at the end of the buffer
    std::uint32_t encoding = 0;    // ARM word, Thumb halfword, or first halfword << 16 | second
    bool truncated = false;        // a 32-bit Thumb-2 first half at the end of the buffer
    bool isBranch = false;
    std::uint32_t branchTarget = 0;
    std::string text;
};

// Turns machine code into one line of assembler text per instruction. Keep one object for a whole
// view and walk it in address order: the if-then state of Thumb code carries from an IT instruction
// to the instructions after it.
class ARMInstructionSetDisassembler : public ARMInstructionSetDecoder
{
public:
    static constexpr int textBufferSize = 1024;

    ARMInstructionSetDisassembler();

    // Writes the text of one instruction (ARM word, or Thumb halfword) into `text`, a buffer of
    // textBufferSize characters, terminated with a NUL. For the first half of a 32-bit Thumb-2
    // instruction the text is empty and *secondHalfNeeded is set: call again with the next halfword
    // at address + 2. *target is meaningful only when *isBranch is set.
    void disassemble(bool isARM, std::uint32_t address, std::uint32_t instruction, char *text, bool *isBranch,
                     std::uint32_t *target, bool *secondHalfNeeded);

    // Reads and disassembles the next instruction of `code` (whose first byte is at `baseAddress`).
    // Returns false at the end of the buffer. A 32-bit Thumb-2 first half without its second half is
    // reported as truncated (size 2) and nothing past the buffer is read.
    bool disassembleNext(ByteReader &code, std::uint32_t baseAddress, bool thumb, ARMDisassembledInstruction &out);

    // If-then state: bits 7:4 the condition of the next instruction, bits 3:0 the remaining mask.
    std::uint32_t ifThenState() const { return itState; }
    void resetIfThenState() { itState = 0; }

    static const char *conditionName(unsigned cond);

    // --- Handlers ---
#define ARM_HANDLER(slot, name, parameters) void name parameters override;
#include "target/sim/ARMDecoderHandlers.def"
#undef ARM_HANDLER
    bool conditionPassed(unsigned cond) override;
    unsigned thumbCondition() override;

protected:
    // Printing steps shared by the handlers.
    void appendChar(char c)
    {
        if (output < outputEnd)
            *output++ = c;
    }
    void appendText(const char *s)
    {
        while (*s)
            appendChar(*s++);
    }
    void appendCondition();
    void appendMnemonic(const char *base, bool wide = false);
    void appendRegister(unsigned r);
    void appendRegisterList(unsigned mask);
    void appendHex(std::uint32_t value, int minimumDigits);
    void appendImmediateHex(std::uint32_t value, int minimumDigits);
    void appendSignedHex(bool up, std::uint32_t value, int minimumDigits);
    void appendDecimal(std::uint32_t value);
    void appendTarget(std::uint32_t target);
    void appendStatusRegister(bool spsr, unsigned fieldMask);
    void appendSpecialRegister(unsigned sysm);
    void appendShift(unsigned amount, unsigned type);
    void appendOperandSeparator() { appendText(", "); }
    void appendUndefined() { appendText("undefined opcode"); }
    void appendDataProcessingPrefix(unsigned opcode, bool S, unsigned Rn, unsigned Rd);
    void appendVfpRegister(bool isDouble, unsigned field, unsigned extra);
    void appendChangeProcessorState(const char *wide, unsigned imod, bool M, bool A, bool I, bool F, unsigned mode);

    char *output = nullptr;
    char *outputEnd = nullptr;
    std::uint32_t address = 0;
    bool isBranch = false;
    std::uint32_t branchTarget = 0;
    std::uint32_t itState = 0;
};
