#include "target/SerialLoaderTargetInterface.h"

#include "target/HSerialLink.h"

SerialLoaderTargetInterface::SerialLoaderTargetInterface(QObject *parent)
    : LoaderTargetInterface(parent, QStringLiteral("Serial Loader Target Interface"))
{
    const QString group = QStringLiteral("Serial Port");
    setPropertyInfo(QStringLiteral("port"),
                    {group, QStringLiteral("Serial Port"), QStringLiteral("The serial port to use."), QString(),
                     QString()});
    setPropertyInfo(QStringLiteral("baudrate"),
                    {group, QStringLiteral("Baud Rate"), QStringLiteral("The baud rate to use."), QString(),
                     QString()});
    setPropertyInfo(QStringLiteral("bits"),
                    {group, QStringLiteral("Byte Size"),
                     QStringLiteral("The number of bits of a byte transmitted and received."), QString(), QString()});
    setPropertyInfo(QStringLiteral("timeout"),
                    {group, QStringLiteral("Timeout"),
                     QStringLiteral("The communication timeout value in milliseconds."), QString(), QString()});
}

std::unique_ptr<HDataLink> SerialLoaderTargetInterface::createDataLink()
{
    return std::make_unique<HSerialLink>(m_port, m_baudrate, m_bits, 0, 0);
}
