#include "target/jtag/JTAGEmbeddedICE.h"

#include "target/jtag/JTAGScans.h"

#include <cstring>

using namespace EmbeddedICE;

namespace embeddedice_bits {

using E = JTAGEngine *;

inline bool isARM9(E e) { return (e->flags & JTAGFlagARM9) != 0; }
inline void tms(E e, int level) { e->setTMS(e, level); }
inline void tdi(E e, int level) { e->setTDI(e, level); }
inline void clk(E e) { e->clock(e); }
inline void clocks(E e, unsigned n)
{
    if (n)
        e->clockN(e, n);
}
inline int bit(std::uint32_t v, unsigned n) { return int((v >> n) & 1); }

// Run-Test/Idle or Update (TMS low or high) to Shift-DR.
void enterShiftDR(E e)
{
    tms(e, 1);
    clk(e);
    tms(e, 0);
    clk(e);
    clk(e);
}

// Shifts the last bit (preDR copies of it first), then Exit1 and Update; TMS stays high.
void lastBitAndUpdate(E e, int last)
{
    tdi(e, last);
    clocks(e, e->preDR);
    tms(e, 1);
    clk(e);
    clk(e);
}

// Update-DR, then one Run-Test/Idle cycle: the cycle in which the core takes a debug-speed instruction.
void updateAndIdle(E e, int last)
{
    lastBitAndUpdate(e, last);
    tms(e, 0);
    clk(e);
}

void write33(E e, std::uint32_t w, int b)
{
    enterShiftDR(e);
    tdi(e, b);
    clk(e);
    for (unsigned i = 31; i >= 1; --i) {
        tdi(e, bit(w, i));
        clk(e);
    }
    updateAndIdle(e, bit(w, 0));
}

std::uint32_t read33(E e)
{
    enterShiftDR(e);
    clocks(e, e->postDR);
    tdi(e, 0);
    clk(e); // breakpoint bit
    std::uint32_t w = 0;
    for (unsigned i = 31; i >= 1; --i) {
        clk(e);
        if (e->readTDO(e))
            w |= 1u << i;
    }
    tms(e, 1);
    clk(e);
    if (e->readTDO(e))
        w |= 1;
    clk(e);
    tms(e, 0);
    clk(e);
    return w;
}

void write67(E e, std::uint32_t d, std::uint32_t i)
{
    enterShiftDR(e);
    for (unsigned n = 0; n < 32; ++n) {
        tdi(e, bit(d, n));
        clk(e);
    }
    tdi(e, 0);
    clocks(e, 3);
    for (unsigned n = 31; n >= 1; --n) {
        tdi(e, bit(i, n));
        clk(e);
    }
    updateAndIdle(e, bit(i, 0));
}

std::uint32_t read33WithInstruction(E e, std::uint32_t i)
{
    enterShiftDR(e);
    clocks(e, e->postDR);
    tdi(e, 0);
    clk(e);
    std::uint32_t d = e->readTDO(e) ? 1 : 0;
    for (unsigned n = 31; n >= 1; --n) {
        tdi(e, bit(i, n));
        clk(e);
        if (e->readTDO(e))
            d |= 1u << (32 - n);
    }
    updateAndIdle(e, bit(i, 0));
    return d;
}

// DCC scans start in Update with TMS high.
void dccBegin(E e)
{
    clk(e);
    tms(e, 0);
    clk(e);
    clk(e);
    clocks(e, e->postDR);
}

void shiftOut(E e, std::uint32_t v, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        tdi(e, bit(v, i));
        clk(e);
    }
}

// The 38-bit request scan of an EmbeddedICE register (data bits with TDI unchanged).
void dccRequest(E e, unsigned reg)
{
    dccBegin(e);
    clocks(e, 32);
    shiftOut(e, reg, 5);
    lastBitAndUpdate(e, 0);
}

std::uint32_t readDCCControl(E e)
{
    dccRequest(e, DCCControl);
    dccBegin(e);
    std::uint32_t v = 0;
    clk(e);
    if (e->readTDO(e))
        v |= 1;
    clk(e);
    if (e->readTDO(e))
        v |= 2;
    clocks(e, 30);
    shiftOut(e, 0, 5);
    lastBitAndUpdate(e, 0);
    return v;
}

