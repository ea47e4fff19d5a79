#pragma once

#include "target/jtag/TellwynARMTargetInterface.h"
#include "target/jtag/UsbDeviceRecord.h"

#include <cstdint>

// The target of the maker's own USB JTAG adapter. Three generations share one vendor identifier: the
// first speaks 64-byte packets over raw pipes, the later two run the command protocol, one behind an
// FTDI chip and one over raw pipes. The target picks an attached adapter (by serial number when
// asked), opens it, checks that its firmware supports the core, clocking and chain, and reports it.
class ARMUSBLinvorTargetInterface : public TellwynARMTargetInterface
{
    Q_OBJECT
    Q_PROPERTY(QString connectToSerialNumber READ connectToSerialNumber WRITE setConnectToSerialNumber)
    Q_PROPERTY(QString connectedSerialNumber READ connectedSerialNumber)
    Q_PROPERTY(QString firmwareVariant READ firmwareVariant)
    Q_PROPERTY(QString interfaceInformation READ interfaceInformation)
    Q_PROPERTY(bool adaptiveClocking READ adaptiveClocking WRITE setAdaptiveClocking)

public:
    static constexpr std::uint16_t VendorId = 0x131B;
    enum Product : std::uint16_t { FirstGeneration = 2, FtdiGeneration = 3, PipeGeneration = 4 };

    explicit ARMUSBLinvorTargetInterface(QObject *parent);
    ~ARMUSBLinvorTargetInterface() override;

    QString pixmap() const override;
    bool supportsConnectionCheck() const override { return true; }
    bool isConnectionLost() override;
    std::uint32_t maximumWriteBytesSize() const override { return 8192; }
    void closeDebugInterface() override;
    std::unique_ptr<ARMDebugInterface> createDebugInterface(int type) override;
    void getJTAGConfig(JTAGConfig &config) override;

    QString connectToSerialNumber() const { return m_connectToSerialNumber; }
    void setConnectToSerialNumber(const QString &serial) { m_connectToSerialNumber = serial; }
    QString connectedSerialNumber() const { return m_connectedSerialNumber; }
    QString firmwareVariant() const { return m_firmwareVariant; }
    QString interfaceInformation() const { return m_interfaceInformation; }
    bool adaptiveClocking() const { return m_adaptiveClocking; }
    void setAdaptiveClocking(bool on);

    // The divider the frequency operation of a product chooses for hertz (1 to 255).
    static unsigned frequencyDivider(std::uint16_t product, std::uint32_t hertz);

private:
    // Opens the device with the engine of its generation: 1 opened, 0 not (reason in failure).
    int openDevice(const UsbDeviceRecord &device, const JTAGConfig &config, QString *failure);
    void checkCommandFirmware(int type, const char *identification);
    void checkPacketFirmware(int type, const JTAGConfig &config, const struct LinvorFirmwareInfo &info);
    void testRTCK(unsigned timeout);
    void closeEngine();

    QString m_connectToSerialNumber;
    QString m_connectedSerialNumber;
    QString m_firmwareVariant;
    QString m_interfaceInformation;
    bool m_adaptiveClocking = false;
    bool m_engineOpen = false;
};

// Gives the target factory the Linvor target's creator.
void registerLinvorTargetInterface();
