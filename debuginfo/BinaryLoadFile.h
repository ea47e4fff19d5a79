#pragma once

#include "debuginfo/LoadFileInterface.h"

// A raw image without addresses of its own, placed at a settable load address (0 at first).
class BinaryLoadFile : public LoadFileInterface
{
public:
    // Reads the whole file; throws HException "cannot open " or "cannot read " with the file name.
    explicit BinaryLoadFile(const char *fileName);

    bool hasEntryPoint() const override { return false; }
    void setEntryPoint(std::uint32_t address) override { m_entryPoint = address; }
    std::uint32_t entryPoint() const override { return m_entryPoint; }
    bool hasAddresses() const override { return false; }
    void setLoadAddress(std::uint32_t address) override;
    bool readSections() override;

    std::uint32_t loadAddress() const { return m_loadAddress; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_loadAddress = 0;
    std::uint32_t m_entryPoint = 0;
};
