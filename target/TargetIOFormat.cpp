/*
 * Formats text in the manner of printf and parses it in the manner of scanf, with the argument
 * values and the stores to pointers going through TargetIOArguments. Printer walks the format
 * string, reads each argument as its conversion comes up and sends characters to a TargetIOSink,
 * which counts them even when they no longer fit. Scanner walks its format the same way, takes
 * characters from a TargetIOSource and hands back the first one that does not belong to a
 * conversion. Arguments are consumed in format order, with a printed width or precision given as
 * '*' read before the value it applies to.
 */
#include "target/TargetIOFormat.h"

#include <cmath>
#include <cstring>
#include <string>

// A put callback takes precedence over the buffer. In a buffer the last slot is kept for the
// terminator while count goes on: with size 4, "hello" stores "hel" and a zero, and count ends at
// 5.
void TargetIOSink::putChar(char c)
{
    if (put) {
        put(c);
    } else if (buffer) {
        if (count + 1 == size)
            buffer[count] = 0;
        else if (count < size)
            buffer[count] = c;
    }
    ++count;
}

// Once a buffer is full the rest is added to count without looping, so a huge field width costs no
// time. A zero or negative n does nothing, which lets callers pass a width minus a length
// unchecked.
void TargetIOSink::putRepeated(char c, std::int64_t n)
{
    for (; n > 0 && (put || count < size); --n)
        putChar(c);
    if (n > 0)
        count += n;
}

void TargetIOSink::putText(const char *text, std::size_t n)
{
    std::size_t i = 0;
    for (; i < n && (put || count < size); ++i)
        putChar(text[i]);
    // Characters that no longer fit still count, as the result is the full length of the text.
    count += std::int64_t(n - i);
}

// Returns the character as 0 to 255, or -1 at the end, so a byte of 0xFF is not mistaken for the
// end. A text source does not step past its terminator, so further calls return -1 again.
int TargetIOSource::next()
{
    int c;
    if (text) {
        if (*text == 0)
            return -1;
        c = static_cast<unsigned char>(*text++);
    } else {
        c = get ? get() : -1;
        if (c < 0)
            return -1;
    }
    ++consumed;
    return c;
}

// Accepts the -1 that next() or take() may have returned, so callers can push back without a test.
// Otherwise c has to be the character read last, because a text source merely steps back by one.
void TargetIOSource::pushBack(int c)
{
    if (c < 0)
        return;
    --consumed;
    if (text)
        --text;
    else if (unget)
        unget(c);
}

