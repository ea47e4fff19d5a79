// The device's requests at byte level: buffer checks, the port claim, the two cable drivers' port
// accesses and the data-register levels.
#include "driver/tests/RecordingPorts.h"
#include "driver/sim/SimulatedPort.h"
#include "target/jtag/tests/model/JtagChainModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Device
{
    RecordingPorts ports;
    WendrikDriver driver{ports};
    WendrikOpen open{driver};
    RecordingPort &port = ports.port;

    WendrikStatus connect(std::uint8_t flags = 0, std::uint8_t repeat = 0)
    {
        return request(open, IOCTL_JTAG_CONNECT, connectInput(flags, repeat), 4);
    }
};

TEST(WendrikRequests, BuffersTooShortOrCodesUnknownAreInvalidAndTouchNoPort)
{
    Device d;
    ASSERT_EQ(d.connect(), WendrikSuccess);
    d.port.writes.clear();
    struct Case
    {
        std::uint32_t code;
        std::size_t in, out;
    } cases[] = {
        {0x9C406410, 4, 4},                   // function 0x904 unused
        {0x9C40642C, 4, 4},                   // 0x90B
        {0x9C406458, 4, 4},                   // 0x916
        {0x9C40645C, 4, 4},                   // 0x917
        {0x9C406405, 0, 0},                   // a known function with transfer type 1
        {0x12345678, 0, 0},
        {IOCTL_JTAG_SET_TDI, 3, 0},
        {IOCTL_JTAG_CLOCK, 0, 0},
        {IOCTL_JTAG_GET_TDO, 0, 3},
        {IOCTL_JTAG_WRITE_IR, 0, 0},
        {IOCTL_ARM_WRITE_CHAIN1, 7, 0},
        {IOCTL_ARM_READ_ICE_REGISTER, 4, 3},
        {IOCTL_ARM_DCC_WRITE, 8, 0},
        {IOCTL_XSCALE_WRITE_DCSR, 11, 0},
        {IOCTL_XSCALE_LOAD_IC, 3, 0},
        {IOCTL_JTAG_SCAN, 19, 0},
        {IOCTL_JTAG_GET_VERSION, 0, 33},
        {IOCTL_ADI_READ_REGISTER, 8, 7},
        {IOCTL_ADI_WRITE_WORDS, 8, 3},
        {IOCTL_ADI_READ_WORDS, 3, 8},
        {IOCTL_JTAG_CONFIGURE, 19, 0},
        {IOCTL_JTAG_CONNECT, 31, 4},          // this open holds the port already: busy, below
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << " in " << c.in << " out " << c.out);
        std::size_t information = 99;
        const WendrikStatus s = request(d.open, c.code, std::vector<std::uint8_t>(c.in, 0), c.out, nullptr, &information);
        EXPECT_EQ(s, c.code == IOCTL_JTAG_CONNECT ? WendrikBusy : WendrikInvalidParameter);
        EXPECT_EQ(information, 0u);
    }
    EXPECT_TRUE(d.port.writes.empty());
    EXPECT_EQ(d.port.reads, 0u);
}

TEST(WendrikRequests, RawScanMustHoldEveryBitItShifts)
{
    Device d;
    ASSERT_EQ(d.connect(), WendrikSuccess);
    struct Case
    {
        std::uint32_t bits, scans, dataBytes, outBytes;
        std::size_t data, out;
        WendrikStatus status;
    } cases[] = {
        {8, 2, 2, 2, 2, 2, WendrikSuccess},
        {0, 1, 0, 0, 0, 0, WendrikInvalidParameter},
        {9, 2, 3, 0, 2, 0, WendrikInvalidParameter},          // 18 bits need 3 data bytes
        {9, 2, 0, 2, 0, 2, WendrikInvalidParameter},          // and 3 output bytes
        {9, 2, 0, 3, 0, 2, WendrikInvalidParameter},          // outBytes beyond the buffer
        {0x10000, 0x10000, 1, 0, 1, 0, WendrikInvalidParameter}, // 2^32 bits: 0 in 32-bit arithmetic
        {0x10000, 0x10000, 0, 1, 0, 1, WendrikInvalidParameter},
        {7, 0, 1, 1, 1, 1, WendrikSuccess},                   // no scans: output byte 0 cleared only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " x " << c.scans);
        std::vector<std::uint8_t> in = words({c.bits, c.scans, c.dataBytes, c.outBytes, 0});
        in.resize(20 + c.data, 0xA5);
        d.port.writes.clear();
        std::vector<std::uint8_t> out;
        EXPECT_EQ(request(d.open, IOCTL_JTAG_SCAN, in, c.out, &out), c.status);
        if (c.status != WendrikSuccess)
            EXPECT_TRUE(d.port.writes.empty());
        else
            EXPECT_EQ(out.size(), c.outBytes);
    }
}

