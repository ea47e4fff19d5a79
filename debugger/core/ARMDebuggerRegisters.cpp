// Register groups and register access for the registers window.
#include "debugger/core/ARMDebugger.h"

#include "debugger/expression/ARMDwarfExpressionEvaluator.h"
#include "debuginfo/ExpressionType.h"
#include "debuginfo/VarInfo.h"
#include "debuginfo/VariableLineReceiver.h"
#include "target/ARMTargetInterface.h"

namespace {

const QString CurrentModeGroup = QStringLiteral("CPU - Current Mode");
const QString AllGroup = QStringLiteral("CPU - All");

const char *const ARMStatusType = "((register 4 M 0 5 T 5 1 F 6 1 I 7 1 Q 27 1 V 28 1 C 29 1 Z 30 1 N 31 1;)(";
const char *const CortexStatusType = "((register 4 M 0 9 T 24 1 Q 27 1 V 28 1 C 29 1 Z 30 1 N 31 1;)(";
const char *const SpecialType = "((register 4 PM 0 1 BASEPRI 8 8 FM 16 1 CONTROL_0 24 1 CONTROL_1 25 1;)(@cfbp))";

struct Flag
{
    const char *name;
    int bit;
    bool armOnly;
    bool cortexOnly;
};
// After "Mode": the flags of a status register in display order.
constexpr Flag statusFlags[] = {
    {"T", 5, true, false},  {"T", 24, false, true}, {"F", 6, true, false}, {"I", 7, true, false},
    {"Q", 27, false, false}, {"V", 28, false, false}, {"C", 29, false, false}, {"Z", 30, false, false},
    {"N", 31, false, false},
};

// Which register a position of the current-mode list shows in a mode.
struct BankRow
{
    std::uint32_t mode;
    int first, last, offset, spsr;
};
constexpr BankRow banks[] = {
    {ARMMode::FIQ, 8, 14, 9, 24},   {ARMMode::IRQ, 13, 14, 18, 33},      {ARMMode::SVC, 13, 14, 12, 27},
    {ARMMode::Abort, 13, 14, 15, 30}, {ARMMode::Undefined, 13, 14, 21, 36},
};

const BankRow *bankOf(std::uint32_t mode)
{
    for (const BankRow &row : banks)
        if (row.mode == mode)
            return &row;
    return nullptr;
}

ExpressionType registerValue(std::uint32_t value, int displayBits = 0)
{
    return ExpressionType(std::uint64_t(value), 4, displayBits);
}

bool isCoprocessorNumber(std::uint32_t n) { return (n & 0xEE000000u) == 0xEE000000u; }
bool isCoprocessor64Number(std::uint32_t n) { return (n & 0xEC000000u) == 0xEC000000u; }

} // namespace

QStringList ARMDebugger::registerGroupNames()
{
    return {CurrentModeGroup, AllGroup};
}

int ARMDebugger::registerNumberOfName(const QString &name)
{
    return armRegisterNumber(name);
}

void ARMDebugger::addStatusRegister(const QString &name, const QString &expression, std::uint32_t value, int number,
                                    VariableLineReceiver *builder)
{
    auto record = [&](int bit) {
        return std::make_unique<VarInfo>(m_evaluator.get(), number, std::uint32_t(bit), !m_evaluator->DebugExpressionParser::isBigEndian(),
                                         4u);
    };
    const int token = builder->beginStruct(name, expression, registerValue(value), QString(), record(0), 4);
    const QString descriptor = QLatin1String(notCortexM ? ARMStatusType : CortexStatusType) + expression +
                               QStringLiteral("))");
    const QString mode = notCortexM ? armModeName(value) : cortexMExceptionName(value);
    builder->addValue(QStringLiteral("Mode"), descriptor + QStringLiteral(".M"), ExpressionType(mode, int(mode.size())),
                      QString(), record(0));
    for (const Flag &flag : statusFlags) {
        if ((flag.armOnly && !notCortexM) || (flag.cortexOnly && notCortexM))
            continue;
        builder->addValue(QLatin1String(flag.name), descriptor + QLatin1Char('.') + QLatin1String(flag.name),
                          registerValue((value >> flag.bit) & 1, 1), QString(), record(flag.bit));
    }
    builder->endStruct(token);
}