namespace {

struct Spec
{
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    // -1 means that no precision was given, which differs from an explicit 0 in integer() and
    // floating().
    int precision = -1;
    int length = 0; // 0 none, 1 h, 2 hh, 3 l, 4 ll
};

std::string digitsOf(std::uint64_t value, unsigned base, bool upper)
{
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    // Testing after the first digit makes the value 0 come out as "0" and not as an empty string.
    do {
        s.insert(s.begin(), set[value % base]);
        value /= base;
    } while (value);
    return s;
}

double pow10(int e)
{
    return std::pow(10.0, e);
}

// Scales a to [1, 10): the value is a * 10^exponent afterwards.
double scaleDecimal(double a, int &exponent)
{
    exponent = 0;
    // Zero has to leave here, since multiplying it by 10 would never bring it up to 1 in the loop
    // below.
    if (a == 0)
        return 0;
    int e2 = 0;
    std::frexp(a, &e2);
    // Estimates the decimal exponent from the binary one, as log10(2) is about 0.3. For 1000, e2
    // is 10 and the estimate 3 is right; for 0.05, e2 is -4 and the estimate is -1, which gives
    // 0.5 and leaves one step to the loop below.
    exponent = 3 * e2 / 10;
    // Dividing by 10^E is exact in more cases than multiplying by 10^-E; two steps keep the
    // factor finite for the smallest exponents.
    double s = exponent >= 0 ? a / pow10(exponent)
             : exponent > -300 ? a * pow10(-exponent) : a * pow10(-exponent / 2) * pow10(-(exponent - exponent / 2));
    while (s >= 10) {
        s *= 0.1;
        ++exponent;
    }
    while (s < 1) {
        s *= 10;
        --exponent;
    }
    return s;
}

// Integer digits, a point when wanted and p fraction digits of an already rounded value.
std::string fixedText(double a, int p, bool alt)
{
    // The fraction is cut off, not rounded, so eStyle() and fStyle() add half a unit of the last
    // digit before they call this.
    double integer = std::floor(a);
    std::string s;
    if (integer < 1e17) {
        s = digitsOf(static_cast<std::uint64_t>(integer), 10, false);
    } else {
        int x = 0;
        scaleDecimal(integer, x);
        // Large values get their 17 leading digits and are filled up with zeros. For 1e20, x is
        // 20, lead is 10^16 with 17 digits, and 4 zeros follow.
        std::uint64_t lead = static_cast<std::uint64_t>(integer / pow10(x - 16));
        s = digitsOf(lead, 10, false);
        s.append(std::size_t(x + 1) > s.size() ? std::size_t(x + 1) - s.size() : 0, '0');
    }
    if (p > 0 || alt)
        s += '.';
    // At most 16 fraction digits are computed, which fits the 64-bit conversion below; further
    // ones are appended as zeros.
    int q = p < 16 ? p : 16;
    if (q > 0) {
        double scale = pow10(q);
        double f = std::floor((a - integer) * scale);
        // The product can round up to scale itself, which would have one digit too many and make
        // the padding count below wrap around.
        if (f >= scale)
            f = scale - 1;
        std::string frac = digitsOf(static_cast<std::uint64_t>(f), 10, false);
        // Restores the zeros after the point that the integer conversion loses: 2.0625 with four
        // digits gives f = 625, so one zero goes in front.
        s.append(std::size_t(q) - frac.size(), '0');
        s += frac;
    }
    if (p > q)
        s.append(std::size_t(p - q), '0');
    return s;
}

// Writes at least two exponent digits: 5 becomes e+05 and -123 becomes e-123.
std::string exponentText(int e, bool upper)
{
    std::string s(1, upper ? 'E' : 'e');
    s += e < 0 ? '-' : '+';
    std::string d = digitsOf(static_cast<std::uint64_t>(e < 0 ? -e : e), 10, false);
    if (d.size() < 2)
        d.insert(d.begin(), '0');
    return s + d;
}

std::string eStyle(double a, int p, bool alt, bool upper)
{
    int e = 0;
    double s = scaleDecimal(a, e);
    if (a != 0) {
        // Rounding can carry into a new digit. 9.996 with p = 2 becomes 10.001, so it is divided
        // by 10 and the exponent raised, giving 1.00e+01.
        s += 0.5 * pow10(-p);
        if (s >= 10) {
            s /= 10;
            ++e;
        }
    }
    return fixedText(s, p, alt) + exponentText(e, upper);
}

// Exact halves go up, as half a unit is added before the cut: 2.5 without fraction digits gives 3.
std::string fStyle(double a, int p, bool alt)
{
    return fixedText(a + 0.5 * pow10(-p), p, alt);
}

// Used for the g conversions. Zeros are cut between the point and the exponent: "1.500e+10"
// becomes "1.5e+10" and "2.000" becomes "2". Without a point nothing changes, so the zeros of
// "100" stay.
void dropTrailingZeros(std::string &s)
{
    std::size_t point = s.find('.');
    if (point == std::string::npos)
        return;
    std::size_t mark = s.find_first_of("eE", point);
    std::size_t end = mark == std::string::npos ? s.size() : mark;
    std::size_t cut = end;
    while (cut > point + 1 && s[cut - 1] == '0')
        --cut;
    if (cut == point + 1)
        cut = point;
    s.erase(cut, end - cut);
}

class Printer
{
public:
    Printer(TargetIOSink &sink, TargetIOArguments &args) : m_sink(sink), m_args(args) {}

    void put(const std::string &s) { m_sink.putText(s.data(), s.size()); }
    void repeat(char c, std::int64_t n) { m_sink.putRepeated(c, n); }

