// Memory-simulation libraries for the connect tests. TEST_LIBRARY_KIND selects one:
//   1  64 KiB of RAM at 0 that notes its init parameters (RecordedParameters); "refuse" refuses
//   2  no entry points at all
//   3  AllocateQuellinMemoryInterface gives no object
//   4  kind 1 with its RAM offered in place (QuellinDirectRegions); the parameter "regions=overlap"
//      or "regions=wrap" makes it offer a list the simulator must refuse
#include "QuellinMemoryInterface.h"

#include <cstring>
#include <string>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

#if TEST_LIBRARY_KIND == 1 || TEST_LIBRARY_KIND == 4

namespace {

std::string recorded;
std::string regionList;

class RecordingMemory final : public QuellinMemoryInterface
{
public:
    bool init(bool littleEndian, int count, const char *const *parameters) override
    {
        recorded = std::string(littleEndian ? "little" : "big") + " " + std::to_string(count);
        bool refuse = false;
        regionList.clear();
        for (int i = 0; i < count; ++i) {
            recorded += std::string(" [") + parameters[i] + "]";
            refuse = refuse || !std::strcmp(parameters[i], "refuse");
            if (!std::strncmp(parameters[i], "regions=", 8))
                regionList = parameters[i] + 8;
        }
        return !refuse;
    }
    void reset() override {}
    void erase(uint32_t, uint32_t) override {}
    void eraseAll() override {}
    bool write8(uint32_t a, uint32_t v) override { return put(a, v, 1); }
    bool write16(uint32_t a, uint32_t v) override { return put(a, v, 2); }
    bool write32(uint32_t a, uint32_t v) override { return put(a, v, 4); }
    bool read8(uint32_t a, uint8_t *v) override
    {
        uint32_t w;
        if (!get(a, w, 1))
            return false;
        *v = uint8_t(w);
        return true;
    }
    bool read16(uint32_t a, uint16_t *v) override
    {
        uint32_t w;
        if (!get(a, w, 2))
            return false;
        *v = uint16_t(w);
        return true;
    }
    bool read32(uint32_t a, uint32_t *v) override { return get(a, *v, 4); }
    void writeBytes(uint32_t a, uint32_t n, const uint8_t *b) override
    {
        for (uint32_t i = 0; i < n; ++i)
            put(a + i, b[i], 1);
    }
    void readBytes(uint32_t a, uint32_t n, uint8_t *b) override
    {
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t w;
            if (get(a + i, w, 1))
                b[i] = uint8_t(w);
        }
    }
    uint32_t queryInterrupt(uint32_t) override { return 0; }

    int regions(QuellinDirectRegion *out, int capacity)
    {
        QuellinDirectRegion list[2] = {{0, uint32_t(ram.size()), ram.data(), QUELLIN_REGION_PROGRAM_WRITES},
                                       {0, 0, ram.data(), 0}};
        int count = 1;
        if (regionList == "overlap") {
            list[1] = {0x8000, 0x1000, ram.data(), 0};
            count = 2;
        } else if (regionList == "wrap") {
            list[1] = {0xFFFFF000u, 0x2000, ram.data(), 0};
            count = 2;
        }
        for (int i = 0; i < count && i < capacity; ++i)
            out[i] = list[i];
        return count;
    }

private:
    bool put(uint32_t a, uint32_t v, uint32_t size)
    {
        if (a + size > ram.size())
            return false;
        for (uint32_t i = 0; i < size; ++i)
            ram[a + i] = uint8_t(v >> (8 * i));
        return true;
    }
    bool get(uint32_t a, uint32_t &v, uint32_t size)
    {
        if (a + size > ram.size())
            return false;
        v = 0;
        for (uint32_t i = 0; i < size; ++i)
            v |= uint32_t(ram[a + i]) << (8 * i);
        return true;
    }
    std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000);
};

} // namespace

EXPORT QuellinMemoryInterface *AllocateQuellinMemoryInterface()
{
    return new RecordingMemory;
}

EXPORT void ReleaseQuellinMemoryInterface(QuellinMemoryInterface *memory)
{
    delete static_cast<RecordingMemory *>(memory);
}

EXPORT const char *RecordedParameters()
{
    return recorded.c_str();
}

#if TEST_LIBRARY_KIND == 4
EXPORT int QuellinDirectRegions(QuellinMemoryInterface *memory, QuellinDirectRegion *regions, int capacity)
{
    return static_cast<RecordingMemory *>(memory)->regions(regions, capacity);
}
#endif

#elif TEST_LIBRARY_KIND == 2

EXPORT int NotAMemoryLibrary()
{
    return 0;
}

#elif TEST_LIBRARY_KIND == 3

EXPORT QuellinMemoryInterface *AllocateQuellinMemoryInterface()
{
    return nullptr;
}

#endif
