#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// Why a run of a simulator core ended.
enum class RunStop {
    Halted,        // the core stopped itself (halt, vector catch, unsupported instruction) or was stopped
    Breakpoint,    // the execution hook stopped it before the instruction at the PC
    Watchpoint,    // a data hook stopped it after the accessing instruction
    StepCount,     // the step limit was reached
    StopRequest,   // requestStop was called
    Deadline,      // the deadline passed (the core is still marked running)
};

// When a run ends at the latest.
struct RunLimits
{
    // Core steps: one instruction, one half of a 32-bit Thumb-2 instruction or an exception entry
    // with the instruction that follows it; a run never ends between the halves of an instruction.
    std::uint64_t steps = std::numeric_limits<std::uint64_t>::max();
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// The instruction addresses at which a run asks its execution hook: a bit per halfword (where every
// instruction starts), kept for each 4 KiB page that a range reaches in a two-level table (a block of
// pages is made only where a range reaches), so that code without a breakpoint in its page costs one
// table look-up per page and one compare per step, and code beside a breakpoint runs on as blocks.
class AddressFilter
{
public:
    void clear()
    {
        ++m_version;
        m_blocks.clear();
        m_any = false;
        m_all = false;
        m_seenPage = noPage;
    }
    void addAll()
    {
        ++m_version;
        m_all = true;
        m_seenPage = noPage;
    }
    // [start, start + length), at least the halfword of start; the range may wrap past the top. The
    // work is in the range's pages and words, not its halfwords.
    void addRange(std::uint32_t start, std::uint32_t length)
    {
        const std::uint64_t unitCount = std::uint64_t(pageCount) * unitsPerPage;
        const std::uint64_t first = start / unitSize;
        const std::uint64_t last = (std::uint64_t(start) + (length ? length : 1) - 1) / unitSize;
        if (last - first + 1 >= unitCount / 16) {
            addAll();
            return;
        }
        ++m_version;
        m_seenPage = noPage;
        if (last < unitCount) {
            addUnits(first, last);
        } else {
            addUnits(first, unitCount - 1);
            addUnits(0, last - unitCount);
        }
    }
    // The bits of the page last asked about are kept: code within a page costs one compare.
    bool passes(std::uint32_t address) const
    {
        if (address / pageSize == m_seenPage)
            return m_seenBits && bitOf(m_seenBits, address);
        return passesOtherPage(address);
    }
    bool empty() const { return !m_all && !m_any; }
    // Moves on whenever the addresses that pass may have changed (code cut at them is cut again).
    unsigned version() const { return m_version; }

private:
    static constexpr std::uint32_t pageSize = 4096;
    static constexpr std::uint32_t unitSize = 2;
    static constexpr std::uint32_t unitsPerPage = pageSize / unitSize;
    static constexpr std::uint32_t wordsPerPage = unitsPerPage / 64;
    static constexpr std::uint32_t pageCount = 1u << 20;
    static constexpr std::uint32_t pagesPerBlock = 1024;
    static constexpr std::uint32_t noPage = ~0u;
    struct Page
    {
        std::uint64_t bits[wordsPerPage] = {};
    };
    using Block = std::array<std::unique_ptr<Page>, pagesPerBlock>;

    static bool bitOf(const std::uint64_t *bits, std::uint32_t address)
    {
        const std::uint32_t unit = (address % pageSize) / unitSize;
        return (bits[unit / 64] >> (unit % 64)) & 1;
    }
    bool passesOtherPage(std::uint32_t address) const
    {
        if (m_all)
            return true;
        const std::uint32_t page = address / pageSize;
        const std::uint64_t *bits = nullptr;
        if (m_any)
            if (const Block *block = m_blocks[page / pagesPerBlock].get())
                if (const Page *p = (*block)[page % pagesPerBlock].get())
                    bits = p->bits;
        m_seenPage = page;
        m_seenBits = bits;
        return bits && bitOf(bits, address);
    }
    // Halfwords first to last of one pass through the address space, a page at a time.
    void addUnits(std::uint64_t first, std::uint64_t last)
    {
        // The table is made at the first breakpoint: a core that never has one allocates nothing.
        if (m_blocks.empty())
            m_blocks.resize(pageCount / pagesPerBlock);
        m_any = true;
        const std::uint64_t firstPage = first / unitsPerPage, lastPage = last / unitsPerPage;
        for (std::uint64_t page = firstPage; page <= lastPage; ++page) {
            const unsigned low = page == firstPage ? unsigned(first % unitsPerPage) : 0;
            const unsigned high = page == lastPage ? unsigned(last % unitsPerPage) : unitsPerPage - 1;
            std::unique_ptr<Block> &block = m_blocks[page / pagesPerBlock];
            if (!block)
                block = std::make_unique<Block>();
            std::unique_ptr<Page> &p = (*block)[page % pagesPerBlock];
            if (!p)
                p = std::make_unique<Page>();
            for (unsigned w = low / 64; w <= high / 64; ++w) {
                const unsigned from = w == low / 64 ? low % 64 : 0, to = w == high / 64 ? high % 64 : 63;
                p->bits[w] |= (~std::uint64_t(0) >> (63 - to)) & (~std::uint64_t(0) << from);
            }
        }
    }
    std::vector<std::unique_ptr<Block>> m_blocks;
    bool m_any = false;
    bool m_all = false;
    unsigned m_version = 0;
    mutable std::uint32_t m_seenPage = noPage;
    mutable const std::uint64_t *m_seenBits = nullptr;
};

// Breakpoints and watchpoints seen from a run: the core knows nothing of the debugger.
class SimulatorHooks
{
public:
    virtual ~SimulatorHooks() = default;
    // After a step whose next PC passes the filter: true stops the run before that instruction.
    virtual bool executionStop(std::uint32_t pc) = 0;
    // After each successful data access, only while data hooks are on: true stops the run once the
    // instruction has completed.
    virtual bool dataAccess(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead) = 0;
};

// The run entry's state, held by whatever drives a core: the stop request, the hooks and the filter.
class RunControl
{
public:
    // Safe from any thread and from a signal handler: the run ends before its next step.
    void requestStop() noexcept { m_stopRequest.store(true, std::memory_order_relaxed); }
    bool stopRequested() const noexcept { return m_stopRequest.load(std::memory_order_relaxed); }
    // The request's flag, for host code that reads it as a byte.
    const std::atomic<bool> *stopRequestFlag() const noexcept { return &m_stopRequest; }

