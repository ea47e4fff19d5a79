#include "debuginfo/SourceAddressMap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kRowRegionSize = kLargePage;

std::size_t largePageRounded(std::size_t bytes)
{
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}


} // namespace

void *largePageAllocate(std::size_t bytes)
{
    if (bytes < kLargePage)
        return ::operator new(bytes);
    // A large page more than asked, so that an aligned region lies inside; the rest goes back at once.
    const std::size_t size = largePageRounded(bytes);
    if (size < bytes || size + kLargePage < size)
        throw std::bad_alloc();
    void *mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (begin + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    if (start > begin)
        munmap(mapped, start - begin);
    if (begin + size + kLargePage > start + size)
        munmap(reinterpret_cast<void *>(start + size), begin + size + kLargePage - (start + size));
    void *region = reinterpret_cast<void *>(start);
    madvise(region, size, MADV_HUGEPAGE); // a hint: without large pages the region works as well
    return region;
}

void largePageFree(void *memory, std::size_t bytes)
{
    if (!memory)
        return;
    if (bytes < kLargePage)
        ::operator delete(memory);
    else
        munmap(memory, largePageRounded(bytes));
}

// Room for one more element, growing as push_back does, so that the insertion after it cannot fail.
template <typename V>
static void roomForOne(V &v)
{
    if (v.size() == v.capacity())
        v.reserve(v.capacity() ? 2 * v.capacity() : 8);
}

SourceAddressMap::~SourceAddressMap()
{
    clear();
}

void SourceAddressMap::clear()
{
    // The file records hold a path and a vector: their destructors run here, the memory goes with the pool.
    for (SourceFileLines *f : m_files)
        f->~SourceFileLines();
    std::vector<SourceFileLines *>().swap(m_files);
    Rows().swap(m_rows);
    m_nextRow = nullptr;
    m_freeRows = 0;
    for (void *region : m_rowRegions)
        largePageFree(region, kRowRegionSize);
    std::vector<void *>().swap(m_rowRegions);
    m_arena.clear();
}

SourceLine *SourceAddressMap::newRow()
{
    if (m_freeRows == 0) {
        void *region = nullptr;
        if (m_rows.capacity() >= kRowRegionSize / sizeof(SourceLine)) {
            roomForOne(m_rowRegions);
            region = largePageAllocate(kRowRegionSize);
            m_rowRegions.push_back(region);
        }
        if (region) {
            m_nextRow = static_cast<SourceLine *>(region);
            m_freeRows = kRowRegionSize / sizeof(SourceLine);
        } else {
            constexpr std::size_t rowsPerBlock = 2048;
            m_nextRow = static_cast<SourceLine *>(m_arena.allocate(rowsPerBlock * sizeof(SourceLine)));
            m_freeRows = rowsPerBlock;
        }
    }
    --m_freeRows;
    return m_nextRow++;
}

static bool fileBefore(const SourceFileLines *f, const Path &path)
{
    return f->path() < path;
}

static bool rowBefore(const SourceLine *row, std::uint32_t address)
{
    return row->address < address;
}

static bool lineBefore(const SourceLine *row, std::int32_t line)
{
    return row->line < line;
}

void SourceFileLines::settle() const
{
    // The rows added last go first among equal lines: reversed, then a stable sort and a merge that
    // prefers the new rows on ties.
    auto tail = m_lines.begin() + static_cast<std::ptrdiff_t>(m_sorted);
    std::reverse(tail, m_lines.end());
    auto byLine = [](const SourceLine *a, const SourceLine *b) { return a->line < b->line; };
    std::stable_sort(tail, m_lines.end(), byLine);
    if (m_sorted != 0) {
        std::vector<SourceLine *> merged;
        merged.reserve(m_lines.size());
        std::merge(tail, m_lines.end(), m_lines.begin(), tail, std::back_inserter(merged), byLine);
        m_lines.swap(merged);
    }
    m_sorted = m_lines.size();
}

void SourceFileLines::remove(SourceLine *row)
{
    // A replaced row is nearly always the one added just before.
    auto sortedEnd = m_lines.begin() + static_cast<std::ptrdiff_t>(m_sorted);
    for (auto it = m_lines.end(); it != sortedEnd;) {
        --it;
        if (*it == row) {
            m_lines.erase(it);
            return;
        }
    }
    auto it = std::lower_bound(m_lines.begin(), sortedEnd, row->line, lineBefore);
    for (; it != sortedEnd && (*it)->line == row->line; ++it) {
        if (*it == row) {
            m_lines.erase(it);
            --m_sorted;
            return;
        }
    }
}

SourceFileLines *SourceAddressMap::findFile(const Path &file) const
{
    auto it = std::lower_bound(m_files.begin(), m_files.end(), file, fileBefore);
    if (it != m_files.end() && (*it)->path() == file)
        return *it;
    return nullptr;
}

SourceFileLines *SourceAddressMap::fileLines(const Path &file)
{
    if (file.isEmpty())
        return nullptr;
    auto it = std::lower_bound(m_files.begin(), m_files.end(), file, fileBefore);
    if (it != m_files.end() && (*it)->path() == file)
        return *it;
    const std::ptrdiff_t at = it - m_files.begin();
    roomForOne(m_files);
    auto *lines = new (m_arena.allocate(sizeof(SourceFileLines))) SourceFileLines(file);
    m_files.insert(m_files.begin() + at, lines);
    return lines;
}

SourceLine *SourceAddressMap::addLine(const Path &file, int line, std::uint32_t address)
{
    return addLine(fileLines(file), line, address);
}

SourceLine *SourceAddressMap::insertLine(SourceFileLines *lines, int line, std::uint32_t address)
{
    if (!lines)
        return nullptr;

    // Line programs run in address order mostly: a row past the last one is appended, a row at the
    // last one's address replaces it or not, and only the rest is searched for.
    std::size_t at = m_rows.size();
    if (!m_rows.empty()) {
        const std::uint32_t last = m_rows.back()->address;
        if (last == address)
            at = m_rows.size() - 1;
        else if (last > address)
            at = static_cast<std::size_t>(std::lower_bound(m_rows.begin(), m_rows.end(), address, rowBefore)
                                          - m_rows.begin());
    }
    SourceLine *old = nullptr;
    if (at < m_rows.size() && m_rows[at]->address == address) {
        old = m_rows[at];
        if (old->file != lines || old->line >= line)
            return old;
    }

    // Room first, so that nothing changes when memory runs out.
    roomForOne(lines->m_lines);
    if (!old)
        roomForOne(m_rows);
    SourceLine *row = newRow();
    row->address = address;
    row->line = line;
    row->file = lines;
    if (old) {
        old->file->remove(old);
        m_rows[at] = row;
    } else if (at == m_rows.size()) {
        m_rows.push_back(row);
    } else {
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), row);
    }
    lines->m_lines.push_back(row);
    return row;
}

