// sennet: turns a C or C++ source file into an HTML page in the code editor's colours.

#include "tools/sennet/Sennet.h"

int main(int argc, char **argv)
{
    return sennetMain(argc, argv);
}
