#pragma once

// BlockEngine's members; included by the final cores' sources only, which instantiate the engine.

#include "target/sim/BlockCompiler.h"
#include "target/sim/BlockOperations.h"
#include "target/sim/InstructionSetSimulatorExceptionInterface.h"
#include "target/sim/InstructionSetSimulatorMemoryInterface.h"
#include "target/sim/Quellin.h"
#include "target/sim/ThreadedSimulator.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

template <class Core> RunStop BlockEngine<Core>::run(const RunLimits &limits)
{
    Core &c = m_core;
    prepare();
    auto step = [this, &c] {
        // The step records its instruction after those of the blocks; it may reset the core, which
        // empties the trace and the execution counts.
        if (m_logged || !m_dirty.empty())
            settle();
        c.runStepAs(c);
    };
    try {
        const RunStop why = c.runControl().run(c, step, [this](std::uint64_t most) { return runBlock(most); }, limits);
        settle();
        return why;
    } catch (...) {
        settle();
        throw;
    }
}

template <class Core> void BlockEngine<Core>::flush()
{
    settle();
    // Links to a forgotten block fail at its generation.
    for (std::unique_ptr<Block<Core>> &b : m_slots)
        if (b) {
            b->state = ~0u;
            b->generation = 0;
            b->follows[0] = b->follows[1] = nowhere();
        }
}

template <class Core> void BlockEngine<Core>::setHostCode(bool on)
{
    m_hostCodeOn = on && HostCodeMemory::supported;
    forgetHostCode();
}

template <class Core> void BlockEngine<Core>::forgetHostCode()
{
    for (std::unique_ptr<Block<Core>> &b : m_slots)
        if (b && b->count) {
            b->entry = b->ops[0].run;
            b->chained = nullptr;
            b->heat = 0;
        }
    m_hostCode.clear();
}

template <class Core> void BlockEngine<Core>::warm(Block<Core> &b)
{
    if (!m_hostCodeOn) {
        b.heat = settledHeat;
        return;
    }
    if (++b.heat < hostCodeAfter)
        return;
    b.heat = settledHeat;
    std::size_t chainedAt = 0;
    if (!BlockCompiler<Core>::assemble(*this, b, m_emitter, chainedAt))
        return;
    void *code = m_hostCode.place(m_emitter.bytes().data(), m_emitter.size());
    if (!code && m_hostCode.used()) {
        // Full: every block back to its ops, and this one the first in the emptied memory.
        forgetHostCode();
        b.heat = settledHeat;
        code = m_hostCode.place(m_emitter.bytes().data(), m_emitter.size());
    }
    if (!code)
        return;
    b.entry = reinterpret_cast<typename Op::Handler>(code);
    b.chained = static_cast<const std::uint8_t *>(code) + chainedAt;
    ++m_hostCodeBlocks;
}

template <class Core> void BlockEngine<Core>::prepare()
{
    const DirectMemory &direct = m_core.m_targetMemory.m_direct;
    const unsigned filter = m_core.runControl().executionFilter().version();
    const bool swap = m_core.m_targetMemory.m_bigEndian == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    if (direct.version() == m_regionVersion && filter == m_filterVersion && swap == m_swap)
        return;
    // Blocks decoded in the other byte order read other instructions from the same bytes.
    flush();
    m_swap = swap;
    m_regionVersion = direct.version();
    m_filterVersion = filter;
    m_regionCount = 0;
    for (int i = 0; i < direct.count(); ++i) {
        const DirectMemory::View v = direct.region(i);
        if (v.size >= 4)
            m_regions[m_regionCount++] = {v.base, v.size, v.bytes, v.writes};
    }
}

template <class Core> bool BlockEngine<Core>::quiet(unsigned steps)
{
    SimulatorTargetMemory &m = m_core.m_targetMemory;
    if constexpr (Ops::cortexM) {
        if (m.m_icsrQuiet >= steps && !(m.m_icsrAnswer & CM3Simulator::pendingBits))
            return true;
        return systemControlQuiet(steps);
    } else {
        if (std::uint64_t(m_core.instructionCount - m.m_interruptQuietFrom) + steps <= m.m_interruptQuietCount)
            return true;
        return interruptsQuiet(steps);
    }
}

