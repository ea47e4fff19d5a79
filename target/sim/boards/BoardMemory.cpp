// Memory of the simulated sample boards: flash and RAM, a console UART, a flash controller and, on
// the Cortex-M3 board, the system control space (SCB, SysTick, NVIC, DHCSR). One source serves
// every board; BOARD_ARM7TDMI, BOARD_ARM9 or BOARD_CORTEXM3 selects the layout.
//
// Parameter texts accepted by init:
//   uart=PATH   the UART's output is appended to the file PATH (default: standard output)
// Any other text makes init refuse the parameters.
#include "FlashController.h"
#include "QuellinMemoryInterface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Decides two things for a region: Flash starts filled with 0xFF and refuses the program's stores,
// Ram starts zeroed and takes them in place.
enum class RegionKind { Flash, Ram };
enum class UartKind { None, Uart16550, PL011 };

struct RegionLayout
{
    uint32_t base;
    uint32_t size;
    RegionKind kind;
};

struct BoardLayout
{
    RegionLayout regions[2];
    // Entries of regions that are in use. The ARM9 board fills only the first, and the constructor
    // stops at this count, so its zero-sized second entry never becomes a Region.
    int regionCount;
    UartKind uart;
    uint32_t uartBase;
    uint32_t flashControllerBase; // 0: none
    // Gates the whole block at scsBase, including the ICSR shortcut in read32. Where it is false,
    // addresses there are refused like any unmapped address and SysTick never runs.
    bool systemControlSpace;
};

#if defined(BOARD_ARM7TDMI)
constexpr BoardLayout board = {
    {{0x00000000u, 0x40000u, RegionKind::Flash}, {0x40000000u, 0x10000u, RegionKind::Ram}}, 2,
    UartKind::Uart16550, 0xE000C000u, FLASH_CONTROLLER_BASE_ARM7TDMI, false};
#elif defined(BOARD_ARM9)
constexpr BoardLayout board = {
    {{0x00000000u, 0x8000000u, RegionKind::Ram}, {0, 0, RegionKind::Ram}}, 1,
    UartKind::Uart16550, 0xE000C000u, 0, false};
#elif defined(BOARD_CORTEXM3)
constexpr BoardLayout board = {
    {{0x00000000u, 0x40000u, RegionKind::Flash}, {0x20000000u, 0x10000u, RegionKind::Ram}}, 2,
    UartKind::PL011, 0x4000C000u, FLASH_CONTROLLER_BASE_CORTEXM3, true};
#else
#error "define the board: BOARD_ARM7TDMI, BOARD_ARM9 or BOARD_CORTEXM3"
#endif

// The address window the UART answers, larger than the 0x40 bytes of m_uart behind it: accesses in
// the window beyond those bytes succeed, reading as 0 and dropping what is written.
constexpr uint32_t uartSize = 0x1000;
constexpr uint32_t flashControllerSize = 0x10;
constexpr uint32_t scsBase = 0xE000E000u, scsSize = 0x1000;
constexpr uint32_t icsrOffset = 0xD04;

// 16550: THR/RBR +0, LSR +0x14 (THR empty and transmitter empty always set).
constexpr uint32_t lsr16550 = 0x14, lsrReady = 0x60;
// PL011: DR +0, FR +0x18 (TXFE and RXFE set).
constexpr uint32_t fr011 = 0x18, frReady = 0x90;

// Registers of the system control space with their own behaviour; every other word is plain storage
// that starts as 0.
enum class ScsKind { Plain, ReadOnly, SysTickControl, SysTickValue, Icsr, Aircr, Dhcsr, SetBits, ClearBits };

// One row describes count consecutive words that behave alike. resetValue is loaded by
// resetPeripherals; writeMask matters only to the Plain, SysTickControl and Aircr kinds, whose
// other bits keep their old value on a write.
struct ScsRegister
{
    uint32_t offset;
    uint32_t count; // consecutive words
    ScsKind kind;
    uint32_t resetValue;
    uint32_t writeMask;
    uint32_t partner; // SetBits/ClearBits: offset of the word pair's first word
};

