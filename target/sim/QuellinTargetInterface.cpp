/*
 * Lets the debugger drive a simulated ARM or Cortex-M3 core on a board whose memory comes from a
 * loaded library. connect loads the library, obtains its memory object and builds the core on it;
 * memory access then passes through the core when there is one. Runs and steps go through guarded,
 * which brings the breakpoint hooks up to date and turns failures into HException. A run stays
 * inside go and turns the event loop between slices, so handlers can stop, disconnect or reconnect
 * in the middle of it.
 */
#include "target/sim/QuellinTargetInterface.h"

#include "target/sim/ARMThreadedSimulator.h"
#include "target/sim/BreakpointSetHooks.h"
#include "target/sim/CM3ThreadedSimulator.h"
#include "target/sim/QuellinBreakpoint.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include "target/ARMChannelMemoryInterface.h"

#include "debuginfo/ElfDwarfFile.h"
#include "foundation/HException.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstring>

namespace {

// The library, having taken what the core holds back for it (its ICSR reads).
QuellinMemoryInterface &boardMemory(QuellinMemoryInterface *memory, ThreadedSimulator *core)
{
    // The memory object can exist without a core, as after a connect that failed on the
    // architecture; access then goes straight to it.
    if (!memory)
        throw HException("target interface not connected");
    return core ? core->library() : *memory;
}

struct NamedValue
{
    const char *name;
    unsigned value;
};

// connect picks the core by these numbers: 1 to 3 build the ARM simulator, 6 the Cortex-M3 one. 0
// must stay unused, because lookUp answers it for an unknown name and connect then refuses.
constexpr NamedValue architectures[] = {{"v4T", 1}, {"v5T", 2}, {"v5TE", 3}, {"v7M", 6}};

// An unknown core name is not refused: its 0 is handed to the ARM simulator as it is. mainIds in
// Quellin.cpp has rows for 3, 4, 6 and 7.
constexpr NamedValue coreTypes[] = {
    {"ARM7TDMI", 1}, {"ARM7TDMI-S", 2}, {"ARM720T", 3}, {"ARM920T", 4}, {"ARM946E-S", 5},
    {"ARM966E-S", 6}, {"ARM926EJ-S", 7}, {"Cortex-M3", 8}, {"XScale", 9},
};

template <std::size_t N> unsigned lookUp(const NamedValue (&table)[N], const QString &text)
{
    for (const NamedValue &row : table)
        if (text == QLatin1String(row.name))
            return row.value;
    return 0;
}

struct InterruptRow
{
    int number;
    const char *name;
};

constexpr InterruptRow armInterrupts[] = {{0, "IRQ"}, {1, "FIQ"}};
constexpr InterruptRow cm3Interrupts[] = {{14, "PendSV"}, {15, "SysTick"}};
// The list for a Cortex-M3 has 2 + 17 = 19 entries, the external ones numbered 16 to 32.
constexpr int cm3ExternalInterrupts = 17;
// How long a run goes between two turns of the event loop.
constexpr std::chrono::milliseconds eventInterval{5};

void processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

std::string hex(std::uint32_t value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0')).toStdString();
}

} // namespace

QuellinTargetInterface::QuellinTargetInterface(QObject *parent)
    : ARMTargetInterface(TargetCapability::SimulatorTarget, parent, QStringLiteral("ARM Simulator")),
      m_hooks(std::make_unique<BreakpointSetHooks>(breakpointSet()))
{
    // Downloads erase what they program, so flash of the simulated board can be written again.
    m_erasable = true;
}

QuellinTargetInterface::~QuellinTargetInterface()
{
    // The breakpoints go first: nothing of them lives in the library.
    breakpointSet().discardAll();
    releaseMemory();
}

// The core goes first because it was built on the memory object. That object goes back through the
// library's own release function, and the library stays loaded. With m_memory cleared, a second
// call does nothing.
void QuellinTargetInterface::releaseMemory()
{
    m_core.reset();
    if (m_library && m_memory) {
        auto release = reinterpret_cast<ReleaseQuellinMemoryInterfaceFunction>(
            resolveSymbol(m_library, QStringLiteral("ReleaseQuellinMemoryInterface")));
        if (release)
            release(m_memory);
    }
    m_memory = nullptr;
}

