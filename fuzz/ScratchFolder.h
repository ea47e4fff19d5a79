#pragma once

// A private folder per fuzz process for the inputs of readers that take file names. It lies in
// memory (/dev/shm) where there is one: a disk file system would write every input back on close,
// which costs more than the reader. Removed when the process ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline const std::string &fuzzScratchFolder()
{
    static std::string *folder = [] {
        std::error_code ignored;
        const bool inMemory = std::filesystem::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0;
        std::string name = std::string(inMemory ? "/dev/shm" : "/tmp") + "/kestrun_fuzz_XXXXXX";
        if (!mkdtemp(name.data()))
            std::abort();
        // Never destroyed: the exit handler below still needs it after other statics are gone.
        auto *made = new std::string(name);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(fuzzScratchFolder(), e);
        });
        return made;
    }();
    return *folder;
}
