/* Debug I/O: console, host files, time, program arguments and exit served by the debugger's
   target I/O server while the program runs under debug.

   Requests reach the debugger by a breakpoint instruction by default. To use the memory-poll
   transport instead, link with
     --defsym __dbgio_request=__dbgio_request_mempoll -u __dbgio_request_mempoll
   and for the debug comms channel (ARM7, ARM9 and XScale cores)
     --defsym __dbgio_request=__dbgio_request_dcc -u __dbgio_request_dcc

   Handles: DEBUG_STDIN, DEBUG_STDOUT and DEBUG_STDERR stand for the debug terminal; debug_fopen
   returns a handle for a host file, or -1. */
#ifndef DEBUGIO_H
#define DEBUGIO_H

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DEBUG_STDIN 0
#define DEBUG_STDOUT 1
#define DEBUG_STDERR 2

#define DEBUG_SEEK_SET 0
#define DEBUG_SEEK_CUR 1
#define DEBUG_SEEK_END 2

/* Program control. */
void debug_break(void);
void debug_exit(int code) __attribute__((noreturn));
void debug_runtime_error(const char *message);
void debug_assert_failed(void);
int debug_getargs(char *buffer, unsigned size); /* argv-style array and texts; returns the count */
unsigned long debug_time(void);                 /* host time, seconds since 1970 UTC */

/* Terminal. */
int debug_putchar(int c);
int debug_puts(const char *text);
int debug_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int debug_vprintf(const char *format, va_list ap);
int debug_getchar(void);
char *debug_gets(char *buffer, int size);
int debug_scanf(const char *format, ...);
int debug_vscanf(const char *format, va_list ap);
int debug_kbhit(void);
int debug_getch(void);

/* Host files. */
int debug_fopen(const char *name, const char *mode);
int debug_freopen(const char *name, const char *mode, int handle);
int debug_fclose(int handle);
int debug_fflush(int handle);
int debug_fprintf(int handle, const char *format, ...) __attribute__((format(printf, 2, 3)));
int debug_vfprintf(int handle, const char *format, va_list ap);
int debug_fscanf(int handle, const char *format, ...);
int debug_vfscanf(int handle, const char *format, va_list ap);
int debug_fgetc(int handle);
char *debug_fgets(char *buffer, int size, int handle);
int debug_fputc(int c, int handle);
int debug_fputs(const char *text, int handle);
int debug_ungetc(int c, int handle);
size_t debug_fread(void *buffer, size_t size, size_t count, int handle);
size_t debug_fwrite(const void *buffer, size_t size, size_t count, int handle);
int debug_fseek(int handle, long offset, int origin);
long debug_ftell(int handle);
int debug_fsetpos(int handle, const long *position);
void debug_rewind(int handle);
long debug_filesize(int handle);
void debug_clearerr(int handle);
int debug_feof(int handle);
int debug_ferror(int handle);
void debug_perror(const char *text);
int debug_remove(const char *name);
int debug_rename(const char *from, const char *to);
int debug_tmpfile(void);
char *debug_tmpnam(char *buffer, unsigned size);
char *debug_getenv(const char *name, char *buffer, unsigned size);
int debug_system(const char *command);

#ifdef __cplusplus
}
#endif

#endif