// Rows must stay inside scsSize, since resetPeripherals indexes m_scs with them directly, and must
// not overlap, since findScsRegister takes the first match. The ICSR and DHCSR rows only select
// behaviour: their state lives in m_icsrPending and m_debugEnabled.
constexpr ScsRegister scsRegisters[] = {
    {0x004, 1, ScsKind::ReadOnly, 0x00000001u, 0, 0},              // ICTR
    {0x010, 1, ScsKind::SysTickControl, 0x00000000u, 0x7u, 0},     // SYST_CSR
    {0x014, 1, ScsKind::Plain, 0x00000000u, 0x00FFFFFFu, 0},       // SYST_RVR
    {0x018, 1, ScsKind::SysTickValue, 0x00000000u, 0, 0},          // SYST_CVR
    {0x01C, 1, ScsKind::ReadOnly, 0x40000000u, 0, 0},              // SYST_CALIB: no reference clock
    {0x100, 8, ScsKind::SetBits, 0, 0, 0x100},                     // NVIC_ISER
    {0x180, 8, ScsKind::ClearBits, 0, 0, 0x100},                   // NVIC_ICER
    {0x200, 8, ScsKind::SetBits, 0, 0, 0x200},                     // NVIC_ISPR
    {0x280, 8, ScsKind::ClearBits, 0, 0, 0x200},                   // NVIC_ICPR
    {0x300, 8, ScsKind::ReadOnly, 0, 0, 0},                        // NVIC_IABR
    {0xD00, 1, ScsKind::ReadOnly, 0x411FC231u, 0, 0},              // CPUID
    {0xD04, 1, ScsKind::Icsr, 0, 0, 0},                            // ICSR
    {0xD08, 1, ScsKind::Plain, 0, 0x3FFFFF80u, 0},                 // VTOR
    {0xD0C, 1, ScsKind::Aircr, 0xFA050000u, 0x700u, 0},            // AIRCR
    {0xD10, 1, ScsKind::Plain, 0, 0x16u, 0},                       // SCR
    {0xD14, 1, ScsKind::Plain, 0, 0x31Bu, 0},                      // CCR
    {0xD40, 1, ScsKind::ReadOnly, 0x00000030u, 0, 0},              // ID_PFR0
    {0xD44, 1, ScsKind::ReadOnly, 0x00000200u, 0, 0},              // ID_PFR1
    {0xD48, 1, ScsKind::ReadOnly, 0x00100000u, 0, 0},              // ID_DFR0
    {0xD50, 1, ScsKind::ReadOnly, 0x00000030u, 0, 0},              // ID_MMFR0
    {0xD60, 1, ScsKind::ReadOnly, 0x01141110u, 0, 0},              // ID_ISAR0
    {0xDF0, 1, ScsKind::Dhcsr, 0, 0, 0},                           // DHCSR
};

// The two set bits double as the stored state in m_icsrPending; the two clear bits are commands
// that act during a write and are never stored.
constexpr uint32_t icsrPendSVSet = 1u << 28, icsrPendSVClear = 1u << 27;
constexpr uint32_t icsrPendSTSet = 1u << 26, icsrPendSTClear = 1u << 25;
constexpr uint32_t sysTickEnable = 1u << 0, sysTickInterrupt = 1u << 1, sysTickCountFlag = 1u << 16;
constexpr uint32_t dhcsrKey = 0xA05F0000u, dhcsrDebugEnable = 1u;

// Finds the row whose words cover the offset, or null for plain storage. Offset 0x184, for
// example, falls in the row at 0x180, whose eight words end before 0x1A0.
const ScsRegister *findScsRegister(uint32_t offset)
{
    for (const ScsRegister &r : scsRegisters)
        if (offset >= r.offset && offset < r.offset + 4 * r.count)
            return &r;
    return nullptr;
}

