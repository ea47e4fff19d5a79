/*
 * Turns JTAG, core-debug and memory operations into command messages for a Linvor adapter and
 * decodes its replies. fillLinvorJTAGEngine puts these functions into a JTAGEngine,
 * setLinvorDataLink then supplies the link, and open must succeed before other work; close drops
 * the link again. Requests are built with Request, sent with send and answered through receive,
 * which throw on a short transfer. Replies carry no tag, so a function must read exactly the bytes
 * its command produces or the next reply is misread. A program-wide cached firmware version
 * decides between newer commands and older substitutes.
 */
#include "target/jtag/linvor/LinvorJTAGEngine.h"

#include "target/HDataLink.h"
#include "target/LoaderTargetInterface.h"
#include "target/jtag/JTAGScans.h"

#include "foundation/HException.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace linvor_engine {

using E = JTAGEngine *;
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

struct LinvorData : JTAGAdapterData
{
    // Null until setLinvorDataLink, and again after close or a failed open.
    std::unique_ptr<HDataLink> link;
};

// One for the whole program, filled by the first getVersion after a fill.
struct VersionCache
{
    // Set last by getVersion, so a query that throws is repeated on the next call.
    bool filled = false;
    unsigned major = 0, minor = 0;
    // Up to 40 characters and the terminating zero.
    char description[41] = {};
};

VersionCache &versionCache()
{
    static VersionCache cache;
    return cache;
}

// Throws instead of returning null, so callers can use the result unchecked; missing data or a
// missing link is reported with the same text as a write timeout.
LinvorData &data(E e)
{
    LinvorData *d = e->adapterData<LinvorData>();
    if (!d)
        throw HException("hardware error: target JTAG adapter data link write timed out");
    return *d;
}

HDataLink &link(E e)
{
    LinvorData &d = data(e);
    if (!d.link)
        throw HException("hardware error: target JTAG adapter data link write timed out");
    return *d.link;
}

// A request under construction: the command byte, then little-endian fields.
struct Request
{
    std::vector<u8> bytes;
    explicit Request(u8 command) { bytes.push_back(command); }
    // Keeps the low 8 bits only. The wider fields build on it, low part first: h(0x1234) appends
    // 34 12, and w(0x11223344) appends 44 33 22 11.
    Request &b(u32 v)
    {
        bytes.push_back(u8(v));
        return *this;
    }
    Request &h(u32 v)
    {
        b(v);
        return b(v >> 8);
    }
    Request &w(u32 v)
    {
        h(v);
        return h(v >> 16);
    }
    Request &raw(const void *p, std::size_t n)
    {
        const u8 *q = static_cast<const u8 *>(p);
        bytes.insert(bytes.end(), q, q + n);
        return *this;
    }
};

// A count of zero or less returns before the link is looked up, so empty data packets cost nothing
// and need no link.
void send(E e, const u8 *bytes, int count)
{
    if (count <= 0)
        return;
    if (link(e).write(bytes, count) != count)
        throw HException("hardware error: target JTAG adapter data link write timed out");
}
void send(E e, const Request &r) { send(e, r.bytes.data(), int(r.bytes.size())); }

// A data packet of count words, after the request that announced it.
void sendWords(E e, const u32 *words, unsigned count)
{
    // The constructor has already stored a command byte, which a data packet must not have.
    Request d(0);
    d.bytes.clear();
    for (unsigned i = 0; i < count; ++i)
        d.w(words[i]);
    send(e, d);
}

// A timed-out read that returns fewer bytes, or -1, ends in an exception; the bytes that did
// arrive are already in the buffer.
void receive(E e, u8 *bytes, int count)
{
    if (count <= 0)
        return;
    if (link(e).read(bytes, count) != count)
        throw HException("hardware error: target JTAG adapter data link read timed out");
}

u32 receiveWord(E e)
{
    u8 b[4];
    receive(e, b, 4);
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not overflow a
    // signed int.
    return u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24;
}

void receiveWords(E e, u32 *words, unsigned count)
{
    std::vector<u8> b(std::size_t(count) * 4);
    receive(e, b.data(), int(b.size()));
    for (unsigned i = 0; i < count; ++i)
        words[i] = u32(b[4 * i]) | u32(b[4 * i + 1]) << 8 | u32(b[4 * i + 2]) << 16 | u32(b[4 * i + 3]) << 24;
}

