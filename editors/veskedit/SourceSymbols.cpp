/*
 * Keeps the one program-wide pointer to the registered symbols, null at first.
 */
#include "editors/veskedit/SourceSymbols.h"

namespace {

SourceSymbols *registered = nullptr;

} // namespace

SourceSymbols *sourceSymbols()
{
    return registered;
}

void setSourceSymbols(SourceSymbols *symbols)
{
    registered = symbols;
}
