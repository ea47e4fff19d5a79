// The decoder's classification: which handler an encoding reaches, with which fields, under which
// condition, per architecture; and that every pattern decodes.

#include "target/sim/ARMInstructionSetDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

// Records each call: handler, fields and the condition it runs under.
class RecordingDecoder : public ARMInstructionSetDecoder
{
public:
    struct Call
    {
        // Handler, fields and condition are stored together, so a test that makes several calls
        // can check each one after the last decode.
        ARMHandler handler;
        std::vector<std::uint32_t> fields;
        unsigned condition;
    };

    explicit RecordingDecoder(unsigned architecture) : ARMInstructionSetDecoder(architecture, 0) {}

// Expands once per entry of the .def list into an override that ignores its arguments and calls
// record(). A handler added to the list is thus recorded with no edit here, and the fields come
// from decoded(), not from the parameters.
#define ARM_HANDLER(slot, name, parameters) \
    void name parameters override { record(); }
#include "target/sim/ARMDecoderHandlers.def"
#undef ARM_HANDLER

    // Logs the condition before answering, so a test can tell a condition that failed from one
    // that was never asked. The answer is passCondition whatever the condition, which lets
    // condition 15 reach a handler on architecture 1.
    bool conditionPassed(unsigned cond) override
    {
        conditionCalls.push_back(cond);
        return passCondition;
    }
    // Returns the preset value and advances no IT state, so Thumb instructions keep seeing the
    // same condition until a test changes it. The default 14 is the "always" condition.
    unsigned thumbCondition() override { return nextThumbCondition; }

    unsigned condition() const { return currentCondition; }

    std::vector<Call> calls;
    std::vector<unsigned> conditionCalls;
    bool passCondition = true;
    unsigned nextThumbCondition = 14;

private:
    // Copies the first fieldCount entries out of the decoder's current record, so a later decode
    // cannot alter a stored call.
    void record()
    {
        const ARMDecodedInstruction &d = decoded();
        calls.push_back({d.handler, std::vector<std::uint32_t>(d.field, d.field + d.fieldCount), currentCondition});
    }
};

// One instruction and the single call it must cause. For ARM, code holds one word; for Thumb it
// holds one halfword, or two halves in stream order.
struct DecodeCase
{
    unsigned architecture;
    bool arm;
    std::vector<std::uint32_t> code;
    ARMHandler handler;
    std::vector<std::uint32_t> fields;   // empty: not checked
};

