// ADIv5 JTAG-DP and MEM-AP sequences, and the XScale debug registers.
#include "driver/WendrikJtag.h"

#include <algorithm>

namespace {

constexpr std::uint8_t AdiAbort = 8, AdiDpacc = 10, AdiApacc = 11;
constexpr std::uint32_t RegCsw = 0x0, RegTar = 0x4, RegCtrlStat = 0x4, RegDrw = 0xC;
constexpr std::uint32_t AckOk = 2, AckWait = 1;
constexpr int WaitBudget = 100;
constexpr std::uint32_t StickyErr = 0x20;
// TAR is written again at every 1 KiB boundary: all the auto-increment ADIv5 guarantees.
constexpr std::uint32_t ChunkBytes = 1024;

constexpr std::uint8_t XSelDcsr = 0x09, XLdic = 0x07, XDbgRx = 0x02, XDbgTx = 0x10;

std::uint32_t element(const std::uint8_t *p, unsigned size)
{
    return size == 1 ? p[0] : size == 2 ? std::uint32_t(p[0] | p[1] << 8) : wendrikWord(p);
}

void putElement(std::uint8_t *p, unsigned size, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    if (size >= 2)
        p[1] = std::uint8_t(v >> 8);
    if (size == 4) {
        p[2] = std::uint8_t(v >> 16);
        p[3] = std::uint8_t(v >> 24);
    }
}

} // namespace

int WendrikJtag::adiAccess(int read, std::uint32_t request)
{
    enterShiftDR();
    beforePadding();
    setTdi(read);
    clock();
    int ack = sample();
    setTdi((request >> 2) & 1);
    clock();
    ack |= sample() << 1;
    setTdi((request >> 3) & 1);
    clock();
    ack |= sample() << 2;
    return ack;
}

// An access attempt repeated while it answers WAIT: true for OK/FAULT (then in the data phase).
#define WENDRIK_ADI_ATTEMPT(read, request)                                                                   \
    for (int waits = 0;;) {                                                                                  \
        const int ack = adiAccess(read, request);                                                            \
        if (ack == int(AckOk))                                                                               \
            break;                                                                                           \
        if (ack != int(AckWait))                                                                             \
            return 0;                                                                                        \
        setTms(1);                                                                                           \
        clock();                                                                                             \
        clock();                                                                                             \
        if (++waits == WaitBudget) {                                                                         \
            adiAbort();                                                                                      \
            return 0;                                                                                        \
        }                                                                                                    \
    }

std::uint32_t WendrikJtag::adiWriteRegister(std::uint32_t request, std::uint32_t value)
{
    WENDRIK_ADI_ATTEMPT(0, request)
    shiftBits(value, 0, 30);
    setTdi(value >> 31);
    writeTail();
    toIdle();
    return 1;
}

std::uint32_t WendrikJtag::adiReadRegister(std::uint32_t request, std::uint32_t prime, std::uint32_t *value)
{
    *value = 0;
    WENDRIK_ADI_ATTEMPT(1, request)
    if (prime) {
        clockN(options.drAfter + 31);
        setTms(1);
        clock();
        clock();
        setTms(0);
        clock();
        WENDRIK_ADI_ATTEMPT(1, request)
    }
    std::uint32_t v = 0;
    for (int bit = 0; bit < 31; ++bit) {
        clock();
        v |= std::uint32_t(sample()) << bit;
    }
    if (options.drAfter) {
        clock();
        v |= std::uint32_t(sample()) << 31;
        clockN(options.drAfter - 1);
        setTms(1);
        clock();
    } else {
        setTms(1);
        clock();
        v |= std::uint32_t(sample()) << 31;
    }
    clock();
    setTms(0);
    clock();
    *value = v;
    return 1;
}

#undef WENDRIK_ADI_ATTEMPT

void WendrikJtag::adiAbort()
{
    instructionScan(AdiAbort);
    enterShiftDR();
    beforePadding();
    setTdi(0);
    clockN(3);
    setTdi(1);
    clock();
    setTdi(0);
    clockN(options.drAfter + 30);
    setTms(1);
    clock();
    clock();
    setTms(0);
    clock();
    instructionScan(AdiApacc);
}

bool WendrikJtag::adiAccessSize(std::uint32_t code)
{
    std::uint32_t old = 0;
    if (!adiReadRegister(RegCsw, 1, &old))
        return false;
    const std::uint32_t next = (old & ~0x37u) | code;
    return next == old || adiWriteRegister(RegCsw, next);
}

bool WendrikJtag::adiStickyError()
{
    instructionScan(AdiDpacc);
    std::uint32_t status = 0;
    bool error = false;
    if (adiReadRegister(RegCtrlStat, 1, &status) && (status & StickyErr))
        error = adiWriteRegister(RegCtrlStat, status) != 0;
    instructionScan(AdiApacc);
    return error;
}

namespace {

std::uint32_t sizeCode(unsigned size)
{
    return size == 1 ? 0x10 : size == 2 ? 0x11 : 0x12;
}

std::uint32_t alignDown(std::uint32_t address, unsigned size)
{
    return address & ~std::uint32_t(size - 1);
}

// Walks count elements from address through DRW, setting TAR at the start of each block the
// auto-increment stays within; step(first of block, element index, address) moves one element and
// answers false to stop. Returns the address after the last element moved.
template <class Step>
std::uint32_t adiWalkMemory(WendrikJtag &j, std::uint32_t address, std::uint32_t count, unsigned size, Step step)
{
    std::uint32_t done = 0;
    bool failed = false;
    while (done < count && !failed) {
        const std::uint32_t chunk = std::min(count - done, (ChunkBytes - address % ChunkBytes) / size);
        if (!j.adiWriteRegister(RegTar, address))
            break;
        for (std::uint32_t i = 0; i < chunk; ++i, ++done) {
            if (!step(i == 0, done, address)) {
                failed = true;
                break;
            }
            address += size;
        }
    }
    return address;
}

} // namespace

