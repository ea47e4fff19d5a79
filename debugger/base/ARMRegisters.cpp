#include "debugger/base/ARMRegisters.h"

#include <cstring>

bool notCortexM = true;

namespace {

// Where each current-mode register of a banked mode lives: r8-r12, r13, r14, SPSR. The User bank
// (and every mode not listed) reads the register numbers themselves.
struct ModeBank
{
    std::uint32_t mode;
    int r8;    // first of r8-r12, or -1 when the mode shares the User copies
    int r13;
    int r14;
    int spsr;
};

constexpr ModeBank modeBanks[] = {
    {ARMMode::FIQ, 17, 22, 23, 24},
    {ARMMode::SVC, -1, 25, 26, 27},
    {ARMMode::Abort, -1, 28, 29, 30},
    {ARMMode::IRQ, -1, 31, 32, 33},
    {ARMMode::Undefined, -1, 34, 35, 36},
};

const ModeBank *bankOf(std::uint32_t mode)
{
    for (const ModeBank &b : modeBanks)
        if (b.mode == mode)
            return &b;
    return nullptr;
}

constexpr const char *armNames[ARMRegisterNumber::Count] = {
    "r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
    "cpsr", "r8_fiq", "r9_fiq", "r10_fiq", "r11_fiq", "r12_fiq", "r13_fiq", "r14_fiq", "spsr_fiq",
    "r13_svc", "r14_svc", "spsr_svc", "r13_abt", "r14_abt", "spsr_abt", "r13_irq", "r14_irq", "spsr_irq",
    "r13_und", "r14_und", "spsr_und",
};

constexpr const char *cortexMNames[ARMRegisterNumber::CortexMCount - 16] = {"xpsr", "sp_main", "sp_process",
                                                                           "cfbp"};

struct ModeName
{
    std::uint32_t mode;
    const char *name;
};

constexpr ModeName modeNames[] = {
    {ARMMode::User, "User"}, {ARMMode::FIQ, "FIQ"},    {ARMMode::IRQ, "IRQ"},
    {ARMMode::SVC, "SVC"},   {ARMMode::Abort, "Abort"}, {ARMMode::Undefined, "Undef"},
    {ARMMode::System, "System"},
};

constexpr const char *exceptionNames[16] = {
    "thread",   "reset",    "NMI",      "HardFault", "MemManage",     "BusFault", "UsageFault", "RESERVED",
    "RESERVED", "RESERVED", "RESERVED", "SVCall",    "Debug Monitor", "RESERVED", "PendSV",     "SysTick",
};

} // namespace

int ARMRegisters::registerCount() const
{
    return notCortexM ? ARMRegisterNumber::Count : ARMRegisterNumber::CortexMCount;
}

QString ARMRegisters::registerName(int n) const
{
    return QString::fromLatin1(armRegisterName(n));
}

int ARMRegisters::registerNumber(const QString &name) const
{
    return armRegisterNumber(name);
}

void ARMRegisters::reset()
{
    std::memset(words, 0, sizeof words);
    if (notCortexM) {
        words[ARMRegisterNumber::CPSR] = 0xD3;
    } else {
        words[ARMRegisterNumber::CPSR] = 0x01000000;
        words[ARMRegisterNumber::LR] = 0xFFFFFFFF;
    }
}

bool ARMRegisters::isThumb() const
{
    return !notCortexM || (words[ARMRegisterNumber::CPSR] & 0x20) != 0;
}

void ARMRegisters::setThumb(bool thumb)
{
    const std::uint32_t bit = notCortexM ? 0x20u : 0x01000000u;
    std::uint32_t &psr = words[ARMRegisterNumber::CPSR];
    psr = thumb ? (psr | bit) : (psr & ~bit);
}

std::uint32_t ARMRegisters::mode() const
{
    return notCortexM ? (words[ARMRegisterNumber::CPSR] & 31) : ARMMode::User;
}

void ARMRegisters::setMode(std::uint32_t m)
{
    words[ARMRegisterNumber::CPSR] = (words[ARMRegisterNumber::CPSR] & ~31u) | m;
}

std::uint32_t ARMRegisters::spsr(std::uint32_t m) const
{
    const ModeBank *b = bankOf(m);
    return b ? words[b->spsr] : 0;
}

void ARMRegisters::setSpsr(std::uint32_t m, std::uint32_t value)
{
    if (const ModeBank *b = bankOf(m))
        words[b->spsr] = value;
}

int ARMRegisters::currentRegisterIndex(int n) const
{
    if (n < 0 || n > 17)
        return -1;
    const ModeBank *b = bankOf(mode());
    if (n == 17)
        return b ? b->spsr : -1;
    if (!b)
        return n;
    if (n >= 8 && n <= 12 && b->r8 >= 0)
        return b->r8 + (n - 8);
    if (n == 13)
        return b->r13;
    if (n == 14)
        return b->r14;
    return n;
}

std::uint32_t ARMRegisters::currentRegister(int n) const
{
    const int i = currentRegisterIndex(n);
    return i < 0 ? 0 : words[i];
}

void ARMRegisters::setCurrentRegister(int n, std::uint32_t value)
{
    if (n > 16)
        return;
    const int i = currentRegisterIndex(n);
    if (i >= 0)
        words[i] = value;
}

std::uint32_t armModeOfPsr(std::uint32_t psr)
{
    return psr & 31;
}

const char *armRegisterName(int n)
{
    if (n >= 0 && n < 16)
        return armNames[n];
    if (notCortexM) {
        if (n >= 16 && n < ARMRegisterNumber::Count)
            return armNames[n];
    } else if (n >= 16 && n < ARMRegisterNumber::CortexMCount) {
        return cortexMNames[n - 16];
    }
    return "unknown";
}

const char *armRegisterAlias(int n)
{
    switch (n) {
    case 13: case 22: case 25: case 28: case 31: case 34:
        return "sp";
    case 14: case 23: case 26: case 29: case 32: case 35:
        return "lr";
    case 15:
        return "pc";
    default:
        return nullptr;
    }
}

bool isStatusRegister(int n)
{
    return n == 16 || n == 24 || n == 27 || n == 30 || n == 33 || n == 36;
}

int armRegisterNumber(const char *name)
{
    if (!name)
        return ARMRegisterNumber::Unknown;
    if (!std::strcmp(name, "sp"))
        return ARMRegisterNumber::SP;
    if (!std::strcmp(name, "lr"))
        return ARMRegisterNumber::LR;
    if (!std::strcmp(name, "pc"))
        return ARMRegisterNumber::PC;
    const int count = notCortexM ? ARMRegisterNumber::Count : ARMRegisterNumber::CortexMCount;
    for (int n = 0; n < count; ++n)
        if (!std::strcmp(name, armRegisterName(n)))
            return n;
    return ARMRegisterNumber::Unknown;
}

int armRegisterNumber(const QString &name)
{
    return armRegisterNumber(name.toLatin1().constData());
}

QString armModeName(std::uint32_t psr)
{
    const std::uint32_t m = psr & 31;
    for (const ModeName &e : modeNames)
        if (e.mode == m)
            return QString::fromLatin1(e.name);
    return QString();
}

QString cortexMExceptionName(std::uint32_t psr)
{
    const std::uint32_t n = psr & 0x1FF;
    if (n < 16)
        return QString::fromLatin1(exceptionNames[n]);
    return QStringLiteral("External Interrupt(%1)").arg(n - 16);
}
