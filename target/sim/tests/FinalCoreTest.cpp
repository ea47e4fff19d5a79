// The simulator target's cores run the handlers through their own handler tables, with their
// operations called directly: each instruction leaves the same registers and memory as on the core
// whose handlers are the virtual ones, the core's own overrides (exceptions, coprocessors, special
// registers) included.

#include "SimulatorTestMemories.h"

#include "target/sim/ARMThreadedSimulator.h"
#include "target/sim/CM3ThreadedSimulator.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iomanip>
#include <sstream>
#include <vector>

namespace {

// A library's memory: RAM at 0 and the system control space, byte by byte.
class RamLibrary final : public ByteLibrary
{
public:
    std::uint8_t *byte(std::uint32_t a) override
    {
        if (a < sizeof ram)
            return ram + a;
        if (a - 0xE000E000u < sizeof scs)
            return scs + (a - 0xE000E000u);
        return nullptr;
    }

    std::uint8_t ram[0x10000] = {};
    std::uint8_t scs[0x1000] = {};
};

} // namespace

TEST(FinalCores, ARMInstructionsLeaveTheStateOfTheVirtualHandlers)
{
    // One or two instructions at 0x1000, each run from the same state.
    const std::vector<std::vector<std::uint32_t>> programs = {
        {0xE2910001},             // adds r0, r1, #1
        {0xE0532004},             // subs r2, r3, r4
        {0xE1A05156},             // asr r5, r6, r1
        {0xE0010392},             // mul r1, r2, r3
        {0xE58F4008, 0xE59F5004}, // str r4, [pc, #8]; ldr r5, [pc, #4]
        {0xE92D001F, 0xE8BD00F0}, // push {r0-r4}; pop {r4-r7}
        {0xEF000012},             // svc 0x12 (the core's own handler)
        {0xE7F000F0},             // undefined (the core's own handler)
        {0xEE110F10},             // mrc p15, 0, r0, c1, c0, 0
        {0xEE010F10},             // mcr p15, 0, r0, c1, c0, 0
        {0xEE100E10},             // mrc p14 (debug channel status)
        {0xE121F001},             // msr cpsr_c, r1
        {0x0A000010},             // beq (not taken)
        {0xEB000010},             // bl
        {0xE12FFF17},             // bx r7 (to Thumb)
    };
    for (const auto &program : programs) {
        RamLibrary memory;
        ARMRegisters record;
        ARMThreadedSimulator target(memory, &record, 1, 3);
        RamQuellin reference(1, 3);
        target.reset();
        target.setRunning(true);
        for (ARMRegisters *r : {&record, &reference.record}) {
            for (int i = 0; i < 15; ++i)
                r->words[i] = 0x2000u + 0x111u * std::uint32_t(i);
            r->words[7] = 0x3001;
            r->words[13] = 0x8000;
            r->words[15] = 0x1000;
            r->words[16] = 0x6000001F;   // Z C, system mode
        }
        for (std::size_t i = 0; i < program.size(); ++i) {
            memory.put(0x1000 + 4 * std::uint32_t(i), program[i], 4);
            reference.put32(0x1000 + 4 * std::uint32_t(i), program[i]);
        }
        for (std::size_t i = 0; i < program.size(); ++i) {
            target.step();
            reference.step();
        }
        EXPECT_EQ(registerText(record), registerText(reference.record)) << std::hex << program[0];
        EXPECT_EQ(std::memcmp(memory.ram, reference.ram.data(), sizeof memory.ram), 0) << std::hex << program[0];
    }
}

TEST(FinalCores, CortexM3InstructionsLeaveTheStateOfTheVirtualHandlers)
{
    // Halfwords at 0x1000 (vector table, stack and handlers as RamCM3's), run to the last one.
    const std::vector<std::vector<std::uint16_t>> programs = {
        {0x1C48},                 // adds r0, r1, #1
        {0x2A05},                 // cmp r2, #5
        {0xB672},                 // cpsid i (the core's own handler)
        {0xF380, 0x8810},         // msr primask, r0 (the core's own handler)
        {0xF3EF, 0x8110},         // mrs r1, primask (the core's own handler)
        {0xDF00},                 // svc 0
        {0xDE00},                 // udf
        {0xB51F, 0xBC1E},         // push {r0-r4, lr}; pop {r1-r4}
        {0xF8D1, 0x2004},         // ldr.w r2, [r1, #4]
        {0xF000, 0xF802},         // bl
        {0xBF08, 0x2001},         // it eq; moveq r0, #1
        {0xFB92, 0xF3F4},         // sdiv r3, r2, r4
    };
    for (const auto &program : programs) {
        RamLibrary memory;
        RamCM3 reference;
        ARMRegisters record;
        // RamCM3's vector table, in the library's memory too.
        std::memcpy(memory.ram, reference.ram.data(), 0x100);
        CM3ThreadedSimulator target(memory, &record);
        target.reset();
        target.setRunning(true);
        for (ARMRegisters *r : {&record, &reference.record}) {
            for (int i = 0; i < 13; ++i)
                r->words[i] = 0x4000u + 0x44u * std::uint32_t(i);
            r->words[15] = 0x1000;
            r->words[16] = 0x41000000;   // Z, Thumb
        }
        std::uint32_t a = 0x1000;
        for (std::uint16_t h : program) {
            memory.put(a, h, 2);
            reference.put16(a, h);
            a += 2;
        }
        while ((record.words[15] & ~1u) < a && (record.words[15] & ~1u) >= 0x1000 && target.isRunning())
            target.step();
        while ((reference.record.words[15] & ~1u) < a && (reference.record.words[15] & ~1u) >= 0x1000
               && reference.running)
            reference.step();
        EXPECT_EQ(registerText(record), registerText(reference.record)) << std::hex << program[0];
        EXPECT_EQ(std::memcmp(memory.ram, reference.ram.data(), sizeof memory.ram), 0) << std::hex << program[0];
    }
}