// A region's storage. RAM comes zeroed from the allocator, so pages that are never used are never
// touched (the ARM9 board's 128 MiB would otherwise be written in full at every start).
class RegionBytes
{
public:
    // A zero size still allocates one byte, because calloc may return null for zero and that would
    // be taken for a failed allocation.
    RegionBytes(uint32_t size, uint8_t fill)
        : m_bytes(static_cast<uint8_t *>(std::calloc(size ? size : 1, 1))), m_size(size)
    {
        if (!m_bytes)
            throw std::bad_alloc();
        // Writing the fill touches every page, so it is done only for a nonzero value; zeroed RAM
        // stays as the allocator gave it.
        if (fill != 0)
            std::memset(m_bytes.get(), fill, size);
    }
    uint8_t &operator[](uint32_t offset) { return m_bytes.get()[offset]; }
    const uint8_t &operator[](uint32_t offset) const { return m_bytes.get()[offset]; }
    uint8_t *data() { return m_bytes.get(); }
    uint32_t size() const { return m_size; }

private:
    struct Free
    {
        void operator()(uint8_t *p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> m_bytes;
    uint32_t m_size;
};

struct Region
{
    RegionLayout layout;
    RegionBytes bytes;

    bool holds(uint32_t address, uint32_t size) const
    {
        // The whole access must fit. The sums are 64-bit so that an access near the top of the
        // address space does not wrap to a small end address. In flash of 0x40000 bytes at 0, a
        // word at 0x3FFFE would end at 0x40002 and is not held.
        return address >= layout.base && uint64_t(address) + size <= uint64_t(layout.base) + layout.size;
    }
};

class BoardMemory final : public QuellinMemoryInterface
{
public:
    // The regions are built once here and the vector is not changed afterwards. The pointers
    // directRegions hands out rely on that, so adding or replacing a region later would leave
    // their holders with stale storage.
    BoardMemory()
    {
        for (int i = 0; i < board.regionCount; ++i)
            m_regions.push_back({board.regions[i],
                                 RegionBytes(board.regions[i].size,
                                             board.regions[i].kind == RegionKind::Flash ? 0xFF : 0x00)});
        resetPeripherals();
    }

    // Closes only a file that init opened; standard output belongs to the process.
    ~BoardMemory()
    {
        if (m_output && m_output != stdout)
            std::fclose(m_output);
    }

    // Parameters take effect one by one, so a refusal leaves the byte order and any earlier
    // parameter applied. If uart= is given more than once, the last file is the one used.
    bool init(bool littleEndian, int count, const char *const *parameters) override
    {
        m_littleEndian = littleEndian;
        for (int i = 0; i < count; ++i) {
            const std::string text = parameters[i];
            // The length test refuses an empty path, so the text "uart=" alone is treated as an
            // unknown parameter.
            if (text.compare(0, 5, "uart=") == 0 && text.size() > 5) {
                FILE *file = std::fopen(text.c_str() + 5, "ab");
                if (!file)
                    return false;
                // The old file is closed only after the new one has opened, so a failed open keeps
                // the previous output.
                if (m_output && m_output != stdout)
                    std::fclose(m_output);
                m_output = file;
            } else {
                return false;
            }
        }
        return true;
    }

    // Flash and RAM contents, the byte order and the UART's output file survive a reset; only the
    // peripheral registers go back to their start values.
    void reset() override { resetPeripherals(); }

    // Works byte by byte without rounding to FLASH_PAGE_SIZE, unlike the erase command of the
    // flash controller. RAM and unmapped addresses in the range are skipped without an error.
    void erase(uint32_t address, uint32_t size) override
    {
        for (Region &r : m_regions)
            if (r.layout.kind == RegionKind::Flash)
                for (uint64_t a = address; a < uint64_t(address) + size; ++a)
                    if (r.holds(uint32_t(a), 1))
                        r.bytes[uint32_t(a) - r.layout.base] = 0xFF;
    }

    void eraseAll() override
    {
        for (Region &r : m_regions)
            if (r.layout.kind == RegionKind::Flash)
                std::memset(r.bytes.data(), 0xFF, r.bytes.size());
    }

    bool write8(uint32_t address, uint32_t value) override { return store(address, value, 1); }
    bool write16(uint32_t address, uint32_t value) override { return store(address, value, 2); }
    bool write32(uint32_t address, uint32_t value) override { return store(address, value, 4); }