    // Spaces, prefix, zeros to the width, body, trailing spaces.
    void number(const Spec &spec, const std::string &prefix, const std::string &body, bool zeroPad)
    {
        // May be negative when the text is wider than the field; putRepeated() then writes
        // nothing. Zeros go between the prefix and the digits, so -42 with %06d prints -00042, and
        // left alignment overrides them.
        std::int64_t pad = spec.width - std::int64_t(prefix.size() + body.size());
        if (!spec.left && !zeroPad)
            repeat(' ', pad);
        put(prefix);
        if (!spec.left && zeroPad)
            repeat('0', pad);
        put(body);
        if (spec.left)
            repeat(' ', pad);
    }

    void text(const Spec &spec, const std::string &s)
    {
        std::int64_t pad = spec.width - std::int64_t(s.size());
        // The zero flag applies to text as well, so strings, single characters and the words for
        // infinity and NaN are filled with '0' on the left.
        if (!spec.left)
            repeat(spec.zero ? '0' : ' ', pad);
        put(s);
        if (spec.left)
            repeat(' ', pad);
    }

    void integer(const Spec &given, char conversion)
    {
        Spec spec = given;
        bool isSigned = conversion == 'd' || conversion == 'i';
        std::uint64_t magnitude = 0;
        std::string prefix;
        if (conversion == 'p') {
            magnitude = m_args.readWord();
            // Pointers print as eight hex digits at least; setting a precision also turns off zero
            // padding in the number() call below.
            spec.precision = 8;
            if (spec.alt)
                prefix = "#";
        } else {
            // The h and hh lengths are fetched as a plain int as well and cut to 16 or 8 bits
            // afterwards.
            std::int64_t raw = spec.length == 4 ? m_args.readLongLong()
                             : spec.length == 3 ? m_args.readLong() : m_args.readInt();
            int bits = spec.length == 4 ? 64 : spec.length == 3 ? 32 : m_args.intBits();
            if (spec.length == 1)
                bits = 16;
            else if (spec.length == 2)
                bits = 8;
            // Keeps the low bits and extends the sign for signed conversions: 200 prints as -56
            // with %hhd and as 200 with %hhu. The 64-bit case is left out because a shift by 64 is
            // undefined.
            if (bits < 64) {
                std::uint64_t mask = (std::uint64_t(1) << bits) - 1;
                std::uint64_t cut = std::uint64_t(raw) & mask;
                if (isSigned && (cut >> (bits - 1)))
                    cut |= ~mask;
                raw = std::int64_t(cut);
            }
            if (isSigned) {
                bool negative = raw < 0;
                // Negating as unsigned also works for the smallest 64-bit value, whose magnitude
                // does not fit a signed integer.
                magnitude = negative ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
                prefix = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
            } else {
                magnitude = std::uint64_t(raw);
                if (spec.alt && (conversion == 'x' || conversion == 'X'))
                    prefix = conversion == 'x' ? "0x" : "0X";
                else if (spec.alt && conversion == 'o')
                    prefix = "0";
            }
        }
        unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X' || conversion == 'p') ? 16 : 10;
        int precision = spec.precision < 0 ? 1 : spec.precision;
        // A zero value with an explicit precision of 0 prints no digits at all; without a
        // precision the minimum of 1 yields "0".
        std::string digits = (magnitude == 0 && precision == 0) ? std::string()
                                                                : digitsOf(magnitude, base, conversion == 'X');
        if (std::int64_t(digits.size()) < precision)
            digits.insert(0, std::size_t(precision) - digits.size(), '0');
        // A given precision switches zero padding off: 5 with %08.3d prints five spaces and 005.
        number(spec, prefix, digits, spec.zero && spec.precision < 0);
    }

