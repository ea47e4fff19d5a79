/*
 * Carries engine calls as fixed 64-byte command packets over one USB pipe link. open creates the
 * link, reads the firmware information and sends the configuration; before that, and again after
 * close, sending a command throws. An entry builds a Packet, sends it, then runs the data phase
 * and reads the reply its command has, in that order, because replies are matched to commands by
 * order alone. Long transfers are cut into chunks, each with its own command. The firmware record
 * is shared by the process, while the link belongs to one engine.
 */
#include "target/jtag/linvor/LinvorPacketJTAGEngine.h"

#include "target/jtag/linvor/UsbPipeDataLink.h"

#include "foundation/HException.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace linvor_packet {

using E = JTAGEngine *;
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using namespace LinvorPacket;

struct PacketData : JTAGAdapterData
{
    std::unique_ptr<UsbPipeDataLink> link;
};

// One record for the process: a later open on another engine overwrites it, and before the first
// open its fields are zero.
LinvorFirmwareInfo &firmware()
{
    static LinvorFirmwareInfo info;
    return info;
}

UsbPipeDataLink &link(E e)
{
    PacketData *d = e->adapterData<PacketData>();
    if (!d || !d->link)
        throw HException("hardware error: target JTAG adapter data link write timed out");
    return *d->link;
}

// Byte 0 is the command, bytes 1 and 2 a count, byte 3 a small argument and bytes 4 to 7 usually a
// 32-bit value, most significant byte first. The array starts zeroed, so fields a command leaves
// out go as 0.
struct Packet
{
    u8 b[Bytes] = {};
    explicit Packet(u8 command) { b[0] = command; }
    // The field holds 16 bits, so callers split larger counts; 16384, the largest data chunk, goes
    // as 0x40 0x00.
    Packet &count(u32 n)
    {
        b[1] = u8(n >> 8);
        b[2] = u8(n);
        return *this;
    }
    Packet &arg(u32 v)
    {
        b[3] = u8(v);
        return *this;
    }
    Packet &value(u32 v, int at = 4)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = u8(v >> (24 - 8 * i));
        return *this;
    }
};

