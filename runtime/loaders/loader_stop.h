/* The point where a loader stops for the host. On ARM7 cores the host's watchpoint catches the fetch
   of the stop word (the simulator halts on it); the flags are set so that the word, a conditional
   SWI, does nothing should it ever execute. ARM9 and Cortex-M3 cores stop on a breakpoint
   instruction. The host continues 4 bytes after where the core reports it stopped: both that and
   the simulator's address after the stop word land on or after the following no-operation. */
#ifndef LOADER_STOP_H
#define LOADER_STOP_H

/* The simulator's halt word in ARM state, made harmless for a core that executes it. */
#define LOADER_HALT_WORD() \
    __asm__ volatile("movs r12, #1\n\tcmp r12, #0\n\t.word 0xDFFFDFFF\n\tnop\n\tnop" ::: "r12", "cc", "memory")

#if defined(LOADER_STOP_BKPT) && defined(__thumb__)
#define LOADER_STOP() __asm__ volatile("bkpt #0\n\tnop\n\tnop\n\tnop" ::: "memory")
#elif defined(LOADER_STOP_BKPT)
#define LOADER_STOP() __asm__ volatile("bkpt #0\n\tnop\n\tnop" ::: "memory")
#else
#define LOADER_STOP() LOADER_HALT_WORD()
#endif

#endif
