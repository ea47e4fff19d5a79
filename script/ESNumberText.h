#pragma once

#include <QString>

// Number texts of the engine, independent of the user's locale.

// Integral values exactly (other radices as the 64-bit pattern), fractions in the general format
// with six significant digits.
QString esNumberToString(double value, int radix = 10);
// The text esNumberToString gives an integral value of magnitude below 2^63 in radix 10, written at
// out (room for EsIntegerTextMax characters); returns its length, or 0 for any other value.
constexpr int EsIntegerTextMax = 20;
int esIntegerText(double value, char16_t *out);
// A whole text of the form [sign] digits [. digits] [e [sign] digits] (or starting with a point).
bool esParseDecimal(const QString &text, double &out);
// The longest prefix of that form after leading white space, as ECMAScript's parseFloat reads it
// ("Infinity" included); false when there is none.
bool esParseDecimalPrefix(const QString &text, double &out);
// Fixed notation with the given number of fraction digits (no exponent form).
QString esFormatFixed(double value, int digits);
// printf-style "%g" with the given precision.
QString esFormatGeneral(double value, int precision);
double esStringToNumber(const QString &text);