u32 be32(const u8 *p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
void putBe32(u8 *p, u32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = u8(v >> (24 - 8 * i));
}

unsigned rounded(unsigned n) { return (n + Bytes - 1) / Bytes * Bytes; }

void send(E e, const Packet &p) { link(e).write(p.b, Bytes); }
// A data phase: the bytes, padded to whole packets.
void sendData(E e, const std::vector<u8> &d)
{
    std::vector<u8> padded(d);
    padded.resize(rounded(unsigned(d.size())), 0);
    if (!padded.empty())
        link(e).write(padded.data(), int(padded.size()));
}
// Reads the padding along with the data and then drops it; left in the pipe, it would be taken for
// the start of the next reply. For n = 100 that is 128 bytes read and 100 returned.
std::vector<u8> receiveData(E e, unsigned n)
{
    std::vector<u8> d(rounded(n));
    if (!d.empty())
        link(e).read(d.data(), int(d.size()));
    d.resize(n);
    return d;
}
void receiveReply(E e, u8 *reply) { link(e).read(reply, Bytes); }
u32 wordReply(E e, const Packet &p)
{
    send(e, p);
    u8 r[Bytes];
    receiveReply(e, r);
    return be32(r);
}

// Pin levels; 0xFF leaves a line as it is.
void pins(E e, int tms, int tck, int tdi, int nsrst)
{
    Packet p(Pins);
    // All six bytes start as 0xFF, so a negative parameter leaves its line alone; bytes 6 and 8
    // have no parameter here and stay so.
    std::memset(p.b + 3, 0xFF, 6);
    if (tms >= 0)
        p.b[3] = u8(tms != 0);
    if (tck >= 0)
        p.b[4] = u8(tck != 0);
    if (tdi >= 0)
        p.b[5] = u8(tdi != 0);
    if (nsrst >= 0)
        p.b[7] = u8(nsrst != 0);
    send(e, p);
}
void setTMS(E e, int v) { pins(e, v, -1, -1, -1); }
void setTCK(E e, int v) { pins(e, -1, v, -1, -1); }
void setTDI(E e, int v) { pins(e, -1, -1, v, -1); }
void setNSRST(E e, int v) { pins(e, -1, -1, -1, v); }

int readPin(E e, bool rtck)
{
    Packet p(ReadPins);
    p.b[3] = rtck ? 0 : 1;
    p.b[4] = rtck ? 1 : 0;
    send(e, p);
    u8 r[Bytes];
    receiveReply(e, r);
    return rtck ? r[4] : r[3];
}
int readTDO(E e) { return readPin(e, false); }
int readRTCK(E e) { return readPin(e, true); }

void clockN(E e, unsigned n)
{
    while (n > 0) {
        // The count field ends at 65535, so 70000 clocks go as 65535 and then 4465; n = 0 sends
        // nothing.
        const unsigned k = std::min(n, 0xFFFFu);
        send(e, Packet(Clocks).count(k));
        n -= k;
    }
}
void clock(E e) { clockN(e, 1); }

void lights(E e, int running, int connected)
{
    Packet p(Lights);
    p.b[3] = u8(running);
    p.b[4] = u8(connected);
    p.b[5] = p.b[6] = 0xFF;
    send(e, p);
}
void setRunningIndicator(E e, int on) { lights(e, on ? 1 : 0, on ? 0 : 1); }

void selectScanChain(E e, u8 chain) { send(e, Packet(SelectScanChain).arg(chain)); }
void scanIR(E e, u8 instruction) { send(e, Packet(ScanIR).arg(instruction)); }
u32 readDR32(E e) { return wordReply(e, Packet(ReadDR32)); }
void writeICE(E e, unsigned reg, u32 v) { send(e, Packet(WriteICE).arg(reg).value(v)); }
u32 readICE(E e, unsigned reg) { return wordReply(e, Packet(ReadICE).arg(reg)); }
void writeInstruction(E e, u32 instruction, int breakpoint)
{
    send(e, Packet(WriteInstruction).arg(breakpoint ? 1 : 0).value(instruction));
}
void executeSystemSpeed(E e, u32 instruction, int thumb)
{
    send(e, Packet(ExecuteSystemSpeed).arg(thumb ? 1 : 0).value(instruction));
}
u32 readDataARM(E e) { return wordReply(e, Packet(ReadDataARM)); }
void writeDataARM(E e, u32 d) { send(e, Packet(WriteDataARM).value(d)); }
void writeCoreRegister(E e, unsigned reg, u32 v) { send(e, Packet(WriteCoreRegister).arg(reg).value(v)); }
u32 readCoreRegister(E e, unsigned reg) { return wordReply(e, Packet(ReadCoreRegister).arg(reg)); }

// Register lists longer than a packet holds go as several transfers of the lowest registers first.
template <class F> void byMaskParts(u32 mask, unsigned count, unsigned most, F part)
{
    // done counts the registers handled so far and is also the index of the next value in the
    // caller's array. With mask 0xFFFF, count 16 and most 14, part gets 0x3FFF with 14 registers
    // from 0, then 0xC000 with 2 from 14.
    unsigned done = 0;
    while (done < count && mask) {
        u32 piece = 0;
        unsigned n = 0;
        for (unsigned r = 0; r < 16 && n < most && done + n < count; ++r)
            if (mask & (1u << r)) {
                piece |= 1u << r;
                mask &= ~(1u << r);
                ++n;
            }
        part(piece, n, done);
        done += n;
    }
}

void loadMultiple(E e, unsigned base, u32 mask, unsigned count, const u32 *values)
{
    // Values start at byte 8, so 14 of them fill the packet exactly: 8 + 14 * 4 = 64.
    byMaskParts(mask, count, LoadMultipleWords, [&](u32 piece, unsigned n, unsigned from) {
        Packet p(LoadMultiple);
        p.arg(base);
        p.b[4] = u8(n);
        p.b[6] = u8(piece >> 8);
        p.b[7] = u8(piece);
        for (unsigned i = 0; i < n; ++i)
            putBe32(p.b + 8 + 4 * i, values[from + i]);
        send(e, p);
    });
}

void storeMultiple(E e, unsigned base, u32 mask, unsigned count, u32 *values)
{
    // Here the values come back in a reply of their own, which holds 64 / 4 = 16 words, so a full
    // 16-register list fits one round.
    byMaskParts(mask, count, Bytes / 4, [&](u32 piece, unsigned n, unsigned from) {
        Packet p(StoreMultiple);
        p.arg(base);
        p.b[4] = u8(n);
        p.b[6] = u8(piece >> 8);
        p.b[7] = u8(piece);
        send(e, p);
        u8 r[Bytes];
        receiveReply(e, r);
        for (unsigned i = 0; i < n; ++i)
            values[from + i] = be32(r + 4 * i);
    });
}

// Elements as big-endian bytes and back.
template <class T> std::vector<u8> encode(const T *v, unsigned n)
{
    // The bytes are taken by shifting, so a 16-bit 0x1234 becomes 0x12 0x34 whatever the host's
    // byte order.
    std::vector<u8> d(std::size_t(n) * sizeof(T));
    for (unsigned i = 0; i < n; ++i)
        for (unsigned k = 0; k < sizeof(T); ++k)
            d[i * sizeof(T) + k] = u8(u32(v[i]) >> (8 * (sizeof(T) - 1 - k)));
    return d;
}
template <class T> void decodeInto(const std::vector<u8> &d, T *v, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        u32 x = 0;
        for (unsigned k = 0; k < sizeof(T); ++k)
            x = x << 8 | d[i * sizeof(T) + k];
        v[i] = T(x);
    }
}

