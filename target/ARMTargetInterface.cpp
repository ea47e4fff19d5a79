#include "target/ARMTargetInterface.h"

#include "target/ARMChannelMemoryInterface.h"
#include "target/ARMCommsChannelMemoryInterface.h"
#include "target/ARMRAMChannelMemoryInterface.h"
#include "target/ARM_DORRAT_RPC_MemoryInterface.h"
#include "target/ScriptMethodRow.h"

#include "build/ARMBuildSystem.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/MemoryMap.h"
#include "foundation/HException.h"
#include "script/ESContext.h"

#include <QFileInfo>
#include <QHash>
#include <QMetaEnum>

#include <algorithm>

namespace {

constexpr ScriptMethodRow armMethods[] = {
    {"peekWord", 1, ARMTargetInterface::ScriptPeekWord},
    {"pokeWord", 2, ARMTargetInterface::ScriptPokeWord},
    {"commReadWord", 0, ARMTargetInterface::ScriptCommReadWord},
    {"commWriteWord", 1, ARMTargetInterface::ScriptCommWriteWord},
    {"executeFunction", 3, ARMTargetInterface::ScriptExecuteFunction},
    {"setRegister", 2, ARMTargetInterface::ScriptSetRegister},
    {"getRegister", 1, ARMTargetInterface::ScriptGetRegister},
    {"runToAddress", 2, ARMTargetInterface::ScriptRunToAddress},
};

// The loader kinds every ARM target knows; a target class may register others or replace these.
QHash<QString, ARMTargetInterface::LoaderChannelMaker> standardLoaderChannels()
{
    QHash<QString, ARMTargetInterface::LoaderChannelMaker> makers;
    makers.insert(QStringLiteral("Comms Channel Loader"), [](ARMTargetInterface &target, ElfDwarfFile &, bool fast) {
        return std::unique_ptr<ARMChannelMemoryInterface>(
            std::make_unique<ARMCommsChannelMemoryInterface>(target, fast));
    });
    makers.insert(QStringLiteral("RAM Loader"), [](ARMTargetInterface &target, ElfDwarfFile &image, bool) {
        const std::uint32_t start =
            ARMTargetInterface::loaderSymbolAddress(image, QStringLiteral("__comm_buffer_start__"));
        const std::uint32_t end = ARMTargetInterface::loaderSymbolAddress(image, QStringLiteral("__comm_buffer_end__"));
        return std::unique_ptr<ARMChannelMemoryInterface>(ARMRAMChannelMemoryInterface::fromBounds(start, end, target));
    });
    makers.insert(QStringLiteral("DORRAT RPC Loader"), [](ARMTargetInterface &target, ElfDwarfFile &image, bool) {
        return std::unique_ptr<ARMChannelMemoryInterface>(
            std::make_unique<ARM_DORRAT_RPC_MemoryInterface>(image, target));
    });
    return makers;
}

QHash<QString, ARMTargetInterface::LoaderChannelMaker> &loaderChannelMakers()
{
    static QHash<QString, ARMTargetInterface::LoaderChannelMaker> makers = standardLoaderChannels();
    return makers;
}

bool isARMBuildSystem()
{
    return dynamic_cast<ARMBuildSystem *>(theBuildSystem) != nullptr;
}

std::string withCause(const char *what, const HException &e)
{
    return std::string(what) + e.message();
}

} // namespace

ARMTargetInterface::ARMTargetInterface(std::uint32_t capabilities, QObject *parent, const QString &name)
    : TargetInterface(capabilities, parent, name), TargetMemoryInterface(false, 4, false)
{
    setPropertyInfo(QStringLiteral("debugInterfaceType"),
                    {QStringLiteral("Target"), QStringLiteral("Debug Interface Type"),
                     QStringLiteral("The type of debug interface the target has."), QString(), QString()});
    setPropertyInfo(QStringLiteral("loaderEraseAllTimeout"),
                    {QStringLiteral("Loader"), QStringLiteral("Erase All Timeout"),
                     QStringLiteral("The timeout period for an erase all operation in milliseconds."), QString(),
                     QStringLiteral("milliseconds")});
}

ARMTargetInterface::~ARMTargetInterface()
{
    // the subclass that planted them is gone already: nothing is left to take them out of
    breakpoints.discardAll();
}

TargetMemoryInterface *ARMTargetInterface::loaderMemoryInterface()
{
    if (m_loaderChannel)
        return m_loaderChannel.get();
    return this;
}