    // The caller's value is written only on success; the same holds for read16.
    bool read8(uint32_t address, uint8_t *value) override
    {
        uint32_t v = 0;
        if (!load(address, v, 1))
            return false;
        *value = uint8_t(v);
        return true;
    }
    bool read16(uint32_t address, uint16_t *value) override
    {
        uint32_t v = 0;
        if (!load(address, v, 2))
            return false;
        *value = uint16_t(v);
        return true;
    }
    bool read32(uint32_t address, uint32_t *value) override
    {
        // The Cortex-M3 core reads ICSR after every instruction: answered before any search.
        if (board.systemControlSpace && address == scsBase + icsrOffset) {
            // Must do what the Icsr case of scsReadWord does, tick first and then answer, or
            // SysTick would run differently depending on the path a read takes.
            sysTickTick();
            *value = m_icsrPending;
            return true;
        }
        return load(address, *value, 4);
    }

    // The debugger's writes: flash only clears bits (it must be erased first); peripherals by byte.
    void writeBytes(uint32_t address, uint32_t count, const uint8_t *bytes) override
    {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t a = address + i;
            if (Region *r = regionAt(a, 1)) {
                uint8_t &cell = r->bytes[a - r->layout.base];
                // This goes around store, which would refuse flash. Writing 0x3C over a flash byte
                // of 0xF0 leaves 0x30: bits can go from 1 to 0 but not back.
                cell = r->layout.kind == RegionKind::Flash ? uint8_t(cell & bytes[i]) : bytes[i];
            } else {
                // The flash controller acts only on aligned word stores, so bytes written to its
                // registers this way are accepted and change nothing.
                storePeripheral(a, bytes[i], 1);
            }
        }
    }

    void readBytes(uint32_t address, uint32_t count, uint8_t *bytes) override
    {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t a = address + i;
            if (Region *r = regionAt(a, 1)) {
                bytes[i] = r->bytes[a - r->layout.base];
            } else {
                uint32_t v = 0;
                // A byte nothing answers for leaves the caller's buffer untouched at that
                // position, and the loop goes on with the next.
                if (loadPeripheral(a, v, 1))
                    bytes[i] = uint8_t(v);
            }
        }
    }

    // Has to agree with QuellinInterruptQuiet, which tells the simulator that this answer stays 0
    // and lets it leave the call out.
    uint32_t queryInterrupt(uint32_t) override { return 0; }

    // Flash and RAM in place; the program's stores into flash still come here (and are refused).
    // The ICSR reads the core made without read32, then how many more answer as the next one would.
    uint32_t systemControlReads(uint32_t made, uint32_t *icsr)
    {
        *icsr = 0;
        if (!board.systemControlSpace)
            return 0;
        // The reads already made are counted first, since they may themselves bring SysTick to
        // zero and so change the answer given next.
        sysTickTicks(made);
        *icsr = m_icsrPending;
        const uint32_t control = scsWord(0x010);
        // Only SysTick reaching zero with its interrupt on changes the answer.
        if (!(control & sysTickEnable) || !(control & sysTickInterrupt) || (m_icsrPending & icsrPendSTSet))
            return UINT32_MAX;
        const uint32_t current = scsWord(0x018), reload = scsWord(0x014) & 0x00FFFFFFu;
        // The read that takes the counter to zero changes the answer, so it is left out of the
        // count. With current at 5, four more reads bring it to 1 and the fifth sets the pending
        // bit.
        if (current)
            return current - 1;
        // From zero, one read only loads the counter and reload - 1 more bring it down to 1. A
        // reload of 3 gives 3, 2, 1: three quiet reads. With a reload of 0 the counter stays at
        // zero and the pending bit is never set.
        return reload ? reload : UINT32_MAX;
    }