    void floating(const Spec &spec, char conversion)
    {
        double v = m_args.readDouble();
        bool upper = conversion == 'E' || conversion == 'F' || conversion == 'G';
        std::string sign = v < 0 ? "-" : spec.plus ? "+" : spec.space ? " " : "";
        double a = std::fabs(v);
        // Infinity has to be handled before scaling, since the loop in scaleDecimal() would never
        // get it below 10.
        if (std::isinf(a) || std::isnan(a)) {
            std::string word = std::isinf(a) ? (upper ? "INF" : "inf") : (upper ? "NAN" : "nan");
            text(spec, sign + word);
            return;
        }
        int p = spec.precision < 0 ? 6 : spec.precision;
        std::string body;
        // Setting bit 0x20 turns an ASCII capital into its small letter, so both cases share the
        // branches below.
        char lower = char(conversion | 0x20);
        if (lower == 'e') {
            body = eStyle(a, p, spec.alt, upper);
        } else if (lower == 'f') {
            body = fStyle(a, p, spec.alt);
        } else {
            int significant = p == 0 ? 1 : p;
            int x = 0;
            double s = scaleDecimal(a, x);
            // The style depends on the exponent after rounding. 999.9 with %.3g scales to 9.999,
            // which rounds past 10, so x becomes 3; that is not below 3, and the result is 1e+03.
            if (a != 0 && s + 0.5 * pow10(-(significant - 1)) >= 10)
                ++x;
            // Precision counts significant digits here, so the fraction length depends on x. For
            // 0.0001 with the default 6, x is -4 and nine fraction digits are produced, of which
            // the trailing zeros are then dropped.
            if (x >= -4 && x < significant)
                body = fStyle(a, significant - 1 - x, spec.alt);
            else
                body = eStyle(a, significant - 1, spec.alt, upper);
            if (!spec.alt)
                dropTrailingZeros(body);
        }
        number(spec, sign, body, spec.zero);
    }

    // Returns the number of characters produced, or -1 when the format ends inside a conversion.
    // Text before that point has already gone to the sink.
    int run(const char *f)
    {
        while (*f) {
            if (*f != '%') {
                m_sink.putChar(*f++);
                continue;
            }
            ++f;
            Spec spec;
            // Flags may come in any order and repeat. A leading 0 is taken here, so a width starts
            // at a digit from 1 to 9.
            for (;; ++f) {
                if (*f == '-')
                    spec.left = true;
                else if (*f == '+')
                    spec.plus = true;
                else if (*f == ' ')
                    spec.space = true;
                else if (*f == '#')
                    spec.alt = true;
                else if (*f == '0')
                    spec.zero = true;
                else
                    break;
            }
            if (*f == '*') {
                std::int64_t w = m_args.readInt();
                // A negative width argument means left alignment with its absolute value.
                if (w < 0) {
                    spec.left = true;
                    w = -w;
                }
                spec.width = int(w > 1 << 20 ? 1 << 20 : w);
                ++f;
            } else {
                // Digits are ignored once the width reaches 2^20, so it stays below 10485760 and
                // the int cannot overflow.
                for (; *f >= '0' && *f <= '9'; ++f)
                    spec.width = spec.width >= 1 << 20 ? spec.width : spec.width * 10 + (*f - '0');
            }
            if (*f == '.') {
                ++f;
                if (*f == '*') {
                    std::int64_t p = m_args.readInt();
                    // A negative precision argument counts as no precision given.
                    spec.precision = p < 0 ? -1 : int(p > 1 << 20 ? 1 << 20 : p);
                    ++f;
                } else {
                    // A point without digits means precision 0.
                    spec.precision = 0;
                    for (; *f >= '0' && *f <= '9'; ++f)
                        spec.precision = spec.precision >= 1 << 20 ? spec.precision : spec.precision * 10 + (*f - '0');
                }
            }
            if (*f == 'h') {
                spec.length = 1;
                if (*++f == 'h') {
                    spec.length = 2;
                    ++f;
                }
            } else if (*f == 'l') {
                spec.length = 3;
                if (*++f == 'l') {
                    spec.length = 4;
                    ++f;
                }
            }
            char c = *f;
            // Tested before stepping on, so the loop does not run past the terminator.
            if (c == 0)
                return -1;
            ++f;
            switch (c) {
            case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'p':
                integer(spec, c);
                break;
            case 'c':
                text(spec, std::string(1, char(m_args.readInt())));
                break;
            case 's': {
                QByteArray t = m_args.readText();
                std::string s(t.constData(), std::size_t(t.size()));
                if (spec.precision >= 0 && std::size_t(spec.precision) < s.size())
                    s.resize(std::size_t(spec.precision));
                text(spec, s);
                break;
            }
            case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
                floating(spec, c);
                break;
            case 'n': {
                std::uint64_t pointer = m_args.readWord();
                static constexpr int widths[] = {0, 2, 1, 4, 8};
                // Stores the number of characters produced so far, including those that did not
                // fit the buffer. The entry of widths is picked by the length code in Spec.
                m_args.store(pointer, widths[spec.length], std::uint64_t(m_sink.count));
                break;
            }
            default:
                // A letter without a conversion prints as itself, padded like text, and consumes
                // no argument. This is also how %% yields a percent sign.
                text(spec, std::string(1, c));
                break;
            }
        }
        return int(m_sink.count);
    }

private:
    TargetIOSink &m_sink;
    TargetIOArguments &m_args;
};

bool isSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int digitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Larger than any base in use, so the end marker -1 and punctuation fail every digit test.
    return 99;
}

