// wendrikd: the parallel-port JTAG service over the machine's ppdev ports.
#include "driver/PpdevPorts.h"
#include "driver/WendrikServiceMain.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    return wendrikServiceMain(argc, argv, [](int &count, char **args) -> std::unique_ptr<WendrikPortProvider> {
        std::string folder = "/dev";
        for (int i = 1; i < count; ++i) {
            if (!std::strcmp(args[i], "--ports") && i + 1 < count) {
                folder = args[++i];
            } else {
                std::fprintf(stderr, "%s: unknown option %s (--help lists the options)\n", args[0], args[i]);
                return nullptr;
            }
        }
        return std::make_unique<PpdevPorts>(folder);
    }, "  --ports FOLDER   the folder of the parportN devices (/dev)\n");
}
