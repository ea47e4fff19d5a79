// Run control and stepping: a step is a run with temporary breakpoints wherever control can leave
// the step range; a stop inside the range plants again and goes on.
#include "debugger/core/ARMDebugger.h"

#include "debugger/core/DebuggerHost.h"

#include "debuginfo/ElfDwarfFile.h"
#include "foundation/ByteReader.h"
#include "foundation/HException.h"
#include "target/ARMTargetInterface.h"

#include "debugger/nextaddress/ARMJumpCalculator.h"

#include <vector>

namespace {

// mov lr, pc: a call made in two instructions when a transfer follows it.
constexpr std::uint16_t ThumbMoveLink = 0x46FE;
constexpr std::uint32_t ARMMoveLink = 0xE1A0E00Fu;

// SWI/SVC: the handler returns to the next instruction, so a step plants its breakpoint there.
bool isSoftwareInterrupt(std::uint32_t instruction, bool thumb, unsigned size)
{
    if (thumb)
        return size == 2 && (instruction & 0xFF00u) == 0xDF00u;
    return (instruction & 0x0F000000u) == 0x0F000000u && (instruction >> 28) != 0xF;
}

struct JumpAnswer
{
    bool transfer = false;
    bool known = false;
    std::uint32_t destination = 0;
    bool destinationThumb = false;
    bool secondHalfNeeded = false;
};

JumpAnswer calculateJump(TargetMemoryInterface *memory, const ARMRegisters &registers, std::uint32_t address,
                         std::uint32_t instruction, bool evaluate, bool followCalls, bool secondHalf)
{
    JumpAnswer answer;
    bool taken = false;
    bool second = secondHalf;
    int instructionSet = ARMJumpCalculator::ARMSet;
    answer.transfer = ARMJumpCalculator::calculateJump(memory, registers, address, instruction, evaluate, followCalls,
                                                       taken, answer.destination, instructionSet, second);
    answer.known = taken;
    answer.destinationThumb = instructionSet == ARMJumpCalculator::ThumbSet;
    answer.secondHalfNeeded = second;
    return answer;
}

} // namespace

namespace {

using State = ARMDebugger::RunControlState;

// The changes of run-control state that happen: from a state, to the states it may go to. A
// requested stop stays one through the stop that follows it; a stopped program is not asked to stop
// again; only a stopped program is stepped; an ended program is only started again or left.
struct Transition
{
    State from;
    std::initializer_list<State> to;
};

const Transition transitions[] = {
    {State::Idle, {State::Running, State::StopRequested, State::Stopped, State::Stepping, State::Exited}},
    {State::Running, {State::StopRequested, State::Stopped, State::Exited, State::Idle}},
    {State::StopRequested, {State::Running, State::Stepping, State::Exited, State::Idle}},
    {State::Stopped, {State::Running, State::Stepping, State::Exited, State::Idle}},
    {State::Stepping, {State::Running, State::StopRequested, State::Stopped, State::Exited, State::Idle}},
    {State::Exited, {State::Running, State::Idle}},
};

} // namespace

const char *ARMDebugger::runControlStateName(RunControlState state)
{
    switch (state) {
    case State::Idle: return "idle";
    case State::Running: return "running";
    case State::StopRequested: return "stop requested";
    case State::Stopped: return "stopped";
    case State::Stepping: return "stepping";
    case State::Exited: return "exited";
    }
    return "?";
}

void ARMDebugger::changeRunControlState(RunControlState next)
{
    if (next == m_runControl)
        return;
    if (!isRunControlChange(m_runControl, next)) {
        qWarning("run control: %s to %s is not a change that happens", runControlStateName(m_runControl),
                 runControlStateName(next));
        return;
    }
    m_runControl = next;
    emit runControlStateChanged(next);
}

bool ARMDebugger::isRunControlChange(RunControlState from, RunControlState to)
{
    for (const Transition &t : transitions)
        if (t.from == from)
            for (State next : t.to)
                if (next == to)
                    return true;
    return false;
}

void ARMDebugger::endStep(RunControlState next)
{
    if (m_runControl == State::Stepping)
        changeRunControlState(next);
}

void ARMDebugger::go()
{
    // A step goes on through go (its stops inside the range, its start); anything else runs.
    if (m_runControl != State::Stepping)
        changeRunControlState(State::Running);
    resume(true);
}

