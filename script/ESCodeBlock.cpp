/*
 * Stores a function's bytecode, tests what it touches and lists it as text. Code grows one byte at
 * a time through append, which keeps a source line and a name hint in step with each byte. An
 * instruction is an opcode byte followed by up to two operands of two bytes, and the opcode table
 * tells how many there are. Both the frame test and the listing step from instruction to
 * instruction by that table, so its operand kinds must match what is emitted.
 */
#include "script/ESCodeBlock.h"

#include "script/ESNumberText.h"

#include <cstdlib>
#include <cstring>
#include <new>

const ESOpcodeInfo esOpcodeTable[OP_COUNT] = {
#define ES_OPCODE_INFO(name, a, b) {#name, a, b},
    ES_OPCODES(ES_OPCODE_INFO)
#undef ES_OPCODE_INFO
};

bool esOpcodeDefined(unsigned opcode)
{
    // These three lie within the table's range, so the bound alone would let them through.
    return opcode < OP_COUNT && opcode != OP_INC && opcode != OP_DEC && opcode != OP_UNUSED96;
}

// Works as an allowlist: one opcode outside it makes the answer false, so a new opcode is excluded
// until it is added here.
bool ESCodeBlock::readsFrameOnly() const
{
    for (int32_t pc = 0; pc < length;) {
        const uint8_t op = code[pc];
        switch (op) {
        case OP_NUM: case OP_NUM_0: case OP_NUM_1: case OP_NUM_2: case OP_NUM_3: case OP_NUM_4: case OP_NUM_M1:
        case OP_NULL: case OP_TRUE: case OP_FALSE: case OP_UNDEFINED:
        case OP_DROP: case OP_DUP: case OP_VOID:
        case OP_GETA: case OP_GETL: case OP_PUTA: case OP_PUTL:
        case OP_INCA: case OP_INCL: case OP_DECA: case OP_DECL:
        case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_MOD:
        case OP_ADDN: case OP_SUBN: case OP_MULN: case OP_DIVN: case OP_MODN: case OP_NADD: case OP_MODIN:
        case OP_LT: case OP_LE: case OP_EQ: case OP_NE: case OP_IDENTITY:
        case OP_LOGNOT: case OP_POS: case OP_NEG: case OP_LOGAND: case OP_LOGOR:
        case OP_J: case OP_JT: case OP_JF: case OP_JT_DROP:
        case OP_JLT: case OP_JNLT: case OP_JLE: case OP_JNLE: case OP_JEQ: case OP_JNE:
        case OP_RET: case OP_RETU:
        case OP_JALTN: case OP_JANLTN: case OP_JAEQN: case OP_JANEN: case OP_JAEQNULL: case OP_JANENULL:
            break;
        default:
            return false;
        }
        const ESOpcodeInfo &info = esOpcodeTable[op];
        // One byte for the opcode and two per operand: 1, 3 or 5 in all. A wrong step would take
        // operand bytes for opcodes.
        pc += 1 + (info.first != OpNone ? 2 : 0) + (info.second != OpNone ? 2 : 0);
    }
    return !activationObject() && !argumentsFlag;
}

ESCodeBlock::ESCodeBlock() = default;

// The three arrays come from realloc and so need free. Nested functions are reference counted and
// only released here, while functionCode is deleted outright.
ESCodeBlock::~ESCodeBlock()
{
    std::free(code);
    std::free(lines);
    std::free(nameHints);
    for (ESCodeBlock *f : functions)
        f->deref();
    delete functionCode;
}