bool SourceAddressMap::addressesForLine(const Path &file, int line, std::vector<std::uint32_t> &out) const
{
    const SourceFileLines *lines = findFile(file);
    if (!lines)
        return false;
    bool found = false;
    const std::vector<SourceLine *> &rows = lines->lines();
    auto it = std::lower_bound(rows.begin(), rows.end(), line, lineBefore);
    for (; it != rows.end() && (*it)->line == line; ++it) {
        out.push_back((*it)->address);
        found = true;
    }
    return found;
}

bool SourceAddressMap::lineRange(std::uint32_t address, std::uint32_t low, std::uint32_t high, Path &file,
                                 int &line, std::uint32_t &start, std::uint32_t &end) const
{
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), address,
                               [](std::uint32_t a, const SourceLine *row) { return a < row->address; });
    if (it == m_rows.begin())
        return false;
    const SourceLine *row = *(it - 1);
    const SourceLine *next = it != m_rows.end() ? *it : nullptr;
    if (low <= row->address && row->address <= high) {
        start = row->address;
        end = next && next->address < high ? next->address - 1 : high;
        file = row->file->path();
        line = row->line;
        return true;
    }
    if (!next || next->address < low || next->address > high)
        return false;
    start = low;
    end = next->address - 1;
    file = next->file->path();
    line = next->line;
    return true;
}
