#include "debuginfo/DebugInfoMessages.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

namespace {

DebugInfoMessageSink &currentSink()
{
    static DebugInfoMessageSink sink;
    return sink;
}

} // namespace

DebugInfoMessageSink setDebugInfoMessageSink(DebugInfoMessageSink sink)
{
    return std::exchange(currentSink(), std::move(sink));
}

void debugInfoMessageText(std::string_view text)
{
    const DebugInfoMessageSink &sink = currentSink();
    if (sink)
        sink(text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

void debugInfoMessage(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int n = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    debugInfoMessageText(text);
}