// Reads the rest of an announced reply that the caller's buffer has no room for.
void dropBytes(E e, std::uint64_t count)
{
    u8 scratch[256];
    while (count > 0) {
        const int n = int(std::min<std::uint64_t>(count, sizeof scratch));
        receive(e, scratch, n);
        count -= std::uint64_t(n);
    }
}

// Asks through the engine's getVersion entry, so the first call after a fill may exchange data
// over the link and throw. A higher major version wins whatever the minor: 3.0 satisfies 2.2.
bool atLeast(E e, unsigned major, unsigned minor)
{
    unsigned M = 0, m = 0;
    e->getVersion(e, &M, &m);
    return M > major || (M == major && m >= minor);
}

Request configRequest(u8 command, const JTAGConfig &c)
{
    Request r(command);
    // The order on the wire puts each post field before its pre field; with the command byte this
    // makes 21 bytes.
    r.w(c.flags).w(c.postIR).w(c.preIR).w(c.postDR).w(c.preDR);
    return r;
}

// Stores the configuration, sends it and checks the first reply byte. Any failure drops the link
// before the exception goes on, so a new link has to be set before another attempt.
int open(E e, const void *, const JTAGConfig *config, char *identification)
{
    try {
        e->storeConfig(*config);
        send(e, configRequest(Linvor::Open, *config));
        u8 reply[Linvor::OpenReplyBytes] = {};
        receive(e, reply, Linvor::OpenReplyBytes);
        if (reply[0] != Linvor::OpenReply)
            throw HException("unexpected response from open command");
        if (identification) {
            // Ending the reply with a zero bounds the strcpy: identification needs room for at
            // most OpenReplyBytes - 1 bytes, terminator included.
            reply[Linvor::OpenReplyBytes - 1] = 0;
            std::strcpy(identification, reinterpret_cast<const char *>(reply + 1));
        }
        return 1;
    } catch (...) {
        data(e).link.reset();
        throw;
    }
}

// Returns 1 if the adapter answered, whatever byte it sent, and 0 if there was no link or the
// exchange failed. It does not throw for a missing link, and no link remains afterwards.
int close(E e)
{
    LinvorData *d = e->adapterData<LinvorData>();
    if (!d || !d->link)
        return 0;
    try {
        const u8 command = Linvor::Close;
        send(e, &command, 1);
        u8 reply = 0;
        receive(e, &reply, 1);
    } catch (...) {
        d->link.reset();
        return 0;
    }
    d->link.reset();
    return 1;
}

int configure(E e, const JTAGConfig *config)
{
    // Firmware before 2.2 gets no command, and the stored configuration stays as it was.
    if (!atLeast(e, 2, 2))
        return 0;
    e->storeConfig(*config);
    send(e, configRequest(Linvor::Configure, *config));
    return 1;
}

// Works on the link directly and turns a short transfer or an exception into PollFailed, so a
// caller can poll without handling exceptions.
u32 pollAdapter(E e)
{
    try {
        HDataLink &l = link(e);
        const u8 command = Linvor::PollAdapter;
        u8 b[4];
        if (l.write(&command, 1) != 1 || l.read(b, 4) != 4)
            return Linvor::PollFailed;
        return u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24;
    } catch (...) {
        return Linvor::PollFailed;
    }
}

// Asks the loader once and then answers from the cache until fillLinvorJTAGEngine clears it.
// Either output pointer may be null. The returned text lives in the cache, so a later refill
// changes it under the caller.
const char *getVersion(E e, unsigned *major, unsigned *minor)
{
    VersionCache &c = versionCache();
    if (!c.filled) {
        const LoaderInfo info = LoaderProtocol::getLoaderInfo(link(e));
        c.major = info.majorVersion;
        c.minor = info.minorVersion;
        // Cut to 40 so that the last byte of description stays zero.
        const QByteArray text = info.description.toLatin1().left(40);
        std::memset(c.description, 0, sizeof c.description);
        std::memcpy(c.description, text.constData(), std::size_t(text.size()));
        c.filled = true;
    }
    if (major)
        *major = c.major;
    if (minor)
        *minor = c.minor;
    return c.description;
}

u32 selectCoreType(E e, int type)
{
    // Before 2.0 nothing is sent: types 1 to 5 are reported as accepted and all others as refused.
    if (!atLeast(e, 2, 0))
        return type >= 1 && type <= 5 ? 1 : 0;
    send(e, Request(Linvor::SelectCoreType).w(u32(type)));
    return receiveWord(e);
}