    // Fills at most capacity entries but returns the full number of regions, so a caller can tell
    // that its array was too short. The pointers lead to the same bytes that load, store and the
    // flash controller use, and stay valid as long as this object lives.
    int directRegions(QuellinDirectRegion *regions, int capacity)
    {
        const int count = int(m_regions.size());
        for (int i = 0; i < count && i < capacity; ++i) {
            Region &r = m_regions[std::size_t(i)];
            regions[i] = {r.layout.base, r.layout.size, r.bytes.data(),
                          r.layout.kind == RegionKind::Ram ? QUELLIN_REGION_PROGRAM_WRITES : 0u};
        }
        return count;
    }

private:
    Region *regionAt(uint32_t address, uint32_t size)
    {
        for (Region &r : m_regions)
            if (r.holds(address, size))
                return &r;
        return nullptr;
    }

    // Assembles a value in the board's byte order. Bytes 11 22 33 44 read as a word give
    // 0x44332211 little-endian and 0x11223344 big-endian. It works bytewise, so p needs no
    // alignment.
    uint32_t get(const uint8_t *p, uint32_t size) const
    {
        uint32_t v = 0;
        for (uint32_t i = 0; i < size; ++i)
            v |= uint32_t(p[i]) << (8 * (m_littleEndian ? i : size - 1 - i));
        return v;
    }
    // The inverse of get; bits of value above size bytes are dropped.
    void put(uint8_t *p, uint32_t value, uint32_t size) const
    {
        for (uint32_t i = 0; i < size; ++i)
            p[i] = uint8_t(value >> (8 * (m_littleEndian ? i : size - 1 - i)));
    }

    // A store by the program: flash refuses (it is programmed through the flash controller).
    bool store(uint32_t address, uint32_t value, uint32_t size)
    {
        if (Region *r = regionAt(address, size)) {
            // Returning here keeps a store into flash from being offered to the peripherals. An
            // access that straddles the end of a region is not held by it and does go on to them.
            if (r->layout.kind == RegionKind::Flash)
                return false;
            put(&r->bytes[address - r->layout.base], value, size);
            return true;
        }
        return storePeripheral(address, value, size);
    }

    bool load(uint32_t address, uint32_t &value, uint32_t size)
    {
        if (Region *r = regionAt(address, size)) {
            value = get(&r->bytes[address - r->layout.base], size);
            return true;
        }
        return loadPeripheral(address, value, size);
    }

    // A base of 0 stands for a peripheral the board lacks, so nothing is inside it. Only the first
    // byte is tested, which is why the callers check offset + size themselves before touching
    // m_uart.
    static bool inside(uint32_t address, uint32_t base, uint32_t size)
    {
        return base != 0 && address >= base && address - base < size;
    }

    bool storePeripheral(uint32_t address, uint32_t value, uint32_t size)
    {
        if (inside(address, board.uartBase, uartSize)) {
            const uint32_t offset = address - board.uartBase;
            // A store of any size at offset 0 emits one character, the low byte of value. Other
            // offsets are kept in m_uart only if the whole access fits.
            if (offset == 0)
                emitCharacter(uint8_t(value));
            else if (offset + size <= sizeof m_uart)
                put(&m_uart[offset], value, size);
            return true;
        }
        if (inside(address, board.flashControllerBase, flashControllerSize)) {
            if (size == 4 && (address & 3) == 0)
                flashControllerWrite(address - board.flashControllerBase, value);
            return true;
        }
        if (board.systemControlSpace && inside(address, scsBase, scsSize)) {
            scsWrite(address - scsBase, value, size);
            return true;
        }
        return false;
    }

