#pragma once

#include "debugger/base/TargetRegisterInterface.h"

#include <QString>

#include <cstdint>

// How every ARMRegisters record is read: true for ARM7/ARM9/XScale cores, false for Cortex-M. Set by
// the ARM target when it learns its debug interface type; all records follow the last one set.
extern bool notCortexM;
inline bool isARMCore() { return notCortexM; }

// Register numbers of the record (indices into its words).
namespace ARMRegisterNumber {
constexpr int SP = 13;
constexpr int LR = 14;
constexpr int PC = 15;
constexpr int CPSR = 16;
constexpr int SpMain = 17;     // Cortex-M
constexpr int SpProcess = 18;  // Cortex-M
constexpr int Cfbp = 19;       // Cortex-M: CONTROL, FAULTMASK, BASEPRI, PRIMASK
constexpr int Count = 37;
constexpr int CortexMCount = 20;
constexpr int Unknown = 37;    // the number of a name that names no register
}

// Processor modes (the low five bits of CPSR).
namespace ARMMode {
constexpr std::uint32_t User = 0x10;
constexpr std::uint32_t FIQ = 0x11;
constexpr std::uint32_t IRQ = 0x12;
constexpr std::uint32_t SVC = 0x13;
constexpr std::uint32_t Abort = 0x17;
constexpr std::uint32_t Undefined = 0x1B;
constexpr std::uint32_t System = 0x1F;
}

// The register file of an ARM core with every banked register; on Cortex-M the same words hold
// r0-r15, xPSR, the two stack pointers and the packed special registers. A plain value: copy freely.
class ARMRegisters : public TargetRegisterInterface
{
public:
    ARMRegisters() = default;
    ARMRegisters(const ARMRegisters &) = default;
    ARMRegisters &operator=(const ARMRegisters &) = default;

    int registerCount() const override;
    QString registerName(int n) const override;
    int registerNumber(const QString &name) const override;
    int registerSize(int) const override { return 4; }
    // Raw word n: no banking, no range check (callers stay below 37).
    std::uint32_t registerValue(int n) const override { return words[n]; }
    void setRegisterValue(int n, std::uint32_t value) override { words[n] = value; }
    int pcRegisterNumber() const override { return ARMRegisterNumber::PC; }
    std::uint32_t pc() const override { return words[ARMRegisterNumber::PC]; }
    std::uint32_t sp() const override { return words[ARMRegisterNumber::SP]; }
    void setPc(std::uint32_t value) override { words[ARMRegisterNumber::PC] = value; }

    // All words 0, then the core's reset state: CPSR 0xD3 on ARM; xPSR 0x01000000 and LR
    // 0xFFFFFFFF on Cortex-M.
    void reset();
    bool isThumb() const;
    void setThumb(bool thumb);
    std::uint32_t mode() const;
    void setMode(std::uint32_t mode);
    // The SPSR of FIQ, IRQ, SVC, Abort or Undefined mode; 0 (and no write) for any other mode.
    std::uint32_t spsr(std::uint32_t mode) const;
    void setSpsr(std::uint32_t mode, std::uint32_t value);
    // Register n (0-17, 17 the SPSR) as the program sees it in the current mode; 0 above 17.
    std::uint32_t currentRegister(int n) const;
    // Register n (0-16) in the current mode's bank; larger numbers are ignored.
    void setCurrentRegister(int n, std::uint32_t value);
    // The word that register n of the current mode lives in; -1 when there is none.
    int currentRegisterIndex(int n) const;

    std::uint32_t words[ARMRegisterNumber::Count] = {};
};

std::uint32_t armModeOfPsr(std::uint32_t psr);
// "r0".."r15", the banked names of an ARM core or the special names of a Cortex-M; "unknown".
const char *armRegisterName(int n);
// "sp", "lr", "pc" for the stack pointers, link registers and PC; null otherwise.
const char *armRegisterAlias(int n);
bool isStatusRegister(int n);
// Exact, case-sensitive; names of the other core kind and unknown names give 37.
int armRegisterNumber(const char *name);
int armRegisterNumber(const QString &name);
QString armModeName(std::uint32_t psr);
QString cortexMExceptionName(std::uint32_t psr);
