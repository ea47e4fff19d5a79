/*
 * Sets up the script's global constants and its global functions for evaluating text, parsing and
 * testing numbers, and loading script files. Initialization registers each function with an id,
 * and call switches on that id. Arguments arrive in args, and the result goes back in args[0],
 * overwriting the first argument. Integer parsing runs in two stages: the text is reduced to digit
 * values, which are then turned into a double by a method chosen by radix. Both evaluated text and
 * loaded files end up in the context's evaluate.
 */
#include "script/ESContext.h"
#include "script/ESNatives.h"
#include "script/ESNumberText.h"

#include "foundation/Numbers.h"
#include "foundation/Utf8Text.h"

#include <QFile>

#include <cmath>
#include <string>

void ESNativeGlobal::initialize(ESContext *c)
{
    ESObject *g = c->globalObject;
    c->putProperty(g, 2, ESAtom::intern("NaN"), ESValue::fromNumber(esNaN()));
    c->putProperty(g, 2, ESAtom::intern("Infinity"), ESValue::fromNumber(esInfinity()));
    c->putProperty(g, 2, ESAtom::intern("undefined"), ESValue());
    struct F { const char *name; int count, id; };
    // The last number is the id that call switches on, so a new entry needs its own case there or
    // it ends in the default's error.
    static const F functions[] = {
        {"eval", 1, 1}, {"parseInt", 2, 2}, {"parseFloat", 1, 3}, {"isNaN", 1, 4}, {"isFinite", 1, 5}, {"load", 1, 6},
    };
    for (const F &f : functions)
        c->defineFunction(g, ESFunctionDescriptor(f.name, f.name, f.count, 0, f.id), c->functionPrototype, this);
}

// False means only that the file could not be opened; how the evaluation completed does not affect
// the result.
bool ESNativeGlobal::loadFile(ESContext *c, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    // 8-bit text: UTF-8 where it is valid, any other byte as its Latin-1 character
    c->evaluate(QString::fromStdString(utf8WithLatin1Fallback(bytes.constData(), size_t(bytes.size()))));
    return true;
}

// The value of the digits in the radix, rounded once to the nearest double where the radix is 10
// or a power of two (other radices add up as they go).
static double digitsValue(const std::string &digits, int radix)
{
    if (radix == 10) {
        // Digits are held as values 0 to 9, not characters, so they are turned back into text for
        // the decimal parser.
        std::string text = digits;
        for (char &ch : text)
            ch = char('0' + ch);
        return parseDouble(text.c_str());
    }
    // A power of two shares no bit with its predecessor: 16 & 15 is 0, while 10 & 9 is 8.
    if ((radix & (radix - 1)) == 0) {
        int bitsPerDigit = 0;
        while ((1 << bitsPerDigit) < radix)
            ++bitsPerDigit;
        // The leading 64 bits, the count of bits beyond them, and whether any of those is set.
        uint64_t top = 0;
        int beyond = 0; // (counted up to where any value overflows)
        bool sticky = false;
        for (const char d : digits) {
            for (int b = bitsPerDigit - 1; b >= 0; --b) {
                const unsigned bit = (unsigned(d) >> b) & 1;
                // Once the top bit is set, top is full and further bits only raise the exponent.
                // Leading zeros leave top at 0, so they never use up its 64 places.
                if (top >> 63) {
                    sticky = sticky || bit;
                    beyond += beyond < 2048;
                } else {
                    top = (top << 1) | bit;
                }
            }
        }
        // (a dropped bit kept in the lowest place rounds the 64 bits to 53 as the whole would)
        if (sticky)
            top |= 1;
        return std::ldexp(double(top), beyond);
    }
    double value = 0;
    for (const char d : digits)
        value = value * radix + d;
    return value;
}

// ECMAScript's parseInt over the converted text and radix.
static double parseIntText(const QString &text, int32_t radix)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool stripPrefix = true;
    if (radix != 0) {
        if (radix < 2 || radix > 36)
            return esNaN();
        if (radix != 16)
            stripPrefix = false;
    } else {
        radix = 10;
    }
    // With radix 0 or 16, "0x1F" gives 31; with an explicit 10 it gives 0, because parsing stops
    // at the x. A bare "0x" leaves no digits and gives NaN.
    if (stripPrefix && i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        i += 2;
        radix = 16;
    }
    // The digits' values, most significant first.
    std::string digits;
    for (; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (ch >= 'a' && ch <= 'z')
            d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'Z')
            d = ch - 'A' + 10;
        else
            break;
        // The first character that is no digit in this radix ends the number without an error, so
        // "12px" gives 12.
        if (d >= radix)
            break;
        digits += char(d);
    }
    if (digits.empty())
        return esNaN();
    const double value = digitsValue(digits, radix);
    // Negating the double, not an integer, lets "-0" give negative zero.
    return negative ? -value : value;
}

void ESNativeGlobal::call(ESContext *c, ESObject *callee, ESObject *, int n, ESValue *args)
{
    switch (callee->methodId) {
    case 1: {
        ESValue v = c->unwrap(args[0]);
        // A value that is not a string is handed back unevaluated.
        if (!v.isString()) {
            args[0] = v;
            return;
        }
        ESCompletion r = c->evaluate(v.text());
        // Any completion other than a normal one yields undefined.
        args[0] = r.type == ESCompletion::Normal ? r.value : ESValue();
        return;
    }
    case 2: {
        const QString text = c->toString(args[0]);
        const int32_t radix = c->toInt32(args[1]);
        args[0] = ESValue::fromNumber(parseIntText(text, radix));
        return;
    }
    case 3: {
        const QString text = c->toString(args[0]);
        double d;
        args[0] = ESValue::fromNumber(esParseDecimalPrefix(text, d) ? d : esNaN());
        return;
    }
    case 4:
        args[0] = ESValue::fromBool(isNaNBits(c->toNumber(args[0])));
        return;
    case 5:
        args[0] = ESValue::fromBool(isFiniteBits(c->toNumber(args[0])));
        return;
    case 6: {
        const QString path = c->toString(args[0]);
        bool ok = loadFile(c, path);
        // The path is tried as given first, then under each load path in order, stopping at the
        // first file that opens.
        for (int i = 0; !ok && i < loadPaths.size(); ++i)
            ok = loadFile(c, loadPaths[i] + QLatin1Char('/') + path);
        args[0] = ESValue::fromBool(ok);
        return;
    }
    default:
        (void)n;
        c->throwPlainError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeGlobal::construct(ESContext *c, ESObject *, int, ESValue *)
{
    c->throwPlainError(QStringLiteral("bad signature in builtin construct"));
}