// Any nonzero value goes out as 1. There is no reply to wait for, so a failure of the adapter
// itself is not seen here.
void level(E e, u8 command, int value) { send(e, Request(command).b(value ? 1 : 0)); }
void setTDI(E e, int v) { level(e, Linvor::SetTDI, v); }
void setTMS(E e, int v) { level(e, Linvor::SetTMS, v); }
void setTCK(E e, int v) { level(e, Linvor::SetTCK, v); }
void setNSRST(E e, int v) { level(e, Linvor::SetNSRST, v); }
void clock(E e) { send(e, Request(Linvor::Clock)); }
void clockN(E e, unsigned n) { send(e, Request(Linvor::ClockN).w(n)); }
int readLine(E e, u8 command)
{
    send(e, Request(command));
    u8 b = 0;
    receive(e, &b, 1);
    return b;
}
int readTDO(E e) { return readLine(e, Linvor::ReadTDO); }
int readRTCK(E e) { return readLine(e, Linvor::ReadRTCK); }

void runTestIdle(E e)
{
    if (atLeast(e, 2, 5)) {
        send(e, Request(Linvor::RunTestIdle));
        return;
    }
    // Older firmware is stepped by hand: TMS low for one clock takes the TAP controller from an
    // update state to Run-Test/Idle.
    e->setTMS(e, 0);
    e->clock(e);
}

void scanIR(E e, u8 instruction) { send(e, Request(Linvor::ScanIR).b(instruction)); }
void selectScanChain(E e, u8 chain) { send(e, Request(Linvor::SelectScanChain).b(chain)); }

// One request of whole scans that fits the adapter's packet: command, [IR flag,] bits, count, the two
// byte counts, the input bytes; the output bytes follow.
void scanRequest(E e, bool old, unsigned bits, unsigned count, const u8 *in, u8 *out, int ir)
{
    // Scans are packed end to end and only the total is rounded up to bytes: two scans of 33 bits
    // take 66 bits, so 9 bytes.
    const unsigned n = (bits * count + 7) / 8;
    Request r(old ? Linvor::OldScanDR : Linvor::ShiftInOut);
    // The older command has no IR flag, so ir has no effect with it.
    if (!old)
        r.b(ir ? 1 : 0);
    // A byte count of 0 tells the adapter that no input follows or that no output is wanted.
    r.h(bits).h(count).b(in ? n : 0).b(out ? n : 0);
    if (in)
        r.raw(in, n);
    send(e, r);
    if (out)
        receive(e, out, int(n));
}

// Splits scans into requests of whole scans within the packet, moving their bits to and from the
// callers' buffers; a single scan longer than a packet is refused.
void scan(E e, bool old, unsigned bits, unsigned count, const u8 *in, u8 *out, int ir)
{
    const unsigned limit = 8 * (old ? Linvor::OldScanBytes : Linvor::ShiftInOutBytes);
    if (bits == 0 || count == 0)
        return;
    if (bits > limit)
        throw HException("JTAG scan longer than the Linvor adapter accepts");
    // Whole scans per request. With a limit of 400 bits, 33-bit scans would go 12 at a time, so 30
    // scans become requests of 12, 12 and 6.
    const unsigned perRequest = limit / bits;
    // Everything fits, so the callers' buffers are used directly; the spare bits of the last
    // output byte are then overwritten too.
    if (count <= perRequest) {
        scanRequest(e, old, bits, count, in, out, ir);
        return;
    }
    // Each must hold a full request, so neither byte limit may exceed 64.
    u8 inPart[64], outPart[64];
    for (unsigned first = 0; first < count; first += perRequest) {
        const unsigned k = std::min(perRequest, count - first), n = k * bits;
        // Later requests need not start on a byte: in the 400-bit case the second begins at bit
        // 396, in the middle of byte 49. That is why bits are moved one at a time.
        const unsigned offset = first * bits;
        // Clears what the previous round left, so the padding after a shorter last request is
        // zero.
        std::memset(inPart, 0, sizeof inPart);
        if (in)
            for (unsigned i = 0; i < n; ++i)
                setBitAt(inPart, i, bitAt(in, offset + i));
        scanRequest(e, old, bits, k, in ? inPart : nullptr, out ? outPart : nullptr, ir);
        if (out)
            for (unsigned i = 0; i < n; ++i)
                setBitAt(out, offset + i, bitAt(outPart, i));
    }
}

