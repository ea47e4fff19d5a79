#pragma once

#include "foundation/DebugModes.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>

class DebuggerBreakpoint;
class ExpressionType;
class Frame;
struct EvaluationContext;
class LoadFileInterface;
class MemoryDump;
class Path;
class ProjectElement;
class VariableLineReceiver;

// A processor exception that the target can stop on, with whether it is on by default.
using ExceptionEntry = QPair<QString, bool>;
using ExceptionList = QList<ExceptionEntry>;

// The debugger as the main window, the debugger windows and scripts see it: run control, stepping,
// call-stack frames, source and disassembly locations, registers, debug I/O and exception catching.
// Its debugMode is the kind of document a location is shown in.
class SymbolicDebuggerInterface : public QObject, public DebugModes
{
    Q_OBJECT

public:
    SymbolicDebuggerInterface() = default;
    ~SymbolicDebuggerInterface() override = default;

    // Call-stack frames of the last stop; frame 0 is the stopped core.
    virtual int numberOfFrames() = 0;
    virtual Frame *frame(int index) = 0;

    // Locations and listings.
    virtual QStringList instructionSetNames() { return QStringList(); }
    // "0x1000-0x11ff ARM": lower-case hexadecimal, the name after one blank when it is not null.
    virtual QString disassemblyRangeName(std::uint32_t start, std::uint32_t end, const QString &instructionSet);
    // Reads start and end back; the text after the first blank, a null string without one.
    virtual QString parseDisassemblyRangeName(const QString &name, std::uint32_t &start, std::uint32_t &end);
    virtual bool canLocateAddress(std::uint32_t) { return true; }
    virtual std::uint32_t subtractAddress(std::uint32_t a, std::uint32_t b) { return b > a ? 0 : a - b; }
    virtual std::uint32_t addAddress(std::uint32_t a, std::uint32_t b)
    {
        return a + b < a ? 0xFFFFFFFFu : a + b;
    }
    virtual void clearDisassemblyCache() = 0;
    virtual bool disassemble(debugMode mode, int argument, const QString &document, QStringList &lines) = 0;
    virtual void setCurrentAddress(std::uint32_t address) = 0;
    virtual void setCurrentRegisters(const std::uint32_t *values) = 0;
    virtual void refreshFrames() = 0;
    virtual bool disassembleRange(debugMode &mode, std::uint32_t address, QString &program, QString &document,
                                  QString &function, int &line) = 0;
    virtual bool disassembleAtFrame(debugMode &mode, Frame *frame, QString &program, QString &document,
                                    QString &function, int &line, std::uint32_t &pc) = 0;
    virtual bool setNextStatement(debugMode mode, int argument, const QString &path, int line) = 0;
    virtual QStringList programFiles() = 0;
    virtual QStringList sourceFiles() = 0;
    virtual QString addressText(std::uint32_t address) = 0;
    virtual std::uint32_t addressOfLine(debugMode mode, int argument, const QString &document, int line) = 0;
    virtual int lineOfAddress(debugMode mode, std::uint32_t address, QString &program, QString &document) = 0;
    virtual QString stoppedExceptionName() = 0;

    // Trace and execution counts: none unless a debugger has them.
    virtual bool hasExecutionCounts() { return false; }
    virtual void beginExecutionCounts() {}
    virtual bool nextExecutionCount(std::uint32_t &, std::uint32_t &, std::uint32_t &, QString &) { return false; }
    virtual bool hasTrace() { return false; }
    virtual void resetTrace() {}
    virtual void setTraceEnabled(bool) {}
    virtual bool traceEnabled() { return false; }
    virtual void setTraceWrap(bool) {}
    virtual bool traceWrap() { return false; }
    virtual void setTraceType(int) {}
    // The kind in force: 1 (instructions), 2 (jumps), 4 (breakpoints), 8 (cycles); 0 without trace.
    virtual int traceType() { return 0; }
    virtual void beginTrace() {}
    virtual bool nextTraceEntry(std::uint32_t &, std::uint32_t &, QString &) { return false; }

    // Target memory. There is one address space: the space argument is accepted and not used.
    virtual QStringList addressSpaces() { return QStringList(); }
    virtual std::uint32_t addressSpaceLimit(const QString &, std::uint32_t address) { return ~address; }
    // length / unitSize units to the receiver; by unit: one unit-wise read from the aligned address,
    // else the bytes read as a block and assembled in the target's byte order.
    virtual void readMemory(const QString &, std::uint32_t, std::uint32_t, int, bool, MemoryDump *) {}
    virtual int writeMemory(const QString &, std::uint32_t, std::uint32_t, const std::uint8_t *) { return 0; }
    virtual int readMemoryBlock(const QString &, std::uint32_t, std::uint32_t, std::uint8_t *) { return 0; }
    // Unit size 1, 2 or 4; false when nothing was written.
    virtual bool writeMemoryValue(const QString &, std::uint32_t, std::uint32_t, int) { return false; }

    // Interrupt processing of the target while it runs.
    virtual bool canControlInterrupts() { return false; }
    virtual void setInterruptsEnabled(bool) {}
    virtual bool interruptsEnabled() { return false; }

