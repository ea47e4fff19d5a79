#pragma once

#include "target/jtag/ARMHardwareTargetInterface.h"
#include "target/jtag/jlink/JLinkLibrary.h"

#include "debugger/base/ARMETMInterface.h"

#include <cstdint>
#include <memory>

class PropertyClass;
class PropertyValue;

// The hardware target of J-Link adapters, reached only through the vendor library, which it loads at
// connect from the path the user set and unloads at disconnect. Its debug ports (ARM7/ARM9 and
// Cortex-M3) call the library; script scans go through the library's raw JTAG call.
class SeggerJLINKTargetInterface : public ARMHardwareTargetInterface, public ARMETMInterface
{
    Q_OBJECT
    Q_PROPERTY(QString DLLFileName READ dllFileName WRITE setDLLFileName)
    Q_PROPERTY(uint speed READ speed WRITE setSpeed)
    Q_PROPERTY(uint currentSpeed READ currentSpeed)
    Q_PROPERTY(QString compileDate READ compileDate)
    Q_PROPERTY(uint DLLVersion READ dllVersion)
    Q_PROPERTY(QString firmware READ firmware)
    Q_PROPERTY(uint FWVersion READ firmwareVersion)
    Q_PROPERTY(SeggerJLINK_TIF tif READ tif WRITE setTif)

public:
    enum SeggerJLINK_TIF { JTAG = 0, SWD = 1 };
    Q_ENUM(SeggerJLINK_TIF)

    static constexpr unsigned ScanBufferBytes = 1024;
    // Library versions above this one take the pad counts nearer TDO.
    static constexpr std::uint32_t ConfigJTAGVersion = 36600;

    explicit SeggerJLINKTargetInterface(QObject *parent);
    ~SeggerJLINKTargetInterface() override;

    static PropertyClass *dllFileNameDefinition();
    PropertyValue *findChild(const PropertyClass *definition) const override;
    PropertyClass *propertyDefinition(const QString &property) const override;

    void connect() override;
    void disconnect() override;
    std::unique_ptr<ARMDebugInterface> createDebugInterface(int type) override;
    void selectDevice(std::uint32_t postIR, std::uint32_t preIR, std::uint32_t postDR, std::uint32_t preDR) override;
    void packScanChain(std::uint32_t value, std::uint32_t first, std::uint32_t last) override;
    std::uint32_t unpackScanChain(std::uint32_t first, std::uint32_t last) override;
    void fillScanChain(std::uint32_t bit, std::uint32_t first, std::uint32_t last) override;
    void scanIR(std::uint32_t bitCount, std::uint32_t scanCount) override;
    void scanDR(std::uint32_t bitCount, std::uint32_t scanCount) override;
    void setMaximumJTAGFrequency(std::uint32_t hertz) override;
    bool fastMemoryAccessesEnabled() const override { return false; }

    std::uint32_t readETMRegister(std::uint32_t number) override;
    void writeETMRegister(std::uint32_t number, std::uint32_t value) override;

    // The loaded library, or "Target not connected".
    JLinkLibrary &library() const;
    bool libraryLoaded() const { return m_library != nullptr; }
    // The library reset of the debug ports: reset type and delay, reset, then the stop is awaited.
    void libraryReset(int type, std::uint32_t delay);
    // TMS 1,1,1,1,1,1,0 with TDI 0 and the sync: Test-Logic-Reset, then Run-Test/Idle.
    void rawTestLogicReset();
    const std::uint32_t *jtagPads() const { return m_jtagPads; }

    QString dllFileName() const { return m_dllFileName; }
    void setDLLFileName(const QString &path) { m_dllFileName = path; }
    uint speed() const { return m_speed; }
    void setSpeed(uint kHz) { m_speed = kHz; }
    uint currentSpeed() const;
    QString compileDate() const;
    uint dllVersion() const { return isConnected() && m_opened ? m_dllVersion : 0; }
    QString firmware() const;
    uint firmwareVersion() const;
    SeggerJLINK_TIF tif() const { return m_tif; }
    void setTif(SeggerJLINK_TIF tif) { m_tif = tif; }

private:
    void scan(bool ir, std::uint32_t bitCount, std::uint32_t scanCount);
    QString libraryPath() const;

    QString m_dllFileName;
    uint m_speed = 0;
    SeggerJLINK_TIF m_tif = JTAG;
    std::unique_ptr<JLinkLibrary> m_library;
    QString m_libraryPath;
    bool m_opened = false;
    std::uint32_t m_dllVersion = 0;
    std::uint32_t m_jtagPads[4] = {};
    std::uint8_t m_scanOut[ScanBufferBytes] = {};
    std::uint8_t m_scanIn[ScanBufferBytes] = {};
    std::unique_ptr<PropertyValue> m_dllFileNameValue;
};

// Gives the target factory the J-Link target's creator.
void registerJLinkTargetInterface();
