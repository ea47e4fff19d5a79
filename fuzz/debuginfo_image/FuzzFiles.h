#pragma once

// Input files for the fuzz targets whose readers take file names: one private folder per process.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline const std::string &fuzzFolder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/debuginfo_image_fuzz_XXXXXX";
        const char *made = mkdtemp(name);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    return folder;
}

inline std::string writeFuzzFile(const char *name, const std::uint8_t *data, std::size_t size)
{
    const std::string path = fuzzFolder() + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}
