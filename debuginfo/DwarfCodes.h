#pragma once

#include <cstdint>

// The DWARF codes of DwarfCodes.def as enumerations, with their names for listings and messages.

enum DwarfTag : std::uint32_t {
#define DWARF_TAG(name, code) name = code,
#include "debuginfo/DwarfCodes.def"
};

enum DwarfAttribute : std::uint32_t {
#define DWARF_AT(name, code) name = code,
#include "debuginfo/DwarfCodes.def"
};

enum DwarfForm : std::uint32_t {
#define DWARF_FORM(name, code, cls, version) name = code,
#include "debuginfo/DwarfCodes.def"
};

enum DwarfOperation : std::uint8_t {
#define DWARF_OP(name, code, operands) name = code,
#include "debuginfo/DwarfCodes.def"
};

enum DwarfCallFrameInstruction : std::uint8_t {
#define DWARF_CFA(name, code, operands) name = code,
#include "debuginfo/DwarfCodes.def"
};

enum DwarfLineStandardOpcode : std::uint8_t {
#define DWARF_LNS(name, code) name = code,
#include "debuginfo/DwarfCodes.def"
};

enum DwarfLineExtendedOpcode : std::uint8_t {
#define DWARF_LNE(name, code) name = code,
#include "debuginfo/DwarfCodes.def"
};

// Class of a decoded attribute value; None for a form outside the table.
enum class DwarfAttributeClass : std::uint32_t {
    Constant = 0,
    SignedConstant = 1,
    Block = 2,
    Reference = 3,
    String = 4,
    None = 5
};

struct DwarfFormInfo
{
    std::uint32_t code;
    DwarfAttributeClass cls;
    int version; // first DWARF version that has the form
    const char *name;
};

namespace Dwarf {

// Null or the name for codes the lists do not hold.
const char *tagName(std::uint32_t tag);
const char *attributeName(std::uint32_t attribute);
const char *formName(std::uint32_t form);
const DwarfFormInfo *formInfo(std::uint32_t form);
// The bytes a value of the form takes in a 32-bit unit with 4-byte addresses, as the readers decode
// it; -1 for forms whose length is in the data (blocks, strings, LEB128) or unknown forms.
// Structures, unions and classes.
inline bool isAggregateTag(std::uint32_t tag)
{
    return tag == DW_TAG_structure_type || tag == DW_TAG_union_type || tag == DW_TAG_class_type;
}

inline int formFixedSize(std::uint32_t form)
{
    switch (form) {
    case DW_FORM_flag_present:
        return 0;
    case DW_FORM_data1:
    case DW_FORM_ref1:
    case DW_FORM_flag:
        return 1;
    case DW_FORM_data2:
    case DW_FORM_ref2:
        return 2;
    case DW_FORM_addr:
    case DW_FORM_data4:
    case DW_FORM_ref4:
    case DW_FORM_strp:
    case DW_FORM_sec_offset:
    case DW_FORM_ref_addr:
        return 4;
    case DW_FORM_data8:
    case DW_FORM_ref8:
    case DW_FORM_ref_sig8:
        return 8;
    default:
        return -1;
    }
}
const char *operationName(std::uint8_t op);
const char *callFrameInstructionName(std::uint8_t code);

// Operand letters of an operation or call-frame instruction (see DwarfCodes.def), null when the code is
// unknown. The call-frame codes with an operand in their low six bits are looked up by their high two
// bits.
const char *operationOperands(std::uint8_t op);
const char *callFrameOperands(std::uint8_t code);

// Largest depth for walks over DW_AT_specification, DW_AT_abstract_origin, type and parent
// references and for the nesting of entries; deeper chains are taken as damaged (or cyclic) data.
constexpr int MaxReferenceDepth = 64;
constexpr int MaxTreeDepth = 256;

} // namespace Dwarf