ThreadedSimulator &QuellinTargetInterface::connectedCore()
{
    if (!m_core)
        throw HException("target interface not connected");
    return *m_core;
}

void QuellinTargetInterface::refreshHooks()
{
    if (m_core)
        m_hooks->refresh(m_core->runControl());
}

// Runs one operation on the core and reports its failure as HException with state set to Stopped.
// A refused read at 0x20000000 during go gives "Cannot run: the memory system refused the read of
// 0x20000000". The prefix is for such refusals only; a stop text left by the core is thrown as it
// stands.
template <typename Operation> void QuellinTargetInterface::guarded(const char *what, Operation operation)
{
    ThreadedSimulator &core = connectedCore();
    refreshHooks();
    try {
        operation(core);
    } catch (const MemoryError &e) {
        core.setRunning(false);
        state = Stopped;
        throw HException(std::string(what) + ": the memory system refused the " + (e.write ? "write to " : "read of ")
                         + hex(e.address));
    }
    // A run turns the event loop: a handler may have disconnected or reconnected the target, and the
    // core run on is gone then.
    if (m_core.get() != &core)
        return;
    const QString text = core.takeStopText();
    if (!text.isEmpty()) {
        state = Stopped;
        throw HException(text.toStdString());
    }
}

// connected is set last, so a failure at any step leaves the interface unconnected and connect can
// be called again. What a failed attempt left behind is released by the next call or by the
// destructor.
void QuellinTargetInterface::connect()
{
    if (connected)
        throw HException("target interface already connected");
    // Must come before m_library is replaced: the release function is looked up in the library
    // that made the object.
    releaseMemory();

    const QString file = projectProperty(QStringLiteral("arm_simulator_memory_simulation_filename"), true);
    if (file.isEmpty())
        throw HException("memory simulation filename project property not set");
    ModuleHandle library = loadLibrary(file);
    if (!library)
        throw HException("cannot access " + file.toStdString() + ": " + libraryError().toStdString());
    // The system never unloads a memory-simulation library: objects may still refer to its code.
    m_library = library;
    auto allocate = reinterpret_cast<AllocateQuellinMemoryInterfaceFunction>(
        resolveSymbol(m_library, QStringLiteral("AllocateQuellinMemoryInterface")));
    if (!allocate)
        throw HException("AllocateQuellinMemoryInterface not found in dll");
    m_memory = allocate();
    if (!m_memory)
        throw HException("AllocateQuellinMemoryInterface returned no memory interface");

    // The texts live as long as the memory object: the library may keep the pointers.
    m_parameters.clear();
    m_parameterPointers.clear();
    const QString parameter = projectProperty(QStringLiteral("arm_simulator_memory_simulation_parameter"), true);
    // Empty parts are dropped: "a;;b" gives a count of 2 and the pointers a, b and the closing
    // null, which the count leaves out.
    for (const QString &part : parameter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_parameters.push_back(part.toLatin1());
    for (const QByteArray &text : m_parameters)
        m_parameterPointers.push_back(text.constData());
    m_parameterPointers.push_back(nullptr);
    // Any text but "Little", an empty one included, means big-endian. The library and the core are
    // given the same answer.
    const bool littleEndian = projectProperty(QStringLiteral("arm_endian"), false) == QLatin1String("Little");
    if (!m_memory->init(littleEndian, int(m_parameters.size()), m_parameterPointers.data()))
        throw HException("unsupported memory simulation parameter");

    const unsigned architecture = lookUp(architectures, projectProperty(QStringLiteral("arm_architecture"), false));
    const unsigned coreType = lookUp(coreTypes, projectProperty(QStringLiteral("arm_core_type"), false));
    if (architecture == 6) {
        notCortexM = false;
        m_core = std::make_unique<CM3ThreadedSimulator>(*m_memory, registers());
    } else if (architecture >= 1 && architecture <= 3) {
        notCortexM = true;
        m_core = std::make_unique<ARMThreadedSimulator>(*m_memory, registers(), architecture, coreType);
    } else {
        throw HException("Unsupported ARM architecture");
    }
    m_core->setBigEndian(!littleEndian);
    takeDirectRegions();
    if (architecture == 6)
        m_core->setSystemControlReads(reinterpret_cast<QuellinSystemControlReadsFunction>(
            resolveSymbol(m_library, QStringLiteral("QuellinSystemControlReads"))));
    else
        m_core->setInterruptQuiet(reinterpret_cast<QuellinInterruptQuietFunction>(
            resolveSymbol(m_library, QStringLiteral("QuellinInterruptQuiet"))));
    guarded("Cannot reset", [](ThreadedSimulator &core) { core.reset(); });
    connected = true;
}

// Hands the core's directMemory the regions the library lists, if it exports the function at all.
// When setRegions refuses the list, the core is destroyed before the throw, so no half-prepared
// core stays behind for the methods that test only m_core.
void QuellinTargetInterface::takeDirectRegions()
{
    auto regions = reinterpret_cast<QuellinDirectRegionsFunction>(
        resolveSymbol(m_library, QStringLiteral("QuellinDirectRegions")));
    if (!regions)
        return;
    QuellinDirectRegion list[DirectMemory::maxRegions] = {};
    const int count = regions(m_memory, list, DirectMemory::maxRegions);
    const std::string refusal = m_core->directMemory().setRegions(list, count);
    if (!refusal.empty()) {
        m_core.reset();
        throw HException(refusal);
    }
}

// Only marks and stops: the core and the memory object stay until the next connect or the
// destructor, so a go still on the stack can finish with its core.
void QuellinTargetInterface::disconnect()
{
    if (!connected)
        throw HException("target interface not connected");
    connected = false;
    if (m_core)
        m_core->setRunning(false);
    state = Stopped;
}

std::uint32_t QuellinTargetInterface::executionCount()
{
    return m_core ? m_core->core().instructionCount : 0;
}

// The core is reset before the board's memory. guarded throws when there is no core, which is why
// m_core is used unchecked afterwards. The reset script comes last and so finds the running flag
// and state already set.
void QuellinTargetInterface::reset(bool stop, bool forLoader)
{
    guarded("Cannot reset", [](ThreadedSimulator &core) { core.reset(); });
    boardMemory(m_memory, m_core.get()).reset();
    m_core->setRunning(!stop);
    state = stop ? Stopped : Running;
    executeResetScript(forLoader);
}

// Does not return until the core stops, the run limit passes or an event handler replaces the
// core. The run is cut into slices of 5 ms; after each one that ends by its deadline, events are
// handled and the conditions for going on are checked again.
void QuellinTargetInterface::go()
{
    ThreadedSimulator &core = connectedCore();
    breakpointSet().clearHits();
    core.setRunning(true);
    if (!core.isRunning())
        return;
    state = Running;
    QElapsedTimer clock;
    clock.start();
    bool limitReached = false;
    bool replaced = false;
    guarded("Cannot run", [&](ThreadedSimulator &) {
        for (;;) {
            RunLimits limits;
            limits.deadline = std::chrono::steady_clock::now() + eventInterval;
            if (core.run(limits) != RunStop::Deadline)
                break;
            processEvents();
            // A negative limit means none. The clock is read only between slices, so a limit of
            // 100 ms is noticed at the first check after it has passed. The core is not stopped
            // here and state stays Running, which tells a timeout from a stop; RunLimit stops the
            // core afterwards.
            if (m_runLimit >= 0 && clock.elapsed() > m_runLimit) {
                limitReached = true;
                break;
            }
            // An event handler may have disconnected or reconnected the target, or changed the
            // breakpoints.
            if (m_core.get() != &core) {
                // Tested before core is used again, because the reference is dead once connect has
                // built another core.
                replaced = true;
                break;
            }
            if (!core.isRunning())
                break;
            refreshHooks();
        }
    });
    // The state of a connection made while this ran is that connection's own.
    if (!limitReached && !replaced)
        state = Stopped;
}

void QuellinTargetInterface::goFrom(std::uint32_t address)
{
    registers()->setPc(address);
    go();
}

void QuellinTargetInterface::step()
{
    guarded("Cannot single step", [](ThreadedSimulator &core) { core.step(); });
    if (!m_core->isRunning())
        state = Stopped;
}

// Only waits: nothing here advances the core itself, so a stop shows up through the handlers the
// event loop runs. Each pass sleeps 1 ms on top of handling events, so the wait can last longer
// than timeout milliseconds. With a timeout of 0 a running core gives false after one turn of
// events. No core counts as stopped.
bool QuellinTargetInterface::waitForStop(int, int timeout, int)
{
    if (!m_core || !m_core->isRunning())
        return true;
    for (int pass = 0; pass < timeout; ++pass) {
        processEvents();
        sleepMs(1);
        if (!m_core || !m_core->isRunning())
            return true;
    }
    processEvents();
    return false;
}

// Loads nest, and only the outermost one does work: two calls take the count from 0 to 1 to 2, and
// the second returns early. A failed load takes its count back, so the next attempt loads again.
void QuellinTargetInterface::loadLoader()
{
    if (projectProperty(QStringLiteral("arm_simulator_run_target_loader"), false) == QLatin1String("Yes")) {
        ARMTargetInterface::loadLoader();
        return;
    }
    int &nesting = loaderNestingCount();
    if (nesting++ > 0)
        return;
    try {
        loadOwnLoader();
    } catch (...) {
        --nesting;
        throw;
    }
}

void QuellinTargetInterface::loadOwnLoader()
{
    QString file = projectProperty(QStringLiteral("arm_target_flash_loader_file_path"), true);
    // No loader file is no error; m_loaderLoaded is not set and unloadLoader then has no reset to
    // make.
    if (file.isEmpty())
        return;
    // A path naming a missing .exe is turned to the .elf beside it: loader.exe becomes loader.elf.
    if (file.endsWith(QLatin1String(".exe")) && !QFileInfo::exists(file))
        file.replace(file.indexOf(QLatin1String(".exe")), 4, QStringLiteral(".elf"));
    ElfDwarfFile image{Path(file), false};
    download(&image, file, false);
    const QString type = projectProperty(QStringLiteral("arm_target_flash_loader_type"), false);
    if (type == QLatin1String("Comms Channel Loader") || type == QLatin1String("Fast Comms Channel Loader")) {
        std::unique_ptr<ARMChannelMemoryInterface> channel = createLoaderChannel(type, image);
        channel->init(image.entryPoint(), false, 0);
        channel->terminate();
        stop(false);
    } else if (type == QLatin1String("RAM Loader")) {
        loaderSymbolAddress(image, QStringLiteral("__comm_buffer_start__"));
        loaderSymbolAddress(image, QStringLiteral("__comm_buffer_end__"));
        std::unique_ptr<ARMChannelMemoryInterface> channel = createLoaderChannel(type, image);
        channel->init(image.entryPoint(), false, 0);
    }
    m_loaderLoaded = true;
}

// The reset belongs to the outermost unload alone. With a count of 2, a call only lowers it to 1;
// the next call finds 1, resets core and board if a loader was loaded and the project asks for it,
// and ends at 0. The count is lowered even when that reset throws, so the pairing with loadLoader
// holds.
void QuellinTargetInterface::unloadLoader()
{
    if (projectProperty(QStringLiteral("arm_simulator_run_target_loader"), false) == QLatin1String("Yes")) {
        ARMTargetInterface::unloadLoader();
        return;
    }
    int &nesting = loaderNestingCount();
    if (nesting == 1 && m_loaderLoaded) {
        m_loaderLoaded = false;
        if (projectProperty(QStringLiteral("arm_target_loader_reset_after_download"), false) == QLatin1String("Yes")) {
            try {
                guarded("Cannot reset", [](ThreadedSimulator &core) { core.reset(); });
                boardMemory(m_memory, m_core.get()).reset();
            } catch (...) {
                --nesting;
                throw;
            }
        }
    }
    if (nesting > 0)
        --nesting;
}

void QuellinTargetInterface::call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
                                  ESValue *arguments)
{
    // The hardware methods are defined for scripts shared with the JTAG targets; here they do nothing.
    if (callee->methodId >= FirstHardwareScriptMethod)
        return;
    ARMTargetInterface::call(context, callee, thisObject, argumentCount, arguments);
}

