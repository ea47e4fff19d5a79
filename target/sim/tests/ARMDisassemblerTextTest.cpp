// The disassembler's texts for single instructions and short sequences, including the if-then state.

#include "target/sim/ARMInstructionSetDisassembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

namespace {

// Pins the exact text the disassembler prints, plus its branch flag, branch target and request for
// a second halfword. A table of single instructions goes through run() with a fresh disassembler
// per row, while sequences share one disassembler, so that state set by an it instruction can
// reach the steps after it. Other tests call disassemble() directly to watch what it does to its
// out parameters, or walk byte buffers with disassembleNext() to see how a short tail ends. A last
// sweep prints a large range of patterns and bounds the length of the texts.
enum class Set { ARM, Thumb };

// One row of the table. The two defaults let a row for a non-branch stop after its text, and such
// a row still asserts that isBranch comes back false.
struct TextCase
{
    Set set;
    std::uint32_t address;
    std::vector<std::uint32_t> code;   // ARM word, or the Thumb halfwords of one instruction
    // Compared character for character, so leading and trailing blanks count, as in "cps ".
    const char *text;
    bool isBranch = false;
    // Checked only when isBranch is true; the 0 of the other rows is a filler, not an expectation.
    std::uint32_t target = 0;
};

// Owns its text as a string because the buffer that disassemble() fills is local to run().
struct Result
{
    std::string text;
    bool isBranch = false;
    std::uint32_t target = 0;
};

// Disassembles one instruction: an ARM word, or one or two Thumb halfwords at consecutive addresses.
Result run(ARMInstructionSetDisassembler &d, Set set, std::uint32_t address, const std::vector<std::uint32_t> &code)
{
    // Takes its size from the class, so a change of the disassembler's limit reaches the tests
    // without an edit here.
    char text[ARMInstructionSetDisassembler::textBufferSize] = {};
    Result r;
    bool more = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Each unit overwrites text and the flags, so what remains after the loop belongs to the
        // whole instruction. For {0xF000, 0xF800} at 0x8000 the calls get 0x8000 and 0x8002; an
        // ARM row has one word, so its address is passed unchanged.
        d.disassemble(set == Set::ARM, address + std::uint32_t(2 * i), code[i], text, &r.isBranch, &r.target, &more);
        if (i + 1 < code.size()) {
            EXPECT_TRUE(more) << "first half of a 32-bit instruction";
        }
    }
    // A row must hold a complete instruction. A lone first half would leave more set and the
    // disassembler waiting for the other half.
    EXPECT_FALSE(more);
    r.text = text;
    return r;
}

