/*
 * Turns request codes into port claims and JTAG sequences for one open of the device. Requests
 * enter at control, which looks the code up in a table, insists on a held port where the row asks
 * for one, takes a shared port for the length of the request and maps the result to a status. In
 * between, run checks buffer lengths, decodes little-endian words and calls the open's
 * WendrikJtag. That object uses a raw pointer to the port m_port owns, so the two are set and
 * cleared together, and a connect has to come before any request that drives the port.
 */
#include "driver/WendrikDevice.h"

#include <cstring>

namespace {

struct RequestRow
{
    const char *name;
    std::uint32_t code;
    // When set, control refuses the request while no port is held and brackets it with acquire and
    // release on a shared port.
    bool drivesPort;
};

// The request enum is generated from the same list, so a new entry there gets its name, code and
// port rule together; it still needs a case in run.
constexpr RequestRow requestRows[] = {
#define WENDRIK_REQUEST(name, code, drivesPort) {"IOCTL_" #name, code, drivesPort},
#include "driver/WendrikRequests.def"
#undef WENDRIK_REQUEST
};

const RequestRow *findRequest(std::uint32_t code)
{
    for (const RequestRow &row : requestRows)
        if (row.code == code)
            return &row;
    return nullptr;
}

constexpr int Ok = 1, Busy = -1, Invalid = 0;

} // namespace

const char *wendrikRequestName(std::uint32_t code)
{
    const RequestRow *row = findRequest(code);
    return row ? row->name : nullptr;
}

WendrikOpen::WendrikOpen(WendrikDriver &driver) : m_driver(driver)
{
}

WendrikOpen::~WendrikOpen()
{
    releasePort();
}

void WendrikOpen::releasePort()
{
    // Resetting an empty m_port does nothing, so the destructor can call this whether or not a
    // connect succeeded. The raw pointer in m_jtag must go too, or it would point at a destroyed
    // port.
    m_port.reset();
    m_jtag.port = nullptr;
}

WendrikStatus WendrikOpen::control(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                                   std::size_t outLength, std::size_t *information)
{
    *information = 0;
    // The low two bits of a Windows-style control code give the buffer transfer method; 0 and 2
    // are accepted.
    const unsigned method = code & 3;
    const RequestRow *row = findRequest(code);
    if ((method != 0 && method != 2) || !row)
        return WendrikInvalidParameter;
    // Past this check a port-driving request has a port, so m_shared, which releasePort leaves
    // unchanged, is read only while it describes a port that is held.
    if (row->drivesPort && !m_port)
        return WendrikInvalidParameter;
    // A shared port is taken for the request only.
    const bool take = row->drivesPort && m_shared;
    if (take && !m_port->acquire())
        return WendrikBusy;
    // Starting from Invalid gives an abandoned request its status: the exception skips the
    // assignment, the catch swallows it, and control still reaches the release below. Without the
    // catch a shared port would stay taken.
    int result = Invalid;
    try {
        result = run(code, in, inLength, out, outLength, information);
    } catch (const WendrikAbandoned &) {
    }
    if (take)
        m_port->release();
    if (result == Ok)
        return WendrikSuccess;
    *information = 0;
    // A failed request reports no output length, even if a sequence had already written part of
    // the buffer.
    return result == Busy ? WendrikBusy : WendrikInvalidParameter;
}

