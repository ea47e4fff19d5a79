#include "target/jtag/JTAGARMCoreAccess.h"

#include "target/jtag/JTAGEmbeddedICE.h"

#include "foundation/HException.h"

#include <algorithm>
#include <chrono>
#include <cstring>

std::chrono::milliseconds armDebugReentryTimeout{10};

namespace armcore_bits {

using E = JTAGEngine *;
using u32 = std::uint32_t;

constexpr u32 LDR_pc(unsigned n) { return 0xE59F0000 + (n << 12); }
constexpr u32 STR_pc(unsigned n) { return 0xE58F0000 + (n << 12); }
constexpr u32 LDMIA(unsigned b, u32 list) { return 0xE8900000 + (b << 16) + list; }
constexpr u32 STMDA(unsigned b, u32 list) { return 0xE8000000 + (b << 16) + list; }
constexpr u32 MRS_CPSR = 0xE10F0000;
constexpr u32 MRS_SPSR = 0xE14F0000;
constexpr u32 MSR_CPSR_c = 0xE121F000;
constexpr u32 MSR_CPSR_fsxc = 0xE12FF000;
constexpr u32 MSR_SPSR_fsxc = 0xE16FF000;
constexpr u32 BX_r0 = 0xE12FFF10;
constexpr u32 STMIA_wb(u32 list) { return 0xE8A00000 + list; }
constexpr u32 LDMIA_wb(u32 list) { return 0xE8B00000 + list; }
constexpr u32 NOP = 0xE1A00000;
constexpr u32 T_STR_r0 = 0x60006000;
constexpr u32 T_MOV_r0_pc = 0x46784678;
constexpr u32 T_BX_pc = 0x47784778;
constexpr u32 T_LDR_r0_pc = 0x48004800;
constexpr u32 T_NOP = 0x46C046C0;
constexpr u32 T_B_self = 0xE000E000;

struct Access
{
    u32 store;
    u32 load;
};
constexpr Access byteAccess{0xE5C01000, 0xE5D00000};
constexpr Access halfwordAccess{0xE1C010B0, 0xE1D000B0};
constexpr Access wordAccess{0xE5801000, 0xE5900000};

inline bool isARM9(E e) { return (e->flags & JTAGFlagARM9) != 0; }
inline void wi(E e, u32 instruction) { e->writeInstruction(e, instruction, 0); }
inline void idle(E e) { e->runTestIdle(e); }
inline void tmsLowClock(E e)
{
    e->setTMS(e, 0);
    e->clock(e);
}
inline void selectChain1(E e)
{
    e->selectScanChain(e, 1);
    e->scanIR(e, EmbeddedICE::INTEST);
}

// Visiting order of the modes; the context words of each mode's banked registers and SPSR.
struct ModeWords
{
    u32 mode;
    u32 list;     // registers the mode banks
    unsigned count;
    int first;    // context word of the first of them
    int spsr;     // context word of the SPSR, -1 for User
};
constexpr ModeWords modeTable[] = {
    {0x10, 0x7F00, 7, 8, -1},  {0x13, 0x6000, 2, 25, 27}, {0x11, 0x7F00, 7, 17, 24},
    {0x12, 0x6000, 2, 31, 33}, {0x17, 0x6000, 2, 28, 30}, {0x1B, 0x6000, 2, 34, 36},
};
constexpr int modeCount = int(sizeof(modeTable) / sizeof(modeTable[0]));

int modeIndex(u32 psr)
{
    u32 m = psr & 0x1F;
    if (m == 0x1F)
        m = 0x10;
    for (int i = 0; i < modeCount; ++i)
        if (modeTable[i].mode == m)
            return i;
    return -1;
}

// User's bank is reached in System mode: a core put into User mode could not leave it again.
u32 bankMode(u32 mode)
{
    return mode == 0x10 ? 0x1F : mode;
}

void switchMode(E e, u32 psr, u32 msr)
{
    e->writeCoreRegister(e, 0, psr);
    wi(e, msr);
    wi(e, NOP);
    idle(e);
    idle(e);
    idle(e);
}

// DBGACK and nMREQ: back in debug state, the memory access done.
bool backInDebugState(u32 status)
{
    return (status & EmbeddedICE::DebugStateReturned) == EmbeddedICE::DebugStateReturned;
}

bool waitForDebugReentry(E e)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (backInDebugState(e->readICE(e, EmbeddedICE::DebugStatus)))
            return true;
        if (std::chrono::steady_clock::now() - start > armDebugReentryTimeout)
            return false;
    }
}