void ARMDebugger::registerGroup(Frame *frame, const QString &group, VariableLineReceiver *builder)
{
    if (!frame || !frame->registers || !builder)
        return;
    const ARMRegisters &r = *frame->registers;
    auto record = [&](int number) {
        return std::make_unique<VarInfo>(m_evaluator.get(), number, 0u, !m_evaluator->DebugExpressionParser::isBigEndian(), 4u);
    };
    auto leaf = [&](const QString &shown, int number) {
        const QString name = QLatin1String(armRegisterName(number));
        builder->addValue(shown, QLatin1Char('@') + name, registerValue(r.registerValue(number)), QString(),
                          record(number));
    };
    if (group == AllGroup) {
        const int count = r.registerCount();
        for (int n = 0; n < count; ++n) {
            const QString name = QLatin1String(armRegisterName(n));
            const QString expression = QLatin1Char('@') + name;
            const std::uint32_t value = r.registerValue(n);
            if (isStatusRegister(n)) {
                addStatusRegister(name, expression, value, n, builder);
            } else if (!notCortexM && n == ARMRegisterNumber::Cfbp) {
                const QString special = QLatin1String(SpecialType);
                const int token = builder->beginStruct(QStringLiteral("special purpose"), QStringLiteral("@cfbp"),
                                                       registerValue(value), QString(), record(n), 4);
                builder->addValue(QStringLiteral("primask"), special + QStringLiteral(".PM"),
                                  registerValue(value & 1, 1), QString(), record(n));
                builder->addValue(QStringLiteral("basepri"), special + QStringLiteral(".BASEPRI"),
                                  registerValue((value >> 8) & 0xFF, 9), QString(), record(n));
                builder->addValue(QStringLiteral("faultmask"), special + QStringLiteral(".FM"),
                                  registerValue((value >> 16) & 1, 1), QString(), record(n));
                const QString thread = value & (1u << 24) ? QStringLiteral("unprivileged") : QStringLiteral("privileged");
                builder->addValue(QStringLiteral("thread mode"), special + QStringLiteral(".CONTROL_0"),
                                  ExpressionType(thread, int(thread.size())), QString(), record(n));
                const QString stack = value & (1u << 25) ? QStringLiteral("sp_process") : QStringLiteral("sp_main");
                builder->addValue(QStringLiteral("current stack"), special + QStringLiteral(".CONTROL_1"),
                                  ExpressionType(stack, int(stack.size())), QString(), record(n));
                builder->endStruct(token);
            } else {
                leaf(name, n);
            }
        }
        return;
    }
    const std::uint32_t mode = notCortexM ? r.mode() : ARMMode::User;
    const BankRow *bank = notCortexM ? bankOf(mode) : nullptr;
    for (int i = 0; i <= ARMRegisterNumber::CPSR; ++i) {
        const int n = bank && i >= bank->first && i <= bank->last ? i + bank->offset : i;
        const QString name = QLatin1String(armRegisterName(n));
        if (i == ARMRegisterNumber::CPSR) {
            addStatusRegister(name, QLatin1Char('@') + name, r.registerValue(n), n, builder);
            continue;
        }
        // The record names the register shown, so an edit reaches that bank.
        const char *alias = armRegisterAlias(n);
        leaf(alias ? QLatin1String(alias) + QLatin1Char('(') + name + QLatin1Char(')') : name, n);
    }
    if (bank) {
        const QString name = QLatin1String(armRegisterName(bank->spsr));
        addStatusRegister(name, QLatin1Char('@') + name, r.registerValue(bank->spsr), bank->spsr, builder);
    }
}

bool ARMDebugger::readRegister(Frame *frame, std::uint32_t number, int accessSize, bool isRegister,
                               std::uint64_t &value)
{
    ARMTargetInterface *t = target();
    if (!isRegister) {
        if (!t)
            return false;
        TargetMemoryInterface *memory = t->memoryInterface();
        switch (accessSize) {
        case 0:
        case 4:
            value = memory->readUint32(number);
            return true;
        case 1:
            value = memory->readByte(number);
            return true;
        case 2:
            value = memory->readUint16(number);
            return true;
        default:
            return false;
        }
    }
    if (!frame || !frame->registers)
        return false;
    if (isCoprocessorNumber(number)) {
        std::uint32_t word = 0;
        if (!t || !t->executeMRC(int(number >> 8 & 15), int(number >> 21 & 7), int(number >> 5 & 7),
                                 int(number >> 16 & 15), int(number & 15), word))
            return false;
        value = word;
        return true;
    }
    if (isCoprocessor64Number(number)) {
        std::uint32_t first = 0, second = 0;
        if (!t || !t->executeMRRC(int(number >> 8 & 15), int(number >> 4 & 15), int(number & 15), first, second))
            return false;
        value = std::uint64_t(second) << 32 | first;
        return true;
    }
    const ARMRegisters &r = *frame->registers;
    if (number >= 100) {
        if (number - 100 > 17)
            return false;
        value = r.currentRegister(int(number - 100));
        return true;
    }
    if (number >= std::uint32_t(r.registerCount()))
        return false;
    value = r.registerValue(int(number));
    return true;
}

bool ARMDebugger::writeRegister(Frame *frame, std::uint32_t number, int accessSize, std::uint64_t value,
                                bool isRegister)
{
    ARMTargetInterface *t = target();
    const std::uint32_t low = std::uint32_t(value);
    if (!isRegister) {
        if (!t)
            return false;
        TargetMemoryInterface *memory = t->memoryInterface();
        switch (accessSize) {
        case 0:
        case 4:
            memory->writeUint32(number, low);
            return true;
        case 1:
            memory->writeByte(number, std::uint8_t(low));
            return true;
        case 2:
            memory->writeUint16(number, std::uint16_t(low));
            return true;
        default:
            return false;
        }
    }
    if (!frame || !frame->registers)
        return false;
    if (isCoprocessorNumber(number))
        return t && t->executeMCR(int(number >> 8 & 15), int(number >> 21 & 7), int(number >> 5 & 7),
                                  int(number >> 16 & 15), int(number & 15), low);
    if (isCoprocessor64Number(number))
        return t && t->executeMCRR(int(number >> 8 & 15), int(number >> 4 & 15), int(number & 15), low,
                                   std::uint32_t(value >> 32));
    ARMRegisters &r = *frame->registers;
    if (number >= 100) {
        // The current mode's SPSR is the only current-mode register without a plain bank slot.
        const int n = int(number - 100);
        if (n == 17) {
            const std::uint32_t mode = r.mode();
            if (!notCortexM || !bankOf(mode))
                return false;
            r.setSpsr(mode, low);
            return true;
        }
        if (n > ARMRegisterNumber::CPSR || r.currentRegisterIndex(n) < 0)
            return false;
        r.setCurrentRegister(n, low);
        return true;
    }
    if (number >= std::uint32_t(r.registerCount()))
        return false;
    r.setRegisterValue(int(number), low);
    return true;
}
