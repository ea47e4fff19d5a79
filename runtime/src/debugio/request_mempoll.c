/* Memory-poll transport: the program writes the request code into dbgCntrlWord_mempoll and waits
   until the debugger, polling it, has served the request and written 0 back. */
#include "dbgio_internal.h"

volatile uint32_t dbgCntrlWord_mempoll;
extern volatile uint32_t dbgCommWord;

int32_t __dbgio_request_mempoll(uint32_t code, uint32_t param)
{
  if (!__dbgio_attached())
    return -1;
  dbgCommWord = param;
  __asm__ volatile("" ::: "memory");
  dbgCntrlWord_mempoll = code;
  while (dbgCntrlWord_mempoll != 0)
    ;
  __asm__ volatile("" ::: "memory");
  return (int32_t)dbgCommWord;
}
