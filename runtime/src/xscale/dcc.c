/* Debug comms channel of the XScale debug unit: coprocessor 14, TXRXCTRL in c14 (bit 31: the host's
   word is waiting in RX, bit 28: our word in TX is not yet taken), TX in c8, RX in c9. */
#include "../debugio/dbgio_internal.h"

#if defined(__ARM_ARCH_ISA_ARM)

#define ARM_STATE __attribute__((target("arm"), noinline))

ARM_STATE static uint32_t txrxctrl(void)
{
  uint32_t v;
  __asm__ volatile("mrc p14, 0, %0, c14, c0, 0" : "=r"(v));
  return v;
}

int __dbgio_dcc_available(void)
{
  return 1;
}

ARM_STATE void __dbgio_dcc_write(uint32_t word)
{
  while (txrxctrl() & (1u << 28))
    ;
  __asm__ volatile("mcr p14, 0, %0, c8, c0, 0" : : "r"(word));
}

ARM_STATE uint32_t __dbgio_dcc_read(void)
{
  uint32_t v;
  while (!(txrxctrl() & (1u << 31)))
    ;
  __asm__ volatile("mrc p14, 0, %0, c9, c0, 0" : "=r"(v));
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

int __dbgio_attached(void)
{
  return 1;
}
