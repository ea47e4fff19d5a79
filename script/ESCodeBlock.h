#pragma once

#include "script/ESValue.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

// Operand kinds of the instruction table.
enum ESOperandKind : uint8_t {
    OpNone,
    OpNumber,   // index into the block's number table
    OpAtom,     // index into the block's name table of atoms
    OpGlobal,   // slot of the global object's property list
    OpArgument, // frame argument
    OpLocal,    // frame local
    OpCount,    // arguments or elements taken from the stack
    OpFunction, // nested function of the block
    OpAddress,  // absolute offset in the same block
};

// mnemonic, first operand, second operand
#define ES_OPCODES(X)                                                                                  \
    X(NUM, OpNumber, OpNone) X(NUM_0, OpNone, OpNone) X(NUM_1, OpNone, OpNone) X(NUM_2, OpNone, OpNone) \
    X(NUM_3, OpNone, OpNone) X(NUM_4, OpNone, OpNone) X(NUM_M1, OpNone, OpNone) X(NULL, OpNone, OpNone) \
    X(TRUE, OpNone, OpNone) X(FALSE, OpNone, OpNone) X(UNDEFINED, OpNone, OpNone)                      \
    X(THIS, OpNone, OpNone) X(STR, OpAtom, OpNone) X(NEW, OpNone, OpNone) X(NEWA, OpCount, OpNone)      \
    X(DROP, OpNone, OpNone) X(DUP, OpNone, OpNone) X(VOID, OpNone, OpNone) X(TYPEOF, OpNone, OpNone)    \
    X(ENUM, OpNone, OpNone) X(NEXT, OpAddress, OpNone) X(CLOSURE, OpFunction, OpNone)                  \
    X(MKARRAY, OpCount, OpNone) X(NEWOBJ, OpNone, OpNone) X(WITH, OpNone, OpNone)                      \
    X(ENDWITH, OpNone, OpNone) X(INITF, OpAtom, OpNone) X(CALLW, OpAtom, OpCount)                      \
    X(CALLF, OpAtom, OpCount) X(CALLG, OpGlobal, OpCount) X(CALLA, OpArgument, OpCount)                \
    X(CALLAM, OpArgument, OpCount) X(CALLL, OpLocal, OpCount) X(CALLLM, OpLocal, OpCount)              \
    X(CALLX, OpCount, OpNone) X(GETW, OpAtom, OpNone) X(GETF, OpAtom, OpNone) X(GETG, OpGlobal, OpNone) \
    X(GETA, OpArgument, OpNone) X(GETL, OpLocal, OpNone) X(GETAM, OpArgument, OpNone)                  \
    X(GETLM, OpLocal, OpNone) X(GETX, OpNone, OpNone) X(PUTW, OpAtom, OpNone) X(PUTF, OpAtom, OpNone)   \
    X(PUTG, OpGlobal, OpNone) X(PUTA, OpArgument, OpNone) X(PUTL, OpLocal, OpNone)                     \
    X(PUTAM, OpArgument, OpNone) X(PUTLM, OpLocal, OpNone) X(PUTX, OpNone, OpNone)                     \
    X(ADD, OpNone, OpNone) X(ADDX, OpNone, OpNone) X(SUB, OpNone, OpNone) X(SUBX, OpNone, OpNone)       \
    X(MUL, OpNone, OpNone) X(MULX, OpNone, OpNone) X(DIV, OpNone, OpNone) X(DIVX, OpNone, OpNone)       \
    X(MOD, OpNone, OpNone) X(MODX, OpNone, OpNone) X(BITAND, OpNone, OpNone)                           \
    X(BITANDX, OpNone, OpNone) X(BITOR, OpNone, OpNone) X(BITORX, OpNone, OpNone)                      \
    X(BITXOR, OpNone, OpNone) X(BITXORX, OpNone, OpNone) X(SHL, OpNone, OpNone) X(SHLX, OpNone, OpNone) \
    X(SHR, OpNone, OpNone) X(SHRX, OpNone, OpNone) X(USHR, OpNone, OpNone) X(USHRX, OpNone, OpNone)     \
    X(INC, OpNone, OpNone) X(INCG, OpGlobal, OpNone) X(INCA, OpArgument, OpNone)                       \
    X(INCL, OpLocal, OpNone) X(INCM, OpArgument, OpNone) X(INCLM, OpLocal, OpNone)                     \
    X(DEC, OpNone, OpNone) X(DECG, OpGlobal, OpNone) X(DECA, OpArgument, OpNone)                       \
    X(DECL, OpLocal, OpNone) X(DECAM, OpArgument, OpNone) X(DECLM, OpLocal, OpNone)                    \
    X(PREINCX, OpNone, OpNone) X(POSTINCX, OpNone, OpNone) X(PREDECX, OpNone, OpNone)                  \
    X(POSTDECX, OpNone, OpNone) X(DELETEW, OpAtom, OpNone) X(DELETEX, OpNone, OpNone)                  \
    X(LT, OpNone, OpNone) X(LE, OpNone, OpNone) X(EQ, OpNone, OpNone) X(NE, OpNone, OpNone)             \
    X(IDENTITY, OpNone, OpNone) X(UNUSED96, OpNone, OpNone) X(LOGNOT, OpNone, OpNone)                  \
    X(BITNOT, OpNone, OpNone) X(POS, OpNone, OpNone) X(NEG, OpNone, OpNone)                            \
    X(LOGAND, OpAddress, OpNone) X(LOGOR, OpAddress, OpNone) X(J, OpAddress, OpNone)                   \
    X(JT, OpAddress, OpNone) X(JF, OpAddress, OpNone) X(JT_DROP, OpAddress, OpNone)                    \
    X(JLT, OpAddress, OpNone) X(RET, OpNone, OpNone) X(RETU, OpNone, OpNone)                           \
    /* exception handling, calls of computed callees, element updates */                               \
    X(THROW, OpNone, OpNone) X(TRY, OpAddress, OpNone) X(ENDTRY, OpNone, OpNone)                       \
    X(CATCHSCOPE, OpAtom, OpNone) X(CALLV, OpCount, OpNone) X(DUP2, OpNone, OpNone)                    \
    X(PUTXV, OpNone, OpNone) X(PREINCE, OpNone, OpNone) X(POSTINCE, OpNone, OpNone)                    \
    X(PREDECE, OpNone, OpNone) X(POSTDECE, OpNone, OpNone) X(ARGUMENTS, OpNone, OpNone)                    \
    /* a comparison and the jump on its outcome */                                                      \
    X(JNLT, OpAddress, OpNone) X(JLE, OpAddress, OpNone) X(JNLE, OpAddress, OpNone)                    \
    X(JEQ, OpAddress, OpNone) X(JNE, OpAddress, OpNone)                                                \
    /* arithmetic with a number constant on the right */                                               \
    X(ADDN, OpNumber, OpNone) X(SUBN, OpNumber, OpNone) X(MULN, OpNumber, OpNone)                      \
    X(DIVN, OpNumber, OpNone) X(MODN, OpNumber, OpNone) X(BITANDN, OpNumber, OpNone)                   \
    X(BITORN, OpNumber, OpNone) X(BITXORN, OpNumber, OpNone) X(SHLN, OpNumber, OpNone)                 \
    X(SHRN, OpNumber, OpNone) X(USHRN, OpNumber, OpNone)                                               \
    /* name = name + number and return name as one step, ahead of the statement's own instructions */ \
    X(ADDWN, OpAtom, OpNumber) X(RETW, OpAtom, OpNone)                                                 \
    /* a comparison of a variable with a number and the jump on it as one step, ahead of the        \
       general load, NUM and jump */                                                                   \
    X(JGLTN, OpGlobal, OpNumber) X(JALTN, OpArgument, OpNumber) X(JANLTN, OpArgument, OpNumber)       \
    X(JAEQN, OpArgument, OpNumber) X(JANEN, OpArgument, OpNumber)                                     \
    /* a global's property read and written as one step, ahead of the general GETG and GETF or PUTF */ \
    X(GETGF, OpGlobal, OpAtom) X(PUTGF, OpGlobal, OpAtom)                                             \
    /* the sum of a value and a global as one step, ahead of the general GETG and ADD */               \
    X(ADDG, OpGlobal, OpNone)                                                                          \
    /* a call of a global's method as one step, ahead of the general GETG and CALLF (whose count it    \
       reads) */                                                                                       \
    X(CALLGF, OpGlobal, OpAtom)                                                                        \
    /* a number constant plus the value computed after it (the number on the left), as one step */    \
    X(NADD, OpNumber, OpNone)                                                                          \
    /* a comparison of an argument with null and the jump on it as one step, ahead of the general GETA,  \
       NULL and jump */                                                                                \
    X(JAEQNULL, OpArgument, OpNone) X(JANENULL, OpArgument, OpNone)                                   \
    /* the remainder by a number constant that is a whole number from 2 to 2^31 - 1 (MODN otherwise) */ \
    X(MODIN, OpNumber, OpNone)

