#include "foundation/Pool.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

PoolArena *g_currentArena = nullptr;

void *heapAllocate(size_t n)
{
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

// A chunk of at least n bytes of room, mapped on its own and aligned to its size so that the system
// can back it with huge pages; null when it cannot be mapped.
PoolArena::Chunk *mapChunk(uint64_t n)
{
    constexpr uint64_t Align = PoolArena::LargeChunkSize;
    const uint64_t header = (sizeof(PoolArena::Chunk) + 7) & ~uint64_t(7);
    const uint64_t length = (header + n + Align - 1) & ~(Align - 1);
    void *m = ::mmap(nullptr, length + Align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return nullptr;
    auto *start = static_cast<char *>(m);
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(start) + Align - 1) & ~(Align - 1));
    if (aligned > start)
        ::munmap(start, size_t(aligned - start));
    if (start + length + Align > aligned + length)
        ::munmap(aligned + length, size_t(start + length + Align - (aligned + length)));
#ifdef MADV_HUGEPAGE
    ::madvise(aligned, length, MADV_HUGEPAGE);
#endif
    auto *chunk = reinterpret_cast<PoolArena::Chunk *>(aligned);
    chunk->memory = aligned + header;
    chunk->mapped = length;
    return chunk;
}

} // namespace

void *PoolArena::allocate(unsigned n)
{
    const uint64_t rounded = (uint64_t(n) + 7) & ~uint64_t(7);
    if (rounded > UINT32_MAX)
        throw std::bad_alloc();
    const uint32_t r = uint32_t(rounded);
    if (!head || uint64_t(used) + r > size) {
        Chunk *chunk = large ? mapChunk(r) : nullptr;
        uint64_t chunkSize = 0;
        if (chunk) {
            chunkSize = chunk->mapped - uint64_t(chunk->memory - reinterpret_cast<char *>(chunk));
        } else {
            chunkSize = n <= ChunkSize ? ChunkSize : r;
            chunk = static_cast<Chunk *>(heapAllocate(sizeof(Chunk)));
            chunk->memory = static_cast<char *>(std::malloc(size_t(chunkSize)));
            chunk->mapped = 0;
            if (!chunk->memory) {
                std::free(chunk);
                throw std::bad_alloc();
            }
        }
        if (chunkSize > UINT32_MAX)
            chunkSize = UINT32_MAX & ~uint64_t(7);
        chunk->next = head;
        head = chunk;
        size = uint32_t(chunkSize);
        used = 0;
    }
    void *p = head->memory + used;
    used += r;
    return p;
}

void PoolArena::clear()
{
    Chunk *c = head;
    while (c) {
        Chunk *next = c->next;
        if (c->mapped) {
            ::munmap(c, c->mapped);
        } else {
            std::free(c->memory);
            std::free(c);
        }
        c = next;
    }
    head = nullptr;
    used = 0;
    size = 0;
}

PoolArena *setCurrentPoolArena(PoolArena *arena)
{
    PoolArena *previous = g_currentArena;
    g_currentArena = arena;
    return previous;
}

PoolArena *currentPoolArena()
{
    return g_currentArena;
}

void *poolAllocate(size_t n)
{
    if (!g_currentArena) {
        // Never released: objects made before any document existed may live as long as the process.
        static PoolArena *defaultArena = new PoolArena;
        g_currentArena = defaultArena;
    }
    if (n > UINT32_MAX)
        throw std::bad_alloc();
    return g_currentArena->allocate(unsigned(n));
}

char *poolStringCopy(const char *text, unsigned n)
{
    char *copy = static_cast<char *>(poolAllocate(size_t(n) + 1));
    if (n)
        std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

char *poolStringCopy(const char *text)
{
    return poolStringCopy(text, unsigned(std::strlen(text)));
}
