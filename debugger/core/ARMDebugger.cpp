#include "debugger/core/ARMDebugger.h"

#include "debugger/core/DebuggerHost.h"
#include "debugger/core/DebugChannelMemory.h"
#include "debugger/core/DisassemblyBlock.h"

#include "build/BuildSystem.h"
#include "debugger/breakpoints/JTAGBreakpointFactory.h"
#include "debugger/expression/ARMDwarfExpressionEvaluator.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ExpressionTokenizer.h"
#include "foundation/HException.h"
#include "foundation/PropertyClass.h"
#include "project/ProjectSystem.h"
#include "target/ARMTargetInterface.h"
#include "target/TargetIOServer.h"
#include "target/sim/ARMInstructionSetDisassembler.h"

namespace {
// One guard for every debugger: a poll from a nested event loop returns at once.
bool pollGuard = false;
}

ARMDebugger::ARMDebugger()
    : m_tokenizer(std::make_unique<ExpressionTokenizer>())
{
    // Hardware targets step and set breakpoints through the debugger's kinds.
    registerJTAGDebugSupport();
    m_tokenizer->addStandardTokens();
    m_evaluator = std::make_unique<ARMDwarfExpressionEvaluator>(m_tokenizer.get());
    m_evaluator->setTarget(&m_targetMemory);
    m_pollTimer.setParent(this);
    m_pollTimer.setObjectName(QStringLiteral("debugger-poll-timer"));
    m_pollTimer.setInterval(0);
    m_pollTimer.setSingleShot(false);
    connect(&m_pollTimer, &QTimer::timeout, this, &ARMDebugger::poll);
    m_disassembler = std::make_unique<ARMInstructionSetDisassembler>();
    m_armExceptions = {{QStringLiteral("Reset"), false}, {QStringLiteral("Undef"), true},
                       {QStringLiteral("SWI"), false},   {QStringLiteral("P_Abort"), true},
                       {QStringLiteral("D_Abort"), true}, {QStringLiteral("IRQ"), false},
                       {QStringLiteral("FIQ"), false}};
    m_cortexExceptions = {{QStringLiteral("Reset"), false},
                          {QStringLiteral("MemManage"), true},
                          {QStringLiteral("UsageFault_Coprocessor"), true},
                          {QStringLiteral("UsageFault_CheckingError"), true},
                          {QStringLiteral("UsageFault_StateError"), true},
                          {QStringLiteral("BusFault"), true},
                          {QStringLiteral("ExceptionEntryReturnFault"), true},
                          {QStringLiteral("HardFault"), true}};
}

ARMDebugger::~ARMDebugger()
{
    // The timer is a member with the debugger as parent: take it out of the child list first.
    m_pollTimer.stop();
    m_pollTimer.setParent(nullptr);
}

bool ARMDebugger::TargetMemory::readMemory(std::uint32_t address, std::uint32_t count, std::uint8_t *destination)
{
    ARMTargetInterface *t = m_debugger.target();
    if (!t)
        return false;
    try {
        t->memoryInterface()->readBlock(address, count, destination);
    } catch (const HException &) {
        return false;
    }
    return true;
}

bool ARMDebugger::TargetMemory::writeMemory(std::uint32_t address, std::uint32_t count, const std::uint8_t *source)
{
    ARMTargetInterface *t = m_debugger.target();
    if (!t || m_debugger.m_readOnlyEvaluation)
        return false;
    try {
        t->memoryInterface()->writeBlock(address, count, source);
    } catch (const HException &) {
        return false;
    }
    return true;
}

DebuggerHost *ARMDebugger::host() const
{
    return m_host ? m_host : debuggerHost();
}

ARMTargetInterface *ARMDebugger::target() const
{
    return qobject_cast<ARMTargetInterface *>(host()->currentTargetInterface());
}

bool ARMDebugger::setProjectOptions(ProjectElement *project, const QString &configuration)
{
    bool fpa = false;
    if (project && theProjectSystem && theBuildSystem) {
        if (const PropertyClass *format = theBuildSystem->findPropertyClass(QStringLiteral("arm_fp_format")))
            fpa = theProjectSystem->getPropertyValue(project, format, configuration) == QLatin1String("Software FPA");
    }
    m_evaluator->setWordSwap(fpa);
    return fpa;
}