enum ESOpcode : uint8_t {
#define ES_OPCODE_ENUM(name, a, b) OP_##name,
    ES_OPCODES(ES_OPCODE_ENUM)
#undef ES_OPCODE_ENUM
        OP_COUNT
};

struct ESOpcodeInfo
{
    const char *mnemonic;
    ESOperandKind first;
    ESOperandKind second;
};
extern const ESOpcodeInfo esOpcodeTable[OP_COUNT];
// Opcodes of the table that are never run (listing names and the unused number).
bool esOpcodeDefined(unsigned opcode);

// Compiled code of one program or function literal. Function blocks are shared by every function
// object made from the literal and counted, so the last owner releases them.
class ESCodeBlock
{
public:
    ESCodeBlock();
    ~ESCodeBlock();
    ESCodeBlock(const ESCodeBlock &) = delete;
    ESCodeBlock &operator=(const ESCodeBlock &) = delete;

    int32_t append(uint8_t byte, uint32_t line);
    // Whether the code only reads and writes its frame on the stack, pushes constants that are no
    // strings, computes, compares, jumps and returns: given arguments that are numbers, booleans,
    // undefined or null, a run calls nothing, makes nothing, throws nothing and changes nothing
    // outside its frame.
    bool readsFrameOnly() const;
    void ref() { ++refCount; }
    void deref()
    {
        if (--refCount == 0)
            delete this;
    }
    uint16_t operandAt(int32_t offset) const { return uint16_t(code[offset] << 8 | code[offset + 1]); }

