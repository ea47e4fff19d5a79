/*
 * Answers host bytes with emulated adapter firmware and supplies the driver functions that carry
 * those bytes. hostWrite queues input and at once runs process, which hands it to packet for
 * product 2 and to command for the others; these drive the board's JTAG engine and queue answers
 * through reply, where hostRead collects them. In the transport half, open finds an adapter by
 * path, submit merely records a transfer, and wait is where hostWrite or hostRead is called. A
 * read therefore finds an answer only after the write that causes it has been waited for. The
 * adapters, the call log and the stall switch live in one shared FakeUsbTransport.
 */
#include "target/jtag/linvor/tests/LinvorAdapterModel.h"

#include "target/jtag/JTAGEmbeddedICE.h"

#include "foundation/HException.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace linvor_model {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// The casts to u32 come before the shifts because a byte would otherwise be promoted to signed
// int, and a top byte of 0x80 or more shifted by 24 would not fit it. Working byte by byte also
// makes the result independent of host byte order and of alignment.
u32 le32(const u8 *p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
u16 le16(const u8 *p) { return u16(p[0] | p[1] << 8); }
u32 be32(const u8 *p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
// Appends the low n bytes of v, least significant first: 0x1234 with n = 2 adds 34 12. Higher
// bytes are dropped silently, so n has to cover the value.
void putLe(std::vector<u8> &o, u32 v, int n)
{
    for (int i = 0; i < n; ++i)
        o.push_back(u8(v >> (8 * i)));
}
// The same n low bytes as putLe in the opposite order: 0x1234 with n = 2 adds 12 34. The packet
// protocol uses this form, the command protocol the other.
void putBe(std::vector<u8> &o, u32 v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        o.push_back(u8(v >> (8 * i)));
}
// Rounds up to whole 64-byte packets: 0 stays 0, 1 and 64 give 64, 65 gives 128. A zero count thus
// means no data phase.
unsigned rounded(unsigned n) { return (n + 63) / 64 * 64; }

std::string hex(const u8 *b, u32 n)
{
    std::string s;
    // Room for a space, two digits and the terminating zero, the longest piece written per byte.
    char t[4];
    for (u32 i = 0; i < n; ++i) {
        std::snprintf(t, sizeof t, i ? " %02X" : "%02X", b[i]);
        s += t;
    }
    return s;
}

} // namespace linvor_model

using namespace linvor_model;

LinvorAdapterModel::LinvorAdapterModel(int product, const QString &boardSpec, unsigned major, unsigned minor)
    : m_product(product), m_board(boardSpec), m_major(major), m_minor(minor)
{
    // The debug port is powered up here because a board that is not an ARM7 is reached through it.
    // A board that failed to build is left alone, so a bad boardSpec does not reach powerUpDap.
    if (m_board.ok() && !m_board.isArm7())
        m_board.powerUpDap();
}

void LinvorAdapterModel::hostWrite(const u8 *bytes, u32 count)
{
    // One line per call, not per command: a command split over two writes shows as two lines, and
    // several commands sent together share one.
    writes += hex(bytes, count) + "\n";
    m_in.insert(m_in.end(), bytes, bytes + count);
    // Runs synchronously, so the replies to complete commands are queued before this returns. An
    // incomplete tail stays in m_in for the next write.
    process();
}

u32 LinvorAdapterModel::hostRead(u8 *bytes, u32 count)
{
    // Everything pending in m_out is framed before any of it is handed over, and what the caller
    // does not take stays framed in m_framed. A reply of 100 bytes becomes 2 + 62 and 2 + 38, 104
    // bytes in all. The status bytes count towards the caller's count, and a later call goes on
    // inside a packet without adding new ones.
    if (m_product == 3) {
        // packets of two status bytes and up to 62 data bytes
        while (!m_out.empty()) {
            m_framed.push_back(0x31);
            m_framed.push_back(0x60);
            for (int i = 0; i < 62 && !m_out.empty(); ++i) {
                m_framed.push_back(m_out.front());
                m_out.pop_front();
            }
        }
        const u32 n = std::min<u32>(count, u32(m_framed.size()));
        std::copy(m_framed.begin(), m_framed.begin() + n, bytes);
        m_framed.erase(m_framed.begin(), m_framed.begin() + n);
        return n;
    }
    // A short or zero result is normal here: the caller gets what is queued, up to count.
    const u32 n = std::min<u32>(count, u32(m_out.size()));
    std::copy(m_out.begin(), m_out.begin() + n, bytes);
    m_out.erase(m_out.begin(), m_out.begin() + n);
    return n;
}

void LinvorAdapterModel::reply(const std::vector<u8> &bytes)
{
    // The cut is limited to the reply's own length, so asking to lose 6 bytes of a 4-byte reply
    // sends nothing instead of wrapping below zero. The request is then cleared and affects one
    // reply.
    const std::size_t keep = bytes.size() - std::min<std::size_t>(shortenNextReply, bytes.size());
    shortenNextReply = 0;
    m_out.insert(m_out.end(), bytes.begin(), bytes.begin() + long(keep));
}

void LinvorAdapterModel::process()
{
    // a firmware does not throw: what the engine refuses is noted and the pending input dropped
    for (;;) {
        try {
            // Repeats while whole commands can be taken from the head of the input; false means
            // that more bytes are needed. The emptiness test must come first, since command reads
            // the first byte without checking.
            while (!m_in.empty() && (m_product == 2 ? packet() : command())) {
            }
            return;
        } catch (const HException &x) {
            // The refused command sends no reply, because replies are queued after the engine
            // calls. With the input now empty, the next turn of the outer loop returns.
            faults += x.message() + "\n";
            m_in.clear();
        }
    }
}

// Each case first checks that the whole command has arrived, then performs it, collects the answer
// in r and sets used to its length. An incomplete command returns false with nothing performed or
// removed, so it can be parsed again from its first byte when more arrives. Variable-length
// commands check the fixed header before reading the count in it, as the count itself may not be
// there yet.
bool LinvorAdapterModel::command()
{
    JTAGEngine *e = m_board.engine();
    const std::vector<u8> &in = m_in;
    const std::size_t have = in.size();
    const u8 c = in[0];
    auto need = [&](std::size_t n) { return have >= n; };
    // Reads a little-endian word at any byte offset; the caller must have checked with need that
    // four bytes are there.
    auto w = [&](std::size_t at) { return le32(in.data() + at); };
    std::size_t used = 0;
    std::vector<u8> r;
    // Returns true so that fixed one-byte commands can set used and complete in a single
    // expression.
    auto done = [&](std::size_t n) {
        used = n;
        return true;
    };
    auto word = [&](u32 v) { putLe(r, v, 4); };
    bool complete = false;
    switch (c) {
    case 8: // the loader protocol's get-loader-info
        // The reply is zero-filled first, so the version fields hold their low byte with zeros
        // after it, and the 21 characters of text at offset 41 end in a zero that is not copied.
        if ((complete = need(5))) {
            r.assign(77, 0);
            r[0] = 247;
            r[33] = u8(m_major);
            r[37] = u8(m_minor);
            std::memcpy(r.data() + 41, "Linvor model firmware", 21);
            done(5);
        }
        break;
    case 0x10:
        // The opcode and five words make 21 bytes. The 22 characters of text occupy bytes 1 to 22
        // of the reply, so the product digit at 23 completes the sentence.
        if ((complete = need(21))) {
            JTAGConfig config{w(1), w(5), w(9), w(13), w(17)};
            e->storeConfig(config);
            r.assign(64, 0);
            r[0] = openReplyTag;
            std::memcpy(r.data() + 1, "Linvor model, product ", 22);
            r[23] = u8('0' + m_product);
            done(21);
        }
        break;
    case 0x11: complete = done(1); r.push_back(1); break;
    case 0x13: if ((complete = need(2))) { e->setTDI(e, in[1]); done(2); } break;
    case 0x14: if ((complete = need(2))) { e->setTMS(e, in[1]); done(2); } break;
    case 0x15: if ((complete = need(2))) { e->setTCK(e, in[1]); done(2); } break;
    case 0x16: e->clock(e); complete = done(1); break;
    case 0x17: if ((complete = need(5))) { e->clockN(e, w(1)); done(5); } break;
    case 0x18: r.push_back(u8(e->readTDO(e))); complete = done(1); break;
    case 0x19: r.push_back(u8(e->readRTCK(e))); complete = done(1); break;
    case 0x1A: if ((complete = need(2))) { e->setNSRST(e, in[1]); done(2); } break;
    case 0x1C: if ((complete = need(2))) { e->scanIR(e, in[1]); done(2); } break;
    case 0x1D: if ((complete = need(2))) { e->selectScanChain(e, in[1]); done(2); } break;
    case 0x1F: if ((complete = need(6))) { e->writeInstruction(e, w(2), in[1]); done(6); } break;
    case 0x20: if ((complete = need(5))) { e->writeDataARM(e, w(1)); done(5); } break;
    case 0x21: word(e->readDataARM(e)); complete = done(1); break;
    case 0x22: if ((complete = need(6))) { e->executeSystemSpeed(e, w(2), in[1]); done(6); } break;
    case 0x23: if ((complete = need(6))) { e->writeICE(e, in[1], w(2)); done(6); } break;
    case 0x24: if ((complete = need(2))) { word(e->readICE(e, in[1])); done(2); } break;
    case 0x25: if ((complete = need(6))) { e->writeCoreRegister(e, in[1], w(2)); done(6); } break;
    case 0x26: if ((complete = need(2))) { word(e->readCoreRegister(e, in[1])); done(2); } break;
    case 0x27:
        // The register count in byte 2 gives the length: 3 registers need 5 + 12 = 17 bytes. The
        // 16-bit mask follows the count in bytes 3 and 4.
        if (need(5) && (complete = need(5 + 4u * in[2]))) {
            std::vector<u32> v(in[2]);
            for (unsigned i = 0; i < in[2]; ++i)
                v[i] = w(5 + 4 * i);
            e->loadMultiple(e, in[1], le16(in.data() + 3), in[2], v.data());
            done(5 + 4u * in[2]);
        }
        break;
    case 0x28:
        if ((complete = need(5))) {
            std::vector<u32> v(in[2]);
            e->storeMultiple(e, in[1], le16(in.data() + 3), in[2], v.data());
            for (u32 x : v)
                word(x);
            done(5);
        }
        break;
    case 0x29: {
        // The array size fixes the reply at 37 words, 148 bytes. Restoring takes the same words
        // back behind the opcode, hence the 149 bytes it waits for.
        u32 ctx[37] = {};
        e->saveContext(e, ctx);
        for (u32 x : ctx)
            word(x);
        complete = done(1);
        break;
    }
    case 0x2A:
        if ((complete = need(149))) {
            u32 ctx[37];
            for (int i = 0; i < 37; ++i)
                ctx[i] = w(1 + 4 * i);
            e->restoreContext(e, ctx);
            done(149);
        }
        break;
    case 0x2B: case 0x2D: case 0x2F: case 0x31: case 0x33: case 0x45: case 0x47: case 0x49: {
        // The element size follows from the opcode, and the count in the header is in elements,
        // not bytes: 0x2D with a count of 3 waits for 9 + 6 = 15 bytes.
        const unsigned size = c == 0x2D || c == 0x47 ? 2 : c == 0x2F || c == 0x49 ? 4 : 1;
        if (need(9) && (complete = need(9 + std::size_t(w(5)) * size))) {
            const u32 a = w(1), n = w(5);
            const u8 *d = in.data() + 9;
            std::vector<u16> h(n);
            std::vector<u32> x(n);
            // Halfwords and words are assembled from the byte stream into typed arrays for the
            // engine; byte commands use d directly. The array that does not match the size is
            // filled with zeros and goes unused.
            for (u32 i = 0; i < n; ++i) {
                h[i] = size == 2 ? le16(d + 2 * i) : 0;
                x[i] = size == 4 ? le32(d + 4 * i) : 0;
            }
            if (c == 0x2B) e->writeMemory8(e, a, n, d);
            if (c == 0x2D) e->writeMemory16(e, a, n, h.data());
            if (c == 0x2F) e->writeMemory32(e, a, n, x.data());
            if (c == 0x31) e->writeMemoryBlock(e, a, n, d, 0);
            // The block verify and the MEM-AP writes answer with one result word, while the plain
            // writes send nothing back.
            if (c == 0x33) word(u32(e->verifyMemoryBlock(e, a, n, d, 0)));
            if (c == 0x45) word(u32(e->writeMemAP8(e, a, n, d)));
            if (c == 0x47) word(u32(e->writeMemAP16(e, a, n, h.data())));
            if (c == 0x49) word(u32(e->writeMemAP32(e, a, n, x.data())));
            done(9 + std::size_t(n) * size);
        }
        break;
    }
    case 0x2C: case 0x2E: case 0x30: case 0x32: case 0x46: case 0x48: case 0x4A:
        if ((complete = need(9))) {
            const u32 a = w(1), n = w(5);
            std::vector<u8> b(n);
            std::vector<u16> h(n);
            std::vector<u32> x(n);
            // The plain reads have no count of their own to report, so they send the requested
            // number. The MEM-AP reads replace it with the engine's result.
            int got = int(n);
            if (c == 0x2C) e->readMemory8(e, a, n, b.data());
            if (c == 0x2E) e->readMemory16(e, a, n, h.data());
            if (c == 0x30) e->readMemory32(e, a, n, x.data());
            if (c == 0x32) e->readMemoryBlock(e, a, n, b.data(), 0);
            if (c == 0x46) got = e->readMemAP8(e, a, n, b.data());
            if (c == 0x48) got = e->readMemAP16(e, a, n, h.data());
            if (c == 0x4A) got = e->readMemAP32(e, a, n, x.data());
            // The surplus elements are added to both the announced count and the arrays, so the
            // reply stays consistent in itself and carries zeros at the end. With extraElements at
            // 2, a read of 4 words announces 6 and sends 6. A failed or empty read is left
            // unchanged.
            if (c >= 0x46 && got > 0) {
                got += int(extraElements);
                b.resize(unsigned(got));
                h.resize(unsigned(got));
                x.resize(unsigned(got));
            }
            // The MEM-AP replies start with the result, including a negative one, which goes out
            // as its 32-bit pattern with no elements after it. The plain reads send just the data.
            if (c >= 0x46)
                word(u32(got));
            const unsigned k = got > 0 ? unsigned(got) : 0;
            for (unsigned i = 0; i < k; ++i) {
                if (c == 0x2C || c == 0x32 || c == 0x46) r.push_back(b[i]);
                if (c == 0x2E || c == 0x48) putLe(r, h[i], 2);
                if (c == 0x30 || c == 0x4A) putLe(r, x[i], 4);
            }
            done(9);
        }
        break;
    // These share one layout, a word count and the words. 0x3D answers zero without touching the
    // engine and 0x3E is consumed silently, but their words must still be taken off the input to
    // keep the next command aligned.
    case 0x34: case 0x35: case 0x3D: case 0x3E:
        if (need(5) && (complete = need(5 + 4 * std::size_t(w(1))))) {
            const u32 n = w(1);
            std::vector<u32> x(n);
            for (u32 i = 0; i < n; ++i)
                x[i] = w(5 + 4 * i);
            if (c == 0x34)
                word(e->writeDCC(e, n, x.data()));
            else if (c == 0x35)
                e->writeDCCNoHandshake(e, n, x.data());
            else if (c == 0x3D)
                word(0);
            done(5 + 4 * std::size_t(n));
        }
        break;
    case 0x36: case 0x3C:
        if ((complete = need(5))) {
            std::vector<u32> x(w(1));
            // 0x3C reports zero words without asking the engine. For 0x36 the reply carries the
            // number actually read, which sets how many words follow.
            const unsigned n = c == 0x36 ? e->readDCC(e, w(1), x.data()) : 0;
            word(n);
            for (unsigned i = 0; i < n; ++i)
                word(x[i]);
            done(5);
        }
        break;
    case 0x38: complete = need(2) && done(2); break;
    case 0x39: complete = need(6) && done(6); break;
    // Bytes 5 to 8 count records of 32 bytes, so a count of 2 takes 9 + 64 = 73 bytes. They are
    // skipped without an engine call or a reply.
    case 0x3A: complete = need(9) && need(9 + 32 * std::size_t(w(5))) && done(9 + 32 * std::size_t(w(5))); break;
    case 0x3B: complete = need(9) && done(9); break;
    case 0x40: case 0x51: {
        // 0x51 has one more byte after the opcode, which moves the later fields up by one. In both
        // layouts the input length is the last but one header byte, so header - 2 finds it.
        const std::size_t header = c == 0x51 ? 8 : 7;
        if (need(header) && (complete = need(header + in[header - 2]))) {
            const u8 *h = in.data() + (c == 0x51 ? 2 : 1);
            const unsigned bits = le16(h), count = le16(h + 2), inBytes = h[4], outBytes = h[5];
            // The two scans exclude each other by version: 0x40 is accepted before 2.2 and 0x51
            // from 2.2 on. A refused one sends no reply, yet its data is still consumed below.
            if ((c == 0x51 && !gate(2, 2)) || (c == 0x40 && gate(2, 2))) {
                refused += hex(&c, 1) + "\n";
            } else {
                // At least one byte is allocated, while the engine gets a null pointer when no
                // input is supplied or no output is wanted.
                std::vector<u8> out(std::max(outBytes, 1u));
                const u8 *data = inBytes ? in.data() + header : nullptr;
                if (c == 0x51)
                    e->shiftInOut(e, bits, count, data, outBytes ? out.data() : nullptr, in[1]);
                else
                    e->scanDR(e, bits, count, data, outBytes ? out.data() : nullptr);
                r.insert(r.end(), out.begin(), out.begin() + outBytes);
            }
            done(header + inBytes);
        }
        break;
    }
    case 0x41: word(0); complete = done(1); break;
    case 0x42: if ((complete = need(9))) { word(u32(e->writeDPAP(e, w(1), w(5)))); done(9); } break;
    case 0x43:
        if ((complete = need(9))) {
            u32 v = 0;
            // The status goes first and the value always follows, zero if the read did not set it,
            // so the reply is 8 bytes in either case.
            word(u32(e->readDPAP(e, w(1), int(w(5)), &v)));
            word(v);
            done(9);
        }
        break;
    case 0x4B: {
        u32 regs[20] = {};
        word(u32(e->readCortexM3Registers(e, regs)));
        for (u32 x : regs)
            word(x);
        complete = done(1);
        break;
    }
    case 0x4C:
        if ((complete = need(82))) {
            u32 regs[20];
            for (int i = 0; i < 20; ++i)
                regs[i] = w(2 + 4 * i);
            word(u32(e->writeCortexM3Registers(e, regs, in[1])));
            done(82);
        }
        break;
    case 0x4D:
        if ((complete = need(5))) {
            if (!gate(2, 0))
                refused += hex(&c, 1) + "\n";
            else
                word(w(1) >= 1 && w(1) <= 6 && w(1) != 4 && w(1) != 5 ? 1 : 0);
            done(5);
        }
        break;
    case 0x4E:
        // The count is the word at offset 7 and the data starts at 11, so two words make a command
        // of 19 bytes.
        if (need(11) && (complete = need(11 + 4 * std::size_t(w(7))))) {
            std::vector<u32> x(w(7));
            for (u32 i = 0; i < w(7); ++i)
                x[i] = w(11 + 4 * i);
            e->writeChainRegister(e, w(1), in[5], in[6], x.data(), w(7));
            done(11 + 4 * std::size_t(w(7)));
        }
        break;
    case 0x4F:
        if ((complete = need(11))) {
            std::vector<u32> x(w(7));
            e->readChainRegister(e, w(1), in[5], in[6], x.data(), w(7));
            for (u32 v : x)
                word(v);
            done(11);
        }
        break;
    case 0x50:
        if ((complete = need(21))) {
            if (!gate(2, 2))
                refused += hex(&c, 1) + "\n";
            JTAGConfig config{w(1), w(5), w(9), w(13), w(17)};
            e->storeConfig(config);
            done(21);
        }
        break;
    case 0x52:
        if (!gate(2, 5))
            refused += hex(&c, 1) + "\n";
        e->runTestIdle(e);
        complete = done(1);
        break;
    case 0x55: complete = need(5) && done(5); break;
    case 0x56: if ((complete = need(5))) { e->writeDataThumb(e, w(1)); done(5); } break;
    case 0x57: word(e->readDataThumb(e)); complete = done(1); break;
    default:
        // The length of an unknown command cannot be known, so one byte is dropped and the next is
        // read as an opcode.
        refused += hex(&c, 1) + "\n";
        complete = done(1);
        break;
    }
    if (!complete)
        return false;
    // in refers to m_in, so this has to wait until the case has finished reading its arguments.
    m_in.erase(m_in.begin(), m_in.begin() + long(used));
    if (!r.empty())
        reply(r);
    return true;
}

// Takes one 64-byte header and the data phase its opcode implies, both present in full or nothing
// is taken. The opcode is byte 0, the count bytes 1 and 2, the value bytes 4 to 7, most
// significant byte first. Replies are padded to whole packets.
bool LinvorAdapterModel::packet()
{
    using namespace std;
    if (m_in.size() < 64)
        return false;
    JTAGEngine *e = m_board.engine();
    const u8 *p = m_in.data();
    const u8 c = p[0];
    const unsigned count = unsigned(p[1]) << 8 | p[2];
    const u32 value = be32(p + 4);
    // the data phase that follows the header, if any
    unsigned phase = 0;
    // The count is in elements, so it is scaled before rounding: 20 words are 80 bytes and occupy
    // 128. Opcodes without a data phase leave it at zero.
    switch (c) {
    case 0x13: case 0x15: case 0x19: phase = rounded(count); break;
    case 0x1A: case 0x1C: case 0x1D: case 0x23: case 0x24: phase = rounded(4 * count); break;
    case 0x1B: phase = rounded(2 * count); break;
    case 0x21: phase = rounded(32 * p[2]); break;
    default: break;
    }
    if (m_in.size() < 64 + phase)
        return false;
    // taken off the input first, so that a command the engine refuses leaves the stream in step
    const vector<u8> taken(m_in.begin(), m_in.begin() + 64 + long(phase));
    m_in.erase(m_in.begin(), m_in.begin() + 64 + long(phase));
    // Erasing from m_in invalidated the old pointer, so the fields and data are read from the copy
    // from here on.
    p = taken.data();
    const u8 *d = p + 64;
    vector<u8> r;
    // Takes its argument by value and brings it to exactly one packet; 16 words fill it.
    auto packetReply = [&](vector<u8> b) {
        b.resize(64, 0);
        reply(b);
    };
    switch (c) {
    case 0x00: break;
    case 0x01: {
        JTAGConfig config;
        config.flags = value;
        e->storeConfig(config);
        break;
    }
    case 0x03:
        // 0xFF means that this line keeps its level; other values are passed on to the engine.
        if (p[3] != 0xFF) e->setTMS(e, p[3]);
        if (p[4] != 0xFF) e->setTCK(e, p[4]);
        if (p[5] != 0xFF) e->setTDI(e, p[5]);
        if (p[7] != 0xFF) e->setNSRST(e, p[7]);
        break;
    case 0x04:
        r.assign(64, 0);
        r[3] = u8(e->readTDO(e));
        r[4] = u8(e->readRTCK(e));
        reply(r);
        break;
    case 0x05:
        // cycles at the present TMS level
        for (unsigned i = 0; i < count; ++i)
            e->clock(e);
        break;
    case 0x06: e->selectScanChain(e, p[3]); break;
    case 0x07: e->scanIR(e, p[3]); break;
    case 0x08: putBe(r, e->readDR32(e), 4); packetReply(r); break;
    case 0x09: e->writeICE(e, p[3], value); break;
    case 0x0A: putBe(r, e->readICE(e, p[3]), 4); packetReply(r); break;
    case 0x0B: e->writeInstruction(e, value, p[3]); break;
    case 0x0C: e->executeSystemSpeed(e, value, p[3]); break;
    case 0x0D: putBe(r, e->readDataARM(e), 4); packetReply(r); break;
    case 0x0E: e->writeDataARM(e, value); break;
    case 0x0F: e->writeCoreRegister(e, p[3], value); break;
    case 0x10: putBe(r, e->readCoreRegister(e, p[3]), 4); packetReply(r); break;
    case 0x11: {
        vector<u32> v(p[4]);
        for (unsigned i = 0; i < p[4]; ++i)
            v[i] = be32(p + 8 + 4 * i);
        e->loadMultiple(e, p[3], u32(p[6]) << 8 | p[7], p[4], v.data());
        break;
    }
    case 0x12: {
        vector<u32> v(p[4]);
        e->storeMultiple(e, p[3], u32(p[6]) << 8 | p[7], p[4], v.data());
        for (u32 x : v)
            putBe(r, x, 4);
        packetReply(r);
        break;
    }
    case 0x13: case 0x15: {
        // words most significant byte first; the board is little-endian
        vector<u8> b(d, d + count);
        for (unsigned i = 0; i + 4 <= count; i += 4)
            reverse(b.begin() + i, b.begin() + i + 4);
        if (c == 0x13) {
            e->writeMemoryBlock(e, value, count, b.data(), 0);
        } else {
            putBe(r, u32(e->verifyMemoryBlock(e, value, count, b.data(), 0)), 4);
            packetReply(r);
        }
        break;
    }
    case 0x14: {
        vector<u8> b(count);
        e->readMemoryBlock(e, value, count, b.data(), 0);
        for (unsigned i = 0; i + 4 <= count; i += 4)
            reverse(b.begin() + i, b.begin() + i + 4);
        // The host receives whole packets, so a read of 70 bytes is sent as 128, with zeros after
        // the data.
        b.resize(rounded(count), 0);
        reply(b);
        break;
    }
    case 0x16: case 0x17: case 0x18: {
        const unsigned size = c == 0x16 ? 4 : c == 0x18 ? 2 : 1;
        vector<u8> b(count);
        vector<u16> h(count);
        vector<u32> x(count);
        if (c == 0x16) e->readMemory32(e, value, count, x.data());
        if (c == 0x17) e->readMemory8(e, value, count, b.data());
        if (c == 0x18) e->readMemory16(e, value, count, h.data());
        // Elements are sent most significant byte first in their own size, then padded: 3
        // halfwords make 6 bytes in a 64-byte reply.
        for (unsigned i = 0; i < count; ++i)
            putBe(r, size == 4 ? x[i] : size == 2 ? h[i] : b[i], int(size));
        r.resize(rounded(count * size), 0);
        reply(r);
        break;
    }
    case 0x19: e->writeMemory8(e, value, count, d); break;
    case 0x1A: case 0x1B: {
        vector<u16> h(count);
        vector<u32> x(count);
        for (unsigned i = 0; i < count; ++i) {
            if (c == 0x1A) x[i] = be32(d + 4 * i);
            else h[i] = u16(d[2 * i] << 8 | d[2 * i + 1]);
        }
        if (c == 0x1A) e->writeMemory32(e, value, count, x.data());
        else e->writeMemory16(e, value, count, h.data());
        break;
    }
    case 0x1C: case 0x1D: case 0x23: case 0x24: {
        vector<u32> x(count);
        for (unsigned i = 0; i < count; ++i)
            x[i] = be32(d + 4 * i);
        if (c == 0x1C) {
            putBe(r, e->writeDCC(e, count, x.data()), 4);
            packetReply(r);
        } else if (c == 0x1D) {
            e->writeDCCNoHandshake(e, count, x.data());
        } else if (c == 0x23) {
            putBe(r, 0, 4);
            packetReply(r);
        }
        break;
    }
    // The data part always has the requested size, with zeros for words that did not arrive, and a
    // separate packet follows whose first two bytes give the number missing. Asking for 20 words
    // and getting 15 sends 128 bytes, then a packet starting 00 05. 0x22 reads nothing, so it
    // reports all as missing.
    case 0x1E: case 0x22: {
        vector<u32> x(count);
        const unsigned n = c == 0x1E ? e->readDCC(e, count, x.data()) : 0;
        for (unsigned i = 0; i < count; ++i)
            putBe(r, i < n ? x[i] : 0, 4);
        r.resize(rounded(4 * count), 0);
        vector<u8> trailer;
        putBe(trailer, count - n, 2);
        trailer.resize(64, 0);
        r.insert(r.end(), trailer.begin(), trailer.end());
        reply(r);
        break;
    }
    case 0x84:
        // Four 16-bit fields at the start of one packet; version 1.4 with the default kind and
        // capabilities gives 00 02 00 01 00 04 00 1B.
        putBe(r, kind, 2);
        putBe(r, m_major, 2);
        putBe(r, m_minor, 2);
        putBe(r, capabilities, 2);
        packetReply(r);
        break;
    default:
        // 0x1F, 0x20 and 0x21 are accepted without effect or reply; 0x21 has already had its data
        // phase removed above.
        if (c < 0x1F || c > 0x24)
            refused += hex(&c, 1) + "\n";
        break;
    }
    return true;
}

// The transport --------------------------------------------------------------------------------------

namespace linvor_transport {

// Made by submit and deleted by release, so each submit needs exactly one release. It owns neither
// the adapter nor the buffer, and both must stay alive until wait has reported the end.
struct Transfer
{
    LinvorAdapterModel *adapter;
    std::uint8_t endpoint;
    std::uint8_t *buffer;
    std::uint32_t count;
    bool cancelled = false;
};

FakeUsbTransport &t() { return FakeUsbTransport::instance(); }
void note(const std::string &line) { t().calls += line + "\n"; }

int open(const char *path, UsbBulkHandle *handle)
{
    note(std::string("open ") + path);
    auto it = t().adapters.find(path);
    // An unknown path and a forced failure give the same result, while a busy adapter has its own
    // code so that the caller can tell them apart. The handle is written on success alone.
    if (it == t().adapters.end() || it->second->failOpen)
        return -1;
    if (it->second->busy)
        return UsbPipe::DeviceBusy;
    *handle = it->second.get();
    return 0;
}
void close(UsbBulkHandle) { note("close"); }
UsbBulkTransfer submit(UsbBulkHandle h, std::uint8_t endpoint, std::uint8_t *buffer, std::uint32_t count)
{
    note(std::string(endpoint == UsbPipe::In ? "submit in " : "submit out ") + std::to_string(count));
    return new Transfer{static_cast<LinvorAdapterModel *>(h), endpoint, buffer, count};
}
// Returns 1 when the transfer has ended and 0 when it is still pending. It never sleeps: the
// timeout is ignored and a read with nothing to fetch times out at once, which keeps the tests
// fast.
int wait(UsbBulkTransfer transfer, std::uint32_t, std::uint32_t *done)
{
    auto *x = static_cast<Transfer *>(transfer);
    if (x->endpoint == UsbPipe::Out) {
        // The adapter sees the bytes now, not at submit, so the buffer must still hold them.
        x->adapter->hostWrite(x->buffer, x->count);
        *done = x->count;
        return 1;
    }
    if (x->cancelled) {
        note("wait ends the cancelled transfer");
        // what arrives as the transfer ends lands in its buffer
        std::memset(x->buffer, 0xA5, x->count);
        *done = 0;
        return 1;
    }
    if (t().stallReads || !x->adapter->hasOutput()) {
        note("wait times out");
        return 0;
    }
    *done = x->adapter->hostRead(x->buffer, x->count);
    return 1;
}
void cancel(UsbBulkTransfer transfer)
{
    note("cancel");
    // Only marks the transfer; it ends at the next wait and must still be released.
    static_cast<Transfer *>(transfer)->cancelled = true;
}
void release(UsbBulkTransfer transfer)
{
    note("release");
    delete static_cast<Transfer *>(transfer);
}
int vendorRequest(UsbBulkHandle, std::uint8_t request, std::uint16_t value, std::uint16_t index)
{
    note("vendor " + std::to_string(request) + " " + std::to_string(value) + " " + std::to_string(index));
    return 0;
}
int resetPipe(UsbBulkHandle, std::uint8_t endpoint)
{
    note("reset pipe " + std::to_string(endpoint));
    return 0;
}

// Initialised by position, so the order here must follow the members of UsbBulkDriverTable.
const UsbBulkDriverTable table = {open, close, submit, wait, cancel, release, vendorRequest, resetPipe};

} // namespace linvor_transport

FakeUsbTransport &FakeUsbTransport::instance()
{
    // Created on first use and shared by the whole process, so registered adapters, the call log
    // and stallReads carry over from one test to the next unless reset.
    static FakeUsbTransport transport;
    return transport;
}

const UsbBulkDriverTable *FakeUsbTransport::table()
{
    return &linvor_transport::table;
}
