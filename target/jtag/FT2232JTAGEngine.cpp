#include "target/jtag/FT2232JTAGEngine.h"

#include "foundation/HException.h"
#include "target/jtag/FT2232MPSSE.h"
#include "target/jtag/FtdiDriverFtd2xxDataLink.h"
#include "target/jtag/JTAGScans.h"

#include <algorithm>
#include <cstring>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

void FT2232EngineData::append(std::initializer_list<u8> bytes)
{
    append(bytes.begin(), bytes.size());
}

void FT2232EngineData::append(const u8 *bytes, size_t count)
{
    if (pipelineMode == Replay)
        return;
    while (count > 0) {
        if (commands.size() >= CommandBufferSize)
            flush();
        const size_t n = std::min(count, CommandBufferSize - commands.size());
        commands.insert(commands.end(), bytes, bytes + n);
        bytes += n;
        count -= n;
    }
}

void FT2232EngineData::flush()
{
    if (commands.empty())
        return;
    if (!link) {
        // Closed: what was buffered cannot reach the adapter any more.
        commands.clear();
        throw HException("write failed");
    }
    const int size = int(commands.size());
    const int n = link->write(commands.data(), size);
    commands.clear();
    if (n != size)
        throw HException("write failed");
}

void FT2232EngineData::readAnswers(u8 *buffer, size_t count)
{
    if (count == 0)
        return;
    if (!link && pipelineMode != Record)
        throw HException("read failed");
    if (pipelineMode == Record) {
        recordedAnswers += count;
        std::memset(buffer, 0, count);
        return;
    }
    if (pipelineMode == Replay) {
        if (!replayFetched) {
            flush();
            replayFetched = true;
            replayAnswers.assign(recordedAnswers, 0);
            replayPosition = 0;
            if (!replayAnswers.empty() &&
                link->read(replayAnswers.data(), int(replayAnswers.size())) != int(replayAnswers.size()))
                throw HException("read failed");
        }
        if (replayAnswers.size() - replayPosition < count)
            throw HException("read failed");
        std::memcpy(buffer, replayAnswers.data() + replayPosition, count);
        replayPosition += count;
        return;
    }
    flush();
    if (link->read(buffer, int(count)) != int(count))
        throw HException("read failed");
}

