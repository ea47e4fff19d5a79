#pragma once

#include <functional>
#include <string_view>

// Where the image and debug-information readers send their messages (damaged records, dumps). A
// console program keeps the default, which writes each text to standard output as it is; the IDE
// installs a sink that passes them to its windows, and tests install one that records them.
using DebugInfoMessageSink = std::function<void(std::string_view text)>;

// Installs the sink and returns the one installed before; an empty sink restores the default.
DebugInfoMessageSink setDebugInfoMessageSink(DebugInfoMessageSink sink);

// Sends one message, formatted as printf does; the text carries its own line ends.
void debugInfoMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
void debugInfoMessageText(std::string_view text);

// Installs a sink for the lifetime of the guard and restores the previous one.
class DebugInfoMessageScope
{
public:
    explicit DebugInfoMessageScope(DebugInfoMessageSink sink)
        : m_previous(setDebugInfoMessageSink(std::move(sink))) {}
    ~DebugInfoMessageScope() { setDebugInfoMessageSink(std::move(m_previous)); }
    DebugInfoMessageScope(const DebugInfoMessageScope &) = delete;
    DebugInfoMessageScope &operator=(const DebugInfoMessageScope &) = delete;

private:
    DebugInfoMessageSink m_previous;
};