// Rows that repeat an encoding under another architecture number pin down where its meaning
// changes. For 0xF7FF 0xFFFE the first half gives 0xFFFFF000 after sign extension and the second
// adds 0x7FE << 1 = 0xFFC, hence -4. In 0xB300 bit 9 supplies the 64. 0xF6C1 0x2334 joins the
// pieces 1, 1, 2 and 0x34 into 0x1A34.
const DecodeCase decodeCases[] = {
    {0, true, {0xFA000000}, ARMHandler::branchLinkExchangeImmediate, {0, 0}},
    {1, true, {0xFA000000}, ARMHandler::branch, {0, 0}},
    {0, true, {0xE3000000}, ARMHandler::moveImmediateToStatus, {0, 0, 0, 0}},
    {0, true, {0xE1A00000}, ARMHandler::dataProcessingImmediateShift, {13, 0, 0, 0, 0, 0, 0}},
    {0, true, {0xE12FFF1E}, ARMHandler::branchExchange, {1, 14}},
    {0, true, {0xE12FFF3E}, ARMHandler::branchExchange, {3, 14}},
    {1, true, {0xE12FFF3E}, ARMHandler::undefinedARM, {}},
    {1, true, {0xE16F0F11}, ARMHandler::undefinedARM, {}},
    {2, true, {0xE16F0F11}, ARMHandler::countLeadingZeros, {0, 1}},
    {2, true, {0xE1C020D0}, ARMHandler::undefinedARM, {}},
    {3, true, {0xE1C020D0}, ARMHandler::loadStoreExtra, {1, 1, 1, 0, 0, 0, 2, 0, 2, 0}},
    {3, true, {0xE1C0E0D0}, ARMHandler::undefinedARM, {}},
    {0, true, {0xEC510A10}, ARMHandler::coprocessorDoubleRegisterTransfer, {0, 1, 1, 0, 10, 1, 0}},
    {0, true, {0xFC510A10}, ARMHandler::coprocessorDoubleRegisterTransfer, {1, 1, 1, 0, 10, 1, 0}},
    {3, true, {0xFC510A10}, ARMHandler::undefinedARM, {}},
    {0, true, {0xEF000012}, ARMHandler::softwareInterrupt, {0x12}},
    {0, false, {0xF000, 0xF800}, ARMHandler::thumb2BranchLink, {0}},
    {0, false, {0xF7FF, 0xFFFE}, ARMHandler::thumb2BranchLink, {std::uint32_t(-4)}},
    {1, false, {0xF7FF, 0xFFFE}, ARMHandler::thumb2BranchLink, {std::uint32_t(-4)}},
    {0, false, {0xE800, 0xE800}, ARMHandler::thumb2StoreReturnState, {}},
    {0, false, {0xB300}, ARMHandler::thumbCompareBranchZero, {0, 64, 0}},
    {0, false, {0xB100}, ARMHandler::thumbCompareBranchZero, {0, 0, 0}},
    {0, false, {0xBF00}, ARMHandler::thumbNop, {}},
    {0, false, {0xBF08}, ARMHandler::thumbIfThen, {0, 8}},
    {0, false, {0xBF50}, ARMHandler::undefinedThumb, {}},
    {0, false, {0xDE00}, ARMHandler::undefinedThumb, {}},
    {0, false, {0xDF12}, ARMHandler::thumbSoftwareInterrupt, {0x12}},
    {1, false, {0xB100}, ARMHandler::undefinedThumb, {}},
    {1, false, {0xBF00}, ARMHandler::undefinedThumb, {}},
    {1, false, {0xBE01}, ARMHandler::undefinedThumb, {}},
    {2, false, {0xBE01}, ARMHandler::thumbBreakpoint, {1}},
    {0, false, {0x4770}, ARMHandler::thumbBranchExchange, {0, 14}},
    {0, false, {0x4687}, ARMHandler::thumbHighRegisterOperation, {2, 0, 15}},
    {0, false, {0x1E48}, ARMHandler::thumbAddSubtractImmediate, {0, 1, 1, 0}},
    {0, false, {0xF3BF, 0x8F5F}, ARMHandler::thumb2MiscellaneousControl, {5, 15}},
    {0, false, {0xF04F, 0x30FF}, ARMHandler::thumb2DataProcessingImmediate, {2, 0, 15, 0, 0x3FF}},
    {0, false, {0xF6C1, 0x2334}, ARMHandler::thumb2MoveWide, {1, 0, 3, 0x1A34}},
    {0, false, {0xF040, 0x8001}, ARMHandler::thumb2ConditionalBranch, {1, 2}},
    {0, false, {0xF43F, 0xAFFE}, ARMHandler::thumb2ConditionalBranch, {0, std::uint32_t(-4)}},
    {0, false, {0xF7F0, 0x8000}, ARMHandler::thumb2SecureMonitorCall, {0}},
    {0, false, {0xFE12, 0x3456}, ARMHandler::coprocessorRegisterTransfer, {1, 0, 1, 2, 3, 4, 2, 6}},
    {0, false, {0xEE12, 0x3446}, ARMHandler::coprocessorDataOperation, {0, 1, 2, 3, 4, 2, 6}},
};

