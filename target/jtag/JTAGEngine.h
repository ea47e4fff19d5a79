#pragma once

#include <cstdint>
#include <memory>

// The seam between the debug protocols and the adapter hardware: a record of 74 operations held as
// plain function pointers, each taking the engine first. An adapter stores a complete generic fill
// and then overwrites the entries its hardware does better. Entries returning int are nonzero for
// success (transfers return the count done); an adapter may leave a reason in lastError.

struct JTAGEngine;

// Flags and chain padding, copied into the engine by open and configure.
struct JTAGConfig
{
    std::uint32_t flags = 0;
    std::uint32_t postIR = 0; // IR bits between the target and TDO, shifted first as ones
    std::uint32_t preIR = 0;  // IR bits between TDI and the target, shifted last as ones
    std::uint32_t postDR = 0; // bypass bits between the target and TDO, skipped by reads
    std::uint32_t preDR = 0;  // bypass bits between TDI and the target, added after writes
};

// Bits of JTAGConfig::flags.
enum JTAGFlag : std::uint32_t {
    JTAGFlagParallel14Pin = 0x1,
    JTAGFlagARM9 = 0x2,
    JTAGFlagSharePort = 0x4,
    JTAGFlagFastMemory = 0x8,
    JTAGFlagThumb = 0x10,
    JTAGFlagSRSTNotInverted = 0x20,
    JTAGFlagAdaptiveClock = 0x40,
    JTAGFlagXScale7BitIR = 0x80,
};

inline unsigned jtagDivider(std::uint32_t flags) { return (flags >> 8) & 0xFF; }

// Debug interface types (arm_target_debug_interface_type); selectCoreType takes type + 1.
enum JTAGDebugInterfaceType { ARM7DI = 0, ARM7TDI = 1, ARM9TDI = 2, XScale = 3, XScale7BitIR = 4, ADIv5 = 5 };

// Whatever an adapter's fill and open keep; the generic implementations never touch it.
struct JTAGAdapterData
{
    virtual ~JTAGAdapterData() = default;
};

// Number of entries; slot order is fixed.
constexpr int JTAGEngineEntryCount = 74;

struct JTAGEngine
{
    using E = JTAGEngine *;
    using u8 = std::uint8_t;
    using u16 = std::uint16_t;
    using u32 = std::uint32_t;

#define JTAG_ENTRY(name, result, parameters) result(*name) parameters = nullptr;
#include "target/jtag/JTAGEngineEntries.def"
#undef JTAG_ENTRY

    // Reason of the last failure an adapter reported, or null; the target appends it and clears it.
    const char *lastError = nullptr;
    u32 flags = 0;
    u32 postIR = 0;
    u32 preIR = 0;
    u32 postDR = 0;
    u32 preDR = 0;
    std::unique_ptr<JTAGAdapterData> adapter;
    // Runs fn (context) as one batch of the adapter's, whose reads may be answered only at its end
    // (null: fn runs as it is). fn issues the same operations however its reads are answered, and
    // nothing of it may depend on an answer before the batch ends.
    void (*runBatch)(JTAGEngine *, void (*fn)(void *), void *context) = nullptr;

    JTAGEngine();
    JTAGEngine(const JTAGEngine &) = delete;
    JTAGEngine &operator=(const JTAGEngine &) = delete;

    void storeConfig(const JTAGConfig &config);
    JTAGConfig config() const;
    // The adapter data as the adapter's own type (null when another adapter filled the engine).
    template <class T> T *adapterData() const { return dynamic_cast<T *>(adapter.get()); }
};

// lastError null and every entry its default; flags and padding are kept.
void initJTAGEngine(JTAGEngine *engine);
// Every entry of the default fill: everything in terms of setTDI, setTMS, clock and readTDO.
void fillJTAGEngineDefaults(JTAGEngine *engine);
// initJTAGEngine, then the chain-level entries as whole-register scans through shiftInOut.
void fillScanBasedJTAGEngine(JTAGEngine *engine);

// Entry slot by position (0 to 73), for listings and tests.
using JTAGEntry = void (*)();
JTAGEntry jtagEngineEntry(const JTAGEngine *engine, int slot);
const char *jtagEngineEntryName(int slot);

// Resets the TAP into Run-Test/Idle. With idcode, reads IDCODE after each reset until it is neither
// all zeros nor all ones, at most 10 times; false when it never was.
bool resetTAPAndReadIdcode(JTAGEngine *engine, std::uint32_t *idcode);
