// The simulator's handlers, one instruction (or a short sequence) at a time: each row gives the
// instruction text, assembled by the tool chain, the registers and memory before, and what must
// hold after. Register 16 is the raw CPSR/xPSR; F stands for the flags N, Z, C, V and Q alone.

#include "SimulatorTestCore.h"
#include "ToolChain.h"

#include "target/sim/ARMPrefetchSimulator.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// Pseudo register numbers above the indices the rows use for record.words. The test loop must
// compare against them before it indexes the array.
constexpr int F = 100;
// An MRC to r15 puts the top bits of this value into the flags: with 0x60000000, N and V are
// replaced by Z and C while r15 merely advances to 0x1004.
constexpr int CP = 101;   // what the coprocessor answers to MRC
// Bytes reserved for each row's machine code. Row i starts at i * slotSize in the assembled block,
// and the whole slot is copied to RAM, so a row's text must assemble to no more than this.
constexpr unsigned slotSize = 32;
// Bits 31 to 27 of the status word, which together make up the mask 0xF8000000 used when flags are
// set and compared.
constexpr std::uint32_t N = 0x80000000u, Z = 0x40000000u, C = 0x20000000u, V = 0x10000000u, Q = 0x08000000u;

using K = TestCoreKind;

// One row of the instruction table. A row runs only if its kind and thumb pair appears in groups;
// a pair missing there is skipped without a failure, so a new combination needs a new group too.
struct Case
{
    const char *name;
    K kind;
    bool thumb;
    // Rows that need one exact encoding give it with .inst instead of a mnemonic, for instance the
    // LDR whose target is also its written-back base.
    const char *text;                                     // lines separated by ';' are one slot
    // Keys up to 16 are the plain registers, and higher ones are banked copies: 22 is r13 of FIQ
    // mode, 25 and 27 are r13 and SPSR of Supervisor mode, 32 and 33 are r14 and SPSR of IRQ mode.
    // Rows that expect "unchanged" preset a recognisable value, such as 0x77 in r0 for the
    // division by zero, because an unset register reads as 0.
    std::vector<std::pair<int, std::uint32_t>> in;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> memoryIn;   // word address, value
    // Only the listed registers are compared, so a side effect on another one passes unnoticed
    // unless the row names it. In the FIQ row, {8, 0} beside {17, 9} shows that the loaded r8 went
    // to the FIQ copy and left the User one alone.
    std::vector<std::pair<int, std::uint32_t>> out;
    // Whole words are compared even for narrow stores, which makes the neighbouring bytes part of
    // the check. STRB.W of 0x1AB to 0x3003 must give 0xAB000000 at 0x3000: just the low byte is
    // stored, in the top lane.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> memoryOut;
    // Instructions to execute, counting the IT instruction itself and those whose condition fails.
    // The ITE row therefore needs 4: IT, the executed EQ add, the skipped NE add, and the ADDS
    // after the block.
    unsigned steps = 1;
    // Load address and starting PC. Rows that test the alignment of a PC-relative base use 0x1002:
    // the PC reads as 0x1006, is rounded down to 0x1004, and an offset of 8 gives 0x100C.
    std::uint32_t at = 0x1000;
    // Expected side effects: 'h' halted, 'a' aborted, 'u' undefined, 's' software interrupt, 'd' division by 0.
    const char *events = "";
};

