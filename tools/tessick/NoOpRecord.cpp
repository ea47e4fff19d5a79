#include "tools/tessick/NoOpRecord.h"

#include "tools/common/RunRecord.h"

#include <cstdint>
#include <cstdlib>

const char *const noOpRecordMagic = "tessick no-op 1\n";

std::string noOpRecordPath(int count, const char *const *words, const std::string &folder)
{
    if (folder.empty())
        return std::string();
    std::string cache;
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    const char *home = std::getenv("HOME");
    if (xdg && xdg[0] == '/')
        cache = xdg;
    else if (home && home[0] == '/')
        cache = std::string(home) + "/.cache";
    else
        return std::string();
    // FNV-1a over the folder and the words, each ended by a NUL; the record itself holds them
    // in full, so two lines with the same name only take each other's place.
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const char *text) {
        for (const char *c = text;; ++c) {
            hash = (hash ^ uint8_t(*c)) * 1099511628211ull;
            if (!*c)
                break;
        }
    };
    add(folder.c_str());
    for (int i = 0; i < count; ++i)
        add(words[i]);
    static const char digits[] = "0123456789abcdef";
    std::string name(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        name[size_t(i)] = digits[hash & 15];
    return cache + "/tessick/" + name;
}

// Every variable but the shell's `_` (the program it last started), which differs between a run
// through a wrapper and one straight from the shell while the build reads nothing of it.
std::vector<std::string> noOpEnvironment()
{
    return runEnvironment([](const char *entry) { return !(entry[0] == '_' && entry[1] == '='); });
}
