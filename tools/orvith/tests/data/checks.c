/* Register addresses and bit fields of board.xml, checked by the compiler. */
#include "board.h"

#define ADDR(reg) ((unsigned long)&(reg))
_Static_assert(sizeof(T0TC) == 4, "T0TC is 32 bits");
_Static_assert(sizeof(TIMER0_TC) == 4, "alias");
_Static_assert(T0IR_MR0_MASK == 0x1 && T0IR_MR0 == 0x1 && T0IR_MR0_BIT == 0, "MR0");
_Static_assert(T0IR_MODE_MASK == 0x30 && T0IR_MODE_BIT == 4, "MODE");
_Static_assert(T0TC_ALL_MASK == 0xFFFFFFFFu, "32-bit field");
_Static_assert(TIMER0_TC_EN == T0TC_EN && TIMER0_TC_EN_BIT == 3, "alias fields");
_Static_assert(TIMER0_BASE == 0xE0004000u, "group base");
_Static_assert(T0TC_OFFSET == 0x8 && TIMER0_TC_OFFSET == 0x8, "offsets");
_Static_assert(T0EXTRA_OFFSET == 0x10, "preprocessed register");

unsigned long addresses[] = {ADDR(T0IR), ADDR(T0TC), ADDR(T0TYPE), ADDR(T0EXTRA)};
