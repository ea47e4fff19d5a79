#include "debuginfo/Demangle.h"

// string.h already declares basename; keep libiberty from declaring it again.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>

#include <cstdlib>

QString demangleSymbol(const QByteArray &name)
{
    QByteArray mangled = name.startsWith("__Z") ? name.mid(1) : name;
    if (!mangled.startsWith("_Z"))
        return QString::fromLatin1(mangled);
    char *text = cplus_demangle(mangled.constData(), DMGL_NO_OPTS);
    if (!text)
        return QString::fromLatin1(mangled);
    QString result = QString::fromLatin1(text);
    std::free(text);
    return result;
}
