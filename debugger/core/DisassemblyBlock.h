#pragma once

#include "debuginfo/SourceAddressMap.h"

#include <QStringList>

#include <cstdint>

// One cached disassembly document: an address range, the instruction set at its end, its lines and
// one row per instruction line (file "disassembly", line in the document, address).
struct DisassemblyBlock
{
    std::uint32_t start = 0;
    std::uint32_t end = 0; // inclusive
    int instructionSet = 1;
    SourceAddressMap lineMap;
    QStringList text;
};
