#pragma once

#include "target/ARMTargetInterface.h"
#include "target/sim/QuellinETMSimulation.h"

#include "debugger/base/ARMTargetTraceInterface.h"
#include "foundation/Process.h"

#include <memory>
#include <vector>

class BreakpointSetHooks;
class QuellinMemoryInterface;
class ThreadedSimulator;

// The "ARM Simulator" target: an ARM7/ARM9 or Cortex-M3 core simulated on the host, over the memory
// of a board that a memory-simulation library supplies (named by the project). The simulation runs
// inside go, on the caller's thread, and keeps the event loop turning.
class QuellinTargetInterface : public ARMTargetInterface, public ARMTargetTraceInterface, public QuellinETMSimulation
{
    Q_OBJECT

public:
    explicit QuellinTargetInterface(QObject *parent = nullptr);
    ~QuellinTargetInterface() override;

    // TargetInterface
    void connect() override;
    void disconnect() override;
    std::uint32_t executionCount() override;
    void reset(bool stop, bool forLoader) override;
    void go() override;
    void goFrom(std::uint32_t address) override;
    void step() override;
    bool waitForStop(int mode, int timeout, int flag) override;
    void loadLoader() override;
    void unloadLoader() override;
    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;
    int interruptCount() override;
    void interruptInfo(int index, int &number, QString &name, QString &label) override;

    // TargetMemoryInterface: straight to the library, past the core and the breakpoints.
    void writeBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data) override;
    void readBytes(std::uint32_t address, std::uint32_t count, std::uint8_t *data) override;
    // A download's write, read back: a piece the board did not take fails the download.
    void programBytes(std::uint32_t address, std::uint32_t count, const std::uint8_t *data, bool last) override;
    void eraseBytes(std::uint32_t address, std::uint32_t count, std::uint32_t *erasedStart,
                    std::uint32_t *erasedCount) override;
    void eraseAll() override;
    void writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values) override;
    void readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values) override;
    void writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) override;
    void readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values) override;
    void writeWord(std::uint32_t address, std::uint64_t value) override;
    std::uint64_t readWord(std::uint32_t address) override;

    // ARMTargetInterface
    bool stop(bool notify) override;
    std::unique_ptr<ARMBreakpoint> createBreakpoint(std::uint32_t address, std::uint32_t length,
                                                    std::uint32_t dataValue, std::uint32_t dataMask,
                                                    std::uint32_t count, std::uint32_t flags,
                                                    bool hardware) override;
    void addBreakpoint(ARMBreakpoint *breakpoint) override;
    void removeBreakpoint(ARMBreakpoint *breakpoint) override;
    void writeDCC(std::uint32_t count, const std::uint32_t *words, int timeout, bool noHandshake) override;
    void readDCC(std::uint32_t count, std::uint32_t *words, int timeout) override;
    bool dccDataAvailable() override;
    void removeAllBreakpoints() override;
    TargetState beginDebugAccess() override;
    void endDebugAccess(int flags) override;
    void poll() override;
    bool canDisableInterrupts() override { return true; }
    bool interruptsEnabled() override;
    void setInterruptsEnabled(bool enabled) override;
    bool hasVectorCatch() override { return true; }
    std::uint32_t vectorCatch() override;
    void setVectorCatch(std::uint32_t mask) override;
    std::uint32_t caughtException() override;
    void selectRegisterSet(int index) override;
    bool executeMRC(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t &value) override;
    // The run inside go gives up after timeout ms (the core stays marked running for waitForStop);
    // whatever still runs afterwards is stopped.
    std::uint32_t executeFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1, std::uint32_t r2,
                                  std::uint32_t r3, std::uint32_t sp, int timeout) override;
    bool runToAddress(std::uint32_t address, int timeout) override;

    // ARMTargetTraceInterface
    const ExecutionCounts &executionCounts() override;
    void clearTrace() override;
    void setTraceEnabled(bool enabled) override;
    bool traceEnabled() override;
    void setTraceWrap(bool wrap) override;
    bool traceWrap() override;
    std::vector<std::uint32_t> trace() override;

    // The core; null before the first connect.
    ThreadedSimulator *core() const { return m_core.get(); }
    QuellinMemoryInterface *memory() const { return m_memory; }

public slots:
    // ARM core: 0 IRQ, 1 FIQ; Cortex-M3: the exception number to make pending.
    void raiseInterrupt(int number) override;

private:
    void releaseMemory();
    ThreadedSimulator &connectedCore();
    // Runs one core operation, turning a refused access outside an instruction into HException.
    template <typename Operation> void guarded(const char *what, Operation operation);
    void loadOwnLoader();
    // The run's filter and data hooks from the breakpoints as they are now.
    void refreshHooks();
    void takeDirectRegions();

    std::unique_ptr<ThreadedSimulator> m_core;
    std::unique_ptr<BreakpointSetHooks> m_hooks;
    QuellinMemoryInterface *m_memory = nullptr;
    ModuleHandle m_library = nullptr;
    std::vector<QByteArray> m_parameters;
    std::vector<const char *> m_parameterPointers;
    bool m_loaderLoaded = false;
    bool m_ownLoaderStep = false;
    ExecutionCounts m_executionCounts;
    std::uint32_t m_debugAccessCount = 0;
    // Milliseconds a run inside go may take; negative: no limit.
    int m_runLimit = -1;
};
