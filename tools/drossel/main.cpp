// drossel: prepares the HTML help pages and the help contents files from a contents file.

#include "tools/drossel/Drossel.h"

int main(int argc, char **argv)
{
    return drosselMain(argc, argv);
}
