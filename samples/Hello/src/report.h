/* The reporter of report.cpp, for C callers. */
#ifndef REPORT_H
#define REPORT_H

#ifdef __cplusplus
extern "C" {
#endif

void report(const char *what, unsigned value);
void report_done(void);

#ifdef __cplusplus
}
#endif

#endif
