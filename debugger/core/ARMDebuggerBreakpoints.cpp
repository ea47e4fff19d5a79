// Breakpoints on lines, on what an expression names and on data accesses, and the clean-up when a
// debugging session ends.
#include "debugger/core/ARMDebugger.h"
#include "debuginfo/DwarfInformation.h"
#include "debuginfo/ElfDwarfFile.h"

#include "debugger/breakpoints/ARMCompoundBreakpoint.h"
#include "debugger/breakpoints/HardwareUnit.h"
#include "debugger/expression/ARMDwarfExpressionEvaluator.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/Expression.h"
#include "debuginfo/ExpressionType.h"
#include "foundation/HException.h"
#include "target/ARMTargetInterface.h"

namespace {

enum AccessType { ExecuteAccess = 0, WriteAccess = 1, ReadAccess = 2 };

} // namespace

std::uint32_t ARMDebugger::bodyAddress(std::uint32_t entry)
{
    if (!m_program)
        return entry;
    DwarfInformation &dwarf = m_program->dwarfInformation();
    QString name, returnType;
    Path file;
    int line = 0;
    std::uint32_t start = 0, end = 0;
    if (!dwarf.functionAt(entry, name, returnType, file, line, start, end) || start != entry)
        return entry;
    const int entryLine = line;
    const Path entryFile = file;
    // The first row of the function on another line than its opening one; a function of one line
    // (or without rows past its entry) stops at its entry.
    std::uint32_t next = end + 1;
    for (int rows = 0; rows < 256 && next > end; ++rows) {
        QString rowName;
        Path rowFile;
        int rowLine = 0;
        std::uint32_t rowStart = 0, rowEnd = 0;
        if (!dwarf.functionAt(next, rowName, returnType, rowFile, rowLine, rowStart, rowEnd) || rowName != name
            || rowStart != next)
            return entry;
        if (rowLine != entryLine || rowFile != entryFile)
            return rowStart;
        end = rowEnd;
        next = rowEnd + 1;
    }
    return entry;
}

std::unique_ptr<ARMBreakpoint> ARMDebugger::createTargetBreakpoint(bool autoDetect, int accessType,
                                                                   std::uint32_t address, std::uint32_t length,
                                                                   std::uint32_t dataValue, std::uint32_t dataMask,
                                                                   bool internal, std::uint32_t count,
                                                                   bool forceHardware)
{
    ARMTargetInterface *t = target();
    if (!t)
        return nullptr;
    if (autoDetect && m_program) {
        std::vector<ElfSymbol *> symbols;
        m_program->elfImage().symbolsAt(address, symbols);
        for (const ElfSymbol *symbol : symbols) {
            if (symbol->type() == STT_FUNC || symbol->type() == STT_ARM_TFUNC) {
                accessType = ExecuteAccess;
                length = 1;
                // A function stops where its body begins, past the prologue, as a debugger's
                // "break FUNCTION" does: its arguments are then in place.
                address = bodyAddress(address & ~1u);
                break;
            }
            if (symbol->type() == STT_OBJECT) {
                accessType = WriteAccess;
                length = symbol->size();
                break;
            }
        }
    }
    std::uint32_t flags = internal ? BreakpointFlag::Internal : 0;
    bool hardware = true;
    switch (accessType) {
    case ExecuteAccess:
        hardware = forceHardware || length > 1 || t->needsHardwareBreakpoint(address, true);
        if (instructionSetAt(address) == 1)
            flags |= BreakpointFlag::ARMCode;
        flags |= BreakpointFlag::Execute;
        break;
    case WriteAccess:
        flags |= BreakpointFlag::DataWrite;
        break;
    case ReadAccess:
        flags |= BreakpointFlag::DataRead;
        break;
    default:
        throw DebuggerBreakpointFailure(QStringLiteral("Unsupported breakpoint type"));
    }
    return t->createBreakpoint(address, length, dataValue, dataMask, count, flags, hardware);
}

ARMBreakpoint *ARMDebugger::addToTarget(std::unique_ptr<ARMBreakpoint> breakpoint)
{
    ARMTargetInterface *t = target();
    if (!breakpoint || !t)
        return nullptr;
    ARMBreakpoint *added = breakpoint.release();
    t->addBreakpoint(added);
    return added;
}

