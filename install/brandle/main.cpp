// brandle: deletes the installer's own files after a removal, once the installer has ended, then
// itself and the private folder it was copied into. Plain C and POSIX calls only, linked as C: it needs no
// library of the installation.
#include "install/brandle/BrandleRemove.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

int main(int argc, char **argv)
{
    // About 30 seconds for a file that is still in use.
    const char *keep = std::getenv("KESTRUN_REMOVER_KEEP");
    const int result = removePaths(argc, argv, keep, 30, 1000);
    if (argc > 0 && isHandedOverCopy(argv[0], keep)) {
        char *self = strdup(argv[0]);
        if (self) {
            unlink(self);
            *std::strrchr(self, '/') = 0;
            rmdir(self);
            std::free(self);
        }
    }
    // Keeps the block in the program even where nothing reads it.
    return result + (removerIdentification[32] == 1 ? 0 : 1) - 1;
}