int QuellinTargetInterface::interruptCount()
{
    if (!m_core)
        return 0;
    return m_core->isARM() ? 2 : 2 + cm3ExternalInterrupts;
}

// An index out of range leaves number, name and label as they were; without a core the count is 0,
// so m_core is not null past this test. On a Cortex-M3 index 2 gives number 16, External
// Interrupt(0), and index 18 gives 32, External Interrupt(16).
void QuellinTargetInterface::interruptInfo(int index, int &number, QString &name, QString &label)
{
    if (index < 0 || index >= interruptCount())
        return;
    if (m_core->isARM()) {
        number = armInterrupts[index].number;
        name = QString::fromLatin1(armInterrupts[index].name);
    } else if (index < 2) {
        number = cm3Interrupts[index].number;
        name = QString::fromLatin1(cm3Interrupts[index].name);
    } else {
        number = index + 14;
        name = QStringLiteral("External Interrupt(%1)").arg(index - 2);
    }
    label = name;
}

void QuellinTargetInterface::raiseInterrupt(int number)
{
    if (m_core)
        m_core->raiseInterrupt(number);
}

// Memory ---------------------------------------------------------------------------------------------

namespace {

// After the debugger wrote memory the core fetches anew: its instruction queue may hold the words
// that were there before.
void refetch(ThreadedSimulator *core)
{
    // A core without such a queue, or no core, makes the cast give null and needs nothing done.
    // 0xFFFFFFFF is odd and so matches no instruction address, which keeps the next fetch from
    // passing for a continuation.
    if (auto *queue = dynamic_cast<ARMPrefetchSimulator *>(core)) {
        queue->expectedAddress = 0xFFFFFFFFu;
        queue->held = false;
    }
}

} // namespace