class Scanner
{
public:
    Scanner(TargetIOSource &source, TargetIOArguments &args) : m_in(source), m_args(args) {}

    // Mismatch means that the input did not fit, End that it ran out. run() turns End into -1 if
    // nothing has been assigned yet.
    enum class Outcome { Ok, Mismatch, End };

    // Takes the next character while the width allows.
    int take(std::int64_t &left)
    {
        // A negative left means no limit. An exhausted width gives -1 without touching the source,
        // so the next character stays there for the rest of the format.
        if (left == 0)
            return -1;
        int c = m_in.next();
        if (c >= 0 && left > 0)
            --left;
        return c;
    }

    // A conversion that found nothing met the end of the input only when the width did not stop it.
    static Outcome nothingFound(int c, std::int64_t left)
    {
        return c < 0 && left != 0 ? Outcome::End : Outcome::Mismatch;
    }

    // Returns the first character that is not white space and leaves it in the source, or -1 at
    // the end.
    int skipSpace()
    {
        int c;
        while ((c = m_in.next()) >= 0 && isSpace(c)) {
        }
        m_in.pushBack(c);
        return c;
    }

    Outcome integer(char conversion, std::int64_t width, int length, bool assign)
    {
        if (skipSpace() < 0)
            return Outcome::End;
        // Starts counting after the skipped white space, which does not use up the width; a sign
        // and a 0x prefix do.
        std::int64_t left = width;
        int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X' || conversion == 'p') ? 16
                 : conversion == 'i' ? 0 : 10;
        int c = take(left);
        bool negative = false;
        if (conversion != 'p' && (c == '+' || c == '-')) {
            negative = c == '-';
            c = take(left);
        }
        bool digits = false;
        // Base 0 lets the input decide: "0x1F" is read as 31, "017" as 15 and "19" as 19. A lone
        // "0" is already a complete number, hence digits is set without a further character.
        if ((base == 0 || base == 16) && c == '0') {
            c = take(left);
            if (c == 'x' || c == 'X') {
                c = take(left);
                base = 16;
                // A hex digit must follow the prefix. One character is handed back, while the "0x"
                // stays consumed.
                if (digitValue(c) >= 16) {
                    m_in.pushBack(c);
                    return Outcome::Mismatch;
                }
            } else {
                digits = true;
                if (base == 0)
                    base = 8;
            }
        }
        if (base == 0)
            base = 10;
        std::uint64_t value = 0;
        while (c >= 0 && digitValue(c) < base) {
            value = value * std::uint64_t(base) + std::uint64_t(digitValue(c));
            digits = true;
            c = take(left);
        }
        m_in.pushBack(c);
        if (!digits)
            return nothingFound(c, left);
        // Negation wraps in 64 bits, so the low 1, 2, 4 or 8 bytes each hold the right two's
        // complement value.
        if (negative)
            value = 0 - value;
        if (assign) {
            // The pointer is read after the number has been parsed, so a failed conversion
            // consumes no argument.
            std::uint64_t pointer = m_args.readWord();
            static constexpr int widths[] = {0, 2, 1, 4, 8, 4};
            m_args.store(pointer, conversion == 'p' ? 0 : widths[length], value);
        }
        return Outcome::Ok;
    }