    bool loadPeripheral(uint32_t address, uint32_t &value, uint32_t size)
    {
        if (inside(address, board.uartBase, uartSize)) {
            const uint32_t offset = address - board.uartBase;
            // Set before the register tests so that a read at offset 0, where no input ever
            // arrives, and a read beyond m_uart give 0. The status registers answer their fixed
            // ready values whatever was stored at their offsets, so a program polling them does
            // not wait.
            value = 0;
            if (board.uart == UartKind::Uart16550 && offset == lsr16550)
                value = lsrReady;
            else if (board.uart == UartKind::PL011 && offset == fr011)
                value = frReady;
            else if (offset != 0 && offset + size <= sizeof m_uart)
                value = get(&m_uart[offset], size);
            return true;
        }
        if (inside(address, board.flashControllerBase, flashControllerSize)) {
            const uint32_t offset = (address - board.flashControllerBase) & ~3u;
            // FLASH_FMC is not stored and reads as 0. As each command finishes within the store
            // that starts it, a program polling that register sees nothing in progress.
            const uint32_t word = offset == FLASH_FMA ? m_fma : offset == FLASH_FMD ? m_fmd
                                : offset == FLASH_FCRIS ? m_fcris : 0;
            // Picks the addressed bytes out of the word: with m_fma at 0x00012400, a byte read at
            // its offset plus 1 gives 0x24. A full word needs its own mask because shifting a
            // 32-bit value by 32 is undefined.
            value = (word >> (8 * (address & 3))) & (size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1);
            return true;
        }
        if (board.systemControlSpace && inside(address, scsBase, scsSize)) {
            value = scsRead(address - scsBase, size);
            return true;
        }
        return false;
    }

    void emitCharacter(uint8_t c)
    {
        FILE *out = m_output ? m_output : stdout;
        std::fputc(c, out);
        // Flushed for each character, so output shows up at once and is not held back in the
        // stream's buffer while the simulation runs.
        std::fflush(out);
    }

    // Flash controller --------------------------------------------------------------------------------

    uint8_t *flashAt(uint32_t address, uint32_t size)
    {
        // Null unless the whole range lies in one flash region, so a caller may use all size bytes
        // behind the pointer.
        Region *r = regionAt(address, size);
        return r && r->layout.kind == RegionKind::Flash ? &r->bytes[address - r->layout.base] : nullptr;
    }

    // Address and data registers only latch; a store to FLASH_FMC carries out the command using
    // what they hold at that moment, so the program must write them first.
    void flashControllerWrite(uint32_t offset, uint32_t value)
    {
        switch (offset) {
        case FLASH_FMA: m_fma = value; return;
        case FLASH_FMD: m_fmd = value; return;
        case FLASH_FCRIS:
            // Writing a 1 to the DONE bit clears it; writing 0 leaves it as it was.
            m_fcris &= ~(value & FLASH_FCRIS_DONE);
            return;
        case FLASH_FMC: break;
        default: return;
        }
        if ((value & FLASH_FMC_KEY_MASK) != FLASH_FMC_KEY)
            return;
        // The comparisons below need exactly one command bit. A value with none, or with two at
        // once, does nothing and does not report DONE.
        const uint32_t command = value & (FLASH_FMC_WRITE | FLASH_FMC_ERASE | FLASH_FMC_MERASE);
        if (command == FLASH_FMC_WRITE) {
            // ANDing with the old word means programming can only clear bits, as in writeBytes, so
            // a location must be erased before arbitrary data can be written. The low two address
            // bits are ignored.
            if (uint8_t *p = flashAt(m_fma & ~3u, 4))
                put(p, get(p, 4) & m_fmd, 4);
        } else if (command == FLASH_FMC_ERASE) {
            // Rounding down with this mask relies on FLASH_PAGE_SIZE being a power of two.
            const uint32_t page = m_fma & ~(FLASH_PAGE_SIZE - 1);
            if (uint8_t *p = flashAt(page, FLASH_PAGE_SIZE))
                std::memset(p, 0xFF, FLASH_PAGE_SIZE);
        } else if (command == FLASH_FMC_MERASE) {
            eraseAll();
        } else {
            return;
        }
        m_fcris |= FLASH_FCRIS_DONE;
    }

    // System control space ----------------------------------------------------------------------------

    uint32_t &scsWord(uint32_t offset) { return m_scs[offset / 4]; }

