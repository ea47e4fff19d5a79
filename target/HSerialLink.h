#pragma once

#include "target/HDataLink.h"

#include <QString>

#include <memory>

class QSerialPort;

// A serial port. Reads and writes wait at most the link's time-out for the rest of a request.
class HSerialLink : public HDataLink
{
public:
    // parity 0 none, 1 even, 2 odd; stopBits 0 one, 1 one and a half, 2 two. A name without a folder
    // is taken below /dev, and "COMn" stands for /dev/ttyS(n-1).
    HSerialLink(const QString &portName, int baudRate, int byteSize, int parity, int stopBits);
    ~HSerialLink() override;

    int read(std::uint8_t *buffer, int count) override;
    int write(const std::uint8_t *buffer, int count) override;
    void purge() override;
    void setTimeout(unsigned milliseconds) override;

    // The device path a port name opens.
    static QString devicePath(const QString &portName);
    static bool isSupportedBaudRate(int baudRate);

private:
    std::unique_ptr<QSerialPort> m_port;
};