// Built on the first call and shared afterwards. The order of the rows matters only within a
// group, where it decides which slot a row gets.
const std::vector<Case> &cases()
{
    // Many rows sit on a boundary. A shift left of 0x80000001 by 32 moves bit 0 into C, while by
    // 33 it clears C. QDADD doubles 0x40000000, saturates it to 0x7FFFFFFF and adds 0xC0000000,
    // giving 0x3FFFFFFF with Q set although the sum itself fits. TBB at 0x1000 reads the byte 5 at
    // 0x3001 and branches to 0x1004 + 2 * 5 = 0x100E. The word load from 0x3001 rotates 0x44332211
    // right by 8 into 0x11443322.
    static const std::vector<Case> table = {
        // Data processing and flags.
        {"ADDS overflow", K::ARM7TDMI, false, "adds r0, r1, r2", {{1, 0x7FFFFFFF}, {2, 1}}, {}, {{0, 0x80000000}, {F, N | V}}, {}},
        {"ADCS carry in", K::ARM7TDMI, false, "adcs r0, r1, r2", {{1, 0xFFFFFFFF}, {2, 0}, {F, C}}, {}, {{0, 0}, {F, Z | C}}, {}},
        {"SBC borrow", K::ARM7TDMI, false, "sbc r0, r1, r2", {{1, 5}, {2, 3}}, {}, {{0, 1}, {F, 0}}, {}},
        {"RSBS borrow", K::ARM7TDMI, false, "rsbs r0, r1, #0", {{1, 1}}, {}, {{0, 0xFFFFFFFF}, {F, N}}, {}},
        {"CMP signed overflow", K::ARM7TDMI, false, "cmp r0, r1", {{0, 0x80000000}, {1, 1}}, {}, {{0, 0x80000000}, {F, C | V}}, {}},
        {"MOVS LSL by 33", K::ARM7TDMI, false, "movs r0, r1, lsl r2", {{1, 0x80000001}, {2, 33}, {F, C}}, {}, {{0, 0}, {F, Z}}, {}},
        {"MOVS LSL by 32", K::ARM7TDMI, false, "movs r0, r1, lsl r2", {{1, 0x80000001}, {2, 32}}, {}, {{0, 0}, {F, Z | C}}, {}},
        {"MOVS RRX", K::ARM7TDMI, false, "movs r0, r1, rrx", {{1, 1}, {F, C}}, {}, {{0, 0x80000000}, {F, N | C}}, {}},
        {"ANDS keeps V", K::ARM7TDMI, false, "ands r0, r1, #0x80000000", {{1, 0xFFFFFFFF}, {F, V}}, {}, {{0, 0x80000000}, {F, N | C | V}}, {}},
        {"MOV reads pc + 8", K::ARM7TDMI, false, "mov r0, pc", {}, {}, {{0, 0x1008}}, {}},
        {"MOVS pc, lr restores Thumb", K::ARM7TDMI, false, "movs pc, lr", {{16, 0x92}, {32, 0x2003}, {33, 0x30}}, {}, {{15, 0x2002}, {16, 0x30}}, {}},
        {"MOVS pc, lr restores ARM", K::ARM7TDMI, false, "movs pc, lr", {{16, 0x92}, {32, 0x2003}, {33, 0x10}}, {}, {{15, 0x2000}, {16, 0x10}}, {}},
        {"condition fails", K::ARM7TDMI, false, "movne r0, #1", {{F, Z}}, {}, {{0, 0}, {15, 0x1004}}, {}},
        {"condition 15 skipped on v4T", K::ARM7TDMI, false, ".inst 0xf3a00001", {}, {}, {{0, 0}, {15, 0x1004}}, {}},
        {"MSR flags only in User mode", K::ARM7TDMI, false, "msr cpsr_fc, r0", {{0, 0xF00000D3}, {16, 0x10}}, {}, {{16, 0xF0000010}}, {}},
        {"MSR limited by the PSR mask", K::ARM7TDMI, false, "msr cpsr_fsxc, r0", {{0, 0xFFFFFFFF}}, {}, {{16, 0xF80000FF}}, {}},
        {"MRS SPSR in User mode", K::ARM7TDMI, false, "mrs r0, spsr", {{0, 5}, {16, 0x10}}, {}, {{0, 0}}, {}},
        {"MRS SPSR in Supervisor mode", K::ARM7TDMI, false, "mrs r0, spsr", {{16, 0xD3}, {27, 0x600000D1}}, {}, {{0, 0x600000D1}}, {}},
        // Multiplies, saturation, count leading zeros.
        {"MULS sets N only", K::ARM7TDMI, false, "muls r0, r1, r2", {{1, 0x10000}, {2, 0x8000}, {F, C | V}}, {}, {{0, 0x80000000}, {F, N | C | V}}, {}},
        {"UMULL", K::ARM7TDMI, false, "umull r0, r1, r2, r3", {{2, 0xFFFFFFFF}, {3, 0xFFFFFFFF}}, {}, {{0, 1}, {1, 0xFFFFFFFE}}, {}},
        {"SMULL", K::ARM7TDMI, false, "smull r0, r1, r2, r3", {{2, 0xFFFFFFFF}, {3, 0xFFFFFFFF}}, {}, {{0, 1}, {1, 0}}, {}},
        {"UMLALS zero", K::ARM7TDMI, false, "umlals r0, r1, r2, r3", {{3, 5}, {F, N}}, {}, {{0, 0}, {1, 0}, {F, Z}}, {}},
        {"QADD saturates", K::ARM946, false, "qadd r0, r1, r2", {{1, 0x7FFFFFFF}, {2, 1}}, {}, {{0, 0x7FFFFFFF}, {F, Q}}, {}},
        {"QDADD doubling saturates", K::ARM946, false, "qdadd r0, r1, r2", {{1, 0xC0000000}, {2, 0x40000000}}, {}, {{0, 0x3FFFFFFF}, {F, Q}}, {}},
        {"CLZ of 1", K::ARM946, false, "clz r0, r1", {{1, 1}}, {}, {{0, 31}}, {}},
        {"CLZ of 0", K::ARM946, false, "clz r0, r1", {{1, 0}}, {}, {{0, 32}}, {}},
        {"SMLABB no overflow", K::ARM946, false, "smlabb r0, r1, r2, r3", {{1, 0x8000}, {2, 0x8000}, {3, 0x80000000}}, {}, {{0, 0xC0000000}, {F, 0}}, {}},
        {"SMULWB", K::ARM946, false, "smulwb r0, r1, r2", {{1, 0x80000000}, {2, 0x8000}}, {}, {{0, 0x40000000}}, {}},
        // Loads and stores.
        {"LDR post-indexed into its base", K::ARM7TDMI, false, "ldr r1, [r1], #4", {{1, 0x3000}}, {{0x3000, 0xCAFEBABE}}, {{1, 0xCAFEBABE}}, {}},
        {"LDR unaligned rotates", K::ARM7TDMI, false, "ldr r0, [r1]", {{1, 0x3001}}, {{0x3000, 0x44332211}}, {{0, 0x11443322}}, {}},
        {"LDR offset RRX", K::ARM7TDMI, false, "ldr r0, [r1, r2, rrx]", {{1, 0x80002FF8}, {2, 0x10}, {F, C}}, {{0x3000, 0x12345678}}, {{0, 0x12345678}}, {}},
        {"STR pc stores + 12", K::ARM7TDMI, false, "str pc, [r0]", {{0, 0x3000}}, {}, {}, {{0x3000, 0x100C}}},
        {"LDR pc on v4T stays ARM", K::ARM7TDMI, false, "ldr pc, [r0]", {{0, 0x3000}}, {{0x3000, 0x2003}}, {{15, 0x2000}, {16, 0x1F}}, {}},
        {"LDR pc on v5T interworks", K::ARM946, false, "ldr pc, [r0]", {{0, 0x3000}}, {{0x3000, 0x2003}}, {{15, 0x2002}, {16, 0x3F}}, {}},
        {"LDRH pre-indexed write-back", K::ARM7TDMI, false, "ldrh r0, [r1, #2]!", {{1, 0x3000}}, {{0x3000, 0x87654321}}, {{0, 0x8765}, {1, 0x3002}}, {}},
        {"LDRSH", K::ARM7TDMI, false, "ldrsh r0, [r1, #2]", {{1, 0x3000}}, {{0x3000, 0x87654321}}, {{0, 0xFFFF8765}}, {}},
        {"LDRSB", K::ARM7TDMI, false, "ldrsb r0, [r1, #3]", {{1, 0x3000}}, {{0x3000, 0x87654321}}, {{0, 0xFFFFFF87}}, {}},
        {"LDRD post-indexed", K::ARM946, false, "ldrd r2, [r0], #8", {{0, 0x3000}}, {{0x3000, 1}, {0x3004, 2}}, {{0, 0x3008}, {2, 1}, {3, 2}}, {}},
        {"SWP", K::ARM7TDMI, false, "swp r0, r1, [r2]", {{1, 0x22}, {2, 0x3000}}, {{0x3000, 0x11}}, {{0, 0x11}}, {{0x3000, 0x22}}},
        {"LDMIA with base in list", K::ARM7TDMI, false, "ldmia r0!, {r0, r1}", {{0, 0x3000}}, {{0x3000, 0x11}, {0x3004, 0x22}}, {{0, 0x11}, {1, 0x22}}, {}},
        {"STMDB sp!", K::ARM7TDMI, false, "stmdb sp!, {r0, lr}", {{0, 0xA}, {13, 0x3010}, {14, 0xB}}, {}, {{13, 0x3008}}, {{0x3008, 0xA}, {0x300C, 0xB}}},
        {"LDMFD ^ in FIQ mode", K::ARM7TDMI, false, "ldmfd sp!, {r0-r12, pc}^",
         {{16, 0xD1}, {22, 0x3000}, {24, 0x30}},
         {{0x3000, 1}, {0x3004, 2}, {0x3008, 3}, {0x300C, 4}, {0x3010, 5}, {0x3014, 6}, {0x3018, 7}, {0x301C, 8},
          {0x3020, 9}, {0x3024, 10}, {0x3028, 11}, {0x302C, 12}, {0x3030, 13}, {0x3034, 0x2003}},
         {{0, 1}, {7, 8}, {8, 0}, {17, 9}, {21, 13}, {22, 0x3038}, {16, 0x30}, {15, 0x2002}}, {}},
        {"STM ^ stores User registers", K::ARM7TDMI, false, "stmia r0, {r13, r14, r15}^",
         {{0, 0x3000}, {13, 0x111}, {14, 0x222}, {16, 0xD3}, {25, 0x333}}, {}, {}, {{0x3000, 0x111}, {0x3004, 0x222}, {0x3008, 0x100C}}},
        {"STM without ^ stores pc + 8", K::ARM7TDMI, false, "stmia r0, {r13, r15}", {{0, 0x3000}, {13, 0x111}}, {}, {}, {{0x3000, 0x111}, {0x3004, 0x1008}}},
        {"refused load aborts", K::ARM7TDMI, false, "ldr r0, [r1]", {{0, 7}, {1, 0x90000000}}, {}, {{0, 7}}, {}, 1, 0x1000, "a"},
        // Branches, exceptions, coprocessors.
        {"BL", K::ARM7TDMI, false, "bl .+12", {}, {}, {{14, 0x1004}, {15, 0x100C}}, {}},
        {"BLX register", K::ARM946, false, "blx r14", {{14, 0x2001}}, {}, {{14, 0x1004}, {15, 0x2000}, {16, 0x3F}}, {}},
        {"BLX immediate", K::ARM946, false, "blx .+10", {}, {}, {{14, 0x1004}, {15, 0x100A}, {16, 0x3F}}, {}},
        {"BKPT stays", K::ARM946, false, "bkpt", {}, {}, {{15, 0x1000}}, {}, 1, 0x1000, "h"},
        {"SWI", K::ARM7TDMI, false, "swi 0", {}, {}, {}, {}, 1, 0x1000, "s"},
        {"undefined", K::ARM7TDMI, false, ".inst 0xe7f000f0", {}, {}, {}, {}, 1, 0x1000, "u"},
        {"media space undefined before v6", K::ARM946, false, ".inst 0xe6500f91", {}, {}, {{0, 0}}, {}, 1, 0x1000, "u"},
        {"MRC to pc sets flags", K::ARM7TDMI, false, "mrc p15, 0, r15, c0, c0, 0", {{F, N | V}, {CP, 0x60000000}}, {}, {{F, Z | C}, {15, 0x1004}}, {}},
        {"LDC: undefined, base left alone", K::ARM7TDMI, false, "ldc p1, c0, [r0], #-8", {{0, 0x3000}}, {}, {{0, 0x3000}}, {}, 1, 0x1000, "u"},
        {"MCRR unsupported", K::ARM946, false, "mcrr p1, 0, r0, r1, c0", {}, {}, {{15, 0x1004}}, {}, 1, 0x1000, "h"},
        // 16-bit Thumb.
        {"MOVS keeps C", K::ARM7TDMI, true, "movs r0, r1", {{1, 0}, {F, C}}, {}, {{0, 0}, {F, Z | C}}, {}},
        {"LSLS by 0x100", K::ARM7TDMI, true, "lsls r0, r1", {{0, 0x80000000}, {1, 0x100}}, {}, {{0, 0x80000000}, {F, N}}, {}},
        {"RORS by 32", K::ARM7TDMI, true, "rors r0, r1", {{0, 0x80000001}, {1, 32}}, {}, {{0, 0x80000001}, {F, N | C}}, {}},
        {"NEGS 0", K::ARM7TDMI, true, "negs r0, r1", {{1, 0}}, {}, {{0, 0}, {F, Z | C}}, {}},
        {"MULS", K::ARM7TDMI, true, "muls r0, r1", {{0, 3}, {1, 5}}, {}, {{0, 15}}, {}},
        {"MOV reads pc + 4", K::ARM7TDMI, true, "mov r0, pc", {}, {}, {{0, 0x1004}}, {}},
        {"LDR literal aligns", K::ARM7TDMI, true, "ldr r0, [pc, #4]", {}, {{0x1008, 0x5555}}, {{0, 0x5555}}, {}, 1, 0x1002},
        {"ADR aligns", K::ARM7TDMI, true, "add r0, pc, #8", {}, {}, {{0, 0x100C}}, {}, 1, 0x1002},
        {"SUB sp", K::ARM7TDMI, true, "sub sp, #8", {{13, 0x3010}}, {}, {{13, 0x3008}}, {}},
        {"LDRSB register", K::ARM7TDMI, true, "ldrsb r0, [r1, r2]", {{1, 0x3000}, {2, 1}}, {{0x3000, 0x8000}}, {{0, 0xFFFFFF80}}, {}},
        {"PUSH", K::ARM7TDMI, true, "push {r0, lr}", {{0, 1}, {13, 0x3010}, {14, 2}}, {}, {{13, 0x3008}}, {{0x3008, 1}, {0x300C, 2}}},
        {"POP pc on v4T stays Thumb", K::ARM7TDMI, true, "pop {r0, pc}", {{13, 0x3000}}, {{0x3000, 7}, {0x3004, 0x2003}}, {{0, 7}, {13, 0x3008}, {15, 0x2002}, {16, 0x3F}}, {}},
        {"POP pc on v5T interworks", K::ARM946, true, "pop {r0, pc}", {{13, 0x3000}}, {{0x3000, 7}, {0x3004, 0x2000}}, {{15, 0x2000}, {16, 0x1F}}, {}},
        {"BL pair", K::ARM7TDMI, true, "bl .+0x100", {}, {}, {{14, 0x1005}, {15, 0x1100}}, {}},
        {"MOV pc, lr drops bit 0 of a BL's lr", K::ARM7TDMI, true, "mov pc, lr", {{14, 0x2001}}, {}, {{15, 0x2000}, {16, 0x3F}}, {}},
        {"ADD pc keeps the state", K::ARM7TDMI, true, "add pc, r0", {{0, 0xFFF}}, {}, {{15, 0x2002}, {16, 0x3F}}, {}},
        {"BX on v4T ignores L", K::ARM7TDMI, true, ".inst.n 0x4788", {{1, 0x2001}, {14, 0x55}}, {}, {{14, 0x55}, {15, 0x2000}, {16, 0x3F}}, {}},
        {"BLX lr on v5T", K::ARM946, true, "blx lr", {{14, 0x2001}}, {}, {{14, 0x1003}, {15, 0x2000}, {16, 0x3F}}, {}},
        {"Thumb LDMIA base in list", K::ARM7TDMI, true, "ldmia r0, {r0, r1}", {{0, 0x3000}}, {{0x3000, 5}, {0x3004, 6}}, {{0, 5}, {1, 6}}, {}},
        // Cortex-M3: IT blocks and Thumb-2.
        {"IT block keeps flags", K::CortexM3, true, "ite eq;addeq r0, #1;addne r1, #1;adds r2, #1", {{F, Z}}, {}, {{0, 1}, {1, 0}, {2, 1}, {F, 0}, {16, 0x01000000}}, {}, 4},
        {"CMP inside IT sets flags", K::CortexM3, true, "it eq;cmpeq r0, #1", {{F, Z}}, {}, {{F, N}}, {}, 2},
        {"SDIV overflow", K::CortexM3, true, "sdiv r0, r1, r2", {{1, 0x80000000}, {2, 0xFFFFFFFF}}, {}, {{0, 0x80000000}}, {}},
        {"UDIV by zero", K::CortexM3, true, "udiv r0, r1, r2", {{0, 0x77}, {1, 9}}, {}, {{0, 0x77}}, {}, 1, 0x1000, "d"},
        {"SSAT", K::CortexM3, true, "ssat r0, #8, r1", {{1, 300}}, {}, {{0, 127}, {F, Q}}, {}},
        {"USAT", K::CortexM3, true, "usat r0, #8, r1", {{1, 0xFFFFFFFF}}, {}, {{0, 0}, {F, Q}}, {}},
        {"UBFX", K::CortexM3, true, "ubfx r0, r1, #4, #8", {{1, 0xABCD}}, {}, {{0, 0xBC}}, {}},
        {"SBFX", K::CortexM3, true, "sbfx r0, r1, #4, #8", {{1, 0xA8CD}}, {}, {{0, 0xFFFFFF8C}}, {}},
        {"BFI", K::CortexM3, true, "bfi r0, r1, #4, #4", {{0, 0}, {1, 5}}, {}, {{0, 0x50}}, {}},
        {"BFC", K::CortexM3, true, "bfc r0, #8, #8", {{0, 0xFFFFFFFF}}, {}, {{0, 0xFFFF00FF}}, {}},
        {"RBIT", K::CortexM3, true, "rbit r0, r1", {{1, 1}}, {}, {{0, 0x80000000}}, {}},
        {"REV.W", K::CortexM3, true, "rev.w r8, r9", {{9, 0x11223344}}, {}, {{8, 0x44332211}}, {}},
        {"CLZ.W", K::CortexM3, true, "clz r0, r1", {{1, 0x00800000}}, {}, {{0, 8}}, {}},
        {"MLS", K::CortexM3, true, "mls r0, r1, r2, r3", {{1, 3}, {2, 5}, {3, 100}}, {}, {{0, 85}}, {}},
        {"MLA", K::CortexM3, true, "mla r0, r1, r2, r3", {{1, 3}, {2, 5}, {3, 100}}, {}, {{0, 115}}, {}},
        {"UMLAL", K::CortexM3, true, "umlal r0, r1, r2, r3", {{0, 0xFFFFFFFF}, {1, 1}, {2, 1}, {3, 1}}, {}, {{0, 0}, {1, 2}}, {}},
        {"SXTB rotated", K::CortexM3, true, "sxtb.w r8, r9, ror #8", {{9, 0x8000}}, {}, {{8, 0xFFFFFF80}}, {}},
        {"MOVS replicated keeps C", K::CortexM3, true, "movs.w r0, #0x01010101", {{F, C}}, {}, {{0, 0x01010101}, {F, C}}, {}},
        {"ORN", K::CortexM3, true, "orn r0, r1, #0xFF", {{1, 0x100}}, {}, {{0, 0xFFFFFF00}}, {}},
        {"ADDS.W register shifted", K::CortexM3, true, "adds.w r0, r1, r2, lsl #4", {{1, 0xFFFFFFF0}, {2, 1}}, {}, {{0, 0}, {F, Z | C}}, {}},
        {"LSL.W register", K::CortexM3, true, "lsls.w r0, r1, r2", {{1, 3}, {2, 31}}, {}, {{0, 0x80000000}, {F, N | C}}, {}},
        {"ADDW pc", K::CortexM3, true, "addw r0, pc, #8", {}, {}, {{0, 0x100C}}, {}, 1, 0x1002},
        {"MOVW MOVT", K::CortexM3, true, "movw r0, #0x5678;movt r0, #0x1234", {}, {}, {{0, 0x12345678}}, {}, 2},
        {"LDR.W negative offset", K::CortexM3, true, "ldr.w r0, [r1, #-4]", {{1, 0x3004}}, {{0x3000, 9}}, {{0, 9}}, {}},
        {"LDR post-indexed", K::CortexM3, true, "ldr r0, [r1], #4", {{1, 0x3000}}, {{0x3000, 9}}, {{0, 9}, {1, 0x3004}}, {}},
        {"LDR pre-indexed into its base", K::CortexM3, true, ".inst.w 0xf8511f04", {{1, 0x3000}}, {{0x3004, 9}}, {{1, 0x3004}}, {}},
        {"LDRSH.W register", K::CortexM3, true, "ldrsh.w r0, [r1, r2, lsl #1]", {{1, 0x3000}, {2, 1}}, {{0x3000, 0x80000000}}, {{0, 0xFFFF8000}}, {}},
        {"STRB.W", K::CortexM3, true, "strb.w r0, [r1, #3]", {{0, 0x1AB}, {1, 0x3000}}, {}, {}, {{0x3000, 0xAB000000}}},
        {"LDRD offset", K::CortexM3, true, "ldrd r0, r1, [r2, #4]", {{2, 0x3000}}, {{0x3004, 1}, {0x3008, 2}}, {{0, 1}, {1, 2}}, {}},
        {"STREX succeeds", K::CortexM3, true, "strex r0, r1, [r2]", {{0, 7}, {1, 0x42}, {2, 0x3000}}, {}, {{0, 0}}, {{0x3000, 0x42}}},
        {"TBB", K::CortexM3, true, "tbb [r0, r1]", {{0, 0x3000}, {1, 1}}, {{0x3000, 0x0500}}, {{15, 0x100E}}, {}},
        {"TBH", K::CortexM3, true, "tbh [r0, r1, lsl #1]", {{0, 0x3000}, {1, 1}}, {{0x3000, 0x00080000}}, {{15, 0x1014}}, {}},
        {"PUSH.W", K::CortexM3, true, "push.w {r4, r8, lr}", {{4, 4}, {8, 8}, {13, 0x3010}, {14, 0xE}}, {}, {{13, 0x3004}}, {{0x3004, 4}, {0x3008, 8}, {0x300C, 0xE}}},
        {"CBZ", K::CortexM3, true, "cbz r0, .+8", {{0, 0}}, {}, {{15, 0x1008}}, {}},
        {"CBNZ falls through", K::CortexM3, true, "cbnz r0, .+8", {{0, 0}}, {}, {{15, 0x1002}}, {}},
        {"B.W conditional", K::CortexM3, true, "bne.w .+0x200", {}, {}, {{15, 0x1200}}, {}},
        {"BL Thumb-2", K::CortexM3, true, "bl .-0x100", {}, {}, {{14, 0x1005}, {15, 0xF00}}, {}},
        {"DSB unsupported", K::CortexM3, true, "dsb sy", {}, {}, {{15, 0x1004}}, {}, 1, 0x1000, "h"},
        {"UADD8 unsupported", K::CortexM3, true, ".inst.w 0xfa81f042", {}, {}, {}, {}, 1, 0x1000, "h"},
        {"SVC", K::CortexM3, true, "svc 1", {}, {}, {}, {}, 1, 0x1000, "s"},
        {"undefined Thumb", K::CortexM3, true, "udf #0", {}, {}, {}, {}, 1, 0x1000, "u"},
        // Further corners of the flag, shift, status and transfer rules.
        {"GE and LT with N and V set", K::ARM7TDMI, false, "movge r0, #1;movlt r1, #1", {{F, N | V}}, {}, {{0, 1}, {1, 0}}, {}, 2},
        {"CMP with Rd 15 only compares", K::ARM7TDMI, false, ".inst 0xe150f001", {{0, 1}, {1, 1}}, {}, {{F, Z | C}, {15, 0x1004}, {16, 0x6000001F}}, {}},
        {"MSR SPSR in System mode does nothing", K::ARM7TDMI, false, "msr spsr_fsxc, r0", {{0, 0xFFFFFFFF}}, {}, {{16, 0x1F}}, {}},
        {"MSR SPSR control in IRQ mode", K::ARM7TDMI, false, "msr spsr_c, r0", {{0, 0xD3}, {16, 0x92}, {33, 0xF0000010}}, {}, {{33, 0xF00000D3}, {16, 0x92}}, {}},
        {"MOVS ROR by 64", K::ARM7TDMI, false, "movs r0, r1, ror r2", {{1, 0x80000001}, {2, 64}}, {}, {{0, 0x80000001}, {F, N | C}}, {}},
        {"MOVS ASR by 40", K::ARM7TDMI, false, "movs r0, r1, asr r2", {{1, 0x80000000}, {2, 40}}, {}, {{0, 0xFFFFFFFF}, {F, N | C}}, {}},
        {"SWPB", K::ARM7TDMI, false, "swpb r0, r1, [r2]", {{1, 0x1AB}, {2, 0x3001}}, {{0x3000, 0x11223344}}, {{0, 0x33}}, {{0x3000, 0x1122AB44}}},
        {"LDM pc on v4T in ARM state", K::ARM7TDMI, false, "ldmia sp!, {r0, pc}", {{13, 0x3000}}, {{0x3000, 7}, {0x3004, 0x2002}}, {{0, 7}, {13, 0x3008}, {15, 0x2000}, {16, 0x1F}}, {}},
        {"LDM pc on v5T interworks", K::ARM946, false, "ldmia sp!, {r0, pc}", {{13, 0x3000}}, {{0x3000, 7}, {0x3004, 0x2001}}, {{15, 0x2000}, {16, 0x3F}}, {}},
        {"QSUB saturates", K::ARM946, false, "qsub r0, r1, r2", {{1, 0x80000000}, {2, 1}}, {}, {{0, 0x80000000}, {F, Q}}, {}},
        {"SMLALBB", K::ARM946, false, "smlalbb r0, r1, r2, r3", {{0, 0xFFFFFFFF}, {2, 1}, {3, 1}}, {}, {{0, 0}, {1, 1}}, {}},
        {"STRD negative offset", K::ARM946, false, "strd r2, [r0, #-8]", {{0, 0x3010}, {2, 1}, {3, 2}}, {}, {{0, 0x3010}}, {{0x3008, 1}, {0x300C, 2}}},
        {"ASRS #32", K::ARM7TDMI, true, "asrs r0, r1, #32", {{1, 0x80000000}}, {}, {{0, 0xFFFFFFFF}, {F, N | C}}, {}},
        {"BLX immediate to ARM", K::ARM946, true, "blx .+12", {}, {}, {{14, 0x1005}, {15, 0x100C}, {16, 0x1F}}, {}},
        {"REVSH", K::CortexM3, true, "revsh r0, r1", {{1, 0x0080}}, {}, {{0, 0xFFFF8000}}, {}},
        {"LDR.W literal aligns", K::CortexM3, true, "ldr.w r0, [pc, #4]", {}, {{0x1008, 0x5555}}, {{0, 0x5555}}, {}, 1, 0x1002},
        {"SSAT16", K::CortexM3, true, ".inst.w 0xf3210007", {{1, 0x7FFF0005}}, {}, {{0, 0x007F0005}, {F, Q}}, {}},
        {"ASRS.W by 40", K::CortexM3, true, "asrs.w r0, r1, r2", {{1, 0x80000000}, {2, 40}}, {}, {{0, 0xFFFFFFFF}, {F, N | C}}, {}},
        {"TST.W rotated immediate sets C", K::CortexM3, true, "tst.w r0, #0x80000000", {{0, 0x80000000}}, {}, {{F, N | C}}, {}},
        {"LDM.W pc", K::CortexM3, true, "ldmia.w r0, {r1, pc}", {{0, 0x3000}}, {{0x3000, 7}, {0x3004, 0x2001}}, {{1, 7}, {15, 0x2000}, {0, 0x3000}}, {}},
        {"STREXB succeeds", K::CortexM3, true, "strexb r0, r1, [r2]", {{0, 7}, {1, 0x1AB}, {2, 0x3001}}, {}, {{0, 0}}, {{0x3000, 0xAB00}}},
        {"SXTAB16 lanes wrap", K::ARMv6, false, "sxtab16 r0, r1, r2", {{1, 0x0000FFFF}, {2, 0x00800001}}, {}, {{0, 0xFF800000}}, {}},
        {"UXTAB ror 24", K::ARMv6, false, "uxtab r0, r1, r2, ror #24", {{1, 1}, {2, 0xAB000000}}, {}, {{0, 0xAC}}, {}},
        {"SRSDB to Supervisor stack", K::ARMv6, false, "srsdb sp!, #0x13", {{16, 0x92}, {25, 0x3010}, {32, 0xAA}, {33, 0x10}}, {}, {{25, 0x3008}}, {{0x3008, 0xAA}, {0x300C, 0x10}}},
        {"RFEIA keeps bit 0 of the PC", K::ARMv6, false, "rfeia r0", {{0, 0x3000}}, {{0x3000, 0x2001}, {0x3004, 0x10}}, {{15, 0x2001}, {16, 0x10}, {0, 0x3000}}, {}},
        {"CPSID i in Supervisor mode", K::ARMv6, false, "cpsid i", {{16, 0x13}}, {}, {{16, 0x93}}, {}},
        {"CPSID i in User mode", K::ARMv6, false, "cpsid i", {{16, 0x10}}, {}, {{16, 0x10}}, {}},
    };
    // The table is constant and lives until the program ends, so the test may keep pointers to its
    // rows instead of copying them.
    return table;
}