namespace {

FT2232EngineData *ft(JTAGEngine *e)
{
    return static_cast<FT2232EngineData *>(e->adapter.get());
}

constexpr u32 DHCSR = 0xE000EDF0;
constexpr u32 DCRSR = 0xE000EDF4;
constexpr u32 DCRDR = 0xE000EDF8;

// Sets the low and/or the high pin byte, as far as mask touches them.
void sendPins(FT2232EngineData *d, u32 mask)
{
    if (mask & 0xFF)
        d->append({mpsse::SetPinsLow, u8(d->pins.outputValue), u8(d->pins.outputDirection)});
    if (mask & 0xFF00)
        d->append({mpsse::SetPinsHigh, u8(d->pins.outputValue >> 8), u8(d->pins.outputDirection >> 8)});
}

void setLine(FT2232EngineData *d, int level, u32 mask, u32 inversion)
{
    const u32 v = level ? (d->pins.outputValue | mask) : (d->pins.outputValue & ~mask);
    d->pins.outputValue = u16(v ^ inversion);
    sendPins(d, mask);
    d->flush();
}

// Response-check switch and pipeline mode for the length of a fast operation; both come back on
// every path, a throw included.
class FastAccessScope
{
public:
    FastAccessScope(FT2232EngineData *d, bool responseCheck) : m_d(d), m_saved(d->responseCheck)
    {
        d->responseCheck = responseCheck;
    }
    ~FastAccessScope()
    {
        m_d->responseCheck = m_saved;
        m_d->pipelineMode = FT2232EngineData::Normal;
        m_d->replayAnswers.clear();
        m_d->replayFetched = false;
    }
    FastAccessScope(const FastAccessScope &) = delete;
    FastAccessScope &operator=(const FastAccessScope &) = delete;

private:
    FT2232EngineData *m_d;
    bool m_saved;
};

// Runs pass twice: recording its commands, then replaying its reads from one write and one read.
template <class Pass> void runPipelined(FT2232EngineData *d, Pass pass)
{
    d->recordedAnswers = 0;
    d->pipelineMode = FT2232EngineData::Record;
    pass();
    d->pipelineMode = FT2232EngineData::Replay;
    d->replayFetched = false;
    pass();
    d->pipelineMode = FT2232EngineData::Normal;
    d->replayAnswers.clear();
    d->replayFetched = false;
}

bool fastRAM(const JTAGEngine *e, u32 address)
{
    return (e->flags & JTAGFlagFastMemory) && address >= FT2232FastRAMLow && address <= FT2232FastRAMHigh;
}

int ftOpen(JTAGEngine *e, const void *, const JTAGConfig *config, char *)
{
    FT2232EngineData *d = ft(e);
    if (!d || !d->link)
        return 0;
    try {
        e->storeConfig(*config);
        const unsigned divider = jtagDivider(config->flags);
        const u16 divisor = u16(divider ? divider - 1 : 0);
        d->pipelineMode = FT2232EngineData::Normal;
        d->fastIdleClocks = 16;
        d->commands.clear();
        d->commands.reserve(FT2232EngineData::CommandBufferSize);
        d->link->setTimeout(10000);
        d->link->purge();
        if (d->ftdiLink)
            d->ftdiLink->setBitMode(mpsse::BitModeOutputs, mpsse::BitModeMPSSE);
        sendPins(d, 0xFFFF);
        d->flush();
        d->append({mpsse::SetClockDivisor, u8(divisor), u8(divisor >> 8)});
        return 1;
    } catch (...) {
        d->commands = {};
        d->ftdiLink = nullptr;
        d->link.reset();
        throw;
    }
}

int ftClose(JTAGEngine *e)
{
    FT2232EngineData *d = ft(e);
    if (!d || !d->link)
        return 0;
    u32 touched = 0;
    if (d->pins.connectedLedMask) {
        d->pins.outputValue = u16((d->pins.outputValue & ~d->pins.connectedLedMask) ^ d->pins.connectedLedXORMask);
        touched |= d->pins.connectedLedMask;
    }
    if (d->pins.runningLedMask) {
        d->pins.outputValue = u16((d->pins.outputValue & ~d->pins.runningLedMask) ^ d->pins.runningLedXORMask);
        touched |= d->pins.runningLedMask;
    }
    try {
        if (touched) {
            sendPins(d, touched);
            d->flush();
        }
    } catch (const HException &) {
        // The adapter is going away; the link is released below all the same.
    }
    d->commands = {};
    d->ftdiLink = nullptr;
    d->link.reset();
    return 1;
}

int ftSetMaximumFrequency(JTAGEngine *e, u32 hertz)
{
    const u32 divisor = std::min<u32>(6000000u / (hertz + 1u), 65535u);
    ft(e)->append({mpsse::SetClockDivisor, u8(divisor), u8(divisor >> 8)});
    return 1;
}

const char *ftGetVersion(JTAGEngine *, unsigned *major, unsigned *minor)
{
    *major = 1;
    *minor = 0;
    return "";
}

void ftSetTDI(JTAGEngine *e, int level)
{
    FT2232EngineData *d = ft(e);
    d->pins.outputValue = u16(level ? d->pins.outputValue | mpsse::PinTDI : d->pins.outputValue & ~mpsse::PinTDI);
}

void ftSetTMS(JTAGEngine *e, int level)
{
    FT2232EngineData *d = ft(e);
    d->pins.outputValue = u16(level ? d->pins.outputValue | mpsse::PinTMS : d->pins.outputValue & ~mpsse::PinTMS);
}

void ftSetRunningIndicator(JTAGEngine *e, int on)
{
    FT2232EngineData *d = ft(e);
    const u32 mask = d->pins.runningLedMask;
    const u32 v = on ? (d->pins.outputValue & ~mask) : (d->pins.outputValue | mask);
    d->pins.outputValue = u16(v ^ d->pins.runningLedXORMask);
    sendPins(d, mask);
    d->flush();
}

u8 tdiTms(const FT2232EngineData *d, u8 tmsBits)
{
    return u8(((d->pins.outputValue & mpsse::PinTDI) ? mpsse::TMSByteTDI : 0) |
              ((d->pins.outputValue & mpsse::PinTMS) ? tmsBits : 0));
}

void ftClock(JTAGEngine *e)
{
    FT2232EngineData *d = ft(e);
    d->append({mpsse::ClockTMSRead, 0x00, tdiTms(d, 0x01)});
    d->flush();
    d->readAnswers(&d->tdoLatch, 1);
}

void ftClockN(JTAGEngine *e, unsigned count)
{
    FT2232EngineData *d = ft(e);
    while (count > 0) {
        const unsigned step = std::min(count, 7u);
        d->append({mpsse::ClockTMS, u8(step - 1), tdiTms(d, 0x7F)});
        count -= step;
    }
}

int ftReadTDO(JTAGEngine *e)
{
    // A bit read in bit mode arrives at the top of its byte.
    return ft(e)->tdoLatch & 0x80;
}

void ftSetNSRST(JTAGEngine *e, int level)
{
    FT2232EngineData *d = ft(e);
    setLine(d, level, d->pins.srstMask, d->pins.srstXORMask);
}

void ftSetNTRST(JTAGEngine *e, int level)
{
    FT2232EngineData *d = ft(e);
    setLine(d, level, d->pins.trstMask, d->pins.trstXORMask);
}

void ftResetTAP(JTAGEngine *e)
{
    ft(e)->append({mpsse::ClockTMS, 0x05, 0xFF});
}

void ftRunTestIdle(JTAGEngine *e)
{
    ft(e)->append({mpsse::ClockTMS, 0x00, 0x00});
}

// Ones on TDI, at most 8 a command.
void padOnes(std::vector<u8> &cmd, unsigned count)
{
    while (count > 0) {
        const unsigned n = std::min(count, 8u);
        cmd.insert(cmd.end(), {mpsse::ClockBitsOut, u8(n - 1), 0xFF});
        count -= n;
    }
}

u8 packedByte(const u8 *in, unsigned position, unsigned bits)
{
    u8 b = 0;
    for (unsigned i = 0; i < bits && in; ++i)
        if (bitAt(in, position + i))
            b |= u8(1u << i);
    return b;
}

void ftShiftInOut(JTAGEngine *e, unsigned bits, unsigned count, const u8 *in, u8 *out, int ir)
{
    FT2232EngineData *d = ft(e);
    if (bits == 0 || count == 0)
        return;
    const unsigned post = ir ? e->postIR : e->postDR;
    const unsigned pre = ir ? e->preIR : e->preDR;
    const unsigned dataBits = pre ? bits : bits - 1;
    const unsigned wholeBytes = dataBits / 8;
    const unsigned restBits = dataBits % 8;
    std::vector<u8> cmd;
    cmd.reserve(count * (16 + wholeBytes + (post + pre) / 8 * 3));
    size_t answerBytes = 0;
    unsigned p = 0;
    for (unsigned s = 0; s < count; ++s) {
        if (ir)
            cmd.insert(cmd.end(), {mpsse::ClockTMS, 0x03, 0x03});
        else
            cmd.insert(cmd.end(), {mpsse::ClockTMS, 0x02, 0x01});
        padOnes(cmd, post);
        for (unsigned done = 0; done < wholeBytes;) {
            const unsigned n = std::min(wholeBytes - done, 65536u);
            const u8 op = out ? (in ? mpsse::ClockBytesInOut : mpsse::ClockBytesIn) : mpsse::ClockBytesOut;
            cmd.insert(cmd.end(), {op, u8(n - 1), u8((n - 1) >> 8)});
            if (op != mpsse::ClockBytesIn)
                for (unsigned i = 0; i < n; ++i)
                    cmd.push_back(packedByte(in, p + (done + i) * 8, 8));
            if (out)
                answerBytes += n;
            done += n;
        }
        if (restBits) {
            const u8 op = out ? (in ? mpsse::ClockBitsInOut : mpsse::ClockBitsIn) : mpsse::ClockBitsOut;
            cmd.insert(cmd.end(), {op, u8(restBits - 1)});
            if (op != mpsse::ClockBitsIn)
                cmd.push_back(packedByte(in, p + wholeBytes * 8, restBits));
            if (out)
                answerBytes += 1;
        }
        p += dataBits;
        if (pre) {
            padOnes(cmd, pre - 1);
            cmd.insert(cmd.end(), {mpsse::ClockTMS, 0x01, u8(mpsse::TMSByteTDI | 0x03)});
        } else {
            const u8 last = (in && bitAt(in, p)) ? mpsse::TMSByteTDI : 0x00;
            cmd.insert(cmd.end(), {out ? mpsse::ClockTMSRead : mpsse::ClockTMS, 0x01, u8(0x03 | last)});
            if (out)
                answerBytes += 1;
            ++p;
        }
    }
    d->append(cmd.data(), cmd.size());
    if (!out)
        return;
    std::vector<u8> answers(answerBytes);
    d->readAnswers(answers.data(), answers.size());
    std::memset(out, 0, (size_t(bits) * count + 7) / 8);
    size_t a = 0;
    for (unsigned s = 0; s < count; ++s) {
        unsigned q = s * bits;
        for (unsigned i = 0; i < wholeBytes; ++i, ++a)
            for (unsigned b = 0; b < 8; ++b, ++q)
                if (answers[a] & (1u << b))
                    setBitAt(out, q, 1);
        if (restBits) {
            for (unsigned b = 0; b < restBits; ++b, ++q)
                if (answers[a] & (1u << (8 - restBits + b)))
                    setBitAt(out, q, 1);
            ++a;
        }
        if (!pre) {
            // The scan's last bit: the first of the two that the closing TMS read takes.
            if (answers[a] & 0x40)
                setBitAt(out, q, 1);
            ++a;
        }
    }
}

void ftAbort(JTAGEngine *e)
{
    e->scanIR(e, 0x8);
    u8 in[5] = {};
    setBitAt(in, 3, 1);
    e->shiftInOut(e, 35, 1, in, nullptr, 0);
    e->runTestIdle(e);
    e->scanIR(e, 0xB);
    // the abort reaches the DAP before the failed access returns, not with the next read
    FT2232EngineData *d = ft(e);
    if (d->pipelineMode == FT2232EngineData::Normal)
        d->flush();
}

void dpapRequest(u8 *in, int read, u32 address, u32 value)
{
    std::memset(in, 0, 5);
    setBitAt(in, 0, read);
    packBits(in, (address >> 2) & 3, 1, 2);
    packBits(in, value, 3, 34);
}

constexpr int DPAPAttempts = 100;
constexpr u32 AckOK = 2;
constexpr u32 AckWait = 1;

// TCK cycles in Run-Test/Idle after an unchecked scan, for the AP to finish its transaction.
void idleAfterUncheckedScan(FT2232EngineData *d)
{
    for (unsigned n = 0; n < d->fastIdleClocks; n += 8)
        d->append({mpsse::ClockTMS, 0x07, 0x00});
}

int ftWriteDPAP(JTAGEngine *e, u32 address, u32 value)
{
    FT2232EngineData *d = ft(e);
    u8 in[5], out[5];
    dpapRequest(in, 0, address, value);
    if (!d->responseCheck) {
        e->shiftInOut(e, 35, 1, in, nullptr, 0);
        idleAfterUncheckedScan(d);
        return 1;
    }
    for (int attempt = 0; attempt < DPAPAttempts; ++attempt) {
        e->shiftInOut(e, 35, 1, in, out, 0);
        const u32 ack = unpackBits(out, 0, 2);
        if (ack == AckOK) {
            e->runTestIdle(e);
            return 1;
        }
        if (ack != AckWait)
            return 0;
    }
    ftAbort(e);
    return 0;
}

int ftReadDPAP(JTAGEngine *e, u32 address, int repeat, u32 *value)
{
    FT2232EngineData *d = ft(e);
    u8 in[5], out[5];
    dpapRequest(in, 1, address, 0);
    const int passes = repeat ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        if (!d->responseCheck) {
            e->shiftInOut(e, 35, 1, in, out, 0);
            idleAfterUncheckedScan(d);
            continue;
        }
        for (int attempt = 0;; ++attempt) {
            e->shiftInOut(e, 35, 1, in, out, 0);
            e->runTestIdle(e);
            const u32 ack = unpackBits(out, 0, 2);
            if (ack == AckOK)
                break;
            if (ack != AckWait)
                return 0;
            if (attempt + 1 == DPAPAttempts) {
                ftAbort(e);
                return 0;
            }
        }
    }
    *value = unpackBits(out, 3, 34);
    return 1;
}