void ARMDebugger::startAt(std::uint32_t entryPoint, bool stopAtEntry)
{
    endStep(RunControlState::Idle);
    ARMTargetInterface *t = target();
    if (!t)
        return;
    ARMRegisters *registers = t->registers();
    // An odd entry point is Thumb code.
    if (entryPoint & 1)
        registers->setThumb(true);
    registers->setCurrentRegister(ARMRegisterNumber::PC, entryPoint & ~1u);
    std::uint8_t counted = 0;
    if (!stopAtEntry && !t->breakpointSet().checkHitsAt(*registers, &counted)) {
        go();
        return;
    }
    targetStateChanged(TargetInterface::Stopped);
}

void ARMDebugger::startPolling()
{
    m_pollTimer.start(0);
}

void ARMDebugger::endSession()
{
    m_pollTimer.stop();
    changeRunControlState(RunControlState::Idle);
}

void ARMDebugger::poll()
{
    if (pollGuard)
        return;
    pollGuard = true;
    try {
        if (ARMTargetInterface *t = target()) {
            t->poll();
            if (m_ioMode == PolledIO)
                servicePolledControlWord(t);
        }
    } catch (const HException &) {
        // A failing target is reported by its own state changes; the poll goes on.
    } catch (const DebuggerBreakpointFailure &failure) {
        host()->warning(QStringLiteral("Warning"), failure.message());
    }
    pollGuard = false;
}

void ARMDebugger::targetStateChanged(const TargetInterface::TargetState &state)
{
    switch (state) {
    case TargetInterface::Connected:
        emit onConnect();
        break;
    case TargetInterface::Disconnected:
        emit onDisconnect();
        break;
    case TargetInterface::Stopped:
        try {
            handleStop();
        } catch (const HException &e) {
            host()->displayError(QString::fromStdString(e.message()));
        }
        break;
    default:
        break;
    }
}

namespace {
// The host's states in which the debugger handles stops and resumes a program after its requests.
bool hostRuns(const DebuggerHost *host)
{
    const DebuggerHost::RunState runState = host->runState();
    return runState == DebuggerHost::Running || runState == DebuggerHost::Stopped;
}
} // namespace

void ARMDebugger::handleStop()
{
    if (!hostRuns(host()))
        return;
    m_pollTimer.stop();
    ARMTargetInterface *t = target();
    if (!t)
        return;
    const std::uint32_t pc = t->registers()->currentRegister(ARMRegisterNumber::PC);
    if (m_ioMode == BreakpointIO && m_runControl != RunControlState::StopRequested) {
        switch (checkBreakpointRequest(t)) {
        case IORequest::None:
            break;
        case IORequest::Break:
            endStep(RunControlState::Stopped);
            break;
        case IORequest::Exit:
            changeRunControlState(RunControlState::Exited);
            return;
        case IORequest::Served:
            return;
        }
    }
    t->clearBreakpoints();
    if (m_runControl == RunControlState::Stepping
        && ((m_stepStart <= pc && pc <= m_stepEnd) || continuesStepLine(pc))) {
        try {
            go();
            return;
        } catch (const DebuggerBreakpointFailure &failure) {
            host()->warning(QStringLiteral("Warning"), failure.message());
        } catch (const HException &e) {
            // The code of the range could not be read: the step ends here, and the host hears why.
            host()->displayError(QString::fromStdString(e.message()));
        }
    }
    // A requested stop stays one until the program is resumed, an ended program until it starts again.
    if (m_runControl != RunControlState::StopRequested && m_runControl != RunControlState::Exited)
        changeRunControlState(RunControlState::Stopped);
    refreshFrames();
    emit onBreakpoint();
}

// Debug I/O ------------------------------------------------------------------------------------

