#include "foundation/Pool.h"
#include "foundation/XMLDocument.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int chunkCount(const PoolArena &arena)
{
    int n = 0;
    for (auto *c = arena.head; c; c = c->next)
        ++n;
    return n;
}

} // namespace

TEST(PoolArena, RoundsRequestsToMultiplesOfEight)
{
    PoolArena arena;
    struct Case { unsigned request; uint32_t usedAfter; };
    const Case cases[] = {{1, 8}, {8, 16}, {9, 32}, {0, 32}};
    for (const Case &c : cases) {
        void *p = arena.allocate(c.request);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        EXPECT_EQ(arena.used, c.usedAfter) << "request " << c.request;
    }
    EXPECT_EQ(arena.size, 8192u);
    arena.clear();
}

TEST(PoolArena, LargeRequestsGetTheirOwnChunkAndTheRestIsAbandoned)
{
    PoolArena arena;
    arena.allocate(8192);
    EXPECT_EQ(arena.size, 8192u);
    EXPECT_EQ(arena.used, 8192u);

    arena.allocate(8193);
    EXPECT_EQ(arena.size, 8200u);
    EXPECT_EQ(arena.used, 8200u);
    EXPECT_EQ(chunkCount(arena), 2);

    arena.allocate(16);   // the 8200-byte chunk is full: a new standard chunk
    EXPECT_EQ(arena.size, 8192u);
    EXPECT_EQ(arena.used, 16u);
    EXPECT_EQ(chunkCount(arena), 3);

    arena.allocate(8180);   // 8184 bytes do not fit beside the 16: a new chunk
    EXPECT_EQ(chunkCount(arena), 4);
    arena.allocate(16);     // would fit in the third chunk, which is abandoned
    EXPECT_EQ(chunkCount(arena), 5);
    EXPECT_EQ(arena.used, 16u);
    arena.clear();
}

// A large arena's chunks are mappings aligned to their size (so that they can be huge pages); a request
// larger than one gets a mapping of its own in whole chunk sizes, and clear gives them all back.
TEST(PoolArena, LargeArenasTakeWholeAlignedChunks)
{
    PoolArena arena;
    arena.large = true;
    char *a = static_cast<char *>(arena.allocate(16));
    ASSERT_NE(arena.head, nullptr);
    EXPECT_NE(arena.head->mapped, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(arena.head) % PoolArena::LargeChunkSize, 0u);
    EXPECT_GT(arena.size, PoolArena::LargeChunkSize - 64);
    EXPECT_LE(arena.size, PoolArena::LargeChunkSize);
    std::memset(a, 1, 16);
    char *rest = static_cast<char *>(arena.allocate(arena.size - arena.used));
    std::memset(rest, 2, arena.size - 16);   // the whole room is writable
    EXPECT_EQ(chunkCount(arena), 1);

    const unsigned big = 3u << 20;
    char *b = static_cast<char *>(arena.allocate(big));
    EXPECT_EQ(chunkCount(arena), 2);
    EXPECT_GE(arena.size, big);
    std::memset(b, 3, big);
    EXPECT_EQ(arena.size % 8, 0u);
    char *after = static_cast<char *>(arena.allocate(arena.size - arena.used));   // the mapping's rest
    EXPECT_EQ(chunkCount(arena), 2);
    EXPECT_EQ(after, b + big);
    arena.allocate(8);
    EXPECT_EQ(chunkCount(arena), 3);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(rest[0], 2);
    arena.clear();
    EXPECT_EQ(arena.head, nullptr);
}

TEST(PoolArena, ClearLeavesAnEmptyArenaAndIsHarmlessTwice)
{
    PoolArena arena;
    arena.clear();
    EXPECT_EQ(arena.head, nullptr);
    arena.allocate(100);
    arena.clear();
    arena.clear();
    EXPECT_EQ(arena.head, nullptr);
    EXPECT_EQ(arena.used, 0u);
    EXPECT_EQ(arena.size, 0u);
}

TEST(PoolObject, AllocatesFromTheCurrentArenaOrADefaultOne)
{
    PoolArena *saved = setCurrentPoolArena(nullptr);
    auto *a = new XMLElement("a");
    PoolArena *defaultArena = currentPoolArena();
    ASSERT_NE(defaultArena, nullptr);
    auto *b = new XMLElement("b");
    EXPECT_EQ(currentPoolArena(), defaultArena);
    EXPECT_NE(a, b);

    Pool pool;
    {
        CurrentPoolArena current(pool.arena());
        const uint32_t before = pool.arena()->used;
        new XMLElement("c");
        EXPECT_GT(pool.arena()->used, before);
        EXPECT_EQ(currentPoolArena(), pool.arena());
    }
    EXPECT_EQ(currentPoolArena(), defaultArena);
    setCurrentPoolArena(saved);
}

TEST(PoolObject, StringCopyIsTerminatedAndInTheCurrentArena)
{
    Pool pool;
    CurrentPoolArena current(pool.arena());
    const char *s = poolStringCopy("abcdef", 3);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(pool.arena()->used, 8u);
    EXPECT_STREQ(poolStringCopy(""), "");
}