    // Starting, running and stepping.
    virtual bool setProjectOptions(ProjectElement *, const QString &) { return false; }
    virtual void startAt(std::uint32_t entryPoint, bool stopAtEntry) = 0;
    virtual void startPolling() {}
    // The debug session has ended: nothing is polled or stepped any more.
    virtual void endSession() {}
    virtual void go() = 0;
    virtual void stop() = 0;
    virtual bool stepInto(debugMode mode) = 0;
    virtual bool stepOver(debugMode mode) = 0;
    virtual bool stepOut(debugMode mode) = 0;
    // Runs until the address is reached (or another stop comes first); false without a target.
    virtual bool runToAddress(std::uint32_t) { return false; }
    // Whether go, stop, the steps and runToAddress have a target to drive.
    virtual bool hasRunControl() { return false; }

    // Expressions and variables.
    virtual bool evaluate(const EvaluationContext &context, const QString &name, const QString &expression,
                          VariableLineReceiver *builder) = 0;
    // As evaluate, but nothing is written to the target: an expression with side effects (a data tip
    // over "i++") reads only. False where a debugger cannot promise that.
    virtual bool evaluateReadOnly(const EvaluationContext &, const QString &, const QString &, VariableLineReceiver *)
    {
        return false;
    }
    virtual bool evaluateAddress(const EvaluationContext &context, const QString &expression, ExpressionType &out) = 0;
    // As evaluateAddress, but nothing is written to the target or the frame's registers ("i++" reads
    // only). False where a debugger cannot promise that.
    virtual bool evaluateAddressReadOnly(const EvaluationContext &, const QString &, ExpressionType &)
    {
        return false;
    }
    virtual void assignValue(const EvaluationContext &context, const QString &expression,
                             const ExpressionType &value) = 0;
    virtual void globals(Frame *frame, VariableLineReceiver *builder) = 0;
    virtual void locals(Frame *frame, VariableLineReceiver *builder) = 0;
    virtual void parameters(Frame *frame, VariableLineReceiver *builder) = 0;

    // Breakpoints; failures are DebuggerBreakpointFailure.
    virtual DebuggerBreakpoint *setLineBreakpoint(debugMode mode, const QString &text, const QString &path, int line,
                                                  bool internal, bool forceHardware, int argument,
                                                  std::uint32_t count) = 0;
    virtual DebuggerBreakpoint *setExpressionBreakpoint(const EvaluationContext &scope, const QString &expression,
                                                        std::uint32_t &length, int argument, bool autoDetect,
                                                        int accessType, int other, std::uint32_t count,
                                                        bool forceHardware, bool internal) = 0;
    virtual DebuggerBreakpoint *setDataBreakpoint(const EvaluationContext &scope, const QString &expression,
                                                  std::uint32_t &length, std::uint64_t dataMask,
                                                  std::uint64_t dataValue, bool autoDetect, int accessType,
                                                  int argument, int comparison, std::uint32_t count) = 0;
    virtual void removeAllBreakpoints() = 0;
    // Takes a breakpoint of the target's set out and deletes it.
    virtual void removeBreakpoint(DebuggerBreakpoint *) {}
    virtual void chainBreakpoint(DebuggerBreakpoint *, DebuggerBreakpoint *) {}
    // False when the line has no code; else the user breakpoint at its first address, or null.
    virtual bool findBreakpoint(debugMode, int, const QString &, int, DebuggerBreakpoint *&) { return false; }
    // The first breakpoint hit at the last stop; null when none.
    virtual DebuggerBreakpoint *hitBreakpoint() { return nullptr; }

    // Registers.
    virtual int registerByteSize() { return 4; }
    virtual QStringList registerNames() { return QStringList(); }
    virtual QStringList registerGroupNames() = 0;
    virtual void registerGroup(Frame *frame, const QString &group, VariableLineReceiver *builder) = 0;
    virtual int registerNumberOfName(const QString &name) = 0;
    // isRegister false: number is the address of a memory-mapped register of accessSize bytes.
    virtual bool readRegister(Frame *frame, std::uint32_t number, int accessSize, bool isRegister,
                              std::uint64_t &value) = 0;
    virtual bool writeRegister(Frame *frame, std::uint32_t number, int accessSize, std::uint64_t value,
                               bool isRegister) = 0;

    // Debug I/O and exception catching.
    virtual void setUpDebugComms(const Path &program, LoadFileInterface *image) = 0;
    virtual QStringList exceptionSetNames() = 0;
    virtual ExceptionList exceptionSet(int index) = 0;
    virtual bool exceptionSetAvailable(int index) = 0;
    virtual void setExceptionBreak(const QString &name, bool enable) = 0;

public slots:
    virtual void targetCommRXReady() {}

signals:
    void packageloaded(const char *name);
    void packagedeleted(const char *name);
    void onBreakpoint();
    void onThrow(const char *type, const char *text, bool &handled);
    void debugMessage(const char *text);
    void onConnect();
    void onDisconnect();
    void onExit();
};

// The IDE's one debugger, set by the main window that makes it; null in programs without one.
extern SymbolicDebuggerInterface *theDebugger;