int ftSetMemAPCSW(JTAGEngine *e, u8 bits)
{
    FT2232EngineData *d = ft(e);
    u32 old = d->cswCache;
    if (d->responseCheck && !e->readDPAP(e, 0, 1, &old))
        return 0;
    const u32 csw = (old & ~0x37u) | bits;
    d->cswCache = csw;
    if (csw == old)
        return 1;
    return e->writeDPAP(e, 0, csw) ? 1 : 0;
}

int ftCheckStickyError(JTAGEngine *e)
{
    if (!ft(e)->responseCheck)
        return 0;
    int result = 0;
    e->scanIR(e, 0xA);
    u32 status = 0;
    if (e->readDPAP(e, 4, 1, &status) && (status & 0x20))
        result = e->writeDPAP(e, 4, status) ? 1 : 0;
    e->scanIR(e, 0xB);
    return result;
}

// Fast batches. The scans of a batch go out without a look at their acknowledgements, pipelined (one
// write and one read on the link), between switching the DP's overrun detection on and reading
// CTRL/STAT back: a transaction answered WAIT sets STICKYORUN and the DP then performs no AP
// transaction up to the end, a bus error sets STICKYERR. Only a CTRL/STAT read whose own scans were
// answered OK, with overrun detection on and neither flag, vouches for the batch; otherwise the DP is
// set back for the checked accesses, and the batch runs again with more idle cycles after each scan
// (the AP was still busy) or is done checked; a bus error fails it as the checked transfer's sticky
// error would.
constexpr u32 PowerUpRequests = 0x50000000; // CSYSPWRUPREQ, CDBGPWRUPREQ
constexpr u32 OverrunDetect = 0x1;
constexpr u32 StickyOverrun = 0x2, StickyError = 0x20;
constexpr u32 StickyClear = 0x32; // STICKYORUN, STICKYCMP and STICKYERR, cleared by writing ones
constexpr unsigned MaxFastIdleClocks = 256;
constexpr u32 DPACC = 0xA, APACC = 0xB, CTRL_STAT = 0x4;