const MemoryRangeList &ARMTargetInterface::memoryRanges()
{
    const QString file = memoryMapFilePath();
    if (file.isEmpty()) {
        m_ranges.clear();
        m_memoryMapPath = Path();
        return m_ranges;
    }
    const Path path(file);
    const QDateTime modified = path.lastModified();
    if (!m_ranges.empty() && path == m_memoryMapPath && modified == m_memoryMapModified)
        return m_ranges;
    m_ranges.clear();
    std::shared_ptr<MemoryMap> map = cachedMemoryMap(path);
    if (!map)
        throw HException("cannot load memory map file: " + file.toStdString());
    QList<MemoryMapElement *> segments;
    map->memorySegments(segments, false);
    for (const MemoryMapElement *segment : segments) {
        const std::uint32_t kind = segment->isReadOnlyAccess() ? MemoryRange::ReadOnly
                                   : segment->isNoAccess()     ? MemoryRange::NoAccess
                                                               : MemoryRange::ReadWrite;
        const std::uint32_t size = segment->size();
        if (size == 0)
            continue;
        // a segment that runs past the top of the address space ends there rather than wrapping
        const std::uint64_t last = std::uint64_t(segment->address()) + size - 1;
        addRange(m_ranges, segment->address(), std::uint32_t(std::min<std::uint64_t>(last, 0xFFFFFFFFu)), kind, true);
    }
    m_memoryMapPath = path;
    m_memoryMapModified = modified;
    return m_ranges;
}

void ARMTargetInterface::bindToProject(ProjectElement *project, const QString &configuration)
{
    TargetInterface::bindToProject(project, configuration);
    if (isARMBuildSystem()) {
        const QString text = projectProperty(QStringLiteral("arm_target_debug_interface_type"), false);
        if (!text.isEmpty()) {
            // exactly one of the six names; anything else (also a scoped name) is ARM7TDI
            const QMetaEnum types = QMetaEnum::fromType<DebugInterfaceType>();
            m_debugInterfaceType = ARM7TDI;
            for (int i = 0; i < types.keyCount(); ++i)
                if (text == QLatin1String(types.key(i)))
                    m_debugInterfaceType = DebugInterfaceType(types.value(i));
        }
    }
    notCortexM = m_debugInterfaceType != ADIv5;
}

// The loader reset script when asked for the loader, one is set and there is a loader; else empty.
QString ARMTargetInterface::loaderResetScript(bool forLoader)
{
    if (!forLoader || !isARMBuildSystem())
        return QString();
    const QString script = projectProperty(QStringLiteral("target_loader_reset_script"), false);
    if (script.isEmpty() || projectProperty(QStringLiteral("arm_target_flash_loader_file_path"), true).isEmpty())
        return QString();
    return script;
}

bool ARMTargetInterface::executeResetScript(bool forLoader)
{
    const QString script = loaderResetScript(forLoader);
    if (!script.isEmpty()) {
        emit message(QStringLiteral("Executing loader reset script ") + script);
        return runTargetScript(loadTargetScript() + QLatin1Char('\n') + script);
    }
    return TargetInterface::executeResetScript(false);
}

QString ARMTargetInterface::resetScript(bool forLoader)
{
    const QString script = loaderResetScript(forLoader);
    return script.isEmpty() ? projectProperty(QStringLiteral("target_reset_script"), false) : script;
}

void ARMTargetInterface::registerLoaderChannel(const QString &kind, LoaderChannelMaker maker)
{
    loaderChannelMakers().insert(kind, std::move(maker));
}

std::unique_ptr<ARMChannelMemoryInterface> ARMTargetInterface::createLoaderChannel(const QString &type,
                                                                                  ElfDwarfFile &image)
{
    QString kind = type;
    if (type != QLatin1String("DORRAT RPC Loader") && type != QLatin1String("RAM Loader"))
        kind = QStringLiteral("Comms Channel Loader");
    auto it = loaderChannelMakers().constFind(kind);
    if (it == loaderChannelMakers().constEnd())
        throw HException("Loader type " + type.toStdString() + " is not supported");
    return (*it)(*this, image, type.startsWith(QLatin1String("Fast")));
}