// Rows that can share one assembler run: same core, same instruction set state and same CPU
// option.
struct Group
{
    K kind;
    bool thumb;
    // Passed to the assembler, which must know the CPU to accept its instructions; it has no
    // influence on the simulated core, which is chosen by kind.
    const char *cpu;
};

// Cortex-M3 appears in Thumb state only, since that core has no ARM state.
constexpr Group groups[] = {
    {K::ARM7TDMI, false, "-mcpu=arm7tdmi"}, {K::ARM7TDMI, true, "-mcpu=arm7tdmi"},
    {K::ARM946, false, "-mcpu=arm946e-s"},  {K::ARM946, true, "-mcpu=arm946e-s"},
    {K::CortexM3, true, "-mcpu=cortex-m3"}, {K::ARMv6, false, "-mcpu=arm1136j-s"},
};

// Expectations compare these strings rather than the numbers, so that a failure message shows both
// values in hexadecimal.
std::string hex(std::uint32_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

// Puts each instruction of a row on its own source line. The row remains one text and so one slot,
// which keeps slot numbers equal to row numbers.
std::string lines(const char *text)
{
    std::string s = text;
    for (char &c : s)
        if (c == ';')
            c = '\n';
    return s;
}

TEST(ARMInstructionSetSimulator, InstructionTable)
{
    for (const Group &g : groups) {
        // rows and texts grow together, so one index identifies the row, its source text, its
        // entry in refused and its slot in code.
        std::vector<const Case *> rows;
        std::vector<std::string> texts;
        for (const Case &c : cases())
            if (c.kind == g.kind && c.thumb == g.thumb) {
                rows.push_back(&c);
                texts.push_back(lines(c.text));
            }
        // Maps the index of a row the assembler rejected to the message for it, which lets a
        // failure name the row.
        std::map<std::size_t, std::string> refused;
        std::string error;
        // Assembling the whole group in one call avoids starting the tool chain for every row.
        std::vector<std::uint8_t> code = assembleSlots(
            texts, g.thumb ? ".syntax unified\n.thumb\n" : ".syntax unified\n.arm\n", {g.cpu}, slotSize, &refused, &error);
        // Without code there is nothing to run, so a general tool chain error ends the test,
        // including the groups that follow. A refused row below is only reported and the loop goes
        // on.
        ASSERT_TRUE(error.empty()) << error;
        for (const auto &r : refused)
            ADD_FAILURE() << rows[r.first]->name << ": " << r.second;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Case &c = *rows[i];
            SCOPED_TRACE(std::string(c.name) + ": " + c.text);
            // Each row starts from a new core, so registers, memory, counters and the halted state
            // cannot carry over from the row before.
            SimulatorTestCore core(c.kind);
            // Selects Thumb state at the place the core keeps it: bit 24 of the xPSR on Cortex-M3,
            // bit 5 of the CPSR elsewhere. A row that sets register 16 replaces the whole word
            // afterwards, so in Thumb state it must include this bit itself.
            if (c.thumb)
                core.record.words[16] |= c.kind == K::CortexM3 ? 0x01000000u : 0x20u;
            for (std::size_t b = 0; b < slotSize; ++b)
                core.ram[c.at + b] = code[i * slotSize + b];
            // The PC is set before the row's own registers are applied, so an explicit entry for
            // register 15 would win.
            core.record.words[15] = c.at;
            for (const auto &r : c.in) {
                // Replaces the five flag bits and keeps the mode, Thumb and IT bits below them, so
                // a row can preset flags without knowing the core's initial status word.
                if (r.first == F)
                    core.record.words[16] = (core.record.words[16] & 0x07FFFFFFu) | r.second;
                else if (r.first == CP)
                    core.coprocessorValue = r.second;
                else
                    core.record.words[r.first] = r.second;
            }
            // Memory must be written after the code. The literal rows place 0x5555 at 0x1008,
            // which lies inside the 32 bytes copied to 0x1002 and would otherwise be overwritten
            // by the slot.
            for (const auto &m : c.memoryIn)
                core.write32(m.first, m.second);
            // The steps run without a check in between; only the state after the last one is
            // compared.
            for (unsigned s = 0; s < c.steps; ++s)
                core.step();
            for (const auto &r : c.out) {
                // The mask hides everything below bit 27, so these rows hold whatever the mode or
                // IT state is. Rows that care about those bits check register 16 instead.
                if (r.first == F)
                    EXPECT_EQ(hex(core.record.words[16] & 0xF8000000u), hex(r.second)) << "flags";
                else
                    EXPECT_EQ(hex(core.record.words[r.first]), hex(r.second)) << "register " << r.first;
            }
            for (const auto &m : c.memoryOut)
                EXPECT_EQ(hex(core.read32(m.first)), hex(m.second)) << "memory " << hex(m.first);
            // All five events are checked for every row, so an empty string demands that none
            // occurs. The three counters must equal exactly 1 or 0, which also catches an event
            // that is raised twice.
            const std::string events = c.events;
            EXPECT_EQ(core.halted, events.find('h') != std::string::npos);
            EXPECT_EQ(core.aborted, events.find('a') != std::string::npos);
            EXPECT_EQ(core.undefinedCount, events.find('u') != std::string::npos ? 1u : 0u);
            EXPECT_EQ(core.softwareInterruptCount, events.find('s') != std::string::npos ? 1u : 0u);
            EXPECT_EQ(core.divisionByZeroCount, events.find('d') != std::string::npos ? 1u : 0u);
        }
    }
}

