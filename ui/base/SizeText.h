#pragma once

#include <QString>

#include <cstdint>

// Sizes and typographic characters for display. The unit index is the choice of the setting
// "Environment/Size Display Unit": 0 SI (1000, "k"), 1 SI alternate (1024, "k"), 2 IEC (1024, "ki").

// Decimal with "," between groups of three digits.
QString groupedNumber(std::uint32_t value);
// "1.5 kB", "2 kiB" or "512 bytes".
QString byteSizeText(std::uint32_t size, int unitIndex);
// The same with the mega units; below one mega unit, byteSizeText.
QString megabyteSizeText(std::uint32_t size, int unitIndex);

inline QString emDash() { return QString(QChar(0x2014)); }
inline QString leftDoubleQuote() { return QString(QChar(0x201C)); }
inline QString rightDoubleQuote() { return QString(QChar(0x201D)); }
