// The command protocol of the later Linvor adapters and the packets of the first generation, against
// emulated adapters: the bytes each entry puts on the link by firmware version, and the replies the
// engine refuses.
#include "target/jtag/linvor/tests/LinvorAdapterModel.h"
#include "target/jtag/linvor/tests/LinvorTestSupport.h"

#include "target/HDataLink.h"
#include "target/jtag/JTAGEmbeddedICE.h"
#include "target/jtag/linvor/LinvorJTAGEngine.h"
#include "target/jtag/linvor/LinvorPacketJTAGEngine.h"
#include "target/jtag/linvor/Ftd2xxDataLink.h"
#include "target/jtag/linvor/UsbBulkDriver.h"
#include "target/jtag/linvor/UsbPipeDataLink.h"
#include "target/jtag/JTAGScans.h"

#include "foundation/HException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {


// Bytes straight to an emulated adapter; a read returns what it has.
class ModelLink : public HDataLink
{
public:
    explicit ModelLink(LinvorAdapterModel &a) : adapter(a) {}
    // A short count passes through unchanged, so a reply the adapter cuts short reaches the engine
    // as a short read, which it reports as a timeout.
    int read(std::uint8_t *buffer, int count) override { return int(adapter.hostRead(buffer, std::uint32_t(count))); }
    int write(const std::uint8_t *buffer, int count) override
    {
        adapter.hostWrite(buffer, std::uint32_t(count));
        return count;
    }
    void purge() override {}
    void setTimeout(unsigned ms) override { m_timeout = ms; }
    LinvorAdapterModel &adapter;
};

// An engine joined to an emulated adapter of product 4 with a chosen firmware version. The adapter
// is declared before the engine because the link refers to it: members are built in this order and
// destroyed in reverse.
struct CommandAdapter
{
    LinvorAdapterModel adapter;
    JTAGEngine engine;

    CommandAdapter(unsigned major, unsigned minor, const QString &board = linvorArm7Board()) : adapter(4, board, major, minor)
    {
        fillLinvorJTAGEngine(&engine);
        // The link is handed over to the engine here and must be in place before open, which
        // already talks to the adapter through it.
        setLinvorDataLink(&engine, std::make_unique<ModelLink>(adapter));
        JTAGConfig config;
        config.flags = JTAGFlagThumb;
        engine.open(&engine, nullptr, &config, nullptr);
        // Fetching the version here fills the engine's cache, so a later getVersion sends nothing;
        // the last row of the command table relies on that.
        engine.getVersion(&engine, nullptr, nullptr);
        // Drops the traffic of opening and of the version query, leaving only what a test itself
        // causes.
        adapter.writes.clear();
    }
    JTAGEngine *e() { return &engine; }
    // The host's writes of action.
    std::string writesOf(const std::function<void(JTAGEngine *)> &action)
    {
        // Each call starts from an empty record, so the text returned holds this action's writes
        // alone, one line of hex bytes per write.
        adapter.writes.clear();
        action(&engine);
        return adapter.writes;
    }
};