TEST(WendrikRequests, VersionIsThirtyFourBytesWithoutAPort)
{
    RecordingPorts ports;
    WendrikDriver driver(ports);
    WendrikOpen open(driver);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(request(open, IOCTL_JTAG_GET_VERSION, {}, 64, &out), WendrikSuccess);
    ASSERT_EQ(out.size(), 34u);
    EXPECT_EQ(wendrikWord(out.data()), 1u);
    EXPECT_EQ(wendrikWord(out.data() + 4), 16u);
    const std::string text(reinterpret_cast<const char *>(out.data() + 8));
    EXPECT_EQ(text.size(), 25u);
    EXPECT_EQ(text.rfind("Driver built: ", 0), 0u);
    EXPECT_EQ(out[33], 0);
    // Requests that need no port work without one; the others are refused.
    EXPECT_EQ(request(open, IOCTL_ADI_SET_ADDRESS, words({0x20000000})), WendrikSuccess);
    EXPECT_EQ(request(open, IOCTL_ADI_GET_LAST_COUNT, {}, 4), WendrikSuccess);
    EXPECT_EQ(request(open, IOCTL_JTAG_CONFIGURE, words({0, 0, 0, 0, 0})), WendrikSuccess);
    EXPECT_EQ(request(open, IOCTL_JTAG_DISCONNECT, {}), WendrikSuccess);
    EXPECT_EQ(request(open, IOCTL_JTAG_TAP_RESET, {}), WendrikInvalidParameter);
    EXPECT_EQ(request(open, IOCTL_JTAG_GET_TDO, {}, 4), WendrikInvalidParameter);
    EXPECT_TRUE(ports.port.writes.empty());
}

TEST(WendrikClaim, OneExclusiveOpenPerPortUnlessShared)
{
    JtagChainModel chain;
    chain.addTap(4, 0x1);
    SimulatedPort port(chain);
    SimulatedPorts ports(port);
    WendrikDriver driver(ports);
    WendrikOpen first(driver), second(driver);
    auto third = std::make_unique<WendrikOpen>(driver);
    std::vector<std::uint8_t> out;
    ASSERT_EQ(request(first, IOCTL_JTAG_CONNECT, connectInput(0, 0), 4, &out), WendrikSuccess);
    EXPECT_EQ(wendrikWord(out.data()), 0x378u);
    EXPECT_EQ(request(first, IOCTL_JTAG_CONNECT, connectInput(0, 0), 4), WendrikBusy);
    EXPECT_EQ(request(second, IOCTL_JTAG_CONNECT, connectInput(0, 0), 4), WendrikBusy);
    EXPECT_FALSE(second.holdsPort());
    EXPECT_EQ(request(second, IOCTL_JTAG_CONNECT, connectInput(WendrikSharePort, 0), 4), WendrikSuccess);
    EXPECT_EQ(request(*third, IOCTL_JTAG_CONNECT, connectInput(0, 0, 0, 0, 0, 0, "LPT2"), 4), WendrikInvalidParameter);
    EXPECT_EQ(request(*third, IOCTL_JTAG_CONNECT, std::vector<std::uint8_t>(23, 0), 4), WendrikInvalidParameter);
    EXPECT_EQ(request(first, IOCTL_JTAG_DISCONNECT, {}), WendrikSuccess);
    EXPECT_EQ(request(first, IOCTL_JTAG_DISCONNECT, {}), WendrikSuccess);
    EXPECT_EQ(request(*third, IOCTL_JTAG_CONNECT, connectInput(0, 0), 4), WendrikSuccess);
    EXPECT_TRUE(ports.claimed());
    {
        WendrikOpen closing(driver);
        EXPECT_EQ(request(closing, IOCTL_JTAG_CONNECT, connectInput(0, 0), 4), WendrikBusy);
    }
    // Closing a connected open gives the port back.
    third.reset();
    EXPECT_FALSE(ports.claimed());
}

