#pragma once

// The simulator server: the command line, the handshake with the parent and the request loop.
int quellinMain(int argc, char **argv);
