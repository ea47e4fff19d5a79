// Call-stack frames: frame 0 is the target's record; callers are rebuilt from the call-frame
// information, the layout of exception handlers and stack frames, or the link register.
#include "debugger/core/ARMDebugger.h"

#include "debugger/core/DebuggerHost.h"

#include "debuginfo/DwarfCallFrameInfo.h"
#include "debuginfo/ElfDwarfFile.h"
#include "foundation/HException.h"
#include "target/ARMTargetInterface.h"

#include <cstring>

namespace {

constexpr std::uint32_t UnknownValue = 0xFEFEFEFEu;

// ARM exception handlers by name, with how far the handler's return address lies below its LR.
struct HandlerRow
{
    const char *name;
    std::uint32_t returnOffset;
};
constexpr HandlerRow exceptionHandlers[] = {
    {"undef_handler", 0}, {"swi_handler", 0}, {"pabort_handler", 4},
    {"dabort_handler", 8}, {"fiq_handler", 4}, {"irq_handler", 4},
};

const HandlerRow *handlerNamed(const QString &name)
{
    for (const HandlerRow &row : exceptionHandlers)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

bool sameRegisters(const ARMRegisters &a, const ARMRegisters &b)
{
    return std::memcmp(a.words, b.words, sizeof a.words) == 0;
}

} // namespace

void ARMDebugger::refreshFrames()
{
    m_frames.clear();
    ARMTargetInterface *t = target();
    if (!t)
        return;
    auto top = std::make_unique<Frame>(t->registers(), nullptr);
    m_instructionSet = top->instructionSet;
    m_frames.append(std::move(top));
    unwind();
}

void ARMDebugger::setCurrentRegisters(const std::uint32_t *values)
{
    m_frames.clear();
    auto record = std::make_unique<ARMRegisters>();
    for (int n = 0; n <= ARMRegisterNumber::CPSR; ++n)
        record->words[n] = values[n];
    auto top = std::make_unique<Frame>(std::move(record));
    m_instructionSet = top->instructionSet;
    m_frames.append(std::move(top));
    unwind();
}

void ARMDebugger::setCurrentAddress(std::uint32_t address)
{
    m_frames.clear();
    auto record = std::make_unique<ARMRegisters>();
    record->words[ARMRegisterNumber::PC] = address & ~1u;
    record->words[ARMRegisterNumber::CPSR] = 0;
    record->setMode(ARMMode::User);
    record->setThumb(address & 1);
    auto frame = std::make_unique<Frame>(std::move(record), m_program);
    m_instructionSet = frame->instructionSet;
    m_frames.append(std::move(frame));
}

void ARMDebugger::unwind()
{
    if (!m_program)
        return;
    const int limit = host()->maximumBacktraceCalls();
    Frame *callee = m_frames.at(0);
    callee->loadFile = m_program;
    if (limit < 1)
        return;
    const ElfImage &elf = m_program->elfImage();
    for (int i = 0;; ++i) {
        std::unique_ptr<Frame> caller = frameInformationStep(*callee);
        if (!caller) {
            if (notCortexM)
                caller = exceptionHandlerStep(*callee);
            else
                caller = cortexMExceptionStep(*callee, callee->registers->currentRegister(ARMRegisterNumber::SP));
        }
        if (!caller) {
            const std::uint32_t pc = callee->registers->currentRegister(ARMRegisterNumber::PC);
            const std::uint32_t lr = callee->registers->currentRegister(ARMRegisterNumber::LR);
            const ElfSymbol *symbol = elf.findSymbolAt(pc);
            if (lr == 0 || lr == 0xFFFFFFFFu || !symbol || symbol->value() != pc || symbol->type() != STT_FUNC)
                return;
            caller = Frame::copyOf(*callee);
            returnThroughLinkRegister(*caller);
        }
        const std::uint32_t callerPc = caller->registers->currentRegister(ARMRegisterNumber::PC);
        if (callerPc == 0 || callerPc == 0xFFFFFFFFu || sameRegisters(*caller->registers, *callee->registers))
            return;
        caller->loadFile = m_program;
        callee = caller.get();
        m_frames.append(std::move(caller));
        if (i + 1 >= limit)
            return;
    }
}

void ARMDebugger::returnThroughLinkRegister(Frame &frame)
{
    ARMRegisters &r = *frame.registers;
    const std::uint32_t lr = r.currentRegister(ARMRegisterNumber::LR);
    if (lr & 1) {
        r.setThumb(true);
        r.setCurrentRegister(ARMRegisterNumber::PC, (lr - 2) & ~1u);
    } else {
        r.setThumb(false);
        r.setCurrentRegister(ARMRegisterNumber::PC, lr - 4);
    }
}

std::unique_ptr<Frame> ARMDebugger::frameInformationStep(const Frame &frame)
{
    DwarfCallFrameInfo &cfi = m_program->dwarfInformation().callFrameInfo();
    const ARMRegisters &r = *frame.registers;
    const std::uint32_t pc = r.currentRegister(ARMRegisterNumber::PC);
    if (!cfi.hasData() || !cfi.findRules(pc))
        return nullptr;
    std::unique_ptr<Frame> caller = Frame::copyOf(frame);
    TargetMemoryInterface *memory = target() ? target()->memoryInterface() : nullptr;
    try {
        // The rules are copied: the next lookup below replaces them.
        const DwarfFrameRules rules = cfi.rules();
        auto value = [&](const DwarfFrameRule &rule, int restored, std::uint32_t cfa) -> std::uint32_t {
            switch (rule.kind) {
            case DwarfFrameUndefined:
                return UnknownValue;
            case DwarfFrameOffset:
                if (!memory)
                    throw HException("no target");
                return std::uint32_t(memory->readWord(cfa + std::uint32_t(rule.offset)));
            case DwarfFrameRegister:
                return r.currentRegister(int(rule.reg));
            case DwarfFrameCfa:
                return r.currentRegister(int(rule.reg)) + std::uint32_t(rule.offset);
            default:
                return restored < 0 ? 0 : r.currentRegister(restored);
            }
        };
        std::uint32_t cfa = 0;
        auto cfaRule = rules.find(DwarfCallFrameInfo::CfaKey);
        if (cfaRule != rules.end())
            cfa = value(cfaRule->second, -1, 0);
        for (const auto &[number, rule] : rules) {
            if (number < 0 || number > ARMRegisterNumber::PC)
                continue;
            caller->registers->setCurrentRegister(number, value(rule, number, cfa));
        }
        caller->registers->setCurrentRegister(ARMRegisterNumber::SP, cfa);
        if (!notCortexM) {
            if (std::unique_ptr<Frame> exception = cortexMExceptionStep(*caller, cfa))
                return exception;
        }
        returnThroughLinkRegister(*caller);
    } catch (const HException &) {
        return nullptr;
    }
    if (!cfi.findRules(caller->registers->currentRegister(ARMRegisterNumber::PC)))
        return nullptr;
    return caller;
}

std::unique_ptr<Frame> ARMDebugger::exceptionHandlerStep(const Frame &frame)
{
    const ARMRegisters &r = *frame.registers;
    const std::uint32_t mode = r.registerValue(ARMRegisterNumber::CPSR) & 31;
    if (mode == ARMMode::User || mode == ARMMode::System)
        return nullptr;
    const ElfSymbol *symbol = m_program->elfImage().findSymbolAt(r.currentRegister(ARMRegisterNumber::PC));
    const HandlerRow *handler = symbol ? handlerNamed(symbol->name) : nullptr;
    if (!handler)
        return nullptr;
    std::unique_ptr<Frame> caller = Frame::copyOf(frame);
    const std::uint32_t lr = r.currentRegister(ARMRegisterNumber::LR);
    caller->registers->words[ARMRegisterNumber::CPSR] = r.currentRegister(17);
    std::uint32_t pc = lr;
    if (mode == ARMMode::Abort)
        pc -= QLatin1String(handler->name) == QLatin1String("pabort_handler") ? 4 : 8;
    caller->registers->setCurrentRegister(ARMRegisterNumber::PC, pc);
    caller->hasReturnAddress = true;
    caller->returnAddress = lr - handler->returnOffset;
    return caller;
}

std::unique_ptr<Frame> ARMDebugger::cortexMExceptionStep(const Frame &frame, std::uint32_t stack)
{
    const std::uint32_t lr = frame.registers->currentRegister(ARMRegisterNumber::LR);
    const std::uint32_t kind = lr & 0xF;
    if ((lr & 0xFFFFFFF0u) != 0xFFFFFFF0u || (kind != 1 && kind != 9 && kind != 13))
        return nullptr;
    ARMTargetInterface *t = target();
    if (!t)
        return nullptr;
    std::uint32_t words[8];
    try {
        t->memoryInterface()->readUint32s(stack, 8, words);
    } catch (const HException &) {
        return nullptr;
    }
    std::unique_ptr<Frame> caller = Frame::copyOf(frame);
    ARMRegisters &r = *caller->registers;
    for (int n = 0; n < 4; ++n)
        r.setCurrentRegister(n, words[n]);
    r.setCurrentRegister(12, words[4]);
    r.setCurrentRegister(ARMRegisterNumber::LR, words[5]);
    r.setCurrentRegister(ARMRegisterNumber::PC, words[6] & ~1u);
    r.words[ARMRegisterNumber::CPSR] = words[7];
    // xPSR bit 9: the frame was stored one word lower to align it on a doubleword.
    r.setCurrentRegister(ARMRegisterNumber::SP, stack + 32 + ((words[7] & (1u << 9)) ? 4 : 0));
    caller->hasReturnAddress = true;
    caller->returnAddress = words[6] & ~1u;
    return caller;
}
