#pragma once

// The ops of BlockEngine: one execute helper per operand shape, the operation a parameter, written
// after the handlers' bodies (ARMExecution.h) for the cases that need nothing outside registers and the
// direct regions. Anything else an op meets it hands to the core's handlers (slow), so their rules
// hold for every corner the ops leave out. Included by the final cores' sources only.

#include "target/sim/BlockEngine.h"
#include "target/sim/ARMInstructionSetDecoder.h"
#include "target/sim/ARMSimulatorBits.h"
#include "target/sim/CM3Simulator.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

template <class Core> struct BlockOperations
{
    using Engine = BlockEngine<Core>;
    using Op = BlockOp<Core>;
    using Handler = typename Op::Handler;
    static constexpr bool cortexM = Core::cortexM;
    static constexpr std::uint32_t psr = Core::psrBits;
    static constexpr std::uint32_t itField = 0x0600FC00u;
    static constexpr std::uint32_t pcWord = 15;

    // Words and halfwords of the direct regions in the board's byte order.
    static std::uint32_t word(const Engine &e, const std::uint8_t *p)
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return e.m_swap ? __builtin_bswap32(v) : v;
    }
    static std::uint32_t halfword(const Engine &e, const std::uint8_t *p)
    {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return e.m_swap ? __builtin_bswap16(v) : v;
    }
    static void putWord(const Engine &e, std::uint8_t *p, std::uint32_t v)
    {
        if (e.m_swap)
            v = __builtin_bswap32(v);
        std::memcpy(p, &v, 4);
    }
    static void putHalfword(const Engine &e, std::uint8_t *p, std::uint32_t v)
    {
        std::uint16_t h = std::uint16_t(v);
        if (e.m_swap)
            h = __builtin_bswap16(h);
        std::memcpy(p, &h, 2);
    }

    // --- Flow -----------------------------------------------------------------------------------------

    static __attribute__((always_inline)) const Op *next(Engine &e, const Op *op, std::uint32_t *w)
    {
        return op[1].run(e, op + 1, w);
    }
    // Whether condition C holds with the flags as the block keeps them (BlockEngine::m_nz, m_carry,
    // m_overflow).
    template <unsigned C> static __attribute__((always_inline)) bool holds(const Engine &e)
    {
        const std::uint32_t nz = e.m_nz;
        const bool n = nz >> 31, z = nz == 0, c = e.m_carry, v = e.m_overflow;
        if constexpr (C == 0) return z;
        else if constexpr (C == 1) return !z;
        else if constexpr (C == 2) return c;
        else if constexpr (C == 3) return !c;
        else if constexpr (C == 4) return n;
        else if constexpr (C == 5) return !n;
        else if constexpr (C == 6) return v;
        else if constexpr (C == 7) return !v;
        else if constexpr (C == 8) return c && !z;
        else if constexpr (C == 9) return !c || z;
        else if constexpr (C == 10) return n == v;
        else if constexpr (C == 11) return n != v;
        else if constexpr (C == 12) return !z && n == v;
        else if constexpr (C == 13) return z || n != v;
        else return true;
    }
    // Whether condition cond holds (14 and 15 always, as conditionalOf and inIfThenOf take them), without a
    // branch: bit NZCV of its row.
    static __attribute__((always_inline)) bool holdsAt(const Engine &e, unsigned cond)
    {
        static constexpr std::array<std::uint16_t, 16> rows = [] {
            std::array<std::uint16_t, 16> t{};
            for (unsigned c = 0; c < 16; ++c)
                for (unsigned f = 0; f < 16; ++f) {
                    const bool n = f & 8, z = f & 4, k = f & 2, v = f & 1;
                    const bool h = c == 0 ? z : c == 1 ? !z : c == 2 ? k : c == 3 ? !k : c == 4 ? n : c == 5 ? !n
                        : c == 6 ? v : c == 7 ? !v : c == 8 ? k && !z : c == 9 ? !k || z : c == 10 ? n == v
                        : c == 11 ? n != v : c == 12 ? !z && n == v : c == 13 ? z || n != v : true;
                    t[c] = std::uint16_t(t[c] | (h ? 1u << f : 0u));
                }
            return t;
        }();
        const std::uint32_t nz = e.m_nz;
        const unsigned f = ((nz >> 31) << 3) | (unsigned(nz == 0) << 2) | (e.m_carry << 1) | e.m_overflow;
        return (rows[cond] >> f) & 1;
    }
    // An ARM instruction with a condition, a branch with its own.
    template <unsigned C> static const Op *conditional(Engine &e, const Op *op, std::uint32_t *w)
    {
        if (holds<C>(e))
            return op->body(e, op, w);
        return next(e, op, w);
    }
    // An instruction of an if-then block: the IT bits move on before it runs (or is skipped).
    static __attribute__((always_inline)) void moveIfThen(const Engine &e, const Op *op, std::uint32_t *w)
    {
        w[16] = (w[16] & psr & 0xF9FF03FFu) | e.m_block->itBits[op - e.m_block->ops];
    }
    template <unsigned C> static const Op *inIfThen(Engine &e, const Op *op, std::uint32_t *w)
    {
        const bool run = holds<C>(e);
        moveIfThen(e, op, w);
        if (run)
            return op->body(e, op, w);
        return next(e, op, w);
    }
    // The handlers of a form for conditions 0 to N - 1: make(std::integral_constant<unsigned, C>()) is
    // the one for C.
    template <unsigned N, class Make> static constexpr std::array<Handler, N> byCondition(Make make)
    {
        return byCondition(make, std::make_integer_sequence<unsigned, N>());
    }
    template <class Make, unsigned... C>
    static constexpr std::array<Handler, sizeof...(C)> byCondition(Make make, std::integer_sequence<unsigned, C...>)
    {
        return {make(std::integral_constant<unsigned, C>())...};
    }
    static Handler conditionalOf(unsigned cond)
    {
        static constexpr auto forms = byCondition<15>([](auto c) -> Handler { return &conditional<decltype(c)::value>; });
        return forms[cond < 15 ? cond : 14];
    }
    static Handler inIfThenOf(unsigned cond)
    {
        static constexpr auto forms = byCondition<15>([](auto c) -> Handler { return &inIfThen<decltype(c)::value>; });
        return forms[cond < 15 ? cond : 14];
    }
    // A branch back into its own block, taken as the block goes on there: it ends the block only when
    // its condition fails (C 14: never).
    template <unsigned C> static const Op *stayIf(Engine &e, const Op *op, std::uint32_t *w)
    {
        if (holds<C>(e))
            return next(e, op, w);
        w[pcWord] = op->next();
        return op + 1;
    }
    static Handler stayIfOf(unsigned cond)
    {
        static constexpr auto forms = byCondition<15>([](auto c) -> Handler { return &stayIf<decltype(c)::value>; });
        return forms[cond < 15 ? cond : 14];
    }
    // Whether op is a direct branch without a link, conditional or not, outside an if-then block.
    static bool directBranch(const Op &op)
    {
        if (op.run == &branch<0>)
            return true;
        return op.body == &branch<0> && op.cond < 15 && op.run == conditionalOf(op.cond);
    }
    // The end of a block that runs into its last op: the PC names the instruction after it.
    static const Op *end(Engine &, const Op *op, std::uint32_t *w)
    {
        w[pcWord] = op->address;
        return op;
    }

    // The instruction through the core's handlers, as the core's step runs a decoded instruction:
    // the PC past it, the queue past it, the Cortex-M3's ICSR reads of the instructions before it taken
    // and r13 copied to the stack pointer in use. The block goes on after it only while it left the
    // PC, the processor state, the code and the running flag as they were.
    template <bool conditionTaken> static const Op *slow(Engine &e, const Op *op, std::uint32_t *w)
    {
        Core &c = e.m_core;
        const Block<Core> &b = *e.m_block;
        e.m_current = op;
        const bool thumb = cortexM || (b.state & 0x20);
        if constexpr (cortexM) {
            // The ICSR reads of the steps before it, handed to the library before anything calls it.
            const std::uint32_t reads = e.m_before + std::uint32_t(op - b.ops);
            e.takeQuietReads(reads - e.m_taken);
            e.m_taken = reads;
            w[e.m_stack] = w[13];
        }
        c.currentAddress = op->address;
        w[pcWord] = op->next();
        c.deliveredUnfetched(op->address, op->size, !thumb);
        const std::uint64_t generation = c.codeGeneration;
        const ARMDecodedInstruction &d = b.decoded[op - b.ops];
        e.packFlags(w);
        if (!thumb) {
            c.dispatchARMAs(c, d);
        } else if (conditionTaken) {
            // Its if-then condition was taken and the IT bits moved on by inIfThen.
            if (d.set == ARMInstructionSet::Thumb2)
                c.firstHalf = d.encoding >> 16;
            c.currentCondition = op->cond;
            c.inITBlock = true;
            c.dispatch(d);
        } else {
            c.dispatchThumbAs(c, d);
        }
        bool same = w[pcWord] == op->next() && c.running && c.codeGeneration == generation;
        if constexpr (cortexM)
            same = same && c.stackInUse() == e.m_stack;
        else
            same = same && (w[16] & 0x3F) == b.state;
        // The flags as the handlers left them, unless the ops cannot keep them.
        if (!same || !e.unpackFlags(w)) {
            e.m_left = true;
            return op + 1;
        }
        return next(e, op, w);
    }
    // From an op's body whose access missed the region it reached last: the op again with the region
    // that holds [a, a + n), if one does (apart, so that the body itself calls nothing).
    static __attribute__((noinline)) const Op *elsewhere(Engine &e, const Op *op, std::uint32_t *w, std::uint32_t a,
                                                         std::uint32_t n, bool write, Handler body)
    {
        if (!e.search(a, n, write, op))
            return bail(e, op, w);
        return body(e, op, w);
    }
    // From an op's body: the instruction is not one its op takes after all (nothing changed yet).
    static const Op *bail(Engine &e, const Op *op, std::uint32_t *w)
    {
        if (op->run == inIfThenOf(op->cond))
            return slow<true>(e, op, w);
        return slow<false>(e, op, w);
    }

    // --- Data processing ------------------------------------------------------------------------------

    enum class Dp : std::uint8_t { And, Eor, Sub, Rsb, Add, Adc, Sbc, Rsc, Tst, Teq, Cmp, Cmn, Orr, Mov, Bic, Mvn, Orn };
    // Operand shapes as the decoder's fields give them.
    enum class Shape : std::uint8_t { Imm, Reg, Lsl, Lsr, Asr, Ror, Rrx, RegLsl, RegLsr, RegAsr, RegRor };
    // Carry rules of an immediate operand (s).
    static constexpr std::uint32_t carryKept = 0, carryClear = 2, carrySet = 3;

    // The second operand as the handlers have it: an immediate (imm, carry rule s), Rm (m), Rm shifted
    // by an immediate (kind s: LSL, LSR, ASR, ROR, RRX; amount shift, 1-32) or by the low byte of Rs
    // (s; kind shift: LSL, LSR, ASR, ROR). carry: the C flag in, the shifter's carry out.
    // Left and right shifts by an immediate, the most frequent, have forms of their own.
    enum class Form : std::uint8_t { Imm, Reg, Lsl, Lsr, ByImmediate, ByRegister };
    template <Form F> static __attribute__((always_inline)) std::uint32_t operand(const Op *op, const std::uint32_t *w,
                                                                                 std::uint32_t &carry)
    {
        if constexpr (F == Form::Imm) {
            if (op->s)
                carry = op->s & 1;
            return op->imm;
        } else if constexpr (F == Form::Reg) {
            return w[op->m];
        } else if constexpr (F == Form::Lsl) {   // 1-31
            const std::uint32_t v = w[op->m];
            carry = (v >> (32 - op->shift)) & 1;
            return v << op->shift;
        } else if constexpr (F == Form::Lsr) {   // 1-32
            const std::uint32_t v = w[op->m];
            const unsigned a = op->shift;
            carry = (v >> (a - 1)) & 1;
            return a == 32 ? 0 : v >> a;
        } else if constexpr (F == Form::ByImmediate) {
            const std::uint32_t v = w[op->m];
            const unsigned a = op->shift;
            switch (op->s) {
            case 0:
                carry = (v >> (32 - a)) & 1;
                return v << a;
            case 1:
                carry = (v >> (a - 1)) & 1;
                return a == 32 ? 0 : v >> a;
            case 2:
                carry = (v >> (a - 1)) & 1;
                return std::uint32_t(std::int32_t(v) >> (a == 32 ? 31 : a));
            case 3:
                carry = (v >> (a - 1)) & 1;
                return (v >> a) | (v << (32 - a));
            default: {
                const std::uint32_t r = (carry << 31) | (v >> 1);
                carry = v & 1;
                return r;
            }
            }
        } else {
            const std::uint32_t v = w[op->m];
            const std::uint32_t amount = w[op->s] & 0xFF;
            if (amount == 0)
                return v;
            switch (op->shift) {
            case 0:
                carry = amount < 32 ? (v >> (32 - amount)) & 1 : amount == 32 ? v & 1 : 0;
                return amount < 32 ? v << amount : 0;
            case 1:
                carry = amount < 32 ? (v >> (amount - 1)) & 1 : amount == 32 ? v >> 31 : 0;
                return amount < 32 ? v >> amount : 0;
            case 2:
                carry = amount < 32 ? (v >> (amount - 1)) & 1 : v >> 31;
                return std::uint32_t(std::int32_t(v) >> (amount < 32 ? amount : 31));
            default: {
                const unsigned r = amount & 31;
                if (r == 0) {
                    carry = v >> 31;
                    return v;
                }
                carry = (v >> (r - 1)) & 1;
                return (v >> r) | (v << (32 - r));
            }
            }
        }
    }

    // C and V of a + b (+ carry) = r and a - b (- borrow) = r; N and Z are the result's (m_nz).
    static void addFlags(Engine &e, std::uint32_t a, std::uint32_t b, std::uint32_t r)
    {
        e.m_carry = ((a & b) | ((a | b) & ~r)) >> 31;
        e.m_overflow = (~(a ^ b) & (a ^ r)) >> 31;
    }
    static void subtractFlags(Engine &e, std::uint32_t a, std::uint32_t b, std::uint32_t r)
    {
        e.m_carry = ((a & ~b) | ((a | ~b) & ~r)) >> 31;
        e.m_overflow = ((a ^ b) & (a ^ r)) >> 31;
    }
    // The same without a carry in: the host's own carry and overflow.
    static void sumFlags(Engine &e, std::uint32_t a, std::uint32_t b)
    {
        std::uint32_t r;
        std::int32_t t;
        e.m_carry = __builtin_add_overflow(a, b, &r);
        e.m_overflow = __builtin_add_overflow(std::int32_t(a), std::int32_t(b), &t);
    }
    static void differenceFlags(Engine &e, std::uint32_t a, std::uint32_t b)
    {
        std::int32_t t;
        e.m_carry = a >= b;
        e.m_overflow = __builtin_sub_overflow(std::int32_t(a), std::int32_t(b), &t);
    }

    template <Dp O, bool S, Form F> static const Op *dataProcessing(Engine &e, const Op *op, std::uint32_t *w)
    {
        operate<O, S, F>(e, op, w);
        return next(e, op, w);
    }
    // A flag-setting operation and the conditional branch after it (op + 1) in one op: a branch that
    // ends the block when taken, or (stay) one back to the block's start that ends it when not.
    template <Dp O, Form F, bool stay, unsigned C>
    static const Op *operateAndBranch(Engine &e, const Op *op, std::uint32_t *w)
    {
        operate<O, true, F>(e, op, w);
        const Op *branch = op + 1;
        if (holds<C>(e) != stay) {
            w[pcWord] = stay ? branch->next() : branch->imm;
            return branch + 1;
        }
        return next(e, branch, w);
    }
    template <Dp O, Form F, bool stay> static Handler operateAndBranchOf(unsigned cond)
    {
        static constexpr auto forms =
            byCondition<14>([](auto c) -> Handler { return &operateAndBranch<O, F, stay, decltype(c)::value>; });
        return forms[cond];
    }
    // The fused form of a flag-setting operation's handler h and a branch on condition cond (0-13).
    static Handler operateAndBranchOf(Handler h, bool stay, unsigned cond)
    {
#define KESTRUN_FUSED(O, F) \
        if (h == &dataProcessing<O, true, F>) \
            return stay ? operateAndBranchOf<O, F, true>(cond) : operateAndBranchOf<O, F, false>(cond);
        KESTRUN_FUSED(Dp::Cmp, Form::Imm)
        KESTRUN_FUSED(Dp::Cmp, Form::Reg)
        KESTRUN_FUSED(Dp::Tst, Form::Imm)
        KESTRUN_FUSED(Dp::Tst, Form::Reg)
        KESTRUN_FUSED(Dp::Sub, Form::Imm)
        KESTRUN_FUSED(Dp::Add, Form::Imm)
#undef KESTRUN_FUSED
        return nullptr;
    }
    // The operation's result on Rn's value a, the operand b and the C flag c.
    template <Dp O> static __attribute__((always_inline)) std::uint32_t result(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        if constexpr (O == Dp::And || O == Dp::Tst) return a & b;
        else if constexpr (O == Dp::Eor || O == Dp::Teq) return a ^ b;
        else if constexpr (O == Dp::Sub || O == Dp::Cmp) return a - b;
        else if constexpr (O == Dp::Rsb) return b - a;
        else if constexpr (O == Dp::Add || O == Dp::Cmn) return a + b;
        else if constexpr (O == Dp::Adc) return a + b + c;
        else if constexpr (O == Dp::Sbc) return a - b - (1 - c);
        else if constexpr (O == Dp::Rsc) return b - a - (1 - c);
        else if constexpr (O == Dp::Orr) return a | b;
        else if constexpr (O == Dp::Mov) return b;
        else if constexpr (O == Dp::Bic) return a & ~b;
        else if constexpr (O == Dp::Mvn) return ~b;
        else return a | ~b;
    }
    // An operation that sets no flags under a condition (ARM, or in an if-then block: ifThen): Rd keeps
    // its value where the condition fails, chosen without a branch, as the condition often follows the
    // data.
    template <Dp O, Form F, bool ifThen> static const Op *select(Engine &e, const Op *op, std::uint32_t *w)
    {
        const bool run = holdsAt(e, op->cond);
        if constexpr (ifThen)
            moveIfThen(e, op, w);
        const std::uint32_t c = e.m_carry;
        std::uint32_t carry = c;
        const std::uint32_t b = operand<F>(op, w, carry);
        const std::uint32_t r = result<O>(w[op->n], b, c);
        const std::uint32_t kept = w[op->d];
        w[op->d] = run ? r : kept;
        return next(e, op, w);
    }
    template <Dp O, bool ifThen> static Handler selectOf(Form f)
    {
        switch (f) {
        case Form::Imm: return &select<O, Form::Imm, ifThen>;
        case Form::Reg: return &select<O, Form::Reg, ifThen>;
        case Form::Lsl: return &select<O, Form::Lsl, ifThen>;
        case Form::Lsr: return &select<O, Form::Lsr, ifThen>;
        case Form::ByImmediate: return &select<O, Form::ByImmediate, ifThen>;
        default: return nullptr;
        }
    }
    template <bool ifThen> static Handler selectOf(Dp o, Form f)
    {
        switch (o) {
        case Dp::And: return selectOf<Dp::And, ifThen>(f);
        case Dp::Eor: return selectOf<Dp::Eor, ifThen>(f);
        case Dp::Sub: return selectOf<Dp::Sub, ifThen>(f);
        case Dp::Rsb: return selectOf<Dp::Rsb, ifThen>(f);
        case Dp::Add: return selectOf<Dp::Add, ifThen>(f);
        case Dp::Orr: return selectOf<Dp::Orr, ifThen>(f);
        case Dp::Mov: return selectOf<Dp::Mov, ifThen>(f);
        case Dp::Bic: return selectOf<Dp::Bic, ifThen>(f);
        case Dp::Mvn: return selectOf<Dp::Mvn, ifThen>(f);
        default: return nullptr;
        }
    }
    template <Dp O, bool S, Form F> static __attribute__((always_inline)) void operate(Engine &e, const Op *op, std::uint32_t *w)
    {
        constexpr bool test = O == Dp::Tst || O == Dp::Teq || O == Dp::Cmp || O == Dp::Cmn;
        constexpr bool readsN = O != Dp::Mov && O != Dp::Mvn;
        const std::uint32_t c = e.m_carry;
        std::uint32_t carry = c;
        const std::uint32_t b = operand<F>(op, w, carry);
        const std::uint32_t a = readsN ? w[op->n] : 0;
        // 0 logical, 1 addition, 2 subtraction, 3 reversed subtraction
        constexpr int rule = (O == Dp::Add || O == Dp::Adc || O == Dp::Cmn) ? 1
            : (O == Dp::Sub || O == Dp::Sbc || O == Dp::Cmp) ? 2
            : (O == Dp::Rsb || O == Dp::Rsc) ? 3 : 0;
        const std::uint32_t r = result<O>(a, b, c);
        if constexpr (!test)
            w[op->d] = r;
        if constexpr (S || test) {
            constexpr bool carryIn = O == Dp::Adc || O == Dp::Sbc || O == Dp::Rsc;
            e.m_nz = r;
            if constexpr (rule == 0) {
                if constexpr (F != Form::Reg)
                    e.m_carry = carry;
            } else if constexpr (rule == 1) {
                carryIn ? addFlags(e, a, b, r) : sumFlags(e, a, b);
            } else if constexpr (rule == 2) {
                carryIn ? subtractFlags(e, a, b, r) : differenceFlags(e, a, b);
            } else {
                carryIn ? subtractFlags(e, b, a, r) : differenceFlags(e, b, a);
            }
        }
    }

    // Rd = Rm * Rs, plus Rn (accumulate 1) or subtracted from Rn (accumulate 2); S: N and Z.
    template <int accumulate, bool S> static const Op *multiply(Engine &e, const Op *op, std::uint32_t *w)
    {
        std::uint32_t r = w[op->m] * w[op->s];
        if constexpr (accumulate == 1)
            r += w[op->n];
        else if constexpr (accumulate == 2)
            r = w[op->n] - r;
        w[op->d] = r;
        if constexpr (S)
            e.m_nz = r;
        return next(e, op, w);
    }

    static const Op *moveTop(Engine &e, const Op *op, std::uint32_t *w)
    {
        w[op->d] = (w[op->d] & 0xFFFFu) | (op->imm << 16);
        return next(e, op, w);
    }

    // Rd = the low `width` bits of Rm rotated right by shift, sign- or zero-extended.
    template <bool sign, unsigned width> static const Op *extend(Engine &e, const Op *op, std::uint32_t *w)
    {
        const std::uint32_t v = armsim::rotateRight(w[op->m], op->shift);
        w[op->d] = sign ? armsim::signExtend(v, width) : v & ((1u << width) - 1);
        return next(e, op, w);
    }

    // The same in an if-then block, Rd kept where the condition fails (chosen without a branch).
    template <bool sign, unsigned width> static const Op *selectExtend(Engine &e, const Op *op, std::uint32_t *w)
    {
        const bool run = holdsAt(e, op->cond);
        moveIfThen(e, op, w);
        const std::uint32_t v = armsim::rotateRight(w[op->m], op->shift);
        const std::uint32_t r = sign ? armsim::signExtend(v, width) : v & ((1u << width) - 1);
        const std::uint32_t kept = w[op->d];
        w[op->d] = run ? r : kept;
        return next(e, op, w);
    }

    // Rd = imm bits of Rn from bit shift, sign- or zero-extended.
    template <bool sign> static const Op *bitField(Engine &e, const Op *op, std::uint32_t *w)
    {
        const std::uint32_t v = w[op->n] >> op->shift;
        const std::uint32_t width = op->imm;
        w[op->d] = sign ? armsim::signExtend(v, width) : v & (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1);
        return next(e, op, w);
    }

    static const Op *nothing(Engine &e, const Op *op, std::uint32_t *w) { return next(e, op, w); }

    static const Op *ifThen(Engine &e, const Op *op, std::uint32_t *w)
    {
        w[16] = (w[16] & psr) | op->imm;
        return next(e, op, w);
    }

    // --- Transfers ------------------------------------------------------------------------------------

    enum class Item : std::uint8_t { Word, Half, Byte, SignedHalf, SignedByte };
    enum class Index : std::uint8_t { Offset, Pre, Post };   // Pre and Post write the base back
    // The offset: imm (two's complement), + or - (Rm << shift); Absolute: imm is the address;
    // FromPC: imm (the PC's value) + or - (Rm << shift).
    enum class Offset : std::uint8_t { Imm, Add, Subtract, Absolute, FromPCAdd, FromPCSubtract };

    template <Item I> static constexpr unsigned sizeOf = I == Item::Word ? 4 : (I == Item::Half || I == Item::SignedHalf) ? 2 : 1;

    // backFirst: the base is written back before the access (ARM), else after it (Thumb-2). toPC: a
    // word loaded into the PC (it ends the block).
    template <Item I, bool L, Index X, bool backFirst, Offset F, bool toPC = false>
    static const Op *transfer(Engine &e, const Op *op, std::uint32_t *w)
    {
        constexpr unsigned size = sizeOf<I>;
        std::uint32_t address, moved = 0;
        if constexpr (F == Offset::Absolute) {
            address = op->imm;
        } else if constexpr (F == Offset::FromPCAdd) {
            address = op->imm + (w[op->m] << op->shift);
        } else if constexpr (F == Offset::FromPCSubtract) {
            address = op->imm - (w[op->m] << op->shift);
        } else {
            const std::uint32_t base = w[op->n];
            std::uint32_t offset;
            if constexpr (F == Offset::Imm)
                offset = op->imm;
            else if constexpr (F == Offset::Add)
                offset = w[op->m] << op->shift;
            else
                offset = 0 - (w[op->m] << op->shift);
            moved = base + offset;
            address = X == Index::Post ? base : moved;
        }
        if (address & (size - 1))
            return bail(e, op, w);
        std::uint8_t *p;
        if (!e.template reaches<size, !L>(address, op, p))
            return elsewhere(e, op, w, address, size, !L, &transfer<I, L, X, backFirst, F, toPC>);
        if (!L && e.holdsCode(address))
            return bail(e, op, w);
        std::uint32_t target = 0;
        if constexpr (toPC) {
            target = word(e, p);
            if constexpr (cortexM)
                if (e.m_core.handlerMode && ((target & ~1u) & 0xFFFFFFF0u) == 0xFFFFFFF0u)
                    return bail(e, op, w);   // an exception return
        }
        if constexpr (X != Index::Offset && backFirst)
            w[op->n] = moved;
        if constexpr (toPC) {
            // ARM: with interworking from v5T on, else word-aligned; Thumb-2: bit 0 dropped.
            if (!cortexM && !(e.m_block->state & 0x20)) {
                if (e.m_core.hasV5T) {
                    w[pcWord] = target & ~1u;
                    w[16] = (target & 1) ? ((w[16] & psr) | 0x20u) : (w[16] & psr & ~0x20u);
                } else {
                    w[pcWord] = target & ~3u;
                }
            } else {
                w[pcWord] = target & ~1u;
            }
        } else if constexpr (L) {
            std::uint32_t v;
            if constexpr (size == 4) {
                v = word(e, p);
            } else if constexpr (size == 2) {
                const std::uint32_t h = halfword(e, p);
                v = I == Item::SignedHalf ? std::uint32_t(std::int32_t(std::int16_t(h))) : h;
            } else {
                v = I == Item::SignedByte ? std::uint32_t(std::int32_t(std::int8_t(*p))) : *p;
            }
            w[op->d] = v;
        } else {
            const std::uint32_t v = w[op->d];
            if constexpr (size == 4) {
                putWord(e, p, v);
            } else if constexpr (size == 2) {
                putHalfword(e, p, v);
            } else {
                *p = std::uint8_t(v);
            }
        }
        if constexpr (X != Index::Offset && !backFirst)
            w[op->n] = moved;
        if constexpr (toPC)
            return op + 1;
        return next(e, op, w);
    }

    // RdLo, RdHi (d, s) = Rm * Rn (m, n), signed or not, plus RdHi:RdLo (accumulate); S: N and Z.
    template <bool sign, bool accumulate, bool S> static const Op *multiplyLong(Engine &e, const Op *op, std::uint32_t *w)
    {
        const std::uint32_t a = w[op->m], b = w[op->n];
        std::uint64_t p = sign ? std::uint64_t(std::int64_t(std::int32_t(a)) * std::int64_t(std::int32_t(b)))
                               : std::uint64_t(a) * b;
        if constexpr (accumulate)
            p += (std::uint64_t(w[op->s]) << 32) | w[op->d];
        w[op->d] = std::uint32_t(p);
        w[op->s] = std::uint32_t(p >> 32);
        if constexpr (S)
            e.m_nz = std::uint32_t(p >> 32) | std::uint32_t(std::uint32_t(p) != 0);
        return next(e, op, w);
    }

    // Rd (d) = Rn / Rm (n, m); a divisor of 0 goes to the core (its trap).
    template <bool sign> static const Op *divide(Engine &e, const Op *op, std::uint32_t *w)
    {
        const std::uint32_t n = w[op->n], m = w[op->m];
        if (m == 0)
            return bail(e, op, w);
        if constexpr (sign)
            w[op->d] = n == 0x80000000u && m == 0xFFFFFFFFu ? 0x80000000u : std::uint32_t(std::int32_t(n) / std::int32_t(m));
        else
            w[op->d] = n / m;
        return next(e, op, w);
    }

    // Block transfers, the handlers' loadStoreMultiple: imm the register list, shift the bits P 1, U 2,
    // W 4; the base n is not in the list when W is set. withPC: a load whose list holds the PC (it ends
    // the block).
    template <bool L, bool withPC> static const Op *multiple(Engine &e, const Op *op, std::uint32_t *w)
    {
        const std::uint32_t base = w[op->n];
        const std::uint32_t bytes = 4 * std::uint32_t(__builtin_popcount(op->imm));
        const bool P = op->shift & 1, U = op->shift & 2, W = op->shift & 4;
        const std::uint32_t start = U ? (P ? base + 4 : base) : (P ? base - bytes : base - bytes + 4);
        if (start & 3)
            return bail(e, op, w);
        const typename Engine::Region &r = e.m_regions[op->region];
        std::uint32_t offset = start - r.base;
        if (offset >= r.size || r.size - offset < bytes || !(L || r.writes))
            return elsewhere(e, op, w, start, bytes, !L, &multiple<L, withPC>);
        std::uint8_t *p = r.bytes + offset;
        if (!L && (e.holdsCode(start) || e.holdsCode(start + bytes - 1)))
            return bail(e, op, w);
        std::uint32_t pc = 0;
        if constexpr (withPC) {
            pc = word(e, p + bytes - 4);
            if constexpr (cortexM)
                if (e.m_core.handlerMode && ((pc & ~1u) & 0xFFFFFFF0u) == 0xFFFFFFF0u)
                    return bail(e, op, w);   // an exception return
        }
        if (W)
            w[op->n] = U ? base + bytes : base - bytes;
        const std::uint8_t *map = e.m_block->map;
        std::uint32_t list = op->imm & 0x7FFF;
        for (; list; list &= list - 1) {
            const unsigned i = unsigned(__builtin_ctz(list));
            if constexpr (L)
                w[map[i]] = word(e, p);
            else
                putWord(e, p, w[map[i]]);
            p += 4;
        }
        if constexpr (withPC) {
            if (e.m_core.hasV5T) {
                w[pcWord] = pc & ~1u;
                if constexpr (!cortexM)
                    w[16] = (pc & 1) ? ((w[16] & psr) | 0x20u) : (w[16] & psr & ~0x20u);
            } else {
                w[pcWord] = pc & ((e.m_block->state & 0x20) ? ~1u : ~3u);
            }
            return op + 1;
        }
        return next(e, op, w);
    }

    // --- Branches: they end the block when taken -----------------------------------------------------

    // link: 0 none, 1 the next address (ARM), 2 the next address with bit 0 (Thumb); d the link word.
    template <int link> static const Op *branch(Engine &, const Op *op, std::uint32_t *w)
    {
        if constexpr (link == 1)
            w[op->d] = op->next();
        else if constexpr (link == 2)
            w[op->d] = op->next() | 1;
        w[pcWord] = op->imm;
        return op + 1;
    }

    // To Rm, its bit 0 the state (the Cortex-M3 stays in Thumb state).
    template <int link> static const Op *exchange(Engine &e, const Op *op, std::uint32_t *w)
    {
        const std::uint32_t t = w[op->m];
        if constexpr (cortexM) {
            if (e.m_core.handlerMode && ((t & ~1u) & 0xFFFFFFF0u) == 0xFFFFFFF0u)
                return bail(e, op, w);   // an exception return
        } else {
            w[16] = (t & 1) ? ((w[16] & psr) | 0x20u) : (w[16] & psr & ~0x20u);
        }
        if constexpr (link == 1)
            w[op->d] = op->next();
        else if constexpr (link == 2)
            w[op->d] = op->next() | 1;
        w[pcWord] = t & ~1u;
        return op + 1;
    }

    template <bool nonZero> static const Op *compareBranch(Engine &e, const Op *op, std::uint32_t *w)
    {
        if ((w[op->n] != 0) != nonZero)
            return next(e, op, w);
        w[pcWord] = op->imm;
        return op + 1;
    }

    // --- Translation ----------------------------------------------------------------------------------

    // What an instruction became: an op (Fast), one that always ends the block (FastLast), the core's
    // handlers (Slow, SlowLast), or nothing: the block ends before it (Refuse).
    enum class Fit { Fast, FastLast, Slow, SlowLast, Refuse };

    // Where the instruction sits.
    struct Place
    {
        std::uint32_t address;
        bool thumb;
        bool shadow;          // inside an if-then block (Thumb)
        unsigned itCondition; // its condition there
        std::uint32_t itBits; // the IT bits once it is under way
        const std::uint8_t *map;
        bool v5T;
        // What translate tells of a flag-setting operation that runs as its handler itself (flagged):
        // the handler without its flags where it has a result beside them (quiet), and whether it sets
        // all four flags from its operands alone (setsAll).
        Handler flagged = nullptr;
        Handler quiet = nullptr;
        bool setsAll = false;
    };

    template <Dp O, bool S> static Handler dataProcessingOf(Form f)
    {
        switch (f) {
        case Form::Imm: return &dataProcessing<O, S, Form::Imm>;
        case Form::Reg: return &dataProcessing<O, S, Form::Reg>;
        case Form::Lsl: return &dataProcessing<O, S, Form::Lsl>;
        case Form::Lsr: return &dataProcessing<O, S, Form::Lsr>;
        case Form::ByImmediate: return &dataProcessing<O, S, Form::ByImmediate>;
        default: break;
        }
        // Shifts by a register: every operation on the ARM core, moves (the shift instructions) on both.
        if constexpr (!cortexM || O == Dp::Mov)
            return &dataProcessing<O, S, Form::ByRegister>;
        return nullptr;
    }
    template <Dp O> static Handler dataProcessingOf(bool S, Form k)
    {
        constexpr bool test = O == Dp::Tst || O == Dp::Teq || O == Dp::Cmp || O == Dp::Cmn;
        if constexpr (test)
            return dataProcessingOf<O, true>(k);
        else
            return S ? dataProcessingOf<O, true>(k) : dataProcessingOf<O, false>(k);
    }
    static Handler dataProcessingOf(Dp o, bool S, Form k)
    {
        // Thumb has no reverse subtract with carry, ARM no OR NOT.
        switch (o) {
        case Dp::And: return dataProcessingOf<Dp::And>(S, k);
        case Dp::Eor: return dataProcessingOf<Dp::Eor>(S, k);
        case Dp::Sub: return dataProcessingOf<Dp::Sub>(S, k);
        case Dp::Rsb: return dataProcessingOf<Dp::Rsb>(S, k);
        case Dp::Add: return dataProcessingOf<Dp::Add>(S, k);
        case Dp::Adc: return dataProcessingOf<Dp::Adc>(S, k);
        case Dp::Sbc: return dataProcessingOf<Dp::Sbc>(S, k);
        case Dp::Rsc:
            if constexpr (!cortexM)
                return dataProcessingOf<Dp::Rsc>(S, k);
            break;
        case Dp::Tst: return dataProcessingOf<Dp::Tst>(S, k);
        case Dp::Teq: return dataProcessingOf<Dp::Teq>(S, k);
        case Dp::Cmp: return dataProcessingOf<Dp::Cmp>(S, k);
        case Dp::Cmn: return dataProcessingOf<Dp::Cmn>(S, k);
        case Dp::Orr: return dataProcessingOf<Dp::Orr>(S, k);
        case Dp::Mov: return dataProcessingOf<Dp::Mov>(S, k);
        case Dp::Bic: return dataProcessingOf<Dp::Bic>(S, k);
        case Dp::Mvn: return dataProcessingOf<Dp::Mvn>(S, k);
        case Dp::Orn:
            if constexpr (cortexM)
                return dataProcessingOf<Dp::Orn>(S, k);
            break;
        }
        return nullptr;
    }

    // The forms each core has: the Cortex-M3's Thumb-2 transfers write the base back after the access
    // with an immediate offset and have register and literal offsets without write-back; the ARM core's
    // ARM transfers write it back first, with every offset. toPC: a word loaded into the PC.
    template <Item I, bool L, Index X, bool backFirst, bool toPC> static Handler transferOf(Offset f)
    {
        if constexpr (X != Index::Offset && backFirst == cortexM) {
            return nullptr;
        } else if constexpr (X != Index::Offset && cortexM) {
            return f == Offset::Imm ? &transfer<I, L, X, backFirst, Offset::Imm, toPC> : nullptr;
        } else {
            switch (f) {
            case Offset::Imm: return &transfer<I, L, X, backFirst, Offset::Imm, toPC>;
            case Offset::Add: return &transfer<I, L, X, backFirst, Offset::Add, toPC>;
            case Offset::Absolute:
                if constexpr (X == Index::Offset)
                    return &transfer<I, L, X, backFirst, Offset::Absolute, toPC>;
                break;
            default: break;
            }
            if constexpr (!cortexM) {
                switch (f) {
                case Offset::Subtract: return &transfer<I, L, X, backFirst, Offset::Subtract, toPC>;
                case Offset::FromPCAdd:
                    if constexpr (X == Index::Offset)
                        return &transfer<I, L, X, backFirst, Offset::FromPCAdd, toPC>;
                    break;
                case Offset::FromPCSubtract:
                    if constexpr (X == Index::Offset)
                        return &transfer<I, L, X, backFirst, Offset::FromPCSubtract, toPC>;
                    break;
                default: break;
                }
            }
            return nullptr;
        }
    }
    template <Item I, bool L, bool toPC = false> static Handler transferOf(Index x, bool backFirst, Offset f)
    {
        switch (x) {
        case Index::Offset: return transferOf<I, L, Index::Offset, false, toPC>(f);
        case Index::Pre: return backFirst ? transferOf<I, L, Index::Pre, true, toPC>(f) : transferOf<I, L, Index::Pre, false, toPC>(f);
        case Index::Post: return backFirst ? transferOf<I, L, Index::Post, true, toPC>(f) : transferOf<I, L, Index::Post, false, toPC>(f);
        }
        return nullptr;
    }
    static Handler transferOf(Item i, bool L, Index x, bool backFirst, Offset f)
    {
        if (!L) {
            switch (i) {
            case Item::Word: return transferOf<Item::Word, false>(x, backFirst, f);
            case Item::Half: case Item::SignedHalf: return transferOf<Item::Half, false>(x, backFirst, f);
            default: return transferOf<Item::Byte, false>(x, backFirst, f);
            }
        }
        switch (i) {
        case Item::Word: return transferOf<Item::Word, true>(x, backFirst, f);
        case Item::Half: return transferOf<Item::Half, true>(x, backFirst, f);
        case Item::Byte: return transferOf<Item::Byte, true>(x, backFirst, f);
        case Item::SignedHalf: return transferOf<Item::SignedHalf, true>(x, backFirst, f);
        case Item::SignedByte: return transferOf<Item::SignedByte, true>(x, backFirst, f);
        }
        return nullptr;
    }
    // A word loaded into the PC.
    static Handler jumpOf(Index x, bool backFirst, Offset f) { return transferOf<Item::Word, true, true>(x, backFirst, f); }

    // The ARM immediate shift as a shape (amount 0 of LSR and ASR is 32, of ROR is RRX).
    static Shape immediateShape(unsigned type, unsigned amount)
    {
        amount &= 31;
        switch (type & 3) {
        case 0: return amount ? Shape::Lsl : Shape::Reg;
        case 1: return Shape::Lsr;
        case 2: return Shape::Asr;
        default: return amount ? Shape::Ror : Shape::Rrx;
        }
    }
    static std::uint8_t immediateAmount(unsigned type, unsigned amount)
    {
        amount &= 31;
        return std::uint8_t((type == 1 || type == 2) && amount == 0 ? 32 : amount);
    }

    struct Translation
    {
        Op &op;
        Place &at;
        Fit fit = Fit::Slow;

        std::uint8_t reg(unsigned n) const { return at.map[n & 15]; }
        std::uint32_t pcValue() const { return at.address + (at.thumb ? 4 : 8); }
        // An op with its handler; in an if-then block or under an ARM condition the handler runs once
        // the condition passed.
        Fit use(Handler h, bool last = false)
        {
            if (!h)
                return Fit::Slow;
            if (at.shadow) {
                op.run = inIfThenOf(at.itCondition);
                op.body = h;
                op.cond = std::uint8_t(at.itCondition);
            } else if (!at.thumb && op.cond != 14) {
                op.run = conditionalOf(op.cond);
                op.body = h;
            } else {
                op.run = h;
            }
            return last ? Fit::FastLast : Fit::Fast;
        }
        // The same with the form chosen for an if-then block, where it has one.
        Fit use(Handler h, Handler chosen)
        {
            if (at.shadow && chosen) {
                op.run = chosen;
                op.cond = std::uint8_t(at.itCondition);
                return Fit::Fast;
            }
            return use(h);
        }
        // A conditional branch of its own (not in an if-then block).
        Fit branchIf(unsigned cond, Handler h)
        {
            if (at.shadow || cond >= 14 || returnAddress(op.imm))
                return Fit::Slow;
            op.cond = std::uint8_t(cond);
            op.run = conditionalOf(cond);
            op.body = h;
            return Fit::Fast;
        }
        // The operand's shape k with its fields in op (an immediate shift's amount in shift, a register
        // shift's Rs in s) as one of the handlers' forms.
        Fit dp(Dp o, bool S, unsigned rd, unsigned rn, Shape k)
        {
            op.d = reg(rd);
            op.n = reg(rn);
            Form f = Form::Reg;
            if (k == Shape::Imm) {
                f = Form::Imm;
            } else if (k >= Shape::Lsl && k <= Shape::Rrx) {
                op.s = std::uint8_t(unsigned(k) - unsigned(Shape::Lsl));
                f = k == Shape::Lsl ? Form::Lsl : k == Shape::Lsr ? Form::Lsr : Form::ByImmediate;
            } else if (k >= Shape::RegLsl) {
                op.shift = std::uint8_t(unsigned(k) - unsigned(Shape::RegLsl));
                f = Form::ByRegister;
            }
            const Handler h = dataProcessingOf(o, S, f);
            const bool test = o == Dp::Tst || o == Dp::Teq || o == Dp::Cmp || o == Dp::Cmn;
            if (h && (S || test) && !at.shadow && (at.thumb || op.cond == 14)) {
                at.flagged = h;
                at.quiet = test ? nullptr : dataProcessingOf(o, false, f);
                // (RRX reads the C flag)
                at.setsAll = (o == Dp::Cmp || o == Dp::Cmn || o == Dp::Add || o == Dp::Sub || o == Dp::Rsb)
                    && k != Shape::Rrx;
            }
            if (h && !S) {
                // Under a condition without flags to set: the result chosen by it.
                if (at.shadow) {
                    if (const Handler chosen = selectOf<true>(o, f)) {
                        op.run = chosen;
                        op.cond = std::uint8_t(at.itCondition);
                        return Fit::Fast;
                    }
                } else if (!at.thumb && op.cond != 14) {
                    if (const Handler chosen = selectOf<false>(o, f)) {
                        op.run = chosen;
                        return Fit::Fast;
                    }
                }
            }
            return use(h);
        }
        // An operation whose result is known at decoding.
        Fit constant(unsigned rd, std::uint32_t value)
        {
            op.imm = value;
            op.s = carryKept;
            return dp(Dp::Mov, false, rd, 0, Shape::Imm);
        }
        // The offset of the ARM transfers: an immediate or Rm shifted left, added or subtracted (U);
        // from the PC only without write-back.
        bool armOffset(bool U, unsigned rn, Index x, bool immediate, std::uint32_t value, unsigned rm, unsigned amount,
                       Offset &o)
        {
            if (rn == 15 && x != Index::Offset)
                return false;
            if (immediate) {
                op.imm = rn == 15 ? (U ? pcValue() + value : pcValue() - value) : (U ? value : 0 - value);
                o = rn == 15 ? Offset::Absolute : Offset::Imm;
                return true;
            }
            if (rm == 15)
                return false;
            op.m = reg(rm);
            op.shift = std::uint8_t(amount & 31);
            if (rn == 15) {
                op.imm = pcValue();   // a table after the instruction
                o = U ? Offset::FromPCAdd : Offset::FromPCSubtract;
            } else {
                o = U ? Offset::Add : Offset::Subtract;
            }
            return true;
        }
        static bool fromPC(Offset f) { return f == Offset::Absolute || f == Offset::FromPCAdd || f == Offset::FromPCSubtract; }
        Fit item(Item i, bool L, unsigned rt, unsigned rn, Index x, bool backFirst, Offset f)
        {
            if (rn == 15 && !fromPC(f))
                return Fit::Slow;
            op.d = reg(rt);
            op.n = reg(rn);
            if (rt == 15) {
                // A word loaded into the PC; anything else into or from it goes to the core.
                if (!L || i != Item::Word || (rn == rt && !fromPC(f)))
                    return Fit::Slow;
                return ending(jumpOf(x, backFirst, f));
            }
            return use(transferOf(i, L, x, backFirst, f));
        }
        // loadStoreMultiple's operands.
        Fit multiple(bool P, bool U, bool S, bool W, bool L, unsigned rn, unsigned list)
        {
            list &= 0xFFFF;
            const bool pc = list & 0x8000u;
            const bool baseInList = list & (1u << rn);
            if (S || rn == 15 || !list || (pc && !L) || (W && baseInList) || (pc && at.shadow))
                return Fit::Slow;
            op.n = reg(rn);
            op.imm = list;
            op.shift = std::uint8_t((P ? 1 : 0) | (U ? 2 : 0) | (W ? 4 : 0));
            if (pc)
                return ending(&BlockOperations::multiple<true, true>);
            return use(L ? &BlockOperations::multiple<true, false> : &BlockOperations::multiple<false, false>);
        }
        // On the Cortex-M3 a write of such an address to the PC in handler mode returns from the exception.
        static bool returnAddress(std::uint32_t target) { return cortexM && (target & 0xFFFFFFF0u) == 0xFFFFFFF0u; }
        // An op that writes the PC: under an ARM condition the block goes on past it (not taken),
        // otherwise it is the block's last.
        Fit ending(Handler h)
        {
            if (h && !at.shadow && !at.thumb && op.cond != 14) {
                op.run = conditionalOf(op.cond);
                op.body = h;
                return Fit::Fast;
            }
            return use(h, true);
        }
        Fit jump(std::uint32_t target, int link)
        {
            if (returnAddress(target))
                return Fit::Slow;
            op.imm = target;
            op.d = reg(14);
            return ending(link == 0 ? &branch<0> : link == 1 ? &branch<1> : &branch<2>);
        }
        Fit exchangeTo(unsigned rm, int link)
        {
            if (rm == 15)
                return Fit::Slow;
            op.m = reg(rm);
            op.d = reg(14);
            return ending(link == 0 ? &exchange<0> : link == 1 ? &exchange<1> : &exchange<2>);
        }
    };

    // The Thumb-2 data-processing operation numbers as operations; test: Rd 15 with S.
    static bool thumb2Operation(unsigned op, bool test, bool orWithPC, Dp &o)
    {
        switch (op) {
        case 0: o = test ? Dp::Tst : Dp::And; return true;
        case 1: o = Dp::Bic; return !test;
        case 2: o = orWithPC ? Dp::Mov : Dp::Orr; return !test;
        case 3: o = orWithPC ? Dp::Mvn : Dp::Orn; return !test;
        case 4: o = test ? Dp::Teq : Dp::Eor; return true;
        case 8: o = test ? Dp::Cmn : Dp::Add; return true;
        case 10: o = Dp::Adc; return !test;
        case 11: o = Dp::Sbc; return !test;
        case 13: o = test ? Dp::Cmp : Dp::Sub; return true;
        case 14: o = Dp::Rsb; return !test;
        default: return false;
        }
    }

    static Fit translate(const ARMDecodedInstruction &d, Place &at, Op &op)
    {
        Translation t{op, at};
        const std::uint32_t *f = d.field;
        const bool flags16 = !at.shadow;   // 16-bit Thumb data processing sets flags outside if-then blocks
        op.cond = std::uint8_t(at.thumb || d.unconditionalSpace ? 14 : d.encoding >> 28);
        if (!at.thumb && (d.unconditionalSpace || op.cond == 15))
            return Fit::Slow;
        switch (d.handler) {
        // ARM data processing and multiplies
        case ARMHandler::dataProcessingImmediate: {
            const unsigned opcode = f[0], rn = f[2], rd = f[3], rotate = f[4];
            const std::uint32_t value = armsim::rotateRight(f[5], 2 * rotate);
            const bool S = f[1], test = opcode >= 8 && opcode <= 11;
            if (rd == 15 && !test)
                return Fit::Slow;
            op.imm = value;
            op.s = rotate == 0 ? carryKept : (value >> 31) ? carrySet : carryClear;
            if (rn == 15 && opcode != 13 && opcode != 15) {
                // adr: the PC plus or minus a constant
                if (S || (opcode != 4 && opcode != 2))
                    return Fit::Slow;
                return t.constant(rd, opcode == 4 ? t.pcValue() + value : t.pcValue() - value);
            }
            return t.dp(Dp(opcode), S, rd, rn, Shape::Imm);
        }
        case ARMHandler::dataProcessingImmediateShift: {
            const unsigned opcode = f[0], rn = f[2], rd = f[3], amount = f[4], type = f[5], rm = f[6];
            const bool S = f[1], test = opcode >= 8 && opcode <= 11;
            const bool readsN = opcode != 13 && opcode != 15;
            if ((rd == 15 && !test) || (rn == 15 && readsN))
                return Fit::Slow;
            const Shape k = immediateShape(type, amount);
            if (rm == 15) {
                if (k != Shape::Reg || opcode != 13)
                    return Fit::Slow;
                // mov rd, pc
                op.imm = t.pcValue();
                op.s = carryKept;
                return t.dp(Dp::Mov, S, rd, 0, Shape::Imm);
            }
            op.m = t.reg(rm);
            op.shift = immediateAmount(type, amount);
            return t.dp(Dp(opcode), S, rd, rn, k);
        }
        case ARMHandler::dataProcessingRegisterShift: {
            const unsigned opcode = f[0], rn = f[2], rd = f[3], rs = f[4], type = f[5], rm = f[6];
            const bool test = opcode >= 8 && opcode <= 11;
            if ((rd == 15 && !test) || rn == 15 || rs == 15 || rm == 15)
                return Fit::Slow;
            op.m = t.reg(rm);
            op.s = t.reg(rs);
            return t.dp(Dp(opcode), f[1], rd, rn, Shape(unsigned(Shape::RegLsl) + (type & 3)));
        }
        case ARMHandler::multiply: {
            const bool A = f[0], S = f[1];
            const unsigned rd = f[2], rn = f[3], rs = f[4], rm = f[5];
            if (rd == 15 || rs == 15 || rm == 15 || (A && rn == 15))
                return Fit::Slow;
            op.d = t.reg(rd);
            op.n = t.reg(rn);
            op.m = t.reg(rm);
            op.s = t.reg(rs);
            if (A)
                return t.use(S ? &multiply<1, true> : &multiply<1, false>);
            return t.use(S ? &multiply<0, true> : &multiply<0, false>);
        }
        case ARMHandler::multiplyLong: {
            const bool sign = f[0], A = f[1], S = f[2];
            const unsigned hi = f[3], lo = f[4], rs = f[5], rm = f[6];
            if (hi == 15 || lo == 15 || rs == 15 || rm == 15 || hi == lo)
                return Fit::Slow;
            op.d = t.reg(lo);
            op.s = t.reg(hi);
            op.m = t.reg(rm);
            op.n = t.reg(rs);
            return t.use(multiplyLongOf(sign, A, S));
        }
        // ARM transfers
        case ARMHandler::loadStoreImmediate:
        case ARMHandler::loadStoreRegister: {
            const bool P = f[0], U = f[1], B = f[2], W = f[3], L = f[4];
            const unsigned rn = f[5], rd = f[6];
            const Index x = !P ? Index::Post : W ? Index::Pre : Index::Offset;
            Offset o;
            const bool immediate = d.handler == ARMHandler::loadStoreImmediate;
            if (!immediate && f[8] != 0)
                return Fit::Slow;   // shifts other than LSL
            if (!t.armOffset(U, rn, x, immediate, f[7], f[9], f[7], o))
                return Fit::Slow;
            return t.item(B ? Item::Byte : Item::Word, L, rd, rn, x, true, o);
        }
        case ARMHandler::loadStoreExtra: {
            const bool P = f[0], U = f[1], I = f[2], W = f[3], L = f[4];
            const unsigned rn = f[5], rd = f[6], high4 = f[7], sh = f[8], low4 = f[9];
            Item item;
            if (sh == 1)
                item = Item::Half;
            else if (sh == 2 && L)
                item = Item::SignedByte;
            else if (sh == 3 && L)
                item = Item::SignedHalf;
            else
                return Fit::Slow;   // the doubleword forms
            const Index x = !P ? Index::Post : W ? Index::Pre : Index::Offset;
            Offset o;
            if (rd == 15 || !t.armOffset(U, rn, x, I, (high4 << 4) | low4, low4, 0, o))
                return Fit::Slow;
            return t.item(item, L, rd, rn, x, true, o);
        }
        case ARMHandler::loadStoreMultiple:
            return t.multiple(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
        // ARM branches
        case ARMHandler::branch:
            return t.jump(at.address + 8 + armsim::signExtend(f[1], 24) * 4, f[0] ? 1 : 0);
        case ARMHandler::branchExchange:
            if (f[0] == 0)
                return Fit::Slow;
            return t.exchangeTo(f[1], f[0] == 3 ? 1 : 0);

        // 16-bit Thumb data processing
        case ARMHandler::thumbShiftImmediate: {
            const unsigned kind = f[0], imm5 = f[1], rm = f[2], rd = f[3];
            if (kind > 2)
                return Fit::Slow;
            op.m = t.reg(rm);
            op.shift = immediateAmount(kind, imm5);
            return t.dp(Dp::Mov, flags16, rd, 0, immediateShape(kind, imm5));
        }
        case ARMHandler::thumbAddSubtractRegister:
            op.m = t.reg(f[1]);
            return t.dp(f[0] ? Dp::Add : Dp::Sub, flags16, f[3], f[2], Shape::Reg);
        case ARMHandler::thumbAddSubtractImmediate:
            op.imm = f[1];
            return t.dp(f[0] ? Dp::Add : Dp::Sub, flags16, f[3], f[2], Shape::Imm);
        case ARMHandler::thumbImmediateOperation: {
            static constexpr Dp ops[4] = {Dp::Mov, Dp::Cmp, Dp::Add, Dp::Sub};
            op.imm = f[2];
            return t.dp(ops[f[0] & 3], flags16, f[1], f[1], Shape::Imm);
        }
        case ARMHandler::thumbDataProcessing: {
            const unsigned kind = f[0], rm = f[1], rd = f[2];
            static constexpr int shiftTypes[16] = {-1, -1, 0, 1, 2, -1, -1, 3, -1, -1, -1, -1, -1, -1, -1, -1};
            if (shiftTypes[kind] >= 0) {
                op.m = t.reg(rd);
                op.s = t.reg(rm);
                return t.dp(Dp::Mov, flags16, rd, 0, Shape(unsigned(Shape::RegLsl) + unsigned(shiftTypes[kind])));
            }
            op.m = t.reg(rm);
            switch (kind) {
            case 0: return t.dp(Dp::And, flags16, rd, rd, Shape::Reg);
            case 1: return t.dp(Dp::Eor, flags16, rd, rd, Shape::Reg);
            case 5: return t.dp(Dp::Adc, flags16, rd, rd, Shape::Reg);
            case 6: return t.dp(Dp::Sbc, flags16, rd, rd, Shape::Reg);
            case 8: return t.dp(Dp::Tst, true, rd, rd, Shape::Reg);
            case 9:
                op.imm = 0;
                return t.dp(Dp::Rsb, flags16, rd, rm, Shape::Imm);
            case 10: return t.dp(Dp::Cmp, true, rd, rd, Shape::Reg);
            case 11: return t.dp(Dp::Cmn, true, rd, rd, Shape::Reg);
            case 12: return t.dp(Dp::Orr, flags16, rd, rd, Shape::Reg);
            case 13:
                op.d = t.reg(rd);
                op.m = t.reg(rd);
                op.s = t.reg(rm);
                return t.use(flags16 ? &multiply<0, true> : &multiply<0, false>);
            case 14: return t.dp(Dp::Bic, flags16, rd, rd, Shape::Reg);
            default: return t.dp(Dp::Mvn, flags16, rd, 0, Shape::Reg);
            }
        }
        case ARMHandler::thumbHighRegisterOperation: {
            const unsigned kind = f[0], rm = f[1], rd = f[2];
            if (kind > 2 || rd == 15 || (rm == 15 && kind != 2))
                return Fit::Slow;
            if (rm == 15)
                return t.constant(rd, t.pcValue());
            op.m = t.reg(rm);
            if (kind == 0)
                return t.dp(Dp::Add, false, rd, rd, Shape::Reg);
            if (kind == 1)
                return t.dp(Dp::Cmp, true, rd, rd, Shape::Reg);
            return t.dp(Dp::Mov, false, rd, 0, Shape::Reg);
        }
        case ARMHandler::thumbAddressFromPCOrSP:
            if (f[0])
                return t.constant(f[1], ((at.address + 4) & ~3u) + f[2] * 4);
            op.imm = f[2] * 4;
            return t.dp(Dp::Add, false, f[1], 13, Shape::Imm);
        case ARMHandler::thumbAdjustStack:
            op.imm = f[1] * 4;
            return t.dp(f[0] ? Dp::Add : Dp::Sub, false, 13, 13, Shape::Imm);
        case ARMHandler::thumbExtend: {
            static constexpr Handler forms[4] = {&extend<true, 16>, &extend<true, 8>, &extend<false, 16>,
                                                 &extend<false, 8>};
            static constexpr Handler chosen[4] = {&selectExtend<true, 16>, &selectExtend<true, 8>,
                                                  &selectExtend<false, 16>, &selectExtend<false, 8>};
            op.m = t.reg(f[1]);
            op.d = t.reg(f[2]);
            return t.use(forms[f[0] & 3], chosen[f[0] & 3]);
        }
        case ARMHandler::thumbNop:
            return t.use(&nothing);
        case ARMHandler::thumbIfThen: {
            const unsigned first = f[0], mask = f[1];
            if (!cortexM || at.shadow || (mask & 0xF) == 0)
                return Fit::Refuse;
            op.imm = ((mask & 3) << 25) | (first << 12) | (((mask >> 2) & 3) << 10);
            op.run = &ifThen;
            return Fit::Fast;
        }
        // 16-bit Thumb transfers
        case ARMHandler::thumbLoadLiteral:
            op.imm = ((at.address + 4) & ~3u) + f[1] * 4;
            return t.item(Item::Word, true, f[0], 15, Index::Offset, false, Offset::Absolute);
        case ARMHandler::thumbLoadStoreRegister: {
            static constexpr Item items[8] = {Item::Word, Item::Half, Item::Byte, Item::SignedByte,
                                              Item::Word, Item::Half, Item::Byte, Item::SignedHalf};
            op.m = t.reg(f[1]);
            return t.item(items[f[0] & 7], (f[0] & 7) >= 3, f[3], f[2], Index::Offset, false, Offset::Add);
        }
        case ARMHandler::thumbLoadStoreImmediate:
            op.imm = f[0] ? f[2] : f[2] * 4;
            return t.item(f[0] ? Item::Byte : Item::Word, f[1], f[4], f[3], Index::Offset, false, Offset::Imm);
        case ARMHandler::thumbLoadStoreHalfword:
            op.imm = f[1] * 2;
            return t.item(Item::Half, f[0], f[3], f[2], Index::Offset, false, Offset::Imm);
        case ARMHandler::thumbLoadStoreStack:
            op.imm = f[2] * 4;
            return t.item(Item::Word, f[0], f[1], 13, Index::Offset, false, Offset::Imm);
        case ARMHandler::thumbPushPop:
            if (f[0])
                return t.multiple(false, true, false, true, true, 13, f[2] | (f[1] ? 0x8000u : 0));
            return t.multiple(true, false, false, true, false, 13, f[2] | (f[1] ? 0x4000u : 0));
        case ARMHandler::thumbLoadStoreMultiple: {
            const bool L = f[0];
            const unsigned rn = f[1], list = f[2];
            return t.multiple(false, true, false, !L || !(list & (1u << rn)), L, rn, list);
        }
        // 16-bit Thumb branches
        case ARMHandler::thumbBranchExchange:
            return t.exchangeTo(f[1], f[0] && at.v5T ? 2 : 0);
        case ARMHandler::thumbConditionalBranch:
            op.imm = at.address + 4 + armsim::signExtend(f[1], 8) * 2;
            return t.branchIf(f[0], &branch<0>);
        case ARMHandler::thumbBranch:
            return t.jump(at.address + 4 + armsim::signExtend(f[0], 11) * 2, 0);
        case ARMHandler::thumbCompareBranchZero:
            op.imm = at.address + 4 + f[1];
            if (at.shadow || Translation::returnAddress(op.imm))
                return Fit::Slow;
            op.n = t.reg(f[2]);
            op.run = f[0] ? &compareBranch<true> : &compareBranch<false>;
            return Fit::Fast;

        // Thumb-2 data processing
        case ARMHandler::thumb2DataProcessingImmediate:
        case ARMHandler::thumb2DataProcessingShiftedRegister: {
            const unsigned kind = f[0], rn = f[2], rd = f[3];
            const bool S = f[1], test = rd == 15 && S;
            Dp o;
            if (!thumb2Operation(kind, test, rn == 15, o) || (rd == 15 && !test))
                return Fit::Slow;
            if (rn == 15 && o != Dp::Mov && o != Dp::Mvn)
                return Fit::Slow;
            if (d.handler == ARMHandler::thumb2DataProcessingImmediate) {
                bool carrySetByImmediate = false, carryOut = false;
                op.imm = ARMInstructionSetDecoder::thumbExpandImmediate(f[4], &carrySetByImmediate, &carryOut);
                op.s = !carrySetByImmediate ? carryKept : carryOut ? carrySet : carryClear;
                return t.dp(o, S, rd, rn, Shape::Imm);
            }
            const unsigned imm5 = f[4], type = f[5], rm = f[6];
            if (kind == 6 || rm == 15)
                return Fit::Slow;
            op.m = t.reg(rm);
            op.shift = immediateAmount(type, imm5);
            return t.dp(o, S, rd, rn, immediateShape(type, imm5));
        }
        case ARMHandler::thumb2AddSubtractWide: {
            const unsigned kind = f[1], rn = f[2], rd = f[3], imm12 = f[4];
            if (rd == 15 || (kind != 0 && kind != 2))
                return Fit::Slow;
            if (rn == 15) {
                const std::uint32_t base = (at.address + 4) & ~3u;
                return t.constant(rd, kind == 0 ? base + imm12 : base - imm12);
            }
            op.imm = imm12;
            return t.dp(kind == 0 ? Dp::Add : Dp::Sub, false, rd, rn, Shape::Imm);
        }
        case ARMHandler::thumb2MoveWide: {
            const bool top = f[0];
            const unsigned rd = f[2];
            if (f[1] != 0 || rd == 15)
                return Fit::Slow;
            if (!top)
                return t.constant(rd, f[3]);
            op.d = t.reg(rd);
            op.imm = f[3];
            return t.use(&moveTop);
        }
        case ARMHandler::thumb2BitfieldSaturate: {
            const unsigned kind = f[0] & 7, rn = f[1], rd = f[2];
            if ((kind != 2 && kind != 6) || rn == 15 || rd == 15)
                return Fit::Slow;
            op.n = t.reg(rn);
            op.d = t.reg(rd);
            op.shift = std::uint8_t(f[3]);
            op.imm = f[4] + 1;
            return t.use(kind == 2 ? &bitField<true> : &bitField<false>);
        }
        case ARMHandler::thumb2ShiftRegister: {
            const unsigned type = f[0], rn = f[2], rd = f[3], rm = f[5];
            if (rn == 15 || rd == 15 || rm == 15)
                return Fit::Slow;
            op.m = t.reg(rn);
            op.s = t.reg(rm);
            return t.dp(Dp::Mov, f[1], rd, 0, Shape(unsigned(Shape::RegLsl) + (type & 3)));
        }
        case ARMHandler::thumb2Extend: {
            const unsigned kind = f[0], rn = f[1], rd = f[2], rotate = f[3], rm = f[4];
            if (rn != 15 || rd == 15 || rm == 15 || (kind != 0 && kind != 1 && kind != 4 && kind != 5))
                return Fit::Slow;
            static constexpr Handler forms[6] = {&extend<true, 16>, &extend<false, 16>, nullptr, nullptr,
                                                 &extend<true, 8>, &extend<false, 8>};
            static constexpr Handler chosen[6] = {&selectExtend<true, 16>, &selectExtend<false, 16>, nullptr,
                                                  nullptr, &selectExtend<true, 8>, &selectExtend<false, 8>};
            op.m = t.reg(rm);
            op.d = t.reg(rd);
            op.shift = std::uint8_t(8 * rotate);
            return t.use(forms[kind], chosen[kind]);
        }
        case ARMHandler::thumb2Multiply: {
            const unsigned op1 = f[0], rn = f[1], ra = f[2], rd = f[3], op2 = f[4], rm = f[5];
            if (op1 != 0 || op2 > 1 || rn == 15 || rd == 15 || rm == 15 || (op2 == 1 && ra == 15))
                return Fit::Slow;
            op.d = t.reg(rd);
            op.m = t.reg(rn);
            op.s = t.reg(rm);
            op.n = t.reg(ra);
            if (op2 == 1)
                return t.use(&multiply<2, false>);
            return t.use(ra == 15 ? &multiply<0, false> : &multiply<1, false>);
        }
        case ARMHandler::thumb2MultiplyLongDivide: {
            const unsigned op1 = f[0], rn = f[1], lo = f[2], hi = f[3], op2 = f[4], rm = f[5];
            if (rn == 15 || rm == 15 || hi == 15)
                return Fit::Slow;
            if (op2 == 15 && (op1 == 1 || op1 == 3)) {
                op.d = t.reg(hi);
                op.n = t.reg(rn);
                op.m = t.reg(rm);
                return t.use(op1 == 3 ? &divide<false> : &divide<true>);
            }
            if (op2 != 0 || lo == 15 || lo == hi || (op1 != 0 && op1 != 2 && op1 != 4 && op1 != 6))
                return Fit::Slow;
            op.d = t.reg(lo);
            op.s = t.reg(hi);
            op.m = t.reg(rn);
            op.n = t.reg(rm);
            return t.use(multiplyLongOf(op1 == 0 || op1 == 4, op1 >= 4, false));
        }
        // Thumb-2 transfers
        case ARMHandler::thumb2LoadStoreLiteral: {
            const bool S = f[0], U = f[1];
            const unsigned size = f[2];
            const std::uint32_t base = (at.address + 4) & ~3u;
            op.imm = U ? base + f[5] : base - f[5];
            return t.item(itemOf(S, size), f[3], f[4], 15, Index::Offset, false, Offset::Absolute);
        }
        case ARMHandler::thumb2LoadStoreImmediate:
        case ARMHandler::thumb2LoadStoreUnprivileged:
            op.imm = f[5];
            return t.item(itemOf(f[0], f[1]), f[2], f[4], f[3], Index::Offset, false, Offset::Imm);
        case ARMHandler::thumb2LoadStoreNegativeOffset:
            op.imm = 0 - f[5];
            return t.item(itemOf(f[0], f[1]), f[2], f[4], f[3], Index::Offset, false, Offset::Imm);
        case ARMHandler::thumb2LoadStorePostIndexed:
        case ARMHandler::thumb2LoadStorePreIndexed:
            op.imm = f[5] ? f[6] : 0 - f[6];
            return t.item(itemOf(f[0], f[1]), f[2], f[4], f[3],
                          d.handler == ARMHandler::thumb2LoadStorePostIndexed ? Index::Post : Index::Pre, false,
                          Offset::Imm);
        case ARMHandler::thumb2LoadStoreRegister:
            if (f[6] == 15)
                return Fit::Slow;
            op.m = t.reg(f[6]);
            op.shift = std::uint8_t(f[5]);
            return t.item(itemOf(f[0], f[1]), f[2], f[4], f[3], Index::Offset, false, Offset::Add);
        case ARMHandler::thumb2PreloadLiteral:
        case ARMHandler::thumb2PreloadImmediate:
        case ARMHandler::thumb2PreloadNegativeOffset:
        case ARMHandler::thumb2PreloadRegister:
            return t.use(&nothing);
        case ARMHandler::thumb2LoadStoreMultiple: {
            const unsigned list = (f[7] & 0x1FFF) | (f[5] ? 0x8000u : 0) | (f[6] ? 0x4000u : 0);
            return t.multiple(f[0], f[1], false, f[2], f[3], f[4], list);
        }
        // Thumb-2 branches
        case ARMHandler::thumb2Branch:
            return t.jump(at.address + 4 + f[0], 0);
        case ARMHandler::thumb2BranchLink:
            return t.jump(at.address + 4 + f[0], 2);
        case ARMHandler::thumb2ConditionalBranch:
            op.imm = at.address + 4 + f[1];
            return t.branchIf(f[0], &branch<0>);
        case ARMHandler::thumb2Hint:
            if (f[0] != 0)
                return Fit::Slow;
            return t.use(&nothing);

        // Always leave the block
        case ARMHandler::softwareInterrupt:
        case ARMHandler::thumbSoftwareInterrupt:
        case ARMHandler::undefinedARM:
        case ARMHandler::undefinedThumb:
        case ARMHandler::undefinedThumb2:
        case ARMHandler::breakpoint:
        case ARMHandler::thumbBreakpoint:
            return Fit::SlowLast;
        default:
            return Fit::Slow;
        }
    }

    static Handler multiplyLongOf(bool sign, bool accumulate, bool S)
    {
        static constexpr Handler forms[8] = {&multiplyLong<false, false, false>, &multiplyLong<false, false, true>,
                                             &multiplyLong<false, true, false>,  &multiplyLong<false, true, true>,
                                             &multiplyLong<true, false, false>,  &multiplyLong<true, false, true>,
                                             &multiplyLong<true, true, false>,   &multiplyLong<true, true, true>};
        return forms[(sign ? 4 : 0) | (accumulate ? 2 : 0) | (S ? 1 : 0)];
    }

    // Thumb-2 item size 0 byte, 1 halfword, 2 word; S: sign-extended (loads).
    static Item itemOf(bool S, unsigned size)
    {
        if (size == 0)
            return S ? Item::SignedByte : Item::Byte;
        if (size == 1)
            return S ? Item::SignedHalf : Item::Half;
        return Item::Word;
    }
};
