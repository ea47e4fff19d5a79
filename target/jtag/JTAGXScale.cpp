#include "target/jtag/JTAGXScale.h"

#include "target/jtag/JTAGScans.h"

#include <chrono>
#include <vector>

using namespace JTAGXScaleIR;

namespace xscale_bits {

using E = JTAGEngine *;
using u32 = std::uint32_t;

inline void tms(E e, int level) { e->setTMS(e, level); }
inline void tdi(E e, int level) { e->setTDI(e, level); }
inline void clk(E e) { e->clock(e); }
inline void clocks(E e, unsigned n)
{
    if (n)
        e->clockN(e, n);
}
inline unsigned irBits(E e) { return (e->flags & JTAGFlagXScale7BitIR) ? 7 : 5; }

// From Run-Test/Idle or an Update state into Shift-DR, past the bypass bits before the core.
void enterShiftDR(E e)
{
    tms(e, 1);
    clk(e);
    tms(e, 0);
    clk(e);
    clk(e);
    clocks(e, e->postDR);
}

// The last bit (already on TDI), the padding after the core, Exit1-DR and Update-DR.
void endScan(E e)
{
    clocks(e, e->preDR);
    tms(e, 1);
    clk(e);
    clk(e);
}

void shiftWord(E e, u32 word)
{
    for (unsigned i = 0; i < 32; ++i) {
        tdi(e, (word >> i) & 1);
        clk(e);
    }
}

int parity(u32 word)
{
    int p = 0;
    for (; word; word &= word - 1)
        p ^= 1;
    return p;
}

// A cache command scan: three command bits, three zeros, the line address (address / 32).
void cacheCommand(E e, unsigned command, u32 address)
{
    enterShiftDR(e);
    for (unsigned i = 0; i < 6; ++i) {
        tdi(e, i < 3 ? (command >> i) & 1 : 0);
        clk(e);
    }
    const u32 line = address >> 5;
    for (unsigned i = 0; i < 26; ++i) {
        tdi(e, (line >> i) & 1);
        clk(e);
    }
    tdi(e, (line >> 26) & 1);
    endScan(e);
}

// The other defaults call this one directly, so an adapter's own IR scan does not change them.
void xscaleScanIR(E e, std::uint8_t instruction)
{
    const unsigned n = irBits(e);
    tms(e, 1);
    clk(e);
    clk(e);
    tms(e, 0);
    clk(e);
    clk(e);
    if (e->postIR > 0) {
        tdi(e, 1);
        e->clockN(e, e->postIR);
    }
    for (unsigned i = 0; i + 1 < n; ++i) {
        tdi(e, (instruction >> i) & 1);
        clk(e);
    }
    tdi(e, (instruction >> (n - 1)) & 1);
    if (e->preIR > 0) {
        clk(e);
        tdi(e, 1);
        clocks(e, e->preIR - 1);
    }
    tms(e, 1);
    clk(e);
    clk(e);
}

void xscaleSelectDCSR(E e, int holdReset, int externalDebugBreak, u32 dcsr)
{
    xscaleScanIR(e, SELDCSR);
    enterShiftDR(e);
    tdi(e, 0);
    clk(e);
    tdi(e, holdReset != 0);
    clk(e);
    tdi(e, externalDebugBreak != 0);
    clk(e);
    shiftWord(e, dcsr);
    tdi(e, 0);
    endScan(e);
    tms(e, 0);
    clk(e);
}

void xscaleLoadICache(E e, u32 address, const u32 *words, unsigned lines)
{
    xscaleScanIR(e, LDIC);
    for (unsigned l = 0; l < lines; ++l, address += 32) {
        cacheCommand(e, 3, address);
        for (unsigned w = 0; w < 8; ++w) {
            const u32 word = words[8 * l + w];
            enterShiftDR(e);
            shiftWord(e, word);
            tdi(e, parity(word));
            endScan(e);
        }
    }
}

void xscaleInvalidateICache(E e, u32 address, unsigned lines)
{
    xscaleScanIR(e, LDIC);
    for (unsigned l = 0; l < lines; ++l, address += 32)
        cacheCommand(e, 0, address);
}

unsigned xscaleReadDBGTX(E e, unsigned count, u32 *words)
{
    xscaleScanIR(e, DBGTX);
    for (unsigned n = 0; n < count; ++n) {
        enterShiftDR(e);
        clk(e);
        const bool valid = e->readTDO(e) != 0;
        clk(e);
        clk(e);
        u32 word = 0;
        for (unsigned i = 0; i < 32; ++i) {
            clk(e);
            if (valid && e->readTDO(e))
                word |= 1u << i;
        }
        endScan(e);
        if (!valid)
            return n;
        words[n] = word;
    }
    return count;
}

unsigned xscaleWriteDBGRX(E e, unsigned count, const u32 *words)
{
    xscaleScanIR(e, DBGRX);
    for (unsigned n = 0; n < count; ++n) {
        enterShiftDR(e);
        tdi(e, 0);
        clk(e);
        const bool busy = e->readTDO(e) != 0;
        clk(e);
        if (busy) {
            clocks(e, 32);
            endScan(e);
            return n;
        }
        shiftWord(e, words[n]);
        tdi(e, 1);
        endScan(e);
    }
    tms(e, 0);
    clk(e);
    return count;
}

void xscaleWriteDBGRXNoHandshake(E e, unsigned count, const u32 *words)
{
    xscaleScanIR(e, DBGRX);
    for (unsigned n = 0; n < count; ++n) {
        enterShiftDR(e);
        tdi(e, 0);
        clk(e);
        tdi(e, n + 1 < count);
        clk(e);
        shiftWord(e, words[n]);
        tdi(e, 1);
        endScan(e);
    }
    tms(e, 0);
    clk(e);
}

// The scan-based forms.

void scanIR(E e, std::uint8_t instruction)
{
    const unsigned n = irBits(e);
    std::uint8_t buffer[4] = {};
    packBits(buffer, instruction, 0, n - 1);
    e->shiftInOut(e, n, 1, buffer, nullptr, 1);
}

void scanSelectDCSR(E e, int holdReset, int externalDebugBreak, u32 dcsr)
{
    scanIR(e, SELDCSR);
    std::uint8_t buffer[5] = {};
    setBitAt(buffer, 1, holdReset != 0);
    setBitAt(buffer, 2, externalDebugBreak != 0);
    packBits(buffer, dcsr, 3, 34);
    e->shiftInOut(e, 36, 1, buffer, nullptr, 0);
    e->runTestIdle(e);
}

void scanLoadICache(E e, u32 address, const u32 *words, unsigned lines)
{
    scanIR(e, LDIC);
    for (unsigned l = 0; l < lines; ++l, address += 32) {
        std::uint8_t command[5] = {};
        setBitAt(command, 0, 1);
        setBitAt(command, 1, 1);
        packBits(command, address >> 5, 6, 32);
        e->shiftInOut(e, 33, 1, command, nullptr, 0);
        for (unsigned w = 0; w < 8; ++w) {
            const u32 word = words[8 * l + w];
            std::uint8_t data[5] = {};
            packBits(data, word, 0, 31);
            setBitAt(data, 32, parity(word));
            e->shiftInOut(e, 33, 1, data, nullptr, 0);
        }
    }
}

unsigned scanReadDBGTX(E e, unsigned count, u32 *words)
{
    scanIR(e, DBGTX);
    for (unsigned n = 0; n < count; ++n) {
        std::uint8_t output[5] = {};
        e->shiftInOut(e, 36, 1, nullptr, output, 0);
        if (!bitAt(output, 0))
            return n;
        words[n] = unpackBits(output, 3, 34);
    }
    return count;
}

unsigned scanWriteDBGRX(E e, unsigned count, const u32 *words)
{
    e->xscaleScanIR(e, DBGRX);
    for (unsigned n = 0; n < count; ++n) {
        std::uint8_t probe[5] = {};
        std::uint8_t output[5] = {};
        e->shiftInOut(e, 35, 1, probe, output, 0);
        if (bitAt(output, 0))
            return n;
        std::uint8_t buffer[5] = {};
        packBits(buffer, words[n], 2, 33);
        setBitAt(buffer, 34, 1);
        e->shiftInOut(e, 35, 1, buffer, nullptr, 0);
    }
    e->runTestIdle(e);
    return count;
}

void scanWriteDBGRXNoHandshake(E e, unsigned count, const u32 *words)
{
    e->xscaleScanIR(e, DBGRX);
    for (unsigned n = 0; n < count; ++n) {
        std::uint8_t buffer[5] = {};
        setBitAt(buffer, 1, n + 1 < count);
        packBits(buffer, words[n], 2, 33);
        setBitAt(buffer, 34, 1);
        e->shiftInOut(e, 35, 1, buffer, nullptr, 0);
    }
    e->runTestIdle(e);
}

template <class Move> bool transferWords(std::uint32_t count, std::uint32_t timeout, Move move)
{
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t done = 0;
    while (done < count) {
        const unsigned moved = move(done, count - done);
        if (moved == 0) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            if (elapsed.count() > std::chrono::milliseconds::rep(timeout))
                return false;
        }
        done += std::min<std::uint32_t>(moved, count - done);
    }
    return true;
}

} // namespace xscale_bits