// Blocks one after the other while nothing but their own ops happens between them: at most `most`
// steps (and some thousand, so that the run looks at its clock), up to a stop request, an address the
// execution filter passes, a fault or an instruction that left for the core's handlers and changed what
// blocks rely on.
template <class Core> unsigned BlockEngine<Core>::runBlock(std::uint64_t most)
{
    Core &c = m_core;
    SimulatorTargetMemory &memory = c.m_targetMemory;
    if (c.pendingFirstHalf || memory.m_run.dataHooks() || !m_regionCount)
        return 0;
    if constexpr (Ops::cortexM) {
        if (c.pendingException)
            return 0;
    } else if (c.irqRequest || c.fiqRequest) {
        return 0;
    }
    std::uint32_t *w = c.registers->words;
    if ((w[16] & ~Core::psrBits) || (w[16] >> 30) == 3)
        return 0;   // flags the ops cannot keep
    Block<Core> *b = blockAt(w);
    if (!b || b->count > most || !quiet(b->count))
        return 0;
    const bool tracing = c.traceEnabled, counting = c.countingEnabled;
    // While the trace wraps it takes the keys later (m_log), else it has to have room for them.
    const bool logging = tracing && c.traceWrap && c.traceCapacity;
    const bool limited = tracing && !logging;
    if (limited && c.trace.size() + b->count > c.traceCapacity)
        return 0;
    if (c.held) {
        // The queue holds the word read before a write: a block may start only where it reads the same.
        const std::uint32_t first = (b->keys[0] & 1) ? Ops::halfword(*this, b->copy) : Ops::word(*this, b->copy);
        if (w[15] == c.expectedAddress && (!c.heldOk || c.heldWord != first))
            return 0;
        c.held = false;
    }
    RunControl &control = c.runControl();
    const AddressFilter &filter = control.executionFilter();
    const bool breakpoints = !filter.empty();
    // As many steps as the library's answers are known to stay the same for.
    std::uint32_t budget = most < chainSteps ? std::uint32_t(most) : chainSteps;
    if constexpr (Ops::cortexM) {
        budget = std::min(budget, memory.m_icsrQuiet);
        m_stack = c.stackInUse();
    } else {
        budget = std::uint32_t(std::min<std::uint64_t>(
            budget, memory.m_interruptQuietCount - std::uint64_t(c.instructionCount - memory.m_interruptQuietFrom)));
        c.caughtVector = 0;
    }
    const std::uint64_t generation = c.codeGeneration;
    m_left = false;
    m_before = m_taken = 0;
    unsigned last = 0;        // the steps of the last block
    const Op *end = nullptr;  // where the last block ended
    int fault = 0;            // 1 a refused access, 2 an exception entered by an instruction
    unpackFlags(w);
    m_chaining = logging && counting;
    m_budget = budget;
    m_chainGeneration = generation;
    // The loop for each way of keeping the trace and the counts, so that each block run asks none.
    auto chain = [&](auto logging, auto limited, auto counting) {
        std::uint32_t before = 0;   // m_before, kept here between the blocks
        for (;;) {
            m_block = b;
            m_before = before;
            if (b->heat != settledHeat) [[unlikely]]
                warm(*b);
            try {
                end = b->entry(*this, b->ops, w);
            } catch (const MemoryError &) {
                end = m_current;
                fault = 1;
            } catch (const ExceptionRaised &) {
                end = m_current;
                fault = 2;
            }
            // Host code may have gone on through the blocks after it: the last one ran.
            b = m_block;
            before = m_before;
            if (const unsigned done = unsigned(end - b->ops)) {
                if constexpr (decltype(logging)::value) {
                    if (m_logged == logSize)
                        traceLog();
                    m_log[m_logged++] = {b, done};
                } else if constexpr (decltype(limited)::value) {
                    c.trace.recordAll(b->keys, done, c.traceCapacity, c.traceWrap);
                }
                if constexpr (decltype(counting)::value) {
                    ++b->exits[done - 1];
                    if (!b->dirty) {
                        b->dirty = true;
                        m_dirty.push_back(b);
                    }
                }
            }
            last = unsigned(end - b->ops) + (fault ? 1 : 0);
            before += last;
            // An instruction in the core's handlers that changed the PC, the state, the code or the running
            // flag, or a fault, ends the blocks.
            if (fault || m_left || before >= budget || control.stopRequested())
                break;
            // The blocks that followed this one last were looked at by the execution filter when they did:
            // the one of the two that starts at the PC's address (neither moved: a hit stores nothing).
            Block<Core> *next = b->follows[0];
            {
                Block<Core> *other = b->follows[1];
                const std::uint32_t pc = Ops::cortexM ? w[15] & ~1u : w[15];
                next = other->address == pc ? other : next;
            }
            if (!next->startsAt(w, generation)) [[unlikely]] {
                if ((breakpoints && filter.passes(w[15])) || !(next = blockAt(w)))
                    break;
                if (!b->openIfThen) {
                    b->follows[1] = b->follows[0];
                    b->follows[0] = next;
                }
            }
            const unsigned n = next->count;
            if (n > budget - before || (decltype(limited)::value && c.trace.size() + n > c.traceCapacity))
                break;
            b = next;
        }
        m_before = before;
    };
    using yes = std::true_type;
    using no = std::false_type;
    if (logging)
        counting ? chain(yes(), no(), yes()) : chain(yes(), no(), no());
    else if (limited)
        counting ? chain(no(), yes(), yes()) : chain(no(), yes(), no());
    else
        counting ? chain(no(), no(), yes()) : chain(no(), no(), no());
    const std::uint32_t total = m_before;
    c.instructionCount += total - (fault ? 1 : 0);
    const bool ended = fault || m_left;
    m_left = false;
    // An instruction in the core's handlers that ended the blocks left the flags in the PSR word.
    if (!ended)
        packFlags(w);
    if (!ended)
        c.deliveredUnfetched(end[-1].address, end[-1].size, !(b->keys[0] & 1));
    if (fault == 1) {
        if constexpr (Ops::cortexM) {
            c.pendingFirstHalf = false;
            c.enterException(5);
        } else {
            c.enterException(Quellin::DataAbortVector, false);
        }
    }
    if constexpr (Ops::cortexM) {
        // The ICSR reads of the steps in a row, the last one as the step makes it (an instruction in the
        // core's handlers took those before it).
        takeQuietReads(total - 1 - m_taken);
        c.finishInstruction(c);
    }
    m_steps += total;
    return total;
}

