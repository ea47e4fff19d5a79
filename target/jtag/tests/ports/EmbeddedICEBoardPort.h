#pragma once

#include "target/jtag/tests/ports/ModelTarget.h"

#include "target/jtag/ARMDIDebugInterface.h"
#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/model/BoardLibrary.h"

#include <gtest/gtest.h>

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

    Arm7TdmiTapModel *arm = nullptr;
};