// Branch targets count from the address plus 8 in ARM and plus 4 in Thumb: 0xEB000010 at 0x1000
// gives 0x1000 + 8 + 0x10 * 4 = 0x1048, and 0xD43B at 0x8000 gives 0x8000 + 4 + 0x3B * 2 = 0x807A.
// The Thumb blx at 0x8002 first rounds 0x8006 down to a word, hence 0x8004. A right shift encoded
// as 0 prints as #0x20. Branches through a register, such as bx lr, have no known target and so
// are not flagged as branches.
const TextCase singleInstructions[] = {
    // Text conventions.
    {Set::Thumb, 0x8000, {0xF000, 0xF800}, "bl 0x00008004", true, 0x8004},
    {Set::ARM, 0x1000, {0xEB000010}, "bl 0x00001048", true, 0x1048},
    {Set::ARM, 0x1000, {0xE8BD4007}, "ldmfd sp!, {r0-r2, lr}"},
    {Set::ARM, 0x1000, {0xE8BDFFFF}, "ldmfd sp!, {r0-pc}"},
    {Set::ARM, 0x1000, {0xE8BD5555}, "ldmfd sp!, {r0, r2, r4, r6, r8, r10, r12, lr}"},
    // ARM instructions.
    {Set::ARM, 0, {0xE5910004}, "ldr r0, [r1, #+0x004]"},
    {Set::ARM, 0, {0xE4913004}, "ldr r3, [r1], #+0x004"},
    {Set::ARM, 0, {0xE5B10000}, "ldr r0, [r1]!"},
    {Set::ARM, 0, {0xE7F5B125}, "ldrb r11, [r5, +r5, lsr #0x02]!"},
    {Set::ARM, 0, {0xE1A00001}, "mov r0, r1"},
    {Set::ARM, 0, {0xE3A00001}, "mov r0, #0x00000001"},
    {Set::ARM, 0, {0xE1A00040}, "mov r0, r0, asr #0x20"},
    {Set::ARM, 0, {0xE92D4030}, "stmfd sp!, {r4-r5, lr}"},
    {Set::ARM, 0, {0xE8BD8030}, "ldmfd sp!, {r4-r5, pc}"},
    {Set::ARM, 0x1000, {0x0A000005}, "beq 0x0000101C", true, 0x101C},
    {Set::ARM, 0x1000, {0x0B000010}, "beql 0x00001048", true, 0x1048},
    {Set::ARM, 0, {0xE1D000D0}, "ldrsb r0, [r0]"},
    {Set::ARM, 0, {0x01D000D0}, "ldreqsb r0, [r0]"},
    {Set::ARM, 0, {0xE12FFF1E}, "bx lr"},
    {Set::ARM, 0, {0xE12FFF2E}, "bx lr"},
    {Set::ARM, 0, {0xE10F0000}, "mrs r0, cpsr"},
    {Set::ARM, 0, {0xE129F000}, "msr cpsr_cf, r0"},
    {Set::ARM, 0, {0xE0912393}, "umulls r2, r1, r3, r3"},
    {Set::ARM, 0, {0xE6A13E50}, "ssat r3, #0x02, r0, asr #0x1C"},
    {Set::ARM, 0, {0xF5D1F004}, "pld [r1, #+0x004]"},
    {Set::ARM, 0, {0xE10F00C0}, "smlabt pc, r0, r0, r0"},
    {Set::ARM, 0, {0xE3000000}, "msr cpsr_, #0x00000000"},
    {Set::ARM, 0, {0xE69000F0}, "undefined opcode"},
    {Set::ARM, 0, {0xF1080100}, "cpsie a"},
    {Set::ARM, 0, {0xF10A0113}, "cpsie a, #0x13"},
    {Set::ARM, 0, {0xF102001F}, "cps #0x1F"},
    {Set::ARM, 0, {0xF1000000}, "cps "},
    {Set::ARM, 0, {0xE6312F13}, "shadd16 r2, r1, r3"},
    {Set::ARM, 0, {0xE6012F13}, " r2, r1, r3"},
    {Set::ARM, 0x1000, {0xFB000000}, "blx 0x0000100A", true, 0x100A},
    {Set::ARM, 0, {0xEF123456}, "swi #0x123456"},
    {Set::ARM, 0, {0xE1200070}, "bkpt #0x0000"},
    // 16-bit Thumb.
    {Set::Thumb, 0, {0x2001}, "movs r0, #0x01"},
    {Set::Thumb, 0, {0x4288}, "cmp r0, r1"},
    {Set::Thumb, 0, {0x4240}, "negs r0, r0"},
    {Set::Thumb, 0, {0x0F54}, "lsrs r4, r2, #0x1D"},
    {Set::Thumb, 0, {0x0800}, "lsrs r0, r0, #0x20"},
    {Set::Thumb, 0, {0xB5F7}, "push {r0-r2, r4-r7, lr}"},
    {Set::Thumb, 0, {0xBD00}, "pop {pc}"},
    {Set::Thumb, 0, {0xB400}, "push {}"},
    {Set::Thumb, 0x8000, {0xD43B}, "bmi 0x0000807A", true, 0x807A},
    {Set::Thumb, 0x8000, {0xE7FE}, "b 0x00008000", true, 0x8000},
    {Set::Thumb, 0x8000, {0xB31D}, "cbz r5, 0x0000804A", true, 0x804A},
    {Set::Thumb, 0, {0x4778}, "bx pc"},
    {Set::Thumb, 0, {0x47F0}, "blx lr"},
    {Set::Thumb, 0, {0xDF12}, "svc #0x12"},
    {Set::Thumb, 0, {0xBE12}, "bkpt #0x12"},
    {Set::Thumb, 0, {0xDE00}, "undefined opcode"},
    {Set::Thumb, 0, {0xBF50}, "undefined opcode"},
    {Set::Thumb, 0, {0x4801}, "ldr r0, [pc, #0x004]"},
    {Set::Thumb, 0, {0xB082}, "sub sp, #0x008"},
    {Set::Thumb, 0, {0xBA48}, "rev16 r0, r1"},
    {Set::Thumb, 0, {0xBA88}, "??? r0, r1"},
    {Set::Thumb, 0, {0xB672}, "cpsid i"},
    // Coprocessor, VFP and XScale.
    {Set::ARM, 0, {0xEE000A81}, "fmacs s0, s1, s2"},
    {Set::ARM, 0, {0xEE000AC1}, "fnmacs s0, s1, s2"},
    {Set::ARM, 0, {0xEEB00A60}, "fcpys s0, s1"},
    {Set::ARM, 0, {0xEEF80AC0}, "fsitos s1, s0"},
    {Set::ARM, 0, {0xEE010A90}, "fmsr s3, r0"},
    {Set::ARM, 0, {0xEC410A30}, "fmsrr {s1, s2}, r0, r1"},
    {Set::ARM, 0, {0xEC510A10}, "fmrrs r0, r1, {s0, s1}"},
    {Set::ARM, 0, {0xEEF10A10}, "fmrx r0, fpscr"},
    {Set::ARM, 0, {0xEEF1FA10}, "fmstat"},
    {Set::ARM, 0, {0xEEE10A10}, "fmxr fpscr, r0"},
    {Set::ARM, 0, {0xED910B02}, "fldd d0, [r1, #+0x008]"},
    {Set::ARM, 0, {0xECB10A04}, "fldmias r1!, {s0, s1, s2, s3}"},
    {Set::ARM, 0, {0xECBD8B10}, "fldmiad sp!, {d8, d9, d10, d11, d12, d13, d14, d15}"},
    {Set::ARM, 0, {0xECBD8B11}, "fldmiax sp!, {d8, d9, d10, d11, d12, d13, d14, d15}"},
    {Set::ARM, 0, {0xECBD0B22}, "fldmiad sp!, {invalid register list}"},
    {Set::ARM, 0, {0xEE070F9A}, "mcr p15, 0, r0, c7, c10, 4"},
    {Set::ARM, 0, {0xEE110F10}, "mrc p15, 0, r0, c1, c0"},
    {Set::ARM, 0, {0xEC500F10}, "mrrc p15, 1, r0, r0, c0"},
    {Set::ARM, 0, {0xEC410000}, "mar acc0, r0, r1"},
    {Set::ARM, 0, {0xEC510000}, "mra r0, r1, acc0"},
    {Set::ARM, 0, {0xEE201010}, "mia acc0, r0, r1"},
    {Set::ARM, 0, {0xEE211010}, "undefined opcode"},
    {Set::ARM, 0, {0xED9F5100}, "ldc p1, c5, [pc, #+0x000]"},
    {Set::ARM, 0, {0xEC905180}, "ldc p1, c5, [r0] {0x80}"},
    {Set::ARM, 0, {0xEE123446}, "cdp p4, 1, c3, c2, c6, 2"},
    {Set::ARM, 0, {0x0E300A01}, "faddseq s0, s0, s2"},
    {Set::Thumb, 0, {0xEE00, 0x0A81}, "fmacs s0, s1, s2"},
    // 32-bit Thumb-2.
    {Set::Thumb, 0, {0xF101, 0x0001}, "add.w r0, r1, #0x00000001"},
    {Set::Thumb, 0, {0xF1B1, 0x0F00}, "cmp.w r1, #0x00000000"},
    {Set::Thumb, 0, {0xF04F, 0x30FF}, "mov.w r0, #0xFFFFFFFF"},
    {Set::Thumb, 0, {0xF06F, 0x0000}, "mvn r0, #0x00000000"},
    {Set::Thumb, 0, {0xEA4F, 0x0031}, "mov.w r0, r1, rrx"},
    {Set::Thumb, 0, {0xEA4F, 0x0011}, "mov.w r0, r1, lsr #0x20"},
    {Set::Thumb, 0x8000, {0xF7FF, 0xBFFE}, "b.w 0x00008000", true, 0x8000},
    {Set::Thumb, 0x8000, {0xF7FF, 0xFFFE}, "bl 0x00008000", true, 0x8000},
    {Set::Thumb, 0x8002, {0xF000, 0xE800}, "blx 0x00008004", true, 0x8004},
    {Set::Thumb, 0x8000, {0xF040, 0x8001}, "bne.w 0x00008006", true, 0x8006},
    {Set::Thumb, 0, {0xE8BD, 0x8010}, "ldmia sp!, {r4, pc}"},
    {Set::Thumb, 0, {0xF3EF, 0x8009}, "mrs r0, psp"},
    {Set::Thumb, 0, {0xF380, 0x8814}, "msr control, r0"},
    {Set::Thumb, 0, {0xF3BF, 0x8F4F}, "dsb sy"},
    {Set::Thumb, 0, {0xF3AF, 0x8000}, "nop.w"},
    {Set::Thumb, 0, {0xE8DF, 0xF001}, "tbb [pc, r1]"},
    {Set::Thumb, 0, {0xE8DF, 0xF011}, "tbh [pc, r1, lsl #1]"},
    {Set::Thumb, 0, {0xFBA0, 0x0101}, "umull r0, r1, r0, r1"},
    {Set::Thumb, 0, {0xFB90, 0xF0F1}, "sdiv r0, r0, r1"},
    {Set::Thumb, 0, {0xFAB1, 0xF081}, "clz r0, r1"},
    {Set::Thumb, 0, {0xFA91, 0xF0A1}, "rbit r0, r1"},
    {Set::Thumb, 0, {0xF8D1, 0x0004}, "ldr.w r0, [r1, #+0x004]"},
    {Set::Thumb, 0, {0xF851, 0x0B04}, "ldr r0, [r1], #+0x04"},
    {Set::Thumb, 0, {0xE9D0, 0x2300}, "ldrd r2, r3, [r0, #+0x00]"},
    {Set::Thumb, 0, {0xF240, 0x1234}, "movw r2, #0x0134"},
    {Set::Thumb, 0, {0xF36F, 0x0007}, "bfc r0, #0x00, #0x08"},
    {Set::Thumb, 0, {0xF3AF, 0x80F3}, "dbg #0x3"},
    {Set::Thumb, 0, {0xF7F0, 0xA000}, "undefined opcode"},
};

