/*
 * Turns raw instruction words into records and records into handler calls. The classify functions
 * choose a pattern table by instruction set, match the encoding under the feature flags set in the
 * constructor, and fill a caller's record; record() does the same into the decoder's own one. The
 * decode functions hand the decoder itself to the header's templates as the user, which test the
 * condition and then dispatch through the slot table. thumbExpandImmediate stands apart: it is a
 * pure calculation that uses no decoder state.
 */
#include "target/sim/ARMInstructionSetDecoder.h"

#include "target/sim/ARMPatternTable.h"

#include <cstddef>
#include <utility>

namespace {

// Calls a handler with the record's fields converted to its parameter types.
template <class... A, std::size_t... I>
void invokeWithFields(ARMInstructionSetDecoder &d, void (ARMInstructionSetDecoder::*handler)(A...),
                      const std::uint32_t *f, std::index_sequence<I...>)
{
    (d.*handler)(static_cast<A>(f[I])...);
}

// Deduces the handler's parameter types from the member pointer and numbers them, so parameter i
// takes f[i]. The order of a handler's parameters must therefore match the order of the record's
// fields.
template <class... A>
void invokeWithFields(ARMInstructionSetDecoder &d, void (ARMInstructionSetDecoder::*handler)(A...),
                      const std::uint32_t *f)
{
    invokeWithFields(d, handler, f, std::index_sequence_for<A...>());
}

} // namespace

// dispatch indexes this table with the record's handler number, so the order of the .def list is
// what ties a number to its handler. The lambdas capture nothing and so convert to plain function
// pointers; the call through the member pointer inside them is still virtual.
const ARMInstructionSetDecoder::HandlerSlot ARMInstructionSetDecoder::virtualSlots[std::size_t(ARMHandler::count)] = {
#define ARM_HANDLER(slot, name, parameters) \
    [](ARMInstructionSetDecoder &d, const std::uint32_t *f) { invokeWithFields(d, &ARMInstructionSetDecoder::name, f); },
#include "target/sim/ARMDecoderHandlers.def"
#undef ARM_HANDLER
};

namespace {

struct Flags
{
    bool v5t, v5te, v6, v7, v7m;
};

// Feature flags by architecture number; numbers outside the table set none.
constexpr Flags architectureFlags[] = {
    {true, true, true, true, true},      // 0: everything (disassembler, next-address calculation)
    {false, false, false, false, false}, // 1: v4T
    {true, false, false, false, false},  // 2: v5T
    {true, true, false, false, false},   // 3: v5TE
    {true, true, true, false, false},    // 4
    {true, true, true, true, false},     // 5
    {true, false, true, true, true},     // 6: v7M
};

Flags flagsOf(unsigned architecture)
{
    if (architecture < sizeof(architectureFlags) / sizeof(architectureFlags[0]))
        return architectureFlags[architecture];
    return {false, false, false, false, false};
}

} // namespace

ARMInstructionSetDecoder::ARMInstructionSetDecoder(unsigned architecture, unsigned coreNumber)
    : core(coreNumber)
{
    Flags f = flagsOf(architecture);
    hasV5T = f.v5t;
    hasV5TE = f.v5te;
    hasV6 = f.v6;
    hasV7 = f.v7;
    hasV7M = f.v7m;
}

void ARMInstructionSetDecoder::classifyARM(std::uint32_t word, ARMDecodedInstruction &out) const
{
    unsigned features = (hasV5T ? 1u << unsigned(ARMFeature::V5T) : 0u)
        | (hasV5TE ? 1u << unsigned(ARMFeature::V5TE) : 0u) | (hasV6 ? 1u << unsigned(ARMFeature::V6) : 0u);
    out.set = ARMInstructionSet::ARM;
    out.size = 4;
    out.encoding = word;
    // Condition 0xF is a separate encoding space only from v5T on. Without that flag such a word
    // is matched in the main table and later goes through the ordinary condition test.
    out.unconditionalSpace = hasV5T && (word >> 28) == 0xF;
    const ARMPatternTable &table = out.unconditionalSpace ? armUnconditionalTable() : armMainTable();
    ARMPatternTable::fill(table.match(word, features), word, out);
}