// Feeds encodings straight to the decoder, with no fetch and no assembler, and checks the name
// reported for an instruction that the simulator recognises but does not execute.
TEST(ARMInstructionSetSimulator, UnsupportedInstructionsNameThemselves)
{
    struct Row
    {
        K kind;
        bool thumb;
        std::uint32_t encoding;   // ARM word, or Thumb halfwords (first << 16 | second)
        // Empty means that the instruction is expected to execute: nothing is reported and the
        // core keeps running.
        const char *mnemonic;
    };
    const Row rows[] = {
        {K::ARM946, false, 0xE1C010F0, ""},           // strd r1, [r0]: executed, not unsupported
        {K::ARMv6, false, 0xE6600F91, "uqadd8"},
        {K::ARMv6, false, 0xE6BF0F31, "rev"},
        {K::ARMv6, false, 0xE1900F9F, "ldrex"},
        {K::ARMv6, false, 0xE7800011, "usada8"},
        {K::CortexM3, true, 0xF3BF8F4F, "dsb"},
        {K::CortexM3, true, 0xFAA0F080, "sel"},
        {K::CortexM3, true, 0xF3AF80F0, "dbg"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mnemonic);
        SimulatorTestCore core(r.kind);
        core.record.words[13] = 0x3000;
        if (r.thumb) {
            core.record.words[16] |= 0x01000000u;
            // No step() runs here, so the state it would provide is set by hand: the address of
            // the instruction, and r15 already past its 4 bytes.
            core.currentAddress = 0x1000;
            core.record.words[15] = 0x1004;
            // The first half sits in the upper 16 bits and must go in first: 0xF3BF8F4F is passed
            // as 0xF3BF, then 0x8F4F.
            core.decodeThumb(r.encoding >> 16);
            core.decodeThumb(r.encoding & 0xFFFF);
        } else {
            core.currentAddress = 0x1000;
            core.record.words[15] = 0x1004;
            core.decodeARM(r.encoding);
        }
        EXPECT_EQ(core.unsupported, r.mnemonic);
        // An unsupported instruction has to stop the core as well as name itself; the row with the
        // empty name must do neither.
        EXPECT_EQ(core.halted, r.mnemonic[0] != 0);
        // The halt leaves r15 at the next instruction, unlike BKPT in the table above, which stays
        // at its own address.
        EXPECT_EQ(core.record.words[15], 0x1004u);
    }
}

