/* Breakpoint transport: the debugger stops at the breakpoint instruction with immediate 9, takes the
   request code from dbgCntrlWord and the parameter word dbgCommWord, and resumes after it. Cores
   without that instruction (before v5: ARM7TDMI) use the comms-channel transport instead. */
#include "dbgio_internal.h"

#if defined(__ARM_ARCH) && __ARM_ARCH < 5
/* Cores before v5 have no breakpoint instruction: their requests go over the comms channel. */
int32_t __dbgio_request(uint32_t code, uint32_t param)
{
  return __dbgio_request_dcc(code, param);
}
#else
volatile uint32_t dbgCntrlWord;
extern volatile uint32_t dbgCommWord;

int32_t __dbgio_request(uint32_t code, uint32_t param)
{
  if (!__dbgio_attached())
    return -1;
  dbgCommWord = param;
  dbgCntrlWord = code;
#if defined(__thumb__)
  __asm__ volatile(".inst.n 0xbe09" ::: "memory");
#else
  __asm__ volatile(".inst 0xe1200079" ::: "memory");
#endif
  if (code == DBGIO_EXIT)
    for (;;)
      ;
  return (int32_t)dbgCommWord;
}
#endif
