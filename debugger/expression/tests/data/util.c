/*
 * Keeps a running counter whose steps include a file_static of its own, -9.
 */
#include "types.h"

int other_counter = 1234;
struct point other_points[2] = {{5, 6}, {7, 8}};
static int file_static = -9;

int bump(int by)
{
    other_counter += by + file_static;
    return other_counter;
}
