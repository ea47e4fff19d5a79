#include "foundation/Pool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

PoolArena *g_currentArena = nullptr;

void *heapAllocate(size_t n)
{
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

void *PoolArena::allocate(unsigned n)
{
    const uint64_t rounded = (uint64_t(n) + 7) & ~uint64_t(7);
    if (rounded > UINT32_MAX)
        throw std::bad_alloc();
    const uint32_t r = uint32_t(rounded);
    if (!head || uint64_t(used) + r > size) {
        const uint32_t chunkSize = n <= ChunkSize ? ChunkSize : r;
        auto *chunk = static_cast<Chunk *>(heapAllocate(sizeof(Chunk)));
        chunk->memory = static_cast<char *>(std::malloc(chunkSize));
        if (!chunk->memory) {
            std::free(chunk);
            throw std::bad_alloc();
        }
        chunk->next = head;
        head = chunk;
        size = chunkSize;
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
        std::free(c->memory);
        std::free(c);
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