int WendrikOpen::connect(const std::uint8_t *in, std::size_t inLength, std::uint8_t *out, std::size_t outLength,
                         std::size_t *information)
{
    // The input is 20 option bytes followed by four name characters, hence 24; the output takes
    // the port's base address.
    if (inLength < 24 || outLength < 4)
        return Invalid;
    if (m_port)
        return Busy;
    const WendrikOptions options = WendrikOptions::read(in);
    // Only the fourth character of the name counts: "LPT1" is parport 0.
    const char digit = char(in[23]);
    // Refusing '0' keeps the subtraction below from wrapping to a huge unsigned number; '9' gives
    // port 8.
    if (digit < '1' || digit > '9')
        return Invalid;
    const bool share = options.flags & WendrikSharePort;
    std::unique_ptr<WendrikPort> port;
    switch (m_driver.ports().claim(unsigned(digit - '1'), share, port)) {
    case WendrikPortProvider::Claim::Busy:
        return Busy;
    case WendrikPortProvider::Claim::Invalid:
        return Invalid;
    case WendrikPortProvider::Claim::Claimed:
        break;
    }
    if (!port)
        return Invalid;
    m_port = std::move(port);
    m_shared = share;
    // The port pointer has to be in place before m_jtag.connect, which reads and writes the data
    // register.
    m_jtag.port = m_port.get();
    m_jtag.portBase = m_port->baseAddress();
    // When control chose whether to acquire, this open had no port yet, so connect takes and
    // releases a shared one itself. If that fails the claim is undone, leaving the open
    // unconnected and free to try again.
    if (share && !m_port->acquire()) {
        releasePort();
        return Busy;
    }
    // The cable is this open's own: another open's connect or configure leaves it alone.
    m_jtag.pins = &wendrikPinsFor(options.repeatCount);
    m_jtag.connect(options);
    if (share)
        m_port->release();
    wendrikPutWord(out, m_jtag.portBase);
    *information = 4;
    return Ok;
}

namespace {

std::uint32_t word(const std::uint8_t *in, std::size_t index)
{
    return wendrikWord(in + 4 * index);
}

// Raw scan bits in 64 bits: ceil(bits x scans / 8) bytes.
std::uint64_t scanBytes(std::uint32_t bits, std::uint32_t scans)
{
    // Widening before the multiplication matters: 65536 bits x 65536 scans would wrap to 0 in 32
    // bits and pass the length checks. Ten bits x 3 scans is 30 bits, so (30 + 7) / 8 = 4 bytes.
    return (std::uint64_t(bits) * scans + 7) / 8;
}

} // namespace