void ARMDebugger::stop()
{
    // A stopped or ended program stays so; the target is asked all the same.
    if (m_runControl != State::Stopped && m_runControl != State::Exited)
        changeRunControlState(State::StopRequested);
    ARMTargetInterface *t = target();
    if (!t)
        return;
    if (!t->stop(true))
        host()->warning(QStringLiteral("Stop failed"), QStringLiteral("Cannot stop CPU"));
}

bool ARMDebugger::stepInto(debugMode)
{
    return startStep(StepIntoKind);
}

bool ARMDebugger::stepOver(debugMode)
{
    return startStep(StepOverKind);
}

bool ARMDebugger::startStep(int kind)
{
    // The frames of a running or ended program are not where it is: it is not stepped.
    if (!isRunControlChange(m_runControl, State::Stepping))
        return false;
    Frame *top = m_frames.at(0);
    ARMTargetInterface *t = target();
    if (!top && t)
        refreshFrames(), top = m_frames.at(0);
    if (!top)
        return true;
    const std::uint32_t pc = top->registers->currentRegister(ARMRegisterNumber::PC);
    m_stepStart = m_stepEnd = pc;
    m_stepLine = 0;
    if (m_lastMode == SourceMode && m_program) {
        QString name, returnType;
        Path file;
        int line = 0;
        std::uint32_t start = 0, end = 0;
        if (m_program->dwarfInformation().functionAt(pc, name, returnType, file, line, start, end)) {
            m_stepStart = start;
            m_stepEnd = end;
            m_stepFile = file;
            m_stepLine = line;
            m_stepSp = top->registers->currentRegister(ARMRegisterNumber::SP);
        }
    }
    m_stepInto = kind == StepIntoKind;
    changeRunControlState(State::Stepping);
    go();
    return true;
}

bool ARMDebugger::continuesStepLine(std::uint32_t pc)
{
    ARMTargetInterface *t = target();
    if (m_stepLine <= 0 || !m_program || !t)
        return false;
    QString name, returnType;
    Path file;
    int line = 0;
    std::uint32_t start = 0, end = 0;
    if (!m_program->dwarfInformation().functionAt(pc, name, returnType, file, line, start, end))
        return false;
    // Optimised code may push inside the line: a lower SP is still the same frame unless the row is
    // a function's entry, the only way into a deeper one.
    const std::uint32_t sp = t->registers()->currentRegister(ARMRegisterNumber::SP);
    const ElfSymbol *entry = m_program->elfImage().findSymbolAt(pc);
    const bool pushedInLine = sp < m_stepSp && !(entry && (entry->value() & ~1u) == pc);
    if (line != m_stepLine || file != m_stepFile || start != pc || (sp != m_stepSp && !pushedInLine))
        return false;
    m_stepStart = start;
    m_stepEnd = end;
    return true;
}

// Runs until an internal breakpoint at the address, which the stop removes again.
bool ARMDebugger::runToInternalBreakpoint(ARMTargetInterface *t, std::uint32_t address, bool thumb)
{
    if (!addInternalBreakpoint(t, address, thumb))
        return false;
    go();
    return true;
}

bool ARMDebugger::stepOut(debugMode)
{
    Frame *caller = m_frames.at(1);
    ARMTargetInterface *t = target();
    if (!caller || !t)
        return false;
    // A frame that an exception entered goes on at the handler's own return address.
    std::uint32_t address = caller->hasReturnAddress
                                ? caller->returnAddress
                                : caller->registers->currentRegister(ARMRegisterNumber::PC) +
                                      (caller->registers->isThumb() ? 2 : 4);
    address &= ~1u;
    const bool thumb = instructionSetAt(address) == 2;
    return runToInternalBreakpoint(t, address, thumb);
}

bool ARMDebugger::runToAddress(std::uint32_t address)
{
    ARMTargetInterface *t = target();
    if (!t)
        return false;
    endStep(State::Stopped);
    // Bit 0 marks Thumb code, as in the trace; otherwise the program's symbols say.
    const bool thumb = (address & 1) || instructionSetAt(address & ~1u) == 2;
    address &= ~1u;
    return runToInternalBreakpoint(t, address, thumb);
}

bool ARMDebugger::hasRunControl()
{
    ARMTargetInterface *t = target();
    return t && t->isConnected();
}

