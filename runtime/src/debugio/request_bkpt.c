/* Breakpoint transport: the debugger stops at the breakpoint instruction with immediate 9, takes the
   request code from dbgCntrlWord and the parameter word dbgCommWord, and resumes after it. */
#include "dbgio_internal.h"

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