// The keys of the blocks run into the trace; while it wraps, only as many of the last ones as it keeps.
template <class Core> void BlockEngine<Core>::traceLog()
{
    Core &c = m_core;
    const unsigned logged = m_logged;
    m_logged = 0;
    if (!c.traceEnabled)
        return;
    unsigned first = 0, skip = 0;
    if (c.traceWrap) {
        std::uint64_t keys = 0;
        for (first = logged; first > 0 && keys < c.traceCapacity;)
            keys += m_log[--first].done;
        if (keys > c.traceCapacity)
            skip = unsigned(keys - c.traceCapacity);
    }
    for (unsigned i = first; i < logged; ++i) {
        const Ran &r = m_log[i];
        c.trace.recordAll(r.block->keys + skip, r.done - skip, c.traceCapacity, c.traceWrap);
        skip = 0;
    }
}

template <class Core> Block<Core> *BlockEngine<Core>::blockAt(const std::uint32_t *w)
{
    std::uint32_t pc = w[15];
    std::uint32_t state = 0;
    if constexpr (Ops::cortexM) {
        if (w[16] & Ops::itField)
            return nullptr;
        pc &= ~1u;
    } else {
        state = w[16] & 0x3F;
        const bool thumb = state & 0x20;
        if ((pc & (thumb ? 1u : 3u)) || (thumb && (w[16] & Ops::itField)))
            return nullptr;
    }
    return find(pc, state);
}

template <class Core> Block<Core> *BlockEngine<Core>::find(std::uint32_t pc, std::uint32_t state)
{
    if (m_slots.empty())
        m_slots.resize(slotCount);
    std::unique_ptr<Block<Core>> &slot = m_slots[((pc >> 1) ^ (pc >> 13)) & (slotCount - 1)];
    Block<Core> *b = slot.get();
    if (b && b->address == pc && b->state == state) {
        if (b->generation == m_core.codeGeneration)
            return b->count ? b : nullptr;
        if (recheck(*b))
            return b;
    }
    if (!b) {
        slot = std::make_unique<Block<Core>>();
        b = slot.get();
    } else {
        // The block's runs into the counts and its keys into the trace before it goes.
        if (b->dirty)
            countRuns(*b);
        if (m_logged)
            traceLog();
    }
    build(*b, pc, state);
    return b->count ? b : nullptr;
}

