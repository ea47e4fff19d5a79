#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>

// The registers of one stack frame, by the evaluator's register numbers (DWARF's 0 to 15 for r0 to
// pc, then the status and special registers of the table in ARMRegisterSet.cpp).
class ARMRegisterSet
{
public:
    static constexpr int Count = 21;
    enum Number { SP = 13, LR = 14, PC = 15, CPSR = 16, SPSR = 17, MSP = 18, PSP = 19, CFBP = 20 };

    bool has(int number) const { return number >= 0 && number < Count && m_valid.test(number); }
    std::uint32_t value(int number) const { return has(number) ? m_values[number] : 0; }
    bool setValue(int number, std::uint32_t value);
    void clear() { m_valid.reset(); }

    // Register number of a name ("r0", "sp", "cpsr", "xpsr", ...), -1 when unknown.
    static int numberOf(const char *name);
    // The first name the table gives the number; empty when it has none.
    static QByteArray nameOf(int number);

    // Reads the lines of a register listing ("r0  0x20000f00  536874752"); names the table does not
    // know are passed over. Returns how many registers were set.
    int readListing(const QString &text);

private:
    std::array<std::uint32_t, Count> m_values{};
    std::bitset<Count> m_valid;
};
