#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One contiguous block of a program image: a name, the target address of its first byte, its size and
// its bytes.
class LoadFileSectionInterface
{
public:
    virtual ~LoadFileSectionInterface() = default;
    virtual const char *name() const = 0;
    virtual std::uint32_t address() const = 0;
    virtual std::uint32_t size() const = 0;
    // `size()` bytes, or null for a section without bytes.
    virtual const std::uint8_t *data() const = 0;
};

// A section over bytes that someone else owns (the load file's buffer, an ELF image, an upload buffer).
class StandardLoadFileSection : public LoadFileSectionInterface
{
public:
    StandardLoadFileSection(const char *name, std::uint32_t address, std::uint32_t size,
                            const std::uint8_t *data)
        : m_name(name ? name : ""), m_address(address), m_size(size), m_data(data) {}

    const char *name() const override { return m_name.c_str(); }
    std::uint32_t address() const override { return m_address; }
    std::uint32_t size() const override { return m_size; }
    const std::uint8_t *data() const override { return m_data; }

protected:
    std::string m_name;
    std::uint32_t m_address;
    std::uint32_t m_size;
    const std::uint8_t *m_data;
};

// A section that grows while a text format is read; it owns its buffer.
class ExpandingLoadFileSection : public StandardLoadFileSection
{
public:
    ExpandingLoadFileSection(const char *name, std::uint32_t address)
        : StandardLoadFileSection(name, address, 0, nullptr) {}

    // Adds n bytes at the end and returns them for the caller to fill. Earlier data pointers become
    // stale.
    std::uint8_t *append(std::size_t n)
    {
        const std::size_t old = m_buffer.size();
        m_buffer.resize(old + n);
        m_data = m_buffer.data();
        m_size = static_cast<std::uint32_t>(m_buffer.size());
        return m_buffer.data() + old;
    }

private:
    std::vector<std::uint8_t> m_buffer;
};
