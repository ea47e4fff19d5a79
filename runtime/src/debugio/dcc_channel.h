/* The debug comms channel calls of one kind of core. The including file names the coprocessor
   instructions of its channel (DCC_CONTROL, DCC_WRITE, DCC_READ: asm templates with operand %0)
   and the control bits (DCC_TX_BUSY(c), DCC_RX_READY(c)); without them, or on a core without
   ARM state (the coprocessor is reached in ARM state only), the core has no channel. */
#include "dbgio_internal.h"

#if defined(DCC_CONTROL) && defined(__ARM_ARCH_ISA_ARM)

#define ARM_STATE __attribute__((target("arm"), noinline))

ARM_STATE static uint32_t dcc_control(void)
{
  uint32_t v;
  __asm__ volatile(DCC_CONTROL : "=r"(v));
  return v;
}

int __dbgio_dcc_available(void)
{
  return 1;
}

ARM_STATE void __dbgio_dcc_write(uint32_t word)
{
  while (DCC_TX_BUSY(dcc_control()))
    ;
  __asm__ volatile(DCC_WRITE : : "r"(word));
}

ARM_STATE uint32_t __dbgio_dcc_read(void)
{
  uint32_t v;
  while (!DCC_RX_READY(dcc_control()))
    ;
  __asm__ volatile(DCC_READ : "=r"(v));
  return v;
}

#else

int __dbgio_dcc_available(void)
{
  return 0;
}

void __dbgio_dcc_write(uint32_t word)
{
  (void)word;
}

uint32_t __dbgio_dcc_read(void)
{
  return 0;
}

#endif
