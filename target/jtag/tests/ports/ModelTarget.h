#pragma once
// The hardware target under test: the FT2232 engine over a link into the modelled adapter's MPSSE,
// in front of a modelled scan chain.

#include "debugger/breakpoints/JTAGBreakpointFactory.h"
#include "target/HDataLink.h"
#include "target/jtag/FT2232JTAGEngine.h"
#include "target/jtag/TellwynARMTargetInterface.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/MpsseModel.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Bytes to and from the modelled chip; it answers as soon as the commands arrive.
class MpsseLink : public HDataLink
{
public:
    explicit MpsseLink(MpsseModel &mpsse) : m_mpsse(mpsse) {}
    int read(std::uint8_t *buffer, int count) override { return int(m_mpsse.read(buffer, std::size_t(count))); }
    int write(const std::uint8_t *buffer, int count) override
    {
        m_mpsse.write(buffer, std::size_t(count));
        return count;
    }
    void purge() override { m_mpsse.purge(); }
    void setTimeout(unsigned milliseconds) override { m_timeout = milliseconds; }

private:
    MpsseModel &m_mpsse;
};

// The generic FT2232 layout: nTRST on ACBUS0 (0x0100), nSRST on ACBUS1 (0x0200).
inline FT2232PinLayout modelPins()
{
    FT2232PinLayout p;
    p.outputValue = 0x0308;
    p.outputDirection = 0x030B;
    p.trstMask = 0x0100;
    p.srstMask = 0x0200;
    return p;
}

// The chain driven cycle by cycle through the four wire primitives: the engine keeps every default
// of the bit-level fill.
struct BitLevelChain : JTAGAdapterData
{
    explicit BitLevelChain(JtagChainModel &chain) : chain(chain) {}
    JtagChainModel &chain;
    int tms = 0, tdi = 0, tdo = 0;

    static BitLevelChain *of(JTAGEngine *e) { return e->adapterData<BitLevelChain>(); }
    static void fill(JTAGEngine *e, JtagChainModel &chain)
    {
        fillJTAGEngineDefaults(e);
        e->adapter = std::make_unique<BitLevelChain>(chain);
        e->open = [](JTAGEngine *e, const void *, const JTAGConfig *config, char *) {
            e->storeConfig(*config);
            return 1;
        };
        e->close = [](JTAGEngine *) { return 1; };
        e->setTMS = [](JTAGEngine *e, int level) { of(e)->tms = level != 0; };
        e->setTDI = [](JTAGEngine *e, int level) { of(e)->tdi = level != 0; };
        e->clock = [](JTAGEngine *e) {
            BitLevelChain *c = of(e);
            c->tdo = c->chain.clock(c->tms, c->tdi);
        };
        e->readTDO = [](JTAGEngine *e) { return of(e)->tdo; };
        e->setNSRST = [](JTAGEngine *e, int level) { of(e)->chain.setSrst(level == 0); };
    }
};

class ModelTarget : public TellwynARMTargetInterface
{
public:
    // FT2232Fast: the FT2232 engine with fast memory accesses, as the FT2232 adapter targets have it.
    enum Backend { FT2232, BitLevel, FT2232Fast };

    ModelTarget(JtagChainModel &chain, DebugInterfaceType type, Backend backend = FT2232)
        : TellwynARMTargetInterface(nullptr, QStringLiteral("model")), mpsse(chain), chain(chain), backend(backend)
    {
        // The debugger's breakpoint kinds and next-address calculator, as the IDE has them.
        registerJTAGDebugSupport();
        mpsse.setResetPins({0x0100, true}, {0x0200, true});
        setDebugInterfaceType(type);
        setFastMemoryAccessesEnabled(backend == FT2232Fast);
    }
    ~ModelTarget() override
    {
        if (isConnected())
            disconnect();
    }

    // Chain padding (post IR, pre IR, post DR, pre DR) in place of the project's.
    void getJTAGConfig(JTAGConfig &config) override
    {
        TellwynARMTargetInterface::getJTAGConfig(config);
        config.postIR = padding[0];
        config.preIR = padding[1];
        config.postDR = padding[2];
        config.preDR = padding[3];
    }

    // The memory map's ranges, when a test gives some.
    const MemoryRangeList &memoryRanges() override { return ranges; }

    void identifyTarget() override
    {
        JTAGConfig config;
        getJTAGConfig(config);
        if (backend != BitLevel)
            fillFT2232JTAGEngine(&engine(), config, modelPins(), std::make_unique<MpsseLink>(mpsse));
        else
            BitLevelChain::fill(&engine(), chain);
        if (!engine().open(&engine(), nullptr, &config, nullptr))
            throwOpenError("Cannot open target interface");
        engineOpen = true;
        TellwynARMTargetInterface::identifyTarget();
    }
    void closeDebugInterface() override
    {
        if (engineOpen) {
            engine().close(&engine());
            engineOpen = false;
        }
        TellwynARMTargetInterface::closeDebugInterface();
    }

    MpsseModel mpsse;
    JtagChainModel &chain;
    Backend backend;
    bool engineOpen = false;
    std::array<std::uint32_t, 4> padding{};
    MemoryRangeList ranges;
};

inline const char *backendName(ModelTarget::Backend backend)
{
    return backend == ModelTarget::FT2232 ? "FT2232" : backend == ModelTarget::BitLevel ? "BitLevel" : "FT2232Fast";
}

// The message of the error action throws, or "(no error)".
inline std::string failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const HException &e) {
        return e.message();
    }
    return "(no error)";
}

// A port test over either backend: the board whose memory the modelled core sees, the chain, and
// the target under test; SetUp of the test fills them.
class ModelBoardPort : public ::testing::TestWithParam<ModelTarget::Backend>
{
protected:
    void TearDown() override { target.reset(); }

    void put16(std::uint32_t a, std::uint16_t v)
    {
        const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        board->memory().writeBytes(a, 2, b);
    }
    void put32(std::uint32_t a, std::uint32_t v)
    {
        const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
        board->memory().writeBytes(a, 4, b);
    }
    std::vector<std::uint8_t> boardBytes(std::uint32_t a, std::uint32_t n)
    {
        std::vector<std::uint8_t> v(n);
        board->memory().readBytes(a, n, v.data());
        return v;
    }
    // Polls as the debugger does until the target reports a stop.
    bool pollUntilStopped(int ms = 1000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            target->poll();
            if (target->targetState() == TargetInterface::Stopped)
                return true;
        }
        return false;
    }

    std::unique_ptr<BoardLibrary> board;
    std::unique_ptr<JtagChainModel> chain;
    std::unique_ptr<ModelTarget> target;
};
