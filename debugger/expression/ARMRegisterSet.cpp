/*
 * Holds the values of the ARM registers by number, with a mark for those that have been set, and
 * translates between numbers and names. readListing fills the set from a text listing by way of
 * numberOf and setValue.
 */
#include "debugger/expression/ARMRegisterSet.h"

#include <QStringList>

#include <cstring>

namespace {

struct RegisterRow
{
    const char *name;
    int number;
};

// The first row of a number gives its name.
constexpr RegisterRow Registers[] = {
    {"r0", 0},   {"r1", 1},   {"r2", 2},     {"r3", 3},     {"r4", 4},      {"r5", 5},     {"r6", 6},
    {"r7", 7},   {"r8", 8},   {"r9", 9},     {"r10", 10},   {"r11", 11},    {"r12", 12},   {"sp", 13},
    {"lr", 14},  {"pc", 15},  {"cpsr", 16},  {"spsr", 17},  {"msp", 18},    {"psp", 19},   {"cfbp", 20},
    {"r13", 13}, {"r14", 14}, {"r15", 15},   {"fp", 11},    {"ip", 12},     {"xpsr", 16},  {"psr", 16},
};

} // namespace

bool ARMRegisterSet::setValue(int number, std::uint32_t value)
{
    if (number < 0 || number >= Count)
        return false;
    m_values[number] = value;
    m_valid.set(number);
    return true;
}

// The comparison is exact and the table is lower case, so callers lower the name first, as
// readListing does. Unknown names give -1.
int ARMRegisterSet::numberOf(const char *name)
{
    for (const RegisterRow &r : Registers)
        if (std::strcmp(r.name, name) == 0)
            return r.number;
    return -1;
}

// Aliases resolve to the earlier row: 11 gives r11, not fp, and 13 gives sp, not r13.
QByteArray ARMRegisterSet::nameOf(int number)
{
    for (const RegisterRow &r : Registers)
        if (r.number == number)
            return QByteArray(r.name);
    return QByteArray();
}

int ARMRegisterSet::readListing(const QString &text)
{
    int count = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // simplified reduces runs of blanks to one space, so the value is always field 1; later
        // fields are ignored.
        QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() < 2 || !fields[1].startsWith(QLatin1String("0x")))
            continue;
        int number = numberOf(fields[0].toLower().toLatin1().constData());
        bool ok = false;
        // ok turns false for bad hex digits and for values beyond 32 bits, and the line is then
        // skipped.
        std::uint32_t value = fields[1].mid(2).toUInt(&ok, 16);
        // Counts assignments, not distinct registers: a listing with both sp and r13 adds 2, and
        // the later value stays.
        if (number >= 0 && ok && setValue(number, value))
            ++count;
    }
    return count;
}
