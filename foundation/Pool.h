#pragma once

#include <cstddef>
#include <cstdint>

// Bump allocator over a chain of chunks. Nothing is freed one by one: clear() releases every chunk at
// once, and the destructors of the objects that lived in them never run.
struct PoolArena
{
    struct Chunk
    {
        Chunk *next;   // next older chunk
        char *memory;
        size_t mapped;   // length of a chunk mapped whole (its header inside), 0 for one from the heap
    };

    static constexpr uint32_t ChunkSize = 8192;
    static constexpr uint32_t LargeChunkSize = uint32_t(2) << 20;

    Chunk *head = nullptr;
    uint32_t used = 0;
    uint32_t size = 0;
    // Set by an owner that expects megabytes: later chunks are LargeChunkSize mappings, in huge pages
    // where the system has them, which spares a page fault for every 4 KiB filled.
    bool large = false;

    // Uninitialised memory of at least n bytes, aligned to 8 within its chunk; never null.
    void *allocate(unsigned n);
    void clear();
};

// Owner of one arena; the arena is cleared when the owner goes.
class Pool
{
public:
    Pool() = default;
    ~Pool() { m_arena.clear(); }
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    PoolArena *arena() { return &m_arena; }

protected:
    PoolArena m_arena;
};

// Installs the process-wide arena that PoolObject::operator new and poolStringCopy use and returns the
// one installed before. Whoever installs an arena puts the previous one back when done.
PoolArena *setCurrentPoolArena(PoolArena *arena);
PoolArena *currentPoolArena();

// Memory from the current arena; with none current a default arena is created on the heap, made
// current and kept until the process ends.
void *poolAllocate(size_t n);

// NUL-terminated copy of the first n bytes of text, in the current arena.
char *poolStringCopy(const char *text, unsigned n);
char *poolStringCopy(const char *text);

// Base of objects that live in the current arena. Their memory goes only with the whole arena, so a
// delete runs the destructor body and gives nothing back.
class PoolObject
{
public:
    static void *operator new(size_t size) { return poolAllocate(size); }
    static void operator delete(void *) {}
    // Placement form for code that allocates from a particular arena.
    static void *operator new(size_t, void *where) { return where; }
    static void operator delete(void *, void *) {}
};

// Makes an arena current for the lifetime of the guard and restores the previous one.
class CurrentPoolArena
{
public:
    explicit CurrentPoolArena(PoolArena *arena) : m_previous(setCurrentPoolArena(arena)) {}
    ~CurrentPoolArena() { setCurrentPoolArena(m_previous); }
    CurrentPoolArena(const CurrentPoolArena &) = delete;
    CurrentPoolArena &operator=(const CurrentPoolArena &) = delete;

private:
    PoolArena *m_previous;
};
