// ADIv5 requests against a modelled debug port behind the simulated port: WAIT and ABORT, the
// access size, 1 KiB chunks, byte lanes and sticky errors, with and without other devices in the
// chain.
#include "driver/tests/RecordingPorts.h"
#include "driver/sim/SimulatedPort.h"
#include "target/jtag/tests/model/AdiV5DapModel.h"
#include "target/jtag/tests/model/JtagChainModel.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A bus of bytes, all 0 until written; [0x30000000, 0x30001000) answers with a bus error.
struct AdiBus
{
    std::map<std::uint32_t, std::uint8_t> bytes;
    static bool faulty(std::uint32_t address) { return (address >> 12) == 0x30000; }
    MemApBus bus()
    {
        return {[this](std::uint32_t a, unsigned size, std::uint32_t &v) {
                    v = 0;
                    for (unsigned i = 0; i < size; ++i)
                        v |= std::uint32_t(bytes[a + i]) << 8 * i;
                    return !faulty(a);
                },
                [this](std::uint32_t a, unsigned size, std::uint32_t v) {
                    if (faulty(a))
                        return false;
                    for (unsigned i = 0; i < size; ++i)
                        bytes[a + i] = std::uint8_t(v >> 8 * i);
                    return true;
                }};
    }
};

// Where the debug port sits: alone, or with a 5-bit device on its TDO or its TDI side.
enum class Layout { Alone, OtherNearTdo, OtherNearTdi };

struct AdiRig
{
    AdiBus memory;
    JtagChainModel chain;
    AdiV5DapModel *dap = nullptr;
    SimulatedPort port{chain};
    SimulatedPorts ports{port};
    WendrikDriver driver{ports};
    WendrikOpen open{driver};

    explicit AdiRig(Layout layout = Layout::Alone)
    {
        if (layout == Layout::OtherNearTdo)
            chain.addTap(5, 0);
        dap = &chain.add(std::make_unique<AdiV5DapModel>(memory.bus()));
        // the auto-increment ADIv5 guarantees, and no more
        dap->setTarWrap(0x400);
        if (layout == Layout::OtherNearTdi)
            chain.addTap(5, 0);
        const std::uint32_t irBefore = layout == Layout::OtherNearTdo ? 5 : 0;
        const std::uint32_t irAfter = layout == Layout::OtherNearTdi ? 5 : 0;
        EXPECT_EQ(request(open, IOCTL_JTAG_CONNECT,
                          connectInput(0, 0, irBefore, irAfter, irBefore ? 1 : 0, irAfter ? 1 : 0), 4),
                  WendrikSuccess);
        request(open, IOCTL_JTAG_TAP_RESET, {});
        request(open, IOCTL_JTAG_SET_TMS, words({0}));
        request(open, IOCTL_JTAG_CLOCK, words({1}));
        request(open, IOCTL_JTAG_WRITE_IR, {11}); // APACC
    }

    // A memory write at address: the result word.
    std::int32_t write(std::uint32_t code, std::uint32_t address, const std::vector<std::uint8_t> &elements)
    {
        EXPECT_EQ(request(open, IOCTL_ADI_SET_ADDRESS, words({address})), WendrikSuccess);
        std::vector<std::uint8_t> out;
        EXPECT_EQ(request(open, code, elements, 4, &out), WendrikSuccess);
        return out.size() == 4 ? std::int32_t(wendrikWord(out.data())) : -99;
    }
    // A memory read of length bytes: the bytes replied.
    std::vector<std::uint8_t> read(std::uint32_t code, std::uint32_t address, std::size_t length)
    {
        std::vector<std::uint8_t> out;
        EXPECT_EQ(request(open, code, words({address}), length, &out), WendrikSuccess);
        return out;
    }
    std::int32_t lastCount()
    {
        std::vector<std::uint8_t> out;
        EXPECT_EQ(request(open, IOCTL_ADI_GET_LAST_COUNT, {}, 4, &out), WendrikSuccess);
        return std::int32_t(wendrikWord(out.data()));
    }
    std::vector<std::uint8_t> memoryAt(std::uint32_t address, std::size_t length)
    {
        std::vector<std::uint8_t> b;
        for (std::size_t i = 0; i < length; ++i)
            b.push_back(memory.bytes[address + std::uint32_t(i)]);
        return b;
    }
};

