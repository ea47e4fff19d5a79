#pragma once

#include <functional>
#include <memory>

class WendrikPortProvider;

// The service program's command line: "--socket PATH", "--group NAME" (the port devices' group,
// "lp" unless given) and the port provider's own options, which makePorts takes from argv (it
// returns null after printing why it cannot). Serves until SIGINT or SIGTERM.
int wendrikServiceMain(int argc, char **argv,
                       const std::function<std::unique_ptr<WendrikPortProvider>(int &argc, char **argv)> &makePorts);
