#pragma once

#include "target/jtag/FT2232Adapter.h"
#include "target/jtag/TellwynARMTargetInterface.h"

// The targets of JTAG adapters built on an FT2232 chip, whose channel A runs the JTAG engine of
// FT2232JTAGEngine.h: the USB identifiers, the pin layout of the reset and indicator lines, the choice
// of one device when several are attached, and opening and closing the adapter. The subclasses only
// give their identifiers and pins.
class FTD2xxARMTargetInterface : public TellwynARMTargetInterface
{
    Q_OBJECT
    Q_PROPERTY(QString connectToSerialNumber READ connectToSerialNumber WRITE setConnectToSerialNumber)
    Q_PROPERTY(QString connectedSerialNumber READ connectedSerialNumber)

public:
    FTD2xxARMTargetInterface(const FT2232AdapterSettings &adapter, QObject *parent, const QString &name);
    ~FTD2xxARMTargetInterface() override;

    QString pixmap() const override;
    void flush() override;
    std::uint32_t maximumWriteBytesSize() const override { return FT2232TransferSize; }
    std::uint32_t maximumProgramSize() const override { return FT2232ProgramSize; }
    std::uint32_t maximumReadBlockSize() const override { return FT2232TransferSize; }
    std::uint32_t maximumReadBytesSize() const override { return FT2232TransferSize; }
    std::uint32_t maximumFillSize() const override { return FT2232TransferSize; }
    std::uint32_t maximumEraseSize() const override { return FT2232TransferSize; }
    std::uint32_t maximumVerifySize() const override { return FT2232ProgramSize; }
    // Opens the adapter, then identifies the core.
    void identifyTarget() override;
    void closeDebugInterface() override;

    QString connectToSerialNumber() const { return m_connectToSerialNumber; }
    void setConnectToSerialNumber(const QString &serial) { m_connectToSerialNumber = serial; }
    QString connectedSerialNumber() const { return m_connectedSerialNumber; }
    const FT2232AdapterSettings &adapter() const { return m_adapter; }

protected:
    FT2232AdapterSettings m_adapter;

private:
    bool m_engineOpen = false;
    QString m_connectToSerialNumber;
    QString m_connectedSerialNumber;
};

// The Olimex adapters: nTRST open drain or push-pull.
class OlimexARMUSBTargetInterface : public FTD2xxARMTargetInterface
{
    Q_OBJECT
    Q_PROPERTY(bool trstOpenDrain READ trstOpenDrain WRITE setTrstOpenDrain)

public:
    OlimexARMUSBTargetInterface(const FT2232AdapterSettings &adapter, QObject *parent, const QString &name);
    bool trstOpenDrain() const { return m_trstOpenDrain; }
    void setTrstOpenDrain(bool openDrain);

private:
    bool m_trstOpenDrain = true;
};

class OlimexARMUSBTinyTargetInterface : public OlimexARMUSBTargetInterface
{
    Q_OBJECT

public:
    explicit OlimexARMUSBTinyTargetInterface(QObject *parent);
};

class OlimexARMUSBOCDTargetInterface : public OlimexARMUSBTargetInterface
{
    Q_OBJECT

public:
    explicit OlimexARMUSBOCDTargetInterface(QObject *parent);
};

class AmontecJTAGkeyTargetInterface : public FTD2xxARMTargetInterface
{
    Q_OBJECT
    Q_PROPERTY(bool trstOpenDrain READ trstOpenDrain WRITE setTrstOpenDrain)
    Q_PROPERTY(bool srstOpenDrain READ srstOpenDrain WRITE setSrstOpenDrain)

public:
    explicit AmontecJTAGkeyTargetInterface(QObject *parent);
    bool trstOpenDrain() const { return m_trstOpenDrain; }
    void setTrstOpenDrain(bool openDrain);
    bool srstOpenDrain() const { return m_srstOpenDrain; }
    void setSrstOpenDrain(bool openDrain);

private:
    bool m_trstOpenDrain = true;
    bool m_srstOpenDrain = true;
};