TEST(WendrikCable, PortAccessesPerClockAndSample)
{
    struct Case
    {
        std::uint8_t repeat;
        std::size_t writesPerClock;
        unsigned readsPerSample;
    } cases[] = {{0, 2, 1}, {1, 2, 1}, {2, 4, 2}, {5, 10, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.repeat));
        Device d;
        ASSERT_EQ(d.connect(0, c.repeat), WendrikSuccess);
        d.port.writes.clear();
        EXPECT_EQ(request(d.open, IOCTL_JTAG_CLOCK, words({7})), WendrikSuccess);
        EXPECT_EQ(d.port.writes.size(), 7 * c.writesPerClock);
        // TCK low then high, TMS and TDI riding along.
        EXPECT_EQ(d.port.writes.front() & PinTck, 0);
        EXPECT_EQ(d.port.writes.back() & PinTck, PinTck);
        d.port.writes.clear();
        EXPECT_EQ(request(d.open, IOCTL_JTAG_SET_TMS, words({1})), WendrikSuccess);
        EXPECT_EQ(request(d.open, IOCTL_JTAG_SET_TMS, words({1})), WendrikSuccess);
        // The fast cable keeps pin changes for the next clock; the slow one writes a change once.
        EXPECT_EQ(d.port.writes.size(), c.repeat <= 1 ? 0u : 1u);
        std::vector<std::uint8_t> out;
        ASSERT_EQ(request(d.open, IOCTL_JTAG_GET_TDO, {}, 4, &out), WendrikSuccess);
        EXPECT_EQ(d.port.reads, c.readsPerSample);
    }
}

TEST(WendrikCable, EachOpenKeepsItsOwnCable)
{
    RecordingPorts ports;
    WendrikDriver driver(ports);
    WendrikOpen fast(driver), slow(driver);
    ASSERT_EQ(request(fast, IOCTL_JTAG_CONNECT, connectInput(WendrikSharePort, 0), 4), WendrikSuccess);
    ASSERT_EQ(request(slow, IOCTL_JTAG_CONNECT, connectInput(WendrikSharePort, 4), 4), WendrikSuccess);
    auto writesPerClock = [&](WendrikOpen &open) {
        ports.port.writes.clear();
        EXPECT_EQ(request(open, IOCTL_JTAG_CLOCK, words({3})), WendrikSuccess);
        return ports.port.writes.size() / 3;
    };
    EXPECT_EQ(writesPerClock(fast), 2u);
    EXPECT_EQ(writesPerClock(slow), 8u);
    // Configuring one open changes its own cable only.
    ASSERT_EQ(request(fast, IOCTL_JTAG_CONFIGURE, words({6 << 8, 0, 0, 0, 0})), WendrikSuccess);
    EXPECT_EQ(writesPerClock(slow), 8u);
    EXPECT_EQ(writesPerClock(fast), 12u);
    ASSERT_EQ(request(slow, IOCTL_JTAG_CONFIGURE, words({0, 0, 0, 0, 0})), WendrikSuccess);
    EXPECT_EQ(writesPerClock(fast), 12u);
    EXPECT_EQ(writesPerClock(slow), 2u);
}

// A long request lets others in after about the same time whatever the cable: the slices are
// counted in data-register writes, not clocks.
TEST(WendrikCable, ASliceIsTheSameNumberOfPortWritesOnEveryCable)
{
    for (std::uint8_t repeat : {0, 2, 255}) {
        SCOPED_TRACE(int(repeat));
        Device d;
        ASSERT_EQ(d.connect(0, repeat), WendrikSuccess);
        const std::size_t perClock = 2 * std::max<std::size_t>(repeat, 1);
        std::vector<std::size_t> ends;
        d.open.jtag().betweenSlices = [&] {
            ends.push_back(d.port.writes.size());
            return true;
        };
        const std::uint32_t clocks = std::uint32_t(3 * WendrikJtag::SliceWrites / perClock + 1);
        EXPECT_EQ(request(d.open, IOCTL_JTAG_CLOCK, words({clocks})), WendrikSuccess);
        ASSERT_EQ(ends.size(), 3u);
        std::size_t from = 0;
        for (std::size_t end : ends) {
            EXPECT_GE(end - from, WendrikJtag::SliceWrites - perClock);
            EXPECT_LE(end - from, WendrikJtag::SliceWrites + perClock);
            from = end;
        }
    }
}

TEST(WendrikCable, SlowSampleTakesTheMajorityAndATieAsHigh)
{
    struct Case
    {
        std::uint8_t repeat;
        std::vector<std::uint8_t> statuses; // 0x80 reads TDO low
        std::uint32_t tdo;
    } cases[] = {{2, {0x00, 0x80}, 1}, {2, {0x80, 0x80}, 0}, {3, {0x00, 0x80, 0x80}, 0}, {3, {0x00, 0x00, 0x80}, 1},
                 {0, {0x00}, 1}, {0, {0x80}, 0}};
    for (const Case &c : cases) {
        Device d;
        ASSERT_EQ(d.connect(0, c.repeat), WendrikSuccess);
        d.port.statuses.assign(c.statuses.begin(), c.statuses.end());
        std::vector<std::uint8_t> out;
        ASSERT_EQ(request(d.open, IOCTL_JTAG_GET_TDO, {}, 4, &out), WendrikSuccess);
        EXPECT_EQ(wendrikWord(out.data()), c.tdo) << int(c.repeat);
    }
}

