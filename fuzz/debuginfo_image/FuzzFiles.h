#pragma once

// Input files for the fuzz targets whose readers take file names, in the process's scratch folder.

#include "fuzz/ScratchFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string &fuzzFolder()
{
    return fuzzScratchFolder();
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
