/*
 * Drives a JTAG test access port by writing and reading parallel port registers. Pin levels are
 * kept in dataShadow and sent by the fast or slow pin routines, and the scan sequences are built
 * from setTms, setTdi and clock on top of them. Each data register write is counted, and clock
 * calls endOfSlice once a slice is full, which may end a sequence with an exception. The port
 * pointer must be set before anything here touches a pin.
 */
#include "driver/WendrikJtag.h"

#include "driver/WendrikPort.h"

WendrikOptions WendrikOptions::read(const std::uint8_t *b)
{
    WendrikOptions o;
    // Bytes 2 and 3 are not read; callers have checked that 20 bytes are there.
    o.flags = b[0];
    o.repeatCount = b[1];
    o.irBefore = wendrikWord(b + 4);
    o.irAfter = wendrikWord(b + 8);
    o.drBefore = wendrikWord(b + 12);
    o.drAfter = wendrikWord(b + 16);
    return o;
}

namespace {

// Fast cable: pin changes wait in the shadow for the next clock.
void fastClock(WendrikJtag &j)
{
    // This write lowers TCK and also carries any TMS or TDI change that fastSetPin left in the
    // shadow, so the levels are out before the rising edge on which the target samples them.
    j.writePort(std::uint8_t(j.dataShadow & ~PinTck));
    j.dataShadow |= PinTck;
    j.writePort(j.dataShadow);
}

int fastSample(WendrikJtag &j)
{
    return (j.port->readStatus() & StatusTdoLow) ? 0 : 1;
}

void fastSetPin(WendrikJtag &j, std::uint8_t mask, int level)
{
    j.dataShadow = level ? std::uint8_t(j.dataShadow | mask) : std::uint8_t(j.dataShadow & ~mask);
}

// Slow cable: every level and sample repeated repeatCount times.
void slowClock(WendrikJtag &j)
{
    // With 3 repeats a clock costs 6 writes instead of 2, which is why slices count writes rather
    // than clocks.
    const unsigned repeats = j.options.repeatCount;
    j.dataShadow &= std::uint8_t(~PinTck);
    for (unsigned i = 0; i < repeats; ++i)
        j.writePort(j.dataShadow);
    j.dataShadow |= PinTck;
    for (unsigned i = 0; i < repeats; ++i)
        j.writePort(j.dataShadow);
}

int slowSample(WendrikJtag &j)
{
    const unsigned repeats = j.options.repeatCount;
    unsigned high = 0;
    for (unsigned i = 0; i < repeats; ++i)
        if (!(j.port->readStatus() & StatusTdoLow))
            ++high;
    // Rounds the average, so a tie counts as high: 2 of 4 gives (2 + 2) / 4 = 1, while 1 of 4
    // gives 3 / 4 = 0.
    return repeats ? int((high + repeats / 2) / repeats) : 0;
}

void slowSetPin(WendrikJtag &j, std::uint8_t mask, int level)
{
    const std::uint8_t value = level ? std::uint8_t(j.dataShadow | mask) : std::uint8_t(j.dataShadow & ~mask);
    if (value == j.dataShadow)
        return;
    j.dataShadow = value;
    j.writePort(value);
}

} // namespace

const WendrikPinDriver wendrikFastPins = {fastClock, fastSample, fastSetPin};
const WendrikPinDriver wendrikSlowPins = {slowClock, slowSample, slowSetPin};

void WendrikJtag::connect(const WendrikOptions &o)
{
    const std::uint8_t back = port->readData();
    // Either way the bit that setSystemReset drives starts low: reading back 0x05 gives 0xE5 with
    // reset on bit 4, and 0xF4 with reset on bit 0.
    dataShadow = (o.flags & WendrikResetOnBit4) ? std::uint8_t((back & 0x0F) | 0xE0) : std::uint8_t((back & 0xFE) | 0xF0);
    writePort(dataShadow);
    options = o;
}

void WendrikJtag::endOfSlice()
{
    // Subtracting keeps the overshoot of a slow clock for the next slice. The exception below
    // unwinds the running sequence up to WendrikOpen::control.
    m_sliceWrites -= SliceWrites;
    if (betweenSlices && !betweenSlices())
        throw WendrikAbandoned{};
}

void WendrikJtag::enterShiftDR()
{
    setTms(1);
    clock();
    setTms(0);
    clock();
    clock();
}

void WendrikJtag::enterShiftIR()
{
    setTms(1);
    clock();
    clock();
    setTms(0);
    clock();
    clock();
}

void WendrikJtag::writeTail()
{
    // The caller leaves the last data bit on TDI unclocked. With drAfter 2, the two clocks here
    // and the exit clock shift that bit and two padding bits; with 0 the exit clock shifts it
    // alone. The last clock enters Update-DR.
    clockN(options.drAfter);
    setTms(1);
    clock();
    clock();
}

void WendrikJtag::toIdle()
{
    setTms(0);
    clock();
}

