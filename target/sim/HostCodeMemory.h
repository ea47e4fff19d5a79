#pragma once

#include <cstddef>
#include <cstdint>

// Executable memory for the host code of hot blocks: one mapping, filled from its start and emptied
// as a whole. Host code exists only where the generator knows the host (x86-64 Linux); elsewhere
// nothing is ever mapped and every block runs as its ops.
class HostCodeMemory
{
public:
#if defined(__x86_64__) && defined(__linux__)
    static constexpr bool supported = true;
#else
    static constexpr bool supported = false;
#endif
    static constexpr std::size_t capacity = std::size_t(8) << 20;

    HostCodeMemory() = default;
    HostCodeMemory(const HostCodeMemory &) = delete;
    HostCodeMemory &operator=(const HostCodeMemory &) = delete;
    ~HostCodeMemory();

    // Room for n bytes of code copied from bytes; null when the mapping is full (or cannot be made).
    void *place(const std::uint8_t *bytes, std::size_t n);
    // Forgets all code placed so far (nothing may run it any more).
    void clear() { m_used = 0; }
    std::size_t used() const { return m_used; }

private:
    std::uint8_t *m_base = nullptr;
    std::size_t m_used = 0;
    bool m_failed = false;
};