bool tryWriteDCCWord(E e, std::uint32_t w)
{
    dccRequest(e, DCCControl);
    dccBegin(e);
    tdi(e, bit(w, 0));
    clk(e);
    if (e->readTDO(e)) {
        clocks(e, 31);
        shiftOut(e, 0, 5);
        lastBitAndUpdate(e, 0);
        return false;
    }
    for (unsigned i = 1; i < 32; ++i) {
        tdi(e, bit(w, i));
        clk(e);
    }
    shiftOut(e, DCCData, 5);
    lastBitAndUpdate(e, 1);
    return true;
}

bool tryReadDCCWord(E e, std::uint32_t &w)
{
    dccRequest(e, DCCControl);
    dccBegin(e);
    tdi(e, 0);
    clk(e);
    clk(e);
    if (!e->readTDO(e)) {
        clocks(e, 30);
        shiftOut(e, 0, 5);
        lastBitAndUpdate(e, 0);
        return false;
    }
    clocks(e, 30);
    shiftOut(e, DCCData, 5);
    lastBitAndUpdate(e, 0);
    dccBegin(e);
    tdi(e, 0);
    w = 0;
    for (unsigned i = 0; i < 32; ++i) {
        clk(e);
        if (e->readTDO(e))
            w |= 1u << i;
    }
    clocks(e, 5);
    lastBitAndUpdate(e, 0);
    return true;
}

void writeDCCWordBlind(E e, std::uint32_t w)
{
    dccBegin(e);
    shiftOut(e, w, 32);
    shiftOut(e, DCCData, 5);
    lastBitAndUpdate(e, 1);
}

void selectDCC(E e)
{
    e->selectScanChain(e, 2);
    e->scanIR(e, INTEST);
}

constexpr int dccAttempts = 10;

// Moves count words through tryWord (true once it moved word n), giving each word up to dccAttempts
// tries; answers how many moved before the first that never did.
template <class TryWord> unsigned transferDCCWords(E e, unsigned count, TryWord tryWord)
{
    selectDCC(e);
    for (unsigned n = 0; n < count; ++n) {
        bool moved = false;
        for (int attempt = 0; attempt < dccAttempts && !moved; ++attempt)
            moved = tryWord(n);
        if (!moved)
            return n;
    }
    return count;
}

// Scan-based helpers: one shiftInOut per scan.
void scanWriteRegister(E e, std::uint32_t address, unsigned a, std::uint32_t value)
{
    std::uint8_t buffer[16] = {};
    packBits(buffer, value, 0, 31);
    packBits(buffer, address, 32, 31 + a);
    setBitAt(buffer, 32 + a, 1);
    e->shiftInOut(e, 33 + a, 1, buffer, nullptr, 0);
}

std::uint32_t scanReadRegister(E e, std::uint32_t address, unsigned a)
{
    std::uint8_t buffer[24] = {};
    std::uint8_t output[24] = {};
    packBits(buffer, address, 32, 31 + a);
    e->shiftInOut(e, 33 + a, 2, buffer, output, 0);
    return unpackBits(output, 33 + a, 64 + a);
}

} // namespace embeddedice_bits

using namespace embeddedice_bits;

void defaultWriteInstruction(JTAGEngine *e, std::uint32_t instruction, int breakpoint)
{
    write33(e, instruction, breakpoint != 0);
}

void defaultWriteDataARM(JTAGEngine *e, std::uint32_t data)
{
    if (isARM9(e))
        write67(e, data, ARMNop);
    else
        write33(e, data, 0);
}

void defaultWriteDataThumb(JTAGEngine *e, std::uint32_t data)
{
    if (isARM9(e))
        write67(e, data, ThumbNop);
    else
        write33(e, data, 0);
}

std::uint32_t defaultReadDataARM(JTAGEngine *e)
{
    return isARM9(e) ? read33WithInstruction(e, ARMNop) : read33(e);
}

std::uint32_t defaultReadDataThumb(JTAGEngine *e)
{
    return isARM9(e) ? read33WithInstruction(e, ThumbNop) : read33(e);
}

void defaultExecuteSystemSpeed(JTAGEngine *e, std::uint32_t instruction, int thumb)
{
    const std::uint32_t nop = thumb ? ThumbNop : ARMNop;
    if (isARM9(e)) {
        write33(e, instruction, 0);
        write33(e, nop, 1);
    } else {
        write33(e, nop, 1);
        write33(e, instruction, 0);
    }
    defaultScanIR(e, RESTART);
    tms(e, 0);
    clk(e);
}

