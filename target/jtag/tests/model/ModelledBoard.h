#pragma once

#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/jtag/tests/model/JtagChainModel.h"

#include <QString>

#include <cstdint>
#include <memory>

// The three-device chain the JTAG tests share: TAP 0 (nearest TDO) an ARM7TDMI over the
// Generic_ARM7TDMI board, TAP 1 a 5-bit IR device without IDCODE, TAP 2 a Cortex-M3's JTAG-DP over
// the Generic_CortexM3 board. targetsFolder is the installation layout's targets folder. With
// JTAGMODEL_TRACE set in the environment both cores trace to standard error.
class ModelledBoard
{
public:
    static constexpr unsigned arm7Tap = 0, paddingTap = 1, cortexM3Tap = 2;
    static constexpr unsigned paddingIrLength = 5;

    explicit ModelledBoard(const QString &targetsFolder);

    bool ok() const { return m_arm7Board.ok() && m_cm3Board.ok(); }
    QString error() const;

    JtagChainModel &chain() { return m_chain; }
    Arm7TdmiTapModel &arm7() { return *m_arm7; }
    CortexM3TapModel &cortexM3() { return *m_cm3; }
    // Writes bytes through each board's debugger access (flash included, as a download does).
    static void put32(QuellinMemoryInterface &memory, std::uint32_t address, std::uint32_t value);
    static void put16(QuellinMemoryInterface &memory, std::uint32_t address, std::uint16_t value);

private:
    BoardLibrary m_arm7Board;
    BoardLibrary m_cm3Board;
    JtagChainModel m_chain;
    Arm7TdmiTapModel *m_arm7 = nullptr;
    CortexM3TapModel *m_cm3 = nullptr;
};