std::int32_t WendrikJtag::adiWriteMemory(const std::uint8_t *elements, std::uint32_t count, unsigned size)
{
    std::uint32_t address = alignDown(transferAddress, size);
    const std::uint32_t start = address;
    if (!adiAccessSize(sizeCode(size)))
        return 0;
    address = adiWalkMemory(*this, address, count, size, [&](bool, std::uint32_t done, std::uint32_t at) {
        std::uint32_t v = element(elements + std::size_t(done) * size, size);
        if (size == 1)
            v <<= 8 * (at % 4);
        else if (size == 2 && (at & 2))
            v <<= 16;
        return adiWriteRegister(RegDrw, v) != 0;
    });
    if (adiStickyError())
        return -1;
    return std::int32_t((address - start) / size);
}

std::int32_t WendrikJtag::adiReadMemory(std::uint32_t address, std::uint8_t *elements, std::uint32_t count, unsigned size)
{
    address = alignDown(address, size);
    const std::uint32_t start = address;
    std::int32_t result = 0;
    if (adiAccessSize(sizeCode(size))) {
        address = adiWalkMemory(*this, address, count, size, [&](bool first, std::uint32_t done, std::uint32_t at) {
            std::uint32_t v = 0;
            if (!adiReadRegister(RegDrw, first, &v))
                return false;
            if (size == 1)
                v = (v >> 8 * (at % 4)) & 0xFF;
            else if (size == 2)
                v = (at & 2) ? v >> 16 : v & 0xFFFF;
            putElement(elements + std::size_t(done) * size, size, v);
            return true;
        });
        result = adiStickyError() ? -1 : std::int32_t((address - start) / size);
    }
    lastReadCount = result;
    return result;
}

void WendrikJtag::xscaleInstructionScan(std::uint8_t instruction)
{
    const int last = (options.flags & WendrikXScale7BitIR) ? 6 : 4;
    enterShiftIR();
    if (options.irBefore) {
        setTdi(1);
        clockN(options.irBefore);
    }
    shiftBits(instruction, 0, last - 1);
    setTdi((instruction >> last) & 1);
    instructionTail();
}

void WendrikJtag::xscaleWriteDcsr(std::uint32_t holdReset, std::uint32_t externalBreak, std::uint32_t value)
{
    xscaleInstructionScan(XSelDcsr);
    enterShiftDR();
    beforePadding();
    setTdi(0);
    clock();
    setTdi(holdReset != 0);
    clock();
    setTdi(externalBreak != 0);
    clock();
    shiftBits(value, 0, 31);
    setTdi(0);
    writeTail();
    toIdle();
}

void WendrikJtag::xscaleLoadCache(std::uint32_t address, const std::uint8_t *words, std::uint32_t lines)
{
    xscaleInstructionScan(XLdic);
    for (std::uint32_t line = 0; line < lines; ++line) {
        enterShiftDR();
        beforePadding();
        setTdi(1);
        clockN(2);
        setTdi(0);
        clockN(4);
        const std::uint32_t lineAddress = address >> 5;
        shiftBits(lineAddress, 0, 25);
        setTdi((lineAddress >> 26) & 1);
        writeTail();
        for (int w = 0; w < 8; ++w) {
            const std::uint32_t word = wendrikWord(words + std::size_t(line) * 32 + std::size_t(w) * 4);
            enterShiftDR();
            beforePadding();
            shiftBits(word, 0, 31);
            setTdi(__builtin_popcount(word) & 1);
            writeTail();
        }
        address += 32;
    }
}

std::uint32_t WendrikJtag::xscaleReadTx(std::uint8_t *words, std::uint32_t count)
{
    xscaleInstructionScan(XDbgTx);
    for (std::uint32_t i = 0; i < count; ++i) {
        enterShiftDR();
        beforePadding();
        clock();
        const int ready = sample();
        clockN(2);
        std::uint32_t word = 0;
        if (ready) {
            for (int bit = 0; bit < 32; ++bit) {
                clock();
                word |= std::uint32_t(sample()) << bit;
            }
        } else {
            clockN(32);
        }
        clockN(options.drAfter);
        setTms(1);
        clock();
        clock();
        if (!ready)
            return i;
        wendrikPutWord(words + 4 * i, word);
    }
    return count;
}

std::uint32_t WendrikJtag::xscaleWriteRx(const std::uint8_t *words, std::uint32_t count)
{
    xscaleInstructionScan(XDbgRx);
    for (std::uint32_t i = 0; i < count; ++i) {
        enterShiftDR();
        beforePadding();
        setTdi(0);
        clock();
        const int busy = sample();
        clock();
        if (busy)
            clockN(32);
        else {
            shiftBits(wendrikWord(words + 4 * i), 0, 31);
            setTdi(1);
        }
        writeTail();
        if (busy)
            return i;
    }
    toIdle();
    return count;
}

void WendrikJtag::xscaleWriteRxUnchecked(const std::uint8_t *words, std::uint32_t count)
{
    xscaleInstructionScan(XDbgRx);
    for (std::uint32_t i = 0; i < count; ++i) {
        enterShiftDR();
        beforePadding();
        setTdi(0);
        clock();
        setTdi(i + 1 < count);
        clock();
        shiftBits(wendrikWord(words + 4 * i), 0, 31);
        setTdi(1);
        writeTail();
    }
    toIdle();
}