void defaultWriteChainRegister(JTAGEngine *e, std::uint32_t address, std::uint8_t addressBits, std::uint8_t chain,
                               const std::uint32_t *values, unsigned count)
{
    defaultSelectScanChain(e, chain);
    defaultScanIR(e, INTEST);
    tms(e, 1);
    for (unsigned n = 0; n < count; ++n) {
        clk(e);
        tms(e, 0);
        clk(e);
        clk(e);
        shiftOut(e, values[n], 32);
        shiftOut(e, address, addressBits);
        lastBitAndUpdate(e, 1);
    }
}

void defaultReadChainRegister(JTAGEngine *e, std::uint32_t address, std::uint8_t addressBits, std::uint8_t chain,
                              std::uint32_t *values, unsigned count)
{
    defaultSelectScanChain(e, chain);
    defaultScanIR(e, INTEST);
    tms(e, 1);
    for (unsigned n = 0; n < count; ++n) {
        clk(e);
        tms(e, 0);
        clk(e);
        clk(e);
        shiftOut(e, address, addressBits);
        lastBitAndUpdate(e, 0);

        clk(e);
        tms(e, 0);
        clk(e);
        clk(e);
        clocks(e, e->postDR);
        std::uint32_t v = 0;
        for (unsigned i = 0; i < 32; ++i) {
            clk(e);
            if (e->readTDO(e))
                v |= 1u << i;
        }
        clocks(e, addressBits);
        lastBitAndUpdate(e, 0);
        values[n] = v;
    }
}

void defaultWriteICE(JTAGEngine *e, unsigned reg, std::uint32_t value)
{
    defaultWriteChainRegister(e, reg, 5, 2, &value, 1);
}

std::uint32_t defaultReadICE(JTAGEngine *e, unsigned reg)
{
    std::uint32_t value = 0;
    defaultReadChainRegister(e, reg, 5, 2, &value, 1);
    return value;
}

unsigned defaultWriteDCC(JTAGEngine *e, unsigned count, const std::uint32_t *words)
{
    return transferDCCWords(e, count, [&](unsigned n) { return tryWriteDCCWord(e, words[n]); });
}

unsigned defaultWriteDCCNoHandshake(JTAGEngine *e, unsigned count, const std::uint32_t *words)
{
    selectDCC(e);
    for (unsigned n = 0; n < count; ++n)
        writeDCCWordBlind(e, words[n]);
    return count;
}

unsigned defaultReadDCC(JTAGEngine *e, unsigned count, std::uint32_t *words)
{
    return transferDCCWords(e, count, [&](unsigned n) { return tryReadDCCWord(e, words[n]); });
}

std::uint32_t defaultDCCStatus(JTAGEngine *e)
{
    selectDCC(e);
    return readDCCControl(e) & 2;
}

