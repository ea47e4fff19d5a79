/*
 * Holds one console pointer for the whole process and falls back to standard output, so
 * javaScriptConsole never returns null.
 */
#include "debugger/script/JavaScriptConsole.h"

#include <cstdio>

namespace {
JavaScriptConsoleInterface *installedConsole = nullptr;
}

void JavaScriptConsoleInterface::appendText(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    // Flushed at once, so the line appears even when output is buffered.
    std::fflush(stdout);
}

JavaScriptConsoleInterface *javaScriptConsole()
{
    static JavaScriptConsoleInterface standardOutput;
    return installedConsole ? installedConsole : &standardOutput;
}

void setJavaScriptConsole(JavaScriptConsoleInterface *console)
{
    installedConsole = console;
}
