#include "debugger/expression/TargetSnapshot.h"

#include <QFile>

#include <cstring>

void TargetSnapshot::addRegion(std::uint32_t base, std::vector<std::uint8_t> bytes)
{
    m_regions.push_back({base, std::move(bytes)});
}

bool TargetSnapshot::addRegionFromFile(std::uint32_t base, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    addRegion(base, std::vector<std::uint8_t>(data.begin(), data.end()));
    return true;
}

std::uint8_t *TargetSnapshot::find(std::uint32_t address, std::uint32_t count)
{
    for (Region &r : m_regions) {
        std::uint64_t offset = std::uint64_t(address) - r.base;
        if (address >= r.base && offset + count <= r.bytes.size())
            return r.bytes.data() + offset;
    }
    return nullptr;
}

bool TargetSnapshot::readMemory(std::uint32_t address, std::uint32_t count, std::uint8_t *destination)
{
    ++m_reads;
    const std::uint8_t *bytes = find(address, count);
    if (!bytes)
        return false;
    std::memcpy(destination, bytes, count);
    return true;
}

bool TargetSnapshot::writeMemory(std::uint32_t address, std::uint32_t count, const std::uint8_t *source)
{
    std::uint8_t *bytes = find(address, count);
    if (!bytes)
        return false;
    std::memcpy(bytes, source, count);
    return true;
}