    // One SysTick count, driven by reads of ICSR and not by time. sysTickTicks must give the same
    // result as repeated calls of this, and systemControlReads predicts it; a change here has to
    // be made in all three.
    void sysTickTick()
    {
        uint32_t &control = scsWord(0x010);
        if (!(control & sysTickEnable))
            return;
        uint32_t &current = scsWord(0x018);
        if (current == 0) {
            // Loading takes a tick of its own, so a full period is reload + 1 ticks.
            current = scsWord(0x014) & 0x00FFFFFFu;
            return;
        }
        if (--current == 0) {
            // The count flag is set whether or not the interrupt is on; it stays until SYST_CSR is
            // read or SYST_CVR written.
            control |= sysTickCountFlag;
            if (control & sysTickInterrupt)
                m_icsrPending |= icsrPendSTSet;
        }
    }

    // `count` calls of sysTickTick at once.
    void sysTickTicks(uint32_t count)
    {
        uint32_t &control = scsWord(0x010);
        if (!(control & sysTickEnable))
            return;
        uint32_t &current = scsWord(0x018);
        const uint32_t reload = scsWord(0x014) & 0x00FFFFFFu;
        // Jumps from event to event instead of counting singly. With current 2, reload 3 and count
        // 7, two ticks reach zero and leave 5; 5 % 4 leaves 1, which loads 3. Seven single ticks
        // also end at 3.
        while (count) {
            if (current == 0) {
                if (reload == 0)
                    return;
                current = reload;
                --count;
                continue;
            }
            // Strictly less, because a count equal to current reaches zero and must set the flag
            // and the pending bit below.
            if (count < current) {
                current -= count;
                return;
            }
            count -= current;
            current = 0;
            control |= sysTickCountFlag;
            if (control & sysTickInterrupt)
                m_icsrPending |= icsrPendSTSet;
            // Whole periods from zero back to zero change nothing more.
            count %= reload + 1;
        }
    }

    uint32_t scsReadWord(uint32_t offset)
    {
        const ScsRegister *r = findScsRegister(offset);
        if (!r)
            return scsWord(offset);
        switch (r->kind) {
        case ScsKind::SysTickControl: {
            const uint32_t v = scsWord(offset);
            // Reading consumes the count flag, so the caller gets it once per expiry; v is taken
            // beforehand for that reason.
            scsWord(offset) &= ~sysTickCountFlag;
            return v;
        }
        case ScsKind::Icsr:
            // The Cortex-M3 core reads ICSR after every instruction: SysTick counts those reads.
            sysTickTick();
            return m_icsrPending;
        case ScsKind::Dhcsr:
            return m_debugEnabled ? dhcsrDebugEnable : 0;
        case ScsKind::ClearBits:
            // A clear register holds no state and reads back the matching set register: offset
            // 0x184 in the row at 0x180 with partner 0x100 reads the word at 0x104.
            return scsWord(r->partner + (offset - r->offset));
        default:
            return scsWord(offset);
        }
    }

    void scsWriteWord(uint32_t offset, uint32_t value)
    {
        const ScsRegister *r = findScsRegister(offset);
        if (!r) {
            scsWord(offset) = value;
            return;
        }
        uint32_t &word = scsWord(offset);
        switch (r->kind) {
        case ScsKind::ReadOnly:
            return;
        case ScsKind::Plain:
        case ScsKind::SysTickControl:
            word = (word & ~r->writeMask) | (value & r->writeMask);
            return;
        case ScsKind::SysTickValue:
            // Any written value clears the counter, so the next tick loads the reload value.
            word = 0;
            scsWord(0x010) &= ~sysTickCountFlag;
            return;
        case ScsKind::Icsr:
            // The pending bits take the value written (the core clears the one it takes this way);
            // the clear bits clear.
            m_icsrPending = value & (icsrPendSVSet | icsrPendSTSet);
            // Applied after the set bits, so a write carrying both the set and the clear bit of
            // one exception leaves it not pending.
            if (value & icsrPendSVClear)
                m_icsrPending &= ~icsrPendSVSet;
            if (value & icsrPendSTClear)
                m_icsrPending &= ~icsrPendSTSet;
            return;
        case ScsKind::Aircr:
            // A write without this key in its upper half is ignored. The mask covers no upper
            // bits, so reads keep showing the 0xFA05 of the reset value there.
            if ((value >> 16) == 0x05FA)
                word = (word & ~r->writeMask) | (value & r->writeMask);
            return;
        case ScsKind::Dhcsr:
            // Without the key the write is ignored and the enable bit keeps its state; no other
            // bit of the register is modelled.
            if ((value & 0xFFFF0000u) == dhcsrKey)
                m_debugEnabled = (value & dhcsrDebugEnable) != 0;
            return;
        case ScsKind::SetBits:
            word |= value;
            return;
        case ScsKind::ClearBits:
            scsWord(r->partner + (offset - r->offset)) &= ~value;
            return;
        }
    }

