/*
 * Formats 32-bit sizes as text in the unit system an index selects. A size below one mega unit
 * goes on to the kilo form, and one below a kilo unit is written in bytes. Larger sizes are split
 * into a whole part, grouped with commas, and one decimal that is left out when it is 0.
 */
#include "ui/base/SizeText.h"

#include <QStringList>

namespace {

struct SizeUnit
{
    std::uint32_t kilo;
    const char *kiloPrefix;
    std::uint32_t mega;
    const char *megaPrefix;
};

constexpr SizeUnit sizeUnits[] = {
    {1000, "k", 1000000, "M"},
    {1024, "k", 1048576, "M"},
    {1024, "ki", 1048576, "Mi"},
};

const SizeUnit &unitOf(int index)
{
    // An index outside 0 to 2 selects row 1.
    return sizeUnits[index >= 0 && index < 3 ? index : 1];
}

QString sizeText(std::uint32_t size, std::uint32_t divisor, const char *prefix)
{
    const std::uint32_t whole = size / divisor;
    // Cut off, not rounded: 2047 by 1024 leaves 1023, and 10230 / 1024 is 9, so the text reads 1.9
    // kB.
    const std::uint32_t tenth = std::uint32_t(std::uint64_t(size % divisor) * 10 / divisor);
    if (tenth != 0)
        return QStringLiteral("%1.%2 %3B").arg(groupedNumber(whole)).arg(tenth).arg(QLatin1String(prefix));
    return QStringLiteral("%1 %2B").arg(groupedNumber(whole), QLatin1String(prefix));
}

} // namespace

QString groupedNumber(std::uint32_t value)
{
    if (value < 1000)
        return QString::number(value);
    QStringList groups;
    while (value >= 1000) {
        groups.prepend(QStringLiteral("%1").arg(value % 1000, 3, 10, QLatin1Char('0')));
        value /= 1000;
    }
    groups.prepend(QString::number(value));
    return groups.join(QLatin1Char(','));
}

QString byteSizeText(std::uint32_t size, int unitIndex)
{
    const SizeUnit &u = unitOf(unitIndex);
    if (size < u.kilo)
        return QStringLiteral("%1 bytes").arg(size);
    return sizeText(size, u.kilo, u.kiloPrefix);
}

QString megabyteSizeText(std::uint32_t size, int unitIndex)
{
    const SizeUnit &u = unitOf(unitIndex);
    if (size < u.mega)
        return byteSizeText(size, unitIndex);
    return sizeText(size, u.mega, u.megaPrefix);
}
