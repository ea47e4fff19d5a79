/*
 * Finds and runs DWARF location expressions on a stack of 32-bit values. An attribute either holds
 * the expression itself or points to a location list, from which the one covering the program
 * counter is picked. The evaluator then executes it one operation at a time and yields either a
 * value or a register number, told apart by a flag. An operation relative to the frame base
 * evaluates a second expression in the middle of the first, so the cursor, scope and flags are
 * saved and restored around each evaluation while the stack is shared.
 */
#include "debuginfo/DwarfLocationExpressionEvaluator.h"

#include "debuginfo/DebugInfoMessages.h"
#include "debuginfo/DwarfCodes.h"
#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfDebuggingInformationEntry.h"
#include "debuginfo/DwarfInformation.h"
#include "debuginfo/DwarfReader.h"

#include <cstdlib>

// Walks the list at `offset` until an entry covers `address`, which is relative to the unit's base
// address. The first match wins. The result points into the section and `length` is set only then;
// a missing, ended or damaged list gives null.
const std::uint8_t *DwarfLocationLists::find(std::uint32_t offset, std::uint32_t address, std::uint32_t &length,
                                             std::uint32_t unitBase) const
{
    if (offset >= m_section.size())
        return nullptr;
    ByteReader r = m_section;
    r.seek(offset);
    std::uint32_t base = 0; // relative to the unit's base address
    while (r.ok() && r.remaining() >= 8) {
        std::uint32_t begin = r.u32();
        std::uint32_t end = r.u32();
        if (begin == 0 && end == 0)
            return nullptr;
        // A base selection entry: its second word is an absolute address, turned here into a
        // distance from the unit base so that it compares with `address`. With unit base 0x8000
        // and a new base of 0x9000, `base` is 0x1000, and an entry from 0x10 to 0x20 covers 0x1010
        // up to but not including 0x1020.
        if (begin == 0xffffffffu) {
            base = end - unitBase;
            continue;
        }
        // The size and the expression are read even when the range does not match, since that is
        // what brings the reader to the next entry.
        std::uint32_t size = r.u16();
        const std::uint8_t *bytes = r.bytes(size);
        if (!bytes)
            return nullptr;
        if (begin + base <= address && address < end + base) {
            length = size;
            return bytes;
        }
    }
    return nullptr;
}

// These versions know no target: memory and registers read as 0, so an expression that needs them
// still runs to its end.
std::uint32_t DwarfLocationExpressionEvaluator::readMemorySized(std::uint32_t, std::uint32_t) { return 0; }
std::uint32_t DwarfLocationExpressionEvaluator::readMemory(std::uint32_t) { return 0; }
std::uint32_t DwarfLocationExpressionEvaluator::stackPointer() { return 0; }
std::uint32_t DwarfLocationExpressionEvaluator::programCounter() { return 0; }
std::uint32_t DwarfLocationExpressionEvaluator::readRegister(std::uint32_t) { return 0; }

// Taking from an empty stack is reported and gives 0, but does not mark the expression as failed.
std::uint32_t DwarfLocationExpressionEvaluator::pop()
{
    if (m_stack.empty()) {
        debugInfoMessage("stack underflow\n");
        return 0;
    }
    std::uint32_t v = m_stack.back();
    m_stack.pop_back();
    return v;
}

std::uint32_t DwarfLocationExpressionEvaluator::top()
{
    if (m_stack.empty()) {
        debugInfoMessage("stack empty\n");
        return 0;
    }
    return m_stack.back();
}

// Counts from the top, which is 0: with 7, 8, 9 pushed in that order, pick(1) gives 8.
std::uint32_t DwarfLocationExpressionEvaluator::pick(std::uint32_t n)
{
    if (m_stack.size() <= n) {
        debugInfoMessage("index bigger than number of stack entries\n");
        return 0;
    }
    return m_stack[m_stack.size() - 1 - n];
}

// Only sets the flag: the current step still runs to its end, and the loop in evaluate stops
// before the next one.
void DwarfLocationExpressionEvaluator::unsupported(const char *message)
{
    debugInfoMessage("%s\n", message);
    m_failed = true;
}

