#include "tools/quellin/QuellinServer.h"

#include "target/sim/include/QuellinMemoryInterface.h"
#include "tools/quellin/QuellinBreakpoint2.h"
#include "tools/quellin/QuellinImpl2.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr std::uint32_t registerLimit = 36;
// Blocks move through the library in pieces of this size, so a request's length never sizes a buffer.
constexpr std::uint32_t blockPiece = 64 * 1024;
} // namespace

const QuellinServer::Command QuellinServer::commands[] = {
    {1, "Reset", &QuellinServer::reset},
    {2, "WriteWord", &QuellinServer::writeWord},
    {3, "ReadWord", &QuellinServer::readWord},
    {4, "WriteHalfword", &QuellinServer::writeHalfword},
    {5, "ReadHalfword", &QuellinServer::readHalfword},
    {6, "WriteBlock", &QuellinServer::writeBlock},
    {7, "ReadBlock", &QuellinServer::readBlock},
    {8, "Erase", &QuellinServer::erase},
    {9, "EraseAll", &QuellinServer::eraseAll},
    {10, "WriteRegister", &QuellinServer::writeRegister},
    {11, "ReadRegister", &QuellinServer::readRegister},
    {12, "ReadCoprocessorRegister", &QuellinServer::readCoprocessorRegister},
    {13, "WriteCoprocessorRegister", &QuellinServer::writeCoprocessorRegister},
    {14, "AddBreakpoint", &QuellinServer::addBreakpoint},
    {15, "RemoveBreakpoint", &QuellinServer::removeBreakpoint},
    {16, "RemoveTemporaryBreakpoints", &QuellinServer::removeTemporaryBreakpoints},
    {17, "HitBreakpoint", &QuellinServer::hitBreakpoint},
    {18, "SetVectorCatch", &QuellinServer::setVectorCatch},
    {19, "GetVectorCatch", &QuellinServer::getVectorCatch},
    {20, "GetVectorCatchCause", &QuellinServer::getVectorCatchCause},
    {21, "Go", &QuellinServer::go},
    {22, "RaiseInterrupt", &QuellinServer::raiseInterrupt},
    {23, "Stop", &QuellinServer::stop},
    {24, "Status", &QuellinServer::status},
    {25, "WriteDebugComms", &QuellinServer::writeDebugComms},
    {26, "ReadDebugComms", &QuellinServer::readDebugComms},
    {27, "GetOption", &QuellinServer::getOption},
    {28, "SetOption", &QuellinServer::setOption},
    {29, "GetExecutionCountSize", &QuellinServer::getExecutionCountSize},
    {30, "GetExecutionCounts", &QuellinServer::getExecutionCounts},
    {31, "ResetStatistics", &QuellinServer::resetStatistics},
    {32, "GetTraceLength", &QuellinServer::getTraceLength},
    {33, "GetTrace", &QuellinServer::getTrace},
    {34, "StopAndRemoveBreakpoints", &QuellinServer::stopAndRemoveBreakpoints},
    {35, "Quit", &QuellinServer::quit},
};

const QuellinServer::Command *QuellinServer::findCommand(std::uint8_t code)
{
    for (const Command &c : commands)
        if (c.code == code)
            return &c;
    return nullptr;
}

int QuellinServer::serve()
{
    m_sim.reset();
    for (;;) {
        if (m_sim.isRunning()) {
            const long waiting = m_pipe.available();
            if (waiting < 0)
                return 1;
            if (waiting == 0) {
                RunLimits limits;
                limits.steps = std::uint64_t(m_stepsPerPeek > 0 ? m_stepsPerPeek : 1);
                m_sim.run(limits);
                continue;
            }
        }
        std::uint8_t code = 0;
        if (!m_pipe.readU8(code))
            return 1;
        const Command *command = findCommand(code);
        if (!command)
            continue;   // unknown command bytes get no reply
        m_pipe.beginRequest();
        if (!(this->*command->handler)())
            return 1;
        if (m_pipe.replyFailed())
            std::fprintf(stderr, "%s: the reply to %s could not be written (%s); the request was given up\n",
                         m_program, command->name,
                         m_pipe.replyTimedOut() ? "the client reads nothing" : "the client has gone");
        if (m_quit)
            return 0;
    }
}