void QuellinTargetInterface::writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data)
{
    boardMemory(m_memory, m_core.get()).writeBytes(address, count, data);
    refetch(m_core.get());
}

void QuellinTargetInterface::readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data)
{
    boardMemory(m_memory, m_core.get()).readBytes(address, count, data);
}

void QuellinTargetInterface::programBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data, bool)
{
    QuellinMemoryInterface &memory = boardMemory(m_memory, m_core.get());
    memory.writeBytes(address, count, data);
    // Bytes the board did not take read back differently (the buffer starts as their complement).
    std::vector<std::uint8_t> back(count);
    for (std::uint32_t i = 0; i < count; ++i)
        back[i] = std::uint8_t(~data[i]);
    memory.readBytes(address, count, back.data());
    for (std::uint32_t i = 0; i < count; ++i)
        if (back[i] != data[i])
            throw HException("Memory write operation failed: the simulated memory did not take the byte at "
                             + hex(address + i));
}

void QuellinTargetInterface::eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *erasedStart,
                                        std::uint32_t *erasedCount)
{
    boardMemory(m_memory, m_core.get()).erase(address, count);
    if (erasedStart)
        *erasedStart = address;
    if (erasedCount)
        *erasedCount = count;
}

void QuellinTargetInterface::eraseAll()
{
    boardMemory(m_memory, m_core.get()).eraseAll();
}