TEST(WendrikCable, ConnectAndResetLinesSetTheirDataBits)
{
    struct Connect
    {
        std::uint8_t readBack, flags, written;
    } connects[] = {{0x00, 0, 0xF0}, {0x0F, 0, 0xFE}, {0xFF, 0x01, 0xEF}, {0x0E, 0x01, 0xEE}};
    for (const Connect &c : connects) {
        Device d;
        d.port.readBack = c.readBack;
        ASSERT_EQ(d.connect(c.flags), WendrikSuccess);
        ASSERT_EQ(d.port.writes.size(), 1u);
        EXPECT_EQ(d.port.writes[0], c.written) << std::hex << int(c.readBack) << " " << int(c.flags);
    }
    struct Reset
    {
        std::uint8_t flags;
        std::uint32_t code, value;
        std::uint8_t bit;
        bool high;
    } resets[] = {
        {0, IOCTL_JTAG_SET_SRST, 1, 0x01, false}, {0, IOCTL_JTAG_SET_SRST, 0, 0x01, true},
        {0x20, IOCTL_JTAG_SET_SRST, 1, 0x01, true}, {0x20, IOCTL_JTAG_SET_SRST, 0, 0x01, false},
        {0x01, IOCTL_JTAG_SET_SRST, 1, 0x10, false}, {0x21, IOCTL_JTAG_SET_SRST, 1, 0x10, true},
        {0, IOCTL_JTAG_SET_TRST, 0, 0x10, false}, {0, IOCTL_JTAG_SET_TRST, 1, 0x10, true},
    };
    for (const Reset &r : resets) {
        SCOPED_TRACE(testing::Message() << int(r.flags) << " " << std::hex << r.code << " " << r.value);
        Device d;
        ASSERT_EQ(d.connect(r.flags, 3), WendrikSuccess);
        const std::uint8_t before = d.port.writes.back();
        d.port.writes.clear();
        EXPECT_EQ(request(d.open, r.code, words({r.value})), WendrikSuccess);
        EXPECT_EQ(request(d.open, r.code, words({r.value})), WendrikSuccess);
        const std::uint8_t after = d.port.writes.empty() ? before : d.port.writes.back();
        EXPECT_EQ(bool(after & r.bit), r.high);
        // Written once, and only when the bit changes.
        EXPECT_EQ(d.port.writes.size(), bool(before & r.bit) == r.high ? 0u : 1u);
    }
}

} // namespace