void ARMDebugger::setUpDebugComms(const Path &program, LoadFileInterface *image)
{
    ElfDwarfFile *file = image ? image->elfDwarfFile() : nullptr;
    clearDisassemblyCache();
    m_ioMode = NoDebugIO;
    m_controlWord = m_parameterBlock = 0;
    if (!file) {
        m_program = nullptr;
        m_evaluator->setLoadFile(nullptr);
        m_programPath = Path();
        return;
    }
    m_program = file;
    m_evaluator->setLoadFile(file);
    m_programPath = program;
    if (ARMTargetInterface *t = target(); t && t->debugInterfaceType() == ARMTargetInterface::ADIv5) {
        // Only where halting debug is off: written alone, C_DEBUGEN would clear C_HALT and let a
        // halted core run before its registers are in.
        try {
            std::uint32_t dhcsr = 0;
            t->readUint32s(dhcsrAddress, 1, &dhcsr);
            const std::uint32_t value = dhcsrDebugEnable;
            if (!(dhcsr & 1))
                t->writeUint32s(dhcsrAddress, 1, &value);
        } catch (const HException &e) {
            host()->displayError(QString::fromStdString(e.message()));
        }
    }
    static const struct
    {
        const char *symbol;
        DebugIOMode mode;
    } transports[] = {{"dbgCntrlWord", BreakpointIO},
                      {"dbgCntrlWord_mempoll", PolledIO},
                      {"libarm_run_dcc_port_server", CommsChannelIO},
                      {"__ARMLIB_runCommPortServer", CommsChannelIO}};
    const ElfImage &elf = file->elfImage();
    for (const auto &transport : transports) {
        const ElfSymbol *symbol = elf.findSymbol(QLatin1String(transport.symbol));
        if (!symbol)
            continue;
        m_ioMode = transport.mode;
        if (m_ioMode != CommsChannelIO) {
            m_controlWord = symbol->value();
            if (const ElfSymbol *block = elf.findSymbol(QStringLiteral("dbgCommWord")))
                m_parameterBlock = block->value();
            else
                m_ioMode = NoDebugIO;
        }
        break;
    }
}

void ARMDebugger::handleDebugIO(unsigned long code)
{
    ARMTargetInterface *t = target();
    TargetIOServer *server = host()->targetIOServer();
    if (!t || !server)
        return;
    try {
        server->handleRequest(t->memoryInterface(), t->memoryInterface(), std::uint32_t(code), m_parameterBlock);
    } catch (const HException &e) {
        host()->displayError(QString::fromStdString(e.message()));
    }
}

ARMDebugger::IORequest ARMDebugger::checkBreakpointRequest(ARMTargetInterface *t)
{
    ARMRegisters *registers = t->registers();
    TargetMemoryInterface *memory = t->memoryInterface();
    const std::uint32_t pc = registers->registerValue(ARMRegisterNumber::PC);
    const bool thumb = registers->isThumb();
    try {
        if (thumb ? memory->readUint16(pc) != 0xBE09 : memory->readUint32(pc) != 0xE1200079u)
            return IORequest::None;
    } catch (const HException &) {
        // No instruction to read there, so no request: the stop is an ordinary one.
        return IORequest::None;
    }
    registers->setCurrentRegister(ARMRegisterNumber::PC, pc + (thumb ? 2 : 4));
    const std::uint32_t code = std::uint32_t(memory->readWord(m_controlWord));
    handleDebugIO(code);
    if (code == BreakRequestCode)
        return IORequest::Break;
    if (code == ExitRequestCode)
        return IORequest::Exit;
    // The host may have ended the session while it served the request (a failure it cannot go on
    // after): the program then stays where it is.
    if (hostRuns(host()))
        resume(false);
    return IORequest::Served;
}

void ARMDebugger::servicePolledControlWord(ARMTargetInterface *t)
{
    TargetMemoryInterface *memory = t->memoryInterface();
    const std::uint32_t code = memory->readUint32(m_controlWord);
    if (code == 0)
        return;
    handleDebugIO(code);
    if (code == BreakRequestCode)
        endStep(RunControlState::Running);
    else if (code == ExitRequestCode)
        changeRunControlState(RunControlState::Exited);
    if (code != ExitRequestCode)
        memory->writeUint32(m_controlWord, 0);
}

