/*
 * Builds display strings for sizes, numbers, paths and HTML from plain values, with no state but a
 * constant unit table. The size functions pick a row of that table by the unit index; a size too
 * small for the mega form falls back to the kilo form and from there to plain bytes. Grouping
 * takes 32 bits, so larger counts are written without commas. Path shortening keeps the head and
 * drops folders from the left until the rest fits.
 */
#include "ui/base/DisplayText.h"

#include <algorithm>

namespace {

struct SizeUnit
{
    std::uint64_t kilo;
    const char *kiloPrefix;
    std::uint64_t mega;
    const char *megaPrefix;
};

constexpr SizeUnit sizeUnits[] = {
    {1000, "k", 1000000, "M"},
    {1024, "k", 1048576, "M"},
    {1024, "ki", 1048576, "Mi"},
};

const SizeUnit &sizeUnit(int unit)
{
    // An index outside 0 to 2 falls back to row 1: 1024 bytes with the prefix k.
    return sizeUnits[unit >= 0 && unit < 3 ? unit : 1];
}

QString scaledSizeText(std::uint64_t size, std::uint64_t d, const char *prefix)
{
    const std::uint64_t whole = size / d;
    // The tenth is cut off, not rounded: 1999 bytes with d = 1000 give whole 1 and 999 * 10 / 1000
    // = 9, so "1.9 kB".
    const std::uint64_t tenth = (size % d) * 10 / d;
    const QString number = whole > 0xffffffffu ? QString::number(whole) : groupedNumber(std::uint32_t(whole));
    if (tenth != 0)
        return QStringLiteral("%1.%2 %3B").arg(number).arg(tenth).arg(QLatin1String(prefix));
    return QStringLiteral("%1 %2B").arg(number, QLatin1String(prefix));
}

} // namespace

QString emDash() { return QString(QChar(0x2014)); }
QString leftDoubleQuote() { return QString(QChar(0x201C)); }
QString rightDoubleQuote() { return QString(QChar(0x201D)); }

QString escapeHtml(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    s.replace(QChar(0x00B7), QLatin1String("&middot;"));
    return s;
}

QString groupedNumber(std::uint32_t n)
{
    if (n < 1000)
        return QString::number(n);
    QStringList groups;
    while (n >= 1000) {
        // Zero padding keeps the inner groups three digits wide: 1002003 yields 003, then 002,
        // then 1, joined as 1,002,003.
        groups.prepend(QStringLiteral("%1").arg(n % 1000, 3, 10, QLatin1Char('0')));
        n /= 1000;
    }
    groups.prepend(QString::number(n));
    return groups.join(QLatin1Char(','));
}

QString shortenPath(const QString &path, int maxLen)
{
    if (path.length() <= maxLen)
        return path;
    // Paths are shortened at either separator; the marker uses the path's own.
    auto isSeparator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    auto firstSeparator = [&](const QString &text, int from) {
        for (int k = from; k < text.length(); ++k)
            if (isSeparator(text.at(k)))
                return k;
        return -1;
    };
    const int last = int(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))));
    const QString name = path.mid(last + 1);
    // The file name is not cut, so the result can be longer than maxLen.
    if (name.length() > maxLen)
        return name;
    int i = 2;   // a drive: letter, colon and separator
    if (path.length() >= 2 && isSeparator(path.at(0)) && isSeparator(path.at(1)))
        i = firstSeparator(path, 2);   // a network path: the server
    else if (path.startsWith(QLatin1Char('/')))
        i = 0;   // a Linux absolute path: the root
    const QString head = path.left(i + 1);
    QString rest = path.mid(i + 1);
    const QChar separator = path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    const QString dots = QStringLiteral("...") + separator;
    if ((head + dots + name).length() > maxLen)
        return name;
    // Drops one leading folder per round. For C:\Projects\Demo\Source\main.c and a limit of 20,
    // Projects and Demo go, and C:\...\Source\main.c, exactly 20 characters, is returned.
    for (;;) {
        const QString candidate = head + dots + rest;
        if (candidate.length() <= maxLen)
            return candidate;
        const int slash = firstSeparator(rest, 0);
        if (slash < 0)
            return candidate;
        rest = rest.mid(slash + 1);
    }
}

QString byteSizeText(std::uint64_t size, int unit)
{
    const SizeUnit &u = sizeUnit(unit);
    if (size >= u.kilo)
        return scaledSizeText(size, u.kilo, u.kiloPrefix);
    return QStringLiteral("%1 bytes").arg(size);
}

QString megabyteSizeText(std::uint64_t size, int unit)
{
    const SizeUnit &u = sizeUnit(unit);
    if (size >= u.mega)
        return scaledSizeText(size, u.mega, u.megaPrefix);
    return byteSizeText(size, unit);
}

QString kilobyteSizeText(std::uint64_t size, int unit)
{
    const SizeUnit &u = sizeUnit(unit);
    if (size == 0)
        return QStringLiteral("0 %1B").arg(QLatin1String(u.kiloPrefix));
    // Counts the partial unit after dividing, because size + kilo - 1 could overflow near the
    // 64-bit limit: 1025 by 1024 gives 1 + 1 = 2.
    const std::uint64_t count = size / u.kilo + (size % u.kilo != 0 ? 1 : 0);
    const QString number = count > 0xffffffffu ? QString::number(count) : groupedNumber(std::uint32_t(count));
    return QStringLiteral("%1 %2B").arg(number, QLatin1String(u.kiloPrefix));
}