// Returns the index at which the byte was stored. Capacity starts at 200 and then doubles. Each
// array pointer is stored as soon as its realloc succeeds, and capacity last, so a throw midway
// leaves pointers the destructor can free and a capacity that all arrays still cover.
int32_t ESCodeBlock::append(uint8_t byte, uint32_t line)
{
    if (length >= capacity) {
        const int32_t newCapacity = (capacity == 0 ? 100 : capacity) * 2;
        auto *newCode = static_cast<uint8_t *>(std::realloc(code, size_t(newCapacity)));
        if (!newCode)
            throw std::bad_alloc();
        code = newCode;
        auto *newLines = static_cast<uint32_t *>(std::realloc(lines, size_t(newCapacity) * sizeof(uint32_t)));
        if (!newLines)
            throw std::bad_alloc();
        lines = newLines;
        auto *newHints = static_cast<uint8_t *>(std::realloc(nameHints, size_t(newCapacity) + 1));
        if (!newHints)
            throw std::bad_alloc();
        // The hints have one entry more than the code. The first growth fills entries 0 to 200;
        // the next, to 400, keeps those and fills 201 to 400.
        const size_t from = nameHints ? size_t(capacity) + 1 : 0;
        std::memset(newHints + from, NoNameHint, size_t(newCapacity) + 1 - from);
        nameHints = newHints;
        capacity = newCapacity;
    }
    code[length] = byte;
    lines[length] = line;
    return length++;
}

static QString atomText(const ESCodeBlock *b, unsigned i)
{
    return i < b->atoms.size() ? b->atoms[i]->text : QStringLiteral("(null)");
}

static QString frameName(const ESCodeBlock *b, unsigned i)
{
    return i < b->names.size() && b->names[i].name ? b->names[i].name->text : QStringLiteral("(null)");
}

// Appends one instruction without a newline and returns the address of the next. An opcode outside
// the table yields the address alone and advances one byte, so a listing always moves on.
int32_t listInstruction(ESObject *global, const ESCodeBlock *b, int32_t address, QString &out)
{
    out += QString::asprintf("%04x:  ", unsigned(address));
    const unsigned op = b->code[address];
    if (op >= OP_COUNT || op == OP_UNUSED96)
        return address + 1;
    const ESOpcodeInfo &info = esOpcodeTable[op];
    const QString mnemonic = QString::fromLatin1(info.mnemonic);
    int32_t pc = address + 1;
    auto operand = [&]() -> unsigned {
        // An operand cut off by the end of the code reads as 0 and leaves pc where it is.
        if (pc + 1 >= b->length)
            return 0;
        unsigned v = b->operandAt(pc);
        pc += 2;
        return v;
    };
    switch (info.first) {
    case OpNone:
        out += mnemonic;
        break;
    case OpNumber: {
        unsigned i = operand();
        out += mnemonic + u'\t' + (i < b->numbers.size() ? esFormatGeneral(b->numbers[i], 6) : QString());
        break;
    }
    case OpAtom:
        out += mnemonic + u'\t' + atomText(b, operand());
        break;
    case OpGlobal: {
        unsigned slot = operand();
        QString name = QStringLiteral("(null)");
        if (global && slot < global->properties.size() && global->properties[slot].name)
            name = global->properties[slot].name->text;
        out += QStringLiteral("%1\t%2 [idx=%3]").arg(mnemonic, name).arg(slot);
        break;
    }
    case OpArgument:
        out += mnemonic + u'\t' + frameName(b, operand());
        break;
    case OpLocal:
        // Frame names hold the parameters first: with two parameters, local 0 is names[2].
        out += mnemonic + u'\t' + frameName(b, unsigned(b->parameterCount) + operand());
        break;
    case OpCount:
    case OpFunction:
        out += QStringLiteral("%1\t#%2").arg(mnemonic).arg(operand());
        break;
    case OpAddress:
        out += mnemonic + u'\t' + QString::asprintf("%04x", operand());
        break;
    }
    if (info.second == OpCount) {
        out += QStringLiteral(", #%1").arg(operand());
    } else if (info.second == OpNumber) {
        const unsigned i = operand();
        out += QStringLiteral(", ") + (i < b->numbers.size() ? esFormatGeneral(b->numbers[i], 6) : QString());
    } else if (info.second == OpAtom) {
        out += QStringLiteral(", ") + atomText(b, operand());
    }
    return pc;
}

QString listCode(ESObject *global, const ESCodeBlock *block)
{
    QString out;
    for (int32_t a = 0; a < block->length;) {
        a = listInstruction(global, block, a, out);
        out += u'\n';
    }
    return out;
}