void WendrikJtag::instructionTail()
{
    if (options.irAfter) {
        // This clock shifts the waiting instruction bit. With irAfter 4, three ones follow and the
        // exit clock shifts the fourth; ones put the other devices in BYPASS.
        clock();
        setTdi(1);
        clockN(options.irAfter - 1);
    }
    setTms(1);
    clock();
    clock();
}

void WendrikJtag::shiftBits(std::uint32_t value, int from, int to)
{
    const int step = from <= to ? 1 : -1;
    for (int i = from;; i += step) {
        setTdi((value >> i) & 1);
        clock();
        // Testing after the clock makes both ends inclusive, so from == to shifts one bit.
        if (i == to)
            break;
    }
}

void WendrikJtag::setSystemReset(std::uint32_t value)
{
    const std::uint8_t bit = (options.flags & WendrikResetOnBit4) ? 0x10 : 0x01;
    bool high = value == 0;
    // By default a nonzero value pulls the line low; this flag swaps the two levels.
    if (options.flags & WendrikResetNotInverted)
        high = !high;
    const std::uint8_t next = high ? std::uint8_t(dataShadow | bit) : std::uint8_t(dataShadow & ~bit);
    if (next == dataShadow)
        return;
    dataShadow = next;
    writePort(next);
}

void WendrikJtag::setTestReset(std::uint32_t value)
{
    const std::uint8_t next = value ? std::uint8_t(dataShadow | PinTrst) : std::uint8_t(dataShadow & ~PinTrst);
    if (next == dataShadow)
        return;
    dataShadow = next;
    writePort(next);
}

void WendrikJtag::resetTap()
{
    setTms(1);
    // Five clocks with TMS high reach Test-Logic-Reset from any state, and a sixth stays there.
    clockN(6);
}

void WendrikJtag::instructionScan(std::uint8_t instruction)
{
    enterShiftIR();
    if (options.irBefore) {
        setTdi(1);
        clockN(options.irBefore);
    }
    shiftBits(instruction, 0, 2);
    setTdi((instruction >> 3) & 1);
    instructionTail();
}

void WendrikJtag::selectScanChain(std::uint8_t chain)
{
    instructionScan(2);
    setTms(1);
    clock();
    setTms(0);
    clock();
    clock();
    // ARM9 chain numbers are shifted as five bits, others as four; the last one is left for
    // writeTail.
    const int last = arm9() ? 4 : 3;
    shiftBits(chain, 0, last - 1);
    setTdi((chain >> last) & 1);
    writeTail();
}

namespace {

// The bit pointer of raw scans: byte and bit, most significant bit first.
struct BitPointer
{
    // Bit 10 of a transfer is therefore byte 1, bit 5.
    std::uint32_t byte = 0;
    int bit = 7;
};

} // namespace

void WendrikJtag::scan(const WendrikScan &s, const std::uint8_t *data, std::uint8_t *out)
{
    const bool ir = s.isInstruction != 0;
    if (!s.dataBytes)
        data = nullptr;
    if (!s.outBytes)
        out = nullptr;
    // Data scans pad in front only when output is captured and behind only when data is sent;
    // instruction scans pad on both sides.
    const std::uint32_t before = ir ? options.irBefore : (out ? options.drBefore : 0);
    const std::uint32_t after = ir ? options.irAfter : (data ? options.drAfter : 0);
    BitPointer p;
    if (out)
        out[0] = 0;
    auto advance = [&] {
        if (p.bit == 0) {
            ++p.byte;
            p.bit = 7;
            // capture only ORs bits in, so each byte must be cleared as the pointer enters it.
            if (out)
                out[p.byte] = 0;
        } else {
            --p.bit;
        }
    };
    auto capture = [&] {
        if (out && sample())
            out[p.byte] |= std::uint8_t(1u << p.bit);
    };
    for (std::uint32_t n = 0; n < s.scanCount; ++n) {
        setTms(1);
        clock();
        if (ir)
            clock();
        setTms(0);
        clock();
        clock();
        if (before) {
            if (ir)
                setTdi(1);
            clockN(before);
        }
        for (std::uint32_t b = 0; b + 1 < s.bitsPerScan; ++b) {
            if (data)
                setTdi((data[p.byte] >> p.bit) & 1);
            clock();
            capture();
            advance();
        }
        if (data)
            setTdi((data[p.byte] >> p.bit) & 1);
        // The last bit goes out on an ordinary clock if padding follows, otherwise on the clock
        // that leaves the shift state; capture has to follow whichever clock shifted it.
        if (after) {
            clock();
            capture();
            if (ir)
                setTdi(1);
            clockN(after - 1);
            setTms(1);
            clock();
        } else {
            setTms(1);
            clock();
            capture();
        }
        clock();
        // No step after the final bit: one scan of 8 bits ends at byte 0, bit 0, and another
        // advance would clear out[1], past a one-byte buffer.
        if (n + 1 < s.scanCount)
            advance();
    }
}