void shiftInOut(E e, unsigned bits, unsigned count, const u8 *in, u8 *out, int ir)
{
    // Unlike scanDR this has no older substitute, since the old command cannot carry the IR flag.
    if (!atLeast(e, 2, 2))
        throw HException("ARMD_shiftInOut function not supported");
    scan(e, false, bits, count, in, out, ir);
}

// Picks the old scan command for firmware before 2.2, so it works with either, though the packet
// limit differs.
void scanDR(E e, unsigned bits, unsigned count, const u8 *in, u8 *out)
{
    scan(e, !atLeast(e, 2, 2), bits, count, in, out, 0);
}

u32 readDR32(E e)
{
    u8 buffer[4] = {};
    scanDR(e, 32, 1, nullptr, buffer);
    return unpackBits(buffer, 0, 31);
}

// breakpoint goes out as its low byte, not reduced to 0 or 1 as level does.
void writeInstruction(E e, u32 instruction, int breakpoint)
{
    send(e, Request(Linvor::WriteInstruction).b(u32(breakpoint)).w(instruction));
}
void writeDataARM(E e, u32 d) { send(e, Request(Linvor::WriteDataARM).w(d)); }
u32 readWordReply(E e, const Request &r)
{
    send(e, r);
    return receiveWord(e);
}
u32 readDataARM(E e) { return readWordReply(e, Request(Linvor::ReadDataARM)); }
// The Thumb commands need firmware 2.8; before that the ARM ones stand in, here and in
// readDataThumb.
void writeDataThumb(E e, u32 d)
{
    send(e, Request(atLeast(e, 2, 8) ? Linvor::WriteDataThumb : Linvor::WriteDataARM).w(d));
}
u32 readDataThumb(E e)
{
    return readWordReply(e, Request(atLeast(e, 2, 8) ? Linvor::ReadDataThumb : Linvor::ReadDataARM));
}
void executeSystemSpeed(E e, u32 instruction, int thumb)
{
    send(e, Request(Linvor::ExecuteSystemSpeed).b(thumb ? 1 : 0).w(instruction));
}
void writeICE(E e, unsigned reg, u32 v) { send(e, Request(Linvor::WriteICE).b(reg).w(v)); }
u32 readICE(E e, unsigned reg) { return readWordReply(e, Request(Linvor::ReadICE).b(reg)); }
// Keeps bit 1 of ICE register 4, so the result is 0 or 2, never 1.
u32 dccStatus(E e) { return readWordReply(e, Request(Linvor::ReadICE).b(4)) & 2; }

// Scan chain registers before the adapter had commands for them: 33 + address-bit scans of chain.
void chainScan(E e, u32 value, u32 address, u8 addressBits, int write, u8 *out)
{
    u8 in[16] = {};
    packBits(in, value, 0, 31);
    // With no address bits the range would end before it starts; the write bit then sits at 32.
    if (addressBits)
        packBits(in, address, 32, 32u + addressBits - 1);
    packBits(in, u32(write), 32u + addressBits, 32u + addressBits);
    e->scanDR(e, 33u + addressBits, 1, in, out);
}

void writeChainRegister(E e, u32 address, u8 addressBits, u8 chain, const u32 *values, unsigned count)
{
    if (!atLeast(e, 2, 2)) {
        // The chain is selected before the instruction is loaded, and both hold for all the scans
        // that follow.
        e->selectScanChain(e, chain);
        e->scanIR(e, 0xC);
        for (unsigned i = 0; i < count; ++i)
            chainScan(e, values[i], address, addressBits, 1, nullptr);
        return;
    }
    Request r(Linvor::WriteChainRegister);
    r.w(address).b(addressBits).b(chain).w(count);
    // Here the values travel in the same write as the header, unlike in writeElements.
    for (unsigned i = 0; i < count; ++i)
        r.w(values[i]);
    send(e, r);
}

void readChainRegister(E e, u32 address, u8 addressBits, u8 chain, u32 *values, unsigned count)
{
    if (!atLeast(e, 2, 2)) {
        e->selectScanChain(e, chain);
        e->scanIR(e, 0xC);
        for (unsigned i = 0; i < count; ++i) {
            u8 out[16] = {};
            // A value comes out one scan after its request: the first scan passes the address in,
            // and only the second one's output is kept.
            chainScan(e, 0, address, addressBits, 0, nullptr);
            chainScan(e, 0, address, addressBits, 0, out);
            values[i] = unpackBits(out, 0, 31);
        }
        return;
    }
    send(e, Request(Linvor::ReadChainRegister).w(address).b(addressBits).b(chain).w(count));
    receiveWords(e, values, count);
}