namespace embeddedice_scan {

void writeInstruction(JTAGEngine *e, std::uint32_t i, int b)
{
    std::uint8_t buffer[8] = {};
    setBitAt(buffer, 0, b != 0);
    packBits(buffer, i, 32, 1);
    e->shiftInOut(e, 33, 1, buffer, nullptr, 0);
    e->runTestIdle(e);
}

void writeData(JTAGEngine *e, std::uint32_t d, std::uint32_t nop)
{
    std::uint8_t buffer[12] = {};
    if (isARM9(e)) {
        packBits(buffer, d, 0, 31);
        packBits(buffer, nop, 66, 35);
        e->shiftInOut(e, 67, 1, buffer, nullptr, 0);
    } else {
        packBits(buffer, d, 32, 1);
        e->shiftInOut(e, 33, 1, buffer, nullptr, 0);
    }
    e->runTestIdle(e);
}

std::uint32_t readData(JTAGEngine *e, std::uint32_t nop)
{
    std::uint8_t buffer[8] = {};
    std::uint8_t output[8] = {};
    if (isARM9(e))
        packBits(buffer, nop, 32, 1);
    e->shiftInOut(e, 33, 1, buffer, output, 0);
    e->runTestIdle(e);
    return isARM9(e) ? unpackBits(output, 0, 31) : unpackBits(output, 32, 1);
}

void writeDataARM(JTAGEngine *e, std::uint32_t d) { writeData(e, d, ARMNop); }
void writeDataThumb(JTAGEngine *e, std::uint32_t d) { writeData(e, d, ThumbNop); }
std::uint32_t readDataARM(JTAGEngine *e) { return readData(e, ARMNop); }
std::uint32_t readDataThumb(JTAGEngine *e) { return readData(e, ThumbNop); }

void executeSystemSpeed(JTAGEngine *e, std::uint32_t instruction, int thumb)
{
    const std::uint32_t nop = thumb ? ThumbNop : ARMNop;
    if (isARM9(e)) {
        e->writeInstruction(e, instruction, 0);
        e->writeInstruction(e, nop, 1);
    } else {
        e->writeInstruction(e, nop, 1);
        e->writeInstruction(e, instruction, 0);
    }
    e->scanIR(e, RESTART);
    e->runTestIdle(e);
}

void writeChainRegister(JTAGEngine *e, std::uint32_t address, std::uint8_t a, std::uint8_t chain,
                        const std::uint32_t *values, unsigned count)
{
    e->selectScanChain(e, chain);
    e->scanIR(e, INTEST);
    for (unsigned n = 0; n < count; ++n)
        scanWriteRegister(e, address, a, values[n]);
}

void readChainRegister(JTAGEngine *e, std::uint32_t address, std::uint8_t a, std::uint8_t chain,
                       std::uint32_t *values, unsigned count)
{
    e->selectScanChain(e, chain);
    e->scanIR(e, INTEST);
    for (unsigned n = 0; n < count; ++n)
        values[n] = scanReadRegister(e, address, a);
}

void writeICE(JTAGEngine *e, unsigned reg, std::uint32_t value)
{
    writeChainRegister(e, reg, 5, 2, &value, 1);
}

std::uint32_t readICE(JTAGEngine *e, unsigned reg)
{
    std::uint32_t value = 0;
    readChainRegister(e, reg, 5, 2, &value, 1);
    return value;
}

unsigned writeDCC(JTAGEngine *e, unsigned count, const std::uint32_t *words)
{
    // a word goes once the core has taken the last one
    return transferDCCWords(e, count, [&](unsigned n) {
        if (scanReadRegister(e, DCCControl, 5) & 1)
            return false;
        scanWriteRegister(e, DCCData, 5, words[n]);
        return true;
    });
}

unsigned writeDCCNoHandshake(JTAGEngine *e, unsigned count, const std::uint32_t *words)
{
    selectDCC(e);
    for (unsigned n = 0; n < count; ++n)
        scanWriteRegister(e, DCCData, 5, words[n]);
    return count;
}

unsigned readDCC(JTAGEngine *e, unsigned count, std::uint32_t *words)
{
    // a word is read once the core has written one
    return transferDCCWords(e, count, [&](unsigned n) {
        if (!(scanReadRegister(e, DCCControl, 5) & 2))
            return false;
        words[n] = scanReadRegister(e, DCCData, 5);
        return true;
    });
}

std::uint32_t dccStatus(JTAGEngine *e)
{
    selectDCC(e);
    return scanReadRegister(e, DCCControl, 5) & 2;
}

} // namespace embeddedice_scan

void fillJTAGEmbeddedICEDefaults(JTAGEngine *e)
{
    e->writeInstruction = defaultWriteInstruction;
    e->writeDataARM = defaultWriteDataARM;
    e->writeDataThumb = defaultWriteDataThumb;
    e->readDataARM = defaultReadDataARM;
    e->readDataThumb = defaultReadDataThumb;
    e->executeSystemSpeed = defaultExecuteSystemSpeed;
    e->writeICE = defaultWriteICE;
    e->readICE = defaultReadICE;
    e->writeChainRegister = defaultWriteChainRegister;
    e->readChainRegister = defaultReadChainRegister;
    e->writeDCC = defaultWriteDCC;
    e->writeDCCNoHandshake = defaultWriteDCCNoHandshake;
    e->readDCC = defaultReadDCC;
    e->dccStatus = defaultDCCStatus;
}

void fillJTAGEmbeddedICEScanBased(JTAGEngine *e)
{
    using namespace embeddedice_scan;
    e->writeInstruction = writeInstruction;
    e->writeDataARM = writeDataARM;
    e->writeDataThumb = writeDataThumb;
    e->readDataARM = readDataARM;
    e->readDataThumb = readDataThumb;
    e->executeSystemSpeed = executeSystemSpeed;
    e->writeICE = writeICE;
    e->readICE = readICE;
    e->writeChainRegister = writeChainRegister;
    e->readChainRegister = readChainRegister;
    e->writeDCC = writeDCC;
    e->writeDCCNoHandshake = writeDCCNoHandshake;
    e->readDCC = readDCC;
    e->dccStatus = dccStatus;
}