    Outcome floating(std::int64_t width, int length, bool assign)
    {
        if (skipSpace() < 0)
            return Outcome::End;
        std::int64_t left = width;
        int c = take(left);
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            c = take(left);
        }
        double mantissa = 0;
        int digits = 0;
        int afterPoint = 0;
        bool point = false;
        for (;; c = take(left)) {
            if (c >= '0' && c <= '9') {
                // Digits are gathered as a whole number while afterPoint remembers the position of
                // the point. "12.5e1" gives mantissa 125, afterPoint 1 and exponent 1, hence 125 *
                // 10^0 = 125.
                mantissa = mantissa * 10 + (c - '0');
                ++digits;
                if (point)
                    ++afterPoint;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        if (digits == 0) {
            m_in.pushBack(c);
            return nothingFound(c, left);
        }
        long exponent = 0;
        if (c == 'e' || c == 'E') {
            c = take(left);
            bool negativeExponent = false;
            if (c == '+' || c == '-') {
                negativeExponent = c == '-';
                c = take(left);
            }
            // An e commits the input to an exponent: "2e" with no digit after it is a mismatch,
            // although the digits before it form a number.
            if (!(c >= '0' && c <= '9')) {
                m_in.pushBack(c);
                return Outcome::Mismatch;
            }
            for (; c >= '0' && c <= '9'; c = take(left))
                exponent = exponent > 1000 ? 10000 : exponent * 10 + (c - '0');
            if (negativeExponent)
                exponent = -exponent;
        }
        m_in.pushBack(c);
        double value = mantissa * std::pow(10.0, double(exponent - afterPoint));
        if (negative)
            value = -value;
        // Records an overflow, but the conversion still succeeds and its value is stored.
        if (!std::isfinite(value))
            m_rangeError = true;
        if (assign && length != 5) {
            std::uint64_t pointer = m_args.readWord();
            if (length == 3) {
                std::uint64_t bits;
                // store() takes an integer, so the bit pattern is copied over; a cast would
                // convert the number instead.
                std::memcpy(&bits, &value, 8);
                m_args.store(pointer, 8, bits);
            } else {
                float f = float(value);
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                m_args.store(pointer, 4, bits);
            }
        }
        return Outcome::Ok;
    }

    // Returns the number of assigned conversions, or -1 when the input ends before the first one.
    // Conversions suppressed with '*' are not counted.
    int run(const char *f)
    {
        int assigned = 0;
        auto finish = [&](Outcome o) { return o == Outcome::End && assigned == 0 ? -1 : assigned; };
        while (*f) {
            // Unsigned, because next() returns 0 to 255 and a signed char above 127 would never
            // equal it.
            unsigned char fc = static_cast<unsigned char>(*f);
            if (isSpace(fc)) {
                while (isSpace(static_cast<unsigned char>(*f)))
                    ++f;
                // White space in the format matches any amount of white space in the input,
                // including none.
                skipSpace();
                continue;
            }
            if (fc != '%') {
                int c = m_in.next();
                if (c < 0)
                    return finish(Outcome::End);
                if (c != fc) {
                    m_in.pushBack(c);
                    return assigned;
                }
                ++f;
                continue;
            }
            ++f;
            bool assign = true;
            if (*f == '*') {
                assign = false;
                ++f;
            }
            std::int64_t width = -1;
            if (*f >= '0' && *f <= '9') {
                width = 0;
                for (; *f >= '0' && *f <= '9'; ++f) {
                    // Checked before the multiplication, and the result once more after the loop:
                    // 2147483647 is accepted, while 2147483648 ends the scan with the count so
                    // far.
                    if (width > 214748364)
                        return assigned;
                    width = width * 10 + (*f - '0');
                }
                if (width > 0x7FFFFFFF)
                    return assigned;
            }
            int length = 0; // 1 h, 2 hh, 3 l, 4 ll, 5 L
            if (*f == 'h') {
                length = 1;
                if (*++f == 'h') {
                    length = 2;
                    ++f;
                }
            } else if (*f == 'l') {
                length = 3;
                if (*++f == 'l') {
                    length = 4;
                    ++f;
                }
            } else if (*f == 'L') {
                length = 5;
                ++f;
            }
            char conversion = *f;
            if (conversion == 0)
                return assigned;
            ++f;
            Outcome o = Outcome::Ok;
            switch (conversion) {
            case '%': {
                int c = m_in.next();
                if (c < 0)
                    o = Outcome::End;
                else if (c != '%') {
                    m_in.pushBack(c);
                    o = Outcome::Mismatch;
                }
                break;
            }
            case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'p':
                o = integer(conversion, width, length, assign);
                if (o == Outcome::Ok && assign)
                    ++assigned;
                break;
            case 'c':
            case 's': {
                if (conversion == 's' && skipSpace() < 0) {
                    o = Outcome::End;
                    break;
                }
                // %c reads one character by default and does not skip white space; %s skips it
                // first and runs to the next one or to the width.
                std::int64_t left = conversion == 'c' && width < 0 ? 1 : width;
                // Characters are stored as they arrive, so the pointer is needed first. Unlike a
                // number, a %c or %s that then finds no input has already used up its argument.
                std::uint64_t pointer = assign ? m_args.readWord() : 0;
                std::int64_t n = 0;
                int c;
                while ((c = take(left)) >= 0) {
                    if (conversion == 's' && isSpace(c)) {
                        m_in.pushBack(c);
                        break;
                    }
                    if (assign)
                        m_args.store(pointer + std::uint64_t(n), 1, std::uint64_t(c));
                    ++n;
                }
                if (n == 0) {
                    o = Outcome::End;
                    break;
                }
                // The terminator comes on top of the width: %5s can store six bytes. %c stores no
                // terminator.
                if (conversion == 's' && assign)
                    m_args.store(pointer + std::uint64_t(n), 1, 0);
                if (assign)
                    ++assigned;
                break;
            }
            case 'e': case 'E': case 'f': case 'g': case 'G':
                o = floating(width, length, assign);
                if (o == Outcome::Ok && assign && length != 5)
                    ++assigned;
                break;
            case 'n':
                // Stores the characters consumed so far, without those pushed back, and does not
                // count as an assignment.
                if (assign) {
                    static constexpr int widths[] = {0, 2, 1, 4, 8, 4};
                    m_args.store(m_args.readWord(), widths[length], std::uint64_t(m_in.consumed));
                }
                break;
            default:
                return assigned;
            }
            if (o != Outcome::Ok)
                return finish(o);
        }
        return assigned;
    }

    // Once set it stays set for the whole scan, so it tells that some number overflowed, not which
    // one; targetIOScanf() reads it after run().
    bool m_rangeError = false;

private:
    TargetIOSource &m_in;
    TargetIOArguments &m_args;
};

} // namespace

int targetIOPrintf(TargetIOSink &sink, const char *format, TargetIOArguments &arguments)
{
    Printer printer(sink, arguments);
    int result = printer.run(format);
    // Terminates text shorter than the buffer; at count == size, putChar() has already put the
    // zero into the last slot. This happens even if run() returned -1.
    if (!sink.put && sink.buffer && sink.count < sink.size)
        sink.buffer[sink.count] = 0;
    return result;
}

int targetIOScanf(TargetIOSource &source, const char *format, TargetIOArguments &arguments, bool *rangeError)
{
    Scanner scanner(source, arguments);
    int result = scanner.run(format);
    // The flag is optional. When given, it is written on each call, so an old value does not
    // survive.
    if (rangeError)
        *rangeError = scanner.m_rangeError;
    return result;
}
