// Target memory, interrupt processing, trace and execution counts, and the breakpoint and register
// queries of the debugger windows: mostly forwarded to the current target.
#include "debugger/core/ARMDebugger.h"
#include "debugger/core/MemoryDump.h"

#include "debugger/base/ARMTargetTraceInterface.h"
#include "debuginfo/ElfDwarfFile.h"
#include "foundation/ByteReader.h"
#include "foundation/HException.h"
#include "target/ARMTargetInterface.h"

#include <vector>

namespace {

// What a window last took of the target's lists, with its read cursor. One pair for the whole
// program: every reader continues where the last one stopped.
template <typename Entry> struct Snapshot
{
    std::vector<Entry> entries;
    std::size_t cursor = 0;

    const Entry *next() { return cursor < entries.size() ? &entries[cursor] : nullptr; }
};

Snapshot<std::pair<std::uint32_t, std::uint32_t>> executionCountSnapshot;
Snapshot<std::uint32_t> traceSnapshot;

} // namespace

// Memory ------------------------------------------------------------------------------------------

QStringList ARMDebugger::addressSpaces()
{
    return QStringList();
}

std::uint32_t ARMDebugger::addressSpaceLimit(const QString &, std::uint32_t address)
{
    return ~address;
}

void ARMDebugger::readMemory(const QString &, std::uint32_t address, std::uint32_t length, int unitSize,
                             bool byUnit, MemoryDump *receiver)
{
    ARMTargetInterface *t = target();
    // A unit size of 0 or less gives no count of units.
    if (!t || !receiver || unitSize <= 0)
        return;
    TargetMemoryInterface *memory = t->memoryInterface();
    const std::uint32_t unit = std::uint32_t(unitSize);
    const std::uint32_t count = length / unit;
    if (byUnit && (unit == 2 || unit == 4))
        address &= ~(unit - 1);
    receiver->begin(address, 8, unitSize, count);
    if (count == 0)
        return;
    if (byUnit) {
        switch (unit) {
        case 1: {
            std::vector<std::uint8_t> bytes(count);
            memory->readBytes(address, count, bytes.data());
            for (std::uint32_t i = 0; i < count; ++i)
                receiver->value(address + i, bytes[i]);
            break;
        }
        case 2: {
            std::vector<std::uint16_t> halfwords(count);
            memory->readUint16s(address, count, halfwords.data());
            for (std::uint32_t i = 0; i < count; ++i)
                receiver->value(address + 2 * i, halfwords[i]);
            break;
        }
        case 4: {
            std::vector<std::uint32_t> words(count);
            memory->readUint32s(address, count, words.data());
            for (std::uint32_t i = 0; i < count; ++i)
                receiver->value(address + 4 * i, words[i]);
            break;
        }
        default:
            break;
        }
        return;
    }
    std::vector<std::uint8_t> bytes(length);
    memory->readBlock(address, length, bytes.data());
    ByteReader reader(bytes.data(), length, memory->isBigEndian() ? ByteOrder::Big : ByteOrder::Little);
    for (std::uint32_t i = 0; i < count; ++i, address += unit) {
        reader.seek(i * unit);
        switch (unit) {
        case 1:
            receiver->value(address, reader.u8());
            break;
        case 2:
            receiver->value(address, reader.u16());
            break;
        case 4:
            receiver->value(address, reader.u32());
            break;
        default:
            break;
        }
    }
}

int ARMDebugger::writeMemory(const QString &, std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes)
{
    if (ARMTargetInterface *t = target())
        t->memoryInterface()->writeBlock(address, length, bytes);
    return 0;
}

int ARMDebugger::readMemoryBlock(const QString &, std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    if (ARMTargetInterface *t = target())
        t->memoryInterface()->readBlock(address, length, buffer);
    return 0;
}

bool ARMDebugger::writeMemoryValue(const QString &, std::uint32_t address, std::uint32_t value, int unitSize)
{
    ARMTargetInterface *t = target();
    if (!t)
        return false;
    TargetMemoryInterface *memory = t->memoryInterface();
    switch (unitSize) {
    case 1:
        memory->writeByte(address, std::uint8_t(value));
        return true;
    case 2:
        memory->writeUint16(address, std::uint16_t(value));
        return true;
    case 4:
        memory->writeUint32(address, value);
        return true;
    default:
        return false;
    }
}

// Interrupts -------------------------------------------------------------------------------------

bool ARMDebugger::canControlInterrupts()
{
    ARMTargetInterface *t = target();
    return t && t->canDisableInterrupts();
}

void ARMDebugger::setInterruptsEnabled(bool enabled)
{
    if (ARMTargetInterface *t = target())
        t->setInterruptsEnabled(enabled);
}

bool ARMDebugger::interruptsEnabled()
{
    ARMTargetInterface *t = target();
    return t && t->interruptsEnabled();
}

