/*
 * Parses ESC [ sequences in log text and packs the resulting style into one attribute byte.
 * sequenceEnd is the common scanner: attributeAfter uses it to find the sequences whose parameters
 * go to applySgr, while displayColumn, characterIndex and withoutSequences use it to step over
 * them. No state is kept between calls, so a caller carries the attribute from line to line
 * itself. Tab widths must be above zero, since columns are taken modulo that width.
 */
#include "ui/controls/TextLogAttributes.h"

#include <array>

namespace TextLogAttribute {

namespace {

// One row per recognised SGR parameter range: the bits it clears, the bits it sets and, for a
// colour range, the shift at which (parameter - first) is stored.
struct SgrRule
{
    int first;
    int last;
    quint8 clear;
    quint8 set;
    int shift;  // -1: no value from the parameter
};

constexpr std::array<SgrRule, 7> sgrRules{{
    {0, 0, 0xff, Default, -1},
    {1, 1, BoldBit, BoldBit, -1},
    {22, 22, BoldBit, 0, -1},
    {4, 4, UnderlineBit, UnderlineBit, -1},
    {24, 24, UnderlineBit, 0, -1},
    {30, 37, 0x07, 0, 0},
    {40, 47, 0x38, 0, 3},
}};

bool applyParameter(quint8 &attribute, int p)
{
    for (const SgrRule &rule : sgrRules) {
        if (p < rule.first || p > rule.last)
            continue;
        // Parameter 34 on Default (0x38) clears bits 0-2 and stores 4, giving 0x3c; parameter 41
        // clears bits 3-5 and stores 1 << 3.
        attribute = quint8((attribute & ~rule.clear) | rule.set);
        if (rule.shift >= 0)
            attribute = quint8(attribute | ((p - rule.first) << rule.shift));
        return true;
    }
    return false;
}

bool isParameterChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || u == ';';
}

} // namespace

int sequenceEnd(QStringView text, int i)
{
    const int n = int(text.size());
    if (i + 1 >= n || text[i] != QChar(Escape) || text[i + 1] != QLatin1Char('['))
        return -1;
    int j = i + 2;
    while (j < n && isParameterChar(text[j]))
        ++j;
    // Text that ends inside a sequence counts as consumed. Its last character is then a digit, ';'
    // or '[', so callers testing for 'm' do not take it for a complete sequence.
    return j < n ? j + 1 : n;
}

bool applySgr(quint8 &attribute, QStringView parameters)
{
    bool any = false;
    int value = 0;
    bool overflow = false;
    // The loop runs one step past the end so that the last parameter is applied too; for ESC [ m,
    // with no parameters, that step applies 0, a reset.
    for (int i = 0; i <= parameters.size(); ++i) {
        if (i == parameters.size() || parameters[i] == QLatin1Char(';')) {
            // An empty last parameter after a ";" ("1;34;") is no reset: the colour before it stays.
            const bool emptyLast = i == parameters.size() && i > 0 && parameters[i - 1] == QLatin1Char(';');
            if (!overflow && !emptyLast)
                any = applyParameter(attribute, value) || any;
            value = 0;
            overflow = false;
        } else if (!overflow) {
            value = value * 10 + (parameters[i].unicode() - '0');
            // Stopping above 9999 keeps long digit strings from overflowing int; such a parameter
            // is skipped.
            overflow = value > 9999;
        }
    }
    return any;
}

quint8 attributeAfter(quint8 attribute, QStringView text)
{
    qsizetype i = text.indexOf(QChar(Escape));
    while (i >= 0) {
        const int end = sequenceEnd(text, int(i));
        if (end < 0) {
            i = text.indexOf(QChar(Escape), i + 1);
            continue;
        }
        if (text[end - 1] == QLatin1Char('m'))
            applySgr(attribute, text.mid(i + 2, end - 1 - (i + 2)));
        i = text.indexOf(QChar(Escape), end);
    }
    return attribute;
}

int displayColumn(QStringView text, int n, int tabWidth)
{
    const int size = int(text.size());
    int column = 0;
    int i = 0;
    while (i < n && i < size) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t')) {
            // With tab width 8, column 5 moves to 8 and column 8 to 16.
            column += tabWidth - column % tabWidth;
            ++i;
        } else if (c == QChar(Escape)) {
            const int end = sequenceEnd(text, i);
            if (end < 0) {
                ++column;
                ++i;
            } else {
                // This may jump past n when n lies inside the sequence; the code after the loop
                // then adds nothing.
                i = end;
            }
        } else {
            ++column;
            ++i;
        }
    }
    if (n > i)
        column += n - i;
    return column;
}

int characterIndex(QStringView text, int column, int tabWidth)
{
    const int size = int(text.size());
    int reached = 0;
    int i = 0;
    // A tab can overshoot the target: for column 3 in a line that starts with a tab of width 8,
    // the result is 1, the index after the tab.
    while (reached < column) {
        if (i >= size)
            return i + (column - reached);
        const QChar c = text[i];
        if (c == QLatin1Char('\t')) {
            reached += tabWidth - reached % tabWidth;
            ++i;
        } else if (c == QChar(Escape) && sequenceEnd(text, i) >= 0) {
            i = sequenceEnd(text, i);
        } else {
            ++reached;
            ++i;
        }
    }
    return i;
}

QString withoutSequences(const QString &text)
{
    if (!text.contains(QChar(Escape)))
        return text;
    QString out;
    out.reserve(text.size());
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        const int end = text[i] == QChar(Escape) ? sequenceEnd(text, i) : -1;
        if (end >= 0) {
            i = end;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

} // namespace TextLogAttribute