enum class BatchOutcome { Held, Busy, BusError, Unanswered };

// One DPACC scan with its answer (zeros while recording).
u32 dpScan(JTAGEngine *e, int read, u32 address, u32 value, u32 *data)
{
    u8 in[5], out[5];
    dpapRequest(in, read, address, value);
    e->shiftInOut(e, 35, 1, in, out, 0);
    idleAfterUncheckedScan(ft(e));
    *data = unpackBits(out, 3, 34);
    return unpackBits(out, 0, 2);
}

template <class Pass> BatchOutcome runFastBatch(JTAGEngine *e, Pass pass)
{
    FT2232EngineData *d = ft(e);
    u32 acks[3] = {}, data[3] = {};
    {
        FastAccessScope scope(d, false);
        d->flush();
        runPipelined(d, [&] {
            e->scanIR(e, DPACC);
            e->writeDPAP(e, CTRL_STAT, PowerUpRequests | OverrunDetect);
            e->scanIR(e, APACC);
            pass();
            e->scanIR(e, DPACC);
            // The second scan brings the first read's CTRL/STAT; the third clears the flags and
            // turns overrun detection off again.
            acks[0] = dpScan(e, 1, CTRL_STAT, 0, &data[0]);
            acks[1] = dpScan(e, 1, CTRL_STAT, 0, &data[1]);
            acks[2] = dpScan(e, 0, CTRL_STAT, PowerUpRequests | StickyClear, &data[2]);
            e->scanIR(e, APACC);
        });
    }
    const u32 status = data[1];
    const bool answered = acks[0] == AckOK && acks[1] == AckOK && acks[2] == AckOK && (status & OverrunDetect);
    if (answered && !(status & (StickyOverrun | StickyError)))
        return BatchOutcome::Held;
    // Overrun detection off and the flags clear before anything is checked; the CSW write of the
    // batch may have been lost.
    e->scanIR(e, DPACC);
    const int restored = e->writeDPAP(e, CTRL_STAT, PowerUpRequests | StickyClear);
    e->scanIR(e, APACC);
    if (!restored || !e->readDPAP(e, 0, 1, &d->cswCache))
        return BatchOutcome::Unanswered;
    if (answered && !(status & StickyOverrun))
        return BatchOutcome::BusError;
    return BatchOutcome::Busy;
}