int WendrikOpen::run(std::uint32_t code, const std::uint8_t *in, std::size_t inLength, std::uint8_t *out,
                     std::size_t outLength, std::size_t *information)
{
    WendrikJtag &j = m_jtag;
    // The fields a request needs; a shorter buffer is invalid and nothing runs.
    auto needs = [&](std::size_t input, std::size_t output) { return inLength >= input && outLength >= output; };
    // Writes four bytes without looking at outLength, so each use must first have checked for four
    // bytes of output.
    auto reply = [&](std::uint32_t value) {
        wendrikPutWord(out, value);
        *information = 4;
        return Ok;
    };
    switch (code) {
    case IOCTL_JTAG_CONNECT:
        return connect(in, inLength, out, outLength, information);
    case IOCTL_JTAG_DISCONNECT:
        releasePort();
        return Ok;
    case IOCTL_JTAG_CONFIGURE:
        if (!needs(WendrikOptions::Size, 0))
            return Invalid;
        // Options and pin routines change together because the slow routines read repeatCount from
        // the options. The port, the data shadow and m_shared stay as connect left them.
        j.options = WendrikOptions::read(in);
        j.pins = &wendrikPinsFor(j.options.repeatCount);
        return Ok;
    case IOCTL_JTAG_GET_VERSION: {
        if (!needs(0, WendrikVersionSize))
            return Invalid;
        wendrikPutWord(out, WendrikVersionMajor);
        wendrikPutWord(out + 4, WendrikVersionMinor);
        static const char text[] = "Driver built: " __DATE__;
        // The text is 14 characters, an 11-character date and the terminating zero: 26 bytes after
        // the two version words, 34 in all.
        static_assert(sizeof text == WendrikVersionSize - 8, "26 bytes of version text");
        std::memcpy(out + 8, text, sizeof text);
        *information = WendrikVersionSize;
        return Ok;
    }
    case IOCTL_ADI_SET_ADDRESS:
        if (!needs(4, 0))
            return Invalid;
        j.transferAddress = word(in, 0);
        return Ok;
    case IOCTL_ADI_GET_LAST_COUNT:
        return needs(0, 4) ? reply(std::uint32_t(j.lastReadCount)) : Invalid;
    case IOCTL_JTAG_SET_TDI:
    case IOCTL_JTAG_SET_TMS:
    case IOCTL_JTAG_CLOCK:
    case IOCTL_JTAG_SET_SRST:
    case IOCTL_JTAG_SET_TRST:
    case IOCTL_ARM_WRITE_DATA:
    case IOCTL_ARM_WRITE_DATA_THUMB:
        // All seven requests take one input word, so a single length check serves them before the
        // code is told apart again.
        if (!needs(4, 0))
            return Invalid;
        if (code == IOCTL_JTAG_SET_TDI)
            j.setTdi(word(in, 0) != 0);
        else if (code == IOCTL_JTAG_SET_TMS)
            j.setTms(word(in, 0) != 0);
        else if (code == IOCTL_JTAG_CLOCK)
            j.clockN(word(in, 0));
        else if (code == IOCTL_JTAG_SET_SRST)
            j.setSystemReset(word(in, 0));
        else if (code == IOCTL_JTAG_SET_TRST)
            j.setTestReset(word(in, 0));
        else
            j.writeData(word(in, 0), code == IOCTL_ARM_WRITE_DATA_THUMB);
        return Ok;
    case IOCTL_JTAG_GET_TDO:
        return needs(0, 4) ? reply(std::uint32_t(j.sample())) : Invalid;
    case IOCTL_JTAG_TAP_RESET:
        j.resetTap();
        return Ok;
    case IOCTL_JTAG_WRITE_IR:
    case IOCTL_JTAG_SELECT_SCAN_CHAIN:
    case IOCTL_XSCALE_WRITE_IR:
        if (!needs(1, 0))
            return Invalid;
        if (code == IOCTL_JTAG_WRITE_IR)
            j.instructionScan(in[0]);
        else if (code == IOCTL_JTAG_SELECT_SCAN_CHAIN)
            j.selectScanChain(in[0]);
        else
            j.xscaleInstructionScan(in[0]);
        return Ok;
    case IOCTL_ARM_WRITE_CHAIN1:
    case IOCTL_ARM_EXECUTE_SYSTEM_SPEED:
    case IOCTL_ARM_WRITE_ICE_REGISTER:
        if (!needs(8, 0))
            return Invalid;
        if (code == IOCTL_ARM_WRITE_CHAIN1)
            j.writeChain1(word(in, 0), word(in, 1));
        else if (code == IOCTL_ARM_EXECUTE_SYSTEM_SPEED)
            j.executeSystemSpeed(word(in, 0), word(in, 1));
        else
            j.writeIceRegister(word(in, 0), word(in, 1));
        return Ok;
    case IOCTL_ARM_READ_DATA:
    case IOCTL_ARM_READ_DATA_THUMB:
        return needs(0, 4) ? reply(j.readData(code == IOCTL_ARM_READ_DATA_THUMB)) : Invalid;
    case IOCTL_ARM_READ_ICE_REGISTER:
        return needs(4, 4) ? reply(j.readIceRegister(word(in, 0))) : Invalid;
    case IOCTL_ARM_DCC_WRITE:
        return needs(0, 4) ? reply(j.dccWrite(in, std::uint32_t(inLength / 4))) : Invalid;
    case IOCTL_ARM_DCC_WRITE_UNCHECKED:
        if (!needs(0, 4))
            return Invalid;
        j.dccWriteUnchecked(in, std::uint32_t(inLength / 4));
        // Nothing is confirmed by the target here; the reply is simply the number of whole words
        // handed over, such as 2 for 11 input bytes.
        return reply(std::uint32_t(inLength / 4));
    // The output size sets how many words may be read, and the count returned sets the reported
    // length; a buffer under four bytes asks for none.
    case IOCTL_ARM_DCC_READ:
        *information = 4 * std::size_t(j.dccRead(out, std::uint32_t(outLength / 4)));
        return Ok;
    case IOCTL_ARM_DCC_STATUS:
        return needs(0, 4) ? reply(j.dccStatus()) : Invalid;
    case IOCTL_XSCALE_WRITE_DCSR:
        if (!needs(12, 0))
            return Invalid;
        j.xscaleWriteDcsr(word(in, 0), word(in, 1), word(in, 2));
        return Ok;
    case IOCTL_XSCALE_LOAD_IC:
        if (!needs(4, 0))
            return Invalid;
        // One address word comes first, then 32 bytes a line: 68 input bytes make two lines, and
        // an incomplete last line is dropped. The check above keeps inLength - 4 from wrapping.
        j.xscaleLoadCache(word(in, 0), in + 4, std::uint32_t((inLength - 4) / 32));
        return Ok;
    case IOCTL_XSCALE_READ_TX:
        *information = 4 * std::size_t(j.xscaleReadTx(out, std::uint32_t(outLength / 4)));
        return Ok;
    case IOCTL_XSCALE_WRITE_RX:
        return needs(0, 4) ? reply(j.xscaleWriteRx(in, std::uint32_t(inLength / 4))) : Invalid;
    case IOCTL_XSCALE_WRITE_RX_UNCHECKED:
        j.xscaleWriteRxUnchecked(in, std::uint32_t(inLength / 4));
        return Ok;
    case IOCTL_JTAG_SCAN: {
        if (!needs(20, 0))
            return Invalid;
        WendrikScan s{word(in, 0), word(in, 1), word(in, 2), word(in, 3), word(in, 4)};
        // WendrikJtag::scan handles the last bit of a scan outside its loop, so a length of zero
        // would still shift one bit.
        if (s.bitsPerScan == 0)
            return Invalid;
        // Input and output must hold every bit the scans shift.
        const std::uint64_t bytes = scanBytes(s.bitsPerScan, s.scanCount);
        // dataBytes only tells whether there is data; the size is checked against what really
        // follows the 20-byte header.
        if (s.dataBytes && bytes > inLength - 20)
            return Invalid;
        // With outBytes nonzero and within outLength, out[0] exists even when scanCount is 0, and
        // scan clears that byte before its loop.
        if (s.outBytes && (s.outBytes > outLength || bytes > s.outBytes))
            return Invalid;
        j.scan(s, in + 20, out);
        *information = s.outBytes;
        return Ok;
    }
    case IOCTL_ADI_WRITE_REGISTER:
        return needs(8, 4) ? reply(j.adiWriteRegister(word(in, 0), word(in, 1))) : Invalid;
    case IOCTL_ADI_READ_REGISTER: {
        if (!needs(8, 8))
            return Invalid;
        std::uint32_t value = 0;
        const std::uint32_t done = j.adiReadRegister(word(in, 0), word(in, 1), &value);
        // The value goes first and the call's own result second, so a client can judge the value
        // by the word after it.
        wendrikPutWord(out, value);
        wendrikPutWord(out + 4, done);
        *information = 8;
        return Ok;
    }
    case IOCTL_ADI_WRITE_BYTES:
    case IOCTL_ADI_WRITE_HALFWORDS:
    case IOCTL_ADI_WRITE_WORDS: {
        if (!needs(0, 4))
            return Invalid;
        const unsigned size = code == IOCTL_ADI_WRITE_BYTES ? 1 : code == IOCTL_ADI_WRITE_HALFWORDS ? 2 : 4;
        // Division drops a trailing partial element: 7 bytes of halfwords are 3 elements.
        return reply(std::uint32_t(j.adiWriteMemory(in, std::uint32_t(inLength / size), size)));
    }
    case IOCTL_ADI_READ_BYTES:
    case IOCTL_ADI_READ_HALFWORDS:
    case IOCTL_ADI_READ_WORDS: {
        if (!needs(4, 0))
            return Invalid;
        const unsigned size = code == IOCTL_ADI_READ_BYTES ? 1 : code == IOCTL_ADI_READ_HALFWORDS ? 2 : 4;
        const std::int32_t result = j.adiReadMemory(word(in, 0), out, std::uint32_t(outLength / size), size);
        *information = result > 0 ? std::size_t(result) * size : 0;
        return Ok;
    }
    }
    // Reached by a code that is in the table but has no case above.
    return Invalid;
}
