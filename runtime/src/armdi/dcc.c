/* Debug comms channel of the ARM7 and ARM9 EmbeddedICE logic: coprocessor 14, register c0 holds
   the control bits (bit 0: a word from the host is waiting, bit 1: our word is not yet taken) and
   c1 the data. The coprocessor is reached in ARM state only. */
#include "../debugio/dbgio_internal.h"

#if defined(__ARM_ARCH_ISA_ARM)

#define ARM_STATE __attribute__((target("arm"), noinline))

ARM_STATE static uint32_t control(void)
{
  uint32_t v;
  __asm__ volatile("mrc p14, 0, %0, c0, c0, 0" : "=r"(v));
  return v;
}

int __dbgio_dcc_available(void)
{
  return 1;
}

ARM_STATE void __dbgio_dcc_write(uint32_t word)
{
  while (control() & 2)
    ;
  __asm__ volatile("mcr p14, 0, %0, c1, c0, 0" : : "r"(word));
}

ARM_STATE uint32_t __dbgio_dcc_read(void)
{
  uint32_t v;
  while (!(control() & 1))
    ;
  __asm__ volatile("mrc p14, 0, %0, c1, c0, 0" : "=r"(v));
  return v;
}

#else

/* A core without ARM state has no such channel. */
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

/* The core cannot tell whether a debugger is connected; requests assume one is. */
int __dbgio_attached(void)
{
  return 1;
}
