// drossel-full: the documentation preparer itself, started by drossel's front end for every run it
// cannot repeat from a replay record.

#include "tools/drossel/Drossel.h"

int main(int argc, char **argv)
{
    return drosselMain(argc, argv);
}
