// Fuzz target of the Linvor adapters' answer handling: the first input byte chooses the engine (the
// command protocol on a data link, or the first generation's 64-byte packets on USB bulk pipes) and
// the next ones the flags and chain padding; then each byte picks an engine operation with its
// operands, and the adapter's answers are read from the rest of the input. An input that runs out
// answers nothing, as an adapter that went silent (a bulk transfer then times out). Only HException
// comes out, no read stores more than its caller's buffer holds nor counts more than it asked for
// (what a write reports done the callers bound themselves).

#include "foundation/HException.h"
#include "target/HDataLink.h"
#include "target/jtag/JTAGEngine.h"
#include "target/jtag/linvor/LinvorJTAGEngine.h"
#include "target/jtag/linvor/LinvorPacketJTAGEngine.h"
#include "target/jtag/linvor/UsbBulkDriver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Input
{
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    std::uint32_t word() { return next() | next() << 8 | std::uint32_t(next()) << 16 | std::uint32_t(next()) << 24; }
    bool done() const { return at >= size; }
    // Up to count answer bytes into buffer; how many there were.
    std::size_t take(std::uint8_t *buffer, std::size_t count)
    {
        const std::size_t n = std::min(count, size - at);
        std::memcpy(buffer, data + at, n);
        at += n;
        return n;
    }
};

Input input;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The later generations' data link: answers from the input, short once it runs out.
class AnswerLink : public HDataLink
{
public:
    int read(std::uint8_t *buffer, int count) override { return int(input.take(buffer, std::size_t(count))); }
    int write(const std::uint8_t *, int count) override { return count; }
    void purge() override {}
    void setTimeout(unsigned milliseconds) override { m_timeout = milliseconds; }
};

// The first generation's bulk pipes: an IN transfer takes a control byte (0 failed, 1 an empty
// packet, else data from the input); once the input has run out it stays pending until cancelled.
namespace usb {

struct Transfer
{
    std::uint8_t endpoint;
    std::uint8_t *buffer;
    std::uint32_t count;
    bool cancelled = false;
};

int open(const char *, UsbBulkHandle *handle)
{
    static int device;
    *handle = &device;
    return 0;
}
void close(UsbBulkHandle) {}
UsbBulkTransfer submit(UsbBulkHandle, std::uint8_t endpoint, std::uint8_t *buffer, std::uint32_t count)
{
    return new Transfer{endpoint, buffer, count};
}
int wait(UsbBulkTransfer t, std::uint32_t, std::uint32_t *done)
{
    Transfer &transfer = *static_cast<Transfer *>(t);
    if (transfer.endpoint == UsbPipe::Out) {
        *done = transfer.count;
        return 1;
    }
    if (input.done()) {
        *done = 0;
        return transfer.cancelled ? 1 : 0;
    }
    const std::uint8_t how = input.next();
    if (how == 0)
        return -1;
    *done = how == 1 ? 0 : std::uint32_t(input.take(transfer.buffer, transfer.count));
    return 1;
}
void cancel(UsbBulkTransfer t) { static_cast<Transfer *>(t)->cancelled = true; }
void release(UsbBulkTransfer t) { delete static_cast<Transfer *>(t); }
int vendorRequest(UsbBulkHandle, std::uint8_t, std::uint16_t, std::uint16_t) { return 0; }
int resetPipe(UsbBulkHandle, std::uint8_t) { return 0; }

const UsbBulkDriverTable table = {open, close, submit, wait, cancel, release, vendorRequest, resetPipe};

} // namespace usb

// Caller buffers with a guard past their end.
constexpr unsigned MaxElements = 600;
constexpr std::uint32_t Guard = 0xA5C3E1F7;

struct Buffers
{
    std::uint32_t words[MaxElements + 1];
    std::uint16_t halfwords[MaxElements + 1];
    std::uint8_t bytes[4 * MaxElements + 1];
    std::uint32_t context[37 + 1];
    std::uint32_t registers[20 + 1];
    void guard(unsigned n)
    {
        words[n] = Guard;
        halfwords[n] = std::uint16_t(Guard);
        bytes[n] = std::uint8_t(Guard);
        context[37] = registers[20] = Guard;
    }
    void checkGuard(unsigned n) const
    {
        check(words[n] == Guard && halfwords[n] == std::uint16_t(Guard) && bytes[n] == std::uint8_t(Guard));
        check(context[37] == Guard && registers[20] == Guard);
    }
};

