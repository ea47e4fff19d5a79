#pragma once

#include "foundation/Path.h"
#include "foundation/Pool.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SourceFileLines;

// Memory for big tables: from 2 MiB on in regions of whole large pages where the system gives them
// (a table filled page by page costs a page fault per 4 KiB, each far dearer than what is written
// there), smaller blocks from the heap. Throws std::bad_alloc.
void *largePageAllocate(std::size_t bytes);
void largePageFree(void *memory, std::size_t bytes);

template <typename T>
struct LargePageAllocator
{
    using value_type = T;
    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(largePageAllocate(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) { largePageFree(p, n * sizeof(T)); }
    bool operator==(const LargePageAllocator &) const { return true; }
    bool operator!=(const LargePageAllocator &) const { return false; }
};

// One row of the map: the code at `address` belongs to `line` of the owning file.
struct SourceLine
{
    std::uint32_t address;
    std::int32_t line;
    SourceFileLines *file;
};

// The rows of one source file, sorted by line (a newer row before older rows of the same line).
// Rows added since the last look are kept in the order of adding and sorted in when the rows are
// next read, so that filling a map costs no insertion in the middle of a long list.
class SourceFileLines
{
public:
    explicit SourceFileLines(const Path &path) : m_path(path) {}

    const Path &path() const { return m_path; }
    const std::vector<SourceLine *> &lines() const
    {
        if (m_sorted != m_lines.size())
            settle();
        return m_lines;
    }

private:
    friend class SourceAddressMap;
    void settle() const;
    void remove(SourceLine *row);

    Path m_path;
    mutable std::vector<SourceLine *> m_lines;
    mutable std::size_t m_sorted = 0; // m_lines[0, m_sorted) is in order, the rest in order of adding
};

// Map from code addresses to source rows and back: at most one row per address (the first file seen
// wins, within a file the greatest line), files sorted by path. Records live in the map's pool.
class SourceAddressMap : public Pool
{
public:
    SourceAddressMap() = default;
    virtual ~SourceAddressMap();
    SourceAddressMap(const SourceAddressMap &) = delete;
    SourceAddressMap &operator=(const SourceAddressMap &) = delete;

    void clear();
    // Room for that many rows, so that filling the table does not copy it as it grows. Only the part
    // in use is ever touched.
    void reserveRows(std::size_t rows) { m_rows.reserve(rows); }
    // The row that now stands for the address; null for an empty path.
    SourceLine *addLine(const Path &file, int line, std::uint32_t address);
    // The same for a file record of this map (from fileLines), without looking the path up.
    SourceLine *addLine(SourceFileLines *file, int line, std::uint32_t address)
    {
        // Line programs run in address order mostly: a row past the last one, with room for it
        // everywhere, is appended here; insertLine does the rest.
        if (file && !m_rows.empty() && m_rows.back()->address < address && m_freeRows != 0
            && m_rows.size() < m_rows.capacity() && file->m_lines.size() < file->m_lines.capacity()) {
            SourceLine *row = m_nextRow++;
            --m_freeRows;
            row->address = address;
            row->line = line;
            row->file = file;
            m_rows.push_back(row);
            file->m_lines.push_back(row);
            return row;
        }
        return insertLine(file, line, address);
    }
    SourceFileLines *findFile(const Path &file) const;
    // The file's record, made when there is none yet; null for an empty path.
    SourceFileLines *fileLines(const Path &file);
    // Appends the address of every row of that file and line; true when one was appended.
    bool addressesForLine(const Path &file, int line, std::vector<std::uint32_t> &out) const;
    // The row holding the address within [low, high], with the range of addresses it covers.
    bool lineRange(std::uint32_t address, std::uint32_t low, std::uint32_t high, Path &file, int &line,
                   std::uint32_t &start, std::uint32_t &end) const;

    const std::vector<SourceFileLines *> &files() const { return m_files; }
    using Rows = std::vector<SourceLine *, LargePageAllocator<SourceLine *>>;
    // Every row, by address.
    const Rows &rows() const { return m_rows; }

private:
    SourceLine *insertLine(SourceFileLines *file, int line, std::uint32_t address);
    SourceLine *newRow();

    std::vector<SourceFileLines *> m_files;
    Rows m_rows;
    // Rows are cut from blocks: the next free one and how many the block still has. A map reserved for
    // many rows takes whole regions of large pages (rowRegions), a smaller one blocks of the pool.
    SourceLine *m_nextRow = nullptr;
    std::size_t m_freeRows = 0;
    std::vector<void *> m_rowRegions;
};
