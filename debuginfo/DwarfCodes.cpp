#include "debuginfo/DwarfCodes.h"

#include <cstddef>

namespace {

struct CodeName
{
    std::uint32_t code;
    const char *name;
};

struct CodeOperands
{
    std::uint8_t code;
    const char *name;
    const char *operands;
};

constexpr CodeName tags[] = {
#define DWARF_TAG(name, code) {code, #name},
#include "debuginfo/DwarfCodes.def"
};

constexpr CodeName attributes[] = {
#define DWARF_AT(name, code) {code, #name},
#include "debuginfo/DwarfCodes.def"
};

constexpr DwarfFormInfo forms[] = {
#define DWARF_FORM(name, code, cls, version) {code, DwarfAttributeClass::cls, version, #name},
#include "debuginfo/DwarfCodes.def"
};

constexpr CodeOperands operations[] = {
#define DWARF_OP(name, code, operands) {code, #name, operands},
#include "debuginfo/DwarfCodes.def"
};

constexpr CodeOperands frameInstructions[] = {
#define DWARF_CFA(name, code, operands) {code, #name, operands},
#include "debuginfo/DwarfCodes.def"
};

template <typename T, std::size_t N>
const T *findCode(const T (&table)[N], std::uint32_t code)
{
    for (const T &entry : table)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

std::uint8_t frameBase(std::uint8_t code)
{
    return (code & 0xc0) ? static_cast<std::uint8_t>(code & 0xc0) : code;
}

} // namespace

namespace Dwarf {

const char *tagName(std::uint32_t tag)
{
    const CodeName *e = findCode(tags, tag);
    return e ? e->name : nullptr;
}

const char *attributeName(std::uint32_t attribute)
{
    const CodeName *e = findCode(attributes, attribute);
    return e ? e->name : nullptr;
}

const DwarfFormInfo *formInfo(std::uint32_t form)
{
    // Every attribute of every entry asks this: index the small form codes directly.
    struct Index
    {
        const DwarfFormInfo *byCode[0x40] = {};
        Index()
        {
            for (const DwarfFormInfo &f : forms)
                if (f.code < 0x40)
                    byCode[f.code] = &f;
        }
    };
    static const Index index;
    return form < 0x40 ? index.byCode[form] : findCode(forms, form);
}

const char *formName(std::uint32_t form)
{
    const DwarfFormInfo *e = formInfo(form);
    return e ? e->name : nullptr;
}

const char *operationName(std::uint8_t op)
{
    const CodeOperands *e = findCode(operations, op);
    return e ? e->name : nullptr;
}

const char *operationOperands(std::uint8_t op)
{
    const CodeOperands *e = findCode(operations, op);
    return e ? e->operands : nullptr;
}

const char *callFrameInstructionName(std::uint8_t code)
{
    const CodeOperands *e = findCode(frameInstructions, frameBase(code));
    return e ? e->name : nullptr;
}

const char *callFrameOperands(std::uint8_t code)
{
    const CodeOperands *e = findCode(frameInstructions, frameBase(code));
    return e ? e->operands : nullptr;
}

} // namespace Dwarf

#include "debuginfo/DwarfReader.h"

#include <cstring>

bool skipDwarfOperands(const char *operands, ByteReader &cursor)
{
    for (const char *p = operands ? operands : ""; *p; ++p) {
        switch (*p) {
        case '1': case 'b': cursor.skip(1); break;
        case '2': case 'h': cursor.skip(2); break;
        case '4': case 'w': cursor.skip(4); break;
        case '8': cursor.skip(8); break;
        case 'u': case 's': cursor.uleb128(); break;
        case 'B': cursor.skip(readUleb128(cursor)); break;
        default: cursor.fail("unknown operand kind"); break;
        }
    }
    return cursor.ok();
}

bool dwarfSectionBeginsWith(const ByteReader &section, const char *text)
{
    std::size_t n = std::strlen(text);
    return section.data() && section.size() >= n && std::memcmp(section.data(), text, n) == 0;
}
