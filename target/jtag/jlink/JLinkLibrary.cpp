#include "target/jtag/jlink/JLinkLibrary.h"

#include "foundation/HException.h"

namespace jlink_library {

// The library calls back on the calling thread only; one library is open at a time.
struct ErrorState
{
    bool reported = false;
    bool pending = false;
    std::string text;
};

ErrorState &errorState()
{
    static ErrorState state;
    return state;
}

} // namespace jlink_library

using namespace jlink_library;

JLinkLibrary::JLinkLibrary(const QString &path)
{
    m_module = loadLibrary(path);
    if (!m_module)
        throw HException("Cannot access " + path.toStdString());
    auto find = [&](const char *name, bool required) {
        void *symbol = resolveSymbol(m_module, QString::fromLatin1(name));
        if (!symbol && required) {
            freeLibrary(m_module);
            m_module = nullptr;
            throw HException(std::string("Cannot find ") + name + " in " + path.toStdString());
        }
        return symbol;
    };
#define JLINK_ENTRY(name, result, parameters) \
    m_entries.name = reinterpret_cast<decltype(m_entries.name)>(find(#name, true));
#define JLINK_OPTIONAL(name, result, parameters) \
    m_entries.name = reinterpret_cast<decltype(m_entries.name)>(find(#name, false));
#include "target/jtag/jlink/JLinkEntryPoints.def"
#undef JLINK_OPTIONAL
#undef JLINK_ENTRY
    clearErrorReported();
}

JLinkLibrary::~JLinkLibrary()
{
    if (m_module)
        freeLibrary(m_module);
}

void JLinkLibrary::reportError(const char *text)
{
    ErrorState &s = errorState();
    if (s.reported)
        return;
    s.reported = true;
    s.pending = true;
    s.text = text ? text : "";
}

void JLinkLibrary::clearErrorReported()
{
    ErrorState &s = errorState();
    s.reported = false;
    s.pending = false;
    s.text.clear();
}

void JLinkLibrary::throwReportedError()
{
    ErrorState &s = errorState();
    if (!s.pending)
        return;
    s.pending = false;
    throw HException(s.text);
}