template <class Core> void BlockEngine<Core>::build(Block<Core> &b, std::uint32_t pc, std::uint32_t state)
{
    Core &c = m_core;
    b.address = pc;
    b.state = state;
    b.generation = c.codeGeneration;
    b.count = 0;
    b.bytes = 0;
    b.follows[0] = b.follows[1] = nowhere();
    b.entry = nullptr;
    b.chained = nullptr;
    b.heat = 0;
    ARMPrefetchSimulator::FetchWindow window;
    if (!c.m_targetMemory.findFetchWindow(pc, window))
        return;
    const bool thumb = Ops::cortexM || (state & 0x20);
    for (int i = 0; i < 15; ++i)
        b.map[i] = std::uint8_t(c.registers->currentRegisterIndex(i));
    b.map[15] = 15;
    const AddressFilter &filter = c.runControl().executionFilter();
    const std::uint8_t *bytes = window.bytes;
    const std::uint64_t limit = std::uint64_t(window.base) + window.size;
    std::uint32_t a = pc;
    std::uint32_t high = pc;   // past the last byte decoded
    unsigned it = 0;   // the if-then state of the next instruction
    // Of each op that sets flags as its handler itself: that handler, the one without the flags, and
    // whether it sets all four from its operands alone.
    typename Ops::Handler flagged[Block<Core>::maxOps] = {}, quiet[Block<Core>::maxOps] = {};
    bool setsAll[Block<Core>::maxOps] = {};
    while (b.count < Block<Core>::maxOps) {
        ARMDecodedInstruction &d = b.decoded[b.count];
        unsigned size = 4;
        if (!thumb) {
            if (a + std::uint64_t(4) > limit)
                break;
            const std::uint32_t word = Ops::word(*this, bytes + (a - window.base));
            if (word == Quellin::haltWord)
                break;
            c.classifyARM(word, d);
        } else {
            if (a + std::uint64_t(2) > limit)
                break;
            const std::uint32_t first = Ops::halfword(*this, bytes + (a - window.base));
            if (ARMInstructionSetDecoder::isThumb32FirstHalf(first)) {
                if (a + std::uint64_t(4) > limit)
                    break;
                const std::uint32_t second = Ops::halfword(*this, bytes + (a - window.base) + 2);
                c.classifyThumb32(first, second, d);
            } else {
                c.classifyThumb16(first, d);
                size = 2;
            }
        }
        typename Ops::Place place{a, thumb, it != 0, it >> 4, 0, b.map, c.hasV5T};
        unsigned itAfter = 0;
        if (it) {
            itAfter = (it & 0xF) == 8 ? 0 : ((it & 0xE0) | ((it << 1) & 0x1F));
            place.itBits = ((itAfter & 3) << 25) | ((itAfter >> 2) << 10);
        }
        Op &op = b.ops[b.count];
        op = Op{};
        op.address = a;
        op.size = std::uint8_t(size);
        const typename Ops::Fit fit = Ops::translate(d, place, op);
        if (fit == Ops::Fit::Refuse)
            break;
        if (fit == Ops::Fit::Slow || fit == Ops::Fit::SlowLast) {
            op.run = &Ops::template slow<false>;
            op.body = nullptr;
        }
        flagged[b.count] = place.flagged;
        quiet[b.count] = place.quiet;
        setsAll[b.count] = place.setsAll;
        b.keys[b.count] = a | (thumb ? 1u : 0u);
        b.itBits[b.count] = place.itBits;
        ++b.count;
        a += size;
        high = std::max(high, a);
        if (d.handler == ARMHandler::thumbIfThen && fit == Ops::Fit::Fast)
            it = (d.field[0] << 4) | (d.field[1] & 0xF);
        else
            it = itAfter;
        const bool conditionalBranch = fit == Ops::Fit::Fast && !it && Ops::directBranch(op) && op.cond < 14;
        // A branch back to the block's start: the block goes on there, where the instructions decode as
        // they did (a loop runs its turns in one block).
        const bool stay = (fit == Ops::Fit::Fast || fit == Ops::Fit::FastLast) && !it && Ops::directBranch(op)
            && op.imm == pc && b.count < Block<Core>::maxOps && !filter.passes(op.imm);
        if (stay) {
            op.run = Ops::stayIfOf(op.run == &Ops::template branch<0> ? 14 : op.cond);
            op.body = nullptr;
        }
        // A conditional branch right after the flag-setting operation it tests runs with it.
        if (conditionalBranch && b.count >= 2)
            if (const typename Ops::Handler fused = Ops::operateAndBranchOf(b.ops[b.count - 2].run, stay, op.cond))
                b.ops[b.count - 2].run = fused;
        if (stay) {
            a = op.imm;
            continue;
        }
        if (fit == Ops::Fit::FastLast || fit == Ops::Fit::SlowLast || a == 0 || filter.passes(a))
            break;
    }
    if (!b.count)
        return;
    // An operation that sets flags right before one that sets all four from its operands alone (as its
    // handler, or fused with the branch after it; nothing can end the block or look at the flags
    // between): its own are never seen, and it runs without them.
    for (unsigned i = 0; i + 1 < b.count; ++i)
        if (quiet[i] && b.ops[i].run == flagged[i] && setsAll[i + 1] && b.ops[i + 1].run != &Ops::template slow<false>)
            b.ops[i].run = quiet[i];
    b.openIfThen = it != 0;
    Op &last = b.ops[b.count];
    last = Op{};
    last.run = &Ops::end;
    last.address = a;
    b.entry = b.ops[0].run;
    b.bytes = high - pc;
    b.code = bytes + (pc - window.base);
    std::memcpy(b.copy, b.code, b.bytes);
    markLines(b);
}

