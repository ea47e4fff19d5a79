#include "target/jtag/JTAGADIv5Access.h"

#include "target/jtag/JTAGScans.h"

#include <algorithm>

using namespace JTAGDAP;

namespace adiv5_bits {

using E = JTAGEngine *;

inline void tms(E e, int level) { e->setTMS(e, level); }
inline void tdi(E e, int level) { e->setTDI(e, level); }
inline void clk(E e) { e->clock(e); }
inline void clocks(E e, unsigned n)
{
    if (n)
        e->clockN(e, n);
}

// Shift-DR, the padding and the three request bits; returns the acknowledgement.
int request(E e, int read, std::uint32_t address)
{
    tms(e, 1);
    clk(e);
    tms(e, 0);
    clk(e);
    clk(e);
    clocks(e, e->postDR);
    const int bits[3] = {read, (address & 4) != 0, (address & 8) != 0};
    int ack = 0;
    for (int i = 0; i < 3; ++i) {
        tdi(e, bits[i]);
        clk(e);
        if (e->readTDO(e))
            ack |= 1 << i;
    }
    return ack;
}

// Ends a scan after its request bits (WAIT or an invalid acknowledgement).
void cutShort(E e)
{
    tms(e, 1);
    clk(e);
    clk(e);
}

void writeAbort(E e)
{
    tms(e, 1);
    clk(e);
    tms(e, 0);
    clk(e);
    clk(e);
    clocks(e, e->postDR);
    tdi(e, 0);
    clocks(e, 3);
    tdi(e, 1);
    clk(e);
    tdi(e, 0);
    clocks(e, e->preDR + 30);
    tms(e, 1);
    clk(e);
    clk(e);
    tms(e, 0);
    clk(e);
}

void abortTransaction(E e)
{
    e->scanIR(e, ABORT);
    writeAbort(e);
    e->scanIR(e, APACC);
}

void scanAbort(E e)
{
    e->scanIR(e, ABORT);
    std::uint8_t buffer[5] = {};
    setBitAt(buffer, 3, 1);
    e->shiftInOut(e, 35, 1, buffer, nullptr, 0);
    e->runTestIdle(e);
    e->scanIR(e, APACC);
}

int scanWriteDPAP(E e, std::uint32_t a, std::uint32_t v)
{
    std::uint8_t buffer[5] = {};
    std::uint8_t output[5] = {};
    packBits(buffer, a >> 2, 1, 2);
    packBits(buffer, v, 3, 34);
    for (int attempt = 0; attempt < WaitRetries; ++attempt) {
        e->shiftInOut(e, 35, 1, buffer, output, 0);
        const std::uint32_t ack = unpackBits(output, 0, 2);
        if (ack == Ack_OK) {
            e->runTestIdle(e);
            return 1;
        }
        if (ack != Ack_WAIT)
            return 0;
    }
    scanAbort(e);
    return 0;
}

int scanReadDPAP(E e, std::uint32_t a, int repeat, std::uint32_t *p)
{
    std::uint8_t buffer[5] = {};
    std::uint8_t output[5] = {};
    setBitAt(buffer, 0, 1);
    packBits(buffer, a >> 2, 1, 2);
    for (;;) {
        int attempt = 0;
        std::uint32_t ack = 0;
        for (; attempt < WaitRetries; ++attempt) {
            e->shiftInOut(e, 35, 1, buffer, output, 0);
            e->runTestIdle(e);
            ack = unpackBits(output, 0, 2);
            if (ack != Ack_WAIT)
                break;
        }
        if (attempt == WaitRetries) {
            scanAbort(e);
            return 0;
        }
        if (ack != Ack_OK)
            return 0;
        if (!repeat) {
            *p = unpackBits(output, 3, 34);
            return 1;
        }
        repeat = 0;
    }
}

// Places an element on its byte lane and takes it off again.
std::uint32_t toLane(std::uint32_t address, unsigned size, std::uint32_t value)
{
    if (size == 1)
        return (value & 0xFF) << (8 * (address & 3));
    if (size == 2)
        return (value & 0xFFFF) << ((address & 2) ? 16 : 0);
    return value;
}

std::uint32_t fromLane(std::uint32_t address, unsigned size, std::uint32_t lane)
{
    if (size == 1)
        return (lane >> (8 * (address & 3))) & 0xFF;
    if (size == 2)
        return (address & 2) ? lane >> 16 : lane & 0xFFFF;
    return lane;
}

std::uint8_t cswBits(unsigned size)
{
    return size == 1 ? 0x10 : size == 2 ? 0x11 : 0x12;
}

// Elements from address up to the next 1 KiB boundary, at most remaining: the least a MEM-AP's TAR
// auto-increment covers (a larger block, as on the Cortex-M3's AHB-AP, is not announced by the AP).
unsigned chunkOf(std::uint32_t address, unsigned size, unsigned remaining)
{
    const std::uint32_t toBoundary = TARIncrementBlock - (address & (TARIncrementBlock - 1));
    return std::min<unsigned>(remaining, (toBoundary + size - 1) / size);
}

template <class T> int writeMemAP(E e, std::uint32_t address, unsigned count, const T *elements)
{
    constexpr unsigned size = sizeof(T);
    address &= ~std::uint32_t(size - 1);
    const std::uint32_t start = address;
    if (!e->setMemAPCSW(e, cswBits(size)))
        return 0;
    unsigned done = 0;
    bool failed = false;
    while (done < count && !failed) {
        const unsigned n = chunkOf(address, size, count - done);
        if (!e->writeDPAP(e, TAR, address))
            break;
        for (unsigned i = 0; i < n; ++i) {
            if (!e->writeDPAP(e, DRW, toLane(address, size, elements[done]))) {
                failed = true;
                break;
            }
            address += size;
            ++done;
        }
    }
    if (e->checkStickyError(e))
        return -1;
    return int((address - start) / size);
}

// Each DRW read returns the previous read's data while the incremented TAR issues the next one; the
// last read of a chunk is collected from RDBUFF, so no read is issued past the chunk (past the end of
// a region or into a FIFO).
template <class T> int readMemAP(E e, std::uint32_t address, unsigned count, T *elements)
{
    constexpr unsigned size = sizeof(T);
    address &= ~std::uint32_t(size - 1);
    const std::uint32_t start = address;
    if (!e->setMemAPCSW(e, cswBits(size)))
        return 0;
    unsigned done = 0;
    bool failed = false;
    while (done < count && !failed) {
        const unsigned n = chunkOf(address, size, count - done);
        std::uint32_t lane = 0;
        if (!e->writeDPAP(e, TAR, address) || !e->readDPAP(e, DRW, 0, &lane))
            break;
        for (unsigned i = 0; i < n; ++i) {
            bool ok;
            if (i + 1 < n) {
                ok = e->readDPAP(e, DRW, 0, &lane) != 0;
            } else {
                e->scanIR(e, DPACC);
                ok = e->readDPAP(e, RDBUFF, 0, &lane) != 0;
                e->scanIR(e, APACC);
            }
            if (!ok) {
                failed = true;
                break;
            }
            elements[done] = T(fromLane(address, size, lane));
            address += size;
            ++done;
        }
    }
    if (e->checkStickyError(e))
        return -1;
    return int((address - start) / size);
}

constexpr int registerReadyPolls = 11;

bool waitRegisterReady(E e)
{
    for (int i = 0; i < registerReadyPolls; ++i) {
        std::uint32_t dhcsr = 0;
        if (e->readMemAP32(e, DHCSR, 1, &dhcsr) != 1)
            return false;
        if (dhcsr & 0x10000)
            return true;
    }
    return false;
}

} // namespace adiv5_bits

