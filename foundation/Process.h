#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Child processes, dynamic libraries and timing.

// Result of runProcess when the program cannot be started, or crashed.
constexpr int kProcessFailed = -1;

// How runProcess runs its child (see ChildProcess for everything else).
struct RunOptions
{
    // Without wait the child runs on, untracked, and the result is 0. A run that collects lines
    // always waits for the child's end, whatever wait says.
    bool wait = true;
    // Null or empty: the caller's current folder.
    QString workingDirectory;
    // Where the child's output lines go; a stream without a list writes to the caller's stream.
    QStringList *stdoutLines = nullptr;
    QStringList *stderrLines = nullptr;
};

// Runs arguments[0] with the rest as its arguments (no shell), with the caller's standard input.
// The exit code, or kProcessFailed when it cannot start or crashed (lines captured until then
// are kept).
int runProcess(const QStringList &arguments, const RunOptions &options = {});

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
