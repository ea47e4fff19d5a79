#pragma once

#include <QByteArray>
#include <QString>

// Readable form of an ELF symbol name: "__Z" names lose their first underscore, "_Z" names go through
// the C++ demangler without parameter lists; any other name, or one that does not demangle, is kept.
QString demangleSymbol(const QByteArray &name);
// The same readable form as Latin-1 bytes. The name's bytes must be followed by a zero byte, as those of
// a QByteArray or of a string table's entry are; the demangler reads up to the first zero byte.
QByteArray demangleSymbolBytes(const QByteArray &name);
