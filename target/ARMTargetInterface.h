#pragma once

#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"

#include "debugger/base/ARMBreakpointSet.h"
#include "debugger/base/ARMRegisters.h"
#include "foundation/Path.h"

#include <QDateTime>

#include <functional>
#include <memory>

class ARMChannelMemoryInterface;
class ElfDwarfFile;

// The base of every ARM target (the JTAG hardware targets and the simulator): the target's own
// little-endian memory, three register sets, the breakpoint set, the loader program that download
// uses, the memory ranges of the project's memory map, function calls on the target and the ARM
// script methods.
//
// A subclass supplies the byte operations of its memory, connection and run control (connect,
// disconnect, reset, go, goFrom, step, waitForStop, stop, poll), breakpoints (createBreakpoint),
// host access (beginDebugAccess, endDebugAccess), the debug comms channel (writeDCC, readDCC,
// dccDataAvailable), interrupts while stepping and vector catching. It sets `connected` and
// `state`.
class ARMTargetInterface : public TargetInterface, public TargetMemoryInterface
{
    Q_OBJECT
    Q_PROPERTY(DebugInterfaceType debugInterfaceType READ debugInterfaceType WRITE setDebugInterfaceType)
    Q_PROPERTY(uint loaderEraseAllTimeout READ loaderEraseAllTimeout WRITE setLoaderEraseAllTimeout)

public:
    enum DebugInterfaceType { ARM7DI = 0, ARM7TDI = 1, ARM9TDI = 2, XScale = 3, XScale7BitIR = 4, ADIv5 = 5 };
    Q_ENUM(DebugInterfaceType)

    enum ARMScriptMethod : int {
        ScriptPeekWord = FirstARMScriptMethod, ScriptPokeWord, ScriptCommReadWord, ScriptCommWriteWord,
        ScriptExecuteFunction, ScriptSetRegister, ScriptGetRegister, ScriptRunToAddress,
        FirstHardwareScriptMethod
    };

    static constexpr int RegisterSetCount = 3;

    ARMTargetInterface(std::uint32_t capabilities, QObject *parent, const QString &name);
    ~ARMTargetInterface() override;

    // TargetInterface
    bool isConnected() const override { return connected; }
    TargetMemoryInterface *loaderMemoryInterface() override;
    TargetMemoryInterface *memoryInterface() override { return this; }
    ARMRegisters *registers() override { return currentRegisters; }
    void loadLoader() override;
    void unloadLoader() override;
    void defineScriptMethods(ESContext *context) override;
    bool executeResetScript(bool forLoader) override;
    // The script a reset runs: the loader reset script when asked for the loader and one is set,
    // else the reset script; empty for none.
    QString resetScript(bool forLoader);
    void bindToProject(ProjectElement *project, const QString &configuration) override;
    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    // TargetMemoryInterface: the ranges of the project's memory map, rebuilt when the file changed.
    const MemoryRangeList &memoryRanges() override;