// pass () -> int runs as a fast batch until one holds (its result); after a bus error the result is
// busError; a DP that does not answer, or an AP still too slow, has checked () run in its place.
template <class Pass, class Checked> int fastOrChecked(JTAGEngine *e, Pass pass, Checked checked, int busError)
{
    FT2232EngineData *d = ft(e);
    for (;;) {
        int result = 0;
        switch (runFastBatch(e, [&] { result = pass(); })) {
        case BatchOutcome::Held:
            return result;
        case BatchOutcome::BusError:
            return busError;
        case BatchOutcome::Unanswered:
            return checked();
        case BatchOutcome::Busy:
            if (d->fastIdleClocks >= MaxFastIdleClocks)
                return checked();
            d->fastIdleClocks *= 2;
            break;
        }
    }
}

// A fast transfer, in batches of chunk elements: outside RAM, inside another batch or with the
// checks already off, the generic transfer as it is.
template <class T, class Generic>
int fastTransfer(JTAGEngine *e, u32 address, unsigned count, T *items, Generic generic, unsigned chunk)
{
    FT2232EngineData *d = ft(e);
    if (!fastRAM(e, address) || d->pipelineMode != FT2232EngineData::Normal || !d->responseCheck || count == 0)
        return generic(e, address, count, items);
    // the element size's alignment, as the generic transfers take the address
    address &= ~u32(sizeof(T) - 1);
    unsigned done = 0;
    while (done < count) {
        const unsigned n = std::min(chunk, count - done);
        const u32 a = address + done * u32(sizeof(T));
        T *p = items + done;
        const int r = fastOrChecked(e, [&] { return generic(e, a, n, p); }, [&] { return generic(e, a, n, p); }, -1);
        if (r < 0)
            return -1;
        done += std::min(unsigned(r), n);
        if (unsigned(r) < n)
            break;
    }
    return int(done);
}

