#pragma once

#include "debugger/core/EvaluationContext.h"
#include "debugger/core/Frames.h"
#include "debugger/expression/ARMRegisterSet.h"
#include "debugger/core/SymbolicDebuggerInterface.h"

#include "debugger/expression/ExpressionTargetInterface.h"
#include "debuginfo/SourceAddressMap.h"
#include "foundation/Path.h"
#include "target/TargetInterface.h"

#include <QMap>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class ARMDwarfExpressionEvaluator;
class ARMInstructionSetDisassembler;
class ARMTargetInterface;
class ARMTargetTraceInterface;
struct DisassemblyBlock;
class DebuggerHost;
class ElfDwarfFile;
class ExpressionType;
class ARMBreakpoint;
class DebuggerBreakpoint;
class ExpressionTokenizer;
class TargetMemoryInterface;

// The debugger for ARM, Thumb and Cortex-M3 targets. It keeps no target of its own: every operation
// takes the host's current target, and works only when that is an ARM target. While the target runs
// a zero-interval timer polls it; the target's state changes drive the stop handling.
class ARMDebugger : public SymbolicDebuggerInterface
{
    Q_OBJECT

public:
    // Debug I/O transports of the program under debug.
    enum DebugIOMode { NoDebugIO = 0, BreakpointIO = 1, PolledIO = 2, CommsChannelIO = 3 };
    enum StepKind { NoStep = 0, StepIntoKind = 1, StepOverKind = 2 };
    // Run control of the program under debug. Idle: not started (or the session ended); Running:
    // resumed; StopRequested: a stop was asked for, and the program stays so until it is resumed;
    // Stopped: stopped for another reason; Stepping: a step runs (its stops inside the range go on);
    // Exited: the program ended through its exit request.
    enum class RunControlState { Idle, Running, StopRequested, Stopped, Stepping, Exited };
    Q_ENUM(RunControlState)
    // Request codes of the program that the debugger itself acts on.
    static constexpr std::uint32_t BreakRequestCode = 42;
    static constexpr std::uint32_t ExitRequestCode = 46;

    ARMDebugger();
    ~ARMDebugger() override;

    // The host the debugger asks; null (the default) means the installed one.
    void setHost(DebuggerHost *host) { m_host = host; }
    DebuggerHost *host() const;
    // The current target as an ARM target; null when there is none.
    ARMTargetInterface *target() const;

    // Frames
    int numberOfFrames() override { return m_frames.count(); }
    Frame *frame(int index) override { return m_frames.at(index); }
    void refreshFrames() override;
    void setCurrentRegisters(const std::uint32_t *values) override;
    void setCurrentAddress(std::uint32_t address) override;

    // Locations and listings
    QStringList instructionSetNames() override;
    void clearDisassemblyCache() override;
    bool disassemble(debugMode mode, int argument, const QString &document, QStringList &lines) override;
    bool disassembleRange(debugMode &mode, std::uint32_t address, QString &program, QString &document,
                          QString &function, int &line) override;
    bool disassembleAtFrame(debugMode &mode, Frame *frame, QString &program, QString &document, QString &function,
                            int &line, std::uint32_t &pc) override;
    bool setNextStatement(debugMode mode, int argument, const QString &path, int line) override;
    QStringList programFiles() override;
    QStringList sourceFiles() override;
    QString addressText(std::uint32_t address) override;
    std::uint32_t addressOfLine(debugMode mode, int argument, const QString &document, int line) override;
    int lineOfAddress(debugMode mode, std::uint32_t address, QString &program, QString &document) override;
    bool addressesForLine(debugMode mode, const QString &document, int line, std::vector<std::uint32_t> &out);
    bool firstAddressOfLine(debugMode mode, const QString &document, int line, std::uint32_t &address);
    int instructionSetAt(std::uint32_t address);
    // The static listing of a program file's bytes (the file disassembly views): [first, last] of the
    // bytes, the file's symbols giving the labels and the instruction set, its line table the source
    // lines. Each instruction line's address and size go into the table, its line counted from 1 over
    // the whole list.
    void disassembleRange(std::uint32_t first, std::uint32_t last, const std::uint8_t *bytes, bool bigEndian,
                          ElfDwarfFile *file, bool labels, bool source, QStringList &lines,
                          class LineAddressTable &table);
    // Locates an address in a document of the mode (falling back to disassembly).
    bool locate(debugMode &mode, std::uint32_t address, bool &thumb, QString &program, QString &document,
                QString &function, int &line);

