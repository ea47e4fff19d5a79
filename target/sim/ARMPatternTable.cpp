#include "target/sim/ARMPatternTable.h"
#include "target/sim/ARMSimulatorBits.h"

#include <algorithm>
#include <cassert>

ARMPatternTable::ARMPatternTable(const ARMDecodeRow *rows, std::size_t count, unsigned keyLo1,
                                 unsigned keyWidth1, unsigned keyLo2, unsigned keyWidth2)
    : m_rows(rows), m_count(count), m_lo1(keyLo1), m_width2(keyWidth2), m_lo2(keyLo2),
      m_mask1((1u << keyWidth1) - 1), m_mask2((1u << keyWidth2) - 1)
{
    assert(count > 0 && rows[count - 1].mask == 0);
    const std::uint32_t keys = 1u << (keyWidth1 + keyWidth2);
    const std::uint32_t keyBits = (m_mask1 << m_lo1) | (m_mask2 << m_lo2);
    // Each row, in order, goes to the keys whose bits it matches: the keys with its own key bits, the
    // others free (enumerated as the subsets of them). A row that matches every word of a key without
    // condition ends that key's list. Counted first, then filled.
    std::vector<std::uint32_t> length(keys, 0);
    std::vector<bool> ended(keys, false);
    auto eachKey = [&](auto take) {
        for (std::size_t i = 0; i < count; ++i) {
            const ARMDecodeRow &r = rows[i];
            const std::uint32_t fixed = keyOf(r.mask), value = keyOf(r.value) & fixed;
            const std::uint32_t free = (keys - 1) & ~fixed;
            const bool ends = (r.mask & ~keyBits) == 0 && r.notMask == 0 && r.feature == ARMFeature::None;
            std::uint32_t sub = 0;
            do {
                const std::uint32_t k = value | sub;
                if (!ended[k]) {
                    take(k, i);
                    if (ends)
                        ended[k] = true;
                }
                sub = (sub - free) & free;
            } while (sub != 0);
        }
    };
    eachKey([&](std::uint32_t k, std::size_t) { ++length[k]; });
    m_start.resize(keys + 1);
    std::uint32_t total = 0;
    for (std::uint32_t k = 0; k < keys; ++k) {
        m_start[k] = total;
        total += length[k];
    }
    m_start[keys] = total;
    m_index.resize(total);
    std::fill(ended.begin(), ended.end(), false);
    std::vector<std::uint32_t> at(m_start.begin(), m_start.end() - 1);
    eachKey([&](std::uint32_t k, std::size_t i) { m_index[at[k]++] = static_cast<std::uint16_t>(i); });
}

using armsim::signExtend;

namespace {

std::uint32_t extract(const ARMField &f, std::uint32_t w)
{
    switch (f.kind) {
    case ARMFieldKind::Constant:
        return f.constant;
    case ARMFieldKind::BranchOffset:
    case ARMFieldKind::ExchangeBranchOffset: {
        std::uint32_t s = (w >> 26) & 1, j1 = (w >> 13) & 1, j2 = (w >> 11) & 1;
        std::uint32_t i1 = (j1 == s) ? 1u : 0u, i2 = (j2 == s) ? 1u : 0u;
        std::uint32_t v = (s << 24) | (i1 << 23) | (i2 << 22) | (((w >> 16) & 0x3ff) << 12) | ((w & 0x7ff) << 1);
        v = signExtend(v, 25);
        return f.kind == ARMFieldKind::ExchangeBranchOffset ? (v & ~3u) : v;
    }
    case ARMFieldKind::ConditionalBranchOffset: {
        std::uint32_t s = (w >> 26) & 1, j1 = (w >> 13) & 1, j2 = (w >> 11) & 1;
        std::uint32_t v = (s << 20) | (j2 << 19) | (j1 << 18) | (((w >> 16) & 0x3f) << 12) | ((w & 0x7ff) << 1);
        return signExtend(v, 21);
    }
    case ARMFieldKind::Bits:
        break;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < f.segments; ++i)
        v = (v << f.width[i]) | ((w >> f.lo[i]) & ((1u << f.width[i]) - 1));
    v <<= f.shift;
    if (f.invert)
        v ^= 1;
    return v;
}

} // namespace

void ARMPatternTable::fill(const ARMDecodeRow &row, std::uint32_t word, ARMDecodedInstruction &out)
{
    out.handler = row.handler;
    const ARMFieldLayout &l = *row.layout;
    out.fieldCount = l.count;
    for (int i = 0; i < l.count; ++i)
        out.field[i] = extract(l.field[i], word);
}