using namespace adiv5_bits;

int defaultWriteDPAP(JTAGEngine *e, std::uint32_t a, std::uint32_t v)
{
    for (int attempt = 0; attempt < WaitRetries; ++attempt) {
        const int ack = request(e, 0, a);
        if (ack == Ack_OK) {
            for (unsigned i = 0; i < 31; ++i) {
                tdi(e, (v >> i) & 1);
                clk(e);
            }
            tdi(e, (v >> 31) & 1);
            clocks(e, e->preDR);
            tms(e, 1);
            clk(e);
            clk(e);
            tms(e, 0);
            clk(e);
            return 1;
        }
        cutShort(e);
        if (ack != Ack_WAIT)
            return 0;
    }
    abortTransaction(e);
    return 0;
}

int defaultReadDPAP(JTAGEngine *e, std::uint32_t a, int repeat, std::uint32_t *p)
{
    for (;;) {
        int attempt = 0;
        int ack = 0;
        for (; attempt < WaitRetries; ++attempt) {
            ack = request(e, 1, a);
            if (ack == Ack_WAIT)
                cutShort(e);
            else
                break;
        }
        if (attempt == WaitRetries) {
            abortTransaction(e);
            return 0;
        }
        if (ack != Ack_OK) {
            cutShort(e);
            return 0;
        }
        if (repeat) {
            clocks(e, e->preDR + 31);
            tms(e, 1);
            clk(e);
            clk(e);
            tms(e, 0);
            clk(e);
            repeat = 0;
            continue;
        }
        std::uint32_t v = 0;
        for (unsigned i = 0; i < 31; ++i) {
            clk(e);
            if (e->readTDO(e))
                v |= 1u << i;
        }
        if (e->preDR > 0) {
            clk(e);
            if (e->readTDO(e))
                v |= 0x80000000u;
            clocks(e, e->preDR - 1);
            tms(e, 1);
            clk(e);
        } else {
            tms(e, 1);
            clk(e);
            if (e->readTDO(e))
                v |= 0x80000000u;
        }
        clk(e);
        tms(e, 0);
        clk(e);
        *p = v;
        return 1;
    }
}