    // Target memory, interrupts, trace and execution counts
    QStringList addressSpaces() override;
    std::uint32_t addressSpaceLimit(const QString &space, std::uint32_t address) override;
    void readMemory(const QString &space, std::uint32_t address, std::uint32_t length, int unitSize, bool byUnit,
                    MemoryDump *receiver) override;
    int writeMemory(const QString &space, std::uint32_t address, std::uint32_t length,
                    const std::uint8_t *bytes) override;
    int readMemoryBlock(const QString &space, std::uint32_t address, std::uint32_t length,
                        std::uint8_t *buffer) override;
    bool writeMemoryValue(const QString &space, std::uint32_t address, std::uint32_t value, int unitSize) override;
    bool canControlInterrupts() override;
    void setInterruptsEnabled(bool enabled) override;
    bool interruptsEnabled() override;
    bool hasTrace() override;
    int traceType() override;
    void resetTrace() override;
    void setTraceEnabled(bool enabled) override;
    bool traceEnabled() override;
    void setTraceWrap(bool wrap) override;
    bool traceWrap() override;
    void setTraceType(int) override {}
    void beginTrace() override;
    bool nextTraceEntry(std::uint32_t &address, std::uint32_t &value, QString &text) override;
    bool hasExecutionCounts() override { return true; }
    void beginExecutionCounts() override;
    bool nextExecutionCount(std::uint32_t &address, std::uint32_t &count, std::uint32_t &value,
                            QString &text) override;
    // The current target's trace, or null.
    ARMTargetTraceInterface *traceInterface() const;

    // Run control
    bool setProjectOptions(ProjectElement *project, const QString &configuration) override;
    void startAt(std::uint32_t entryPoint, bool stopAtEntry) override;
    void startPolling() override;
    void endSession() override;
    void go() override;
    void stop() override;
    bool stepInto(debugMode mode) override;
    bool stepOver(debugMode mode) override;
    bool stepOut(debugMode mode) override;
    bool runToAddress(std::uint32_t address) override;
    bool hasRunControl() override;

    // Expressions and variables
    bool evaluate(const EvaluationContext &context, const QString &name, const QString &expression,
                  VariableLineReceiver *builder) override;
    bool evaluateReadOnly(const EvaluationContext &context, const QString &name, const QString &expression,
                          VariableLineReceiver *builder) override;
    bool evaluateAddress(const EvaluationContext &context, const QString &expression, ExpressionType &out) override;
    bool evaluateAddressReadOnly(const EvaluationContext &context, const QString &expression,
                                 ExpressionType &out) override;
    void assignValue(const EvaluationContext &context, const QString &expression, const ExpressionType &value) override;
    void globals(Frame *frame, VariableLineReceiver *builder) override;
    void locals(Frame *frame, VariableLineReceiver *builder) override;
    void parameters(Frame *frame, VariableLineReceiver *builder) override;
    // The evaluator bound to the context's frame and scope; true when a source position gave the scope.
    bool setEvaluationContext(const EvaluationContext &context);
    // An integer, or a variable in memory: its address, and its size when size is 0.
    static bool valueAddressAndSize(const ExpressionType &value, std::uint64_t &address, std::uint32_t &size);

