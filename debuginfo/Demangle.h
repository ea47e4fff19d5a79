#pragma once

#include <QByteArray>
#include <QString>

// Readable form of an ELF symbol name: "__Z" names lose their first underscore, "_Z" names go through
// the C++ demangler without parameter lists; any other name, or one that does not demangle, is kept.
QString demangleSymbol(const QByteArray &name);
