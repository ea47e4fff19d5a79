#include "install/brandle/BrandleRemove.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

// Kept in the program's data for the installer to recognise the remover by.
extern const unsigned char removerIdentification[RemoverIdentificationSize] = {
    'T', 'e', 'l', 'l', 'w', 'y', 'n', ' ', 'A', 's', 's', 'o', 'c', 'i', 'a', 't',
    'e', 's', ' ', 'U', 'n', 'I', 'n', 's', 't', 'a', 'l', 'l', 'e', 'r', 0,   0,
    1,   0,   0,   0,   3,   0,   0,   0,
};

namespace {

void pause(int ms)
{
    timespec delay{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
}

bool isKept(const char *folder, const char *keep)
{
    if (!keep)
        return false;
    const size_t length = std::strlen(folder);
    for (const char *start = keep; *start;) {
        const char *end = std::strchr(start, ':');
        const size_t size = end ? size_t(end - start) : std::strlen(start);
        if (size == length && std::strncmp(start, folder, size) == 0)
            return true;
        if (!end)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

int removePaths(int count, char **argv, const char *keep, int tries, int pauseMs)
{
    for (int i = 1; i < count; ++i) {
        if (!argv[i] || !*argv[i])
            continue;
        char *copy = strdup(argv[i]);
        if (!copy)
            continue;
        struct stat info;
        if (lstat(copy, &info) != 0) {
            std::free(copy);
            continue;
        }
        const bool folder = S_ISDIR(info.st_mode);
        bool removed = false;
        for (int attempt = 0; attempt < tries && !removed; ++attempt) {
            removed = (folder ? rmdir(copy) : unlink(copy)) == 0;
            if (!removed && attempt + 1 < tries)
                pause(pauseMs);
        }
        if (removed) {
            for (char *end = copy + std::strlen(copy); end > copy; --end) {
                if (*end != '/')
                    continue;
                *end = 0;
                if (!*copy || isKept(copy, keep) || rmdir(copy) != 0)
                    break;
            }
        }
        std::free(copy);
    }
    return 1;
}

bool isHandedOverCopy(const char *program, const char *keep)
{
    if (!program || !keep)
        return false;
    const char *slash = std::strrchr(program, '/');
    if (!slash || slash == program)
        return false;
    const char *folder = slash;
    while (folder > program && folder[-1] != '/')
        --folder;
    return size_t(slash - folder) == std::strlen("brandle-XXXXXX") && std::strncmp(folder, "brandle-", 8) == 0;
}
