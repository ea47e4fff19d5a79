#pragma once

#include "debuginfo/LoadFileSection.h"

#include <memory>

// A section read back from a target by upload: it owns its buffer of `size` bytes.
class UploadLoadFileSection : public StandardLoadFileSection
{
public:
    UploadLoadFileSection(const char *name, std::uint32_t address, std::uint32_t size)
        : StandardLoadFileSection(name, address, size, nullptr), m_buffer(new std::uint8_t[size ? size : 1]())
    {
        m_data = m_buffer.get();
    }
    std::uint8_t *buffer() { return m_buffer.get(); }

private:
    std::unique_ptr<std::uint8_t[]> m_buffer;
};