void ARMInstructionSetDecoder::classifyThumb16(std::uint32_t halfword, ARMDecodedInstruction &out) const
{
    unsigned features = (hasV5T ? 1u << unsigned(ARMFeature::V5T) : 0u)
        | (hasV5TE ? 1u << unsigned(ARMFeature::V5TE) : 0u) | (hasV6 ? 1u << unsigned(ARMFeature::V6) : 0u);
    halfword &= 0xFFFF;
    out.set = ARMInstructionSet::Thumb;
    out.size = 2;
    out.encoding = halfword;
    out.unconditionalSpace = false;
    ARMPatternTable::fill(thumb16Table().match(halfword, features), halfword, out);
}

void ARMInstructionSetDecoder::classifyThumb32(std::uint32_t first, std::uint32_t second,
                                               ARMDecodedInstruction &out) const
{
    // The first halfword goes on top whatever the byte order in memory: 0xF000 and 0xF801 give
    // 0xF000F801.
    std::uint32_t word = ((first & 0xFFFF) << 16) | (second & 0xFFFF);
    out.set = ARMInstructionSet::Thumb2;
    out.size = 4;
    out.encoding = word;
    out.unconditionalSpace = false;
    // The 32-bit table tests no feature flag.
    ARMPatternTable::fill(thumb32Table().match(word, ~0u), word, out);
}

// Each call overwrites m_decoded, so the returned reference describes this instruction only until
// the next call.
const ARMDecodedInstruction &ARMInstructionSetDecoder::record(ARMInstructionSet set, std::uint32_t encoding)
{
    if (set == ARMInstructionSet::ARM)
        classifyARM(encoding, m_decoded);
    else if (set == ARMInstructionSet::Thumb)
        classifyThumb16(encoding, m_decoded);
    else
        classifyThumb32(encoding >> 16, encoding & 0xFFFF, m_decoded);
    return m_decoded;
}

void ARMInstructionSetDecoder::decodeARM(std::uint32_t word)
{
    decodeARMAs(*this, word);
}

void ARMInstructionSetDecoder::decodeThumb(std::uint32_t halfword)
{
    decodeThumbAs(*this, halfword);
}

std::uint32_t ARMInstructionSetDecoder::thumbExpandImmediate(std::uint32_t imm12, bool *carrySet, bool *carryOut)
{
    imm12 &= 0xFFF;
    // Top two bits clear select a byte pattern rather than a rotation: 0x1AB gives 0x00AB00AB,
    // 0x2AB gives 0xAB00AB00 and 0x3AB gives 0xABABABAB. No carry is produced, so carryOut is left
    // unwritten and the caller must look at carrySet first.
    if ((imm12 >> 10) == 0) {
        std::uint32_t b = imm12 & 0xFF;
        std::uint32_t v = 0;
        switch ((imm12 >> 8) & 3) {
        case 0: v = b; break;
        case 1: v = (b << 16) | b; break;
        case 2: v = (b << 24) | (b << 8); break;
        case 3: v = (b << 24) | (b << 16) | (b << 8) | b; break;
        }
        if (carrySet)
            *carrySet = false;
        return v;
    }
    // Bit 7 of the value is implied and its place in imm12 serves as the lowest rotation bit. The
    // rotation is at least 8 here, because smaller ones took the branch above. For 0x4FF, 0xFF is
    // rotated right by 9, giving 0x7F800000 with carry 0.
    std::uint32_t unrotated = 0x80 | (imm12 & 0x7F);
    unsigned rotation = (imm12 >> 7) & 0x1F;
    std::uint32_t v = (unrotated >> rotation) | (unrotated << ((32 - rotation) & 31));
    if (carrySet)
        *carrySet = true;
    if (carryOut)
        *carryOut = (v >> 31) != 0;
    return v;
}
