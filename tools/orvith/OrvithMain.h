#pragma once

// The header generator: the command line, loading the memory map and writing its header. The
// exit code: 0 after the usage text and after a header was written, 1 on every error.
int orvithMain(int argc, char **argv);