    // Run control and breakpoints
    virtual bool stop(bool notify) = 0;
    // A new breakpoint of the kind the debug interface needs; the caller owns it.
    virtual std::unique_ptr<ARMBreakpoint> createBreakpoint(std::uint32_t address, std::uint32_t length,
                                                            std::uint32_t dataValue, std::uint32_t dataMask,
                                                            std::uint32_t count, std::uint32_t flags,
                                                            bool hardware) = 0;
    // The set takes ownership.
    virtual void addBreakpoint(ARMBreakpoint *breakpoint);
    // Takes it out of the set and the target and deletes it, also when taking it out fails.
    virtual void removeBreakpoint(ARMBreakpoint *breakpoint);
    virtual bool needsHardwareBreakpoint(std::uint32_t address, bool checkMemory);
    virtual void writeDCC(std::uint32_t count, const std::uint32_t *words, int timeout, bool noHandshake) = 0;
    virtual void readDCC(std::uint32_t count, std::uint32_t *words, int timeout) = 0;
    virtual void writeDCCBytes(std::uint32_t count, const std::uint8_t *bytes, int timeout, bool noHandshake);
    virtual void readDCCBytes(std::uint32_t count, std::uint8_t *bytes, int timeout);
    virtual bool dccDataAvailable() = 0;
    // Programs watchpoint unit `unit` of the core's EmbeddedICE; false when the target's debug port
    // has none, as on every target but the ARM7/ARM9 hardware targets.
    virtual bool setWatchpointUnit(int unit, std::uint32_t addressValue, std::uint32_t addressMask,
                                   std::uint32_t dataValue, std::uint32_t dataMask, std::uint32_t controlValue,
                                   std::uint32_t controlMask);
    virtual void removeAllBreakpoints();
    // Stops the target for host access; nests.
    virtual TargetState beginDebugAccess() = 0;
    // Undoes one beginDebugAccess: flag 1 lets the core run afterwards, flag 2 keeps it stopped.
    virtual void endDebugAccess(int flags) = 0;
    // Calls the function at address (bit 0: Thumb) with r0-r3 and sp (0xFFFFFFFF: the current sp) in
    // a fresh register set and returns its r0; throws when it does not return within timeout ms.
    virtual std::uint32_t executeFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1,
                                          std::uint32_t r2, std::uint32_t r3, std::uint32_t sp, int timeout);
    // Runs until the address is reached; false when it was not within timeout ms.
    virtual bool runToAddress(std::uint32_t address, int timeout);
    virtual void poll() = 0;
    virtual bool canDisableInterrupts() = 0;
    virtual bool interruptsEnabled() = 0;
    virtual void setInterruptsEnabled(bool enabled) = 0;
    virtual bool hasVectorCatch() = 0;
    virtual std::uint32_t vectorCatch() = 0;
    virtual void setVectorCatch(std::uint32_t mask) = 0;
    virtual std::uint32_t caughtException() = 0;
    virtual void selectRegisterSet(int index);
    // Removes the internal breakpoints only.
    virtual void clearBreakpoints();
    virtual bool executeMRRC(int coprocessor, int opcode, int crm, std::uint32_t &first, std::uint32_t &second);
    virtual bool executeMRC(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t &value);
    virtual bool executeMCRR(int coprocessor, int opcode, int crm, std::uint32_t first, std::uint32_t second);
    virtual bool executeMCR(int coprocessor, int opcode1, int opcode2, int crn, int crm, std::uint32_t value);

    // The loader channel for a loader type; the default asks the registered makers and throws for a
    // type without one.
    virtual std::unique_ptr<ARMChannelMemoryInterface> createLoaderChannel(const QString &type, ElfDwarfFile &image);

    // Selects the next register set and resets it; popRegisterSet goes back.
    void pushRegisterSet();
    void popRegisterSet();
    int registerSetIndex() const { return currentRegisterSetIndex; }
    ARMRegisters &registerSet(int index) { return registerSets[index]; }
    ARMBreakpointSet &breakpointSet() { return breakpoints; }
    ARMChannelMemoryInterface *loaderChannel() const { return m_loaderChannel.get(); }
    int loaderNesting() const { return m_loaderNesting; }
    TargetState targetState() const { return state; }

    uint loaderEraseAllTimeout() const { return m_loaderEraseAllTimeout; }
    void setLoaderEraseAllTimeout(uint timeout) { m_loaderEraseAllTimeout = timeout; }
    DebugInterfaceType debugInterfaceType() const { return m_debugInterfaceType; }
    void setDebugInterfaceType(DebugInterfaceType type) { m_debugInterfaceType = type; }
    QString debugHandlerFilePath() const;
    QString debugHandlerLoadAddress() const;

    // Symbol values of a loader image; throw "Cannot find <name> symbol in loader.".
    static std::uint32_t loaderSymbolAddress(ElfDwarfFile &image, const QString &name);
    // "__<section>_<which>__", else "__<section>_section_<which>__"; which is "start" or "end".
    static std::uint32_t loaderSectionBoundary(ElfDwarfFile &image, const QString &section, const QString &which);

    // Makers of loader channels by kind: "DORRAT RPC Loader", "RAM Loader" and "Comms Channel Loader"
    // (every other type; fast when the type text starts with "Fast").
    using LoaderChannelMaker = std::function<std::unique_ptr<ARMChannelMemoryInterface>(
        ARMTargetInterface &target, ElfDwarfFile &image, bool fast)>;
    static void registerLoaderChannel(const QString &kind, LoaderChannelMaker maker);

protected:
    // For a subclass that runs its own loader step in place of loadLoader and unloadLoader.
    int &loaderNestingCount() { return m_loaderNesting; }

    bool connected = false;
    TargetState state = Initial;

private:
    QString loaderResetScript(bool forLoader);
    bool callARMScriptMethod(ESContext *context, int method, int argumentCount, ESValue *arguments);
    std::uint32_t executeFunctionInNewSet(std::uint32_t address, std::uint32_t r0, std::uint32_t r1,
                                          std::uint32_t r2, std::uint32_t r3, std::uint32_t sp, int timeout);

    std::unique_ptr<ARMChannelMemoryInterface> m_loaderChannel;
    int m_loaderNesting = 0;
    Path m_memoryMapPath;
    QDateTime m_memoryMapModified;
    uint m_loaderEraseAllTimeout = 60000;
    DebugInterfaceType m_debugInterfaceType = ARM7TDI;
    ARMRegisters registerSets[RegisterSetCount];
    ARMRegisters *currentRegisters = &registerSets[0];
    int currentRegisterSetIndex = 0;
    ARMBreakpointSet breakpoints;
};