int ftWriteMemAP8(JTAGEngine *e, u32 a, unsigned n, const u8 *v) { return fastTransfer(e, a, n, v, ft(e)->generic.writeMemAP8, 4096); }
int ftWriteMemAP16(JTAGEngine *e, u32 a, unsigned n, const u16 *v) { return fastTransfer(e, a, n, v, ft(e)->generic.writeMemAP16, 2048); }
int ftWriteMemAP32(JTAGEngine *e, u32 a, unsigned n, const u32 *v) { return fastTransfer(e, a, n, v, ft(e)->generic.writeMemAP32, 1024); }
int ftReadMemAP8(JTAGEngine *e, u32 a, unsigned n, u8 *v) { return fastTransfer(e, a, n, v, ft(e)->generic.readMemAP8, 4096); }
int ftReadMemAP16(JTAGEngine *e, u32 a, unsigned n, u16 *v) { return fastTransfer(e, a, n, v, ft(e)->generic.readMemAP16, 2048); }
int ftReadMemAP32(JTAGEngine *e, u32 a, unsigned n, u32 *v) { return fastTransfer(e, a, n, v, ft(e)->generic.readMemAP32, 1024); }

// A batch of the generic operations (one access through an ARM7/ARM9 core up to the debug status
// after it): one write and one read on the link, unless a batch is under way already.
void ftRunBatch(JTAGEngine *e, void (*fn)(void *), void *context)
{
    FT2232EngineData *d = ft(e);
    if (d->pipelineMode != FT2232EngineData::Normal) {
        fn(context);
        return;
    }
    FastAccessScope scope(d, d->responseCheck);
    d->flush();
    runPipelined(d, [&] { fn(context); });
}

// DHCSR read after each core register transfer of a fast batch: S_REGRDY (and S_HALT) in every one
// show that the core made each transfer before the next.
bool everyTransferReady(const u32 *dhcsr, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        if ((dhcsr[i] & 0x30000u) != 0x30000u)
            return false;
    return true;
}

bool fastRegisters(const JTAGEngine *e, const FT2232EngineData *d)
{
    return (e->flags & JTAGFlagFastMemory) && d->pipelineMode == FT2232EngineData::Normal && d->responseCheck;
}

int ftReadCortexM3Registers(JTAGEngine *e, u32 *registers)
{
    FT2232EngineData *d = ft(e);
    if (!fastRegisters(e, d))
        return d->generic.readCortexM3Registers(e, registers);
    u32 dhcsr[20] = {};
    const int held = fastOrChecked(
        e,
        [&] {
            for (u32 i = 0; i < 20; ++i) {
                const u32 selector = i < 19 ? i : 20;
                e->writeMemAP32(e, DCRSR, 1, &selector);
                e->readMemAP32(e, DHCSR, 1, dhcsr + i);
                e->readMemAP32(e, DCRDR, 1, registers + i);
            }
            return everyTransferReady(dhcsr, 20) ? 1 : 0;
        },
        [] { return 0; }, 0);
    // a core that was not ready in time: the checked transfers, which wait for it
    return held == 1 ? 1 : d->generic.readCortexM3Registers(e, registers);
}

