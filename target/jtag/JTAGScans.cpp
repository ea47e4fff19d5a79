#include "target/jtag/JTAGScans.h"

void packBits(std::uint8_t *buffer, std::uint32_t value, unsigned from, unsigned to)
{
    const unsigned width = (from <= to ? to - from : from - to) + 1;
    for (unsigned i = 0; i < width; ++i) {
        const int bit = i < 32 ? int((value >> i) & 1) : 0;
        setBitAt(buffer, from <= to ? from + i : from - i, bit);
    }
}

std::uint32_t unpackBits(const std::uint8_t *buffer, unsigned from, unsigned to)
{
    unsigned width = (from <= to ? to - from : from - to) + 1;
    if (width > 32)
        width = 32;
    std::uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value |= std::uint32_t(bitAt(buffer, from <= to ? from + i : from - i)) << i;
    return value;
}

void fillBits(std::uint8_t *buffer, int bit, unsigned from, unsigned to)
{
    if (from > to)
        return;
    for (unsigned p = from;; ++p) {
        setBitAt(buffer, p, bit != 0);
        if (p == to)
            break;
    }
}

void defaultClockN(JTAGEngine *e, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        e->clock(e);
}

void defaultResetTAP(JTAGEngine *e)
{
    e->setTMS(e, 1);
    e->clockN(e, 6);
}

void defaultRunTestIdle(JTAGEngine *e)
{
    e->setTMS(e, 0);
    e->clock(e);
}

void defaultScanIR(JTAGEngine *e, std::uint8_t instruction)
{
    e->setTMS(e, 1);
    e->clock(e);
    e->clock(e);
    e->setTMS(e, 0);
    e->clock(e);
    e->clock(e);
    if (e->postIR > 0) {
        e->setTDI(e, 1);
        e->clockN(e, e->postIR);
    }
    for (int b = 0; b < 3; ++b) {
        e->setTDI(e, (instruction >> b) & 1);
        e->clock(e);
    }
    e->setTDI(e, (instruction >> 3) & 1);
    if (e->preIR > 0) {
        e->clock(e);
        e->setTDI(e, 1);
        e->clockN(e, e->preIR - 1);
    }
    e->setTMS(e, 1);
    e->clock(e);
    e->clock(e);
}

void defaultSelectScanChain(JTAGEngine *e, std::uint8_t chain)
{
    defaultScanIR(e, 2);
    e->clock(e);
    e->setTMS(e, 0);
    e->clock(e);
    e->clock(e);
    const int bits = (e->flags & JTAGFlagARM9) ? 5 : 4;
    for (int b = 0; b < bits - 1; ++b) {
        e->setTDI(e, (chain >> b) & 1);
        e->clock(e);
    }
    e->setTDI(e, (chain >> (bits - 1)) & 1);
    if (e->preDR > 0)
        e->clockN(e, e->preDR);
    e->setTMS(e, 1);
    e->clock(e);
    e->clock(e);
}

std::uint32_t defaultReadDR32(JTAGEngine *e)
{
    e->setTMS(e, 1);
    e->clock(e);
    e->setTMS(e, 0);
    e->clock(e);
    e->clock(e);
    if (e->postDR > 0)
        e->clockN(e, e->postDR);
    std::uint32_t value = 0;
    for (int b = 0; b < 31; ++b) {
        e->clock(e);
        if (e->readTDO(e))
            value |= 1u << b;
    }
    e->setTMS(e, 1);
    e->clock(e);
    if (e->readTDO(e))
        value |= 1u << 31;
    e->clock(e);
    return value;
}

void defaultShiftInOut(JTAGEngine *e, unsigned bits, unsigned count, const std::uint8_t *in,
                       std::uint8_t *out, int ir)
{
    const unsigned first = ir ? e->postIR : (out ? e->postDR : 0);
    const unsigned last = ir ? e->preIR : (in ? e->preDR : 0);
    unsigned p = 0;
    auto store = [&](unsigned position) {
        if (position % 8 == 0)
            out[position / 8] = 0;
        if (e->readTDO(e))
            setBitAt(out, position, 1);
    };
    for (unsigned s = 0; s < count; ++s) {
        e->setTMS(e, 1);
        e->clock(e);
        if (ir)
            e->clock(e);
        e->setTMS(e, 0);
        e->clock(e);
        e->clock(e);
        if (first > 0) {
            if (ir)
                e->setTDI(e, 1);
            e->clockN(e, first);
        }
        for (unsigned b = 0; b + 1 < bits; ++b, ++p) {
            if (in)
                e->setTDI(e, bitAt(in, p));
            e->clock(e);
            if (out)
                store(p);
        }
        if (in)
            e->setTDI(e, bitAt(in, p));
        if (last > 0) {
            e->clock(e);
            if (out)
                store(p);
            if (ir)
                e->setTDI(e, 1);
            e->clockN(e, last - 1);
            e->setTMS(e, 1);
            e->clock(e);
        } else {
            e->setTMS(e, 1);
            e->clock(e);
            if (out)
                store(p);
        }
        e->clock(e);
        ++p;
    }
}

void defaultScanDR(JTAGEngine *e, unsigned bits, unsigned count, const std::uint8_t *in, std::uint8_t *out)
{
    e->shiftInOut(e, bits, count, in, out, 0);
}

int scanBasedConfigure(JTAGEngine *e, const JTAGConfig *config)
{
    e->storeConfig(*config);
    return 0;
}

void scanBasedScanIR(JTAGEngine *e, std::uint8_t instruction)
{
    std::uint8_t buffer[4] = {};
    packBits(buffer, instruction, 0, 3);
    e->shiftInOut(e, 4, 1, buffer, nullptr, 1);
}

void scanBasedSelectScanChain(JTAGEngine *e, std::uint8_t chain)
{
    e->scanIR(e, 2);
    const unsigned bits = (e->flags & JTAGFlagARM9) ? 5 : 4;
    std::uint8_t buffer[4] = {};
    packBits(buffer, chain, 0, bits - 1);
    e->shiftInOut(e, bits, 1, buffer, nullptr, 0);
}

std::uint32_t scanBasedReadDR32(JTAGEngine *e)
{
    std::uint8_t buffer[4] = {};
    e->shiftInOut(e, 32, 1, nullptr, buffer, 0);
    return unpackBits(buffer, 0, 31);
}

void fillJTAGTAPDefaults(JTAGEngine *e)
{
    e->clockN = defaultClockN;
    e->resetTAP = defaultResetTAP;
    e->runTestIdle = defaultRunTestIdle;
    e->scanIR = defaultScanIR;
    e->selectScanChain = defaultSelectScanChain;
    e->readDR32 = defaultReadDR32;
    e->shiftInOut = defaultShiftInOut;
    e->scanDR = defaultScanDR;
}

void fillJTAGTAPScanBased(JTAGEngine *e)
{
    e->configure = scanBasedConfigure;
    e->scanIR = scanBasedScanIR;
    e->selectScanChain = scanBasedSelectScanChain;
    e->readDR32 = scanBasedReadDR32;
    e->scanDR = defaultScanDR;
}