TEST(LinvorCommands, EntriesSendTheirCommandsByFirmwareVersion)
{
    const std::uint8_t in9[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // One row: the firmware version the adapter reports, the entry called and the exact bytes
    // expected. An empty string means that the entry must send nothing at all.
    struct Case
    {
        const char *name;
        unsigned major, minor;
        std::function<void(JTAGEngine *)> action;
        std::string writes;
    };
    const JTAGConfig config{JTAGFlagThumb, 0, 0, 0, 0};
    auto configure = [config](JTAGEngine *e) { e->configure(e, &config); };
    // One 32-bit scan with no outgoing data. The null input shows up in the header as 0 bytes
    // sent, against 4 bytes asked back.
    auto scanDR = [](JTAGEngine *e) {
        std::uint8_t out[4];
        e->scanDR(e, 32, 1, nullptr, out);
    };
    auto thumbData = [](JTAGEngine *e) { e->writeDataThumb(e, 0x11223344); };
    auto idle = [](JTAGEngine *e) { e->runTestIdle(e); };
    // The rows come in pairs around the version where a command changes. A 32-bit scan shows the
    // layout: "51 00 20 00 01 00 00 04" is the command, 00 for DR, 32 bits, 1 scan, 0 bytes out
    // and 4 bytes back, with the 16-bit fields low byte first. The older form starts with 40 and
    // has no DR/IR byte.
    const Case cases[] = {
        {"configure before 2.2", 2, 1, configure, ""},
        {"configure from 2.2", 2, 2, configure, "50 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        {"configure on 3.0", 3, 0, configure, "50 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        {"old scan before 2.2", 2, 1, scanDR, "40 20 00 01 00 00 04\n"},
        {"scan from 2.2", 2, 2, scanDR, "51 00 20 00 01 00 00 04\n"},
        {"scan on 3.0", 3, 0, scanDR, "51 00 20 00 01 00 00 04\n"},
        {"thumb data before 2.8", 2, 7, thumbData, "20 44 33 22 11\n"},
        {"thumb data from 2.8", 2, 8, thumbData, "56 44 33 22 11\n"},
        {"thumb data on 3.0", 3, 0, thumbData, "56 44 33 22 11\n"},
        {"run-test/idle before 2.5", 2, 4, idle, "14 00\n16\n"},
        {"run-test/idle on 3.0", 3, 0, idle, "52\n"},
        {"core type on 1.x", 1, 9, [](JTAGEngine *e) { EXPECT_EQ(e->selectCoreType(e, 6), 0u); }, ""},
        {"core type on 2.0", 2, 0, [](JTAGEngine *e) { EXPECT_EQ(e->selectCoreType(e, 6), 1u); }, "4D 06 00 00 00\n"},
        {"shift 33 x 2 into IR", 2, 8,
         [&in9](JTAGEngine *e) {
             std::uint8_t out[9];
             // Two scans of 33 bits are packed without a gap: 66 bits need 9 bytes, hence 09 in
             // both length fields. The last argument, 1, becomes the byte after 51 and selects IR.
             // The ninth byte goes out whole, though only two of its bits are shifted.
             e->shiftInOut(e, 33, 2, in9, out, 1);
         },
         "51 01 21 00 02 00 09 09 01 02 03 04 05 06 07 08 09\n"},
        {"big-endian block", 2, 8,
         [](JTAGEngine *e) {
             const std::uint8_t b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
             // The address and length travel low byte first, but the big-endian flag turns round
             // the bytes within each word: 01 02 03 04 leaves as 04 03 02 01.
             e->writeMemoryBlock(e, 0x40000000, 8, b, 1);
         },
         "31 00 00 00 40 08 00 00 00\n04 03 02 01 08 07 06 05\n"},
        {"chain register before 2.2", 2, 1,
         [](JTAGEngine *e) {
             const std::uint32_t v = 0x12345678;
             // The chain and the instruction are selected first, then one scan of 0x26, or 38,
             // bits goes out with no reply. The value's bytes are taken low byte first and the
             // bits of each are reversed, so 0x78 becomes 1E and 0x12 becomes 48.
             e->writeChainRegister(e, 8, 5, 2, &v, 1);
         },
         "1D 02\n1C 0C\n40 26 00 01 00 05 00 1E 6A 2C 48 14\n"},
        {"version from its cache", 2, 8, [](JTAGEngine *e) { e->getVersion(e, nullptr, nullptr); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new adapter for each row, because the firmware version is fixed when it is built and
        // the engine caches it.
        CommandAdapter a(c.major, c.minor);
        EXPECT_EQ(a.writesOf(c.action), c.writes);
        // Matching text is not enough: the emulated adapter must not have refused any of the
        // commands either.
        EXPECT_EQ(a.adapter.refused, "");
    }
}

TEST(LinvorCommands, ScansLongerThanAPacketAreSplitIntoWholeScans)
{
    // Four scans of 100 bits fill exactly 50 bytes (0x32). A fifth would make 500 bits, or 63
    // bytes, more than the 62 that the 496-bit limit below allows. Ten scans therefore go out as
    // 4, 4 and 2, the last with 25 bytes (0x19).
    CommandAdapter a(2, 8);
    // ten 100-bit scans: four to a packet
    std::uint8_t in[125] = {}, out[125] = {};
    for (int i = 0; i < 125; ++i)
        in[i] = std::uint8_t(i * 7);
    const std::string writes = a.writesOf([&](JTAGEngine *e) { e->shiftInOut(e, 100, 10, in, out, 0); });
    std::vector<std::string> headers;
    // Takes the first 8 bytes of each write, 23 characters of text. Each line ends in a newline,
    // so after the last one the position equals the size and the loop ends.
    for (std::size_t at = 0; at < writes.size(); at = writes.find('\n', at) + 1)
        headers.push_back(writes.substr(at, 23));
    EXPECT_EQ(headers, (std::vector<std::string>{"51 00 64 00 04 00 32 32", "51 00 64 00 04 00 32 32",
                                                 "51 00 64 00 02 00 19 19"}));
    // The limit is on a single scan, which cannot be split: 496 bits fill 62 bytes and pass, while
    // 497 would need a 63rd.
    EXPECT_EQ(linvorFailureOf([&] { a.engine.shiftInOut(&a.engine, 497, 1, in, out, 0); }),
              "JTAG scan longer than the Linvor adapter accepts");
    EXPECT_EQ(linvorFailureOf([&] { a.engine.shiftInOut(&a.engine, 496, 1, in, out, 0); }), "(no error)");

    // the bits come back where they went: BYPASS of the single TAP delays them by one
    a.engine.scanIR(&a.engine, 0xF);
    // Repeats the split transfer with the TAP in BYPASS, so the replies of the three packets must
    // join into one unbroken run of 1000 bits.
    a.engine.shiftInOut(&a.engine, 100, 10, in, out, 0);
    // The first bit of each scan is left out, because it comes from the bypass register and not
    // from the data of that scan. Bit 101, for instance, must equal input bit 100, while bit 100
    // itself is not compared.
    for (unsigned bit = 1; bit < 1000; ++bit)
        if (bit % 100) {
            ASSERT_EQ(bitAt(out, bit), bitAt(in, bit - 1)) << "bit " << bit;
        }
}

TEST(LinvorCommands, BadRepliesAndOldFirmwareGiveTheirMessages)
{
    // Firmware 2.1 knows only the older scan command, so shiftInOut must fail with a message
    // instead of sending something the adapter cannot read.
    CommandAdapter old(2, 1);
    std::uint8_t out[4];
    EXPECT_EQ(linvorFailureOf([&] { old.engine.shiftInOut(&old.engine, 8, 1, nullptr, out, 0); }),
              "ARMD_shiftInOut function not supported");

    CommandAdapter a(2, 8);
    // The setting acts on the next reply, so it is made after the constructor has finished its own
    // exchanges with the adapter.
    a.adapter.shortenNextReply = 1;
    EXPECT_EQ(linvorFailureOf([&] { a.engine.readICE(&a.engine, 1); }),
              "hardware error: target JTAG adapter data link read timed out");

    // an announced count beyond the request is read off the link but not stored
    CommandAdapter m3(2, 8, linvorCortexM3Board());
    m3.adapter.extraElements = 3;
    // Only one word is requested; the second is a guard that must still be 0 after the adapter has
    // announced more elements.
    std::uint32_t words[2] = {0, 0};
    EXPECT_EQ(m3.engine.readMemAP32(&m3.engine, 0x20000000, 1, words), 1);
    EXPECT_EQ(words[1], 0u);
    m3.adapter.extraElements = 0;
    std::uint32_t dhcsr = 0;
    // A second, ordinary read proves that the surplus was drained. Bytes left on the link would be
    // taken for the start of this reply.
    EXPECT_EQ(m3.engine.readMemAP32(&m3.engine, 0xE000EDF0, 1, &dhcsr), 1) << "the link carries no leftovers";
    EXPECT_EQ(m3.adapter.faults, "");

    LinvorAdapterModel wrongTag(4, linvorArm7Board(), 2, 8);
    // The adapter answers the open command with a tag the engine does not expect, so the failure
    // arises inside open, after the link was already handed over.
    wrongTag.openReplyTag = 0xEE;
    JTAGEngine engine;
    fillLinvorJTAGEngine(&engine);
    setLinvorDataLink(&engine, std::make_unique<ModelLink>(wrongTag));
    JTAGConfig config;
    EXPECT_EQ(linvorFailureOf([&] { engine.open(&engine, nullptr, &config, nullptr); }),
              "unexpected response from open command");
    EXPECT_EQ(linvorDataLink(&engine), nullptr) << "a failed open destroys the link";
    // Closing after a failed open must be harmless, although the link is already gone.
    EXPECT_EQ(engine.close(&engine), 0);
}

// The first generation through the fake transport's raw pipes.
class LinvorPackets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUsbBulkDriver(FakeUsbTransport::table());
        FakeUsbTransport &t = FakeUsbTransport::instance();
        // The fake transport is a single instance shared by the tests, so its adapters and its
        // stall setting are reset before use.
        t.adapters.clear();
        t.stallReads = false;
        t.adapters["/fake/gen1"] = std::make_unique<LinvorAdapterModel>(2, linvorArm7Board(), 1, 4);
        // The transport keeps ownership; this pointer holds until its adapter list is cleared or
        // the entry is replaced.
        adapter = t.adapters["/fake/gen1"].get();
        device.devicePath = QStringLiteral("/fake/gen1");
        device.productId = 2;
        fillLinvorPacketJTAGEngine(&engine);
        JTAGConfig config;
        config.flags = JTAGFlagThumb;
        LinvorFirmwareInfo info;
        // The last parameter of open is a plain character buffer, which this engine fills with a
        // firmware record. The check is fatal because without an open engine the test bodies make
        // no sense, and a fatal failure in SetUp skips them.
        ASSERT_EQ(engine.open(&engine, &device, &config, reinterpret_cast<char *>(&info)), 1);
        EXPECT_EQ(info.kind, 2);
        EXPECT_EQ(info.major, 1);
        EXPECT_EQ(info.minor, 4);
        EXPECT_EQ(info.capabilities, 0x1B);
    }
    void TearDown() override
    {
        // The engine closes while the fake driver is still installed, since closing goes through
        // it.
        engine.close(&engine);
        setUsbBulkDriver(nullptr);
    }
    // Packet headers (first 8 bytes) and data-phase lengths of action's writes.
    std::string writesOf(const std::function<void()> &action)
    {
        // Turns the record into a short summary that can be compared without spelling out long
        // data phases.
        adapter->writes.clear();
        action();
        std::string summary;
        const std::string &w = adapter->writes;
        for (std::size_t at = 0; at < w.size();) {
            const std::size_t end = w.find('\n', at);
            const std::string line = w.substr(at, end - at);
            // A line of n bytes has 3n - 1 characters, so adding one and dividing by three gives
            // n; a 64-byte packet is 191 characters long.
            const std::size_t bytes = (line.size() + 1) / 3;
            // A write is told apart by its size alone: exactly 64 bytes counts as a command
            // packet. A data phase of that length would be shown as a header too, so actions
            // should move other amounts.
            summary += bytes == 64 ? line.substr(0, 23) + "\n" : "data " + std::to_string(bytes) + "\n";
            at = end + 1;
        }
        return summary;
    }

    UsbDeviceRecord device;
    JTAGEngine engine;
    LinvorAdapterModel *adapter = nullptr;
};

TEST_F(LinvorPackets, EntriesSendTheirPackets)
{
    // Numbers in these packets go high byte first, unlike in the later protocol: 300 is 0x012C and
    // appears as 01 2C.
    EXPECT_EQ(writesOf([&] { engine.clockN(&engine, 300); }), "05 01 2C 00 00 00 00 00\n");
    // memory moves while the core is in debug state
    engine.writeICE(&engine, EmbeddedICE::DebugControl, 2);
    for (int i = 0; i < 100 && !(engine.readICE(&engine, EmbeddedICE::DebugStatus) & 1); ++i) {
    }
    // The request is withdrawn once the core has stopped, before its registers are saved.
    engine.writeICE(&engine, EmbeddedICE::DebugControl, 0);
    std::uint32_t context[37];
    engine.saveContext(&engine, context);

    const std::vector<std::uint32_t> words(5000, 0x01020304);
    // One packet carries at most 4096 words here: 0x1000 words, or 16384 bytes, go to 0x40000000.
    // The other 904 (0x0388) follow at 0x40004000. Their 3616 bytes are padded to 3648, a whole
    // number of 64-byte packets.
    EXPECT_EQ(writesOf([&] { engine.writeMemory32(&engine, 0x40000000, 5000, words.data()); }),
              "1A 10 00 00 40 00 00 00\ndata 16384\n1A 03 88 00 40 00 40 00\ndata 3648\n");
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    adapter->writes.clear();
    engine.writeMemoryBlock(&engine, 0x40000100, 4, bytes, 0);
    // The text after the first newline is the data phase, which carries each word high byte first.
    EXPECT_EQ(adapter->writes.substr(adapter->writes.find('\n') + 1, 11), "04 03 02 01");
    std::uint8_t back[4] = {};
    engine.readMemoryBlock(&engine, 0x40000100, 4, back, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 4), std::vector<std::uint8_t>(bytes, bytes + 4));
    std::uint8_t board[4] = {};
    adapter->board().memory().readBytes(0x40000100, 4, board);
    // The board's memory is read directly as well, because a byte order wrong in both directions
    // would cancel out in the read back through the engine.
    EXPECT_EQ(std::vector<std::uint8_t>(board, board + 4), std::vector<std::uint8_t>(bytes, bytes + 4));

    // three words asked for: the data packet and the trailer; the core sent none
    FakeUsbTransport::instance().calls.clear();
    std::uint32_t dcc[3] = {};
    // The count returned is the number of words the core really sent, not the three requested. The
    // transfer is still 128 bytes, 64 for the data packet and 64 for the trailer.
    EXPECT_EQ(engine.readDCC(&engine, 3, dcc), 0u);
    EXPECT_NE(FakeUsbTransport::instance().calls.find("submit in 128"), std::string::npos)
        << FakeUsbTransport::instance().calls;

    // the IDCODE through the packet commands
    engine.resetTAP(&engine);
    engine.runTestIdle(&engine);
    engine.scanIR(&engine, EmbeddedICE::IDCODE);
    EXPECT_EQ(engine.readDR32(&engine), 0x3F0F0F0Fu);
    EXPECT_EQ(adapter->faults, "");
    EXPECT_EQ(adapter->refused, "");
}

TEST_F(LinvorPackets, AReplyOfTheWrongLengthTimesOutWithoutCrash)
{
    adapter->shortenNextReply = 10;
    // The message is that of the pipe link, not the one the command engine gives for a short
    // reply. TearDown then closes the engine after the failed read.
    EXPECT_EQ(linvorFailureOf([&] { engine.readICE(&engine, 1); }), "read operation timed out");
}

TEST(UsbPipeLinks, ATimedOutTransferIsCancelledAndAwaitedBeforeItsBufferGoes)
{
    setUsbBulkDriver(FakeUsbTransport::table());
    FakeUsbTransport &t = FakeUsbTransport::instance();
    t.adapters.clear();
    t.adapters["/fake/pipe"] = std::make_unique<LinvorAdapterModel>(4, linvorArm7Board(), 2, 8);
    UsbDeviceRecord device;
    device.devicePath = QStringLiteral("/fake/pipe");
    {
        UsbPipeDataLink link(device);
        EXPECT_EQ(link.timeout(), 10000u);
        t.stallReads = true;
        // Clears the record of opening the device, so the comparison below covers the read alone.
        t.calls.clear();
        // The pattern shows whether a late transfer touched the caller's memory; the first byte
        // must still be 0x11 afterwards.
        std::uint8_t reply[4] = {0x11, 0x22, 0x33, 0x44};
        EXPECT_EQ(linvorFailureOf([&] { link.read(reply, 4); }), "read operation timed out");
        // The order matters: cancelling only asks for the end, and until the second wait returns
        // the transfer may still write to its buffer. Only then may it be released.
        EXPECT_EQ(t.calls, "submit in 4\nwait times out\ncancel\nwait ends the cancelled transfer\nrelease\n");
        EXPECT_EQ(reply[0], 0x11) << "a transfer that ended late wrote into the caller's buffer";
        t.stallReads = false;
    }
    // The link above has left its block and closed the device, so the busy answer comes from this
    // setting and not from the test's own handle.
    t.adapters["/fake/pipe"]->busy = true;
    EXPECT_EQ(linvorFailureOf([&] { UsbPipeDataLink busy(device); }), "device already in use");
    device.devicePath = QStringLiteral("/fake/none");
    EXPECT_EQ(linvorFailureOf([&] { UsbPipeDataLink missing(device); }), "cannot open device driver");
    setUsbBulkDriver(nullptr);
}

namespace empty_packets {
// A device whose every IN transfer ends with an empty packet.
int open(const char *, UsbBulkHandle *handle)
{
    // Only the address is used: it gives the caller a handle that is not null.
    static int device;
    *handle = &device;
    return 0;
}
void close(UsbBulkHandle) {}
UsbBulkTransfer submit(UsbBulkHandle, std::uint8_t endpoint, std::uint8_t *, std::uint32_t count)
{
    // The transfer remembers its endpoint and length for wait; release deletes it. The data buffer
    // is ignored.
    return new std::pair<std::uint8_t, std::uint32_t>(endpoint, count);
}
int wait(UsbBulkTransfer t, std::uint32_t, std::uint32_t *done)
{
    // Reports the transfer as ended at once. OUT transfers count as fully sent and IN transfers as
    // 0 bytes long, so a single wait never times out and the reader has to keep its own deadline.
    const auto *transfer = static_cast<std::pair<std::uint8_t, std::uint32_t> *>(t);
    *done = transfer->first == UsbPipe::Out ? transfer->second : 0;
    return 1;
}
void cancel(UsbBulkTransfer) {}
// The cast restores the type that submit allocated, which delete needs.
void release(UsbBulkTransfer t) { delete static_cast<std::pair<std::uint8_t, std::uint32_t> *>(t); }
int vendorRequest(UsbBulkHandle, std::uint8_t, std::uint16_t, std::uint16_t) { return 0; }
int resetPipe(UsbBulkHandle, std::uint8_t) { return 0; }
// The entries are matched by position, so their order must follow the fields of the table type.
const UsbBulkDriverTable table = {open, close, submit, wait, cancel, release, vendorRequest, resetPipe};
} // namespace empty_packets

TEST(UsbPipeLinks, ADeviceThatAnswersOnlyEmptyPacketsTimesOut)
{
    // The read used to submit transfers for ever.
    setUsbBulkDriver(&empty_packets::table);
    UsbDeviceRecord device;
    device.devicePath = QStringLiteral("/fake/empty");
    {
        UsbPipeDataLink link(device);
        // Shortens the wait from the default of 10000 ms. The limit must span all transfers of the
        // read, since each one succeeds immediately.
        link.setTimeout(50);
        std::uint8_t reply[4];
        EXPECT_EQ(linvorFailureOf([&] { link.read(reply, 4); }), "read operation timed out");
        const std::uint8_t command = 1;
        // Writing still works on the same link after the failed read.
        EXPECT_EQ(link.write(&command, 1), 1);
    }
    setUsbBulkDriver(nullptr);
}

TEST(UsbPipeLinks, TheFtdiLinkDropsTwoStatusBytesPerPacket)
{
    setUsbBulkDriver(FakeUsbTransport::table());
    FakeUsbTransport &t = FakeUsbTransport::instance();
    t.adapters.clear();
    t.adapters["/fake/ftdi"] = std::make_unique<LinvorAdapterModel>(3, linvorArm7Board(), 2, 8);
    UsbDeviceRecord device;
    device.devicePath = QStringLiteral("/fake/ftdi");
    t.calls.clear();
    Ftd2xxDataLink link(device);
    // Pipe 129 is 0x81, endpoint 1 in the IN direction. The whole sequence is compared, so a
    // changed order fails as well as a missing request.
    EXPECT_EQ(t.calls, "open /fake/ftdi\nreset pipe 129\nvendor 9 1 1\nvendor 0 1 1\nvendor 0 2 1\n");
    std::uint8_t raw[70];
    for (int i = 0; i < 70; ++i)
        raw[i] = std::uint8_t(i);
    // The 70 bytes are one full packet of 64 and one of 6. Each loses its first two bytes, which
    // leaves 62 + 4 = 66.
    link.unframe(raw, 70);
    EXPECT_EQ(link.buffered(), 66);
    link.purge();
    // A packet of status bytes alone adds no data.
    link.unframe(raw, 2);
    EXPECT_EQ(link.buffered(), 0);
    link.unframe(raw, 70);
    std::uint8_t got[66];
    ASSERT_EQ(link.read(got, 66), 66);
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(got[61], 63);
    // Index 61 is the last data byte of the first packet, raw byte 63. Raw bytes 64 and 65 are
    // dropped, so index 62 holds raw byte 66.
    EXPECT_EQ(got[62], 66) << "the second packet's status bytes are gone";
    setUsbBulkDriver(nullptr);
}

} // namespace

// The table over libusb-1.0 comes from the module staged beside the programs: complete, and it opens
// no device that is not there.
TEST(LinvorUsbDriver, TheLibusbTableComesFromTheModuleBesideThePrograms)
{
    qputenv("KESTRUN_USB_DRIVER", KESTRUN_STAGE_DIR "/bin/usbdriver.so");
    const UsbBulkDriverTable *table = usbBulkDriver();
    // The variable is needed only while the table is looked up, and is removed so that it does not
    // affect later tests.
    qunsetenv("KESTRUN_USB_DRIVER");
    ASSERT_NE(table, nullptr);
    // The entries have different function types, so they are cast to a common pointer type to fit
    // into one list.
    for (const auto *entry : {(const void *)table->open, (const void *)table->close, (const void *)table->submit,
                              (const void *)table->wait, (const void *)table->cancel, (const void *)table->release,
                              (const void *)table->vendorRequest, (const void *)table->resetPipe})
        EXPECT_NE(entry, nullptr);
    UsbBulkHandle handle = nullptr;
    EXPECT_NE(table->open("/nonexistent/usb/device", &handle), 0);
}