void ARMDebugger::resume(bool useRange)
{
    ARMTargetInterface *t = target();
    if (!t)
        return;
    if (useRange && m_runControl == State::Stepping) {
        ARMRegisters *registers = t->registers();
        const std::uint32_t pc = registers->currentRegister(ARMRegisterNumber::PC);
        // Room for the last instruction of the range, which may reach 4 bytes past its start.
        const std::uint32_t size = pc <= m_stepEnd ? m_stepEnd - pc + 4 : 4;
        const std::uint8_t *code = nullptr;
        std::vector<std::uint8_t> buffer;
        std::uint32_t available = 0;
        // The image's bytes only where the image holds all of them; otherwise the target's.
        if (m_program)
            code = m_program->elfImage().imageDataAt(pc, &available);
        if (!code || available < size) {
            buffer.resize(size);
            try {
                t->memoryInterface()->readBlock(pc, size, buffer.data());
            } catch (const HException &) {
                endStep(State::Stopped);
                throw;
            }
            code = buffer.data();
        }
        const Frame *top = m_frames.at(0);
        try {
            plantStep(t, top ? *top->registers : *registers, pc, code, size, t->memoryInterface()->isBigEndian(),
                      m_stepInto);
        } catch (const DebuggerBreakpointFailure &) {
            t->clearBreakpoints();
            endStep(State::Stopped);
            throw;
        }
    }
    m_pollTimer.start(0);
    t->go();
}

bool ARMDebugger::addInternalBreakpoint(ARMTargetInterface *t, std::uint32_t address, bool thumb)
{
    const std::uint32_t flags =
        BreakpointFlag::Internal | BreakpointFlag::Execute | (thumb ? 0 : BreakpointFlag::ARMCode);
    std::unique_ptr<ARMBreakpoint> breakpoint =
        t->createBreakpoint(address, 1, 0, 0xFFFFFFFFu, 0, flags, t->needsHardwareBreakpoint(address, true));
    if (!breakpoint)
        return false;
    t->addBreakpoint(breakpoint.release());
    return true;
}

void ARMDebugger::placeTemporaryBreakpoint(ARMTargetInterface *t, std::uint32_t address, bool thumb)
{
    try {
        addInternalBreakpoint(t, address, thumb);
    } catch (const DebuggerBreakpointFailure &failure) {
        throw DebuggerBreakpointFailure(QStringLiteral("Cannot single step: ") + failure.message());
    }
}

void ARMDebugger::plantStep(ARMTargetInterface *t, const ARMRegisters &registers, std::uint32_t pc,
                            const std::uint8_t *code, std::uint32_t codeSize, bool bigEndian, bool stepInto)
{
    const bool thumb = registers.isThumb();
    const std::uint32_t end = m_stepEnd;
    if (pc > end) {
        placeTemporaryBreakpoint(t, pc, thumb);
        return;
    }
    ByteReader reader(code, codeSize, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    std::uint32_t address = pc;
    std::uint32_t offset = 0;
    bool afterMoveLink = false;
    for (;;) {
        const unsigned unit = thumb ? 2 : 4;
        if (offset + unit > codeSize) {
            placeTemporaryBreakpoint(t, address, thumb);
            return;
        }
        reader.seek(offset);
        std::uint32_t instruction = thumb ? reader.u16() : reader.u32();
        unsigned size = unit;
        JumpAnswer answer = calculateJump(t->memoryInterface(), registers, address, instruction, address == pc, stepInto, false);
        if (answer.secondHalfNeeded) {
            if (offset + 4 > codeSize) {
                placeTemporaryBreakpoint(t, address, thumb);
                return;
            }
            const std::uint32_t second = reader.u16();
            answer = calculateJump(t->memoryInterface(), registers, address, second, address == pc, stepInto, true);
            size = 4;
        }
        if (answer.transfer && (!afterMoveLink || stepInto)) {
            if (isSoftwareInterrupt(instruction, thumb, size))
                placeTemporaryBreakpoint(t, address + size, thumb);
            else if (answer.known)
                placeTemporaryBreakpoint(t, answer.destination, answer.destinationThumb);
            else
                placeTemporaryBreakpoint(t, address, thumb);
            return;
        }
        afterMoveLink = size == unit && instruction == (thumb ? ThumbMoveLink : ARMMoveLink);
        address += size;
        offset += size;
        if (address > end) {
            placeTemporaryBreakpoint(t, address, thumb);
            return;
        }
    }
}
