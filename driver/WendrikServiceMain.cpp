#include "driver/WendrikServiceMain.h"

#include "driver/WendrikService.h"

#include <grp.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool isHelpWord(const char *word)
{
    return !std::strcmp(word, "--help") || !std::strcmp(word, "-help") || !std::strcmp(word, "-?");
}

} // namespace

int wendrikServiceMain(int argc, char **argv,
                       const std::function<std::unique_ptr<WendrikPortProvider>(int &argc, char **argv)> &makePorts,
                       const char *portOptions)
{
    const char *program = argc > 0 ? argv[0] : "wendrikd";
    const char *named = std::getenv("KESTRUN_WENDRIK_SOCKET");
    std::string socketPath = named && *named ? named : WendrikService::defaultSocketPath();
    std::string groupName = "lp";
    // Our options come out of argv; the rest is the port provider's.
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (isHelpWord(argv[i])) {
            std::fprintf(stderr,
                         "Usage: %s [--socket PATH] [--group NAME] [options of the ports]\n"
                         "  --socket PATH    serve on this socket (KESTRUN_WENDRIK_SOCKET, else %s)\n"
                         "  --group NAME     the port devices' group, whose members may connect (lp)\n"
                         "%s",
                         program, WendrikService::defaultSocketPath().c_str(), portOptions);
            return 0;
        }
        if ((!std::strcmp(argv[i], "--socket") || !std::strcmp(argv[i], "--group")) && i + 1 < argc) {
            (argv[i][2] == 's' ? socketPath : groupName) = argv[i + 1];
            ++i;
        } else {
            rest.push_back(argv[i]);
        }
    }
    rest.push_back(nullptr);
    const group *g = getgrnam(groupName.c_str());
    if (!g) {
        std::fprintf(stderr, "%s: no group %s\n", program, groupName.c_str());
        return 1;
    }
    const gid_t gid = g->gr_gid;
    int restCount = int(rest.size()) - 1;
    std::unique_ptr<WendrikPortProvider> ports = makePorts(restCount, rest.data());
    if (!ports)
        return 1;

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    WendrikDriver driver(*ports);
    WendrikService service(driver, socketPath, gid);
    std::string error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    std::printf("serving %s on %s\n", WendrikDeviceName, socketPath.c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&signals, &signal);
    service.stop();
    return 0;
}
