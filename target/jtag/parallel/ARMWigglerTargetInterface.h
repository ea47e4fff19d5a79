#pragma once

#include "target/jtag/TellwynARMTargetInterface.h"
#include "target/jtag/parallel/WigglerDriverLink.h"

#include <QString>

// Targets of a Wiggler cable on a parallel port, driven through the parallel-port driver's
// requests; the two cables differ only in their pinout.
class ARMWigglerTargetInterface : public TellwynARMTargetInterface
{
    Q_OBJECT
    Q_PROPERTY(QString portName READ portName WRITE setPortName)
    Q_PROPERTY(QString portAddress READ portAddress)
    Q_PROPERTY(bool portSharing READ portSharing WRITE setPortSharing)
    Q_PROPERTY(bool invertNSRST READ invertNSRST WRITE setInvertNSRST)

public:
    static constexpr std::uint32_t TransferSize = 10240;

    ARMWigglerTargetInterface(int pinout, QObject *parent, const QString &name);
    ~ARMWigglerTargetInterface() override;

    QString pixmap() const override;
    std::uint32_t maximumWriteBytesSize() const override { return TransferSize; }
    std::uint32_t maximumProgramSize() const override { return TransferSize; }
    std::uint32_t maximumReadBlockSize() const override { return TransferSize; }
    std::uint32_t maximumReadBytesSize() const override { return TransferSize; }
    std::uint32_t maximumFillSize() const override { return TransferSize; }
    std::uint32_t maximumEraseSize() const override { return TransferSize; }
    std::uint32_t maximumVerifySize() const override { return TransferSize; }
    // Opens the driver, then identifies the core.
    void identifyTarget() override;
    void closeDebugInterface() override;

    QString portName() const { return m_portName; }
    void setPortName(const QString &name) { m_portName = name; }
    QString portAddress() const { return m_portAddress; }
    bool portSharing() const { return m_portSharing; }
    void setPortSharing(bool on) { m_portSharing = on; }
    bool invertNSRST() const { return m_invertNSRST; }
    void setInvertNSRST(bool on) { m_invertNSRST = on; }
    int pinout() const { return m_pinout; }
    // The configuration open sends: the target's, with the cable's flags.
    JTAGConfig openConfig();

protected:
    // Opens the road to the driver: its socket service.
    virtual std::unique_ptr<WigglerDriverLink> openDriverLink();

private:
    QString m_portName = QStringLiteral("LPT1");
    QString m_portAddress;
    bool m_portSharing = false;
    bool m_invertNSRST = true;
    int m_pinout;
    bool m_engineOpen = false;
};

class ARM20PinWigglerTargetInterface : public ARMWigglerTargetInterface
{
    Q_OBJECT

public:
    explicit ARM20PinWigglerTargetInterface(QObject *parent);
};

class ARM14PinWigglerTargetInterface : public ARMWigglerTargetInterface
{
    Q_OBJECT

public:
    explicit ARM14PinWigglerTargetInterface(QObject *parent);
};

// Gives the factory's wiggler20 and wiggler14 rows their creators.
void registerWigglerTargetInterfaces();
