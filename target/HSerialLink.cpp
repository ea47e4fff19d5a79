#include "target/HSerialLink.h"

#include "foundation/HException.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSerialPort>

#include <algorithm>

namespace {

constexpr int baudRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600,
                             115200, 128000, 256000};

// The port never waits longer than this per request; longer time-outs are served by looping.
constexpr int RequestWaitMs = 1000;

QSerialPort::DataBits dataBits(int byteSize)
{
    switch (byteSize) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
    }
}

} // namespace

bool HSerialLink::isSupportedBaudRate(int baudRate)
{
    return std::find(std::begin(baudRates), std::end(baudRates), baudRate) != std::end(baudRates);
}

QString HSerialLink::devicePath(const QString &portName)
{
    if (portName.contains(QLatin1Char('/')))
        return portName;
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(portName);
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    return QStringLiteral("/dev/") + portName;
}

HSerialLink::HSerialLink(const QString &portName, int baudRate, int byteSize, int parity, int stopBits)
    : m_port(std::make_unique<QSerialPort>())
{
    m_timeout = 1000;
    const QString device = devicePath(portName);
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite))
        throw HException("Cannot open serial link " + device.toStdString() + ": " + m_port->errorString().toStdString());
    if (!isSupportedBaudRate(baudRate)) {
        m_port->close();
        throw HException("unsupported baud rate");
    }
    const bool ok = m_port->setBaudRate(baudRate) && m_port->setDataBits(dataBits(byteSize))
                    && m_port->setParity(parity == 1   ? QSerialPort::EvenParity
                                         : parity == 2 ? QSerialPort::OddParity
                                                       : QSerialPort::NoParity)
                    && m_port->setStopBits(stopBits == 1   ? QSerialPort::OneAndHalfStop
                                           : stopBits == 2 ? QSerialPort::TwoStop
                                                           : QSerialPort::OneStop)
                    && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        m_port->close();
        throw HException("Cannot set serial link communication state");
    }
    // a pseudo-terminal has no modem lines: a refusal here is no failure of the link
    m_port->setDataTerminalReady(false);
    m_port->setRequestToSend(false);
    m_port->clearError();
}

HSerialLink::~HSerialLink()
{
    if (m_port->isOpen())
        m_port->close();
}

int HSerialLink::read(std::uint8_t *buffer, int count)
{
    QElapsedTimer timer;
    timer.start();
    int done = 0;
    while (done < count) {
        if (m_port->bytesAvailable() == 0) {
            const qint64 left = qint64(m_timeout) - timer.elapsed();
            if (left < 0)
                break;
            m_port->waitForReadyRead(int(std::min<qint64>(std::max<qint64>(left, 1), RequestWaitMs)));
            if (m_port->error() != QSerialPort::NoError && m_port->error() != QSerialPort::TimeoutError)
                return -1;
            m_port->clearError();
            continue;
        }
        const qint64 got = m_port->read(reinterpret_cast<char *>(buffer) + done, count - done);
        if (got < 0)
            return -1;
        done += int(got);
    }
    return done;
}

int HSerialLink::write(const std::uint8_t *buffer, int count)
{
    const qint64 queued = m_port->write(reinterpret_cast<const char *>(buffer), count);
    if (queued < 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    while (m_port->bytesToWrite() > 0) {
        const qint64 left = qint64(m_timeout) - timer.elapsed();
        if (left < 0)
            break;
        if (!m_port->waitForBytesWritten(int(std::min<qint64>(std::max<qint64>(left, 1), RequestWaitMs)))) {
            if (m_port->error() != QSerialPort::NoError && m_port->error() != QSerialPort::TimeoutError)
                return -1;
            m_port->clearError();
        }
    }
    return int(queued - m_port->bytesToWrite());
}

void HSerialLink::purge()
{
    m_port->clear(QSerialPort::AllDirections);
}

void HSerialLink::setTimeout(unsigned milliseconds)
{
    m_timeout = milliseconds;
}