TEST(ARMDisassemblerText, SingleInstructionsPrintTheirTexts)
{
    for (const TextCase &c : singleInstructions) {
        // A new object per row keeps an if-then block or a held first half from changing the next
        // row, so rows can be added or moved freely.
        ARMInstructionSetDisassembler d;
        Result r = run(d, c.set, c.address, c.code);
        // Shows only the first unit, so 32-bit Thumb rows that share a first half, such as the two
        // starting with 0xF3AF, are told apart by the expected text.
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code[0]);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.isBranch, c.isBranch);
        if (c.isBranch) {
            EXPECT_EQ(r.target, c.target);
        }
    }
}

// Sequences through one disassembler: the if-then state carries from IT to the instructions after it.
struct SequenceStep
{
    Set set;
    std::uint32_t address;
    std::vector<std::uint32_t> code;
    const char *text;
};

// Runs all steps through one disassembler, in order, because the state under test lives in that
// object. Only the texts are compared; the branch flag and target that run() returns are ignored.
void runSequence(const std::vector<SequenceStep> &steps)
{
    ARMInstructionSetDisassembler d;
    for (const SequenceStep &s : steps) {
        // Set before run() is called, so a failed expectation inside run() also names the step.
        SCOPED_TRACE(s.text);
        EXPECT_EQ(run(d, s.set, s.address, s.code).text, s.text);
    }
}

