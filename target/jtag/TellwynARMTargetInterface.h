#pragma once

#include "target/jtag/ARMHardwareTargetInterface.h"
#include "target/jtag/JTAGEngine.h"

#include "debugger/base/ARMETMInterface.h"

#include <cstdint>
#include <memory>

class PropertyClass;
class PropertyValue;

// The hardware target of every adapter driven through the system's own JTAG engine. The adapter
// classes derive from it, fill the engine and open it (from identifyTarget); this class turns the
// target's settings into the engine's configuration, makes the debug port of the core's kind, gives
// scripts raw scans through two 8192-bit buffers, sizes memory transfers by the clock divider and
// reaches the ETM (chain 6) and ETB (chain 0) registers.
class TellwynARMTargetInterface : public ARMHardwareTargetInterface, public ARMETMInterface
{
    Q_OBJECT
    Q_PROPERTY(uint jtagDivider READ jtagDivider WRITE setJTAGDivider)
    Q_PROPERTY(bool fastMemoryAccessesEnabled READ fastMemoryAccessesEnabled WRITE setFastMemoryAccessesEnabled)
    Q_PROPERTY(QString interfaceVersion READ interfaceVersion)

public:
    static constexpr unsigned ScanBufferBits = 8192;

    TellwynARMTargetInterface(QObject *parent, const QString &name);
    ~TellwynARMTargetInterface() override;

    static PropertyClass *jtagDividerDefinition();

    PropertyValue *findChild(const PropertyClass *definition) const override;
    PropertyClass *propertyDefinition(const QString &property) const override;
    void connect() override;
    void disconnect() override;
    std::uint32_t maximumWriteBytesSize() const override;
    std::uint32_t maximumProgramSize() const override;
    std::uint32_t maximumReadBlockSize() const override;
    std::uint32_t maximumReadBytesSize() const override;
    std::uint32_t maximumFillSize() const override;
    std::uint32_t maximumEraseSize() const override;
    std::uint32_t maximumVerifySize() const override;

    void selectDevice(std::uint32_t postIR, std::uint32_t preIR, std::uint32_t postDR, std::uint32_t preDR) override;
    void packScanChain(std::uint32_t value, std::uint32_t from, std::uint32_t to) override;
    std::uint32_t unpackScanChain(std::uint32_t from, std::uint32_t to) override;
    void fillScanChain(std::uint32_t bit, std::uint32_t from, std::uint32_t to) override;
    void scanIR(std::uint32_t bitCount, std::uint32_t scanCount) override;
    void scanDR(std::uint32_t bitCount, std::uint32_t scanCount) override;
    bool fastMemoryAccessesEnabled() const override { return m_fastMemoryAccessesEnabled; }
    std::unique_ptr<ARMDebugInterface> createDebugInterface(int type) override;
    void setMaximumJTAGFrequency(std::uint32_t hertz) override;

    virtual bool supportsETB() { return true; }
    virtual int setJTAGPadding(std::uint32_t postIR, std::uint32_t preIR, std::uint32_t postDR, std::uint32_t preDR);
    virtual int restoreJTAGConfig();
    virtual void getJTAGConfig(JTAGConfig &config);

    // ARMETMInterface: 7-bit addresses on scan chain 6.
    std::uint32_t readETMRegister(std::uint32_t number) override;
    void writeETMRegister(std::uint32_t number, std::uint32_t value) override;

    uint jtagDivider() const { return m_jtagDivider; }
    void setJTAGDivider(uint divider);
    void setFastMemoryAccessesEnabled(bool enabled);
    QString interfaceVersion() const { return m_interfaceVersion; }
    JTAGEngine &engine() { return m_engine; }

    // Throws message, followed by ": " and the engine's reason when it left one (which is cleared).
    [[noreturn]] void throwOpenError(const std::string &message);

private:
    // Bits of a script scan must lie inside the buffers.
    static void checkScan(std::uint32_t bitCount, std::uint32_t scanCount);

    JTAGEngine m_engine;
    uint m_jtagDivider = 1;
    bool m_fastMemoryAccessesEnabled = false;
    QString m_interfaceVersion;
    std::unique_ptr<PropertyValue> m_dividerValue;
    std::uint8_t m_scanOut[ScanBufferBits / 8] = {};
    std::uint8_t m_scanIn[ScanBufferBits / 8] = {};
};

// The Embedded Trace Buffer registers (7-bit addresses on scan chain 0), with the chain padding
// turned around while it exists.
class TellwynARMETBInterface
{
public:
    explicit TellwynARMETBInterface(TellwynARMTargetInterface *target);
    ~TellwynARMETBInterface();
    TellwynARMETBInterface(const TellwynARMETBInterface &) = delete;
    TellwynARMETBInterface &operator=(const TellwynARMETBInterface &) = delete;

    std::uint32_t readETBRegister(std::uint32_t index);
    void writeETBRegister(std::uint32_t index, std::uint32_t value);
    void readETBData(std::uint32_t count, std::uint32_t *words);

private:
    TellwynARMTargetInterface *m_target;
};