template <class T> unsigned chunkOf()
{
    return sizeof(T) == 1 ? ChunkBytes : sizeof(T) == 2 ? ChunkHalfwords : ChunkWords;
}

// The count field is in elements while the address moves in bytes. Writing 5000 words at 0x8000
// sends 4096 words to 0x8000 and 904 to 0xC000; the second data phase is 3616 bytes, padded to
// 3648.
template <class T> void writeElements(E e, u8 command, u32 address, unsigned count, const T *values)
{
    for (unsigned done = 0; done < count;) {
        const unsigned n = std::min(count - done, chunkOf<T>());
        send(e, Packet(command).count(n).value(address));
        sendData(e, encode(values + done, n));
        address += n * sizeof(T);
        done += n;
    }
}

template <class T> void readElements(E e, u8 command, u32 address, unsigned count, T *values)
{
    for (unsigned done = 0; done < count;) {
        const unsigned n = std::min(count - done, chunkOf<T>());
        send(e, Packet(command).count(n).value(address));
        decodeInto(receiveData(e, n * sizeof(T)), values + done, n);
        address += n * sizeof(T);
        done += n;
    }
}

void writeMemory8(E e, u32 a, unsigned n, const u8 *v) { writeElements(e, WriteMemory8, a, n, v); }
void readMemory8(E e, u32 a, unsigned n, u8 *v) { readElements(e, ReadMemory8, a, n, v); }
void writeMemory16(E e, u32 a, unsigned n, const u16 *v) { writeElements(e, WriteMemory16, a, n, v); }
void readMemory16(E e, u32 a, unsigned n, u16 *v) { readElements(e, ReadMemory16, a, n, v); }
void writeMemory32(E e, u32 a, unsigned n, const u32 *v) { writeElements(e, WriteMemory32, a, n, v); }
void readMemory32(E e, u32 a, unsigned n, u32 *v) { readElements(e, ReadMemory32, a, n, v); }

// Block data travel as words most significant byte first.
std::vector<u8> blockBytes(const u8 *bytes, unsigned n, int bigEndian)
{
    // Reversing each group of four is its own inverse, so the same step serves writes and reads.
    // Little-endian 01 02 03 04 05 becomes 04 03 02 01 05: a tail shorter than a word keeps its
    // order.
    std::vector<u8> d(bytes, bytes + n);
    if (!bigEndian)
        for (unsigned i = 0; i + 4 <= n; i += 4)
            std::reverse(d.begin() + i, d.begin() + i + 4);
    return d;
}

void writeMemoryBlock(E e, u32 address, unsigned count, const u8 *bytes, int bigEndian)
{
    for (unsigned done = 0; done < count;) {
        // The chunk size is a multiple of four, so a split never falls inside a word and
        // blockBytes sees the same groups as in the whole block.
        const unsigned n = std::min(count - done, ChunkBytes);
        send(e, Packet(WriteMemoryBlock).count(n).value(address + done));
        sendData(e, blockBytes(bytes + done, n, bigEndian));
        done += n;
    }
}

void readMemoryBlock(E e, u32 address, unsigned count, u8 *bytes, int bigEndian)
{
    for (unsigned done = 0; done < count;) {
        const unsigned n = std::min(count - done, ChunkBytes);
        send(e, Packet(ReadMemoryBlock).count(n).value(address + done));
        const std::vector<u8> d = receiveData(e, n);
        const std::vector<u8> back = blockBytes(d.data(), n, bigEndian);
        std::copy(back.begin(), back.end(), bytes + done);
        done += n;
    }
}

int verifyMemoryBlock(E e, u32 address, unsigned count, const u8 *expected, int bigEndian)
{
    if (count < 4)
        return 1;
    for (unsigned done = 0; done < count;) {
        const unsigned n = std::min(count - done, ChunkBytes);
        send(e, Packet(VerifyMemoryBlock).count(n).value(address + done));
        sendData(e, blockBytes(expected + done, n, bigEndian));
        u8 r[Bytes];
        receiveReply(e, r);
        // A first reply word of 0 means the chunk differed; the remaining chunks are then not
        // sent.
        if (be32(r) == 0)
            return 0;
        done += n;
    }
    return 1;
}