// Can be entered again from its own steps, through DW_OP_fbreg and frameBase. For that reason the
// caller's cursor, scope, flags and step count are kept in locals and put back at the end, and
// only the outermost call clears and judges the list of pieces. The result is popped from the
// stack; when `isRegister` is set it is a register number, not the contents.
bool DwarfLocationExpressionEvaluator::evaluate(const std::uint8_t *bytes, std::uint32_t length,
                                                DwarfDebuggingInformationEntry *scope, bool &isRegister,
                                                std::uint32_t &value)
{
    ByteReader savedCursor = m_cursor;
    DwarfDebuggingInformationEntry *savedScope = m_scope;
    bool savedRegister = m_isRegister;
    bool savedFailed = m_failed;
    std::uint32_t savedSteps = m_steps;

    bool outermost = m_nesting == 0;
    if (outermost)
        m_pieces.clear();
    // Null bytes become an empty expression, whatever the length says.
    m_cursor = ByteReader(bytes, bytes ? length : 0, m_bigEndian ? ByteOrder::Big : ByteOrder::Little);
    m_isRegister = false;
    m_failed = false;
    m_steps = 0;
    // Without a scope of its own the expression keeps the current one, which DW_OP_fbreg needs to
    // find the frame base.
    if (scope)
        m_scope = scope;

    // A frame base expression may itself contain DW_OP_fbreg and so ask for the frame base again;
    // the limit ends such a circle before the call stack runs out.
    if (m_nesting >= MaxNesting) {
        unsupported("location expressions nested too deeply");
    } else {
        ++m_nesting;
        while (!m_failed && m_cursor.ok() && !m_cursor.atEnd()) {
            // Backward jumps can form an endless loop. The count starts anew for each nested
            // expression.
            if (++m_steps > MaxSteps) {
                unsupported("location expression does not end");
                break;
            }
            step();
        }
        --m_nesting;
    }
    if (!m_cursor.ok())
        unsupported("damaged location expression");
    // Values split over several places are refused: the call returns false, though the first piece
    // is still handed out as the value.
    if (!m_pieces.empty() && outermost)
        unsupported("unsupported location: DW_OP_piece");

    if (outermost && !m_pieces.empty()) {
        value = m_pieces.front().value;
        isRegister = m_pieces.front().isRegister;
    } else {
        value = pop();
        isRegister = m_isRegister;
    }
    // Taken before the caller's flag is restored below. A failure of a nested expression therefore
    // reaches the outer one only through this result.
    bool ok = !m_failed;

    m_cursor = savedCursor;
    m_scope = savedScope;
    m_isRegister = savedRegister;
    m_failed = savedFailed;
    m_steps = savedSteps;
    return ok;
}

// A block holds the expression itself; a constant is an offset into the location lists. Other
// classes, or an entry without a unit or owner, give null and leave `length` unset.
const std::uint8_t *DwarfLocationExpressionEvaluator::locationExpression(DwarfDebuggingInformationEntry *entry,
                                                                         const DwarfAttributeValue &location,
                                                                         std::uint32_t &length)
{
    if (location.cls == DwarfAttributeClass::Block) {
        length = location.value;
        return location.data;
    }
    if (location.cls != DwarfAttributeClass::Constant || !entry || !entry->unit())
        return nullptr;
    DwarfCompilationUnit *unit = entry->unit();
    DwarfInformation *owner = unit->owner();
    if (!owner)
        return nullptr;
    // List entries count from the low address of the compile unit, or from 0 when it has none.
    // With the unit at 0x8000 and the program counter at 0x8124, the list is searched for 0x124.
    std::uint32_t base = 0;
    DwarfDebuggingInformationEntry *top = unit->entries();
    DwarfAttributeValue low;
    if (top && top->tag() == DW_TAG_compile_unit && top->attribute(DW_AT_low_pc, low, false))
        base = low.value;
    return owner->locationLists().find(location.value, programCounter() - base, length, base);
}

// Evaluates the DW_AT_frame_base found from the current scope. With no scope, attribute or
// expression the base is 0 and the outer expression goes on; an expression that fails also fails
// the outer one.
std::uint32_t DwarfLocationExpressionEvaluator::frameBase()
{
    if (!m_scope)
        return 0;
    DwarfAttributeValue v;
    if (!m_scope->attribute(DW_AT_frame_base, v, true))
        return 0;
    std::uint32_t length = 0;
    const std::uint8_t *bytes = locationExpression(m_scope, v, length);
    if (!bytes)
        return 0;
    bool isRegister = false;
    std::uint32_t value = 0;
    if (!evaluate(bytes, length, m_scope, isRegister, value))
        m_failed = true;
    // A frame base given as a register means its contents: DW_OP_reg11 yields the number 11, and
    // register 11 is then read.
    return isRegister ? readRegister(value) : value;
}