void writeCoreRegister(E e, unsigned reg, u32 v) { send(e, Request(Linvor::WriteCoreRegister).b(reg).w(v)); }
u32 readCoreRegister(E e, unsigned reg) { return readWordReply(e, Request(Linvor::ReadCoreRegister).b(reg)); }

// Only the low 16 bits of mask are sent. count comes from the caller and is not checked against
// mask, and values must hold that many words.
void loadMultiple(E e, unsigned base, u32 mask, unsigned count, const u32 *values)
{
    Request r(Linvor::LoadMultiple);
    r.b(base).b(count).h(mask);
    for (unsigned i = 0; i < count; ++i)
        r.w(values[i]);
    send(e, r);
}

void storeMultiple(E e, unsigned base, u32 mask, unsigned count, u32 *values)
{
    send(e, Request(Linvor::StoreMultiple).b(base).b(count).h(mask));
    // The reply length is taken from count, not from mask, so the two have to agree with what the
    // adapter sends.
    receiveWords(e, values, count);
}

int saveContext(E e, u32 *context)
{
    send(e, Request(Linvor::SaveContext));
    receiveWords(e, context, Linvor::ContextBytes / 4);
    return 1;
}

int restoreContext(E e, u32 *context)
{
    send(e, Request(Linvor::RestoreContext));
    Request words(0);
    words.bytes.clear();
    for (int i = 0; i < Linvor::ContextBytes / 4; ++i)
        words.w(context[i]);
    send(e, words);
    // Changes only the caller's copy, after the words went out: bit 5 of word 16 is cleared, so
    // 0x30 becomes 0x10, while the adapter received 0x30.
    context[16] &= ~0x20u;
    return 1;
}

// Header, then the elements as a second write.
template <class T> void writeElements(E e, u8 command, u32 address, unsigned count, const T *values)
{
    send(e, Request(command).w(address).w(count));
    Request d(0);
    d.bytes.clear();
    for (unsigned i = 0; i < count; ++i) {
        // The element type fixes the width on the wire, so command and pointer type must match;
        // bytes go low first whatever the host's order.
        if constexpr (sizeof(T) == 1)
            d.b(values[i]);
        else if constexpr (sizeof(T) == 2)
            d.h(values[i]);
        else
            d.w(values[i]);
    }
    send(e, d);
}

// Rebuilds elements from low-first bytes: for 16-bit elements 34 12 gives 0x1234.
template <class T> void decode(const u8 *b, unsigned count, T *values)
{
    for (unsigned i = 0; i < count; ++i) {
        u32 v = 0;
        for (unsigned k = 0; k < sizeof(T); ++k)
            v |= u32(b[i * sizeof(T) + k]) << (8 * k);
        values[i] = T(v);
    }
}

template <class T> void readElements(E e, u8 command, u32 address, unsigned count, T *values)
{
    send(e, Request(command).w(address).w(count));
    std::vector<u8> b(std::size_t(count) * sizeof(T));
    receive(e, b.data(), int(b.size()));
    decode(b.data(), count, values);
}

void writeMemory8(E e, u32 a, unsigned n, const u8 *v) { writeElements(e, Linvor::WriteMemory8, a, n, v); }
void readMemory8(E e, u32 a, unsigned n, u8 *v) { readElements(e, Linvor::ReadMemory8, a, n, v); }
void writeMemory16(E e, u32 a, unsigned n, const u16 *v) { writeElements(e, Linvor::WriteMemory16, a, n, v); }
void readMemory16(E e, u32 a, unsigned n, u16 *v) { readElements(e, Linvor::ReadMemory16, a, n, v); }
void writeMemory32(E e, u32 a, unsigned n, const u32 *v) { writeElements(e, Linvor::WriteMemory32, a, n, v); }
void readMemory32(E e, u32 a, unsigned n, u32 *v) { readElements(e, Linvor::ReadMemory32, a, n, v); }

// The bytes of every 4-byte group reversed, for a big-endian target.
std::vector<u8> wordsReversed(const u8 *bytes, unsigned count)
{
    std::vector<u8> out(bytes, bytes + count);
    for (unsigned i = 0; i + 4 <= count; i += 4)
        std::reverse(out.begin() + i, out.begin() + i + 4);
    return out;
}