// Runs step as one batch of the engine's.
template <class Step> void inBatch(E e, Step &step)
{
    if (!e->runBatch) {
        step();
        return;
    }
    e->runBatch(e, [](void *context) { (*static_cast<Step *>(context))(); }, &step);
}

// One system-speed access: chain 1 selected, what goes before it (the read-back of the previous
// access, this one's registers), the access and the debug status, in one batch; then, should the
// core not be back yet, the wait for it.
template <class Before> void systemSpeedStep(E e, Before before, u32 instruction)
{
    u32 status = 0;
    auto step = [&] {
        selectChain1(e);
        before();
        e->executeSystemSpeed(e, instruction, 0);
        status = e->readICE(e, EmbeddedICE::DebugStatus);
    };
    inBatch(e, step);
    if (!backInDebugState(status) && !waitForDebugReentry(e))
        throw HException("Target not responding.");
}

// The read-back after the last access (or chain 1 selected again after the last write).
template <class After> void finalStep(E e, After after)
{
    auto step = [&] {
        selectChain1(e);
        after();
    };
    inBatch(e, step);
}

template <class T> void writeSingles(E e, u32 address, unsigned count, const T *elements, Access a)
{
    for (unsigned i = 0; i < count; ++i) {
        systemSpeedStep(
            e,
            [&] {
                e->writeCoreRegister(e, 0, address);
                e->writeCoreRegister(e, 1, elements[i]);
            },
            a.store);
        address += sizeof(T);
    }
    finalStep(e, [] {});
}

template <class T> void readSingles(E e, u32 address, unsigned count, T *elements, Access a)
{
    for (unsigned i = 0; i < count; ++i) {
        systemSpeedStep(
            e,
            [&] {
                if (i > 0)
                    elements[i - 1] = T(e->readCoreRegister(e, 0));
                e->writeCoreRegister(e, 0, address);
            },
            a.load);
        address += sizeof(T);
    }
    if (count > 0)
        finalStep(e, [&] { elements[count - 1] = T(e->readCoreRegister(e, 0)); });
    else
        selectChain1(e);
}

u32 wordFrom(const std::uint8_t *p, bool bigEndian)
{
    return bigEndian ? u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]
                     : u32(p[3]) << 24 | u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
}

void wordTo(std::uint8_t *p, u32 w, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(bigEndian ? w >> (24 - 8 * i) : w >> (8 * i));
}

} // namespace armcore_bits

using namespace armcore_bits;

