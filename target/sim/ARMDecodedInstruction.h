#pragma once

#include <cstdint>

// Handler slots of the decoder, numbered as in ARMDecoderHandlers.def.
enum class ARMHandler : std::uint8_t {
#define ARM_HANDLER(slot, name, parameters) name = slot,
#include "target/sim/ARMDecoderHandlers.def"
#undef ARM_HANDLER
    count
};

// Instruction set of a decoded instruction.
enum class ARMInstructionSet : std::uint8_t { ARM, Thumb, Thumb2 };

// One classified instruction: which handler it goes to and the fields cut out for it, in the handler's
// parameter order (ARMDecoderHandlers.def names them). Users read it through
// ARMInstructionSetDecoder::decoded() inside a handler, or fill it with the classify functions without
// calling any handler; a record classified once can be dispatched again and again (a simulator's
// decode cache). The next-address calculation finds here what it needs beside the handler arguments:
// the size (the fall-through address), the instruction set (the PC offset: ARM + 8, Thumb + 4) and the
// raw encoding; the branch handlers get their offsets, the exchange and load forms their registers.
struct ARMDecodedInstruction
{
    static constexpr int maxFields = 12;

    ARMHandler handler = ARMHandler::undefinedARM;
    ARMInstructionSet set = ARMInstructionSet::ARM;
    std::uint8_t size = 4;            // bytes: 4 for ARM and Thumb-2, 2 for 16-bit Thumb
    std::uint8_t fieldCount = 0;
    bool unconditionalSpace = false;  // ARM word of the condition-1111 space (no condition call)
    std::uint32_t encoding = 0;       // ARM word, Thumb halfword, or first halfword << 16 | second
    std::uint32_t field[maxFields] = {};

    bool isUndefined() const
    {
        return handler == ARMHandler::undefinedARM || handler == ARMHandler::undefinedThumb
            || handler == ARMHandler::undefinedThumb2;
    }
};
