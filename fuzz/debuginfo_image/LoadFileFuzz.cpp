// Fuzz target of one load-file reader (LOAD_FILE_FORMAT): the input is the file.

#include "FuzzFiles.h"

#include "debuginfo/LoadFileFactory.h"
#include "debuginfo/LoadFileInterface.h"
#include "foundation/HException.h"

#include <algorithm>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = writeFuzzFile("input", data, size);
    static LoadFileFactory factory;
    try {
        std::unique_ptr<LoadFileInterface> file(factory.create(path.c_str(), LOAD_FILE_FORMAT));
        LoadFileSections &sections = file->sections();
        sections.findSection(0x100, 4);
        (void)sections.totalSize();
        file->sortSections();
        // Filling a gap of up to the limit is right but slow; the fuzzer takes small spans and those
        // beyond the limit, which are refused at once.
        std::uint64_t low = UINT64_MAX, high = 0;
        for (const auto &s : file->sections().main) {
            low = std::min<std::uint64_t>(low, s->address());
            high = std::max<std::uint64_t>(high, std::uint64_t(s->address()) + s->size());
        }
        if (high < low || high - low <= (1u << 20) || high - low > LoadFileInterface::maxContiguousSize)
            file->makeContiguous(0xFF);
        for (const auto &s : file->sections().main)
            if (s->size())
                (void)(s->data()[0] + s->data()[s->size() - 1]);
    } catch (const HException &) {
    }
    return 0;
}
