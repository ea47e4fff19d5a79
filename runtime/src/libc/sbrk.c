/* The heap between the linker script's __heap_start__ and __heap_end__. The C library's malloc
   asks for its first piece of heap in the size it needs and rounds every later request up to
   4 KB, which a small heap (the bundled default is 1 KB) never grants: a second malloc that does
   not fit in the first piece would fail. So the whole heap is handed to malloc the first time
   malloc (or realloc, free, ...) runs; malloc keeps it as one free block. This needs no constructor,
   so a section placement without .init_array links too. This file is linked only into programs
   that use the heap. */
#include <errno.h>
#include <reent.h>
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

/* The C library's malloc lock, which every heap operation takes before it looks at the heap; the
   library is built single-threaded, so the lock itself does nothing. The first one claims the heap
   with a nested malloc and free (which take the lock again, already claimed). */
void __malloc_lock(struct _reent *r)
{
  static int claimed;
  if (claimed)
    return;
  claimed = 1;
  ptrdiff_t size = __heap_end__ - __heap_start__;
  if (size > 2 * MALLOC_OVERHEAD)
    _free_r(r, _malloc_r(r, (size_t)(size - MALLOC_OVERHEAD)));
}

void __malloc_unlock(struct _reent *r)
{
  (void)r;
}