std::vector<std::uint8_t> counting(std::size_t length, std::uint8_t first = 1)
{
    std::vector<std::uint8_t> b(length);
    for (std::size_t i = 0; i < length; ++i)
        b[i] = std::uint8_t(first + i);
    return b;
}

TEST(WendrikAdi, TransfersLandAtTheirAlignedAddressesAcrossKilobyteBoundaries)
{
    struct Case
    {
        const char *what;
        std::uint32_t write, read;
        std::uint32_t address, landsAt;
        std::size_t bytes;
    } cases[] = {
        // The debug port's address register counts within 1 KiB: 0x1000 and 0x1400 must be set anew.
        {"six bytes at 0xFFD", IOCTL_ADI_WRITE_BYTES, IOCTL_ADI_READ_BYTES, 0xFFD, 0xFFD, 6},
        {"words over 0x1400", IOCTL_ADI_WRITE_WORDS, IOCTL_ADI_READ_WORDS, 0x13F8, 0x13F8, 16},
        {"halfwords at an odd address start below it", IOCTL_ADI_WRITE_HALFWORDS, IOCTL_ADI_READ_HALFWORDS, 0x1001,
         0x1000, 6},
        {"halfwords over 0x2000", IOCTL_ADI_WRITE_HALFWORDS, IOCTL_ADI_READ_HALFWORDS, 0x1FFE, 0x1FFE, 4},
        {"words at 0x1002 start at 0x1000", IOCTL_ADI_WRITE_WORDS, IOCTL_ADI_READ_WORDS, 0x1002, 0x1000, 8},
        {"words over 0x3000", IOCTL_ADI_WRITE_WORDS, IOCTL_ADI_READ_WORDS, 0x2FF8, 0x2FF8, 16},
    };
    for (Layout layout : {Layout::Alone, Layout::OtherNearTdo, Layout::OtherNearTdi})
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", layout " << int(layout));
            AdiRig rig(layout);
            const unsigned size = c.write == IOCTL_ADI_WRITE_BYTES ? 1 : c.write == IOCTL_ADI_WRITE_HALFWORDS ? 2 : 4;
            const std::vector<std::uint8_t> data = counting(c.bytes);
            EXPECT_EQ(rig.write(c.write, c.address, data), std::int32_t(c.bytes / size));
            EXPECT_EQ(rig.memoryAt(c.landsAt, c.bytes), data);
            // Nothing went to the start of the block the address register wraps to.
            if (c.landsAt & 0x3FFu) {
                EXPECT_EQ(rig.memoryAt(c.landsAt & ~0x3FFu, 2), (std::vector<std::uint8_t>{0, 0}));
            }
            EXPECT_EQ(rig.read(c.read, c.address, c.bytes), data);
            EXPECT_EQ(rig.lastCount(), std::int32_t(c.bytes / size));
        }
}

TEST(WendrikAdi, AReadOfMoreThanAChunkPrimesEachChunk)
{
    AdiRig rig;
    std::vector<std::uint8_t> data = counting(4 * 1025, 7);
    for (std::size_t i = 0; i < data.size(); ++i)
        rig.memory.bytes[0x20000000 + std::uint32_t(i)] = data[i];
    EXPECT_EQ(rig.read(IOCTL_ADI_READ_WORDS, 0x20000000, data.size()), data);
    EXPECT_EQ(rig.lastCount(), 1025);
}

