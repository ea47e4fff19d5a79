#include "target/LoaderTargetInterface.h"

#include "target/HDataLink.h"

#include "foundation/HException.h"

#include <QThread>

#include <algorithm>
#include <vector>

namespace LoaderProtocol {

namespace {

// What each request calls itself in its failure texts, by tag.
const char *requestName(Tag tag)
{
    static constexpr const char *names[] = {"",  "connect", "disconnect", "memory write", "memory read",
                                            "memory erase", "memory erase all", "verify", "get loader info"};
    return names[tag];
}

void put32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

std::uint32_t get32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t get16(const std::uint8_t *p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

std::vector<std::uint8_t> header(Tag tag)
{
    std::vector<std::uint8_t> out{tag};
    put32(out, RequestKey);
    return out;
}

std::vector<std::uint8_t> rangeRequest(Tag tag, std::uint32_t address, std::uint32_t count)
{
    std::vector<std::uint8_t> out = header(tag);
    put32(out, address);
    put32(out, count);
    return out;
}

void send(HDataLink &link, const std::uint8_t *bytes, std::uint32_t count)
{
    // a request is sent in pieces the link's int count can hold
    while (count > 0) {
        const int piece = int(std::min<std::uint32_t>(count, 0x40000000));
        if (link.write(bytes, piece) != piece)
            throw HException("write timed out");
        bytes += piece;
        count -= std::uint32_t(piece);
    }
}

void send(HDataLink &link, const std::vector<std::uint8_t> &bytes)
{
    send(link, bytes.data(), std::uint32_t(bytes.size()));
}

void receive(HDataLink &link, std::uint8_t *bytes, std::uint32_t count)
{
    while (count > 0) {
        const int piece = int(std::min<std::uint32_t>(count, 0x40000000));
        if (link.read(bytes, piece) != piece)
            throw HException("hardware error: target JTAG adapter data link read timed out");
        bytes += piece;
        count -= std::uint32_t(piece);
    }
}

// The 2-byte reply of a request: its tag, then a result that is not 0.
void checkReply(Tag tag, const std::uint8_t reply[2])
{
    if (reply[0] != 255 - tag)
        throw HException(std::string(requestName(tag)) + " failed, unexpected tag returned");
    if (reply[1] == 0)
        throw HException(std::string(requestName(tag)) + " failed");
}

void simpleRequest(HDataLink &link, Tag tag, const std::vector<std::uint8_t> &request)
{
    send(link, request);
    std::uint8_t reply[2];
    receive(link, reply, 2);
    checkReply(tag, reply);
}

} // namespace

void connectLoader(HDataLink &link)
{
    const std::vector<std::uint8_t> request = header(Connect);
    for (int attempt = 1;; ++attempt) {
        link.purge();
        send(link, request);
        std::uint8_t reply[2];
        receive(link, reply, 2);
        checkReply(Connect, reply);
        if (reply[1] != Busy)
            return;
        if (attempt == ConnectAttempts)
            throw HException("connect failed");
        QThread::msleep(busyPauseMs);
    }
}

void disconnectLoader(HDataLink &link)
{
    send(link, header(Disconnect));
    std::uint8_t reply[2];
    receive(link, reply, 2);
    link.purge();
    checkReply(Disconnect, reply);
}

void writeLoaderMemory(HDataLink &link, std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    send(link, rangeRequest(MemoryWrite, address, count));
    send(link, data, count);
    std::uint8_t reply[2];
    receive(link, reply, 2);
    checkReply(MemoryWrite, reply);
}

void readLoaderMemory(HDataLink &link, std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    simpleRequest(link, MemoryRead, rangeRequest(MemoryRead, address, count));
    receive(link, data, count);
}

bool verifyLoaderMemory(HDataLink &link, std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    send(link, rangeRequest(Verify, address, count));
    const std::uint32_t expected = crc32(data, count);
    std::uint8_t reply[6];
    receive(link, reply, 6);
    return get32(reply + 2) == expected;
}

void eraseLoaderMemory(HDataLink &link, std::uint32_t address, std::uint32_t count)
{
    simpleRequest(link, MemoryErase, rangeRequest(MemoryErase, address, count));
}

void eraseAllLoaderMemory(HDataLink &link)
{
    send(link, header(MemoryEraseAll));
    std::uint8_t reply[4];
    receive(link, reply, 4);
    checkReply(MemoryEraseAll, reply);
}

LoaderInfo getLoaderInfo(HDataLink &link)
{
    send(link, header(GetLoaderInfo));
    std::uint8_t reply[LoaderInfoReplySize];
    receive(link, reply, LoaderInfoReplySize);
    if (reply[0] != 255 - GetLoaderInfo)
        throw HException("get loader info failed, unexpected tag returned");
    return decodeLoaderInfo(reply, LoaderInfoReplySize);
}

LoaderInfo decodeLoaderInfo(const std::uint8_t *reply, int size)
{
    LoaderInfo info;
    if (size >= 3)
        info.field1 = get16(reply + 1);
    if (size >= 5)
        info.field2 = get16(reply + 3);
    for (int i = 0; i < 7; ++i)
        if (size >= 9 + 4 * i)
            info.values[i] = get32(reply + 5 + 4 * i);
    if (size >= 35)
        info.majorVersion = get16(reply + 33);
    if (size >= 39)
        info.minorVersion = get16(reply + 37);
    // the text field runs to offset 80, but only what arrived of it is read
    const int textStart = 41;
    const int textEnd = std::min(size, textStart + 40);
    QByteArray text;
    for (int i = textStart; i < textEnd && reply[i] != 0; ++i)
        text.append(char(reply[i]));
    info.description = QString::fromLatin1(text);
    return info;
}

} // namespace LoaderProtocol

LoaderTargetInterface::LoaderTargetInterface(QObject *parent, const QString &name)
    : TargetInterface(TargetCapability::LoaderTarget, parent, name), TargetMemoryInterface(false, 4, true)
{
}

LoaderTargetInterface::~LoaderTargetInterface() = default;

HDataLink &LoaderTargetInterface::link()
{
    if (!m_link)
        throw HException("target interface not connected");
    return *m_link;
}

void LoaderTargetInterface::connect()
{
    std::unique_ptr<HDataLink> made = createDataLink();
    made->setTimeout(m_timeout);
    // the link counts as the connection only once the loader has answered
    LoaderProtocol::connectLoader(*made);
    m_link = std::move(made);
}

void LoaderTargetInterface::disconnect()
{
    if (!m_link)
        return;
    std::unique_ptr<HDataLink> closing = std::move(m_link);
    LoaderProtocol::disconnectLoader(*closing);
}

void LoaderTargetInterface::writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    LoaderProtocol::writeLoaderMemory(link(), address, count, data);
}

void LoaderTargetInterface::readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    LoaderProtocol::readLoaderMemory(link(), address, count, data);
}

bool LoaderTargetInterface::verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    return LoaderProtocol::verifyLoaderMemory(link(), address, count, data);
}

void LoaderTargetInterface::eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *erasedStart,
                                       std::uint32_t *erasedCount)
{
    LoaderProtocol::eraseLoaderMemory(link(), address, count);
    if (erasedStart)
        *erasedStart = address;
    if (erasedCount)
        *erasedCount = count;
}

void LoaderTargetInterface::eraseAll()
{
    LoaderProtocol::eraseAllLoaderMemory(link());
}
