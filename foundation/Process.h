#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Child processes, dynamic libraries and timing.

// Result of runProcess when the program cannot be started, or crashed.
constexpr int kProcessFailed = -1;

// Runs arguments[0] with the rest as its arguments (no shell). workingDir: the child's current
// folder, a null string for the caller's. With both line lists given the two streams are captured
// (drained while the child runs, so it never blocks on a full pipe), split into lines and appended
// separately; the call then always waits. Otherwise the child writes to the caller's streams; with
// wait the call returns the exit code, without it the child runs on (detached) and 0 is returned.
// Start failures and crashes give kProcessFailed (lines captured until then are kept).
int runProcess(const QStringList &arguments, bool wait, const QString &workingDir, bool detached,
               QStringList *stdoutLines, QStringList *stderrLines);

// Splits bytes into lines at "\n", "\r" or "\r\n" and appends them; an empty line is appended as
// a null string, a last line without a break only when it is not empty.
void linesFromBytes(const QByteArray &bytes, QStringList &lines);

// Dynamic libraries (dlopen). Null on failure; the caller frees what it loaded.
using ModuleHandle = void *;
ModuleHandle loadLibrary(const QString &fileName);
void *resolveSymbol(ModuleHandle module, const QString &name);
bool freeLibrary(ModuleHandle module);
// The loader's text for the last failure of the three above.
QString libraryError();

void sleepMs(int ms);
// Waits at least ms milliseconds, measured on the monotonic clock.
void delayMs(int ms);