TEST(ARMDisassemblerText, IfThenConditionsCarryAcrossCalls)
{
    // The mask of 0xBF0C covers two instructions, the second with the opposite condition. The same
    // code 0x1840 therefore prints as addeq, addne and, once the block is used up, adds: the
    // flag-setting s appears only outside a block.
    runSequence({{Set::Thumb, 0x8000, {0xBF0C}, "ite eq"},
                 {Set::Thumb, 0x8002, {0x1840}, "addeq r0, r0, r1"},
                 {Set::Thumb, 0x8004, {0x1840}, "addne r0, r0, r1"},
                 {Set::Thumb, 0x8006, {0x1840}, "adds r0, r0, r1"}});
    runSequence({{Set::Thumb, 0x8000, {0xBF08}, "it eq"}, {Set::Thumb, 0x8002, {0x2001}, "moveq r0, #0x01"},
                 {Set::Thumb, 0x8004, {0x2001}, "movs r0, #0x01"}});
    // A compare has no s to lose, so inside the block it just gains the condition.
    runSequence({{Set::Thumb, 0x8000, {0xBF08}, "it eq"}, {Set::Thumb, 0x8002, {0x4288}, "cmpeq r0, r1"}});
    // The condition goes after the addressing mode: stmia becomes stmiaeq.
    runSequence({{Set::Thumb, 0x8000, {0xBF08}, "it eq"}, {Set::Thumb, 0x8002, {0xC10F}, "stmiaeq r1!, {r0-r3}"}});
    // A branch with a condition of its own prints it once, not once more for the block. Its target
    // is 0x8002 + 4 + 2 = 0x8008.
    runSequence({{Set::Thumb, 0x8000, {0xBF08}, "it eq"}, {Set::Thumb, 0x8002, {0xD001}, "beq 0x00008008"}});
    // A 32-bit instruction consumes one step of the block; ARM words in between leave it alone.
    runSequence({{Set::Thumb, 0x8000, {0xBF18}, "it ne"},
                 {Set::ARM, 0x9000, {0xE1A00001}, "mov r0, r1"},
                 {Set::Thumb, 0x8002, {0xF101, 0x0001}, "addne.w r0, r1, #0x00000001"},
                 {Set::Thumb, 0x8006, {0xF101, 0x0001}, "add.w r0, r1, #0x00000001"}});
    // Four instructions, then, and else.
    runSequence({{Set::Thumb, 0, {0xBFD9}, "ittee le"},
                 {Set::Thumb, 2, {0x4608}, "movle r0, r1"},
                 {Set::Thumb, 4, {0x4608}, "movle r0, r1"},
                 {Set::Thumb, 6, {0x4608}, "movgt r0, r1"},
                 {Set::Thumb, 8, {0x4608}, "movgt r0, r1"},
                 {Set::Thumb, 10, {0x4608}, "mov r0, r1"}});
}

