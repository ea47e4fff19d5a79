/* The heap between the linker script's __heap_start__ and __heap_end__. The C library's malloc
   asks for its first piece of heap in the size it needs and rounds every later request up to
   4 KB, which a small heap (the bundled default is 1 KB) never grants: a second malloc that does
   not fit in the first piece would fail. So the whole heap is handed to malloc at start-up, before
   any other constructor can allocate; malloc keeps it as one free block. This file is linked only
   into programs that use the heap. */
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

extern char __heap_start__[], __heap_end__[];

void *_sbrk(ptrdiff_t increment)
{
  static char *brk;
  if (!brk)
    brk = __heap_start__;
  if (increment > __heap_end__ - brk || increment < __heap_start__ - brk) {
    errno = ENOMEM;
    return (void *)-1;
  }
  char *old = brk;
  brk += increment;
  return old;
}

/* malloc's own bookkeeping: a size word before each block and a minimal block after the top. */
#define MALLOC_OVERHEAD 32

__attribute__((constructor(101))) static void claim_heap(void)
{
  ptrdiff_t size = __heap_end__ - __heap_start__;
  if (size <= 2 * MALLOC_OVERHEAD)
    return;
  free(malloc((size_t)(size - MALLOC_OVERHEAD)));
}