DebuggerBreakpoint *ARMDebugger::setLineBreakpoint(debugMode mode, const QString &, const QString &path, int line,
                                                   bool internal, bool forceHardware, int, std::uint32_t count)
{
    std::vector<std::uint32_t> addresses;
    if (!addressesForLine(mode, path, line, addresses) || addresses.empty())
        throw DebuggerBreakpointFailure(QStringLiteral("No code for breakpoint"));
    if (addresses.size() == 1)
        return addToTarget(createTargetBreakpoint(false, ExecuteAccess, addresses.front(), 1, 0, 0xFFFFFFFFu,
                                                  internal, count, forceHardware));
    // The compound owns the members made so far: a failure deletes them with it.
    auto compound = std::make_unique<ARMCompoundBreakpoint>();
    for (std::uint32_t address : addresses)
        if (std::unique_ptr<ARMBreakpoint> member =
                createTargetBreakpoint(false, ExecuteAccess, address, 1, 0, 0xFFFFFFFFu, internal, count, forceHardware))
            compound->append(std::move(member));
    compound->flags = internal ? BreakpointFlag::Internal : 0;
    return addToTarget(std::move(compound));
}

DebuggerBreakpoint *ARMDebugger::setExpressionBreakpoint(const EvaluationContext &scope, const QString &expression,
                                                         std::uint32_t &length, int, bool autoDetect, int accessType,
                                                         int, std::uint32_t count, bool forceHardware, bool internal)
{
    std::uint64_t address = 0;
    ExpressionType value;
    setEvaluationContext(scope);
    const QByteArray text = expression.toLatin1();
    std::unique_ptr<Expression> tree = m_evaluator->parse(text.constData());
    if (!tree)
        return nullptr;
    value = tree->evaluate();
    if (!valueAddressAndSize(value, address, length))
        return nullptr;
    return addToTarget(createTargetBreakpoint(autoDetect, accessType, std::uint32_t(address), length, 0,
                                              0xFFFFFFFFu, internal, count, forceHardware));
}

DebuggerBreakpoint *ARMDebugger::setDataBreakpoint(const EvaluationContext &scope, const QString &expression,
                                                   std::uint32_t &length, std::uint64_t dataMask,
                                                   std::uint64_t dataValue, bool autoDetect, int accessType, int,
                                                   int comparison, std::uint32_t count)
{
    if (comparison != 0)
        throw DebuggerBreakpointFailure(QStringLiteral("Only equality comparison supported"));
    std::uint64_t address = 0;
    setEvaluationContext(scope);
    const QByteArray text = expression.toLatin1();
    std::unique_ptr<Expression> tree = m_evaluator->parse(text.constData());
    if (!tree)
        return nullptr;
    const ExpressionType value = tree->evaluate();
    if (!valueAddressAndSize(value, address, length))
        return nullptr;
    return addToTarget(createTargetBreakpoint(autoDetect, accessType, std::uint32_t(address), length,
                                              std::uint32_t(dataValue), std::uint32_t(dataMask), false, count,
                                              false));
}

void ARMDebugger::removeAllBreakpoints()
{
    m_pollTimer.stop();
    clearDisassemblyCache();
    endStep(RunControlState::Idle);
    m_stepLine = 0;
    m_instructionSet = 1;
    m_frames.clear();
    m_program = nullptr;
    m_evaluator->setLoadFile(nullptr);
    m_programPath = Path();
    m_ioMode = NoDebugIO;
    ARMTargetInterface *t = target();
    try {
        if (t && t->isConnected()) {
            t->beginDebugAccess();
            try {
                t->breakpointSet().removeAll(false);
                t->removeAllBreakpoints();
            } catch (...) {
                t->endDebugAccess(0);
                HardwareUnit::resetAll();
                throw;
            }
            t->endDebugAccess(0);
        }
    } catch (const HException &) {
        // The session ends all the same; the target reports its own failure.
    }
    HardwareUnit::resetAll();
}
