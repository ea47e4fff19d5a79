// Code that changes under the simulator target once it has run: the program's own stores (ARM, and
// Thumb-2 with DSB and ISB), the debugger's writes during a stop, downloads over a program that ran,
// straight or through the board's RAM loader (flash erased and programmed by the loader); each must
// run the new bytes. Then programs that branch into memory the board does not have.
#include "RunTestSupport.h"

#include <gtest/gtest.h>

using runtest::reportingFailures;
using runtest::Session;

namespace {

struct Board
{
    const char *name;
    const char *architecture;
    const char *core;
    const char *debugInterface;
    const char *program; // smc_<program>[_b].elf
    std::uint32_t replaced; // r5: the value of the instruction the program stores over the call site
};

const Board ARM7 = {"Generic_ARM7TDMI", "v4T", "ARM7TDMI", "ARM7TDI", "arm", 2};
const Board CortexM3 = {"Generic_CortexM3", "v7M", "Cortex-M3", "ADIv5", "cm3", 0x1234};
const Board boards[] = {ARM7, CortexM3};

QString program(const Board &b, bool second = false)
{
    return QStringLiteral(SMC_PROGRAMS "/smc_") + QLatin1String(b.program) + (second ? QStringLiteral("_b") : QString())
           + QStringLiteral(".elf");
}

struct BoardSession : Session
{
    explicit BoardSession(const Board &b, const char *loader = nullptr)
        : Session(runtest::boardLibrary(b.name), b.architecture, b.core, b.debugInterface), board(b)
    {
        if (loader) {
            project.set("arm_simulator_run_target_loader", QStringLiteral("Yes"));
            project.set("arm_target_flash_loader_type", QStringLiteral("RAM Loader"));
            project.set("arm_target_flash_loader_file_path", runtest::boardFile(b.name, loader));
        }
        connect();
    }
    // Runs on past the barriers of the Thumb-2 program: the core stops after each DSB and ISB, as it
    // does not simulate them.
    bool goOn()
    {
        for (int stops = 0; stops < 3; ++stops) {
            try {
                return go();
            } catch (const HException &e) {
                const std::string text = e.message();
                if (text.find("does not simulate the dsb") == std::string::npos
                    && text.find("does not simulate the isb") == std::string::npos)
                    throw;
            }
        }
        return false;
    }
    // Downloads the program, resets and runs to "halt".
    void runToHalt(const QString &elf)
    {
        download(elf);
        target.breakpointSet().removeAll(false);
        breakAt(symbol("halt"));
        target.reset(true, false);
        ASSERT_TRUE(goOn());
        ASSERT_EQ(reg(15), symbol("halt"));
    }
    const Board &board;
};

std::string name(const Board &b)
{
    return b.program;
}

TEST(SelfModifyingCode, TheProgramsStoreOverCodeItHasRunRunsTheNewInstruction)
{
    for (const Board &b : boards) {
        SCOPED_TRACE(name(b));
        reportingFailures([&] {
            BoardSession s(b);
            s.runToHalt(program(b));
            EXPECT_EQ(s.reg(7), 0x11u);
            EXPECT_EQ(s.reg(4), 1u);         // fifty runs of the original
            EXPECT_EQ(s.reg(5), b.replaced); // then the stored instruction
            EXPECT_EQ(s.reg(6), b.replaced);
            if (&b == &boards[0]) {
                // The instruction queue: a store into the next instruction is not seen by it, one
                // two ahead is.
                EXPECT_EQ(s.reg(8), 1u);
                EXPECT_EQ(s.reg(11), 2u);
            }
        });
    }
}

TEST(SelfModifyingCode, ADebuggerWriteIntoCodeDuringAStopRunsTheNewBytes)
{
    struct Case
    {
        const Board *board;
        std::vector<std::uint8_t> site;    // over the call site, which has run 52 times
        std::vector<std::uint8_t> stopped; // over the instruction the stop is on
        int stoppedRegister;
        std::uint32_t siteValue;
    } cases[] = {
        // mov r0, #3 / mov r12, #0x5a
        {&boards[0], {0x03, 0x00, 0xA0, 0xE3}, {0x5A, 0xC0, 0xA0, 0xE3}, 12, 3},
        // movs r0, #0x56; nop (two 16-bit instructions over a 32-bit one) / movs r3, #0x5a
        {&boards[1], {0x56, 0x20, 0x00, 0xBF}, {0x5A, 0x23}, 3, 0x56},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(name(*c.board));
        reportingFailures([&] {
            BoardSession s(*c.board);
            s.download(program(*c.board));
            s.breakAt(s.symbol("patched"));
            s.breakAt(s.symbol("halt"));
            s.target.reset(true, false);
            ASSERT_TRUE(s.goOn());
            ASSERT_EQ(s.reg(15), s.symbol("patched"));
            EXPECT_EQ(s.reg(5), c.board->replaced);
            s.target.writeBytes(s.symbol("site"), std::uint32_t(c.site.size()), c.site.data());
            s.target.writeBytes(s.symbol("patched"), std::uint32_t(c.stopped.size()), c.stopped.data());
            ASSERT_TRUE(s.goOn());
            ASSERT_EQ(s.reg(15), s.symbol("halt"));
            EXPECT_EQ(s.reg(c.stoppedRegister), 0x5Au);
            EXPECT_EQ(s.reg(6), c.siteValue);
        });
    }
}

// The second build differs in an instruction in flash (r7) and in the call site in RAM (r4).
TEST(SelfModifyingCode, ADownloadOverAProgramThatRanRunsTheNewProgram)
{
    for (const char *loader : {static_cast<const char *>(nullptr), "RAMLoader.elf"}) {
        for (const Board &b : boards) {
            SCOPED_TRACE(name(b) + (loader ? " through the RAM loader" : " straight"));
            reportingFailures([&] {
                BoardSession s(b, loader);
                s.runToHalt(program(b));
                EXPECT_EQ(s.reg(7), 0x11u);
                EXPECT_EQ(s.reg(4), 1u);
                s.runToHalt(program(b, true));
                EXPECT_EQ(s.reg(7), 0x22u);
                EXPECT_EQ(s.reg(4), 3u);
                EXPECT_EQ(s.reg(5), b.replaced);
                // and back again, as an edit-download-run cycle does
                s.runToHalt(program(b));
                EXPECT_EQ(s.reg(7), 0x11u);
                EXPECT_EQ(s.reg(4), 1u);
            });
        }
    }
}

// A branch to 0x30000000, where neither board has memory: the ARM core takes the prefetch abort, the
// Cortex-M3 a BusFault escalated to HardFault; both with vector catch (the run stops on the vector)
// and into the program's own handler.
TEST(BadInput, ABranchIntoUnmappedMemoryTakesThePrefetchAbortOrTheHardFault)
{
    for (const Board &b : boards) {
        for (const bool caught : {true, false}) {
            SCOPED_TRACE(name(b) + (caught ? " vector catch" : " own handler"));
            reportingFailures([&] {
                BoardSession s(b);
                s.download(program(b));
                s.target.reset(true, false);
                const bool arm = &b == &boards[0];
                const std::uint32_t handler = s.symbol(arm ? "pabort_vector" : "hardfault");
                if (caught)
                    s.target.setVectorCatch(arm ? 1u << 3 : 1u << 8);
                else
                    s.breakAt(handler);
                s.target.registers()->setCurrentRegister(15, s.symbol("unmapped"));
                ASSERT_TRUE(s.goOn());
                EXPECT_EQ(s.reg(15), handler);
                if (caught) {
                    EXPECT_EQ(s.target.caughtException(), arm ? 1u << 3 : 1u << 8);
                }
                if (arm) {
                    EXPECT_EQ(s.reg(16) & 0xBFu, 0x97u); // abort mode, IRQ masked, ARM state (F kept)
                    EXPECT_EQ(s.reg(14), 0x30000004u);   // r14_abt
                } else {
                    EXPECT_EQ(s.reg(16) & 0x1FFu, 3u);              // HardFault
                    EXPECT_EQ(s.reg(14), 0xFFFFFFF9u);              // back to thread mode, main stack
                    EXPECT_EQ(s.word(s.reg(13) + 24), 0x30000000u); // the stacked PC: the failed fetch
                    EXPECT_EQ(s.word(0xE000ED24) & 0x2u, 0x2u);     // SHCSR BUSFAULTACT
                }
            });
        }
    }
}

// An exception taken between instructions that cannot stack its frame is no fault of the program:
// the run ends with the target's message and the session goes on.
TEST(BadInput, AnInterruptWhoseStackFrameFallsOutsideMemoryEndsTheRunWithTheMessage)
{
    reportingFailures([] {
        BoardSession s(CortexM3);
        s.download(program(CortexM3));
        s.target.reset(true, false);
        // SP and the main stack pointer it stands for
        s.target.registers()->setCurrentRegister(13, 0x30000020u);
        s.target.registers()->setRegisterValue(ARMRegisterNumber::SpMain, 0x30000020u);
        s.target.raiseInterrupt(15);
        try {
            const bool stopped = s.go(5000);
            ADD_FAILURE() << "the run did not fail (" << (stopped ? "it stopped" : "stopped by the test") << " at 0x"
                          << std::hex << s.reg(15) << ")";
        } catch (const HException &e) {
            EXPECT_EQ(e.message().rfind("Cannot run: the memory system refused the write to 0x", 0), 0u)
                << e.message();
        }
        s.target.registers()->setCurrentRegister(13, 0x20008000u);
        s.target.registers()->setRegisterValue(ARMRegisterNumber::SpMain, 0x20008000u);
        s.runToHalt(program(CortexM3));
        EXPECT_EQ(s.reg(5), CortexM3.replaced);
    });
}

} // namespace