void ARMTargetInterface::loadLoader()
{
    if (m_loaderNesting++ > 0)
        return;
    try {
        QString file = projectProperty(QStringLiteral("arm_target_flash_loader_file_path"), true);
        if (file.isEmpty()) {
            beginDebugAccess();
            return;
        }
        if (file.endsWith(QLatin1String(".exe")) && !QFileInfo::exists(file))
            file = file.left(file.size() - 4) + QStringLiteral(".elf");
        ElfDwarfFile image{Path(file), false};
        if (!(state == Stopped && currentRegisters->pc() == 0))
            reset(true, true);
        const QString type = projectProperty(QStringLiteral("arm_target_flash_loader_type"), false);
        const QString parameterText = projectProperty(QStringLiteral("arm_target_loader_parameter"), false);
        bool hasParameter = !parameterText.isEmpty();
        std::uint32_t parameter = 0;
        if (hasParameter) {
            bool ok = false;
            parameter = parameterText.trimmed().toUInt(&ok, 0);
            if (!ok)
                throw HException("Invalid loader parameter " + parameterText.toStdString());
        }
        std::unique_ptr<ARMChannelMemoryInterface> channel = createLoaderChannel(type, image);
        const QString first = projectProperty(QStringLiteral("arm_target_loader_first_program_section"), false);
        if (!first.isEmpty()) {
            QString last = projectProperty(QStringLiteral("arm_target_loader_last_program_section"), false);
            if (last.isEmpty())
                last = first;
            const std::uint32_t start = loaderSectionBoundary(image, first, QStringLiteral("start"));
            const std::uint32_t end = loaderSectionBoundary(image, last, QStringLiteral("end"));
            channel->setProtectedRange(start, end);
        }
        download(&image, file, false);
        if (!verify(&image, file))
            throw HException("Loader verify failed");
        channel->init(image.entryPoint(), hasParameter, parameter);
        m_loaderChannel = std::move(channel);
    } catch (...) {
        --m_loaderNesting;
        throw;
    }
}

void ARMTargetInterface::unloadLoader()
{
    try {
        if (m_loaderNesting == 1) {
            if (m_loaderChannel) {
                m_loaderChannel->terminate();
                if (projectProperty(QStringLiteral("arm_target_loader_reset_after_download"), false)
                    == QLatin1String("Yes"))
                    reset(true, false);
                else
                    stop(true);
                m_loaderChannel->flushProtectedRange();
                m_loaderChannel.reset();
            } else {
                endDebugAccess(0);
            }
        }
    } catch (...) {
        m_loaderChannel.reset();
        if (m_loaderNesting > 0)
            --m_loaderNesting;
        throw;
    }
    if (m_loaderNesting > 0)
        --m_loaderNesting;
}

void ARMTargetInterface::addBreakpoint(ARMBreakpoint *breakpoint)
{
    std::unique_ptr<ARMBreakpoint> owned(breakpoint);
    beginDebugAccess();
    breakpoints.add(owned.release());
    endDebugAccess(0);
}

void ARMTargetInterface::removeBreakpoint(ARMBreakpoint *breakpoint)
{
    std::unique_ptr<ARMBreakpoint> owned = breakpoints.take(breakpoint);
    if (!owned)
        return;
    beginDebugAccess();
    try {
        owned->remove();
    } catch (...) {
        endDebugAccess(0);
        throw;
    }
    endDebugAccess(0);
}

bool ARMTargetInterface::setWatchpointUnit(int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                           std::uint32_t, std::uint32_t)
{
    return false;
}

bool ARMTargetInterface::needsHardwareBreakpoint(std::uint32_t address, bool checkMemory)
{
    if (!checkMemory)
        return true;
    const MemoryRange *range = findRange(memoryRanges(), address);
    return !range || range->kind != MemoryRange::ReadWrite;
}

void ARMTargetInterface::writeDCCBytes(std::uint32_t count, const std::uint8_t *bytes, int timeout, bool noHandshake)
{
    const std::uint32_t words = (count + 3) / 4;
    std::vector<std::uint32_t> packed(words, 0);
    for (std::uint32_t i = 0; i < count; ++i)
        packed[i / 4] |= std::uint32_t(bytes[i]) << (8 * (i % 4));
    if (words)
        writeDCC(words, packed.data(), timeout, noHandshake);
}