TEST(ARMInstructionSetDecoder, EncodingsReachTheirHandlerWithTheirFields)
{
    for (const DecodeCase &c : decodeCases) {
        SCOPED_TRACE(testing::Message() << std::hex << "arch " << c.architecture << " code 0x" << c.code[0]
                                        << (c.code.size() > 1 ? " 0x" : "") << (c.code.size() > 1 ? c.code[1] : 0));
        // A new decoder per row keeps a pending first half or an earlier call from leaking into
        // the next row.
        RecordingDecoder d(c.architecture);
        for (std::uint32_t u : c.code) {
            if (c.arm)
                d.decodeARM(u);
            else
                d.decodeThumb(u);
        }
        // Exactly one call also proves that a first half alone reaches no handler. The check must
        // be fatal, because the lines below index calls[0]; a failure here ends the test, so later
        // rows do not run.
        ASSERT_EQ(d.calls.size(), 1u);
        EXPECT_EQ(int(d.calls[0].handler), int(c.handler));
        if (!c.fields.empty()) {
            EXPECT_EQ(d.calls[0].fields, c.fields);
        }
    }
}

TEST(ARMInstructionSetDecoder, UnconditionalSpaceMakesNoConditionCall)
{
    // On architecture 0 a top nibble of 15 is not a condition: the handler runs without a query
    // and sees condition 14. On architecture 1 the same word is queried with 15 like any other
    // condition.
    RecordingDecoder v5(0);
    v5.decodeARM(0xFA000000);
    EXPECT_TRUE(v5.conditionCalls.empty());
    EXPECT_EQ(v5.calls.at(0).condition, 14u);

    RecordingDecoder v4(1);
    v4.decodeARM(0xFA000000);
    EXPECT_EQ(v4.conditionCalls, std::vector<unsigned>{15});
    EXPECT_EQ(v4.calls.at(0).condition, 15u);
}

TEST(ARMInstructionSetDecoder, FailedConditionCallsNoHandler)
{
    RecordingDecoder d(0);
    d.passCondition = false;
    // The top nibble is 0, so the query must carry condition 0 (EQ), and the refusal must stop the
    // branch handler from running.
    d.decodeARM(0x0A000005);
    EXPECT_EQ(d.conditionCalls, std::vector<unsigned>{0});
    EXPECT_TRUE(d.calls.empty());
    // A 32-bit Thumb-2 instruction whose condition fails still consumes both halves.
    d.nextThumbCondition = 1;
    d.decodeThumb(0xF000);
    EXPECT_EQ(d.conditionCalls.size(), 1u) << "no condition call for a first half";
    d.decodeThumb(0xF800);
    EXPECT_EQ(d.conditionCalls.back(), 1u);
    d.passCondition = true;
    // If the failed pair had left a half pending, this halfword would be taken as its second half.
    // One call to the 16-bit immediate handler shows that the decoder is back at an instruction
    // boundary.
    d.decodeThumb(0x2001);
    ASSERT_EQ(d.calls.size(), 1u);
    EXPECT_EQ(int(d.calls[0].handler), int(ARMHandler::thumbImmediateOperation));
    EXPECT_EQ(d.calls[0].condition, 1u);
}

