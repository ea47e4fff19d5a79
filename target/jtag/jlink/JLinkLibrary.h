#pragma once

#include "foundation/Process.h"

#include <QString>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

extern "C" {
typedef void (*JLinkTextCallback)(const char *text);
}

// The entry points of the vendor library, as function pointers named as they are exported.
struct JLinkEntries
{
#define JLINK_ENTRY(name, result, parameters) result(*name) parameters = nullptr;
#define JLINK_OPTIONAL JLINK_ENTRY
#include "target/jtag/jlink/JLinkEntryPoints.def"
#undef JLINK_OPTIONAL
#undef JLINK_ENTRY
};

// The J-Link library loaded by path, its entry points looked up by name. Library calls go through
// call(), which turns the first error text the library reports after clearErrorReported into an
// HException and drops further ones until the flag is cleared again.
class JLinkLibrary
{
public:
    // Loads path and resolves every entry point; throws "Cannot access " + path or
    // "Cannot find " + name + " in " + path.
    explicit JLinkLibrary(const QString &path);
    ~JLinkLibrary();
    JLinkLibrary(const JLinkLibrary &) = delete;
    JLinkLibrary &operator=(const JLinkLibrary &) = delete;

    const JLinkEntries &entries() const { return m_entries; }
    bool hasInterfaceSelection() const { return m_entries.JLINKARM_TIF_GetAvailable && m_entries.JLINKARM_TIF_Select; }

    template <class R, class... P, class... A> R call(R (*function)(P...), A &&...arguments)
    {
        if constexpr (std::is_void_v<R>) {
            function(std::forward<A>(arguments)...);
            throwReportedError();
        } else {
            R result = function(std::forward<A>(arguments)...);
            throwReportedError();
            return result;
        }
    }

    // The library's error callback.
    static void reportError(const char *text);
    void clearErrorReported();
    // Throws the error text a call left, once.
    void throwReportedError();

private:
    ModuleHandle m_module = nullptr;
    JLinkEntries m_entries;
};