TEST(ARMDisassemblerText, IfThenLettersFollowTheMask)
{
    // The lowest set mask bit ends the block, and each bit above it gives a letter: t if it equals
    // the low bit of the condition, e if not. For 0xBFD9 the condition is 0xD (low bit 1) and the
    // mask 1001, so 1, 0, 0 give t, e, e.
    runSequence({{Set::Thumb, 0, {0xBFD9}, "ittee le"}});
    // Mask 0001 leaves three zero bits against a condition with low bit 1, hence three e letters.
    runSequence({{Set::Thumb, 0, {0xBFF1}, "iteee nv"}});
    // Condition 0xE prints as nothing, which leaves the blank after "it" at the end of the text.
    runSequence({{Set::Thumb, 0, {0xBFE8}, "it "}});
}

// disassemble() writes the target only for a branch, so a caller that reuses the variable must
// look at isBranch before using it.
TEST(ARMDisassemblerText, BranchTargetStaysUntilTheNextBranch)
{
    ARMInstructionSetDisassembler d;
    char text[ARMInstructionSetDisassembler::textBufferSize] = {};
    bool isBranch = false, more = false;
    std::uint32_t target = 0;
    d.disassemble(true, 0x1000, 0xEB000010, text, &isBranch, &target, &more);
    EXPECT_TRUE(isBranch);
    d.disassemble(true, 0x1004, 0xE1A00001, text, &isBranch, &target, &more);
    EXPECT_STREQ(text, "mov r0, r1");
    EXPECT_FALSE(isBranch);
    // Still the target of the bl at 0x1000, although the mov after it was the last instruction
    // printed.
    EXPECT_EQ(target, 0x1048u);
}