// Trace and execution counts ---------------------------------------------------------------------

ARMTargetTraceInterface *ARMDebugger::traceInterface() const
{
    return dynamic_cast<ARMTargetTraceInterface *>(target());
}

bool ARMDebugger::hasTrace()
{
    return traceInterface() != nullptr;
}

int ARMDebugger::traceType()
{
    // A target's trace records instructions alone.
    return traceInterface() ? 1 : 0;
}

void ARMDebugger::resetTrace()
{
    if (ARMTargetTraceInterface *trace = traceInterface())
        trace->clearTrace();
}

void ARMDebugger::setTraceEnabled(bool enabled)
{
    if (ARMTargetTraceInterface *trace = traceInterface())
        trace->setTraceEnabled(enabled);
}

bool ARMDebugger::traceEnabled()
{
    ARMTargetTraceInterface *trace = traceInterface();
    return trace && trace->traceEnabled();
}

void ARMDebugger::setTraceWrap(bool wrap)
{
    if (ARMTargetTraceInterface *trace = traceInterface())
        trace->setTraceWrap(wrap);
}

bool ARMDebugger::traceWrap()
{
    ARMTargetTraceInterface *trace = traceInterface();
    return trace && trace->traceWrap();
}

void ARMDebugger::beginTrace()
{
    ARMTargetTraceInterface *trace = traceInterface();
    if (!trace)
        return;
    traceSnapshot.entries = trace->trace();
    traceSnapshot.cursor = 0;
}

void ARMDebugger::beginExecutionCounts()
{
    ARMTargetTraceInterface *trace = traceInterface();
    if (!trace)
        return;
    const ARMTargetTraceInterface::ExecutionCounts &counts = trace->executionCounts();
    executionCountSnapshot.entries.assign(counts.begin(), counts.end());
    executionCountSnapshot.cursor = 0;
}

bool ARMDebugger::tracedInstructionText(std::uint32_t address, QString &text)
{
    const std::uint32_t start = address & ~1u;
    const LoadFileSectionInterface *section = nullptr;
    try {
        section = m_program->sections().findSection(start, 4);
    } catch (const HException &) {
        return false;
    }
    if (!section || !section->data())
        return false;
    const std::uint32_t offset = start - section->address();
    unsigned size = 0;
    bool known = false;
    std::uint32_t destination = 0;
    text = instructionText(start, section->data() + offset, section->size() - offset,
                           m_program->elfImage().isBigEndian(), (address & 1) != 0, size, known, destination);
    return true;
}

bool ARMDebugger::nextTraceEntry(std::uint32_t &address, std::uint32_t &, QString &text)
{
    if (!traceInterface() || !m_program)
        return false;
    const std::uint32_t *entry = traceSnapshot.next();
    if (!entry)
        return false;
    tracedInstructionText(*entry, text);
    address = *entry;
    ++traceSnapshot.cursor;
    return true;
}

bool ARMDebugger::nextExecutionCount(std::uint32_t &address, std::uint32_t &count, std::uint32_t &value,
                                     QString &text)
{
    if (!traceInterface() || !m_program)
        return false;
    const auto *entry = executionCountSnapshot.next();
    if (!entry)
        return false;
    tracedInstructionText(entry->first, text);
    address = entry->first;
    count = entry->second;
    value = 0;
    ++executionCountSnapshot.cursor;
    return true;
}

// Breakpoints and registers ----------------------------------------------------------------------

void ARMDebugger::removeBreakpoint(DebuggerBreakpoint *breakpoint)
{
    ARMTargetInterface *t = target();
    if (auto *arm = dynamic_cast<ARMBreakpoint *>(breakpoint); t && arm)
        t->removeBreakpoint(arm);
}

void ARMDebugger::chainBreakpoint(DebuggerBreakpoint *breakpoint, DebuggerBreakpoint *other)
{
    auto *arm = dynamic_cast<ARMBreakpoint *>(breakpoint);
    auto *next = dynamic_cast<ARMBreakpoint *>(other);
    if (arm && next)
        arm->chain(next);
}

bool ARMDebugger::findBreakpoint(debugMode mode, int, const QString &document, int line, DebuggerBreakpoint *&out)
{
    std::uint32_t address = 0;
    if (!firstAddressOfLine(mode, document, line, address))
        return false;
    ARMTargetInterface *t = target();
    out = t ? t->breakpointSet().find(address, false) : nullptr;
    return true;
}

DebuggerBreakpoint *ARMDebugger::hitBreakpoint()
{
    ARMTargetInterface *t = target();
    return t ? t->breakpointSet().firstHit() : nullptr;
}

QStringList ARMDebugger::registerNames()
{
    QStringList names;
    for (int n = 0; n <= 16; ++n)
        names << QString::fromLatin1(armRegisterName(n));
    return names;
}
