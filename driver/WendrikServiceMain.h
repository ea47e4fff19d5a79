#pragma once

#include <functional>
#include <memory>

class WendrikPortProvider;

// The service program's command line: "--socket PATH" (the path KESTRUN_WENDRIK_SOCKET names, else
// the default one), "--group NAME" (the port devices' group, "lp" unless given) and the port
// provider's own options, which makePorts takes from argv (it returns null after printing why it
// cannot) and portOptions describes for the usage text ("--help", "-help" or "-?"). Serves until
// SIGINT or SIGTERM.
int wendrikServiceMain(int argc, char **argv,
                       const std::function<std::unique_ptr<WendrikPortProvider>(int &argc, char **argv)> &makePorts,
                       const char *portOptions);
