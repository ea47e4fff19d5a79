/*
 * Checks a library's list of memory regions in a local copy and installs it, sorted by base
 * address, once every check has passed. A refusal returns its text and leaves the previous regions
 * and version in place.
 */
#include "target/sim/DirectMemory.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hex32(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

std::string DirectMemory::setRegions(const QuellinDirectRegion *regions, int count)
{
    if (count < 0 || count > maxRegions)
        return "the memory simulation library names " + std::to_string(count)
            + " direct memory regions; at most " + std::to_string(maxRegions) + " are accepted";
    Region taken[maxRegions] = {};
    for (int i = 0; i < count; ++i) {
        const QuellinDirectRegion &r = regions[i];
        // Summed in 64 bits so that a wrap shows: base 0xFFFFF000 with size 0x1000 ends at exactly
        // 0x100000000 and is accepted, size 0x1001 is refused.
        const std::uint64_t end = std::uint64_t(r.base) + r.size;
        if (r.size == 0 || !r.bytes)
            return "the memory simulation library's direct memory region at " + hex32(r.base)
                + " is empty or has no bytes";
        if (end > 0x100000000ull)
            return "the memory simulation library's direct memory region " + hex32(r.base) + "-" + hex32(end - 1)
                + " wraps past the top of the address space";
        taken[i] = {r.base, r.size, r.bytes, (r.flags & QUELLIN_REGION_PROGRAM_WRITES) != 0};
    }
    // Once sorted, comparing neighbours is enough to find any overlap; regions that merely touch
    // pass.
    std::sort(taken, taken + count, [](const Region &a, const Region &b) { return a.base < b.base; });
    for (int i = 1; i < count; ++i)
        if (std::uint64_t(taken[i - 1].base) + taken[i - 1].size > taken[i].base)
            return "the memory simulation library's direct memory regions " + hex32(taken[i - 1].base) + "-"
                + hex32(std::uint64_t(taken[i - 1].base) + taken[i - 1].size - 1) + " and " + hex32(taken[i].base)
                + "-" + hex32(std::uint64_t(taken[i].base) + taken[i].size - 1) + " overlap";
    std::copy(taken, taken + count, m_regions);
    ++m_version;
    m_count = count;
    // The last byte, not the end, since an end of 0x100000000 would not fit in 32 bits.
    m_top = count ? std::uint32_t(taken[count - 1].base + (taken[count - 1].size - 1)) : 0;
    return {};
}