// Sends header and data separately and waits for no reply. Swapping is done on a copy, so the
// caller's bytes are unchanged.
void writeMemoryBlock(E e, u32 address, unsigned count, const u8 *bytes, int bigEndian)
{
    send(e, Request(Linvor::WriteMemoryBlock).w(address).w(count));
    const std::vector<u8> d = bigEndian ? wordsReversed(bytes, count) : std::vector<u8>(bytes, bytes + count);
    send(e, d.data(), int(d.size()));
}

void readMemoryBlock(E e, u32 address, unsigned count, u8 *bytes, int bigEndian)
{
    send(e, Request(Linvor::ReadMemoryBlock).w(address).w(count));
    receive(e, bytes, int(count));
    if (bigEndian) {
        const std::vector<u8> d = wordsReversed(bytes, count);
        std::copy(d.begin(), d.end(), bytes);
    }
}

// The comparison is left to the adapter: the expected bytes go down and its answer word is
// returned uninterpreted.
int verifyMemoryBlock(E e, u32 address, unsigned count, const u8 *expected, int bigEndian)
{
    send(e, Request(Linvor::VerifyMemoryBlock).w(address).w(count));
    const std::vector<u8> d = bigEndian ? wordsReversed(expected, count) : std::vector<u8>(expected, expected + count);
    send(e, d.data(), int(d.size()));
    return int(receiveWord(e));
}

// Returns the count the adapter reports, which need not be the count asked for.
unsigned writeWordsCounted(E e, u8 command, unsigned count, const u32 *words)
{
    send(e, Request(command).w(count));
    sendWords(e, words, count);
    return receiveWord(e);
}

// A reply announcing n words; no more than count are stored, the rest is read and dropped.
unsigned readWordsAnnounced(E e, u8 command, unsigned count, u32 *words)
{
    send(e, Request(command).w(count));
    const u32 n = receiveWord(e);
    // If 4 words were asked for and 6 are announced, 4 are stored and 8 bytes dropped. If fewer
    // come, the rest of words is left untouched, so callers must use the returned count.
    const unsigned kept = std::min<u32>(n, count);
    receiveWords(e, words, kept);
    dropBytes(e, std::uint64_t(n - kept) * 4);
    return kept;
}

unsigned writeDCC(E e, unsigned count, const u32 *words) { return writeWordsCounted(e, Linvor::WriteDCC, count, words); }
unsigned writeDCCNoHandshake(E e, unsigned count, const u32 *words)
{
    send(e, Request(Linvor::WriteDCCNoHandshake).w(count));
    sendWords(e, words, count);
    // No reply is read, so this says how many words were sent, not how many the target took.
    return count;
}
unsigned readDCC(E e, unsigned count, u32 *words) { return readWordsAnnounced(e, Linvor::ReadDCC, count, words); }

void xscaleScanIR(E e, u8 instruction) { send(e, Request(Linvor::XScaleScanIR).b(instruction)); }
void xscaleSelectDCSR(E e, int holdReset, int externalDebugBreak, u32 dcsr)
{
    // The two flags share one byte: holdReset is bit 0 and externalDebugBreak bit 1, so both
    // together give 3.
    send(e, Request(Linvor::XScaleSelectDCSR).b((holdReset ? 1 : 0) | (externalDebugBreak ? 2 : 0)).w(dcsr));
}
void xscaleLoadICache(E e, u32 address, const u32 *words, unsigned lines)
{
    send(e, Request(Linvor::XScaleLoadICache).w(address).w(lines));
    // A line is 8 words, so 3 lines need 24 words from the caller.
    sendWords(e, words, lines * 8);
}
void xscaleInvalidateICache(E e, u32 address, unsigned lines)
{
    send(e, Request(Linvor::XScaleInvalidateICache).w(address).w(lines));
}
unsigned xscaleReadDBGTX(E e, unsigned count, u32 *words)
{
    return readWordsAnnounced(e, Linvor::XScaleReadDBGTX, count, words);
}
unsigned xscaleWriteDBGRX(E e, unsigned count, const u32 *words)
{
    return writeWordsCounted(e, Linvor::XScaleWriteDBGRX, count, words);
}
void xscaleWriteDBGRXNoHandshake(E e, unsigned count, const u32 *words)
{
    send(e, Request(Linvor::XScaleWriteDBGRXNoHandshake).w(count));
    sendWords(e, words, count);
}

