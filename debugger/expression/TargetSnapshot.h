#pragma once

#include "debugger/expression/ExpressionTargetInterface.h"

#include <QString>

#include <cstdint>
#include <vector>

// Memory regions saved from a stopped target (for example with a debugger's memory dump), served to
// the evaluator; writes change the saved copy. Bytes outside every region cannot be read or written.
class TargetSnapshot : public ExpressionTargetInterface
{
public:
    void addRegion(std::uint32_t base, std::vector<std::uint8_t> bytes);
    // False when the file cannot be read.
    bool addRegionFromFile(std::uint32_t base, const QString &fileName);

    bool readMemory(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) override;
    bool writeMemory(std::uint32_t address, std::uint32_t count, const std::uint8_t *source) override;
    std::uint64_t readCount() const { return m_reads; }

private:
    struct Region
    {
        std::uint32_t base;
        std::vector<std::uint8_t> bytes;
    };
    std::uint8_t *find(std::uint32_t address, std::uint32_t count);

    std::vector<Region> m_regions;
    std::uint64_t m_reads = 0;
};
