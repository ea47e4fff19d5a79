// Multiplies, count leading zeros, saturating arithmetic and the ARMv6 media instructions.
// Included by ARMExecution.h.

#pragma once

#include "target/sim/ARMSimulatorBits.h"

namespace armsim {

inline std::int32_t half(std::uint32_t v, bool top)
{
    return std::int16_t(top ? v >> 16 : v & 0xFFFF);
}

inline bool addOverflows(std::uint32_t a, std::uint32_t b, std::uint32_t r)
{
    return armsim::bit(a, 31) == armsim::bit(b, 31) && armsim::bit(r, 31) != armsim::bit(a, 31);
}

} // namespace armsim

// The ARMv6 media space is undefined on earlier cores.
template <class Sim>
bool ARMExecution<Sim>::mediaUndefined()
{
    if (s.hasV6)
        return false;
    undefinedInstructionException();
    return true;
}

template <class Sim>
void ARMExecution<Sim>::multiply(bool A, bool S, unsigned Rd, unsigned Rn, unsigned Rs, unsigned Rm)
{
    std::uint32_t r = reg(Rm) * reg(Rs);
    if (A)
        r += reg(Rn);
    setReg(Rd, r);
    if (S)
        setNZ(r);
}

template <class Sim>
void ARMExecution<Sim>::multiplyLong(bool isSigned, bool A, bool S, unsigned RdHi, unsigned RdLo,
                                              unsigned Rs, unsigned Rm)
{
    const std::uint32_t m = reg(Rm), s = reg(Rs);
    std::uint64_t p = isSigned ? std::uint64_t(std::int64_t(std::int32_t(m)) * std::int64_t(std::int32_t(s)))
                               : std::uint64_t(m) * s;
    if (A)
        p += (std::uint64_t(reg(RdHi)) << 32) | reg(RdLo);
    setReg(RdLo, std::uint32_t(p));
    setReg(RdHi, std::uint32_t(p >> 32));
    if (S) {
        setZ(p == 0);
        setN(std::uint32_t(p >> 63));
    }
}

template <class Sim>
void ARMExecution<Sim>::multiplyAccumulateAccumulateLong(unsigned, unsigned, unsigned, unsigned)
{
    unsupportedInstruction("umaal");
}

template <class Sim>
void ARMExecution<Sim>::countLeadingZeros(unsigned Rd, unsigned Rm)
{
    std::uint32_t v = reg(Rm);
    unsigned n = 0;
    while (n < 32 && !(v & (0x80000000u >> n)))
        ++n;
    setReg(Rd, n);
}

template <class Sim>
void ARMExecution<Sim>::saturatingAddSubtract(unsigned op, unsigned Rn, unsigned Rd, unsigned Rm)
{
    const std::int32_t m = std::int32_t(reg(Rm)), n = std::int32_t(reg(Rn));
    std::int32_t t = n, r = 0;
    bool clamped = false;
    if (op >= 2)
        clamped = saturatingAdd(n, n, t);
    clamped |= (op & 1) ? saturatingSubtract(m, t, r) : saturatingAdd(m, t, r);
    setReg(Rd, std::uint32_t(r));
    if (clamped)
        writeCPSR(readCPSR() | 0x08000000u);
}

template <class Sim>
void ARMExecution<Sim>::signedMultiplyAccumulateHalfwords(unsigned Rd, unsigned Rn, unsigned Rs, bool y,
                                                                   bool x, unsigned Rm)
{
    const std::uint32_t p = std::uint32_t(armsim::half(reg(Rm), x) * armsim::half(reg(Rs), y));
    const std::uint32_t n = reg(Rn), r = p + n;
    setReg(Rd, r);
    if (armsim::addOverflows(p, n, r))
        setQ(1);
}

template <class Sim>
void ARMExecution<Sim>::signedMultiplyWordHalfword(unsigned Rd, unsigned Rn, unsigned Rs, bool y, bool x,
                                                            unsigned Rm)
{
    const std::int64_t product = std::int64_t(std::int32_t(reg(Rm))) * armsim::half(reg(Rs), y);
    const std::uint32_t p = std::uint32_t(std::uint64_t(product) >> 16);
    if (x) {
        setReg(Rd, p);
        return;
    }
    const std::uint32_t n = reg(Rn), r = p + n;
    setReg(Rd, r);
    if (armsim::addOverflows(p, n, r))
        setQ(1);
}

template <class Sim>
void ARMExecution<Sim>::signedMultiplyAccumulateLongHalfwords(unsigned RdLo, unsigned RdHi, unsigned Rs,
                                                                       bool y, bool x, unsigned Rm)
{
    const std::int64_t p = std::int64_t(armsim::half(reg(Rm), x)) * armsim::half(reg(Rs), y);
    const std::uint64_t sum = ((std::uint64_t(reg(RdHi)) << 32) | reg(RdLo)) + std::uint64_t(p);
    setReg(RdLo, std::uint32_t(sum));
    setReg(RdHi, std::uint32_t(sum >> 32));
}

