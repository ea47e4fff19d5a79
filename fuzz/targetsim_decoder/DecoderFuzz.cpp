// Fuzz target of the instruction decoder and the disassembler. The first byte chooses the instruction
// set (bit 0: Thumb) and the decoder architecture (bits 1-3); the rest is code, walked as the debugger
// walks memory, then every halfword and word of it is classified on that architecture.

#include "target/sim/ARMInstructionSetDisassembler.h"

#include <cstdint>
#include <cstring>

namespace {

// A decoder of one architecture that only classifies; its handlers are never called.
class Classifier : public ARMInstructionSetDecoder
{
public:
    explicit Classifier(unsigned architecture) : ARMInstructionSetDecoder(architecture, 0) {}
#define ARM_HANDLER(slot, name, parameters) \
    void name parameters override {}
#include "target/sim/ARMDecoderHandlers.def"
#undef ARM_HANDLER
    bool conditionPassed(unsigned) override { return true; }
    unsigned thumbCondition() override { return 14; }
};

} // namespace



extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ByteReader input(data, size);
    std::uint8_t mode = input.u8();
    if (!input.ok())
        return 0;
    bool thumb = mode & 1;
    ByteReader code = input.take(input.remaining());

    ARMInstructionSetDisassembler disassembler;
    ARMDisassembledInstruction ins;
    std::size_t steps = 0;
    while (disassembler.disassembleNext(code, 0x8000, thumb, ins)) {
        if (ins.size == 0 || ins.text.size() >= std::size_t(ARMInstructionSetDisassembler::textBufferSize))
            __builtin_trap();
        ++steps;
    }
    (void)steps;

    Classifier classifier((mode >> 1) & 7);
    ARMDecodedInstruction record;
    ByteReader words = input.sub(1, size - 1);
    while (words.has(4)) {
        std::uint32_t w = words.u32();
        classifier.classifyARM(w, record);
        classifier.classifyThumb16(w & 0xFFFF, record);
        classifier.classifyThumb32(w >> 16, w & 0xFFFF, record);
        classifier.decodeARM(w);
        classifier.decodeThumb(w >> 16);
        classifier.decodeThumb(w & 0xFFFF);
        if (record.fieldCount > ARMDecodedInstruction::maxFields)
            __builtin_trap();
    }
    return 0;
}