namespace {

// Handshakes against a target that answers all ones or all zeros: the channel's R and W bits, the
// XScale ready and busy bits.
TEST(WendrikHandshakes, BusyOrEmptyChannelsEndTheRequestWithTheCountSoFar)
{
    struct Case
    {
        const char *what;
        std::uint32_t code;
        std::size_t inWords, outLength;
        bool tdoHigh;
        std::size_t information;
        std::uint32_t reply; // first word of the output
    } cases[] = {
        {"DCC write, R never clears", IOCTL_ARM_DCC_WRITE, 3, 4, true, 4, 0},
        {"DCC write, R clear", IOCTL_ARM_DCC_WRITE, 3, 4, false, 4, 3},
        {"DCC write unchecked", IOCTL_ARM_DCC_WRITE_UNCHECKED, 3, 4, true, 4, 3},
        {"DCC read, W never set", IOCTL_ARM_DCC_READ, 0, 12, false, 0, 0},
        {"DCC read, W set", IOCTL_ARM_DCC_READ, 0, 12, true, 12, 0xFFFFFFFF},
        {"DCC status, W set", IOCTL_ARM_DCC_STATUS, 0, 4, true, 4, 2},
        {"DCC status, W clear", IOCTL_ARM_DCC_STATUS, 0, 4, false, 4, 0},
        {"DBGTX, not ready", IOCTL_XSCALE_READ_TX, 0, 8, false, 0, 0},
        {"DBGTX, ready", IOCTL_XSCALE_READ_TX, 0, 8, true, 8, 0xFFFFFFFF},
        {"DBGRX, busy", IOCTL_XSCALE_WRITE_RX, 2, 4, true, 4, 0},
        {"DBGRX, free", IOCTL_XSCALE_WRITE_RX, 2, 4, false, 4, 2},
        {"DBGRX of no words", IOCTL_XSCALE_WRITE_RX, 0, 4, true, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Device d;
        ASSERT_EQ(d.connect(), WendrikSuccess);
        d.port.status = c.tdoHigh ? 0x00 : 0x80;
        d.port.reads = 0;
        std::vector<std::uint8_t> out;
        std::size_t information = 0;
        ASSERT_EQ(request(d.open, c.code, std::vector<std::uint8_t>(4 * c.inWords, 0x5A), c.outLength, &out, &information),
                  WendrikSuccess);
        EXPECT_EQ(information, c.information);
        if (information) {
            EXPECT_EQ(wendrikWord(out.data()), c.reply);
        }
    }
    // Ten attempts on the word, each sampling R once.
    Device d;
    ASSERT_EQ(d.connect(), WendrikSuccess);
    d.port.status = 0x00;
    d.port.reads = 0;
    request(d.open, IOCTL_ARM_DCC_WRITE, std::vector<std::uint8_t>(12, 0), 4);
    EXPECT_EQ(d.port.reads, 10u);
}

// Channels that move some words and then stop: TDO is scripted sample by sample (1 reads high).
TEST(WendrikHandshakes, AChannelThatStopsPartWayRepliesTheWordsMovedBeforeIt)
{
    const std::uint32_t a = 0x89ABCDEF, b = 0x01234567;
    auto sampled = [](std::initializer_list<std::uint32_t> words) {
        std::vector<int> bits;
        for (std::uint32_t w : words) {
            bits.push_back(1); // W set, or the word ready
            for (int i = 0; i < 32; ++i)
                bits.push_back(int(w >> i) & 1);
        }
        return bits;
    };
    struct Case
    {
        const char *what;
        std::uint32_t code;
        std::size_t inWords, outLength;
        std::vector<int> script; // then the rest reads `rest`
        int rest;
        unsigned reads;
        std::size_t information;
        std::vector<std::uint8_t> reply;
    } cases[] = {
        // Two words, then ten attempts on the third that never see W.
        {"DCC read", IOCTL_ARM_DCC_READ, 0, 12, sampled({a, b}), 0, 2 * 33 + 10, 8, words({a, b})},
        // R clear for two words, then set for ten attempts.
        {"DCC write", IOCTL_ARM_DCC_WRITE, 3, 4, {0, 0}, 1, 2 + 10, 4, words({2})},
        {"DBGTX read", IOCTL_XSCALE_READ_TX, 0, 12, sampled({a, b}), 0, 2 * 33 + 1, 8, words({a, b})},
        {"DBGRX write", IOCTL_XSCALE_WRITE_RX, 3, 4, {0}, 1, 2, 4, words({1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Device d;
        ASSERT_EQ(d.connect(), WendrikSuccess);
        for (int bit : c.script)
            d.port.statuses.push_back(bit ? 0x00 : 0x80);
        d.port.status = c.rest ? 0x00 : 0x80;
        d.port.reads = 0;
        std::vector<std::uint8_t> out;
        std::size_t information = 0;
        const std::vector<std::uint8_t> given = words({a, b, 5});
        const std::vector<std::uint8_t> in(given.begin(), given.begin() + std::ptrdiff_t(4 * c.inWords));
        ASSERT_EQ(request(d.open, c.code, in, c.outLength, &out, &information), WendrikSuccess);
        EXPECT_EQ(d.port.reads, c.reads);
        EXPECT_EQ(information, c.information);
        EXPECT_EQ(out, c.reply);
    }
}

} // namespace

#include "driver/PpdevPorts.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(WendrikPpdev, AMissingPortOrOneThatIsNoPortDeviceIsInvalid)
{
    QTemporaryDir dir;
    QFile notADevice(dir.filePath(QStringLiteral("parport0")));
    ASSERT_TRUE(notADevice.open(QIODevice::WriteOnly));
    notADevice.close();
    PpdevPorts ports(dir.path().toStdString());
    WendrikDriver driver(ports);
    for (const char *name : {"LPT1", "LPT2"}) {
        WendrikOpen open(driver);
        EXPECT_EQ(request(open, IOCTL_JTAG_CONNECT, connectInput(0, 0, 0, 0, 0, 0, name), 4), WendrikInvalidParameter)
            << name;
        EXPECT_FALSE(open.holdsPort());
    }
}

} // namespace
