// The RPC loader channel over the boards' real RPC loader image, against a fake target that answers
// the loader's start and exit reports and carries out the library calls on host memory.
#include "HostMemoryTarget.h"

#include "target/ARM_DORRAT_RPC_MemoryInterface.h"

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"

#include "foundation/tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <map>

using hosttarget::HostMemoryTarget;

namespace {

const QString loaderPath = QStringLiteral(KESTRUN_STAGE_DIR "/targets/Generic_ARM7TDMI/RPCLoader.elf");

constexpr std::uint32_t Buffer = 0x40008000;
constexpr std::uint32_t Stack = 0x4000F000;
constexpr std::uint32_t Return = 0x4000C123;

class RPCTarget : public HostMemoryTarget
{
public:
    explicit RPCTarget(ElfImage &image)
    {
        memory.addRegion(0x40000000, 0x10000, 0);
        memory.addRegion(0, 0x10000, 0xFF);
        for (const char *name : {"dorrat_write", "dorrat_read", "dorrat_flush", "dorrat_erase", "dorrat_crc32",
                                 "dorrat_fill", "dorrat_erase_all"})
            names[image.findSymbol(QLatin1String(name))->value()] = QLatin1String(name);
        onGo = [this](HostMemoryTarget &) {
            ARMRegisters *r = registers();
            if (r->pc() == Return) {
                ++exits;
                r->setCurrentRegister(0, 1);
                r->setCurrentRegister(1, 0);
                r->setCurrentRegister(2, 1);
            } else {
                const std::vector<std::uint32_t> report = startReport;
                for (int i = 0; i < 4; ++i)
                    r->setCurrentRegister(i, report[i]);
                r->setCurrentRegister(13, Stack);
                r->setCurrentRegister(14, Return);
            }
            r->setCurrentRegister(3, ARM_DORRAT_RPC_MemoryInterface::LoaderTag);
            stopAt(r->pc());
        };
    }

    std::uint32_t executeFunction(std::uint32_t address, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2,
                                  std::uint32_t a3, std::uint32_t sp, int timeout) override
    {
        const QString name = names.value(address, QStringLiteral("?"));
        calls << QStringLiteral("%1 %2 %3 sp=%4 t=%5").arg(name).arg(a1, 0, 16).arg(a2).arg(sp, 0, 16).arg(timeout);
        std::vector<std::uint8_t> bytes;
        if (name == QLatin1String("dorrat_write")) {
            bytes.resize(a2);
            memory.read(a1, a2, bytes.data());
            memory.write(a0, a2, bytes.data());
        } else if (name == QLatin1String("dorrat_read")) {
            bytes.resize(a2);
            memory.read(a1, a2, bytes.data());
            memory.write(a0, a2, bytes.data());
        } else if (name == QLatin1String("dorrat_crc32")) {
            bytes.resize(a1);
            memory.read(a0, a1, bytes.data());
            return ~crc32(bytes.data(), a1);
        } else if (name == QLatin1String("dorrat_erase")) {
            writeUint32(a2, a0 & ~1023u);
            writeUint32(a3, 1024);
            return eraseStatus;
        }
        return 1;
    }

    QMap<std::uint32_t, QString> names;
    QStringList calls;
    std::vector<std::uint32_t> startReport{Buffer, Buffer + 4095, 0, 0};
    std::uint32_t eraseStatus = 1;
    int exits = 0;
};

class RPCLoaderTest : public ::testing::Test
{
protected:
    ElfDwarfFile image{Path(loaderPath), false};
    RPCTarget target{image.elfImage()};
};

TEST_F(RPCLoaderTest, WritesGoThroughTheAnnouncedBufferInChunksAndReadsFlushFirst)
{
    ARM_DORRAT_RPC_MemoryInterface channel(image, target);
    EXPECT_FALSE(channel.isDCCMode());
    channel.init(image.entryPoint(), false, 0);
    EXPECT_TRUE(channel.isRunning());
    EXPECT_EQ(channel.bufferSize(), 4096u);

    std::vector<std::uint8_t> data(20000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 13 + 5);
    channel.writeBytes(0x1000, 20000, data.data());
    QStringList writes = target.calls.filter(QStringLiteral("dorrat_write"));
    ASSERT_EQ(writes.size(), 5);
    EXPECT_EQ(writes[0], QStringLiteral("dorrat_write 40008000 4096 sp=4000f000 t=10000"));
    EXPECT_EQ(writes[4], QStringLiteral("dorrat_write 40008000 3616 sp=4000f000 t=10000"));

    target.calls.clear();
    std::vector<std::uint8_t> back(20000);
    channel.readBytes(0x1000, 20000, back.data());
    EXPECT_EQ(back, data);
    EXPECT_TRUE(target.calls.first().startsWith(QStringLiteral("dorrat_flush")));
    target.calls.clear();
    channel.readBytes(0x1000, 16, back.data());
    EXPECT_FALSE(target.calls.first().startsWith(QStringLiteral("dorrat_flush")));
    EXPECT_TRUE(channel.verifyBytes(0x1000, 20000, data.data()));
    data[7] ^= 1;
    EXPECT_FALSE(channel.verifyBytes(0x1000, 20000, data.data()));

    std::uint32_t start = 0, size = 0;
    channel.eraseBytes(0x1234, 10, &start, &size);
    EXPECT_EQ(start, 0x1000u);
    EXPECT_EQ(size, 1024u);
    target.eraseStatus = std::uint32_t(-2);
    EXPECT_EQ(failureOf([&] { channel.eraseBytes(0x1234, 10, &start, &size); }),
              "Memory erase operation failed: memory is locked");

    channel.terminate();
    channel.terminate();
    EXPECT_EQ(target.exits, 1);
    EXPECT_FALSE(channel.isRunning());
}

TEST_F(RPCLoaderTest, StartReportsAreChecked)
{
    struct Case
    {
        std::vector<std::uint32_t> report;
        std::string text;
    } cases[] = {
        {{Buffer, Buffer + 6, 0, 0}, "Loader communication buffer too small"},
        {{Buffer, Buffer - 64, 0, 0}, "Loader communication buffer too small"},
        {{Buffer, Buffer + 7, 0, 0}, "no failure"},
        {{0, Buffer, 1, 0}, "Loader error: geometry unknown"},
        {{std::uint32_t(-4), 0, 1, 0}, "Loader error: not enough memory to store geometry region information"},
        {{1, 0, 1, 0}, "DORRAT RPC loader has exited without starting server"},
        {{Buffer, Buffer + 64, 7, 0}, "Unknown DORRAT RPC loader tag"},
    };
    const char text[] = "geometry unknown";
    target.memory.write(Buffer, sizeof text, reinterpret_cast<const std::uint8_t *>(text));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        target.startReport = c.report;
        ARM_DORRAT_RPC_MemoryInterface channel(image, target);
        EXPECT_EQ(failureOf([&] { channel.init(image.entryPoint(), true, 5); }), c.text);
        EXPECT_EQ(channel.isRunning(), c.text == "no failure");
        if (c.text == "no failure") {
            EXPECT_EQ(channel.bufferSize(), 8u);
        }
    }
}

} // namespace
