// ARM7 / ARM9 sequences: scan chain 1, EmbeddedICE (chain 2) and the debug comms channel.
#include "driver/WendrikJtag.h"

namespace {

constexpr std::uint8_t Restart = 4, Intest = 12;
constexpr std::uint32_t ArmNop = 0xE1A00000, ThumbNop = 0x46C046C0;
constexpr int DccAttempts = 10;

// From Update-DR through Capture-DR into Shift-DR, past the devices before the core.
void armRescanDR(WendrikJtag &j)
{
    j.clock();
    j.setTms(0);
    j.clock();
    j.clock();
    j.beforePadding();
}

// The 32 data bits of a chain 2 scan, least significant first.
std::uint32_t armSampleWord(WendrikJtag &j)
{
    std::uint32_t value = 0;
    for (int bit = 0; bit < 32; ++bit) {
        j.clock();
        value |= std::uint32_t(j.sample()) << bit;
    }
    return value;
}

// The five address bits of a chain 2 scan, least significant first; TDI is set where a bit differs
// from the one before.
void armIceAddress(WendrikJtag &j, std::uint32_t address)
{
    int level = -1;
    for (int bit = 0; bit < 5; ++bit) {
        const int b = int(address >> bit) & 1;
        if (b != level)
            j.setTdi(b);
        level = b;
        j.clock();
    }
}

// The address and write bits of a chain 2 scan and the devices after the core, then Update-DR.
void armFinishIceScan(WendrikJtag &j)
{
    j.clockN(5);
    j.clockN(j.options.drAfter);
    j.setTms(1);
    j.clock();
    j.clock();
}

} // namespace

void WendrikJtag::writeChain1(std::uint32_t word, std::uint32_t flag)
{
    enterShiftDR();
    setTdi(flag != 0);
    clock();
    shiftBits(word, 31, 1);
    setTdi(word & 1);
    writeTail();
    toIdle();
}

void WendrikJtag::writeData(std::uint32_t word, bool thumb)
{
    if (!arm9()) {
        writeChain1(word, 0);
        return;
    }
    const std::uint32_t nop = thumb ? ThumbNop : ArmNop;
    enterShiftDR();
    shiftBits(word, 0, 31);
    setTdi(0);
    clockN(3);
    shiftBits(nop, 31, 1);
    setTdi(nop & 1);
    writeTail();
    toIdle();
}

std::uint32_t WendrikJtag::readData(bool thumb)
{
    // On ARM7 the ARM-state and Thumb-state reads shift the same bits.
    const std::uint32_t nop = thumb ? ThumbNop : ArmNop;
    std::uint32_t word = 0;
    enterShiftDR();
    beforePadding();
    setTdi(0);
    if (!arm9()) {
        clock();
        for (int bit = 31; bit >= 1; --bit) {
            clock();
            word |= std::uint32_t(sample()) << bit;
        }
        setTms(1);
        clock();
        word |= std::uint32_t(sample());
        clock();
        toIdle();
        return word;
    }
    clock();
    word |= std::uint32_t(sample());
    for (int bit = 31, out = 1; bit >= 1; --bit, ++out) {
        setTdi((nop >> bit) & 1);
        clock();
        word |= std::uint32_t(sample()) << out;
    }
    setTdi(nop & 1);
    writeTail();
    toIdle();
    return word;
}

void WendrikJtag::executeSystemSpeed(std::uint32_t instruction, std::uint32_t thumb)
{
    const std::uint32_t nop = thumb ? ThumbNop : ArmNop;
    if (arm9()) {
        writeChain1(instruction, 0);
        writeChain1(nop, 1);
    } else {
        writeChain1(nop, 1);
        writeChain1(instruction, 0);
    }
    instructionScan(Restart);
    toIdle();
}

void WendrikJtag::writeIceRegister(std::uint32_t address, std::uint32_t value)
{
    selectScanChain(2);
    instructionScan(Intest);
    enterShiftDR();
    shiftBits(value, 0, 31);
    shiftBits(address, 0, 4);
    setTdi(1);
    writeTail();
}

std::uint32_t WendrikJtag::readIceRegister(std::uint32_t address)
{
    selectScanChain(2);
    instructionScan(Intest);
    enterShiftDR();
    shiftBits(address, 0, 4);
    setTdi(0);
    writeTail();
    armRescanDR(*this);
    const std::uint32_t value = armSampleWord(*this);
    setTdi(0);
    armFinishIceScan(*this);
    return value;
}

void WendrikJtag::controlReadRequest()
{
    enterShiftDR();
    beforePadding();
    clockN(32);
    armIceAddress(*this, 4); // the comms control register
    writeTail();
}

void WendrikJtag::dccAddressFive()
{
    armIceAddress(*this, 5);
}

std::uint32_t WendrikJtag::dccStatus()
{
    selectScanChain(2);
    instructionScan(Intest);
    controlReadRequest();
    armRescanDR(*this);
    clock();
    sample();
    clock();
    const int w = sample();
    clockN(30);
    armFinishIceScan(*this);
    return w ? 2 : 0;
}

std::uint32_t WendrikJtag::dccWrite(const std::uint8_t *words, std::uint32_t count)
{
    selectScanChain(2);
    instructionScan(Intest);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t word = wendrikWord(words + 4 * i);
        bool written = false;
        for (int attempt = 0; attempt < DccAttempts && !written; ++attempt) {
            controlReadRequest();
            armRescanDR(*this);
            setTdi(word & 1);
            clock();
            if (sample()) {
                clockN(31);
                setTdi(0);
                armFinishIceScan(*this);
                continue;
            }
            shiftBits(word, 1, 31);
            dccAddressFive();
            setTdi(1);
            writeTail();
            written = true;
        }
        if (!written)
            return i;
    }
    return count;
}

void WendrikJtag::dccWriteUnchecked(const std::uint8_t *words, std::uint32_t count)
{
    selectScanChain(2);
    instructionScan(Intest);
    for (std::uint32_t i = 0; i < count; ++i) {
        enterShiftDR();
        beforePadding();
        shiftBits(wendrikWord(words + 4 * i), 0, 31);
        dccAddressFive();
        setTdi(1);
        writeTail();
    }
}

std::uint32_t WendrikJtag::dccRead(std::uint8_t *words, std::uint32_t count)
{
    selectScanChain(2);
    instructionScan(Intest);
    for (std::uint32_t i = 0; i < count; ++i) {
        bool read = false;
        for (int attempt = 0; attempt < DccAttempts && !read; ++attempt) {
            controlReadRequest();
            armRescanDR(*this);
            clock();
            clock();
            if (!sample()) {
                clockN(30);
                setTdi(0);
                armFinishIceScan(*this);
                continue;
            }
            clockN(30);
            dccAddressFive();
            writeTail();
            armRescanDR(*this);
            const std::uint32_t word = armSampleWord(*this);
            setTdi(0);
            armFinishIceScan(*this);
            wendrikPutWord(words + 4 * i, word);
            read = true;
        }
        if (!read)
            return i;
    }
    return count;
}