void ARMDebugger::targetCommRXReady()
{
    if (m_ioMode != CommsChannelIO)
        return;
    ARMTargetInterface *t = target();
    if (!t)
        return;
    try {
        serveCommsChannelRequest(t);
    } catch (const HException &e) {
        // The program waits for an answer that will not come: the host hears why.
        host()->displayError(QString::fromStdString(e.message()));
    }
}

void ARMDebugger::serveCommsChannelRequest(ARMTargetInterface *t)
{
    std::uint32_t words[2] = {};
    t->readDCC(2, words, 1000);
    DebugChannelMemory channel(*t);
    // A program that exits serves no more memory over the channel: its exit code is read directly.
    TargetMemoryInterface *memory = words[0] == ExitRequestCode ? t->memoryInterface() : &channel;
    if (TargetIOServer *server = host()->targetIOServer())
        server->handleRequest(memory, memory, words[0], words[1]);
    if (words[0] == BreakRequestCode) {
        endStep(RunControlState::Running);
        channel.release();
    } else if (words[0] != ExitRequestCode) {
        channel.terminate();
    } else {
        changeRunControlState(RunControlState::Exited);
    }
}

// Exception catching ----------------------------------------------------------------------------

namespace {
// Vector-catch bits of the exceptions, in the order of the lists.
constexpr int armExceptionBits[] = {0, 1, 2, 3, 4, 6, 7};
constexpr int cortexExceptionBits[] = {0, 4, 5, 6, 7, 8, 9, 10};
} // namespace

QStringList ARMDebugger::exceptionSetNames()
{
    return {QStringLiteral("ARM Exceptions"), QStringLiteral("Cortex-M3 Exceptions")};
}

ExceptionList ARMDebugger::exceptionSet(int index)
{
    if (index == 0)
        return m_armExceptions;
    if (index == 1)
        return m_cortexExceptions;
    return ExceptionList();
}

int ARMDebugger::availableExceptionSet()
{
    ARMTargetInterface *t = target();
    if (!t)
        return -1;
    const int type = t->debugInterfaceType();
    if (t->inherits("QuellinTargetInterface") || t->inherits("QuellinTargetInterface2"))
        return type == ARMTargetInterface::ADIv5 ? 1 : 0;
    switch (type) {
    case ARMTargetInterface::ARM9TDI:
    case ARMTargetInterface::XScale:
    case ARMTargetInterface::XScale7BitIR:
        return 0;
    case ARMTargetInterface::ADIv5:
        return 1;
    default:
        return -1;
    }
}

bool ARMDebugger::exceptionSetAvailable(int index)
{
    const int available = availableExceptionSet();
    return available >= 0 && available == index;
}

void ARMDebugger::setExceptionBreak(const QString &name, bool enable)
{
    ARMTargetInterface *t = target();
    const int set = availableExceptionSet();
    if (!t || set < 0)
        return;
    const ExceptionList &list = set == 0 ? m_armExceptions : m_cortexExceptions;
    const int *bits = set == 0 ? armExceptionBits : cortexExceptionBits;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].first != name)
            continue;
        std::uint32_t mask = t->vectorCatch();
        if (enable)
            mask |= 1u << bits[i];
        else
            mask &= ~(1u << bits[i]);
        t->setVectorCatch(mask);
        return;
    }
}

QString ARMDebugger::stoppedExceptionName()
{
    ARMTargetInterface *t = target();
    const int set = availableExceptionSet();
    if (!t || set < 0)
        return QString();
    const std::uint32_t status = t->caughtException();
    if (status == 0)
        return QString();
    int lowest = 0;
    while (!(status & (1u << lowest)))
        ++lowest;
    const ExceptionList &list = set == 0 ? m_armExceptions : m_cortexExceptions;
    const int *bits = set == 0 ? armExceptionBits : cortexExceptionBits;
    for (int i = 0; i < list.size(); ++i)
        if (bits[i] == lowest)
            return list[i].first;
    return QString();
}
