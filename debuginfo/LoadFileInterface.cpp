#include "debuginfo/LoadFileInterface.h"

#include "foundation/HException.h"

#include <algorithm>
#include <cstring>

LoadFileSections::~LoadFileSections() = default;

LoadFileSectionInterface *LoadFileSections::addSection(Section section)
{
    main.push_back(std::move(section));
    return main.back().get();
}

LoadFileSectionInterface *LoadFileSections::addSecondarySection(Section section)
{
    second.push_back(std::move(section));
    return second.back().get();
}

std::uint32_t LoadFileSections::totalSize() const
{
    std::uint32_t total = 0;
    for (const Section &s : main)
        total += s->size();
    return total;
}

std::uint32_t LoadFileSections::secondaryTotalSize() const
{
    std::uint32_t total = 0;
    for (const Section &s : second)
        total += s->size();
    return total;
}

LoadFileSectionInterface *LoadFileSections::findSection(std::uint32_t address, std::uint32_t length) const
{
    for (const Section &s : main) {
        if (s->address() <= address
            && std::uint64_t(address) + length <= std::uint64_t(s->address()) + s->size())
            return s.get();
    }
    return nullptr;
}

void LoadFileSections::clearMain()
{
    main.clear();
}

LoadFileInterface::~LoadFileInterface() = default;

LoadFileSections &LoadFileInterface::sections()
{
    if (!m_sectionsRead) {
        if (!readSections())
            throw HException("cannot read sections from load file");
        m_sectionsRead = true;
    }
    return m_sections;
}

void LoadFileInterface::makeContiguous(std::uint8_t fill)
{
    std::uint64_t low = 0xFFFFFFFFu;
    std::uint64_t high = 0;
    for (const LoadFileSections::Section &s : m_sections.main) {
        low = std::min<std::uint64_t>(low, s->address());
        high = std::max<std::uint64_t>(high, std::uint64_t(s->address()) + s->size());
    }
    if (low == 0xFFFFFFFFu || high == 0)
        return;
    // Far-apart sections (a stray record in a hex file) must not turn into gigabytes of fill.
    if (high - low > maxContiguousSize)
        throw HException("load file sections are too far apart to make contiguous");
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(high - low), fill);
    for (const LoadFileSections::Section &s : m_sections.main) {
        if (s->size() && s->data())
            std::memcpy(buffer.data() + (s->address() - low), s->data(), s->size());
    }
    auto contiguous = std::make_unique<StandardLoadFileSection>("Contiguous section", std::uint32_t(low),
                                                                std::uint32_t(high - low), buffer.data());
    m_sections.clearMain();
    m_contiguous.swap(buffer);
    m_sections.addSection(std::move(contiguous));
}

void LoadFileInterface::sortSections()
{
    auto byAddress = [](const LoadFileSections::Section &a, const LoadFileSections::Section &b) {
        return a->address() < b->address();
    };
    std::stable_sort(m_sections.main.begin(), m_sections.main.end(), byAddress);
    std::stable_sort(m_sections.second.begin(), m_sections.second.end(), byAddress);
}
