#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Display texts of the user interface: sizes, grouped numbers, shortened paths, HTML escapes and
// the typographic characters of messages. Qt Core only, so console tools use them too.

QString emDash();
QString leftDoubleQuote();
QString rightDoubleQuote();

// '&' first, so the entities added after it are never escaped twice.
QString escapeHtml(const QString &text);
// "1,234,567": groups of three digits from the lowest.
QString groupedNumber(std::uint32_t n);
// Backslash paths: keeps the drive or server head, then "...\" and the longest tail that fits.
QString shortenPath(const QString &path, int maxLen);

// Unit index of "Environment/Size Display Unit": 0 SI, 1 SI alternate (1 kB = 1024 bytes), 2 IEC.
QString byteSizeText(std::uint64_t size, int unit);
QString megabyteSizeText(std::uint64_t size, int unit);
// Whole kilo units, rounded up when the size is not an exact multiple ("0 kB" for nothing).
QString kilobyteSizeText(std::uint64_t size, int unit);

// appendSplitWithPrefix of the same family is in PrefixedList.h.