template <class Core> bool BlockEngine<Core>::recheck(Block<Core> &b)
{
    if (!b.count || std::memcmp(b.code, b.copy, b.bytes) != 0)
        return false;
    b.generation = m_core.codeGeneration;
    markLines(b);
    return true;
}

template <class Core> void BlockEngine<Core>::markLines(const Block<Core> &b)
{
    constexpr unsigned shift = ARMInstructionSetSimulatorWithRegisters::codeLineShift;
    if (!m_core.codeLines)
        return;
    for (std::uint32_t line = b.address >> shift; line <= (b.address + b.bytes - 1) >> shift; ++line)
        m_core.markCodeLine(line << shift);
}

template <class Core> bool BlockEngine<Core>::holdsCode(std::uint32_t a) const
{
    constexpr unsigned shift = ARMInstructionSetSimulatorWithRegisters::codeLineShift;
    return (m_core.codeLines[a >> (shift + 6)] >> ((a >> shift) & 63)) & 1;
}

template <class Core>
std::uint8_t *BlockEngine<Core>::search(std::uint32_t a, std::uint32_t n, bool write, const Op *op)
{
    for (unsigned i = 0; i < m_regionCount; ++i) {
        const Region &r = m_regions[i];
        const std::uint32_t offset = a - r.base;
        if (offset < r.size && r.size - offset >= n) {
            if (write && !r.writes)
                return nullptr;
            op->region = std::uint8_t(i);
            return r.bytes + offset;
        }
    }
    return nullptr;
}

// The ARM7/ARM9 core asks the library for an interrupt before every step: a block runs only while
// the library has said that those queries answer 0.
template <class Core> bool BlockEngine<Core>::interruptsQuiet(unsigned steps)
{
    SimulatorTargetMemory &m = m_core.m_targetMemory;
    if (!m.m_interruptQuiet)
        return false;
    const std::uint32_t executed = m_core.instructionCount;
    if (std::uint64_t(executed - m.m_interruptQuietFrom) + steps <= m.m_interruptQuietCount)
        return true;
    m.m_interruptQuietFrom = executed;
    m.m_interruptQuietCount = m.m_interruptQuiet(&m.m_memory, executed);
    return m.m_interruptQuietCount >= steps;
}

// The Cortex-M3 core reads ICSR after every instruction: a block runs only while the library has said
// that as many reads answer the same value, one that enters no exception.
template <class Core> bool BlockEngine<Core>::systemControlQuiet(unsigned steps)
{
    SimulatorTargetMemory &m = m_core.m_targetMemory;
    if (m.m_icsrQuiet < steps) {
        if (!m.m_systemControlReads)
            return false;
        m.m_icsrQuiet = m.m_systemControlReads(&m.m_memory, m.m_icsrMade, &m.m_icsrAnswer);
        m.m_icsrMade = 0;
        if (m.m_icsrQuiet < steps)
            return false;
    }
    return !(m.m_icsrAnswer & CM3Simulator::pendingBits);
}

template <class Core> void BlockEngine<Core>::takeQuietReads(std::uint32_t reads)
{
    SimulatorTargetMemory &m = m_core.m_targetMemory;
    m.m_icsrQuiet -= reads;
    m.m_icsrMade += reads;
}

// A block's runs into the execution counts: op i ran in every run that ended at it or after it.
template <class Core> void BlockEngine<Core>::countRuns(Block<Core> &b)
{
    const unsigned step = (b.keys[0] & 1) ? 1 : 2;
    std::uint32_t runs = 0;
    for (unsigned i = b.count; i-- > 0;) {
        runs += b.exits[i];
        b.exits[i] = 0;
        if (runs)
            m_core.executionCounts.add(b.keys[i], runs, step);
    }
}

template <class Core> void BlockEngine<Core>::settle()
{
    if (m_logged)
        traceLog();
    for (Block<Core> *b : m_dirty) {
        countRuns(*b);
        b->dirty = false;
    }
    m_dirty.clear();
}