TEST(ARMInstructionSetSimulator, RegisterViews)
{
    SimulatorTestCore core(K::ARM7TDMI);
    // In ARM state r15 reads as the address of the current instruction plus 8, so 0x2008, and the
    // second argument makes no difference to it.
    core.currentAddress = 0x2000;
    core.record.words[16] = ARMMode::SVC;
    EXPECT_EQ(core.readRegister(15, false), 0x2008u);
    EXPECT_EQ(core.readRegister(15, true), 0x2008u);
    // Index 17 with true selects the SPSR of the current mode. In Supervisor mode that is word 27;
    // in User mode, which has no SPSR, the same read gives 0 and not the value left in word 27.
    core.record.words[27] = 0x1234;
    EXPECT_EQ(core.readRegister(17, true), 0x1234u);
    core.record.words[16] = ARMMode::User;
    EXPECT_EQ(core.readRegister(17, true), 0u);
    core.record.words[16] = ARMMode::IRQ;
    // With true, register 13 means the copy of the current mode, which for IRQ is word 31; with
    // false it is the User copy in word 13. Different values show that neither write touches the
    // other's word.
    core.writeRegister(13, 0x55, true);
    core.writeRegister(13, 0x66, false);
    EXPECT_EQ(core.record.words[31], 0x55u);
    EXPECT_EQ(core.record.words[13], 0x66u);
    // The argument counts as a truth value, so having only the top bit set must still set Z;
    // keeping just the low bits of it would lose the flag.
    core.setZ(0x80000000u);
    EXPECT_TRUE(core.flagZ());
    // IT state: 0x18 runs one instruction under NE and ends; 0x04 gives EQ and then 0x08.
    SimulatorTestCore m3(K::CortexM3);
    // The xPSR splits the IT state: its bits 1 and 0 lie at 26 and 25, its bits 7 to 2 at 15 to
    // 10. For 0x18 the low part is 0 and the high part 6, which gives 0x01001800.
    auto setIT = [&](std::uint32_t it) { m3.record.words[16] = 0x01000000u | ((it & 3) << 25) | ((it >> 2) << 10); };
    // Reverses that split, reading the word afresh on each call so that it shows what
    // thumbCondition() wrote back.
    auto it = [&] { std::uint32_t p = m3.record.words[16]; return ((p >> 25) & 3) | (((p >> 10) & 0x3F) << 2); };
    // The upper four bits of 0x18 are condition 1 and its low three bits are 0, which marks the
    // last instruction of the block, so the state is cleared.
    setIT(0x18);
    EXPECT_EQ(m3.thumbCondition(), 1u);
    EXPECT_EQ(it(), 0u);
    // The low three bits of 0x04 are not 0, so the block goes on: the low five bits shift left,
    // 00100 becoming 01000.
    setIT(0x04);
    EXPECT_EQ(m3.thumbCondition(), 0u);
    EXPECT_EQ(it(), 0x08u);
}