void QuellinTargetInterface::writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values)
{
    QuellinMemoryInterface &memory = boardMemory(m_memory, m_core.get());
    for (std::uint32_t i = 0; i < count; ++i, address += 2)
        memory.write16(address, values[i]);
    refetch(m_core.get());
}

void QuellinTargetInterface::readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values)
{
    QuellinMemoryInterface &memory = boardMemory(m_memory, m_core.get());
    for (std::uint32_t i = 0; i < count; ++i, address += 2) {
        // 0xFEFE marks a halfword the memory refused. It is set again after a failed read, so
        // whatever the library may have put in value before giving up is not shown.
        std::uint16_t value = 0xFEFE;
        if (!memory.read16(address, &value))
            value = 0xFEFE;
        values[i] = value;
    }
}

void QuellinTargetInterface::writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values)
{
    for (std::uint32_t i = 0; i < count; ++i, address += 4)
        writeWord(address, values[i]);
}

void QuellinTargetInterface::readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values)
{
    for (std::uint32_t i = 0; i < count; ++i, address += 4)
        values[i] = std::uint32_t(readWord(address));
}

void QuellinTargetInterface::writeWord(std::uint32_t address, std::uint64_t value)
{
    boardMemory(m_memory, m_core.get()).write32(address, std::uint32_t(value));
    refetch(m_core.get());
}