int ftWriteCortexM3Registers(JTAGEngine *e, const u32 *registers, int step)
{
    FT2232EngineData *d = ft(e);
    if (!fastRegisters(e, d))
        return d->generic.writeCortexM3Registers(e, registers, step);
    u32 dhcsr[17] = {};
    const int held = fastOrChecked(
        e,
        [&] {
            for (u32 selector = 0; selector < 17; ++selector) {
                const u32 request = 0x10000 + selector;
                e->writeMemAP32(e, DCRDR, 1, registers + selector);
                e->writeMemAP32(e, DCRSR, 1, &request);
                e->readMemAP32(e, DHCSR, 1, dhcsr + selector);
            }
            return everyTransferReady(dhcsr, 17) ? 1 : 0;
        },
        [] { return 0; }, 0);
    if (held != 1)
        return d->generic.writeCortexM3Registers(e, registers, step);
    // the restart only once every register is in, and checked
    const u32 restart = step ? 0xA05F0005 : 0xA05F0001;
    return e->writeMemAP32(e, DHCSR, 1, &restart) == 1 ? 1 : -1;
}

} // namespace

void fillFT2232JTAGEngine(JTAGEngine *e, const JTAGConfig &config, const FT2232PinLayout &pins,
                          std::unique_ptr<HDataLink> link)
{
    fillScanBasedJTAGEngine(e);
    auto d = std::make_unique<FT2232EngineData>();
    d->pins = pins;
    d->generic = {e->writeMemAP8,  e->readMemAP8,  e->writeMemAP16,          e->readMemAP16,
                  e->writeMemAP32, e->readMemAP32, e->readCortexM3Registers, e->writeCortexM3Registers};
    e->open = ftOpen;
    e->close = ftClose;
    e->setMaximumFrequency = ftSetMaximumFrequency;
    e->getVersion = ftGetVersion;
    e->setTDI = ftSetTDI;
    e->setRunningIndicator = ftSetRunningIndicator;
    e->setTMS = ftSetTMS;
    e->clock = ftClock;
    e->clockN = ftClockN;
    e->readTDO = ftReadTDO;
    e->setNSRST = ftSetNSRST;
    e->setNTRST = ftSetNTRST;
    e->resetTAP = ftResetTAP;
    e->runTestIdle = ftRunTestIdle;
    e->shiftInOut = ftShiftInOut;
    e->runBatch = ftRunBatch;
    e->writeDPAP = ftWriteDPAP;
    e->readDPAP = ftReadDPAP;
    e->setMemAPCSW = ftSetMemAPCSW;
    e->checkStickyError = ftCheckStickyError;
    e->writeMemAP8 = ftWriteMemAP8;
    e->readMemAP8 = ftReadMemAP8;
    e->writeMemAP16 = ftWriteMemAP16;
    e->readMemAP16 = ftReadMemAP16;
    e->writeMemAP32 = ftWriteMemAP32;
    e->readMemAP32 = ftReadMemAP32;
    e->readCortexM3Registers = ftReadCortexM3Registers;
    e->writeCortexM3Registers = ftWriteCortexM3Registers;
    d->ftdiLink = dynamic_cast<FtdiDriverFtd2xxDataLink *>(link.get());
    d->link = std::move(link);
    e->adapter = std::move(d);
}

void fillFT2232JTAGEngine(JTAGEngine *e, const QString &serialNumber, std::uint16_t vendor, std::uint16_t product,
                          const JTAGConfig &config, const FT2232PinLayout &pins)
{
    fillFT2232JTAGEngine(e, config, pins, nullptr);
    UsbDeviceRecord device(vendor, product, serialNumber, QString());
    auto link = std::make_unique<FtdiDriverFtd2xxDataLink>(device, 0);
    FT2232EngineData *d = ft(e);
    d->ftdiLink = link.get();
    d->link = std::move(link);
}

void flushFT2232JTAGEngine(JTAGEngine *e)
{
    if (auto *d = e->adapterData<FT2232EngineData>(); d && d->link)
        d->flush();
}

QString ft2232SerialNumber(const JTAGEngine *e)
{
    auto *d = e->adapterData<FT2232EngineData>();
    return d && d->ftdiLink ? d->ftdiLink->serialNumber() : QString();
}