    // Breakpoints. The address of a function's body: the first row past its opening line (its
    // prologue); the entry itself when the line table shows none.
    std::uint32_t bodyAddress(std::uint32_t entry);
    std::unique_ptr<ARMBreakpoint> createTargetBreakpoint(bool autoDetect, int accessType, std::uint32_t address,
                                                          std::uint32_t length, std::uint32_t dataValue,
                                                          std::uint32_t dataMask, bool internal, std::uint32_t count,
                                                          bool forceHardware);
    DebuggerBreakpoint *setLineBreakpoint(debugMode mode, const QString &text, const QString &path, int line,
                                          bool internal, bool forceHardware, int argument,
                                          std::uint32_t count) override;
    DebuggerBreakpoint *setExpressionBreakpoint(const EvaluationContext &scope, const QString &expression,
                                                std::uint32_t &length, int argument, bool autoDetect, int accessType,
                                                int other, std::uint32_t count, bool forceHardware,
                                                bool internal) override;
    DebuggerBreakpoint *setDataBreakpoint(const EvaluationContext &scope, const QString &expression,
                                          std::uint32_t &length, std::uint64_t dataMask, std::uint64_t dataValue,
                                          bool autoDetect, int accessType, int argument, int comparison,
                                          std::uint32_t count) override;
    void removeAllBreakpoints() override;
    void removeBreakpoint(DebuggerBreakpoint *breakpoint) override;
    void chainBreakpoint(DebuggerBreakpoint *breakpoint, DebuggerBreakpoint *other) override;
    bool findBreakpoint(debugMode mode, int argument, const QString &document, int line,
                        DebuggerBreakpoint *&out) override;
    DebuggerBreakpoint *hitBreakpoint() override;

    // Registers
    int registerByteSize() override { return 4; }
    QStringList registerNames() override;
    QStringList registerGroupNames() override;
    void registerGroup(Frame *frame, const QString &group, VariableLineReceiver *builder) override;
    int registerNumberOfName(const QString &name) override;
    bool readRegister(Frame *frame, std::uint32_t number, int accessSize, bool isRegister,
                      std::uint64_t &value) override;
    bool writeRegister(Frame *frame, std::uint32_t number, int accessSize, std::uint64_t value,
                       bool isRegister) override;

    // Debug I/O and exceptions. Setting up a program on an ADIv5 target also turns halting debug on
    // where it is off (the key and C_DEBUGEN in DHCSR), as a probe does on connecting: the program's
    // debug I/O requests stop the core only then.
    void setUpDebugComms(const Path &program, LoadFileInterface *image) override;
    static constexpr std::uint32_t dhcsrAddress = 0xE000EDF0;
    static constexpr std::uint32_t dhcsrDebugEnable = 0xA05F0001;
    QStringList exceptionSetNames() override;
    ExceptionList exceptionSet(int index) override;
    bool exceptionSetAvailable(int index) override;
    void setExceptionBreak(const QString &name, bool enable) override;
    QString stoppedExceptionName() override;

    // State, for the host and tests.
    int debugIOMode() const { return m_ioMode; }
    std::uint32_t controlWordAddress() const { return m_controlWord; }
    std::uint32_t parameterBlockAddress() const { return m_parameterBlock; }
    int stepKind() const
    {
        return m_runControl != RunControlState::Stepping ? NoStep : m_stepInto ? StepIntoKind : StepOverKind;
    }
    RunControlState runControlState() const { return m_runControl; }
    // The one place the run-control state changes; each change is signalled. A change the table
    // does not list is a fault of the caller: it is reported with qWarning and not made.
    void changeRunControlState(RunControlState next);
    static bool isRunControlChange(RunControlState from, RunControlState to);
    static const char *runControlStateName(RunControlState state);
    std::uint32_t stepRangeStart() const { return m_stepStart; }
    std::uint32_t stepRangeEnd() const { return m_stepEnd; }
    debugMode lastLocationMode() const { return m_lastMode; }
    int currentInstructionSet() const { return m_instructionSet; }
    ElfDwarfFile *programFile() const { return m_program; }
    ARMDwarfExpressionEvaluator *evaluator() const { return m_evaluator.get(); }
    QTimer *pollTimer() { return &m_pollTimer; }
    bool stopRequested() const { return m_runControl == RunControlState::StopRequested; }

signals:
    void runControlStateChanged(ARMDebugger::RunControlState state);

public slots:
    void targetStateChanged(const TargetInterface::TargetState &state);
    void targetCommRXReady() override;
    void handleDebugIO(unsigned long code);
    void poll();

private:
    enum class IORequest { None, Break, Exit, Served };

