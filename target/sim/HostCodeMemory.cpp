#include "target/sim/HostCodeMemory.h"

#include <cstring>

#if defined(__x86_64__) && defined(__linux__)
#include <sys/mman.h>
#endif

HostCodeMemory::~HostCodeMemory()
{
#if defined(__x86_64__) && defined(__linux__)
    if (m_base)
        munmap(m_base, capacity);
#endif
}

void *HostCodeMemory::place(const std::uint8_t *bytes, std::size_t n)
{
#if defined(__x86_64__) && defined(__linux__)
    if (!m_base && !m_failed) {
        // Pages are taken from the system only as code fills them.
        void *p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
        if (p == MAP_FAILED)
            m_failed = true;
        else
            m_base = static_cast<std::uint8_t *>(p);
    }
    // Each piece starts on a 16-byte boundary, as the host's branch targets like.
    const std::size_t start = (m_used + 15) & ~std::size_t(15);
    if (!m_base || start + n > capacity)
        return nullptr;
    std::memcpy(m_base + start, bytes, n);
    m_used = start + n;
    return m_base + start;
#else
    (void)bytes;
    (void)n;
    return nullptr;
#endif
}