    uint32_t scsRead(uint32_t offset, uint32_t size)
    {
        // The whole word is read with its side effects even for a byte: a byte read of ICSR ticks
        // SysTick once, and one of SYST_CSR clears the count flag.
        const uint32_t word = scsReadWord(offset & ~3u);
        if (size == 4)
            return word;
        return (word >> (8 * (offset & 3))) & ((1u << (8 * size)) - 1);
    }

    void scsWrite(uint32_t offset, uint32_t value, uint32_t size)
    {
        if (size == 4) {
            scsWriteWord(offset & ~3u, value);
            return;
        }
        // Narrow writes (priority bytes): merged into the stored word.
        const uint32_t shift = 8 * (offset & 3);
        const uint32_t mask = ((1u << (8 * size)) - 1) << shift;
        // Taken straight from storage and not through scsReadWord, so a narrow write neither ticks
        // SysTick nor clears the count flag by reading. A byte 0x40 written at offset 0xD22
        // replaces only bits 16 to 23 of the word at 0xD20.
        const uint32_t old = scsWord(offset & ~3u);
        scsWriteWord(offset & ~3u, (old & ~mask) | ((value << shift) & mask));
    }

    void resetPeripherals()
    {
        std::memset(m_uart, 0, sizeof m_uart);
        m_fma = m_fmd = m_fcris = 0;
        // The clearing has to come before the table loop, which then sets the words that have a
        // row; the rest stay 0.
        std::memset(m_scs, 0, sizeof m_scs);
        for (const ScsRegister &r : scsRegisters)
            for (uint32_t i = 0; i < r.count; ++i)
                m_scs[r.offset / 4 + i] = r.resetValue;
        m_icsrPending = 0;
        m_debugEnabled = false;
    }

    std::vector<Region> m_regions;
    bool m_littleEndian = true;
    FILE *m_output = nullptr;
    uint8_t m_uart[0x40] = {};
    uint32_t m_fma = 0, m_fmd = 0, m_fcris = 0;
    uint32_t m_scs[scsSize / 4] = {};
    uint32_t m_icsrPending = 0;
    bool m_debugEnabled = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) QuellinMemoryInterface *AllocateQuellinMemoryInterface()
{
    return new BoardMemory;
}

extern "C" __attribute__((visibility("default"))) void ReleaseQuellinMemoryInterface(QuellinMemoryInterface *memory)
{
    // Takes only pointers from AllocateQuellinMemoryInterface. Deleting as BoardMemory runs its
    // destructor, which closes the UART file and frees the regions, so pointers obtained from
    // QuellinDirectRegions end here too.
    delete static_cast<BoardMemory *>(memory);
}

extern "C" __attribute__((visibility("default"))) int QuellinDirectRegions(QuellinMemoryInterface *memory,
                                                                           QuellinDirectRegion *regions,
                                                                           int capacity)
{
    return static_cast<BoardMemory *>(memory)->directRegions(regions, capacity);
}

extern "C" __attribute__((visibility("default"))) uint32_t QuellinSystemControlReads(QuellinMemoryInterface *memory,
                                                                                     uint32_t made, uint32_t *icsr)
{
    return static_cast<BoardMemory *>(memory)->systemControlReads(made, icsr);
}

// The sample boards raise no interrupt: the answer stays 0.
extern "C" __attribute__((visibility("default"))) uint32_t QuellinInterruptQuiet(QuellinMemoryInterface *, uint32_t)
{
    return UINT32_MAX;
}
