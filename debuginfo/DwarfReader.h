#pragma once

#include "foundation/ByteReader.h"

#include <cstdint>

// Small reads shared by the DWARF readers, on top of ByteReader.

// LEB128 numbers kept to 32 bits, as every DWARF value of a 32-bit target is. A damaged number fails
// the reader (sticky) and gives 0.
inline std::uint32_t readUleb128(ByteReader &cursor)
{
    return static_cast<std::uint32_t>(cursor.uleb128());
}

inline std::int32_t readSleb128(ByteReader &cursor)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(cursor.sleb128()));
}

// Skips the operands described by the operand letters of DwarfCodes.def ("1", "2", "4", "8", "b", "h",
// "w", "u", "s", and "B" for a ULEB length and that many bytes). False when the reader failed.
bool skipDwarfOperands(const char *operands, ByteReader &cursor);

// Texts checked with the first bytes of a section: true when the data begins with the text.
bool dwarfSectionBeginsWith(const ByteReader &section, const char *text);
