#!/usr/bin/env bash
# C and C++ sources compile with -nostdinc and the installation's include folder alone.
set -euo pipefail
stage=${1:?stage folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/c.c" <<'C'
#include <limits.h>
#include <stdint.h>
#include <stddef.h>
#include <stdarg.h>
#include <stdbool.h>
#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>
#include <time.h>
#include <debugio.h>
_Static_assert(INT_MAX == 2147483647, "limits");
_Static_assert(CHAR_BIT == 8, "limits");
_Static_assert(sizeof(uint64_t) == 8, "stdint");
int f(void) { debug_printf("%d", INT_MAX); return (int)sqrt(4.0) + (int)strlen("x"); }
C
cat > "$work/p.cpp" <<'CPP'
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <climits>
#include <vector>
#include <string>
#include <algorithm>
#include <debugio.h>
int g() { std::vector<int> v{3, 1, 2}; std::sort(v.begin(), v.end()); return v[0] + int(std::sqrt(4.0)) + INT_MAX / INT_MAX; }
CPP
for cpu in "-mcpu=arm7tdmi" "-mcpu=arm7tdmi -mthumb" "-mcpu=cortex-m3 -mthumb"; do
  "$stage/gcc/bin/cc1" -quiet $cpu -nostdinc "-isystem$stage/include" "$work/c.c" -o "$work/c.s" ||
    { echo "C headers failed for $cpu"; echo "0 passed, 1 failed"; exit 1; }
  "$stage/gcc/bin/cc1plus" -quiet $cpu -nostdinc "-isystem$stage/include" -fno-exceptions -fno-rtti \
    "$work/p.cpp" -o "$work/p.s" || { echo "C++ headers failed for $cpu"; echo "0 passed, 1 failed"; exit 1; }
done
echo "1 passed, 0 failed"