int defaultSetMemAPCSW(JTAGEngine *e, std::uint8_t bits)
{
    std::uint32_t csw = 0;
    if (!e->readDPAP(e, CSW, 1, &csw))
        return 0;
    const std::uint32_t wanted = (csw & 0xFFFFFFC8u) | bits;
    if (wanted == csw)
        return 1;
    return e->writeDPAP(e, CSW, wanted);
}

int defaultCheckStickyError(JTAGEngine *e)
{
    e->scanIR(e, DPACC);
    std::uint32_t v = 0;
    int result = 0;
    if (e->readDPAP(e, CTRL_STAT, 1, &v) && (v & STICKYERR))
        result = e->writeDPAP(e, CTRL_STAT, v) ? 1 : 0;
    e->scanIR(e, APACC);
    return result;
}

namespace adiv5_entries {

int writeMemAP8(JTAGEngine *e, std::uint32_t a, unsigned n, const std::uint8_t *v) { return writeMemAP(e, a, n, v); }
int readMemAP8(JTAGEngine *e, std::uint32_t a, unsigned n, std::uint8_t *v) { return readMemAP(e, a, n, v); }
int writeMemAP16(JTAGEngine *e, std::uint32_t a, unsigned n, const std::uint16_t *v) { return writeMemAP(e, a, n, v); }
int readMemAP16(JTAGEngine *e, std::uint32_t a, unsigned n, std::uint16_t *v) { return readMemAP(e, a, n, v); }
int writeMemAP32(JTAGEngine *e, std::uint32_t a, unsigned n, const std::uint32_t *v) { return writeMemAP(e, a, n, v); }
int readMemAP32(JTAGEngine *e, std::uint32_t a, unsigned n, std::uint32_t *v) { return readMemAP(e, a, n, v); }

int readCortexM3Registers(JTAGEngine *e, std::uint32_t *w)
{
    for (std::uint32_t i = 0; i < 20; ++i) {
        const std::uint32_t selector = i < 19 ? i : 20;
        if (e->writeMemAP32(e, DCRSR, 1, &selector) != 1 || !waitRegisterReady(e)
            || e->readMemAP32(e, DCRDR, 1, &w[i]) != 1)
            return -1;
    }
    return 1;
}

int writeCortexM3Registers(JTAGEngine *e, const std::uint32_t *w, int step)
{
    for (std::uint32_t i = 0; i < 17; ++i) {
        const std::uint32_t selector = 0x10000 + i;
        if (e->writeMemAP32(e, DCRDR, 1, &w[i]) != 1 || e->writeMemAP32(e, DCRSR, 1, &selector) != 1
            || !waitRegisterReady(e))
            return -1;
    }
    const std::uint32_t run = step ? 0xA05F0005 : 0xA05F0001;
    return e->writeMemAP32(e, DHCSR, 1, &run) == 1 ? 1 : -1;
}

} // namespace adiv5_entries

void fillJTAGADIv5Defaults(JTAGEngine *e)
{
    using namespace adiv5_entries;
    e->writeDPAP = defaultWriteDPAP;
    e->readDPAP = defaultReadDPAP;
    e->setMemAPCSW = defaultSetMemAPCSW;
    e->checkStickyError = defaultCheckStickyError;
    e->writeMemAP8 = writeMemAP8;
    e->readMemAP8 = readMemAP8;
    e->writeMemAP16 = writeMemAP16;
    e->readMemAP16 = readMemAP16;
    e->writeMemAP32 = writeMemAP32;
    e->readMemAP32 = readMemAP32;
    e->readCortexM3Registers = readCortexM3Registers;
    e->writeCortexM3Registers = writeCortexM3Registers;
}

void fillJTAGADIv5ScanBased(JTAGEngine *e)
{
    e->writeDPAP = scanWriteDPAP;
    e->readDPAP = scanReadDPAP;
}
