// orvith: writes a C header with one access macro per register of a memory map, and mask and bit
// macros per bit field.

#include "tools/orvith/OrvithMain.h"

int main(int argc, char **argv)
{
    return orvithMain(argc, argv);
}