template <class Sim>
void ARMExecution<Sim>::signedMultiplyHalfwords(unsigned Rd, unsigned, unsigned Rs, bool y, bool x,
                                                         unsigned Rm)
{
    setReg(Rd, std::uint32_t(armsim::half(reg(Rm), x) * armsim::half(reg(Rs), y)));
}

template <class Sim>
void ARMExecution<Sim>::parallelAddSubtract(unsigned op1, unsigned, unsigned, unsigned op2, unsigned)
{
    if (mediaUndefined())
        return;
    static constexpr const char *prefixes[8] = {nullptr, "s", "q", "sh", nullptr, "u", "uq", "uh"};
    static constexpr const char *suffixes[8] = {"add16", "addsubx", "subaddx", "sub16", "add8", nullptr, nullptr,
                                                "sub8"};
    if (!prefixes[op1 & 7] || !suffixes[op2 & 7])
        return;
    char text[16] = {};
    unsigned i = 0;
    for (const char *p = prefixes[op1 & 7]; *p; ++p)
        text[i++] = *p;
    for (const char *p = suffixes[op2 & 7]; *p; ++p)
        text[i++] = *p;
    unsupportedInstruction(text);
}

template <class Sim>
void ARMExecution<Sim>::packHalfword(unsigned, unsigned, unsigned, bool tb, unsigned)
{
    if (mediaUndefined())
        return;
    unsupportedInstruction(tb ? "pkhtb" : "pkhbt");
}

template <class Sim>
void ARMExecution<Sim>::saturate(bool U, unsigned, unsigned, unsigned, bool, unsigned)
{
    if (mediaUndefined())
        return;
    unsupportedInstruction(U ? "usat" : "ssat");
}

template <class Sim>
void ARMExecution<Sim>::saturateHalfwords(bool U, unsigned, unsigned, unsigned)
{
    if (mediaUndefined())
        return;
    unsupportedInstruction(U ? "usat16" : "ssat16");
}

template <class Sim>
void ARMExecution<Sim>::selectBytes(unsigned, unsigned, unsigned)
{
    if (mediaUndefined())
        return;
    unsupportedInstruction("sel");
}

template <class Sim>
void ARMExecution<Sim>::extend(unsigned op, unsigned Rn, unsigned Rd, unsigned rotate, unsigned Rm)
{
    if (mediaUndefined())
        return;
    const std::uint32_t v = armsim::rotateRight(reg(Rm), 8 * rotate);
    const bool add = Rn != 15;
    const std::uint32_t n = add ? reg(Rn) : 0;
    auto lanes = [&](std::uint32_t low, std::uint32_t high) {
        std::uint32_t lo = add ? (n + low) & 0xFFFF : low & 0xFFFF;
        std::uint32_t hi = add ? ((n >> 16) + high) & 0xFFFF : high & 0xFFFF;
        return lo | (hi << 16);
    };
    std::uint32_t r = 0;
    switch (op) {
    case 0: r = lanes(armsim::signExtend(v, 8), armsim::signExtend(v >> 16, 8)); break;
    case 2: r = n + armsim::signExtend(v, 8); break;
    case 3: r = n + armsim::signExtend(v, 16); break;
    case 4: r = lanes(v & 0xFF, (v >> 16) & 0xFF); break;
    case 6: r = n + (v & 0xFF); break;
    case 7: r = n + (v & 0xFFFF); break;
    default: return;
    }
    setReg(Rd, r);
}

template <class Sim>
void ARMExecution<Sim>::reverseBytes(bool bit22, unsigned, bool bit7, unsigned)
{
    if (mediaUndefined())
        return;
    unsupportedInstruction(bit22 ? "revsh" : bit7 ? "rev16" : "rev");
}

template <class Sim>
void ARMExecution<Sim>::signedMultiplyMedia(unsigned op1, unsigned, unsigned Rn, unsigned, unsigned op2,
                                                     unsigned)
{
    if (mediaUndefined())
        return;
    static constexpr const char *dual[4] = {"smlad", "smladx", "smlsd", "smlsdx"};
    static constexpr const char *dualNoAccumulate[4] = {"smuad", "smuadx", "smusd", "smusdx"};
    static constexpr const char *dualLong[4] = {"smlald", "smlaldx", "smlsld", "smlsldx"};
    static constexpr const char *mostSignificant[8] = {"smmla", "smmlar", nullptr, nullptr,
                                                       nullptr, nullptr,  "smmls", "smmlsr"};
    static constexpr const char *mostSignificantMultiply[8] = {"smmul", "smmulr"};
    const char *name = nullptr;
    if (op1 == 0 && op2 < 4)
        name = Rn != 15 ? dual[op2] : dualNoAccumulate[op2];
    else if (op1 == 4 && op2 < 4)
        name = dualLong[op2];
    else if (op1 == 5 && op2 < 8)
        name = Rn != 15 ? mostSignificant[op2] : mostSignificantMultiply[op2];
    if (name)
        unsupportedInstruction(name);
}

template <class Sim>
void ARMExecution<Sim>::unsignedSumAbsoluteDifferences(unsigned, unsigned Rn, unsigned, unsigned)
{
    if (mediaUndefined())
        return;
    unsupportedInstruction(Rn == 15 ? "usad8" : "usada8");
}