void operate(JTAGEngine &e, Buffers &b, std::uint8_t op)
{
    const unsigned n = input.next() % (MaxElements + 1);
    const std::uint32_t address = input.word();
    b.guard(n);
    switch (op % 40) {
    case 0: e.pollAdapter(&e); break;
    case 1: e.getVersion(&e, nullptr, nullptr); break;
    case 2: e.selectCoreType(&e, 1 + n % 6); break;
    case 3: { JTAGConfig c = e.config(); c.flags = address & 0xFFFF; e.configure(&e, &c); break; }
    case 4: e.setMaximumFrequency(&e, address); break;
    case 5: e.setTDI(&e, op & 0x40); e.setTMS(&e, op & 0x80); e.clock(&e); break;
    case 6: e.clockN(&e, n); break;
    case 7: e.readTDO(&e); e.readRTCK(&e); break;
    case 8: e.setNSRST(&e, op & 0x40); e.setNTRST(&e, op & 0x80); break;
    case 9: e.resetTAP(&e); e.runTestIdle(&e); break;
    case 10: e.scanIR(&e, std::uint8_t(address)); e.selectScanChain(&e, std::uint8_t(n)); break;
    case 11: e.readDR32(&e); break;
    case 12: {
        // Every bit the scans shift fits in the n bytes.
        const unsigned room = 8 * std::min(n, 256u), count = 1 + (address >> 16 & 3);
        if (room >= count)
            e.shiftInOut(&e, 1 + address % (room / count), count, (op & 0x40) ? b.bytes : nullptr, b.bytes, op & 0x80);
        break;
    }
    case 13: e.writeInstruction(&e, address, op & 0x40); e.writeDataARM(&e, address); break;
    case 14: e.readDataARM(&e); e.readDataThumb(&e); break;
    case 15: e.executeSystemSpeed(&e, address, op & 0x40); break;
    case 16: e.writeICE(&e, n % 32, address); e.readICE(&e, n % 32); break;
    case 17: e.writeChainRegister(&e, address, 1 + n % 32, std::uint8_t(op), b.words, n % 16); break;
    case 18: e.readChainRegister(&e, address, 1 + n % 32, std::uint8_t(op), b.words, n % 16); break;
    case 19: e.writeCoreRegister(&e, n % 17, address); e.readCoreRegister(&e, n % 17); break;
    case 20: e.loadMultiple(&e, address >> 16 & 15, address & 0xFFFF, std::min(n, 16u), b.words); break;
    case 21: e.storeMultiple(&e, address >> 16 & 15, address & 0xFFFF, std::min(n, 16u), b.words); break;
    case 22: e.saveContext(&e, b.context); break;
    case 23: e.restoreContext(&e, b.context); break;
    case 24: e.writeMemory8(&e, address, n, b.bytes); e.readMemory8(&e, address, n, b.bytes); break;
    case 25: e.writeMemory16(&e, address, n, b.halfwords); e.readMemory16(&e, address, n, b.halfwords); break;
    case 26: e.writeMemory32(&e, address, n, b.words); e.readMemory32(&e, address, n, b.words); break;
    case 27: e.writeMemoryBlock(&e, address, n, b.bytes, op & 0x40); break;
    case 28: e.readMemoryBlock(&e, address, n, b.bytes, op & 0x40); break;
    case 29: e.verifyMemoryBlock(&e, address, n, b.bytes, op & 0x40); break;
    case 30: e.writeDCC(&e, n, b.words); e.writeDCCNoHandshake(&e, n, b.words); break;
    case 31: check(e.readDCC(&e, n, b.words) <= n); e.dccStatus(&e); break;
    case 32: e.xscaleScanIR(&e, std::uint8_t(n)); e.xscaleSelectDCSR(&e, op & 0x40, op & 0x80, address); break;
    case 33: e.xscaleLoadICache(&e, address, b.words, n / 8); e.xscaleInvalidateICache(&e, address, n / 8); break;
    case 34: check(e.xscaleReadDBGTX(&e, n, b.words) <= n); break;
    case 35: e.xscaleWriteDBGRX(&e, n, b.words); e.xscaleWriteDBGRXNoHandshake(&e, n, b.words); break;
    case 36: { std::uint32_t v; e.writeDPAP(&e, address & 0xC, n); e.readDPAP(&e, address & 0xC, op & 0x40, &v); e.checkStickyError(&e); e.setMemAPCSW(&e, std::uint8_t(n)); break; }
    case 37: {
        e.writeMemAP8(&e, address, n, b.bytes);
        check(e.readMemAP8(&e, address, n, b.bytes) <= int(n));
        e.writeMemAP16(&e, address, n, b.halfwords);
        check(e.readMemAP16(&e, address, n, b.halfwords) <= int(n));
        break;
    }
    case 38: e.writeMemAP32(&e, address, n, b.words); check(e.readMemAP32(&e, address, n, b.words) <= int(n)); break;
    default: e.readCortexM3Registers(&e, b.registers); e.writeCortexM3Registers(&e, b.registers, op & 0x40); break;
    }
    b.checkGuard(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool installed = [] {
        setUsbBulkDriver(&usb::table);
        return true;
    }();
    (void)installed;
    input = Input{data, size};
    const std::uint8_t mode = input.next();
    JTAGConfig config;
    config.flags = std::uint32_t(input.next()) | std::uint32_t(input.next()) << 8;
    config.postIR = input.next() % 40;
    config.preIR = input.next() % 40;
    config.postDR = input.next() % 40;
    config.preDR = input.next() % 40;
    JTAGEngine e;
    static Buffers buffers;
    UsbDeviceRecord device(0x131B, 2, QStringLiteral("F0001"), QStringLiteral("Linvor"));
    device.devicePath = QStringLiteral("/dev/bus/usb/001/002");
    char identification[Linvor::OpenReplyBytes] = {};
    LinvorFirmwareInfo info;
    try {
        if (mode & 1) {
            fillLinvorPacketJTAGEngine(&e);
            e.open(&e, &device, &config, reinterpret_cast<char *>(&info));
        } else {
            fillLinvorJTAGEngine(&e);
            setLinvorDataLink(&e, std::make_unique<AnswerLink>());
            e.open(&e, nullptr, &config, identification);
            check(std::memchr(identification, 0, sizeof identification) != nullptr);
        }
        for (int op = 0; op < 48 && !input.done(); ++op)
            operate(e, buffers, input.next());
    } catch (const HException &) {
    }
    try {
        e.close(&e);
    } catch (const HException &) {
    }
    return 0;
}
