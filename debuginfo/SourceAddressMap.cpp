#include "debuginfo/SourceAddressMap.h"

#include <algorithm>
#include <new>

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
    std::vector<SourceLine *>().swap(m_rows);
    m_arena.clear();
}

static bool fileBefore(const SourceFileLines *f, const Path &path)
{
    return f->path() < path;
}

SourceFileLines *SourceAddressMap::findFile(const Path &file) const
{
    auto it = std::lower_bound(m_files.begin(), m_files.end(), file, fileBefore);
    if (it != m_files.end() && (*it)->path() == file)
        return *it;
    return nullptr;
}

static bool rowBefore(const SourceLine *row, std::uint32_t address)
{
    return row->address < address;
}

static bool lineBefore(const SourceLine *row, std::int32_t line)
{
    return row->line < line;
}

SourceLine *SourceAddressMap::addLine(const Path &file, int line, std::uint32_t address)
{
    if (file.isEmpty())
        return nullptr;

    auto fileIt = std::lower_bound(m_files.begin(), m_files.end(), file, fileBefore);
    SourceFileLines *lines = nullptr;
    if (fileIt != m_files.end() && (*fileIt)->path() == file) {
        lines = *fileIt;
    } else {
        lines = new (m_arena.allocate(sizeof(SourceFileLines))) SourceFileLines(file);
        m_files.insert(fileIt, lines);
    }

    auto rowIt = std::lower_bound(m_rows.begin(), m_rows.end(), address, rowBefore);
    if (rowIt != m_rows.end() && (*rowIt)->address == address) {
        SourceLine *old = *rowIt;
        if (old->file != lines || old->line >= line)
            return old;
        std::vector<SourceLine *> &oldLines = old->file->m_lines;
        oldLines.erase(std::remove(oldLines.begin(), oldLines.end(), old), oldLines.end());
        rowIt = m_rows.erase(rowIt);
    }

    auto *row = static_cast<SourceLine *>(m_arena.allocate(sizeof(SourceLine)));
    row->address = address;
    row->line = line;
    row->file = lines;
    m_rows.insert(rowIt, row);
    auto lineIt = std::lower_bound(lines->m_lines.begin(), lines->m_lines.end(), line, lineBefore);
    lines->m_lines.insert(lineIt, row);
    return row;
}

bool SourceAddressMap::addressesForLine(const Path &file, int line, std::vector<std::uint32_t> &out) const
{
    const SourceFileLines *lines = findFile(file);
    if (!lines)
        return false;
    bool found = false;
    auto it = std::lower_bound(lines->m_lines.begin(), lines->m_lines.end(), line, lineBefore);
    for (; it != lines->m_lines.end() && (*it)->line == line; ++it) {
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
