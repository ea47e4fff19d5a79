#pragma once

#include "target/sim/ARMDecodedInstruction.h"

#include <cstdint>
#include <vector>

// Building blocks of the decode tables: how a field is cut out of an instruction, the field list of a
// handler, and ordered rows (mask, value, optional exclusion, feature, handler, fields) with an index by
// a few key bits so that a lookup tries only the rows that can match.
//
// Thumb-2 instructions are matched as one word: first halfword << 16 | second halfword.

enum class ARMFieldKind : std::uint8_t {
    Bits,                  // concatenated bit ranges, shifted left, optionally the inverted bit
    Constant,
    BranchOffset,          // Thumb-2 S:I1:I2:imm10:imm11:0, sign-extended
    ExchangeBranchOffset,  // the same with bits 1:0 cleared
    ConditionalBranchOffset // Thumb-2 S:J2:J1:imm6:imm11:0, sign-extended
};

struct ARMField
{
    ARMFieldKind kind = ARMFieldKind::Bits;
    std::uint8_t segments = 0;
    std::uint8_t lo[4] = {};
    std::uint8_t width[4] = {};
    std::uint8_t shift = 0;
    bool invert = false;
    std::uint32_t constant = 0;
};

struct ARMFieldLayout
{
    std::uint8_t count = 0;
    ARMField field[ARMDecodedInstruction::maxFields] = {};
};

namespace armfield {

constexpr ARMField bits(int hi, int lo)
{
    ARMField f;
    f.segments = 1;
    f.lo[0] = static_cast<std::uint8_t>(lo);
    f.width[0] = static_cast<std::uint8_t>(hi - lo + 1);
    return f;
}
constexpr ARMField bit(int n) { return bits(n, n); }
constexpr ARMField notBit(int n)
{
    ARMField f = bit(n);
    f.invert = true;
    return f;
}
constexpr ARMField cat(ARMField a, ARMField b)
{
    for (int i = 0; i < b.segments; ++i) {
        a.lo[a.segments] = b.lo[i];
        a.width[a.segments] = b.width[i];
        ++a.segments;
    }
    return a;
}
constexpr ARMField cat(ARMField a, ARMField b, ARMField c) { return cat(cat(a, b), c); }
constexpr ARMField cat(ARMField a, ARMField b, ARMField c, ARMField d) { return cat(cat(a, b, c), d); }
constexpr ARMField shiftedLeft(ARMField f, int n)
{
    f.shift = static_cast<std::uint8_t>(n);
    return f;
}
constexpr ARMField constant(std::uint32_t v)
{
    ARMField f;
    f.kind = ARMFieldKind::Constant;
    f.constant = v;
    return f;
}
constexpr ARMField special(ARMFieldKind kind)
{
    ARMField f;
    f.kind = kind;
    return f;
}
// Bits of the first and the second halfword of a Thumb-2 instruction.
constexpr ARMField h1(int hi, int lo) { return bits(hi + 16, lo + 16); }
constexpr ARMField h1(int n) { return bit(n + 16); }
constexpr ARMField h2(int hi, int lo) { return bits(hi, lo); }
constexpr ARMField h2(int n) { return bit(n); }

template <class... F>
constexpr ARMFieldLayout fields(F... f)
{
    static_assert(sizeof...(F) <= ARMDecodedInstruction::maxFields, "too many fields");
    ARMFieldLayout l;
    ARMField list[] = {ARMField(), f...};
    for (std::size_t i = 0; i < sizeof...(F); ++i)
        l.field[i] = list[i + 1];
    l.count = static_cast<std::uint8_t>(sizeof...(F));
    return l;
}

} // namespace armfield

// Feature a row needs (a decoder flag), or none.
enum class ARMFeature : std::uint8_t { None, V5T, V5TE, V6 };

struct ARMDecodeRow
{
    std::uint32_t mask;
    std::uint32_t value;
    ARMHandler handler;
    const ARMFieldLayout *layout;
    ARMFeature feature = ARMFeature::None;
    std::uint32_t notMask = 0;   // when set, the row also needs (word & notMask) != notValue
    std::uint32_t notValue = 0;
};

class ARMPatternTable
{
public:
    // Rows are tried in order; the key is word bits [keyLo1, keyLo1 + keyWidth1) followed by
    // [keyLo2, keyLo2 + keyWidth2). The last row must match every word.
    ARMPatternTable(const ARMDecodeRow *rows, std::size_t count, unsigned keyLo1, unsigned keyWidth1,
                    unsigned keyLo2, unsigned keyWidth2);

    // The first row that matches the word with the given features (bit n set: ARMFeature n present).
    const ARMDecodeRow &match(std::uint32_t word, unsigned features) const
    {
        std::uint32_t key = keyOf(word);
        for (std::uint32_t i = m_start[key], end = m_start[key + 1]; i < end; ++i) {
            const ARMDecodeRow &r = m_rows[m_index[i]];
            if ((word & r.mask) != r.value)
                continue;
            if (r.notMask && (word & r.notMask) == r.notValue)
                continue;
            if (r.feature != ARMFeature::None && !(features & (1u << unsigned(r.feature))))
                continue;
            return r;
        }
        return m_rows[m_count - 1];
    }

    // Fills the record's handler and fields from a row.
    static void fill(const ARMDecodeRow &row, std::uint32_t word, ARMDecodedInstruction &out);

private:
    std::uint32_t keyOf(std::uint32_t w) const
    {
        return (((w >> m_lo1) & m_mask1) << m_width2) | ((w >> m_lo2) & m_mask2);
    }

    const ARMDecodeRow *m_rows;
    std::size_t m_count;
    unsigned m_lo1, m_width2, m_lo2;
    std::uint32_t m_mask1, m_mask2;
    std::vector<std::uint32_t> m_start;
    std::vector<std::uint16_t> m_index;
};

// The four tables of the decoder.
const ARMPatternTable &armUnconditionalTable();
const ARMPatternTable &armMainTable();
const ARMPatternTable &thumb16Table();
const ARMPatternTable &thumb32Table();