void ARMTargetInterface::readDCCBytes(std::uint32_t count, std::uint8_t *bytes, int timeout)
{
    const std::uint32_t words = (count + 3) / 4;
    std::vector<std::uint32_t> packed(words, 0);
    if (words)
        readDCC(words, packed.data(), timeout);
    for (std::uint32_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t(packed[i / 4] >> (8 * (i % 4)));
}

void ARMTargetInterface::removeAllBreakpoints()
{
    breakpoints.removeAll(false);
}

void ARMTargetInterface::clearBreakpoints()
{
    breakpoints.removeAll(true);
}

void ARMTargetInterface::selectRegisterSet(int index)
{
    if (index < 0 || index >= RegisterSetCount)
        throw HException("No register set " + std::to_string(index));
    currentRegisterSetIndex = index;
    currentRegisters = &registerSets[index];
}

void ARMTargetInterface::pushRegisterSet()
{
    selectRegisterSet(currentRegisterSetIndex + 1);
    currentRegisters->reset();
}

void ARMTargetInterface::popRegisterSet()
{
    selectRegisterSet(currentRegisterSetIndex - 1);
}

std::uint32_t ARMTargetInterface::executeFunctionInNewSet(std::uint32_t address, std::uint32_t r0, std::uint32_t r1,
                                                         std::uint32_t r2, std::uint32_t r3, std::uint32_t sp,
                                                         int timeout)
{
    ARMRegisters &regs = *currentRegisters;
    regs.setThumb((address & 1) != 0);
    regs.setCurrentRegister(0, r0);
    regs.setCurrentRegister(1, r1);
    regs.setCurrentRegister(2, r2);
    regs.setCurrentRegister(3, r3);
    regs.setCurrentRegister(13, sp);
    regs.setCurrentRegister(14, 0);
    regs.setCurrentRegister(15, address);

    // returns to address 0, where the breakpoint stops it
    ARMBreakpoint *planted = createBreakpoint(0, 1, 0, 0, 1, BreakpointFlag::Execute, true).release();
    addBreakpoint(planted);
    bool stopped = false;
    try {
        go();
        stopped = waitForStop(Stopped, timeout, 0);
        if (!stopped)
            stop(false);
    } catch (...) {
        ARMBreakpoint *b = planted;
        planted = nullptr;
        try {
            removeBreakpoint(b);
        } catch (...) {
        }
        throw;
    }
    removeBreakpoint(planted);
    if (!stopped)
        throw HException("the function did not return within " + std::to_string(timeout) + " ms");
    return currentRegisters->currentRegister(0);
}

std::uint32_t ARMTargetInterface::executeFunction(std::uint32_t address, std::uint32_t r0, std::uint32_t r1,
                                                 std::uint32_t r2, std::uint32_t r3, std::uint32_t sp, int timeout)
{
    beginDebugAccess();
    bool pushed = false;
    try {
        if (sp == 0xFFFFFFFF)
            sp = currentRegisters->currentRegister(13);
        pushRegisterSet();
        pushed = true;
        const std::uint32_t result = executeFunctionInNewSet(address, r0, r1, r2, r3, sp, timeout);
        popRegisterSet();
        pushed = false;
        endDebugAccess(0);
        return result;
    } catch (const HException &e) {
        if (pushed)
            popRegisterSet();
        endDebugAccess(0);
        throw HException(withCause("cannot execute function: ", e));
    } catch (...) {
        if (pushed)
            popRegisterSet();
        endDebugAccess(0);
        throw;
    }
}

bool ARMTargetInterface::runToAddress(std::uint32_t address, int timeout)
{
    beginDebugAccess();
    ARMBreakpoint *planted = nullptr;
    try {
        planted = createBreakpoint(address, 1, 0, 0xFFFFFFFF, 1, BreakpointFlag::Execute, true).release();
        addBreakpoint(planted);
        go();
        const bool stopped = waitForStop(Stopped, timeout, 0);
        ARMBreakpoint *b = planted;
        planted = nullptr; // removed exactly once, also when removing fails
        removeBreakpoint(b);
        endDebugAccess(0);
        return stopped;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (planted) {
            try {
                removeBreakpoint(planted);
            } catch (...) {
            }
        }
        endDebugAccess(0);
        try {
            std::rethrow_exception(failure);
        } catch (const HException &e) {
            throw HException(withCause("cannot run to address: ", e));
        }
    }
}

bool ARMTargetInterface::executeMRRC(int, int, int, std::uint32_t &, std::uint32_t &) { return false; }
bool ARMTargetInterface::executeMRC(int, int, int, int, int, std::uint32_t &) { return false; }
bool ARMTargetInterface::executeMCRR(int, int, int, std::uint32_t, std::uint32_t) { return false; }
bool ARMTargetInterface::executeMCR(int, int, int, int, int, std::uint32_t) { return false; }

QString ARMTargetInterface::debugHandlerFilePath() const
{
    return isARMBuildSystem() ? projectProperty(QStringLiteral("arm_target_debug_handler_file_path"), true) : QString();
}

QString ARMTargetInterface::debugHandlerLoadAddress() const
{
    return isARMBuildSystem() ? projectProperty(QStringLiteral("arm_target_debug_handler_load_address"), true)
                              : QString();
}

std::uint32_t ARMTargetInterface::loaderSymbolAddress(ElfDwarfFile &image, const QString &name)
{
    const ElfSymbol *symbol = image.elfImage().findSymbol(name);
    if (!symbol)
        throw HException("Cannot find " + name.toStdString() + " symbol in loader.");
    return symbol->value();
}

std::uint32_t ARMTargetInterface::loaderSectionBoundary(ElfDwarfFile &image, const QString &section,
                                                       const QString &which)
{
    const QString plain = QStringLiteral("__%1_%2__").arg(section, which);
    if (const ElfSymbol *symbol = image.elfImage().findSymbol(plain))
        return symbol->value();
    return loaderSymbolAddress(image, QStringLiteral("__%1_section_%2__").arg(section, which));
}

void ARMTargetInterface::defineScriptMethods(ESContext *context)
{
    TargetInterface::defineScriptMethods(context);
    ESObject *holder = scriptObject(context);
    for (const ScriptMethodRow &row : armMethods)
        defineScriptMethod(context, holder, "ARMTargetInterface", row.name, row.argumentCount, row.method);
}

void ARMTargetInterface::call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
                              ESValue *arguments)
{
    const int method = callee->methodId;
    if (method < FirstARMScriptMethod || method >= FirstHardwareScriptMethod) {
        TargetInterface::call(context, callee, thisObject, argumentCount, arguments);
        return;
    }
    try {
        callARMScriptMethod(context, method, argumentCount, arguments);
    } catch (const HException &e) {
        context->throwPlainError(QString::fromStdString(e.message()));
    }
}

