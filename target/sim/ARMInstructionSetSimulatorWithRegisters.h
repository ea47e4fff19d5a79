#pragma once

#include "target/sim/ARMInstructionSetSimulator.h"

#include "debugger/base/ARMRegisters.h"

#include <cstdint>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The last executed instructions' keys, oldest first, used like a std::vector (contiguous, compared
// with and converted to one). Recording an entry is a store and an increment: the entries live at the
// end of a buffer larger than the capacity and are moved to its front only when it is full.
class InstructionTrace
{
public:
    using value_type = std::uint32_t;
    using size_type = std::size_t;
    using iterator = std::uint32_t *;
    using const_iterator = const std::uint32_t *;
    using reference = std::uint32_t &;
    using const_reference = const std::uint32_t &;

    InstructionTrace() = default;
    InstructionTrace(const std::vector<std::uint32_t> &v) { *this = v; }
    InstructionTrace &operator=(const std::vector<std::uint32_t> &v)
    {
        buffer = v;
        write = kept = v.size();
        limit = write;
        return *this;
    }
    operator std::vector<std::uint32_t>() const { return std::vector<std::uint32_t>(begin(), end()); }

    std::size_t size() const { return std::min(kept, write); }
    bool empty() const { return write == 0; }
    void clear()
    {
        write = limit = 0;
    }
    void reserve(std::size_t n) { buffer.reserve(n); }
    std::uint32_t *data() { return buffer.data() + (write - size()); }
    const std::uint32_t *data() const { return buffer.data() + (write - size()); }
    iterator begin() { return data(); }
    iterator end() { return buffer.data() + write; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return buffer.data() + write; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    std::uint32_t &operator[](std::size_t i) { return data()[i]; }
    std::uint32_t operator[](std::size_t i) const { return data()[i]; }
    std::uint32_t &front() { return *data(); }
    std::uint32_t &back() { return buffer[write - 1]; }
    std::uint32_t front() const { return *data(); }
    std::uint32_t back() const { return buffer[write - 1]; }

    // Records key in a trace of at most capacity entries that drops its oldest entry when full (wrap)
    // or takes no more; false: not taken.
    __attribute__((always_inline)) bool record(std::uint32_t key, std::size_t capacity, bool wrap)
    {
        if (write != limit) {
            buffer[write++] = key;
            return true;
        }
        return recordRarely(key, capacity, wrap);
    }
    // Records keys[0..n) in order, as n calls of record would; the caller knows that all are taken
    // (wrapping with a capacity, or room for all of them). keys holds at least 16 entries.
    void recordAll(const std::uint32_t *keys, std::size_t n, std::size_t capacity, bool wrap)
    {
        if (!n)
            return;
        // A few keys as one copy of a fixed size (the keys beyond n land past the newest entry).
        if (n <= 16 && limit - write >= 16) {
            std::memcpy(buffer.data() + write, keys, 16 * sizeof(std::uint32_t));
            write += n;
            return;
        }
        if (limit - write >= n) {
            std::memcpy(buffer.data() + write, keys, n * sizeof(std::uint32_t));
            write += n;
            return;
        }
        for (std::size_t i = 0; i < n; ++i)
            record(keys[i], capacity, wrap);
    }
    // The capacity or the wrap was changed: the next record looks at them again.
    void recheck() { limit = write; }
    // Appends without a capacity.
    void push_back(std::uint32_t v)
    {
        compact();
        buffer.push_back(v);
        write = limit = kept = buffer.size();
    }
    void pop_front()
    {
        erase(begin());
    }
    iterator erase(const_iterator position)
    {
        const std::size_t i = std::size_t(position - begin());
        compact();
        buffer.erase(buffer.begin() + std::ptrdiff_t(i));
        write = limit = kept = buffer.size();
        return begin() + i;
    }
    friend bool operator==(const InstructionTrace &a, const std::vector<std::uint32_t> &b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const std::vector<std::uint32_t> &b, const InstructionTrace &a) { return a == b; }
    friend bool operator==(const InstructionTrace &a, const InstructionTrace &b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(const InstructionTrace &a, const std::vector<std::uint32_t> &b) { return !(a == b); }

private:
    // The last n entries moved to the buffer's front.
    void moveToFront(std::size_t n)
    {
        if (n && write != n)
            std::memmove(buffer.data(), buffer.data() + (write - n), n * sizeof(std::uint32_t));
        write = n;
    }
    // The entries at the buffer's front, the buffer cut to them.
    void compact()
    {
        const std::size_t n = size();
        moveToFront(n);
        buffer.resize(n);
        limit = kept = n;
    }
    __attribute__((noinline)) bool recordRarely(std::uint32_t key, std::size_t capacity, bool wrap)
    {
        const std::size_t n = size();
        if (wrap ? capacity == 0 : n >= capacity) {
            limit = write;
            return false;
        }
        const std::size_t keep = std::min(n, capacity);
        if (wrap) {
            // Room for the capacity and a stretch of entries recorded before the next move.
            const std::size_t room = capacity + std::max<std::size_t>(capacity, 4096);
            if (write == buffer.size() || buffer.size() < room) {
                moveToFront(keep);
                buffer.resize(std::max(room, buffer.size()));
            }
        } else if (write == buffer.size()) {
            moveToFront(keep);
            if (write == buffer.size())
                buffer.resize(std::min<std::size_t>(capacity, std::max<std::size_t>(2 * write, 4096)));
        }
        kept = capacity;
        buffer[write++] = key;
        limit = wrap ? buffer.size() : std::min(buffer.size(), write - std::min(n + 1, capacity) + capacity);
        return true;
    }
    std::vector<std::uint32_t> buffer;
    std::size_t write = 0;   // one past the newest entry
    std::size_t limit = 0;   // record stores without a check below this
    std::size_t kept = 0;    // the entries are the last `kept` before write
};

// Execution counts by instruction key in key order, used like the std::map it holds (and converts
// to); counting an instruction finds its entry through a small direct-mapped index.
class ExecutionCounts
{
    struct Slot
    {
        std::uint32_t key = 0;
        std::uint32_t *value = nullptr;
    };

public:
    using map_type = std::map<std::uint32_t, std::uint32_t>;
    using key_type = std::uint32_t;
    using mapped_type = std::uint32_t;
    using value_type = map_type::value_type;
    using size_type = std::size_t;
    using iterator = map_type::iterator;
    using const_iterator = map_type::const_iterator;

    ExecutionCounts() = default;
    ExecutionCounts(const ExecutionCounts &o) : counts(o.counts) {}
    ExecutionCounts(const map_type &m) : counts(m) {}
    ExecutionCounts &operator=(const ExecutionCounts &o)
    {
        counts = o.counts;
        forget();
        return *this;
    }
    ExecutionCounts &operator=(const map_type &m)
    {
        counts = m;
        forget();
        return *this;
    }
    operator const map_type &() const { return counts; }
    const map_type &map() const { return counts; }

    // step: the distance of neighbouring keys as a shift (2 for ARM words, 1 for Thumb halfwords), so
    // that consecutive code takes consecutive slots.
    __attribute__((always_inline)) void increment(std::uint32_t key, unsigned step = 1)
    {
        Slot &s = cacheSlots[(key >> step) & (cacheSlotCount - 1)];
        if (s.value && s.key == key) {
            ++*s.value;
            return;
        }
        incrementAt(s, key);
    }
    __attribute__((noinline)) void incrementAt(Slot &s, std::uint32_t key)
    {
        std::uint32_t &v = counts[key];
        ++v;
        s.key = key;
        s.value = &v;
        slotsUsed = true;
    }
    // n executions of key at once.
    void add(std::uint32_t key, std::uint32_t n, unsigned step = 1)
    {
        Slot &s = cacheSlots[(key >> step) & (cacheSlotCount - 1)];
        if (!s.value || s.key != key) {
            s.key = key;
            s.value = &counts[key];
            slotsUsed = true;
        }
        *s.value += n;
    }
    std::uint32_t &operator[](std::uint32_t key) { return counts[key]; }

    std::uint32_t &at(std::uint32_t key) { return counts.at(key); }
    std::uint32_t at(std::uint32_t key) const { return counts.at(key); }
    std::size_t size() const { return counts.size(); }
    bool empty() const { return counts.empty(); }
    std::size_t count(std::uint32_t key) const { return counts.count(key); }
    iterator find(std::uint32_t key) { return counts.find(key); }
    const_iterator find(std::uint32_t key) const { return counts.find(key); }
    iterator begin() { return counts.begin(); }
    iterator end() { return counts.end(); }
    const_iterator begin() const { return counts.begin(); }
    const_iterator end() const { return counts.end(); }
    const_iterator cbegin() const { return counts.cbegin(); }
    const_iterator cend() const { return counts.cend(); }
    void clear()
    {
        counts.clear();
        forget();
    }
    std::size_t erase(std::uint32_t key)
    {
        forget();
        return counts.erase(key);
    }
    iterator erase(const_iterator position)
    {
        forget();
        return counts.erase(position);
    }
    friend bool operator==(const ExecutionCounts &a, const map_type &b) { return a.counts == b; }
    friend bool operator==(const map_type &b, const ExecutionCounts &a) { return a.counts == b; }
    friend bool operator==(const ExecutionCounts &a, const ExecutionCounts &b) { return a.counts == b.counts; }

private:
    static constexpr std::size_t cacheSlotCount = 16384;
    // Every reset forgets the slots: only those filled since the last time need it.
    void forget()
    {
        if (!slotsUsed)
            return;
        for (Slot &s : cacheSlots)
            s.value = nullptr;
        slotsUsed = false;
    }
    map_type counts;
    Slot cacheSlots[cacheSlotCount];
    bool slotsUsed = false;
};

// The simulator over a banked register record, with the bookkeeping the cores share. The record
// is not owned; the cores replace it with setRegisters.
class ARMInstructionSetSimulatorWithRegisters : public ARMInstructionSetSimulator
{
public:
    ARMInstructionSetSimulatorWithRegisters(ARMRegisters *registers, unsigned architecture, unsigned core);

    std::uint32_t readRegister(std::uint32_t n, bool currentMode) override;
    // r15, and the registers of the record itself above r7.
    std::uint32_t readOtherRegister(std::uint32_t n, bool currentMode);
    void writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode) override;
    std::uint32_t readCPSR() override;
    void writeCPSR(std::uint32_t value) override;
    void restoreCPSR() override;
    void alignPC() override;
    std::uint32_t mode() override;
    std::uint32_t readSPSR(std::uint32_t mode) override;
    void writeSPSR(std::uint32_t mode, std::uint32_t value) override;
    bool flagN() override;
    bool flagZ() override;
    bool flagC() override;
    bool flagV() override;
    bool isThumb() override;
    bool flagQ() override;
    // The flags read once from the record (the flag reads above stay for the handlers).
    bool conditionPassed(unsigned cond) override;
    unsigned thumbCondition() override;
    // thumbCondition inside an if-then block.
    unsigned advanceITState();
    void setNZ(std::uint32_t result) override;
    void setN(std::uint32_t condition) override;
    void setZ(std::uint32_t condition) override;
    void setC(std::uint32_t condition) override;
    void setV(std::uint32_t condition) override;
    void setThumb(std::uint32_t condition) override;
    void setQ(std::uint32_t condition) override;
    std::uint32_t nextInstructionAddress() override;
    std::uint32_t currentInstructionAddress() override { return currentAddress; }

    // Execute-only entries for a caller that fetched the instruction and set currentAddress and r15
    // itself (the step simulator): decoded, counted and recorded; no fetch, nothing caught. A Thumb-2
    // pair takes two calls; the address is moved back to the first half before the second.
    void executeThumbHalfword(std::uint16_t halfword) { executeThumbHalfwordAs(*this, halfword); }
    void executeARMWord(std::uint32_t word) { executeARMWordAs(*this, word); }
    // The same through Self's record, conditions and handler slots (Self: final, or this class).
    template <class Self> void executeThumbHalfwordAs(Self &self, std::uint16_t halfword)
    {
        if (pendingFirstHalf)
            currentAddress -= 2;
        decodeThumbAs(self, halfword);
        if (pendingFirstHalf)
            return;
        ++instructionCount;
        recordInstruction(currentAddress + 1, 1);
    }
    template <class Self> void executeARMWordAs(Self &self, std::uint32_t word)
    {
        decodeARMAs(self, word);
        ++instructionCount;
        recordInstruction(currentAddress, 2);
    }
    // Trace and execution count of an executed instruction (key: address, plus 1 for Thumb).
    // step: as for ExecutionCounts::increment.
    __attribute__((always_inline)) void recordInstruction(std::uint32_t key, unsigned step)
    {
        if (traceEnabled && !trace.record(key, traceCapacity, traceWrap))
            return;
        if (countingEnabled)
            executionCounts.increment(key, step);
    }
    // True while the first half of a 32-bit Thumb-2 instruction waits for its second.
    bool holdsFirstHalf() const { return pendingFirstHalf; }

    // Halts: the run stops with the PC past the instruction; unsupportedMessage names the instruction
    // and its address for the user.
    void unsupportedInstruction(const char *mnemonic) override;
    // The CPSR bits the core implements.
    virtual std::uint32_t psrMask() = 0;

    ARMRegisters *registers = nullptr;
    std::uint32_t currentAddress = 0;      // of the instruction being executed (first halfword)
    std::uint32_t instructionCount = 0;
    bool traceEnabled = false;
    bool traceWrap = false;
    std::uint32_t traceCapacity = 0;
    InstructionTrace trace;
    bool countingEnabled = false;
    ExecutionCounts executionCounts;
    // Why the last run stopped at an instruction the core does not execute; empty otherwise.
    std::string unsupportedMessage;

protected:
    template <class> friend class ARMExecution;
    template <class> friend class BlockEngine;
    template <class> friend struct BlockOperations;
    friend class ARMInstructionSetDecoder;

    // The decoder's records from a cache indexed by the instruction's address. An entry is used only
    // while its encoding equals the one fetched, so whatever wrote the code (the program, a download,
    // the debugger, flash programming) the new bytes are classified anew and nothing stale runs.
    __attribute__((always_inline)) const ARMDecodedInstruction &record(ARMInstructionSet set,
                                                                         std::uint32_t encoding) override
    {
        // ARM words at every fourth byte, Thumb halfwords at every second: neighbours take neighbouring entries.
        CachedInstruction &c
            = decodeCache[(currentAddress >> (set == ARMInstructionSet::ARM ? 2 : 1)) & (decodeCacheSize - 1)];
        if (c.record.encoding != encoding || c.record.set != set || !c.filled)
            fill(c, set, encoding);
        if (codeLines && !heldFetch) {
            // Fetched and checked now: good without a fetch until code may have been written.
            c.checkedAddress = currentAddress;
            c.checkedGeneration = codeGeneration;
            markCodeLine(currentAddress);
        }
        return c.record;
    }
    // The record of the instruction at pc (ARM: arm) checked since code was last written, if any:
    // running it equals fetching and decoding it.
    __attribute__((always_inline)) const ARMDecodedInstruction *checkedRecord(std::uint32_t pc, bool arm) const
    {
        const CachedInstruction &c = decodeCache[(pc >> (arm ? 2 : 1)) & (decodeCacheSize - 1)];
        if (c.checkedAddress != pc || c.checkedGeneration != codeGeneration
            || (c.record.set == ARMInstructionSet::ARM) != arm)
            return nullptr;
        return &c.record;
    }
    void markCodeLine(std::uint32_t address)
    {
        std::uint64_t &word = codeLines[address >> (codeLineShift + 6)];
        const std::uint64_t bit = std::uint64_t(1) << ((address >> codeLineShift) & 63);
        if (!(word & bit))
            word |= bit;
    }

public:
    // Checked records (checkedRecord) for a core whose memory reports writes to code: a bit per line
    // of code a record was checked in (null: records are never taken unchecked), and the generation
    // that every possible write to code moves on.
    static constexpr bool checkedRecords = false;   // whether the steps take checked records
    static constexpr unsigned codeLineShift = 8;
    std::uint64_t *codeLines = nullptr;
    std::uint64_t codeGeneration = 1;
    // The instruction being decoded is not the memory's (the queue held it from before a write).
    bool heldFetch = false;

protected:

    // The CPSR as readCPSR and writeCPSR see it, without the virtual calls (nothing below overrides
    // those two). Every core's mask is fixed: its constructor takes it once (takePsrMask).
    std::uint32_t cpsrMask() const { return m_mask; }
    void takePsrMask() { m_mask = psrMask(); }
    std::uint32_t cpsr() { return registers->words[16] & cpsrMask(); }
    void setCpsr(std::uint32_t value) { registers->words[16] = value & cpsrMask(); }
    // The Thumb bit of the record (isThumb may be overridden: the Cortex-M3 core is always Thumb).
    bool inThumbState() { return isThumb(); }
    // The T bit of the record itself, without the virtual call.
    bool thumbBitSet() { return cpsr() & thumbBit(); }

private:
    // The record's word of r8..r14 in the current mode, asked again only when the mode changes.
    int bankedIndex(std::uint32_t n)
    {
        const std::uint32_t key = notCortexM ? (registers->words[16] & 31) : 0x100;
        if (key != m_bankKey)
            fillBank(key);
        return m_bank[n - 8];
    }
    void fillBank(std::uint32_t key);

    std::uint32_t m_mask = 0xFFFFFFFFu;
    std::uint32_t m_bankKey = ~0u;
    int m_bank[7] = {};
    // Held in the object: a simulator made again in the same place (the fuzz target makes one per
    // input) costs no new memory.
    struct CachedInstruction
    {
        ARMDecodedInstruction record;
        bool filled = false;
        std::uint32_t checkedAddress = 0;
        std::uint64_t checkedGeneration = 0;   // 0: never checked
    };
    static constexpr std::size_t decodeCacheSize = 4096;
    void fill(CachedInstruction &c, ARMInstructionSet set, std::uint32_t encoding);
    std::array<CachedInstruction, decodeCacheSize> decodeCache{};

    void setBit(std::uint32_t bit, std::uint32_t condition);
    std::uint32_t thumbBit() const { return notCortexM ? 0x20u : 0x01000000u; }
};

// The register operations, inline for the final cores that call them directly.
namespace armsim {
inline constexpr std::uint32_t flagBitN = 0x80000000u;
inline constexpr std::uint32_t flagBitZ = 0x40000000u;
inline constexpr std::uint32_t flagBitC = 0x20000000u;
inline constexpr std::uint32_t flagBitV = 0x10000000u;
inline constexpr std::uint32_t flagBitQ = 0x08000000u;
} // namespace armsim

inline __attribute__((always_inline)) bool ARMInstructionSetSimulatorWithRegisters::conditionPassed(unsigned cond)
{
    if (cond >= 14)
        return cond == 14 || hasV5T;
    // Bit f of an entry: the condition passes with the flags NZCV = f.
    static constexpr std::uint16_t passes[14] = {0xF0F0, 0x0F0F, 0xCCCC, 0x3333, 0xFF00, 0x00FF, 0xAAAA,
                                                 0x5555, 0x0C0C, 0xF3F3, 0xAA55, 0x55AA, 0x0A05, 0xF5FA};
    return (passes[cond] >> (registers->words[16] >> 28)) & 1;
}

inline std::uint32_t ARMInstructionSetSimulatorWithRegisters::readRegister(std::uint32_t n, bool currentMode)
{
    if (n < 8)
        return registers->words[n];   // never banked
    if (n < 15 && currentMode)
        return registers->words[bankedIndex(n)];
    return readOtherRegister(n, currentMode);
}

inline void ARMInstructionSetSimulatorWithRegisters::writeRegister(std::uint32_t n, std::uint32_t value, bool currentMode)
{
    if (n < 8 || !currentMode)
        registers->words[n] = value;
    else if (n < 15)
        registers->words[bankedIndex(n)] = value;
    else if (n == 15)
        registers->words[n] = value;   // never banked
    else
        registers->setCurrentRegister(int(n), value);
}

inline std::uint32_t ARMInstructionSetSimulatorWithRegisters::readCPSR()
{
    return cpsr();
}

inline void ARMInstructionSetSimulatorWithRegisters::writeCPSR(std::uint32_t value)
{
    setCpsr(value);
}

inline void ARMInstructionSetSimulatorWithRegisters::restoreCPSR()
{
    setCpsr(readSPSR(mode()));
}

inline void ARMInstructionSetSimulatorWithRegisters::alignPC()
{
    registers->words[ARMRegisterNumber::PC] &= isThumb() ? ~1u : ~3u;
}

inline std::uint32_t ARMInstructionSetSimulatorWithRegisters::mode()
{
    return notCortexM ? (cpsr() & 0x1F) : ARMMode::User;
}

inline std::uint32_t ARMInstructionSetSimulatorWithRegisters::readSPSR(std::uint32_t mode)
{
    return registers->spsr(mode);
}

inline void ARMInstructionSetSimulatorWithRegisters::writeSPSR(std::uint32_t mode, std::uint32_t value)
{
    registers->setSpsr(mode, value);
}

inline void ARMInstructionSetSimulatorWithRegisters::setNZ(std::uint32_t result)
{
    std::uint32_t psr = cpsr() & ~(armsim::flagBitN | armsim::flagBitZ);
    psr |= result & armsim::flagBitN;
    if (result == 0)
        psr |= armsim::flagBitZ;
    setCpsr(psr);
}

inline void ARMInstructionSetSimulatorWithRegisters::setBit(std::uint32_t bit, std::uint32_t condition)
{
    std::uint32_t psr = cpsr();
    setCpsr(condition ? (psr | bit) : (psr & ~bit));
}

inline __attribute__((always_inline)) unsigned ARMInstructionSetSimulatorWithRegisters::thumbCondition()
{
    // As the base's, on the record directly.
    if (!(registers->words[16] & 0x0600FC00u)) {
        inITBlock = false;
        return 14;
    }
    return advanceITState();
}

inline unsigned ARMInstructionSetSimulatorWithRegisters::advanceITState()
{
    const std::uint32_t psr = cpsr();
    const std::uint32_t it = ((psr >> 25) & 3) | (((psr >> 10) & 0x3F) << 2);
    if (it == 0) {
        inITBlock = false;
        return 14;
    }
    inITBlock = true;
    const unsigned cond = it >> 4;
    const std::uint32_t next = (it & 0xF) == 8 ? 0 : ((it & 0xE0) | ((it << 1) & 0x1F));
    setCpsr((psr & 0xF9FF03FFu) | ((next & 3) << 25) | ((next >> 2) << 10));
    return cond;
}

inline std::uint32_t ARMInstructionSetSimulatorWithRegisters::nextInstructionAddress()
{
    return registers->words[ARMRegisterNumber::PC];
}

// Every core's PSR mask keeps N, Z, C and V: the record's bits are the flags.
inline bool ARMInstructionSetSimulatorWithRegisters::flagN() { return registers->words[16] & armsim::flagBitN; }

inline bool ARMInstructionSetSimulatorWithRegisters::flagZ() { return registers->words[16] & armsim::flagBitZ; }

inline bool ARMInstructionSetSimulatorWithRegisters::flagC() { return registers->words[16] & armsim::flagBitC; }

inline bool ARMInstructionSetSimulatorWithRegisters::flagV() { return registers->words[16] & armsim::flagBitV; }

inline bool ARMInstructionSetSimulatorWithRegisters::isThumb() { return cpsr() & thumbBit(); }

inline bool ARMInstructionSetSimulatorWithRegisters::flagQ() { return cpsr() & armsim::flagBitQ; }

inline void ARMInstructionSetSimulatorWithRegisters::setN(std::uint32_t c) { setBit(armsim::flagBitN, c); }

inline void ARMInstructionSetSimulatorWithRegisters::setZ(std::uint32_t c) { setBit(armsim::flagBitZ, c); }

inline void ARMInstructionSetSimulatorWithRegisters::setC(std::uint32_t c) { setBit(armsim::flagBitC, c); }

inline void ARMInstructionSetSimulatorWithRegisters::setV(std::uint32_t c) { setBit(armsim::flagBitV, c); }

inline void ARMInstructionSetSimulatorWithRegisters::setThumb(std::uint32_t c) { setBit(thumbBit(), c); }

inline void ARMInstructionSetSimulatorWithRegisters::setQ(std::uint32_t c) { setBit(armsim::flagBitQ, c); }