    void handleStop();
    // Resumes the target; with the step range, plants the step's breakpoints first.
    void resume(bool useRange);
    // False when the program is in no state to step from (running, or ended).
    bool startStep(int kind);
    // A step ends (or is given up): the program is stopped, running on, or back to idle.
    void endStep(RunControlState next);
    // A stop outside the step range in another row of the step's line: the range becomes that row.
    bool continuesStepLine(std::uint32_t pc);
    bool addInternalBreakpoint(ARMTargetInterface *target, std::uint32_t address, bool thumb);
    bool runToInternalBreakpoint(ARMTargetInterface *target, std::uint32_t address, bool thumb);
    void plantStep(ARMTargetInterface *target, const ARMRegisters &registers, std::uint32_t pc,
                   const std::uint8_t *code, std::uint32_t codeSize, bool bigEndian, bool stepInto);
    void placeTemporaryBreakpoint(ARMTargetInterface *target, std::uint32_t address, bool thumb);

    IORequest checkBreakpointRequest(ARMTargetInterface *target);
    void servicePolledControlWord(ARMTargetInterface *target);
    void serveCommsChannelRequest(ARMTargetInterface *target);
    int availableExceptionSet();

    void unwind();
    std::unique_ptr<Frame> frameInformationStep(const Frame &frame);
    std::unique_ptr<Frame> exceptionHandlerStep(const Frame &frame);
    std::unique_ptr<Frame> cortexMExceptionStep(const Frame &frame, std::uint32_t stack);
    static void returnThroughLinkRegister(Frame &frame);

    DisassemblyBlock *findBlock(std::uint32_t address, int instructionSet);
    DisassemblyBlock *buildBlock(const QString &document);
    bool buildMixedText(const QString &file, QStringList &text);
    void listing(std::uint32_t start, std::uint32_t end, const std::uint8_t *code, int &instructionSet,
                 bool bigEndian, const QString &document, QStringList &text, SourceAddressMap *map,
                 bool showLabels, bool showAddress, bool showSource);
    QString instructionText(std::uint32_t address, const std::uint8_t *code, std::uint32_t available,
                            bool bigEndian, bool thumb, unsigned &size, bool &known, std::uint32_t &destination);

    // The instruction text of a trace or execution-count address (bit 0: Thumb) from the program's
    // sections; false when no section holds it.
    bool tracedInstructionText(std::uint32_t address, QString &text);

    void writeBackFrameRegisters();
    void reportVariables(int which, Frame *frame, VariableLineReceiver *builder);
    ARMBreakpoint *addToTarget(std::unique_ptr<ARMBreakpoint> breakpoint);

    void addStatusRegister(const QString &name, const QString &expression, std::uint32_t value, int number,
                           VariableLineReceiver *builder);

    // The evaluator's view of the current target's memory.
    class TargetMemory : public ExpressionTargetInterface
    {
    public:
        explicit TargetMemory(ARMDebugger &debugger) : m_debugger(debugger) {}
        bool readMemory(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) override;
        bool writeMemory(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) override;

    private:
        ARMDebugger &m_debugger;
    };

    DebuggerHost *m_host = nullptr;
    TargetMemory m_targetMemory{*this};
    Frames m_frames;
    int m_instructionSet = 1;
    std::vector<std::unique_ptr<DisassemblyBlock>> m_blocks;
    debugMode m_lastMode = SourceMode;
    std::unique_ptr<ExpressionTokenizer> m_tokenizer;
    std::unique_ptr<ARMDwarfExpressionEvaluator> m_evaluator;
    RunControlState m_runControl = RunControlState::Idle;
    bool m_stepInto = false;
    std::uint32_t m_stepStart = 0;
    std::uint32_t m_stepEnd = 0;
    // The source line a source step started on, and the stack pointer of its frame: a stop in another
    // row of the same line in the same frame goes on stepping.
    Path m_stepFile;
    int m_stepLine = 0;
    std::uint32_t m_stepSp = 0;
    QMap<QString, QStringList> m_mixedListings;
    int m_ioMode = NoDebugIO;
    std::uint32_t m_controlWord = 0;
    std::uint32_t m_parameterBlock = 0;
    ElfDwarfFile *m_program = nullptr;
    Path m_programPath;
    SourceAddressMap m_mixedMap;
    QTimer m_pollTimer;
    std::unique_ptr<ARMInstructionSetDisassembler> m_disassembler;
    ExceptionList m_armExceptions;
    ExceptionList m_cortexExceptions;
    Frame *m_contextFrame = nullptr;
    ARMRegisterSet m_frameRegisters;
    // Set while a read-only evaluation runs: the evaluator's writes to memory are refused and its
    // register changes not written back.
    bool m_readOnlyEvaluation = false;
};
