// kettory: lists, creates, updates and unpacks package archives.

#include "tools/kettory/PackageTool.h"

int main(int argc, char **argv)
{
    return kettoryMain(argc, argv);
}