namespace armcore_entries {

void writeCoreRegister(E e, unsigned n, u32 v)
{
    wi(e, LDR_pc(n));
    wi(e, NOP);
    idle(e);
    e->writeDataARM(e, v);
    idle(e);
    wi(e, NOP);
}

u32 readCoreRegister(E e, unsigned n)
{
    wi(e, STR_pc(n));
    wi(e, NOP);
    idle(e);
    const u32 v = e->readDataARM(e);
    wi(e, NOP);
    return v;
}

void loadMultiple(E e, unsigned base, u32 list, unsigned count, const u32 *values)
{
    wi(e, LDMIA(base, list));
    wi(e, NOP);
    idle(e);
    for (unsigned i = 0; i < count; ++i)
        e->writeDataARM(e, values[i]);
    wi(e, NOP);
    idle(e);
}

void storeMultiple(E e, unsigned base, u32 list, unsigned count, u32 *values)
{
    wi(e, STMDA(base, list));
    wi(e, NOP);
    idle(e);
    for (unsigned i = 0; i < count; ++i)
        values[i] = e->readDataARM(e);
    wi(e, NOP);
}

int saveContext(E e, u32 *ctx)
{
    bool thumb = false;
    if (e->flags & JTAGFlagThumb)
        thumb = (e->readICE(e, EmbeddedICE::DebugStatus) & 0x10) != 0;
    selectChain1(e);
    if (thumb) {
        wi(e, T_STR_r0);
        wi(e, T_NOP);
        tmsLowClock(e);
        ctx[0] = e->readDataThumb(e);
        wi(e, T_MOV_r0_pc);
        wi(e, T_NOP);
        wi(e, T_STR_r0);
        wi(e, T_NOP);
        tmsLowClock(e);
        ctx[15] = e->readDataThumb(e);
        if (!(ctx[15] & 2))
            wi(e, T_NOP);
        ctx[15] -= isARM9(e) ? 0x12 : 0x10;
        wi(e, T_BX_pc);
        wi(e, NOP);
        tmsLowClock(e);
        e->storeMultiple(e, 14, 0xFE, 7, ctx + 1);
    } else {
        e->storeMultiple(e, 14, 0x80FF, 9, ctx);
        ctx[15] = ctx[8] - 0x18;
    }
    wi(e, MRS_CPSR);
    wi(e, NOP);
    idle(e);
    const u32 cpsr = e->readCoreRegister(e, 0);
    ctx[16] = cpsr | (thumb ? 0x20 : 0);
    const int m = modeIndex(cpsr);
    if (m < 0)
        return 0;
    for (int k = 1; k <= modeCount; ++k) {
        const ModeWords &x = modeTable[(m + k) % modeCount];
        const bool own = (m + k) % modeCount == m;
        switchMode(e, own ? cpsr : (cpsr & ~0x1Fu) | bankMode(x.mode), MSR_CPSR_c);
        e->storeMultiple(e, 0, x.list, x.count, ctx + x.first);
        if (x.spsr >= 0) {
            wi(e, MRS_SPSR);
            wi(e, NOP);
            idle(e);
            ctx[x.spsr] = e->readCoreRegister(e, 0);
        }
    }
    return 1;
}

int restoreContext(E e, u32 *ctx)
{
    const bool thumb = (ctx[16] & 0x20) != 0;
    selectChain1(e);
    if (thumb)
        ctx[16] &= ~0x20u;
    const int m = modeIndex(ctx[16]);
    if (m < 0)
        return 0;
    for (int k = 1; k <= modeCount; ++k) {
        const ModeWords &x = modeTable[(m + k) % modeCount];
        const bool own = (m + k) % modeCount == m;
        switchMode(e, own ? ctx[16] : (ctx[16] & ~0x1Fu) | bankMode(x.mode), MSR_CPSR_fsxc);
        e->loadMultiple(e, 0, x.list, x.count, ctx + x.first);
        if (x.spsr >= 0)
            switchMode(e, ctx[x.spsr], MSR_SPSR_fsxc);
    }
    e->loadMultiple(e, 0, 0xFF, 8, ctx);
    if (thumb) {
        e->writeCoreRegister(e, 0, (ctx[15] - (isARM9(e) ? 0x10 : 0xE)) | 1);
        wi(e, BX_r0);
        wi(e, T_NOP);
        tmsLowClock(e);
        wi(e, T_LDR_r0_pc);
        wi(e, T_NOP);
        tmsLowClock(e);
        e->writeDataThumb(e, ctx[0]);
        tmsLowClock(e);
        wi(e, T_NOP);
        e->executeSystemSpeed(e, T_B_self, 1);
    } else {
        e->writeCoreRegister(e, 15, ctx[15]);
        e->executeSystemSpeed(e, isARM9(e) ? 0xEAFFFFFD : 0xEAFFFFFC, 0);
    }
    return 1;
}

void writeMemory8(E e, u32 a, unsigned n, const std::uint8_t *v) { writeSingles(e, a, n, v, byteAccess); }
void readMemory8(E e, u32 a, unsigned n, std::uint8_t *v) { readSingles(e, a, n, v, byteAccess); }
void writeMemory16(E e, u32 a, unsigned n, const std::uint16_t *v) { writeSingles(e, a, n, v, halfwordAccess); }
void readMemory16(E e, u32 a, unsigned n, std::uint16_t *v) { readSingles(e, a, n, v, halfwordAccess); }
void writeMemory32(E e, u32 a, unsigned n, const u32 *v) { writeSingles(e, a, n, v, wordAccess); }
void readMemory32(E e, u32 a, unsigned n, u32 *v) { readSingles(e, a, n, v, wordAccess); }

constexpr unsigned blockWords = 14;

void writeMemoryBlock(E e, u32 address, unsigned byteCount, const std::uint8_t *bytes, int bigEndian)
{
    unsigned words = byteCount / 4;
    bool first = true;
    u32 buffer[blockWords];
    while (words > 0) {
        const unsigned n = std::min(words, blockWords);
        const u32 list = (1u << (n + 1)) - 2;
        for (unsigned i = 0; i < n; ++i)
            buffer[i] = wordFrom(bytes + 4 * i, bigEndian != 0);
        systemSpeedStep(
            e,
            [&] {
                if (first)
                    e->writeCoreRegister(e, 0, address);
                e->loadMultiple(e, 0, list, n, buffer);
            },
            STMIA_wb(list));
        first = false;
        bytes += 4 * n;
        words -= n;
    }
    finalStep(e, [] {});
}

void readMemoryBlock(E e, u32 address, unsigned byteCount, std::uint8_t *bytes, int bigEndian)
{
    unsigned words = byteCount / 4;
    u32 buffer[blockWords];
    // The words of the previous access, read back in the step of the next.
    unsigned pending = 0;
    std::uint8_t *pendingBytes = bytes;
    auto readBack = [&] {
        if (!pending)
            return;
        e->storeMultiple(e, 0, (1u << (pending + 1)) - 2, pending, buffer);
        for (unsigned i = 0; i < pending; ++i)
            wordTo(pendingBytes + 4 * i, buffer[i], bigEndian != 0);
    };
    bool first = true;
    while (words > 0) {
        const unsigned n = std::min(words, blockWords);
        systemSpeedStep(
            e,
            [&] {
                readBack();
                if (first)
                    e->writeCoreRegister(e, 0, address);
            },
            LDMIA_wb((1u << (n + 1)) - 2));
        first = false;
        pendingBytes = bytes;
        pending = n;
        bytes += 4 * n;
        words -= n;
    }
    if (pending)
        finalStep(e, readBack);
    else
        selectChain1(e);
}

int verifyMemoryBlock(E e, u32 address, unsigned byteCount, const std::uint8_t *expected, int bigEndian)
{
    constexpr unsigned piece = 16384;
    std::uint8_t buffer[piece];
    while (byteCount > 0) {
        const unsigned n = std::min(byteCount, piece);
        e->readMemoryBlock(e, address, n, buffer, bigEndian);
        if (std::memcmp(buffer, expected, n & ~3u) != 0)
            return 0;
        address += n;
        expected += n;
        byteCount -= n;
    }
    return 1;
}

} // namespace armcore_entries

bool waitForARMDebugReentry(JTAGEngine *e)
{
    return waitForDebugReentry(e);
}

void fillJTAGARMCoreDefaults(JTAGEngine *e)
{
    using namespace armcore_entries;
    e->writeCoreRegister = writeCoreRegister;
    e->readCoreRegister = readCoreRegister;
    e->loadMultiple = loadMultiple;
    e->storeMultiple = storeMultiple;
    e->saveContext = saveContext;
    e->restoreContext = restoreContext;
    e->writeMemory8 = writeMemory8;
    e->readMemory8 = readMemory8;
    e->writeMemory16 = writeMemory16;
    e->readMemory16 = readMemory16;
    e->writeMemory32 = writeMemory32;
    e->readMemory32 = readMemory32;
    e->writeMemoryBlock = writeMemoryBlock;
    e->readMemoryBlock = readMemoryBlock;
    e->verifyMemoryBlock = verifyMemoryBlock;
}