TEST(ARMDisassemblerText, FirstHalfGivesEmptyTextAndAsksForTheSecond)
{
    ARMInstructionSetDisassembler d;
    char text[ARMInstructionSetDisassembler::textBufferSize] = {};
    // Starts as true so that the check after the first half proves the call clears it.
    bool isBranch = true, more = false;
    std::uint32_t target = 0;
    d.disassemble(false, 0x8000, 0xF000, text, &isBranch, &target, &more);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(more);
    EXPECT_FALSE(isBranch);
    d.disassemble(false, 0x8002, 0xF800, text, &isBranch, &target, &more);
    EXPECT_STREQ(text, "bl 0x00008004");
    EXPECT_FALSE(more);
    EXPECT_TRUE(isBranch);
    // Counted from the first half, 0x8000 + 4 + 0, although the second call was given 0x8002.
    EXPECT_EQ(target, 0x8004u);
}

} // namespace

namespace {

TEST(ARMDisassemblerText, TruncatedThumb2AtTheEndOfABufferIsReported)
{
    ARMInstructionSetDisassembler d;
    const std::uint8_t bytes[] = {0x08, 0x44, 0x00, 0xF0};   // add r0, r1; first half of a bl
    ByteReader code(bytes, sizeof bytes);
    ARMDisassembledInstruction ins;
    // The flag is true for Thumb here, the reverse of the first argument of disassemble(), which
    // is true for ARM. The bytes are read low byte first: 0x08, 0x44 is 0x4408.
    ASSERT_TRUE(d.disassembleNext(code, 0x8000, true, ins));
    EXPECT_EQ(ins.text, "add r0, r1");
    // The lone half still counts as an instruction, of 2 bytes, and only the following call
    // returns false. The address argument stays 0x8000 while ins.address becomes 0x8002, so it
    // names the start of the buffer and not the next instruction.
    ASSERT_TRUE(d.disassembleNext(code, 0x8000, true, ins));
    EXPECT_TRUE(ins.truncated);
    EXPECT_EQ(ins.size, 2u);
    EXPECT_EQ(ins.address, 0x8002u);
    EXPECT_EQ(ins.text, "undefined opcode");
    EXPECT_FALSE(d.disassembleNext(code, 0x8000, true, ins));
    EXPECT_TRUE(code.ok()) << "nothing read past the buffer";

    // The held half does not leak into the next buffer.
    const std::uint8_t next[] = {0x01, 0x20};
    ByteReader more(next, sizeof next);
    // The same disassembler is used on purpose: if it still held 0xF000, it would take 0x2001 as
    // the second half of that instruction.
    ASSERT_TRUE(d.disassembleNext(more, 0x9000, true, ins));
    EXPECT_EQ(ins.text, "movs r0, #0x01");
    // The same ins was marked truncated before, so the flag has to be cleared for each
    // instruction.
    EXPECT_FALSE(ins.truncated);
}

TEST(ARMDisassemblerText, ShortARMBufferEndsTheWalk)
{
    ARMInstructionSetDisassembler d;
    // Seven bytes: one whole word, 0xE1A00001, and three bytes of a second.
    const std::uint8_t bytes[] = {0x01, 0x00, 0xA0, 0xE1, 0x1E, 0xFF, 0x2F};
    ByteReader code(bytes, sizeof bytes);
    ARMDisassembledInstruction ins;
    ASSERT_TRUE(d.disassembleNext(code, 0, false, ins));
    EXPECT_EQ(ins.text, "mov r0, r1");
    // Unlike a lone Thumb half, an incomplete ARM word yields no instruction, and its 7 - 4 = 3
    // bytes stay unread in the reader.
    EXPECT_FALSE(d.disassembleNext(code, 0, false, ins));
    EXPECT_EQ(code.remaining(), 3u);
}

} // namespace

