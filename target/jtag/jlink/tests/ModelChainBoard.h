#pragma once
// What the emulated adapters run behind their wire protocols: a modelled board (one ARM7TDMI or one
// Cortex-M3 behind its JTAG-DP over a board's memory library) and the system's own bit-level JTAG
// engine driving its chain cycle by cycle, as an adapter's firmware drives the pins.

#include "target/jtag/JTAGADIv5Access.h"
#include "target/jtag/JTAGEngine.h"
#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

struct ModelChainPins : JTAGAdapterData
{
    explicit ModelChainPins(JtagChainModel &c) : chain(c) {}
    JtagChainModel &chain;
    int tms = 0, tdi = 0, tck = 0, tdo = 0;
    static ModelChainPins *of(JTAGEngine *e) { return e->adapterData<ModelChainPins>(); }
};

class ModelChainBoard
{
public:
    // spec: "arm7:<memory library>" or "cm3:<memory library>"; ok() tells whether it loaded.
    explicit ModelChainBoard(const QString &spec)
    {
        const int colon = spec.indexOf(QLatin1Char(':'));
        const QString core = spec.left(colon);
        if (colon < 0 || (core != QLatin1String("arm7") && core != QLatin1String("cm3")))
            return;
        m_board = std::make_unique<BoardLibrary>(spec.mid(colon + 1));
        if (!m_board->ok())
            return;
        if (core == QLatin1String("arm7")) {
            m_arm7 = &m_chain.add(std::make_unique<Arm7TdmiTapModel>(m_board->memory()));
            if (qEnvironmentVariableIsSet("JTAGMODEL_TRACE"))
                m_arm7->trace = [](const char *line) { std::fprintf(stderr, "%s\n", line); };
        } else {
            m_cm3 = &m_chain.add(std::make_unique<CortexM3TapModel>(m_board->memory()));
        }
        fillJTAGEngineDefaults(&m_engine);
        m_engine.adapter = std::make_unique<ModelChainPins>(m_chain);
        m_engine.setTMS = [](JTAGEngine *e, int level) { ModelChainPins::of(e)->tms = level != 0; };
        m_engine.setTDI = [](JTAGEngine *e, int level) { ModelChainPins::of(e)->tdi = level != 0; };
        m_engine.setTCK = [](JTAGEngine *e, int level) { ModelChainPins::of(e)->tck = level != 0; };
        m_engine.clock = [](JTAGEngine *e) {
            ModelChainPins *p = ModelChainPins::of(e);
            p->tdo = p->chain.clock(p->tms, p->tdi);
        };
        m_engine.readTDO = [](JTAGEngine *e) { return ModelChainPins::of(e)->tdo; };
        // the modelled target returns the clock as it gets it
        m_engine.readRTCK = [](JTAGEngine *e) { return ModelChainPins::of(e)->tck; };
        m_engine.setNSRST = [](JTAGEngine *e, int level) { ModelChainPins::of(e)->chain.setSrst(level == 0); };
        m_engine.setNTRST = [](JTAGEngine *e, int level) { ModelChainPins::of(e)->chain.setTrst(level == 0); };
        m_engine.flags = JTAGFlagThumb;
        m_engine.resetTAP(&m_engine);
        m_engine.runTestIdle(&m_engine);
    }
    ~ModelChainBoard() { dump(); }

    bool ok() const { return m_arm7 || m_cm3; }
    bool isArm7() const { return m_arm7 != nullptr; }
    JTAGEngine *engine() { return &m_engine; }
    JtagChainModel &chain() { return m_chain; }
    Arm7TdmiTapModel *arm7() { return m_arm7; }
    CortexM3TapModel *cortexM3() { return m_cm3; }
    QuellinMemoryInterface &memory() { return m_board->memory(); }
    // TCK cycles in Run-Test/Idle, the core running meanwhile.
    void idle(unsigned cycles)
    {
        for (unsigned i = 0; i < cycles; ++i)
            m_chain.clock(false, false);
    }
    // The Cortex-M3's JTAG-DP powered up, APACC in the instruction register.
    bool powerUpDap()
    {
        JTAGEngine *e = &m_engine;
        e->scanIR(e, JTAGDAP::DPACC);
        if (!e->writeDPAP(e, JTAGDAP::CTRL_STAT, 0x50000032))
            return false;
        for (int i = 0; i < 100; ++i) {
            std::uint32_t status = 0;
            if (e->readDPAP(e, JTAGDAP::CTRL_STAT, 1, &status) && (status & 0xA0000000) == 0xA0000000) {
                e->writeDPAP(e, JTAGDAP::SELECT, 0);
                e->scanIR(e, JTAGDAP::APACC);
                return true;
            }
        }
        return false;
    }
    // With dumpSpec "<file>:<address>:<size>" the board's memory in that range goes to the file.
    void setDump(const QString &dumpSpec) { m_dump = dumpSpec; }

private:
    void dump()
    {
        const QStringList d = m_dump.split(QLatin1Char(':'));
        if (d.size() != 3 || !m_board || !m_board->ok())
            return;
        bool okAddress = false, okSize = false;
        const std::uint32_t address = d[1].toUInt(&okAddress, 0), size = d[2].toUInt(&okSize, 0);
        QFile file(d[0]);
        if (!okAddress || !okSize || size > (16u << 20) || !file.open(QIODevice::WriteOnly))
            return;
        std::vector<std::uint8_t> bytes(size);
        m_board->memory().readBytes(address, size, bytes.data());
        file.write(reinterpret_cast<const char *>(bytes.data()), qint64(size));
    }

    std::unique_ptr<BoardLibrary> m_board;
    JtagChainModel m_chain;
    Arm7TdmiTapModel *m_arm7 = nullptr;
    CortexM3TapModel *m_cm3 = nullptr;
    JTAGEngine m_engine;
    QString m_dump;
};
