#pragma once
// The hardware target under test: the FT2232 engine over a link into the modelled adapter's MPSSE,
// in front of a modelled scan chain.

#include "target/HDataLink.h"
#include "target/jtag/FT2232JTAGEngine.h"
#include "target/jtag/TellwynARMTargetInterface.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/MpsseModel.h"

#include <cstring>
#include <memory>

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

class ModelTarget : public TellwynARMTargetInterface
{
public:
    ModelTarget(JtagChainModel &chain, DebugInterfaceType type)
        : TellwynARMTargetInterface(nullptr, QStringLiteral("model")), mpsse(chain)
    {
        mpsse.setResetPins({0x0100, true}, {0x0200, true});
        setDebugInterfaceType(type);
    }
    ~ModelTarget() override
    {
        if (isConnected())
            disconnect();
    }

    void identifyTarget() override
    {
        JTAGConfig config;
        getJTAGConfig(config);
        fillFT2232JTAGEngine(&engine(), config, modelPins(), std::make_unique<MpsseLink>(mpsse));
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
    bool engineOpen = false;
};