bool QuellinServer::writeState()
{
    return m_pipe.writeU8(m_sim.isRunning() ? 0 : 1);
}

void QuellinServer::stepCore()
{
    m_sim.step();
}

void QuellinServer::runStep()
{
    if (!m_sim.isRunning()) {
        writeState();
        m_sim.setRunning(true);
        m_sim.breakpoints.clearHits();
    }
    stepCore();
    if (!m_sim.breakpoints.hits().empty()) {
        m_sim.setRunning(false);
        return;
    }
    const std::uint32_t pc = m_sim.registerRecord.words[ARMRegisterNumber::PC];
    m_sim.breakpoints.recordExecutionHits(pc);
    if (!m_sim.breakpoints.hits().empty() || m_sim.breakpoints.containsAddress(pc))
        m_sim.setRunning(false);
}

bool QuellinServer::reset()
{
    m_sim.reset();
    writeState();
    return true;
}

bool QuellinServer::writeWord()
{
    std::uint32_t address, value;
    if (!m_pipe.readU32(address) || !m_pipe.readU32(value))
        return false;
    m_sim.memory->write32(address, value);
    writeState();
    return true;
}

bool QuellinServer::readWord()
{
    std::uint32_t address;
    if (!m_pipe.readU32(address))
        return false;
    std::uint32_t value = 0xFEFEFEFEu;
    m_sim.memory->read32(address, &value);
    writeState();
    m_pipe.writeU32(value);
    return true;
}

bool QuellinServer::writeHalfword()
{
    std::uint32_t address;
    std::uint16_t value;
    if (!m_pipe.readU32(address) || !m_pipe.readU16(value))
        return false;
    m_sim.memory->write16(address, value);
    writeState();
    return true;
}

bool QuellinServer::readHalfword()
{
    std::uint32_t address;
    if (!m_pipe.readU32(address))
        return false;
    std::uint16_t value = 0xFEFE;
    m_sim.memory->read16(address, &value);
    writeState();
    m_pipe.writeU16(value);
    return true;
}

bool QuellinServer::writeBlock()
{
    std::uint32_t address, length;
    if (!m_pipe.readU32(address) || !m_pipe.readU32(length))
        return false;
    std::vector<std::uint8_t> piece(std::min(length, blockPiece));
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t n = std::min(length - done, blockPiece);
        if (!m_pipe.read(piece.data(), n))
            return false;
        m_sim.memory->writeBytes(address + done, n, piece.data());
        done += n;
    }
    writeState();
    return true;
}

bool QuellinServer::readBlock()
{
    std::uint32_t address, length;
    if (!m_pipe.readU32(address) || !m_pipe.readU32(length))
        return false;
    if (!writeState())
        return true;
    std::vector<std::uint8_t> piece(std::min(length, blockPiece));
    for (std::uint32_t done = 0; done < length;) {
        const std::uint32_t n = std::min(length - done, blockPiece);
        std::fill(piece.begin(), piece.begin() + n, 0);
        m_sim.memory->readBytes(address + done, n, piece.data());
        if (!m_pipe.write(piece.data(), n))
            break;
        done += n;
    }
    return true;
}

bool QuellinServer::erase()
{
    std::uint32_t address, length;
    if (!m_pipe.readU32(address) || !m_pipe.readU32(length))
        return false;
    m_sim.memory->erase(address, length);
    writeState();
    return true;
}

bool QuellinServer::eraseAll()
{
    m_sim.memory->eraseAll();
    writeState();
    return true;
}

