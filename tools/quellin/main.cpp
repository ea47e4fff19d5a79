// quellin: runs the ARM simulator for another process over two pipes.

#include "tools/quellin/QuellinMain.h"

int main(int argc, char **argv)
{
    return quellinMain(argc, argv);
}
