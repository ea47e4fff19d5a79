// The memory of a simulated board, as a shared library supplies it to the ARM simulator.
//
// A memory-simulation library implements QuellinMemoryInterface and exports, with C linkage,
//
//     extern "C" QuellinMemoryInterface *AllocateQuellinMemoryInterface();
//     extern "C" void ReleaseQuellinMemoryInterface(QuellinMemoryInterface *memory);
//
// The simulator finds both by name, allocates one object per connection and gives it back when it
// connects again. The order of the virtual operations below is the binary interface between the
// simulator and the library: add nothing before them and reorder nothing.
//
// Reads and writes return false for an access the board does not answer; the core turns that into a
// data abort (ARM7/ARM9) or a bus fault (Cortex-M3). Word accesses arrive with their two low address
// bits cleared; halfword and byte accesses at the address the program used.
#ifndef QUELLIN_MEMORY_INTERFACE_H
#define QUELLIN_MEMORY_INTERFACE_H

#include <stdint.h>

class QuellinMemoryInterface
{
public:
    // Called once after allocation: the byte order of the board and the project's parameter texts
    // (the "Memory Simulation Parameter" split at ';'). Returns false to refuse the parameters.
    virtual bool init(bool littleEndian, int count, const char *const *parameters) = 0;
    // The board's reset: peripherals to their reset state; memory contents may stay.
    virtual void reset() = 0;
    // Erase [address, address + size): flash becomes 0xFF, RAM is left as the library sees fit.
    virtual void erase(uint32_t address, uint32_t size) = 0;
    virtual void eraseAll() = 0;
    virtual bool write8(uint32_t address, uint32_t value) = 0;
    virtual bool write16(uint32_t address, uint32_t value) = 0;
    virtual bool write32(uint32_t address, uint32_t value) = 0;
    virtual bool read8(uint32_t address, uint8_t *value) = 0;
    virtual bool read16(uint32_t address, uint16_t *value) = 0;
    virtual bool read32(uint32_t address, uint32_t *value) = 0;
    // Debugger access to a block of memory, bypassing the core (downloads, memory windows).
    virtual void writeBytes(uint32_t address, uint32_t count, const uint8_t *bytes) = 0;
    virtual void readBytes(uint32_t address, uint32_t count, uint8_t *bytes) = 0;
    // Asked by the ARM7/ARM9 core before every step with the number of instructions executed so far:
    // 0 no request, 1 IRQ, 2 FIQ. The Cortex-M3 core does not ask.
    virtual uint32_t queryInterrupt(uint32_t executedInstructions) = 0;

protected:
    // Deleted only through ReleaseQuellinMemoryInterface, by the library that made it.
    ~QuellinMemoryInterface() = default;
};

// Optional: memory the core may read (and, where allowed, write) in place instead of calling the
// object. A library that exports, with C linkage,
//
//     extern "C" int QuellinDirectRegions(QuellinMemoryInterface *memory,
//                                         QuellinDirectRegion *regions, int capacity);
//
// fills up to `capacity` entries and returns how many regions it has (a count above capacity, or a
// list whose regions overlap or pass the top of the address space, is refused and the connection
// fails). The bytes lie in the board's byte order, stay valid and in place for the life of the
// object, and are the ones the object's own operations use, so that whatever the library writes
// (downloads, erasing, a flash controller) the core sees at once. Reading a region must have no side
// effect: peripherals stay outside the regions, behind the operations above. Without the flag
// QUELLIN_REGION_PROGRAM_WRITES the program's stores into a region still go to write8/16/32 (flash,
// which refuses them or programs them its own way). Accesses that do not lie wholly inside one
// region go to the operations above, as every access does for a library without the export. Code in
// the regions runs as blocks decoded once, many times faster than instruction by instruction, while
// the core knows that the library's interrupt or ICSR answers stay the same (the two exports below).
struct QuellinDirectRegion
{
    uint32_t base;
    uint32_t size;
    uint8_t *bytes;
    uint32_t flags;
};
#define QUELLIN_REGION_PROGRAM_WRITES 1u

// Optional: fewer calls for the Cortex-M3 core's read of ICSR (0xE000ED04) after every instruction,
// for a library whose answer to that read changes only in steps it can foresee (a SysTick that counts
// the reads, say). A library that exports, with C linkage,
//
//     extern "C" uint32_t QuellinSystemControlReads(QuellinMemoryInterface *memory, uint32_t made,
//                                                   uint32_t *icsr);
//
// first takes `made` reads of ICSR the core made without calling read32, with every effect they would
// have had there, in order; then stores in *icsr what read32 of ICSR would answer now and returns how
// many such reads in a row, from now, answer that same value (0: the next read must be made by
// read32). The core calls it again before any other call into the object, so the library sees every
// read in its place. Without the export every ICSR read is a call to read32.

// Optional: fewer calls for the ARM7/ARM9 core's queryInterrupt before every step, for a library that
// knows when its answer can next be other than 0. A library that exports, with C linkage,
//
//     extern "C" uint32_t QuellinInterruptQuiet(QuellinMemoryInterface *memory,
//                                               uint32_t executedInstructions);
//
// returns how many queryInterrupt calls in a row, from one with executedInstructions on, would answer
// 0 and change nothing, provided no other call into the object comes between them (0: ask each time).
// The core makes none of those calls; it asks again after any other call into the object. Without the
// export every step calls queryInterrupt.

extern "C" {
typedef QuellinMemoryInterface *(*AllocateQuellinMemoryInterfaceFunction)();
typedef void (*ReleaseQuellinMemoryInterfaceFunction)(QuellinMemoryInterface *memory);
typedef int (*QuellinDirectRegionsFunction)(QuellinMemoryInterface *memory, QuellinDirectRegion *regions,
                                            int capacity);
typedef uint32_t (*QuellinSystemControlReadsFunction)(QuellinMemoryInterface *memory, uint32_t made,
                                                      uint32_t *icsr);
typedef uint32_t (*QuellinInterruptQuietFunction)(QuellinMemoryInterface *memory, uint32_t executedInstructions);
}

#endif
