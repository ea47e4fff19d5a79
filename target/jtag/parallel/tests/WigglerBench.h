#pragma once

#include "driver/WendrikService.h"
#include "driver/sim/SimulatedPort.h"
#include "target/jtag/parallel/ARMWigglerTargetInterface.h"
#include "target/jtag/parallel/WigglerJTAGEngine.h"

#include <QTemporaryDir>

#include <unistd.h>

#include <array>
#include <memory>

// The driver in this process: each link is one open on the driver.
class InProcessLink : public WigglerDriverLink
{
public:
    explicit InProcessLink(WendrikDriver &driver) : m_open(driver) {}
    std::uint32_t request(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                          std::size_t outLength, std::size_t *returned) override
    {
        return m_open.control(code, in, inLength, out, outLength, returned);
    }

private:
    WendrikOpen m_open;
};

// A modelled chain behind a simulated port, reached in process or through the service on a
// socket in a temporary folder (admitting this process's group), with its shared channel or without.
struct WigglerRig
{
    enum Road { InProcess, Socket, SocketOnly };

    explicit WigglerRig(JtagChainModel &chain, Road road = InProcess)
        : road(road), port(chain), ports(port), driver(ports),
          service(driver, dir.filePath(QStringLiteral("Wendrik 1.16")).toStdString(), getgid())
    {
        if (road != InProcess) {
            std::string error;
            started = service.start(&error);
        }
    }
    std::unique_ptr<WigglerDriverLink> open()
    {
        if (road == InProcess)
            return std::make_unique<InProcessLink>(driver);
        return openWendrikSocket(service.socketPath(), road == Socket);
    }

    Road road;
    QTemporaryDir dir;
    SimulatedPort port;
    SimulatedPorts ports;
    WendrikDriver driver;
    WendrikService service;
    bool started = true;
};

// The 20-pin cable's target over a rig, with the chain padding given here.
class WigglerModelTarget : public ARM20PinWigglerTargetInterface
{
public:
    WigglerModelTarget(WigglerRig &rig, DebugInterfaceType type) : ARM20PinWigglerTargetInterface(nullptr), rig(rig)
    {
        setDebugInterfaceType(type);
    }
    ~WigglerModelTarget() override
    {
        if (isConnected())
            disconnect();
    }
    void getJTAGConfig(JTAGConfig &config) override
    {
        ARM20PinWigglerTargetInterface::getJTAGConfig(config);
        config.postIR = padding[0];
        config.preIR = padding[1];
        config.postDR = padding[2];
        config.preDR = padding[3];
    }
    std::unique_ptr<WigglerDriverLink> openDriverLink() override { return rig.open(); }

    WigglerRig &rig;
    std::array<std::uint32_t, 4> padding{};
};