// Every field of the pin layout and the identifiers as text properties.
class GenericFT2232TargetInterface : public FTD2xxARMTargetInterface
{
    Q_OBJECT
    Q_PROPERTY(QString outputValue READ outputValue WRITE setOutputValue)
    Q_PROPERTY(QString outputDirection READ outputDirection WRITE setOutputDirection)
    Q_PROPERTY(QString trstMask READ trstMask WRITE setTrstMask)
    Q_PROPERTY(QString trstXORMask READ trstXORMask WRITE setTrstXORMask)
    Q_PROPERTY(QString srstMask READ srstMask WRITE setSrstMask)
    Q_PROPERTY(QString srstXORMask READ srstXORMask WRITE setSrstXORMask)
    Q_PROPERTY(QString connectedLedMask READ connectedLedMask WRITE setConnectedLedMask)
    Q_PROPERTY(QString connectedLedXORMask READ connectedLedXORMask WRITE setConnectedLedXORMask)
    Q_PROPERTY(QString runningLedMask READ runningLedMask WRITE setRunningLedMask)
    Q_PROPERTY(QString runningLedXORMask READ runningLedXORMask WRITE setRunningLedXORMask)
    Q_PROPERTY(QString usbVid READ usbVid WRITE setUsbVid)
    Q_PROPERTY(QString usbPid READ usbPid WRITE setUsbPid)

public:
    explicit GenericFT2232TargetInterface(QObject *parent);

    QString outputValue() const { return ft2232FieldText(m_adapter.pins.outputValue); }
    QString outputDirection() const { return ft2232FieldText(m_adapter.pins.outputDirection); }
    QString trstMask() const { return ft2232FieldText(m_adapter.pins.trstMask); }
    QString trstXORMask() const { return ft2232FieldText(m_adapter.pins.trstXORMask); }
    QString srstMask() const { return ft2232FieldText(m_adapter.pins.srstMask); }
    QString srstXORMask() const { return ft2232FieldText(m_adapter.pins.srstXORMask); }
    QString connectedLedMask() const { return ft2232FieldText(m_adapter.pins.connectedLedMask); }
    QString connectedLedXORMask() const { return ft2232FieldText(m_adapter.pins.connectedLedXORMask); }
    QString runningLedMask() const { return ft2232FieldText(m_adapter.pins.runningLedMask); }
    QString runningLedXORMask() const { return ft2232FieldText(m_adapter.pins.runningLedXORMask); }
    QString usbVid() const { return ft2232IdentifierText(m_adapter.vendorId); }
    QString usbPid() const { return ft2232IdentifierText(m_adapter.productId); }
    // A text that is no number leaves the value as it was.
    void setOutputValue(const QString &text) { setPins16(text, &m_adapter.pins.outputValue); }
    void setOutputDirection(const QString &text) { setPins16(text, &m_adapter.pins.outputDirection); }
    void setTrstMask(const QString &text) { setMask(text, &m_adapter.pins.trstMask); }
    void setTrstXORMask(const QString &text) { setMask(text, &m_adapter.pins.trstXORMask); }
    void setSrstMask(const QString &text) { setMask(text, &m_adapter.pins.srstMask); }
    void setSrstXORMask(const QString &text) { setMask(text, &m_adapter.pins.srstXORMask); }
    void setConnectedLedMask(const QString &text) { setMask(text, &m_adapter.pins.connectedLedMask); }
    void setConnectedLedXORMask(const QString &text) { setMask(text, &m_adapter.pins.connectedLedXORMask); }
    void setRunningLedMask(const QString &text) { setMask(text, &m_adapter.pins.runningLedMask); }
    void setRunningLedXORMask(const QString &text) { setMask(text, &m_adapter.pins.runningLedXORMask); }
    void setUsbVid(const QString &text) { parseFT2232Identifier(text, &m_adapter.vendorId); }
    void setUsbPid(const QString &text) { parseFT2232Identifier(text, &m_adapter.productId); }

private:
    static void setPins16(const QString &text, std::uint16_t *field);
    static void setMask(const QString &text, std::uint32_t *field);
};

// Gives the target factory the creators of the four FT2232 adapter targets (once is enough).
void registerFT2232TargetInterfaces();
