// ambrel: downloads, verifies and runs program images on a target from the command line.

#include "tools/ambrel/LoaderArgParse.h"

int main(int argc, char **argv)
{
    return ambrelMain(argc, argv);
}
