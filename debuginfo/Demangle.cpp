#include "debuginfo/Demangle.h"

// string.h already declares basename; keep libiberty from declaring it again.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>

#include <cstdlib>
#include <cstring>

namespace {

void appendPiece(const char *text, std::size_t length, void *out)
{
    static_cast<QByteArray *>(out)->append(text, static_cast<qsizetype>(length));
}

// The general demangler tries a name as a Rust name before the C++ rules; a Rust name of the "_Z" form
// starts with "_ZN" and holds a "17h" hash segment. Other names go to the C++ rules alone.
bool mayBeRustName(const char *name)
{
    return std::strncmp(name, "_ZN", 3) == 0 && std::strstr(name + 3, "17h");
}

// Reads a <source-name> (length, then that many bytes) at `at` and copies its bytes to `out`; false
// when there is none, or when it is a name the demangler spells otherwise (an anonymous namespace's).
bool copySourceName(const char *&at, const char *end, char *&out)
{
    std::size_t length = 0;
    int digits = 0;
    for (; *at >= '0' && *at <= '9'; ++at, ++digits) {
        if (digits == 6)
            return false;
        length = length * 10 + std::size_t(*at - '0');
    }
    if (length == 0 || std::size_t(end - at) < length || (length >= 8 && std::memcmp(at, "_GLOBAL_", 8) == 0))
        return false;
    std::memcpy(out, at, length);
    out += length;
    at += length;
    return true;
}

// The demangled text of the commonest names, read directly: "_Z" followed by a plain name, or by a
// nested name of plain names ("N", names, "E"). Without parameter lists nothing after the name is
// read. False for any other form (templates, operators, constructors, substitutions, qualifiers,
// tags), which the demangler reads.
bool demanglePlainName(const char *mangled, qsizetype size, QByteArray &text)
{
    // Each name takes at least two bytes of the input and adds at most two of its own ("::").
    text = QByteArray(2 * size, Qt::Uninitialized);
    char *const start = text.data();
    char *out = start;
    const char *at = mangled + 2;
    const char *const end = mangled + std::strlen(mangled);
    bool done = false;
    if (*at == 'N') {
        ++at;
        if (*at >= '1' && *at <= '9') {
            for (;;) {
                if (!copySourceName(at, end, out))
                    break;
                if (*at == 'E') {
                    done = true;
                    break;
                }
                if (*at < '0' || *at > '9')
                    break;
                *out++ = ':';
                *out++ = ':';
            }
        }
    } else if (*at >= '1' && *at <= '9' && copySourceName(at, end, out)) {
        done = *at != 'I' && *at != 'B';
    }
    if (done)
        text.truncate(out - start);
    return done;
}

} // namespace

QByteArray demangleSymbolBytes(const QByteArray &name)
{
    const qsizetype skip = name.startsWith("__Z") ? 1 : 0;
    const char *mangled = name.constData() + skip;
    const qsizetype size = name.size() - skip;
    if (size < 2 || mangled[0] != '_' || mangled[1] != 'Z')
        return skip ? name.mid(skip) : name;
    if (!mayBeRustName(mangled)) {
        QByteArray text;
        if (demanglePlainName(mangled, size, text))
            return text;
        text.clear();
        if (cplus_demangle_v3_callback(mangled, DMGL_NO_OPTS, appendPiece, &text))
            return text;
    }
    // Possibly Rust, or not demangled by the C++ rules: the general demangler decides.
    char *text = cplus_demangle(mangled, DMGL_NO_OPTS);
    if (!text)
        return skip ? name.mid(skip) : name;
    QByteArray result(text);
    std::free(text);
    return result;
}

QString demangleSymbol(const QByteArray &name)
{
    return QString::fromLatin1(demangleSymbolBytes(name));
}