bool QuellinServer::writeRegister()
{
    std::uint8_t n;
    std::uint32_t value;
    if (!m_pipe.readU8(n) || !m_pipe.readU32(value))
        return false;
    if (n <= registerLimit)
        m_sim.registerRecord.words[n] = value;
    writeState();
    return true;
}

bool QuellinServer::readRegister()
{
    std::uint8_t n;
    if (!m_pipe.readU8(n))
        return false;
    writeState();
    m_pipe.writeU32(n <= registerLimit ? m_sim.registerRecord.words[n] : 0);
    return true;
}

bool QuellinServer::readCoprocessorRegister()
{
    std::uint8_t cp, n, variant;
    if (!m_pipe.readU8(cp) || !m_pipe.readU8(n) || !m_pipe.readU8(variant))
        return false;
    const bool ok = cp == 15 && n < 16 && variant < 4;
    writeState();
    m_pipe.writeU8(ok ? 1 : 0);
    m_pipe.writeU32(ok ? m_sim.cp15[n * 4 + variant] : 0);
    return true;
}

bool QuellinServer::writeCoprocessorRegister()
{
    std::uint8_t cp, n, variant;
    std::uint32_t value;
    if (!m_pipe.readU8(cp) || !m_pipe.readU8(n) || !m_pipe.readU8(variant) || !m_pipe.readU32(value))
        return false;
    const bool ok = cp == 15 && n < 16 && variant < 4;
    if (ok)
        m_sim.cp15[n * 4 + variant] = value;
    writeState();
    m_pipe.writeU8(ok ? 1 : 0);
    return true;
}

bool QuellinServer::addBreakpoint()
{
    std::uint32_t record[6];
    for (std::uint32_t &w : record)
        if (!m_pipe.readU32(w))
            return false;
    const QuellinBreakpoint2 *breakpoint = m_sim.createBreakpoint(record);
    writeState();
    m_pipe.writeU32(breakpoint->identifier());
    return true;
}

bool QuellinServer::removeBreakpoint()
{
    std::uint32_t identifier;
    if (!m_pipe.readU32(identifier))
        return false;
    m_sim.removeBreakpoint(identifier);
    writeState();
    return true;
}

bool QuellinServer::removeTemporaryBreakpoints()
{
    m_sim.breakpoints.removeAll(true);
    writeState();
    return true;
}

bool QuellinServer::hitBreakpoint()
{
    writeState();
    m_pipe.writeU32(m_sim.hitIdentifier());
    return true;
}

bool QuellinServer::setVectorCatch()
{
    std::uint32_t mask;
    if (!m_pipe.readU32(mask))
        return false;
    m_sim.setVectorCatch(std::uint8_t(mask));
    writeState();
    return true;
}

bool QuellinServer::getVectorCatch()
{
    writeState();
    m_pipe.writeU32(m_sim.vectorCatch());
    return true;
}

bool QuellinServer::getVectorCatchCause()
{
    writeState();
    m_pipe.writeU32(m_sim.vectorCatchCause());
    return true;
}

bool QuellinServer::go()
{
    runStep();
    return true;
}

bool QuellinServer::raiseInterrupt()
{
    std::uint32_t kind;
    if (!m_pipe.readU32(kind))
        return false;
    m_sim.raiseInterrupt(kind);
    writeState();
    return true;
}

bool QuellinServer::stop()
{
    m_sim.setRunning(false);
    writeState();
    return true;
}

bool QuellinServer::status()
{
    std::uint8_t state = 1;
    if (m_sim.isRunning())
        state = m_sim.toHostFull ? 2 : 0;
    m_pipe.writeU8(state);
    m_pipe.writeU32(m_sim.instructionCount);
    return true;
}