// Word transfers to the core's debug channel, chunk by chunk, stopping when a chunk is not taken whole.
unsigned writeWords(E e, u8 command, unsigned count, const u32 *words)
{
    unsigned total = 0;
    while (total < count) {
        const unsigned n = std::min(count - total, ChunkWords);
        send(e, Packet(command).count(n));
        sendData(e, encode(words + total, n));
        u8 r[Bytes];
        receiveReply(e, r);
        // The reply tells how many words were taken. Limiting it to n keeps total from passing
        // count and so returning more words than were asked for.
        const unsigned taken = std::min<u32>(be32(r), n);
        total += taken;
        if (taken < n)
            break;
    }
    return total;
}

unsigned readWords(E e, u8 command, unsigned count, u32 *words)
{
    unsigned total = 0;
    while (total < count) {
        const unsigned n = std::min(count - total, ChunkWords);
        send(e, Packet(command).count(n));
        // The data phase has its full length even when words are missing, and one more packet
        // follows it as a trailer; both are fetched in one read. For n = 10 that is 64 + 64 bytes.
        std::vector<u8> d(rounded(n * 4) + Bytes);
        link(e).read(d.data(), int(d.size()));
        const u8 *trailer = d.data() + rounded(n * 4);
        // The trailer's first two bytes count the words that did not arrive: 3 missing of 10
        // leaves 7, taken from the front of the data. The limit keeps n - missing from wrapping
        // below zero.
        const unsigned missing = std::min<unsigned>(unsigned(trailer[0]) << 8 | trailer[1], n);
        const unsigned delivered = n - missing;
        d.resize(std::size_t(delivered) * 4);
        decodeInto(d, words + total, delivered);
        total += delivered;
        if (delivered < n)
            break;
    }
    return total;
}

unsigned writeDCC(E e, unsigned n, const u32 *w) { return writeWords(e, WriteDCC, n, w); }
unsigned readDCC(E e, unsigned n, u32 *w) { return readWords(e, ReadDCC, n, w); }
unsigned writeDCCNoHandshake(E e, unsigned count, const u32 *words)
{
    // No reply is read, so the result is the requested count and says nothing about what the core
    // took.
    for (unsigned done = 0; done < count;) {
        const unsigned n = std::min(count - done, ChunkWords);
        send(e, Packet(WriteDCCNoHandshake).count(n));
        sendData(e, encode(words + done, n));
        done += n;
    }
    return count;
}

void xscaleScanIR(E e, u8 instruction) { send(e, Packet(XScaleScanIR).arg(instruction)); }
void xscaleSelectDCSR(E e, int holdReset, int externalDebugBreak, u32 dcsr)
{
    Packet p(XScaleSelectDCSR);
    p.arg(holdReset ? 1 : 0);
    p.b[4] = u8(externalDebugBreak ? 1 : 0);
    // Byte 4 carries the break flag, so the value goes to bytes 8 to 11.
    p.value(dcsr, 8);
    send(e, p);
}
void xscaleLoadICache(E e, u32 address, const u32 *words, unsigned lines)
{
    for (unsigned done = 0; done < lines;) {
        // A line is 8 words, so the source advances 8 words and the address 32 bytes per line; a
        // full chunk of 64 lines is 2048 bytes.
        const unsigned n = std::min(lines - done, ChunkLines);
        Packet p(XScaleLoadICache);
        p.b[2] = u8(n);
        p.value(address + done * 32);
        send(e, p);
        sendData(e, encode(words + done * 8, n * 8));
        done += n;
    }
}
unsigned xscaleReadDBGTX(E e, unsigned n, u32 *w) { return readWords(e, XScaleReadDBGTX, n, w); }
unsigned xscaleWriteDBGRX(E e, unsigned n, const u32 *w) { return writeWords(e, XScaleWriteDBGRX, n, w); }
void xscaleWriteDBGRXNoHandshake(E e, unsigned count, const u32 *words)
{
    for (unsigned done = 0; done < count;) {
        const unsigned n = std::min(count - done, ChunkWords);
        // The argument is 1 on the last chunk only: 5000 words go as 4096 with 0, then 904 with 1.
        send(e, Packet(XScaleWriteDBGRXNoHandshake).count(n).arg(done + n == count ? 1 : 0));
        sendData(e, encode(words + done, n));
        done += n;
    }
}