bool ARMTargetInterface::callARMScriptMethod(ESContext *c, int method, int argumentCount, ESValue *arguments)
{
    auto arg = [&](int i) { return ESContext::argument(argumentCount, arguments, i); };
    auto u32 = [&](int i) { return c->toUint32(arg(i)); };
    ESValue result;
    switch (method) {
    case ScriptPeekWord:
        result = ESValue::fromNumber(double(readWord(u32(0))));
        break;
    case ScriptPokeWord:
        writeWord(u32(0), u32(1));
        break;
    case ScriptCommReadWord: {
        std::uint32_t word = 0;
        readDCC(1, &word, 0);
        result = ESValue::fromNumber(double(word));
        break;
    }
    case ScriptCommWriteWord: {
        const std::uint32_t word = u32(0);
        writeDCC(1, &word, 0, false);
        break;
    }
    case ScriptExecuteFunction:
        result = ESValue::fromNumber(double(executeFunction(u32(0), u32(1), 0, 0, 0, 0xFFFFFFFF, int(u32(2)))));
        break;
    case ScriptSetRegister: {
        // r0-r15 and the status register as the current mode sees them; banked names directly
        const int n = armRegisterNumber(c->toString(arg(0)));
        const std::uint32_t value = u32(1);
        if (n <= 16)
            currentRegisters->setCurrentRegister(n, value);
        else if (n < ARMRegisterNumber::Count)
            currentRegisters->setRegisterValue(n, value);
        break;
    }
    case ScriptGetRegister: {
        const int n = armRegisterNumber(c->toString(arg(0)));
        if (n <= 16)
            result = ESValue::fromNumber(double(currentRegisters->currentRegister(n)));
        else if (n < ARMRegisterNumber::Count)
            result = ESValue::fromNumber(double(currentRegisters->registerValue(n)));
        break;
    }
    case ScriptRunToAddress:
        if (!runToAddress(u32(0), int(u32(1))))
            throw HException("TargetInterface.runToAddress() timed out");
        result = ESValue::fromBool(true);
        break;
    default:
        return false;
    }
    arguments[0] = result;
    return true;
}
