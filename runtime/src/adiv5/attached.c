/* On a Cortex-M core a breakpoint instruction with no debugger attached escalates to a hard fault,
   so requests are made only while the halting debug of the Debug Halting Control and Status
   Register is enabled. */
#include "../debugio/dbgio_internal.h"

#define DHCSR (*(volatile uint32_t *)0xE000EDF0u)
#define C_DEBUGEN 1u

int __dbgio_attached(void)
{
#if defined(__ARM_ARCH_7M__) || defined(__ARM_ARCH_7EM__) || defined(__ARM_ARCH_6M__)
  return (DHCSR & C_DEBUGEN) != 0;
#else
  return 1;
#endif
}