// Executes one operation. Operands are read from the cursor as they are needed; one that is cut
// short leaves the cursor in error, which ends the loop in evaluate and fails the expression.
void DwarfLocationExpressionEvaluator::step()
{
    std::uint8_t op = m_cursor.u8();
    if (!m_cursor.ok())
        return;
    // The former top is the right-hand operand: after pushing 10 and then 3, DW_OP_minus gives 7.
    auto binary = [this](auto f) {
        std::uint32_t a = pop();
        std::uint32_t b = pop();
        push(f(b, a));
    };
    // Compares as signed numbers, so 0xffffffff counts as -1 and is less than 1.
    auto compare = [this](auto f) {
        std::int32_t a = static_cast<std::int32_t>(pop());
        std::int32_t b = static_cast<std::int32_t>(pop());
        push(f(b, a) ? 1 : 0); // the second value against the former top
    };
    // The distance counts from the byte after the operand. Landing exactly on the end is allowed
    // and finishes the expression. The signed test catches targets before the start, which would
    // wrap in the unsigned `target`.
    auto jump = [this](std::int16_t delta) {
        std::size_t target = m_cursor.offset() + static_cast<std::ptrdiff_t>(delta);
        if (static_cast<std::ptrdiff_t>(m_cursor.offset()) + delta < 0 || target > m_cursor.size())
            unsupported("location expression jumps outside itself");
        else
            m_cursor.seek(target);
    };

    if (op >= DW_OP_lit0 && op <= DW_OP_lit31) {
        push(op - DW_OP_lit0);
        return;
    }
    // Pushes the number of the register, not its contents; the flag tells the caller to read or
    // write the register itself.
    if (op >= DW_OP_reg0 && op <= DW_OP_reg31) {
        push(op - DW_OP_reg0);
        m_isRegister = true;
        return;
    }
    // Here the contents are used: DW_OP_breg13 with operand 8 gives the address 8 bytes above what
    // register 13 holds.
    if (op >= DW_OP_breg0 && op <= DW_OP_breg31) {
        std::int32_t offset = readSleb128(m_cursor);
        push(readRegister(op - DW_OP_breg0) + static_cast<std::uint32_t>(offset));
        return;
    }
    switch (op) {
    // The stack is 32 bits wide, so the signed and unsigned four-byte constants are the same bits
    // and need no extension.
    case DW_OP_addr:
    case DW_OP_const4u:
    case DW_OP_const4s:
        push(m_cursor.u32());
        break;
    case DW_OP_deref:
        push(readMemory(pop()));
        break;
    case DW_OP_const1u:
        push(m_cursor.u8());
        break;
    // Widened through a signed type to keep the sign: byte 0xff becomes 0xffffffff.
    case DW_OP_const1s:
        push(static_cast<std::uint32_t>(static_cast<std::int32_t>(m_cursor.s8())));
        break;
    case DW_OP_const2u:
        push(m_cursor.u16());
        break;
    case DW_OP_const2s:
        push(static_cast<std::uint32_t>(static_cast<std::int32_t>(m_cursor.s16())));
        break;
    case DW_OP_constu:
        push(readUleb128(m_cursor));
        break;
    case DW_OP_consts:
        push(static_cast<std::uint32_t>(readSleb128(m_cursor)));
        break;
    case DW_OP_dup:
        push(top());
        break;
    case DW_OP_drop:
        pop();
        break;
    case DW_OP_over:
        push(pick(1));
        break;
    case DW_OP_pick:
        push(pick(m_cursor.u8()));
        break;
    case DW_OP_swap: {
        std::uint32_t a = pop(), b = pop();
        push(a);
        push(b);
        break;
    }
    // The top moves to third place and the two below it rise: 1, 2, 3 with 3 on top becomes 3, 1,
    // 2 with 2 on top.
    case DW_OP_rot: {
        std::uint32_t a = pop(), b = pop(), t = pop();
        push(a);
        push(t);
        push(b);
        break;
    }
    case DW_OP_abs: {
        std::int32_t a = static_cast<std::int32_t>(pop());
        // Negated as an unsigned number, so 0x80000000 stays as it is instead of overflowing.
        push(a < 0 ? 0u - static_cast<std::uint32_t>(a) : static_cast<std::uint32_t>(a));
        break;
    }
    case DW_OP_and: binary([](std::uint32_t b, std::uint32_t a) { return b & a; }); break;
    // Signed division. A zero divisor gives 0 rather than a trap in the debugger itself.
    case DW_OP_div:
        binary([](std::uint32_t b, std::uint32_t a) -> std::uint32_t {
            std::int32_t sb = static_cast<std::int32_t>(b), sa = static_cast<std::int32_t>(a);
            if (sa == 0)
                return 0;
            if (sa == -1)
                return 0u - b; // also the most negative value divided by -1, without overflow
            return static_cast<std::uint32_t>(sb / sa);
        });
        break;
    case DW_OP_minus: binary([](std::uint32_t b, std::uint32_t a) { return b - a; }); break;
    case DW_OP_mod: binary([](std::uint32_t b, std::uint32_t a) { return a ? b % a : 0u; }); break;
    case DW_OP_mul: binary([](std::uint32_t b, std::uint32_t a) { return b * a; }); break;
    case DW_OP_neg: push(0u - pop()); break;
    case DW_OP_not: push(~pop()); break;
    case DW_OP_or: binary([](std::uint32_t b, std::uint32_t a) { return b | a; }); break;
    case DW_OP_plus: binary([](std::uint32_t b, std::uint32_t a) { return b + a; }); break;
    case DW_OP_plus_uconst: {
        std::uint32_t a = pop();
        push(a + readUleb128(m_cursor));
        break;
    }
    // The count is masked because shifting a 32-bit value by 32 or more is undefined in C++.
    case DW_OP_shl: binary([](std::uint32_t b, std::uint32_t a) { return b << (a & 31); }); break;
    case DW_OP_shr: binary([](std::uint32_t b, std::uint32_t a) { return b >> (a & 31); }); break;
    case DW_OP_shra:
        binary([](std::uint32_t b, std::uint32_t a) {
            // For 0xfffffff0 (-16) shifted by 2, the plain shift gives 0x3ffffffc and the fill
            // 0xc0000000, together 0xfffffffc (-4).
            std::uint32_t n = a & 31;
            // Arithmetic shift written out: the sign bit fills the vacated bits.
            return (b >> n) | ((b & 0x80000000u) && n ? ~(0xffffffffu >> n) : 0u);
        });
        break;
    case DW_OP_xor: binary([](std::uint32_t b, std::uint32_t a) { return b ^ a; }); break;
    case DW_OP_bra: {
        std::int16_t delta = m_cursor.s16();
        // The condition is popped whether or not the jump is taken, but left alone when the
        // distance could not be read.
        if (m_cursor.ok() && pop() != 0)
            jump(delta);
        break;
    }
    case DW_OP_eq: compare([](std::int32_t b, std::int32_t a) { return b == a; }); break;
    case DW_OP_ge: compare([](std::int32_t b, std::int32_t a) { return b >= a; }); break;
    case DW_OP_gt: compare([](std::int32_t b, std::int32_t a) { return b > a; }); break;
    case DW_OP_le: compare([](std::int32_t b, std::int32_t a) { return b <= a; }); break;
    case DW_OP_lt: compare([](std::int32_t b, std::int32_t a) { return b < a; }); break;
    case DW_OP_ne: compare([](std::int32_t b, std::int32_t a) { return b != a; }); break;
    case DW_OP_skip: {
        std::int16_t delta = m_cursor.s16();
        if (m_cursor.ok())
            jump(delta);
        break;
    }
    case DW_OP_regx:
        push(readUleb128(m_cursor));
        m_isRegister = true;
        break;
    case DW_OP_fbreg: {
        // The offset is read before frameBase runs another expression, which borrows the cursor
        // and puts it back afterwards.
        std::int32_t offset = readSleb128(m_cursor);
        push(frameBase() + static_cast<std::uint32_t>(offset));
        break;
    }
    case DW_OP_bregx: {
        std::uint32_t reg = readUleb128(m_cursor);
        std::int32_t offset = readSleb128(m_cursor);
        push(readRegister(reg) + static_cast<std::uint32_t>(offset));
        break;
    }
    case DW_OP_piece: {
        // The piece just computed is on the stack (or the stack is empty: an optimised-out part).
        std::uint32_t size = readUleb128(m_cursor);
        DwarfLocationPiece piece{m_isRegister, m_stack.empty() ? 0 : pop(), size};
        m_pieces.push_back(piece);
        // The register mark belongs to the piece just stored; the next one starts without it.
        m_isRegister = false;
        break;
    }
    case DW_OP_deref_size: {
        std::uint32_t size = m_cursor.u8();
        push(readMemorySized(pop(), size));
        break;
    }
    // Eight-byte constants do not fit the 32-bit stack, so both forms fail the expression.
    case DW_OP_const8u:
        unsupported("DW_OP_const8u unsupported opcode");
        skipDwarfOperands(Dwarf::operationOperands(op), m_cursor);
        break;
    case DW_OP_const8s:
        unsupported("DW_OP_const8s unsupported opcode");
        skipDwarfOperands(Dwarf::operationOperands(op), m_cursor);
        break;
    case DW_OP_xderef:
        unsupported("unsupported opcode DW_OP_xderef");
        break;
    case DW_OP_xderef_size:
        unsupported("unsupported opcode DW_OP_xderef_size");
        skipDwarfOperands(Dwarf::operationOperands(op), m_cursor);
        break;
    case DW_OP_lo_user:
        unsupported("unsupported opcode DW_OP_lo_user");
        break;
    case DW_OP_hi_user:
        unsupported("unsupported opcode DW_OP_hi_user");
        break;
    case DW_OP_nop:
        break;
    default:
        // Codes without a meaning in DWARF 2: their operands are unknown, so the rest cannot be read.
        debugInfoMessage("unsupported opcode 0x%02x\n", op);
        m_failed = true;
        break;
    }
}
