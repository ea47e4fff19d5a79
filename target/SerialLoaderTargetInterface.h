/*
 * Holds the port name, baud rate and bits setting of a serial loader as Qt properties, and
 * overrides the base class's factory for the data link.
 */
#pragma once

#include "target/LoaderTargetInterface.h"

// A boot loader behind a serial port.
class SerialLoaderTargetInterface : public LoaderTargetInterface
{
    Q_OBJECT
    Q_PROPERTY(QString port READ port WRITE setPort)
    Q_PROPERTY(int baudrate READ baudrate WRITE setBaudrate)
    Q_PROPERTY(int bits READ bits WRITE setBits)

public:
    explicit SerialLoaderTargetInterface(QObject *parent = nullptr);

    std::unique_ptr<HDataLink> createDataLink() override;

    QString port() const { return m_port; }
    void setPort(const QString &port) { m_port = port; }
    int baudrate() const { return m_baudrate; }
    void setBaudrate(int rate) { m_baudrate = rate; }
    int bits() const { return m_bits; }
    void setBits(int bits) { m_bits = bits; }

private:
    // These defaults stay in force until a setter replaces them; the setters store the value as
    // given.
    QString m_port = QStringLiteral("/dev/ttyS0");
    int m_baudrate = 9600;
    int m_bits = 8;
};
