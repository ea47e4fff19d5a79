#pragma once

#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"

#include <QString>

#include <memory>

class HDataLink;

// What a boot loader tells of itself in its get-loader-info reply.
struct LoaderInfo
{
    std::uint16_t field1 = 0;
    std::uint16_t field2 = 0;
    std::uint32_t values[7] = {};
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
    QString description;
};

// The tagged packet protocol of a resident boot loader over a byte-stream link. Every request
// starts with its tag and the request key; every reply with 255 minus the tag.
namespace LoaderProtocol {
constexpr std::uint32_t RequestKey = 0x4B4C5244;
enum Tag : std::uint8_t {
    Connect = 1, Disconnect = 2, MemoryWrite = 3, MemoryRead = 4, MemoryErase = 5, MemoryEraseAll = 6,
    Verify = 7, GetLoaderInfo = 8
};
constexpr std::uint8_t Busy = 255;
constexpr int ConnectAttempts = 10;
constexpr int BusyPauseMs = 1000;
// The pause before asking a busy loader again; the fuzz target makes it none.
inline unsigned busyPauseMs = BusyPauseMs;
constexpr int LoaderInfoReplySize = 77;

void connectLoader(HDataLink &link);
void disconnectLoader(HDataLink &link);
void writeLoaderMemory(HDataLink &link, std::uint32_t address, std::uint32_t count, const std::uint8_t *data);
void readLoaderMemory(HDataLink &link, std::uint32_t address, std::uint32_t count, std::uint8_t *data);
bool verifyLoaderMemory(HDataLink &link, std::uint32_t address, std::uint32_t count, const std::uint8_t *data);
void eraseLoaderMemory(HDataLink &link, std::uint32_t address, std::uint32_t count);
void eraseAllLoaderMemory(HDataLink &link);
LoaderInfo getLoaderInfo(HDataLink &link);
// The record from the bytes of a reply that arrived, the tag first; fields past its end stay empty.
LoaderInfo decodeLoaderInfo(const std::uint8_t *reply, int size);
}

// A target with no debug access: a boot loader on the device answers the packet protocol over a
// data link that the subclass makes, and the system only writes, reads, verifies and erases memory.
class LoaderTargetInterface : public TargetInterface, public TargetMemoryInterface
{
    Q_OBJECT
    Q_PROPERTY(uint timeout READ timeout WRITE setTimeout)

public:
    LoaderTargetInterface(QObject *parent, const QString &name);
    ~LoaderTargetInterface() override;

    // TargetInterface
    void connect() override;
    void disconnect() override;
    bool isConnected() const override { return m_link != nullptr; }
    TargetMemoryInterface *loaderMemoryInterface() override { return this; }
    TargetMemoryInterface *memoryInterface() override { return this; }
    void reset(bool, bool) override {}
    void go() override {}
    void goFrom(std::uint32_t) override {}
    void step() override {}
    bool waitForStop(int, int, int) override { return false; }
    void loadLoader() override {}
    void unloadLoader() override {}
    virtual std::unique_ptr<HDataLink> createDataLink() = 0;

    // TargetMemoryInterface
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    bool verifyBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *erasedStart,
                    std::uint32_t *erasedCount) override;
    void eraseAll() override;
    std::uint32_t maximumProgramSize() const override { return 1024; }
    std::uint32_t maximumReadBlockSize() const override { return 1024; }
    std::uint32_t maximumReadBytesSize() const override { return 1024; }
    std::uint32_t maximumFillSize() const override { return 1024; }
    std::uint32_t maximumEraseSize() const override { return 10240; }
    std::uint32_t maximumVerifySize() const override { return 65536; }

    uint timeout() const { return m_timeout; }
    void setTimeout(uint milliseconds) { m_timeout = milliseconds; }
    HDataLink *dataLink() const { return m_link.get(); }

private:
    HDataLink &link();

    std::unique_ptr<HDataLink> m_link;
    uint m_timeout = 5000;
};
