#pragma once

#include "target/jtag/tests/ports/ModelTarget.h"

#include "target/jtag/ARMDIDebugInterface.h"
#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/model/BoardLibrary.h"

#include "debugger/base/DebuggerBreakpoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

// An EmbeddedICE port test on a board whose memory holds, from 0: b 0x100. ARM at 0x100: mov r0,#0;
// add r0,r0,#1; b 0x104. Thumb at 0x200: movs r0,#0; adds r0,#1; b 0x202. At 0x300 an echo over the
// DCC: every word the host sends comes back plus one.
class EmbeddedICEBoardPort : public ModelBoardPort
{
protected:
    // Call through ASSERT_NO_FATAL_FAILURE.
    void loadBoard(const char *name)
    {
        board = std::make_unique<BoardLibrary>(
            BoardLibrary::pathIn(QStringLiteral(JTAGMODEL_BOARDS), QString::fromLatin1(name)));
        ASSERT_TRUE(board->ok()) << board->error().toStdString();
        put32(0, 0xEA00003E); // b 0x100
        put32(0x100, 0xE3A00000);
        put32(0x104, 0xE2800001);
        put32(0x108, 0xEAFFFFFD);
        put16(0x200, 0x2000);
        put16(0x202, 0x3001);
        put16(0x204, 0xE7FD);
        const std::uint32_t echo[] = {0xEE101E10, 0xE3110001, 0x0AFFFFFC, 0xEE110E10, 0xE2800001,
                                      0xEE101E10, 0xE3110002, 0x1AFFFFFC, 0xEE010E10, 0xEAFFFFF5};
        for (std::uint32_t i = 0; i < 10; ++i)
            put32(0x300 + 4 * i, echo[i]);
    }
    // The core alone on the chain, reset; the target connected over the test's engine and stopped.
    void connectCore(std::unique_ptr<Arm7TdmiTapModel> core, ARMTargetInterface::DebugInterfaceType type)
    {
        chain = std::make_unique<JtagChainModel>();
        arm = &chain->add(std::move(core));
        arm->resetCore();
        notCortexM = true;
        target = std::make_unique<ModelTarget>(*chain, type, GetParam());
        target->connect();
        target->stop(false);
    }
    ARMDIDebugInterface &port() { return *static_cast<ARMDIDebugInterface *>(target->debugInterface()); }
    ARMRegisters &regs() { return *target->registers(); }
    // Lets the core run a while (it runs one instruction per TCK cycle).
    void run(int cycles = 200)
    {
        for (int i = 0; i < cycles; ++i)
            chain->clock(false, false);
    }

    // Single steps through the ARM loop at 0x104 and the Thumb loop at 0x202.
    void expectStepsInArmAndThumb()
    {
        regs().setPc(0x104);
        regs().setRegisterValue(0, 9);
        port().singleStep();
        EXPECT_EQ(regs().pc(), 0x108u);
        EXPECT_EQ(regs().registerValue(0), 10u);
        port().singleStep();
        EXPECT_EQ(regs().pc(), 0x104u);

        regs().setPc(0x202);
        regs().setThumb(true);
        port().singleStep();
        EXPECT_EQ(regs().pc(), 0x204u);
        EXPECT_TRUE(regs().isThumb());
        EXPECT_EQ(regs().registerValue(0), 11u);
        port().singleStep();
        EXPECT_EQ(regs().pc(), 0x202u);
        EXPECT_TRUE(regs().isThumb());
    }
    // A hardware breakpoint in the ARM loop stops there and is the one hit. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void expectHardwareBreakpointStops()
    {
        ARMBreakpoint *hw = target->createBreakpoint(0x108, 1, 0, 0xFFFFFFFF, 1, BreakpointFlag::Execute, true).release();
        target->addBreakpoint(hw);
        regs().setPc(0x100);
        target->go();
        ASSERT_TRUE(pollUntilStopped());
        EXPECT_EQ(regs().pc(), 0x108u);
        EXPECT_EQ(target->breakpointSet().firstHit(), hw);
        target->removeBreakpoint(hw);
    }
    // 67 bytes written at a (set from offset), found on the board, read back and verified.
    void expectBlockRoundTrip(std::uint32_t a, std::uint32_t offset, std::uint8_t (&bytes)[67])
    {
        for (std::uint32_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = std::uint8_t(i * 13 + offset);
        target->writeBlock(a, sizeof bytes, bytes);
        EXPECT_EQ(boardBytes(a, sizeof bytes), std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));
        std::uint8_t back[sizeof bytes] = {};
        target->readBlock(a, sizeof bytes, back);
        EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0);
        EXPECT_TRUE(target->verifyBytes(a, sizeof bytes, bytes));
    }
    // The first two words of the ARM loop read as words.
    void expectArmLoopWords()
    {
        std::uint32_t w[2] = {};
        target->readUint32s(0x100, 2, w);
        EXPECT_EQ(w[0], 0xE3A00000u);
        EXPECT_EQ(w[1], 0xE2800001u);
    }
    // The echo at 0x300 running: every word sent over the DCC comes back plus one.
    void expectDccEcho(std::initializer_list<std::uint32_t> words)
    {
        regs().setPc(0x300);
        target->go();
        for (std::uint32_t word : words) {
            target->writeDCC(1, &word, 1000, false);
            std::uint32_t answer = 0;
            target->readDCC(1, &answer, 1000);
            EXPECT_EQ(answer, word + 1);
        }
    }

    Arm7TdmiTapModel *arm = nullptr;
};
