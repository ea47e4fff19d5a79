#include "target/jtag/tests/model/ModelledBoard.h"

#include "target/sim/include/QuellinMemoryInterface.h"

#include <QtGlobal>

#include <cstdio>

ModelledBoard::ModelledBoard(const QString &targetsFolder)
    : m_arm7Board(BoardLibrary::pathIn(targetsFolder, QStringLiteral("Generic_ARM7TDMI"))),
      m_cm3Board(BoardLibrary::pathIn(targetsFolder, QStringLiteral("Generic_CortexM3")))
{
    if (!ok())
        return;
    m_arm7 = &m_chain.add(std::make_unique<Arm7TdmiTapModel>(m_arm7Board.memory()));
    m_chain.addTap(paddingIrLength, 0);
    m_cm3 = &m_chain.add(std::make_unique<CortexM3TapModel>(m_cm3Board.memory()));
    if (qEnvironmentVariableIsSet("JTAGMODEL_TRACE")) {
        auto toStderr = [](const char *line) { std::fprintf(stderr, "%s\n", line); };
        m_arm7->trace = toStderr;
        m_cm3->core().trace = toStderr;
    }
}

QString ModelledBoard::error() const
{
    return m_arm7Board.ok() ? m_cm3Board.error() : m_arm7Board.error();
}

void ModelledBoard::put32(QuellinMemoryInterface &memory, std::uint32_t address, std::uint32_t value)
{
    const std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                               std::uint8_t(value >> 24)};
    memory.writeBytes(address, 4, b);
}

void ModelledBoard::put16(QuellinMemoryInterface &memory, std::uint32_t address, std::uint16_t value)
{
    const std::uint8_t b[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    memory.writeBytes(address, 2, b);
}
