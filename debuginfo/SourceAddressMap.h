#pragma once

#include "foundation/Path.h"
#include "foundation/Pool.h"

#include <cstdint>
#include <vector>

class SourceFileLines;

// One row of the map: the code at `address` belongs to `line` of the owning file.
struct SourceLine
{
    std::uint32_t address;
    std::int32_t line;
    SourceFileLines *file;
};

// The rows of one source file, sorted by line (a newer row before older rows of the same line).
class SourceFileLines
{
public:
    explicit SourceFileLines(const Path &path) : m_path(path) {}

    const Path &path() const { return m_path; }
    const std::vector<SourceLine *> &lines() const { return m_lines; }

private:
    friend class SourceAddressMap;
    Path m_path;
    std::vector<SourceLine *> m_lines;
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
    // The row that now stands for the address; null for an empty path.
    SourceLine *addLine(const Path &file, int line, std::uint32_t address);
    SourceFileLines *findFile(const Path &file) const;
    // Appends the address of every row of that file and line; true when one was appended.
    bool addressesForLine(const Path &file, int line, std::vector<std::uint32_t> &out) const;
    // The row holding the address within [low, high], with the range of addresses it covers.
    bool lineRange(std::uint32_t address, std::uint32_t low, std::uint32_t high, Path &file, int &line,
                   std::uint32_t &start, std::uint32_t &end) const;

    const std::vector<SourceFileLines *> &files() const { return m_files; }
    const std::vector<SourceLine *> &rows() const { return m_rows; }

private:
    std::vector<SourceFileLines *> m_files;
    std::vector<SourceLine *> m_rows;
};