TEST(WendrikAdi, TheAccessSizeIsWrittenOnlyWhenItChanges)
{
    AdiRig rig;
    // CSW read twice (primed), TAR, DRW read twice (primed); one more for a CSW write.
    struct Step
    {
        std::uint32_t code;
        unsigned accesses;
    } steps[] = {{IOCTL_ADI_READ_WORDS, 6}, {IOCTL_ADI_READ_WORDS, 5}, {IOCTL_ADI_READ_BYTES, 6},
                 {IOCTL_ADI_READ_BYTES, 5}, {IOCTL_ADI_READ_HALFWORDS, 6}};
    for (const Step &s : steps) {
        const unsigned before = rig.dap->apAccesses;
        rig.read(s.code, 0x100, s.code == IOCTL_ADI_READ_WORDS ? 4 : s.code == IOCTL_ADI_READ_HALFWORDS ? 2 : 1);
        EXPECT_EQ(rig.dap->apAccesses - before, s.accesses) << std::hex << s.code;
    }
    EXPECT_EQ(rig.dap->csw() & 0x37, 0x11u);
}

TEST(WendrikAdi, StickyErrorsGiveMinusOneAndAreCleared)
{
    AdiRig rig;
    rig.memory.bytes[0x2FFFFFFC] = 0x11;
    EXPECT_EQ(rig.write(IOCTL_ADI_WRITE_WORDS, 0x2FFFFFF8, counting(16)), -1);
    EXPECT_EQ(rig.dap->ctrlStat() & AdiV5DapModel::stickyErr, 0u);
    // A read that ends in a sticky error replies nothing; the count tells why.
    EXPECT_TRUE(rig.read(IOCTL_ADI_READ_WORDS, 0x2FFFFFF8, 16).empty());
    EXPECT_EQ(rig.lastCount(), -1);
    EXPECT_EQ(rig.dap->ctrlStat() & AdiV5DapModel::stickyErr, 0u);
    // A write leaves the read's count alone; a good read sets it.
    EXPECT_EQ(rig.write(IOCTL_ADI_WRITE_BYTES, 0x100, counting(3)), 3);
    EXPECT_EQ(rig.lastCount(), -1);
    EXPECT_EQ(rig.read(IOCTL_ADI_READ_BYTES, 0x100, 3), counting(3));
    EXPECT_EQ(rig.lastCount(), 3);
}

TEST(WendrikAdi, ADebugPortThatAlwaysWaitsIsAbortedAndAPACCSelectedAgain)
{
    AdiRig rig;
    rig.dap->setWaitForever(true);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(request(rig.open, IOCTL_ADI_WRITE_REGISTER, words({0x4, 0x1234}), 4, &out), WendrikSuccess);
    EXPECT_EQ(out, words({0}));
    EXPECT_EQ(rig.dap->waitsAnswered, 100u);
    EXPECT_EQ(rig.dap->aborts, 1u);
    EXPECT_EQ(rig.dap->instruction(), 11u);
    std::size_t information = 0;
    ASSERT_EQ(request(rig.open, IOCTL_ADI_READ_REGISTER, words({0x4, 1}), 8, &out, &information), WendrikSuccess);
    EXPECT_EQ(information, 8u);
    EXPECT_EQ(out, words({0, 0}));
    EXPECT_EQ(rig.dap->aborts, 2u);
    // A memory write whose access size cannot be set replies 0, without a sticky check.
    EXPECT_EQ(rig.write(IOCTL_ADI_WRITE_WORDS, 0x100, counting(4)), 0);
    EXPECT_EQ(rig.dap->instruction(), 11u);
    // Once the port answers again the same open goes on.
    rig.dap->setWaitForever(false);
    ASSERT_EQ(request(rig.open, IOCTL_ADI_WRITE_REGISTER, words({0x4, 0x1234}), 4, &out), WendrikSuccess);
    EXPECT_EQ(out, words({1}));
    ASSERT_EQ(request(rig.open, IOCTL_ADI_READ_REGISTER, words({0x4, 1}), 8, &out), WendrikSuccess);
    EXPECT_EQ(out, words({0x1234, 1}));
}

} // namespace
