// Download plus verify of a 1 MB image through the target framework, beside memcpy + CRC-32 of the
// same bytes. The last line gives the framework's time as a multiple of the plain copy.

#include "target/tests/HostMemoryTarget.h"

#include "debuginfo/LoadFileInterface.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr std::uint32_t ImageSize = 1024 * 1024;
constexpr std::uint32_t FlashBase = 0x08000000;

class ImageFile : public LoadFileInterface
{
public:
    ImageFile() : bytes(ImageSize)
    {
        std::mt19937 random(1215);
        for (auto &b : bytes)
            b = std::uint8_t(random());
        m_sections.addSection(new StandardLoadFileSection(".text", FlashBase, ImageSize, bytes.data()));
        m_sectionsRead = true;
    }
    bool hasEntryPoint() const override { return false; }
    void setEntryPoint(std::uint32_t) override {}
    std::uint32_t entryPoint() const override { return 0; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(std::uint32_t) override {}
    bool readSections() override { return true; }
    std::vector<std::uint8_t> bytes;
};

ImageFile &image()
{
    static ImageFile file;
    return file;
}

void downloadAndVerify(hosttarget::HostMemoryTarget &target)
{
    target.download(&image(), QStringLiteral("bench.elf"), true);
    if (!target.verify(&image(), QStringLiteral("bench.elf")))
        std::abort();
}

std::uint32_t copyAndCrc(std::vector<std::uint8_t> &memory)
{
    std::memcpy(memory.data(), image().bytes.data(), ImageSize);
    return crc32(memory.data(), ImageSize);
}

// The least a download plus verify must do: copy the bytes in and compare them back.
bool copyAndCompare(std::vector<std::uint8_t> &memory)
{
    std::memcpy(memory.data(), image().bytes.data(), ImageSize);
    return std::memcmp(memory.data(), image().bytes.data(), ImageSize) == 0;
}

void DownloadAndVerify1MB(benchmark::State &state)
{
    hosttarget::HostMemoryTarget target;
    target.memory.addRegion(FlashBase, ImageSize);
    for (auto _ : state)
        downloadAndVerify(target);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * ImageSize);
}
BENCHMARK(DownloadAndVerify1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void MemcpyAndCrc1MB(benchmark::State &state)
{
    std::vector<std::uint8_t> memory(ImageSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(copyAndCrc(memory));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * ImageSize);
}
BENCHMARK(MemcpyAndCrc1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Best of several rounds of each, measured in the same run.
double bestSeconds(const std::function<void()> &f)
{
    double best = 1e9;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    hosttarget::HostMemoryTarget target;
    target.memory.addRegion(FlashBase, ImageSize);
    std::vector<std::uint8_t> memory(ImageSize);
    const double ours = bestSeconds([&] { downloadAndVerify(target); });
    const double peer = bestSeconds([&] { benchmark::DoNotOptimize(copyAndCrc(memory)); });
    const double bare = bestSeconds([&] { benchmark::DoNotOptimize(copyAndCompare(memory)); });
    std::printf("download+verify 1 MB: %.1f MB/s; memcpy+CRC-32: %.1f MB/s; ratio (ours/peer time) %.2f\n",
                1.0 / ours, 1.0 / peer, ours / peer);
    std::printf("memcpy+memcmp: %.1f MB/s; ratio (ours/memcpy+memcmp time) %.2f\n", 1.0 / bare, ours / bare);
    benchmark::Shutdown();
    return 0;
}