int writeDPAP(E e, u32 address, u32 value) { return int(readWordReply(e, Request(Linvor::WriteDPAP).w(address).w(value))); }
int readDPAP(E e, u32 address, int repeat, u32 *value)
{
    send(e, Request(Linvor::ReadDPAP).w(address).w(u32(repeat)));
    const u32 result = receiveWord(e);
    // The value word is read even when value is null or the result reports trouble, otherwise it
    // would be taken for the next reply.
    const u32 v = receiveWord(e);
    if (value)
        *value = v;
    return int(result);
}

// Differs from the plain memory writes in that a result word follows the data and must be read.
template <class T> int writeMemAP(E e, u8 command, u32 address, unsigned count, const T *values)
{
    writeElements(e, command, address, count, values);
    return int(receiveWord(e));
}

template <class T> int readMemAP(E e, u8 command, u32 address, unsigned count, T *values)
{
    send(e, Request(command).w(address).w(count));
    const int n = int(receiveWord(e));
    // Zero or a negative result is returned as it stands, and no data is read after it.
    if (n <= 0)
        return n;
    const unsigned kept = std::min<unsigned>(unsigned(n), count);
    std::vector<u8> b(std::size_t(kept) * sizeof(T));
    receive(e, b.data(), int(b.size()));
    decode(b.data(), kept, values);
    // With 16-bit elements, a count of 3 and 5 announced, 6 bytes are decoded and 4 dropped, and 3
    // is returned.
    dropBytes(e, std::uint64_t(unsigned(n) - kept) * sizeof(T));
    return int(kept);
}

int writeMemAP8(E e, u32 a, unsigned n, const u8 *v) { return writeMemAP(e, Linvor::WriteMemAP8, a, n, v); }
int readMemAP8(E e, u32 a, unsigned n, u8 *v) { return readMemAP(e, Linvor::ReadMemAP8, a, n, v); }
int writeMemAP16(E e, u32 a, unsigned n, const u16 *v) { return writeMemAP(e, Linvor::WriteMemAP16, a, n, v); }
int readMemAP16(E e, u32 a, unsigned n, u16 *v) { return readMemAP(e, Linvor::ReadMemAP16, a, n, v); }
int writeMemAP32(E e, u32 a, unsigned n, const u32 *v) { return writeMemAP(e, Linvor::WriteMemAP32, a, n, v); }
int readMemAP32(E e, u32 a, unsigned n, u32 *v) { return readMemAP(e, Linvor::ReadMemAP32, a, n, v); }

int readCortexM3Registers(E e, u32 *registers)
{
    send(e, Request(Linvor::ReadCortexM3Registers));
    u32 reply[21];
    // All 21 words, the result and 20 registers, are read before the result is judged; registers
    // is filled only when it is 1.
    receiveWords(e, reply, 21);
    if (reply[0] == 1)
        std::copy(reply + 1, reply + 21, registers);
    return int(reply[0]);
}

int writeCortexM3Registers(E e, const u32 *registers, int step)
{
    send(e, Request(Linvor::WriteCortexM3Registers).b(step ? 1 : 0));
    // The adapter is sent 20 words, so registers must hold that many.
    sendWords(e, registers, 20);
    return int(receiveWord(e));
}

} // namespace linvor_engine