    void setHooks(SimulatorHooks *hooks) { m_hooks = hooks; }
    SimulatorHooks *hooks() const { return m_hooks; }
    AddressFilter &executionFilter() { return m_filter; }
    // Data accesses reach the hooks only while this is on (a data breakpoint exists).
    void setDataHooks(bool on) { m_dataHooks = on; }
    bool dataHooks() const { return m_dataHooks; }

    // Called by the memory routing after a successful data access.
    void dataAccess(std::uint32_t address, std::uint32_t value, std::uint32_t size, bool isRead)
    {
        if (m_dataHooks && m_hooks && m_hooks->dataAccess(address, value, size, isRead))
            m_dataStop = true;
    }

    // Steps `core` with `step` until a stop. Core: `running`, `registers`, `holdsFirstHalf()`. The
    // checks follow each step, so the instruction at the starting PC always runs.
    template <class Core, class Step> RunStop run(Core &core, Step step, const RunLimits &limits)
    {
        return run(core, step, [](std::uint64_t) { return 0u; }, limits);
    }
    // The same with straight-line code run as blocks: blocks(most) runs a block of at most `most` whole
    // steps and answers how many it ran, 0 when none could run here and step runs instead. A block ends
    // before any address the execution filter passes and runs no data hooks, so the checks after it
    // stop where they would after its last step.
    template <class Core, class Step, class Blocks>
    RunStop run(Core &core, Step step, Blocks blocks, const RunLimits &limits)
    {
        m_dataStop = false;
        std::uint64_t remaining = limits.steps ? limits.steps : 1;
        unsigned untilClock = clockInterval;
        for (;;) {
            if (!core.running)
                return RunStop::Halted;
            // A plain load first: the exchange is a locked operation, too dear for every step.
            if (!core.holdsFirstHalf() && m_stopRequest.load(std::memory_order_relaxed)
                && m_stopRequest.exchange(false, std::memory_order_relaxed)) {
                core.running = false;
                return RunStop::StopRequest;
            }
            unsigned done = blocks(remaining);
            if (!done) {
                step();
                done = core.holdsFirstHalf() ? 0 : 1;
            }
            if (m_dataStop) {
                m_dataStop = false;
                core.running = false;
                return RunStop::Watchpoint;
            }
            const std::uint32_t pc = core.registers->words[15];
            if (m_filter.passes(pc) && m_hooks && m_hooks->executionStop(pc)) {
                core.running = false;
                return RunStop::Breakpoint;
            }
            if (!done)
                continue;
            remaining -= done;
            if (!remaining) {
                if (core.running)
                    return RunStop::StepCount;
                continue;   // halted by the last step: the first check ends the run
            }
            // The clock about every 1024 steps.
            if (done < untilClock) {
                untilClock -= done;
                continue;
            }
            untilClock = clockInterval;
            if (core.running && limits.deadline != std::chrono::steady_clock::time_point::max()
                && std::chrono::steady_clock::now() >= limits.deadline)
                return RunStop::Deadline;
        }
    }

private:
    static constexpr unsigned clockInterval = 1024;

    std::atomic<bool> m_stopRequest{false};
    SimulatorHooks *m_hooks = nullptr;
    AddressFilter m_filter;
    bool m_dataHooks = false;
    bool m_dataStop = false;
};