namespace {

// Every 16-bit pattern, every first half with sampled second halves and sampled ARM words print
// without a crash and within the buffer; undefined ones print the undefined text.
TEST(ARMDisassemblerText, EveryPatternPrintsWithinTheBuffer)
{
    ARMInstructionSetDisassembler d;
    char text[ARMInstructionSetDisassembler::textBufferSize];
    bool isBranch = false, more = false;
    std::uint32_t target = 0;
    std::size_t longest = 0;
    // Looks at the latest instruction only, so it must run before the next disassemble() call
    // overwrites text and the decoded state. A failed ASSERT here leaves the lambda and not the
    // test, so the sweep goes on.
    auto check = [&] {
        std::size_t n = std::strlen(text);
        longest = std::max(longest, n);
        if (d.decoded().isUndefined()) {
            ASSERT_STREQ(text, "undefined opcode");
        }
    };
    for (std::uint32_t h = 0; h < 0x10000; ++h) {
        // The sweep itself passes through the it patterns at 0xBF00 and up; without the reset
        // their blocks would put conditions on the patterns that follow.
        d.resetIfThenState();
        d.disassemble(false, 0x8000, h, text, &isBranch, &target, &more);
        if (more) {
            // Three fixed second halves and one that varies with h: the product wraps at 32 bits
            // and its upper half is taken, so h = 1 gives 0x9E3779B1 >> 16 = 0x9E37.
            for (std::uint32_t second : {0x0000u, 0x8000u, 0xF7FFu, (h * 2654435761u) >> 16}) {
                d.disassemble(false, 0x8002, second, text, &isBranch, &target, &more);
                ASSERT_FALSE(more);
                check();
                // The second half completed the instruction, so the first half is given again to
                // open the next pair.
                d.disassemble(false, 0x8000, h, text, &isBranch, &target, &more);
            }
            // The loop ends with a first half still held. This completes it; otherwise the next h
            // would be taken as its second half. The check below then covers this pair too.
            d.disassemble(false, 0x8002, 0xFFFF, text, &isBranch, &target, &more);
        }
        check();
    }
    for (std::uint32_t i = 0; i < 0x40000; ++i) {
        // Spreads 0x40000 samples over the 32-bit range. The multiplication wraps and binds
        // tighter than the exclusive or: i = 1 gives 0x9E3779B1 ^ 0x80 = 0x9E377931.
        std::uint32_t w = i * 2654435761u ^ (i << 7);
        d.disassemble(true, 0x1000, w, text, &isBranch, &target, &more);
        check();
    }
    // Covers both loops and counts characters without the terminating zero.
    EXPECT_LT(longest, 200u);
}

} // namespace