TEST(ARMInstructionSetDecoder, ExpandsThumbModifiedImmediates)
{
    // Both start as true so that the first call must actively clear carrySet, while an untouched
    // carryOut stays visible.
    bool carrySet = true, carryOut = true;
    EXPECT_EQ(ARMInstructionSetDecoder::thumbExpandImmediate(0x1AB, &carrySet, &carryOut), 0x00AB00ABu);
    EXPECT_FALSE(carrySet);
    EXPECT_TRUE(carryOut) << "not written for the unrotated forms";
    // The upper five bits, 01001, rotate right by 9. The lower seven with an implied leading 1
    // give 0xFF, and 0xFF rotated by 9 is 0x7F800000. Carry is bit 31 of the result, here 0.
    EXPECT_EQ(ARMInstructionSetDecoder::thumbExpandImmediate(0x4FF, &carrySet, &carryOut), 0x7F800000u);
    EXPECT_TRUE(carrySet);
    EXPECT_FALSE(carryOut);
    EXPECT_EQ(ARMInstructionSetDecoder::thumbExpandImmediate(0x2AB), 0xAB00AB00u);
    EXPECT_EQ(ARMInstructionSetDecoder::thumbExpandImmediate(0x3AB), 0xABABABABu);
    EXPECT_EQ(ARMInstructionSetDecoder::thumbExpandImmediate(0x0AB), 0x000000ABu);
    EXPECT_EQ(ARMInstructionSetDecoder::thumbExpandImmediate(0x800, &carrySet, &carryOut), 0x00800000u);
    // Rotation by 8, the smallest possible: 0x7F with its implied top bit is 0xFF, which lands in
    // the top byte, so bit 31 and the carry are set.
    EXPECT_EQ(ARMInstructionSetDecoder::thumbExpandImmediate(0x47F, &carrySet, &carryOut), 0xFF000000u);
    EXPECT_TRUE(carryOut);
}

// Every 16-bit pattern, every first half with sampled second halves and random ARM words reach exactly
// one handler, on every architecture.
TEST(ARMInstructionSetDecoder, EveryPatternReachesExactlyOneHandler)
{
    for (unsigned arch : {0u, 1u, 3u, 6u}) {
        RecordingDecoder d(arch);
        for (std::uint32_t h = 0; h < 0x10000; ++h) {
            if (ARMInstructionSetDecoder::isThumb32FirstHalf(h)) {
                // Four fixed second halves cover the extremes of the top bits. The fifth is
                // computed from h, so it varies between first halves yet is the same on each run.
                for (std::uint32_t second : {0x0000u, 0x8000u, 0xF000u, 0xFFFFu, (h * 40503u) & 0xFFFF}) {
                    d.decodeThumb(h);
                    d.decodeThumb(second);
                }
            } else {
                d.decodeThumb(h);
            }
        }
        // The fixed seed makes a failing word reproducible, and adding the architecture number
        // gives each architecture its own sequence.
        std::mt19937 random(arch + 1);
        for (int i = 0; i < 50000; ++i)
            d.decodeARM(random());
        // Three blocks of 0x800 halfwords are first halves. They give 6144 * 5 = 30720 calls, the
        // other 59392 halfwords one call each, and the ARM words 50000, so 140112 in total.
        std::size_t thumb32 = 3u * 0x800u * 5u, thumb16 = 0x10000u - 3u * 0x800u;
        EXPECT_EQ(d.calls.size(), thumb32 + thumb16 + 50000u) << "architecture " << arch;
        for (const RecordingDecoder::Call &c : d.calls)
            ASSERT_LT(c.fields.size(), std::size_t(ARMDecodedInstruction::maxFields) + 1);
    }
}

TEST(ARMInstructionSetDecoder, ClassifyFillsTheRecordWithoutCalls)
{
    RecordingDecoder d(0);
    // The same record serves three classifications in a row, so each must overwrite what the one
    // before left; a stale size of 4, for example, would show at the second.
    ARMDecodedInstruction r;
    d.classifyThumb32(0xF000, 0xF800, r);
    EXPECT_EQ(int(r.handler), int(ARMHandler::thumb2BranchLink));
    EXPECT_EQ(int(r.set), int(ARMInstructionSet::Thumb2));
    EXPECT_EQ(r.size, 4);
    EXPECT_EQ(r.encoding, 0xF000F800u);
    d.classifyThumb16(0xDE00, r);
    EXPECT_TRUE(r.isUndefined());
    EXPECT_EQ(r.size, 2);
    d.classifyARM(0xE12FFF1E, r);
    EXPECT_EQ(int(r.handler), int(ARMHandler::branchExchange));
    EXPECT_TRUE(d.calls.empty());
    EXPECT_TRUE(d.conditionCalls.empty());
}

} // namespace