    uint8_t *code = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;
    uint32_t *lines = nullptr;
    std::vector<double> numbers;
    int32_t parameterCount = 0;
    int32_t localCount = 0;
    uint8_t argumentsFlag = 0;
    uint8_t needsActivation = 0;
    // Whether something finds this function's own names by name (an inner function, with, eval,
    // arguments). A function that needs an activation only to reach outer names keeps its frame on
    // the stack instead: nothing could tell the object from the stack slots.
    uint8_t namesCaptured = 0;
    // (the compiler marks names captured only where it marks the activation needed: one test)
    bool activationObject() const { return namesCaptured != 0; }
    // The locals a call keeps on the stack (none when they are the activation's entries).
    int32_t stackLocals() const { return activationObject() ? 0 : localCount; }
    std::vector<ESProperty> names;
    // Writes the n + localCount entries of an activation of this function at entry: the arguments
    // under the parameters' names, those past them without a name, then the locals, undefined.
    [[gnu::always_inline]] void fillActivation(ESProperty *entry, int n, const ESValue *arguments) const
    {
        // (a function's names are its parameters, then its locals, each with an undefined value)
        const ESProperty *named = names.data();
        const int count = std::min(n, parameterCount);
        for (int i = 0; i < count; ++i)
            new (entry++) ESProperty{named[i].name, named[i].attributes, arguments[i]};
        for (int i = count; i < n; ++i)
            new (entry++) ESProperty{nullptr, DontEnum, arguments[i]};
        // (each entry as a whole: the names were written long before, no read waits on a write)
        const ESProperty *local = named + parameterCount;
        for (const ESProperty *const end = local + localCount; local != end; ++local)
            std::memcpy(static_cast<void *>(entry++), local, sizeof(ESProperty));
    }
    // The first entries of an activation at entry for a call given as many arguments as there are
    // parameters, where parameters and locals fit in an object record: the names' entries, their
    // values undefined (the parameters' for the caller to write), then undefined entries without a
    // name; made with the code record, so that a record's worth is copied whole. The same for the
    // length entry.
    ESProperty smallFrame[ESPropertyList::InlineCapacity] = {};
    ESProperty lengthEntry = {};
    void noteSmallFrame()
    {
        lengthEntry = ESProperty{ESAtom::length, DontEnum, ESValue::fromNumber(parameterCount)};
        const size_t n = std::min(names.size(), size_t(ESPropertyList::InlineCapacity));
        for (size_t i = 0; i < n; ++i)
            smallFrame[i] = names[i];
        for (size_t i = n; i < ESPropertyList::InlineCapacity; ++i)
            smallFrame[i] = ESProperty{nullptr, 0, ESValue()};
    }
    // For each instruction that reads or writes a name, by the address after it: where the name was
    // last found in the activation at the start of the scope chain (see hintedName in the interpreter),
    // or, for a read or write by property, among the own entries of the last object (hintedOwn); made
    // as the code grows, NoNameHint at every address up to its length.
    uint8_t *nameHints = nullptr;
    static constexpr uint8_t NotInActivation = 254, NoNameHint = 255;
    // The entry of an object's own that a read or write of a global's property last reached, for as
    // long as the object's property list keeps the stamp it had then (no other list has it); the
    // instruction's hint after its opcode numbers it (past the limit the general steps
    // take the read or write, with nothing kept).
    struct FieldCache
    {
        uint64_t stamp = ESPropertyList::NoStamp;
        ESProperty *entry = nullptr;
    };
    static constexpr size_t FieldCacheLimit = 254;
    std::vector<FieldCache> fieldCaches;
    std::vector<ESAtom *> atoms;          // atom operands index this table
    std::vector<ESCodeBlock *> functions; // CLOSURE operands index this table; counted references
    int refCount = 1;
    // The code record of the functions made from the block, made with the first one.
    ESCode *functionCode = nullptr;
    ESCode *sharedCode()
    {
        if (!functionCode) {
            noteSmallFrame();
            functionCode = new ESCode(this);
        }
        return functionCode;
    }
};

// One line of the byte-code listing, without the line end; returns the next address.
int32_t listInstruction(ESObject *global, const ESCodeBlock *block, int32_t address, QString &out);
QString listCode(ESObject *global, const ESCodeBlock *block);