int open(E e, const void *device, const JTAGConfig *config, char *information)
{
    e->storeConfig(*config);
    PacketData *d = e->adapterData<PacketData>();
    if (!device || !d)
        return 0;
    try {
        d->link = std::make_unique<UsbPipeDataLink>(*static_cast<const UsbDeviceRecord *>(device));
        d->link->setTimeout(10000);
        send(e, Packet(FirmwareInformation));
        u8 r[Bytes];
        receiveReply(e, r);
        LinvorFirmwareInfo &info = firmware();
        info.kind = u16(r[0] << 8 | r[1]);
        info.major = u16(r[2] << 8 | r[3]);
        info.minor = u16(r[4] << 8 | r[5]);
        info.capabilities = u16(r[6] << 8 | r[7]);
        if (information)
            std::memcpy(information, &info, sizeof info);
        send(e, Packet(Configuration).value(config->flags));
        lights(e, 0, 1);
        return 1;
    } catch (const HException &) {
        // Dropping the link closes the device, so after a failed open commands throw and close
        // returns 0.
        d->link.reset();
        throw;
    }
}

int close(E e)
{
    PacketData *d = e->adapterData<PacketData>();
    if (!d || !d->link)
        return 0;
    try {
        // A failure here, for example because the adapter was unplugged, must not keep the link
        // from being released.
        lights(e, 0, 0);
    } catch (const HException &) {
    }
    d->link.reset();
    return 1;
}

const char *getVersion(E, unsigned *major, unsigned *minor)
{
    if (major)
        *major = firmware().major;
    if (minor)
        *minor = firmware().minor;
    return "";
}

} // namespace linvor_packet

// The fresh PacketData has no link yet, so the engine can be filled without a device present.
// Entries not assigned below stay as initJTAGEngine set them, which is why it runs before the
// assignments.
void fillLinvorPacketJTAGEngine(JTAGEngine *e)
{
    namespace p = linvor_packet;
    initJTAGEngine(e);
    e->adapter = std::make_unique<p::PacketData>();
    e->open = p::open;
    e->close = p::close;
    e->getVersion = p::getVersion;
    e->setRunningIndicator = p::setRunningIndicator;
    e->setTMS = p::setTMS;
    e->setTCK = p::setTCK;
    e->setTDI = p::setTDI;
    e->setNSRST = p::setNSRST;
    e->readTDO = p::readTDO;
    e->readRTCK = p::readRTCK;
    e->clockN = p::clockN;
    e->clock = p::clock;
    e->selectScanChain = p::selectScanChain;
    e->scanIR = p::scanIR;
    e->readDR32 = p::readDR32;
    e->writeICE = p::writeICE;
    e->readICE = p::readICE;
    e->writeInstruction = p::writeInstruction;
    e->executeSystemSpeed = p::executeSystemSpeed;
    e->readDataARM = p::readDataARM;
    e->writeDataARM = p::writeDataARM;
    e->writeCoreRegister = p::writeCoreRegister;
    e->readCoreRegister = p::readCoreRegister;
    e->loadMultiple = p::loadMultiple;
    e->storeMultiple = p::storeMultiple;
    e->writeMemoryBlock = p::writeMemoryBlock;
    e->readMemoryBlock = p::readMemoryBlock;
    e->verifyMemoryBlock = p::verifyMemoryBlock;
    e->readMemory32 = p::readMemory32;
    e->readMemory8 = p::readMemory8;
    e->readMemory16 = p::readMemory16;
    e->writeMemory8 = p::writeMemory8;
    e->writeMemory32 = p::writeMemory32;
    e->writeMemory16 = p::writeMemory16;
    e->writeDCC = p::writeDCC;
    e->writeDCCNoHandshake = p::writeDCCNoHandshake;
    e->readDCC = p::readDCC;
    e->xscaleScanIR = p::xscaleScanIR;
    e->xscaleSelectDCSR = p::xscaleSelectDCSR;
    e->xscaleLoadICache = p::xscaleLoadICache;
    e->xscaleReadDBGTX = p::xscaleReadDBGTX;
    e->xscaleWriteDBGRX = p::xscaleWriteDBGRX;
    e->xscaleWriteDBGRXNoHandshake = p::xscaleWriteDBGRXNoHandshake;
}

// Returns a reference to the live record, so a later open changes what the caller sees; copy it to
// keep the values.
const LinvorFirmwareInfo &linvorFirmwareInfo()
{
    return linvor_packet::firmware();
}