bool QuellinServer::writeDebugComms()
{
    std::uint32_t count;
    if (!m_pipe.readU32(count))
        return false;
    bool given_up = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t word;
        if (!m_pipe.readU32(word))
            return false;
        // a target that never takes its words does not keep the server from the pipe for good
        for (std::uint32_t steps = 0; !given_up && m_sim.toTargetFull; ++steps) {
            if (steps == m_debugCommsStepLimit)
                given_up = true;
            else
                waitStep();
        }
        if (given_up)
            continue;
        m_sim.toTargetWord = word;
        m_sim.toTargetFull = true;
    }
    writeState();
    return true;
}

bool QuellinServer::readDebugComms()
{
    std::uint32_t count;
    if (!m_pipe.readU32(count))
        return false;
    if (!writeState())
        return true;
    for (std::uint32_t i = 0; i < count && !m_pipe.replyFailed(); ++i) {
        std::uint32_t steps = 0;
        while (!m_sim.toHostFull && steps < m_debugCommsStepLimit) {
            waitStep();
            ++steps;
        }
        if (!m_sim.toHostFull) {
            // words the target never sent read as 0: the rest of the reply goes out in pieces, so a
            // huge count costs the bytes it asks for, not a round per word
            const std::vector<std::uint8_t> zeros(std::size_t(std::min(count - i, blockPiece / 4)) * 4, 0);
            for (std::uint32_t left = count - i; left > 0;) {
                const std::uint32_t n = std::min(left, blockPiece / 4);
                if (!m_pipe.write(zeros.data(), std::size_t(n) * 4))
                    break;
                left -= n;
            }
            return true;
        }
        m_sim.toHostFull = false;
        m_pipe.writeU32(m_sim.toHostWord);
    }
    return true;
}

bool QuellinServer::getOption()
{
    std::uint8_t selector;
    if (!m_pipe.readU8(selector))
        return false;
    std::uint8_t value = selector;
    switch (selector) {
    case 0: value = m_sim.auxiliaryFlag(); break;
    case 1: value = m_sim.countingEnabled; break;
    case 2: value = m_sim.traceEnabled; break;
    case 3: value = m_sim.traceWrap; break;
    default: break;
    }
    writeState();
    m_pipe.writeU8(value);
    return true;
}

bool QuellinServer::setOption()
{
    std::uint8_t selector, value;
    if (!m_pipe.readU8(selector) || !m_pipe.readU8(value))
        return false;
    const bool on = value != 0;
    switch (selector) {
    case 0: m_sim.setAuxiliaryFlag(on ? 1 : 0); break;
    case 1: m_sim.countingEnabled = on; break;
    case 2: m_sim.traceEnabled = on; break;
    case 3: m_sim.traceWrap = on; break;
    default: break;
    }
    writeState();
    return true;
}

bool QuellinServer::getExecutionCountSize()
{
    writeState();
    m_pipe.writeU32(std::uint32_t(m_sim.executionCounts.size()));
    return true;
}

bool QuellinServer::getExecutionCounts()
{
    writeState();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_sim.executionCounts.size() * 8);
    for (const auto &[address, count] : m_sim.executionCounts)
        for (std::uint32_t w : {address, count})
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(std::uint8_t(w >> shift));
    m_pipe.write(bytes.data(), bytes.size());
    return true;
}

bool QuellinServer::resetStatistics()
{
    m_sim.resetStatistics();
    writeState();
    return true;
}

bool QuellinServer::getTraceLength()
{
    writeState();
    m_pipe.writeU32(std::uint32_t(m_sim.trace.size()));
    return true;
}

bool QuellinServer::getTrace()
{
    writeState();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_sim.trace.size() * 4);
    for (std::uint32_t w : m_sim.trace)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(std::uint8_t(w >> shift));
    m_pipe.write(bytes.data(), bytes.size());
    return true;
}

bool QuellinServer::stopAndRemoveBreakpoints()
{
    m_sim.setRunning(false);
    m_sim.breakpoints.removeAll(false);
    writeState();
    return true;
}

bool QuellinServer::quit()
{
    writeState();
    m_quit = true;
    return true;
}