void fillJTAGXScaleDefaults(JTAGEngine *e)
{
    using namespace xscale_bits;
    e->xscaleScanIR = xscaleScanIR;
    e->xscaleSelectDCSR = xscaleSelectDCSR;
    e->xscaleLoadICache = xscaleLoadICache;
    e->xscaleInvalidateICache = xscaleInvalidateICache;
    e->xscaleReadDBGTX = xscaleReadDBGTX;
    e->xscaleWriteDBGRX = xscaleWriteDBGRX;
    e->xscaleWriteDBGRXNoHandshake = xscaleWriteDBGRXNoHandshake;
}

void fillJTAGXScaleScanBased(JTAGEngine *e)
{
    using namespace xscale_bits;
    e->xscaleScanIR = scanIR;
    e->xscaleSelectDCSR = scanSelectDCSR;
    e->xscaleLoadICache = scanLoadICache;
    e->xscaleReadDBGTX = scanReadDBGTX;
    e->xscaleWriteDBGRX = scanWriteDBGRX;
    e->xscaleWriteDBGRXNoHandshake = scanWriteDBGRXNoHandshake;
}

bool writeDCCWords(const std::uint32_t *words, std::uint32_t count, JTAGEngine *e, std::uint32_t timeout)
{
    return xscale_bits::transferWords(count, timeout, [&](std::uint32_t done, std::uint32_t left) {
        return e->xscaleWriteDBGRX(e, left, words + done);
    });
}

bool readDCCWords(std::uint32_t *words, std::uint32_t count, JTAGEngine *e, std::uint32_t timeout)
{
    return xscale_bits::transferWords(count, timeout, [&](std::uint32_t done, std::uint32_t left) {
        return e->xscaleReadDBGTX(e, left, words + done);
    });
}
