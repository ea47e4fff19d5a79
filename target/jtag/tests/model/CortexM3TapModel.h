#pragma once

#include "target/jtag/tests/model/AdiV5DapModel.h"
#include "target/jtag/tests/model/CortexM3Model.h"

// A Cortex-M3 behind its JTAG-DP: the MEM-AP reaches the core's system bus, SRST resets the core,
// and the core runs while the chain is clocked.
class CortexM3TapModel : public AdiV5DapModel
{
public:
    explicit CortexM3TapModel(QuellinMemoryInterface &memory, std::uint32_t idcode = defaultIdcode)
        : AdiV5DapModel(MemApBus{[this](std::uint32_t a, unsigned s, std::uint32_t &v) { return m_core.busRead(a, s, v); },
                                 [this](std::uint32_t a, unsigned s, std::uint32_t v) { return m_core.busWrite(a, s, v); }},
                        idcode),
          m_core(memory)
    {
    }

    CortexM3Model &core() { return m_core; }
    void tick() override
    {
        AdiV5DapModel::tick();
        m_core.tick();
    }
    void systemReset(bool asserted) override { m_core.setResetLine(asserted); }

private:
    CortexM3Model m_core;
};
