#pragma once

#include <QString>

// Where the scripts' Echo writes: the IDE's JavaScript console window installs itself; without it
// the text goes to standard output, one line per call.
class JavaScriptConsoleInterface
{
public:
    virtual ~JavaScriptConsoleInterface() = default;
    virtual void appendText(const QString &text);
};

// The installed console, or the standard-output default.
JavaScriptConsoleInterface *javaScriptConsole();
// Installs a console (null: the default); the caller keeps ownership.
void setJavaScriptConsole(JavaScriptConsoleInterface *console);