// Fetch counting over a flat word array.
class CountingPrefetch : public ARMPrefetchSimulator
{
public:
    bool fetchWord(std::uint32_t address, std::uint32_t &word) override
    {
        // Counted before the range check, so that refused fetches are part of the totals the test
        // compares.
        ++fetches;
        // The array holds 64 words, so 0x100 is the first address past its end; refusing there
        // leaves word unchanged.
        if (address >= 0x100)
            return false;
        word = memory[address / 4];
        return true;
    }
    bool fetchHalfword(std::uint32_t address, std::uint16_t &halfword) override
    {
        ++fetches;
        // address & 2 is 0 or 2, so the shift is 0 or 16: the lower address takes the low half of
        // the word, as in little-endian memory.
        halfword = std::uint16_t(memory[address / 4] >> (8 * (address & 2)));
        return address < 0x100;
    }
    std::uint32_t memory[64] = {};
    unsigned fetches = 0;
};

TEST(ARMPrefetchSimulator, QueueRefetchesOnlyOnBranches)
{
    CountingPrefetch p;
    // Each word holds its own index, so a fetched value tells which address it was read from:
    // address 0x20 gives 8.
    for (std::uint32_t i = 0; i < 64; ++i)
        p.memory[i] = i;
    std::uint32_t word = 0;
    EXPECT_TRUE(p.fetch(true, 0, word));
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(p.fetches, 4u);   // refill of three, then the one after
    // A store into the next instruction is not seen by it, but by the one after.
    p.memory[1] = 0x111;
    // Word 1 is already queued when these stores happen, so the fetch at 4 still returns 1. Word 2
    // is not read until after them, so the fetch at 8 returns 0x222.
    p.memory[2] = 0x222;
    EXPECT_TRUE(p.fetch(true, 4, word));
    EXPECT_EQ(word, 1u);
    EXPECT_TRUE(p.fetch(true, 8, word));
    EXPECT_EQ(word, 0x222u);
    // Two sequential fetches cost one memory read each, 4 + 2 = 6; a refill on either of them
    // would raise the count.
    EXPECT_EQ(p.fetches, 6u);
    // A branch elsewhere refills; a refused fetch reports false.
    EXPECT_FALSE(p.fetch(true, 0x100, word));
    // The jump from 8 to 0x100 is not sequential, so it costs a full 4 reads again although they
    // lead to a refusal.
    EXPECT_EQ(p.fetches, 10u);
    // After the refusal the queue must recover at a new address and with the other value of the
    // first argument. The expected 8 is the low half of the word at 0x20.
    EXPECT_TRUE(p.fetch(false, 0x20, word));
    EXPECT_EQ(word, 8u);
}

} // namespace