std::uint64_t QuellinTargetInterface::readWord(std::uint32_t address)
{
    std::uint32_t value = 0xFEFEFEFEu;
    if (!boardMemory(m_memory, m_core.get()).read32(address, &value))
        value = 0xFEFEFEFEu;
    return value;
}

// Run control, breakpoints, debug channel --------------------------------------------------------------

bool QuellinTargetInterface::stop(bool)
{
    // Enough to end a run that go has in progress: called from an event handler, it makes go leave
    // its loop at the isRunning test.
    if (m_core)
        m_core->setRunning(false);
    state = Stopped;
    return true;
}

std::unique_ptr<ARMBreakpoint> QuellinTargetInterface::createBreakpoint(std::uint32_t address, std::uint32_t length,
                                                                        std::uint32_t dataValue, std::uint32_t dataMask,
                                                                        std::uint32_t count, std::uint32_t flags, bool)
{
    return std::make_unique<QuellinBreakpoint>(address, length, dataValue, dataMask, count, flags);
}

void QuellinTargetInterface::addBreakpoint(ARMBreakpoint *breakpoint)
{
    breakpointSet().add(breakpoint);
    refreshHooks();
}

void QuellinTargetInterface::removeBreakpoint(ARMBreakpoint *breakpoint)
{
    // Deleted by the set's ownership; one not in the set is not ours to delete.
    breakpointSet().take(breakpoint);
    refreshHooks();
}

// The words go over one at a time, and the core is single-stepped until the program has taken the
// previous one. The timeout covers the whole transfer, not each word, and is looked at after a
// step, so a full channel gets at least one step even with a timeout of 0.
void QuellinTargetInterface::writeDCC(std::uint32_t count, const std::uint32_t *words, int timeout, bool)
{
    ThreadedSimulator &core = connectedCore();
    if (!core.isARM())
        throw HException("The Cortex-M3 simulator has no debug comms channel");
    QElapsedTimer timer;
    timer.start();
    for (std::uint32_t i = 0; i < count; ++i) {
        while (core.toTargetFull()) {
            guarded("Cannot single step", [](ThreadedSimulator &c) { c.step(); });
            if (timer.elapsed() > timeout)
                throw HException("Write to Simulator debug comm port timed out");
        }
        core.putToTarget(words[i]);
    }
}

void QuellinTargetInterface::readDCC(std::uint32_t count, std::uint32_t *words, int timeout)
{
    ThreadedSimulator &core = connectedCore();
    if (!core.isARM())
        throw HException("The Cortex-M3 simulator has no debug comms channel");
    QElapsedTimer timer;
    timer.start();
    for (std::uint32_t i = 0; i < count; ++i) {
        while (!core.toHostFull()) {
            guarded("Cannot single step", [](ThreadedSimulator &c) { c.step(); });
            if (timer.elapsed() > timeout)
                throw HException("Read from Simulator debug comm port timed out");
        }
        words[i] = core.takeToHost();
    }
}

bool QuellinTargetInterface::dccDataAvailable()
{
    return m_core && m_core->toHostFull();
}

void QuellinTargetInterface::removeAllBreakpoints()
{
    breakpointSet().removeAll(true);
    refreshHooks();
    if (m_core)
        m_core->setRunning(false);
    // Back to 0 so that an endDebugAccess still to come does not start the core again.
    m_debugAccessCount = 0;
}

// Only an access that had to stop the core is counted; one that finds it already stopped adds
// nothing for endDebugAccess to resume.
TargetInterface::TargetState QuellinTargetInterface::beginDebugAccess()
{
    if (m_core && m_core->isRunning()) {
        stop(false);
        ++m_debugAccessCount;
    }
    return Stopped;
}

// Resumes when the last counted access ends. go runs the core inside this call, so it returns only
// when that run is over.
void QuellinTargetInterface::endDebugAccess(int)
{
    if (m_debugAccessCount > 0 && --m_debugAccessCount == 0)
        go();
}

// Says Stopped on each poll while the core is not running, not just once at the change; waiting
// channel data is announced only for a running core.
void QuellinTargetInterface::poll()
{
    if (!m_core || !m_core->isRunning())
        emit stateChanged(Stopped);
    else if (dccDataAvailable())
        emit commRXReady();
}