// Entries are assigned after initJTAGEngine so that they stand over its settings. The engine has
// no link yet, and setLinvorDataLink has to follow before anything is sent.
void fillLinvorJTAGEngine(JTAGEngine *e)
{
    initJTAGEngine(e);
    // The next adapter may run other firmware, so its version must be asked for again. The cache
    // is shared, so this affects every engine filled here.
    linvor_engine::versionCache() = linvor_engine::VersionCache();
    e->adapter = std::make_unique<linvor_engine::LinvorData>();
    e->open = linvor_engine::open;
    e->close = linvor_engine::close;
    e->configure = linvor_engine::configure;
    e->pollAdapter = linvor_engine::pollAdapter;
    e->getVersion = linvor_engine::getVersion;
    e->selectCoreType = linvor_engine::selectCoreType;
    e->setTDI = linvor_engine::setTDI;
    e->setTMS = linvor_engine::setTMS;
    e->setTCK = linvor_engine::setTCK;
    e->clock = linvor_engine::clock;
    e->clockN = linvor_engine::clockN;
    e->readTDO = linvor_engine::readTDO;
    e->readRTCK = linvor_engine::readRTCK;
    e->setNSRST = linvor_engine::setNSRST;
    e->runTestIdle = linvor_engine::runTestIdle;
    e->scanIR = linvor_engine::scanIR;
    e->selectScanChain = linvor_engine::selectScanChain;
    e->readDR32 = linvor_engine::readDR32;
    e->shiftInOut = linvor_engine::shiftInOut;
    e->scanDR = linvor_engine::scanDR;
    e->writeInstruction = linvor_engine::writeInstruction;
    e->writeDataARM = linvor_engine::writeDataARM;
    e->writeDataThumb = linvor_engine::writeDataThumb;
    e->readDataARM = linvor_engine::readDataARM;
    e->readDataThumb = linvor_engine::readDataThumb;
    e->executeSystemSpeed = linvor_engine::executeSystemSpeed;
    e->writeICE = linvor_engine::writeICE;
    e->readICE = linvor_engine::readICE;
    e->writeChainRegister = linvor_engine::writeChainRegister;
    e->readChainRegister = linvor_engine::readChainRegister;
    e->writeCoreRegister = linvor_engine::writeCoreRegister;
    e->readCoreRegister = linvor_engine::readCoreRegister;
    e->loadMultiple = linvor_engine::loadMultiple;
    e->storeMultiple = linvor_engine::storeMultiple;
    e->saveContext = linvor_engine::saveContext;
    e->restoreContext = linvor_engine::restoreContext;
    e->writeMemory8 = linvor_engine::writeMemory8;
    e->readMemory8 = linvor_engine::readMemory8;
    e->writeMemory16 = linvor_engine::writeMemory16;
    e->readMemory16 = linvor_engine::readMemory16;
    e->writeMemory32 = linvor_engine::writeMemory32;
    e->readMemory32 = linvor_engine::readMemory32;
    e->writeMemoryBlock = linvor_engine::writeMemoryBlock;
    e->readMemoryBlock = linvor_engine::readMemoryBlock;
    e->verifyMemoryBlock = linvor_engine::verifyMemoryBlock;
    e->writeDCC = linvor_engine::writeDCC;
    e->writeDCCNoHandshake = linvor_engine::writeDCCNoHandshake;
    e->readDCC = linvor_engine::readDCC;
    e->dccStatus = linvor_engine::dccStatus;
    e->xscaleScanIR = linvor_engine::xscaleScanIR;
    e->xscaleSelectDCSR = linvor_engine::xscaleSelectDCSR;
    e->xscaleLoadICache = linvor_engine::xscaleLoadICache;
    e->xscaleInvalidateICache = linvor_engine::xscaleInvalidateICache;
    e->xscaleReadDBGTX = linvor_engine::xscaleReadDBGTX;
    e->xscaleWriteDBGRX = linvor_engine::xscaleWriteDBGRX;
    e->xscaleWriteDBGRXNoHandshake = linvor_engine::xscaleWriteDBGRXNoHandshake;
    e->writeDPAP = linvor_engine::writeDPAP;
    e->readDPAP = linvor_engine::readDPAP;
    e->writeMemAP8 = linvor_engine::writeMemAP8;
    e->readMemAP8 = linvor_engine::readMemAP8;
    e->writeMemAP16 = linvor_engine::writeMemAP16;
    e->readMemAP16 = linvor_engine::readMemAP16;
    e->writeMemAP32 = linvor_engine::writeMemAP32;
    e->readMemAP32 = linvor_engine::readMemAP32;
    e->readCortexM3Registers = linvor_engine::readCortexM3Registers;
    e->writeCortexM3Registers = linvor_engine::writeCortexM3Registers;
}

// Takes ownership; a link already held is destroyed. If the engine has no Linvor data, the new
// link is destroyed on return.
void setLinvorDataLink(JTAGEngine *e, std::unique_ptr<HDataLink> link)
{
    linvor_engine::LinvorData *d = e->adapterData<linvor_engine::LinvorData>();
    if (d)
        d->link = std::move(link);
}

// The engine keeps ownership. The pointer goes stale after close, a failed open or a new
// setLinvorDataLink.
HDataLink *linvorDataLink(JTAGEngine *e)
{
    linvor_engine::LinvorData *d = e->adapterData<linvor_engine::LinvorData>();
    return d ? d->link.get() : nullptr;
}

bool linvorFirmwareAtLeast(JTAGEngine *e, unsigned major, unsigned minor)
{
    return linvor_engine::atLeast(e, major, minor);
}

// Sends bytes as they are and throws if not all are written. If they provoke a reply, the caller
// must read it from linvorDataLink before using the engine again.
void sendToLinvor(JTAGEngine *e, const std::uint8_t *bytes, int count)
{
    linvor_engine::send(e, bytes, count);
}
