/* Configuration of the integer formatted-I/O cores built from newlib's sources for the "long"
   printf and scanf variants: that of the installed C library, without long long. */
#include_next <newlib.h>
#undef _WANT_IO_LONG_LONG