bool QuellinTargetInterface::interruptsEnabled()
{
    return m_core && m_core->interruptsEnabled();
}

void QuellinTargetInterface::setInterruptsEnabled(bool enabled)
{
    if (m_core)
        m_core->setInterruptsEnabled(enabled);
}

std::uint32_t QuellinTargetInterface::vectorCatch()
{
    return m_core ? m_core->vectorCatch() : 0;
}

void QuellinTargetInterface::setVectorCatch(std::uint32_t mask)
{
    if (m_core)
        m_core->setVectorCatch(mask);
}

std::uint32_t QuellinTargetInterface::caughtException()
{
    return m_core ? m_core->caughtException() : 0;
}

void QuellinTargetInterface::selectRegisterSet(int index)
{
    // The base class goes first, so that registers() already answers with the chosen set; the core
    // has to be given it or it would go on working on the old one.
    ARMTargetInterface::selectRegisterSet(index);
    if (m_core)
        m_core->setRegisters(registers());
}

// Answers for CP15 alone and ignores its two unnamed arguments. A request refused by the first
// test leaves value untouched; that test also keeps a negative crn out of the unsigned cast below.
bool QuellinTargetInterface::executeMRC(int coprocessor, int, int opcode2, int crn, int, std::uint32_t &value)
{
    if (coprocessor != 15 || crn < 0 || crn >= 16 || !m_core)
        return false;
    return m_core->readCP15(std::uint32_t(crn), std::uint32_t(opcode2), value);
}

namespace {

// Sets the run limit for one call and stops what still runs when the call ends.
class RunLimit
{
public:
    RunLimit(int &limit, ThreadedSimulator *core, int timeout) : m_limit(limit), m_core(core)
    {
        m_limit = timeout;
    }
    // Runs on an exception as well, so a limit cannot leak into a later go. It goes back to -1,
    // which go reads as no limit, and not to an earlier value, so two limits must not be nested.
    ~RunLimit()
    {
        m_limit = -1;
        if (m_core)
            m_core->setRunning(false);
    }

private:
    int &m_limit;
    ThreadedSimulator *m_core;
};

} // namespace

std::uint32_t QuellinTargetInterface::executeFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1,
                                                      std::uint32_t r2, std::uint32_t r3, std::uint32_t sp, int timeout)
{
    // Has to be a named object: it must live until the base class call returns, so that a go made
    // inside that call finds the limit.
    RunLimit limit(m_runLimit, m_core.get(), timeout);
    return ARMTargetInterface::executeFunction(address, r0, r1, r2, r3, sp, timeout);
}

bool QuellinTargetInterface::runToAddress(std::uint32_t address, int timeout)
{
    RunLimit limit(m_runLimit, m_core.get(), timeout);
    return ARMTargetInterface::runToAddress(address, timeout);
}

// Trace -------------------------------------------------------------------------------------------------

const ARMTargetTraceInterface::ExecutionCounts &QuellinTargetInterface::executionCounts()
{
    // The result is one member rebuilt by each call, so a reference kept by the caller shows the
    // newer counts after the next one.
    m_executionCounts.clear();
    if (m_core)
        for (const auto &entry : m_core->core().executionCounts)
            m_executionCounts.emplace_back(entry.first, entry.second);
    return m_executionCounts;
}

void QuellinTargetInterface::clearTrace()
{
    if (m_core)
        m_core->core().trace.clear();
}

void QuellinTargetInterface::setTraceEnabled(bool enabled)
{
    if (m_core)
        m_core->core().traceEnabled = enabled;
}

bool QuellinTargetInterface::traceEnabled()
{
    return m_core && m_core->core().traceEnabled;
}

void QuellinTargetInterface::setTraceWrap(bool wrap)
{
    if (m_core) {
        m_core->core().traceWrap = wrap;
        // The flag is a plain field, so the trace is told of the change by hand.
        m_core->core().trace.recheck();
    }
}

bool QuellinTargetInterface::traceWrap()
{
    return m_core && m_core->core().traceWrap;
}

std::vector<std::uint32_t> QuellinTargetInterface::trace()
{
    return m_core ? std::vector<std::uint32_t>(m_core->core().trace) : std::vector<std::uint32_t>{};
}
