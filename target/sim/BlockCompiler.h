#pragma once

// Host code for hot blocks (x86-64): a block's ops, recognised by their handlers, become one host
// function with the op handler's signature. It keeps the guest registers in the record (off rdx), its
// busiest ones in callee-saved host registers, and the flags in host registers in BlockEngine's form
// (r8d the N and Z word, r9d C, r10d V); it makes the direct regions' accesses in place, and leaves
// exactly where and as the ops would: at an exit it writes back the registers and the if-then bits,
// and either goes on into the next block's host code as the engine's chain loop would, or stores the
// flags and answers the op after the last one that completed; where an op is not one it makes, or an
// access is not one it can make in place (another region, a peripheral, code, an unaligned address,
// an exception return), it hands that op, with nothing of it done, to the op's own handler, which
// runs it and the rest of the block as the ops always do. Included by BlockEngineRun.h.

#include "target/sim/BlockOperations.h"
#include "target/sim/HostCodeMemory.h"
#include "target/sim/X64Emitter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

template <class Core> class BlockCompiler
{
public:
    using Engine = BlockEngine<Core>;
    using Ops = BlockOperations<Core>;
    using Op = BlockOp<Core>;
    using Handler = typename Op::Handler;
    using Dp = typename Ops::Dp;
    using Form = typename Ops::Form;
    using Item = typename Ops::Item;
    using Index = typename Ops::Index;
    using Offset = typename Ops::Offset;

    // The host code of b from its first op on, into a; false where there is none (its first op is not
    // one the generator makes, the board's byte order is not the host's). chainedAt: where the code of
    // another block goes on into it, the flags in their registers.
    static bool assemble(Engine &eng, const Block<Core> &blk, x64::Emitter &as, std::size_t &chainedAt)
    {
        if constexpr (!HostCodeMemory::supported) {
            return false;
        } else {
            if (eng.m_swap || !blk.count)
                return false;
            BlockCompiler c(eng, blk, as);
            if (!c.run())
                return false;
            chainedAt = c.m_chainedAt;
            return true;
        }
    }

    // What an op's handler does, as the generator needs to know it.
    enum class Kind : std::uint8_t {
        None,   // not made here: the op's handler runs it
        DataProcessing, Select, OperateAndBranch, Conditional, InIfThen, StayIf, Multiply, MultiplyLong,
        MoveTop, Extend, SelectExtend, BitField, Nothing, IfThen, Transfer, Multiple, Branch, Exchange,
        CompareBranch, End
    };
    struct What
    {
        Kind kind = Kind::None;
        Dp o = Dp::And;
        Form f = Form::Imm;
        bool S = false;          // DataProcessing, Multiply, MultiplyLong: sets flags
        unsigned cond = 14;      // Conditional, InIfThen, StayIf, OperateAndBranch
        bool ifThen = false;     // Select
        bool stay = false;       // OperateAndBranch
        bool sign = false;       // Extend, SelectExtend, BitField, MultiplyLong
        bool accumulateLong = false;
        int number = 0;          // Multiply: accumulate; Branch, Exchange: link; Extend: width
        bool nonZero = false;    // CompareBranch
        Item item = Item::Word;  // Transfer
        bool L = false;          // Transfer, Multiple
        Index x = Index::Offset;
        bool backFirst = false;
        Offset offset = Offset::Imm;
        bool toPC = false;       // Transfer: a word into the PC; Multiple: the list holds the PC
    };
    static What describe(Handler h)
    {
        const auto &t = table();
        const auto i = t.find(key(h));
        return i == t.end() ? What{} : i->second;
    }

private:
    static constexpr unsigned NZ = 1, C = 2, V = 4, all = 7;
    static constexpr std::uint32_t pcWord = 15, psrWord = 16;
    using Reg = x64::Reg;
    using Mem = x64::Mem;

    static std::uintptr_t key(Handler h) { return reinterpret_cast<std::uintptr_t>(h); }

    // Every handler the translation can give an op, by the factories it takes them from.
    static const std::unordered_map<std::uintptr_t, What> &table()
    {
        static const std::unordered_map<std::uintptr_t, What> t = [] {
            std::unordered_map<std::uintptr_t, What> m;
            auto put = [&m](Handler h, const What &w) {
                if (h)
                    m.emplace(key(h), w);
            };
            static constexpr Form forms[] = {Form::Imm, Form::Reg, Form::Lsl, Form::Lsr, Form::ByImmediate, Form::ByRegister};
            for (unsigned o = 0; o <= unsigned(Dp::Orn); ++o) {
                const Dp dp = Dp(o);
                const bool test = dp == Dp::Tst || dp == Dp::Teq || dp == Dp::Cmp || dp == Dp::Cmn;
                for (const Form f : forms)
                    for (const bool S : {true, false}) {
                        What w;
                        w.kind = Kind::DataProcessing;
                        w.o = dp;
                        w.f = f;
                        w.S = S || test;
                        const Handler h = Ops::dataProcessingOf(dp, S, f);
                        put(h, w);
                        if (h && w.S)
                            for (unsigned cond = 0; cond < 14; ++cond)
                                for (const bool stay : {false, true}) {
                                    What fused = w;
                                    fused.kind = Kind::OperateAndBranch;
                                    fused.cond = cond;
                                    fused.stay = stay;
                                    put(Ops::operateAndBranchOf(h, stay, cond), fused);
                                }
                    }
                for (const Form f : forms)
                    for (const bool ifThen : {false, true}) {
                        What w;
                        w.kind = Kind::Select;
                        w.o = dp;
                        w.f = f;
                        w.ifThen = ifThen;
                        put(ifThen ? Ops::template selectOf<true>(dp, f) : Ops::template selectOf<false>(dp, f), w);
                    }
            }
            for (unsigned cond = 0; cond < 15; ++cond) {
                What w;
                w.cond = cond;
                w.kind = Kind::Conditional;
                put(Ops::conditionalOf(cond), w);
                w.kind = Kind::InIfThen;
                put(Ops::inIfThenOf(cond), w);
                w.kind = Kind::StayIf;
                put(Ops::stayIfOf(cond), w);
            }
            {
                What w;
                w.kind = Kind::Multiply;
                w.number = 0;
                w.S = true;
                put(&Ops::template multiply<0, true>, w);
                w.S = false;
                put(&Ops::template multiply<0, false>, w);
                w.number = 1;
                w.S = true;
                put(&Ops::template multiply<1, true>, w);
                w.S = false;
                put(&Ops::template multiply<1, false>, w);
                w.number = 2;
                put(&Ops::template multiply<2, false>, w);
            }
            for (unsigned i = 0; i < 8; ++i) {
                What w;
                w.kind = Kind::MultiplyLong;
                w.sign = i & 4;
                w.accumulateLong = i & 2;
                w.S = i & 1;
                put(Ops::multiplyLongOf(w.sign, w.accumulateLong, w.S), w);
            }
            {
                What w;
                w.kind = Kind::MoveTop;
                put(&Ops::moveTop, w);
                w.kind = Kind::Nothing;
                put(&Ops::nothing, w);
                w.kind = Kind::IfThen;
                put(&Ops::ifThen, w);
                w.kind = Kind::End;
                put(&Ops::end, w);
                w.kind = Kind::BitField;
                w.sign = true;
                put(&Ops::template bitField<true>, w);
                w.sign = false;
                put(&Ops::template bitField<false>, w);
            }
            {
                What w;
                w.kind = Kind::Extend;
                const Handler extends[4] = {&Ops::template extend<true, 16>, &Ops::template extend<true, 8>,
                                            &Ops::template extend<false, 16>, &Ops::template extend<false, 8>};
                const Handler chosen[4] = {&Ops::template selectExtend<true, 16>, &Ops::template selectExtend<true, 8>,
                                           &Ops::template selectExtend<false, 16>,
                                           &Ops::template selectExtend<false, 8>};
                for (unsigned i = 0; i < 4; ++i) {
                    w.sign = i < 2;
                    w.number = i % 2 ? 8 : 16;
                    w.kind = Kind::Extend;
                    put(extends[i], w);
                    w.kind = Kind::SelectExtend;
                    put(chosen[i], w);
                }
            }
            static constexpr Item items[] = {Item::Word, Item::Half, Item::Byte, Item::SignedHalf, Item::SignedByte};
            static constexpr Offset offsets[] = {Offset::Imm, Offset::Add, Offset::Subtract, Offset::Absolute,
                                                 Offset::FromPCAdd, Offset::FromPCSubtract};
            for (const Item item : items)
                for (const bool L : {true, false})
                    for (const Index x : {Index::Offset, Index::Pre, Index::Post})
                        for (const bool backFirst : {true, false})
                            for (const Offset f : offsets) {
                                What w;
                                w.kind = Kind::Transfer;
                                w.item = L ? item : item == Item::SignedHalf ? Item::Half
                                                    : item == Item::SignedByte ? Item::Byte : item;
                                w.L = L;
                                w.x = x;
                                w.backFirst = x != Index::Offset && backFirst;
                                w.offset = f;
                                put(Ops::transferOf(item, L, x, backFirst, f), w);
                                if (L && item == Item::Word) {
                                    w.toPC = true;
                                    put(Ops::jumpOf(x, backFirst, f), w);
                                }
                            }
            {
                What w;
                w.kind = Kind::Multiple;
                w.L = true;
                w.toPC = true;
                put(&Ops::template multiple<true, true>, w);
                w.toPC = false;
                put(&Ops::template multiple<true, false>, w);
                w.L = false;
                put(&Ops::template multiple<false, false>, w);
            }
            for (int link = 0; link < 3; ++link) {
                What w;
                w.number = link;
                w.kind = Kind::Branch;
                put(link == 0 ? &Ops::template branch<0> : link == 1 ? &Ops::template branch<1> : &Ops::template branch<2>, w);
                w.kind = Kind::Exchange;
                put(link == 0 ? &Ops::template exchange<0> : link == 1 ? &Ops::template exchange<1>
                                                                        : &Ops::template exchange<2>, w);
            }
            {
                What w;
                w.kind = Kind::CompareBranch;
                w.nonZero = true;
                put(&Ops::template compareBranch<true>, w);
                w.nonZero = false;
                put(&Ops::template compareBranch<false>, w);
            }
            return m;
        }();
        return t;
    }

    // --- Units: an op, or a flag-setting operation with the conditional branch after it ------------

    enum class Flags : std::uint8_t { Sub, Add, Logic };   // what the host's own flags hold after an operation
    struct Unit
    {
        unsigned k = 0;             // its first op
        unsigned length = 1;        // ops it takes
        What outer, body;           // body: of a Conditional or InIfThen
        // A pair: the operation (outer or, fused by the engine, OperateAndBranch) and the branch that
        // ends the block when exitWhen is the condition's value.
        bool pair = false;
        unsigned pairCond = 14;
        bool exitWhen = true;
        std::uint32_t exitPc = 0;
        int exitLink = 0;           // the branch's link (Branch bodies): 0 none, 1 ARM, 2 Thumb
        bool hostFlags = false;     // the branch reads the host's flags of the operation
        bool covered = true;
        bool goesOn = true;         // control can reach the unit after it
        unsigned reads = 0, kills = 0, liveAfter = all;
        bool usesAll = false;       // may leave the block (or hand its op over) with every flag seen
    };

    BlockCompiler(Engine &engine, const Block<Core> &block, x64::Emitter &emitter) : eng(engine), blk(block), as(emitter)
    {
        m_units.reserve(Block<Core>::maxOps + 1);
        m_cold.reserve(2 * Block<Core>::maxOps);
    }

    static bool arithmetic(Dp o)
    {
        return o == Dp::Add || o == Dp::Adc || o == Dp::Cmn || o == Dp::Sub || o == Dp::Sbc || o == Dp::Cmp
            || o == Dp::Rsb || o == Dp::Rsc;
    }
    static Flags hostFlagsOf(Dp o)
    {
        if (o == Dp::Add || o == Dp::Adc || o == Dp::Cmn)
            return Flags::Add;
        if (arithmetic(o))
            return Flags::Sub;
        return Flags::Logic;
    }
    // The host condition that holds where ARM condition cond does, after an operation of kind f.
    static bool hostCondition(Flags f, unsigned cond, x64::Cond &out)
    {
        using namespace x64;
        static constexpr x64::Cond sub[14] = {e, ne, ae, x64::b, s, ns, o, no, x64::a, be, ge, l, x64::g, le};
        static constexpr x64::Cond addition[14] = {e, ne, x64::b, ae, s, ns, o, no, e, e, ge, l, x64::g, le};
        if (cond >= 14)
            return false;
        if (f == Flags::Sub) {
            out = sub[cond];
            return true;
        }
        if (f == Flags::Add && cond != 8 && cond != 9) {
            out = addition[cond];
            return true;
        }
        if (f == Flags::Logic && (cond == 0 || cond == 1 || cond == 4 || cond == 5)) {
            out = sub[cond];
            return true;
        }
        return false;
    }
    static unsigned conditionReads(unsigned cond)
    {
        static constexpr unsigned r[15] = {NZ, NZ, C, C, NZ, NZ, V, V, C | NZ, C | NZ, NZ | V, NZ | V, NZ | V, NZ | V, 0};
        return r[cond < 15 ? cond : 14];
    }
    // The C flag of a logical operation: written by its operand (imm's carry rule, an immediate shift),
    // kept (Rm as it is, an immediate without a rule), or either (a register shift by 0).
    static unsigned logicalCarryWrites(const What &w, const Op &op)
    {
        if (w.f == Form::Reg || (w.f == Form::Imm && !op.s))
            return 0;
        return C;
    }
    // The flags an operation reads and writes.
    static void dataFlags(const What &w, const Op &op, unsigned &reads, unsigned &kills)
    {
        reads = 0;
        kills = 0;
        if (w.o == Dp::Adc || w.o == Dp::Sbc || w.o == Dp::Rsc)
            reads |= C;
        if (w.f == Form::ByImmediate && op.s == 4)
            reads |= C;   // RRX
        if (!w.S)
            return;
        kills = NZ;
        if (arithmetic(w.o)) {
            kills |= C | V;
        } else {
            kills |= logicalCarryWrites(w, op);
            if (w.f == Form::ByRegister)
                reads |= C;
        }
    }
    // Whether the op ends the block whenever it runs.
    static bool ends(const What &w)
    {
        switch (w.kind) {
        case Kind::Branch: case Kind::Exchange: case Kind::End: return true;
        case Kind::Transfer: case Kind::Multiple: return w.toPC;
        default: return false;
        }
    }
    static bool mayLeave(const What &w)
    {
        switch (w.kind) {
        case Kind::Transfer: case Kind::Multiple: case Kind::Branch: case Kind::Exchange: case Kind::CompareBranch:
        case Kind::End: case Kind::None:
            return true;
        default:
            return false;
        }
    }
    // Whether an op of this kind, standing alone, can be made here.
    bool makes(const What &w, const Op &op) const
    {
        switch (w.kind) {
        case Kind::None: case Kind::Conditional: case Kind::InIfThen: return false;
        case Kind::Transfer: return w.L || eng.m_core.codeLines;
        case Kind::Multiple: return (w.L || eng.m_core.codeLines) && op.imm;
        default: return true;
        }
    }

    bool plan()
    {
        const Op *ops = blk.ops;
        for (unsigned k = 0; k <= blk.count;) {
            Unit u;
            u.k = k;
            const Op &op = ops[k];
            u.outer = describe(op.run);
            if (u.outer.kind == Kind::Conditional || u.outer.kind == Kind::InIfThen) {
                u.body = describe(op.body);
                u.covered = makes(u.body, op);
            } else {
                u.covered = makes(u.outer, op) && (u.outer.kind != Kind::OperateAndBranch || k + 1 < blk.count);
            }
            if (!u.covered) {
                u.usesAll = true;
                u.goesOn = false;
                m_units.push_back(u);
                break;
            }
            if (u.outer.kind == Kind::OperateAndBranch) {
                const Op &branch = ops[k + 1];
                u.length = 2;
                u.pair = true;
                u.pairCond = u.outer.cond;
                u.exitWhen = !u.outer.stay;
                u.exitPc = u.outer.stay ? branch.next() : branch.imm;
            } else if (u.outer.kind == Kind::DataProcessing && u.outer.S && k + 1 < blk.count) {
                // A compare and the conditional branch (or the loop's closing branch) after it.
                const Op &branch = ops[k + 1];
                const What next = describe(branch.run);
                x64::Cond unused;
                if (next.kind == Kind::Conditional && describe(branch.body).kind == Kind::Branch
                    && hostCondition(hostFlagsOf(u.outer.o), next.cond, unused)) {
                    u.length = 2;
                    u.pair = true;
                    u.pairCond = next.cond;
                    u.exitWhen = true;
                    u.exitPc = branch.imm;
                    u.exitLink = describe(branch.body).number;
                } else if (next.kind == Kind::StayIf && next.cond < 14
                           && hostCondition(hostFlagsOf(u.outer.o), next.cond, unused)) {
                    u.length = 2;
                    u.pair = true;
                    u.pairCond = next.cond;
                    u.exitWhen = false;
                    u.exitPc = branch.next();
                }
            }
            if (u.pair) {
                x64::Cond unused;
                u.hostFlags = hostCondition(hostFlagsOf(u.outer.o), u.pairCond, unused);
            }
            // The flags it reads and writes, and whether it may leave with all of them seen.
            const What &w = (u.outer.kind == Kind::Conditional || u.outer.kind == Kind::InIfThen) ? u.body : u.outer;
            switch (u.outer.kind) {
            case Kind::Conditional:
            case Kind::InIfThen: {
                unsigned r = 0, kill = 0;
                if (w.kind == Kind::DataProcessing)
                    dataFlags(w, op, r, kill);
                u.reads = r | conditionReads(u.outer.cond);
                u.kills = 0;
                u.usesAll = mayLeave(w);
                break;
            }
            case Kind::DataProcessing:
            case Kind::OperateAndBranch:
                dataFlags(w, op, u.reads, u.kills);
                if (u.pair && !u.hostFlags) {
                    u.reads |= conditionReads(u.pairCond);
                    u.usesAll = true;   // every flag it writes is made before the branch
                }
                break;
            case Kind::Select: {
                unsigned r = 0, kill = 0;
                What plain = w;
                plain.S = false;
                dataFlags(plain, op, r, kill);
                u.reads = r | conditionReads(op.cond);
                break;
            }
            case Kind::SelectExtend:
                u.reads = conditionReads(op.cond);
                break;
            case Kind::StayIf:
                u.reads = conditionReads(w.cond);
                u.usesAll = w.cond < 14;
                break;
            case Kind::Multiply:
            case Kind::MultiplyLong:
                u.kills = w.S ? NZ : 0;
                break;
            default:
                u.usesAll = mayLeave(w);
                break;
            }
            u.goesOn = u.outer.kind == Kind::Conditional || u.outer.kind == Kind::InIfThen || !ends(w);
            m_units.push_back(u);
            if (!u.goesOn)
                break;
            k += u.length;
        }
        if (m_units.empty() || !m_units.front().covered)
            return false;
        // The flags each unit has to leave for those after it.
        unsigned live = all;
        for (std::size_t i = m_units.size(); i-- > 0;) {
            Unit &u = m_units[i];
            u.liveAfter = live;
            live = u.usesAll ? all : ((live & ~u.kills) | u.reads);
        }
        return true;
    }

    // --- Emission -------------------------------------------------------------------------------------

    static constexpr Reg w = x64::rdx, nz = x64::r8, carry = x64::r9, overflow = x64::r10;
    static Mem word(unsigned i) { return Mem{w, std::int32_t(4 * i)}; }

    // A guest register's place while the block runs: a host register of its own (kept in callee-saved
    // registers, the record's word written back wherever the block leaves), or the record's word.
    struct Guest
    {
        Reg reg;
        Mem mem;
        bool inRegister() const { return reg != x64::noReg; }
    };
    Guest home(unsigned i) const { return {i < homeCount ? m_home[i] : x64::noReg, word(i)}; }
    struct GuestMoves
    {
        x64::Emitter &as;
        void mov(Reg d, Guest s) { s.inRegister() ? as.mov(d, s.reg) : as.mov(d, s.mem); }
        void mov(Guest d, Reg s) { d.inRegister() ? as.mov(d.reg, s) : as.mov(d.mem, s); }
        void mov(Guest d, std::uint32_t imm) { d.inRegister() ? as.mov(d.reg, imm) : as.mov(d.mem, imm); }
        void alu(x64::Alu op, Reg d, Guest s) { s.inRegister() ? as.alu(op, d, s.reg) : as.alu(op, d, s.mem); }
        void alu(x64::Alu op, Guest d, std::uint32_t imm) { d.inRegister() ? as.alu(op, d.reg, imm) : as.alu(op, d.mem, imm); }
        void imul(Reg d, Guest s) { s.inRegister() ? as.imul(d, s.reg) : as.imul(d, s.mem); }
        void movzx8(Reg d, Guest s) { s.inRegister() ? as.movzx8(d, s.reg) : as.movzx8(d, s.mem); }
        void movzx16(Reg d, Guest s) { s.inRegister() ? as.movzx16(d, s.reg) : as.movzx16(d, s.mem); }
    };
    static constexpr unsigned homeCount = 64;
    static constexpr Reg homes[] = {x64::rbx, x64::rbp, x64::r12, x64::r13, x64::r14, x64::r15};

    // The guest registers the block uses most, in host registers of their own.
    void chooseHomes()
    {
        unsigned uses[homeCount] = {};
        auto use = [&](unsigned i) {
            if (i < homeCount && i != pcWord && i != psrWord)
                ++uses[i];
        };
        for (const Unit &u : m_units) {
            if (!u.covered)
                break;
            for (unsigned k = u.k; k < u.k + u.length; ++k) {
                const Op &op = blk.ops[k];
                const What &what = (u.outer.kind == Kind::Conditional || u.outer.kind == Kind::InIfThen) ? u.body : u.outer;
                use(op.d);
                use(op.n);
                use(op.m);
                use(op.s);
                if (what.kind == Kind::Multiple)
                    for (std::uint32_t rest = op.imm & 0x7FFF; rest; rest &= rest - 1)
                        use(blk.map[__builtin_ctz(rest)]);
            }
        }
        for (Reg &r : m_home)
            r = x64::noReg;
        for (const Reg r : homes) {
            unsigned best = homeCount;
            for (unsigned i = 0; i < homeCount; ++i)
                if (m_home[i] == x64::noReg && uses[i] >= 3 && (best == homeCount || uses[i] > uses[best]))
                    best = i;
            if (best == homeCount)
                break;
            m_home[best] = r;
            m_kept.push_back(best);
        }
    }
    // The guest registers kept in host registers back into the record, and the if-then bits it,
    // the ops would have there (the record's are 0 while the block runs: it starts outside an if-then
    // block, and they are written only where it leaves).
    void writeBack(std::uint32_t it)
    {
        for (const unsigned i : m_kept)
            as.mov(word(i), m_home[i]);
        if (it)
            as.alu(x64::orOp, word(psrWord), it);
    }
    std::uint64_t opAddress(unsigned k) const { return reinterpret_cast<std::uint64_t>(&blk.ops[k]); }
    std::int32_t engineOffset(const void *field) const
    {
        return std::int32_t(static_cast<const char *>(field) - reinterpret_cast<const char *>(&eng));
    }

    bool run()
    {
        as.clear();
        if (!plan())
            return false;
        chooseHomes();
        m_exit = as.label();
        m_bail = as.label();
        // Every block keeps the same callee-saved registers, so that one that another went on into
        // leaves through the same epilogue.
        for (const Reg r : homes)
            as.push(r);
        // The flags as the engine keeps them (rdi: the engine).
        as.mov(nz, Mem{x64::rdi, engineOffset(&eng.m_nz)});
        as.mov(carry, Mem{x64::rdi, engineOffset(&eng.m_carry)});
        as.mov(overflow, Mem{x64::rdi, engineOffset(&eng.m_overflow)});
        m_chainedAt = as.size();
        for (const unsigned i : m_kept)
            as.mov(m_home[i], word(i));
        for (const Unit &u : m_units) {
            m_unit = &u;
            m_bailLabel = x64::Label{};
            emitUnit(u);
        }
        for (std::size_t i = 0; i < m_cold.size(); ++i)
            m_cold[i]();
        if (m_chainTail.id >= 0)
            chainTail();
        // Leaving: the flags back into the engine, rax the op after the last one that completed.
        as.bind(m_exit);
        as.mov64(x64::rdi, reinterpret_cast<std::uint64_t>(&eng));
        storeFlags();
        popHomes();
        as.ret();
        // Handing op rsi to its handler, as the engine would call it.
        as.bind(m_bail);
        as.mov64(x64::rdi, reinterpret_cast<std::uint64_t>(&eng));
        storeFlags();
        popHomes();
        as.jmp(Mem{x64::rsi, 0});
        return as.resolve();
    }
    void popHomes()
    {
        for (std::size_t i = sizeof homes / sizeof homes[0]; i-- > 0;)
            as.pop(homes[i]);
    }
    void storeFlags()
    {
        as.mov(Mem{x64::rdi, engineOffset(&eng.m_nz)}, nz);
        as.mov(Mem{x64::rdi, engineOffset(&eng.m_carry)}, carry);
        as.mov(Mem{x64::rdi, engineOffset(&eng.m_overflow)}, overflow);
    }

    // Out of line, after the block's straight path.
    void cold(std::function<void()> f) { m_cold.push_back(std::move(f)); }

    // The block ends after op j - 1: the PC, then the registers the block keeps, into the record.
    void leaveTo(unsigned j, std::uint32_t pc, std::uint32_t it)
    {
        as.mov(word(pcWord), pc);
        writeBack(it);
        goOn(j);
    }
    // The same once the PC is in the record and the registers are written back.
    void goOn(unsigned j)
    {
        as.mov(x64::rsi, j);
        if (m_chainTail.id < 0)
            m_chainTail = as.label();
        as.jmp(m_chainTail);
    }
    // Where every exit of the block goes, its op in esi: the engine's chain loop for it where nothing
    // stops it (this block's run into the trace's log and the counts, and on into the host code of
    // the block that followed it last from the record's PC and state), else the exit to the loop,
    // which does whatever else there is (a block to find or to link, a run to note first, the log
    // full, the budget reached, a stop request).
    void chainTail()
    {
        using namespace x64;
        const Reg en = rdi, next = rcx;
        const Label no = as.label(), found = as.label();
        auto at = [](Reg base, const void *object, const void *field) {
            return Mem{base, std::int32_t(static_cast<const char *>(field) - static_cast<const char *>(object))};
        };
        const Block<Core> &nb = blk;   // the field offsets of any block
        as.bind(m_chainTail);
        as.mov64(en, reinterpret_cast<std::uint64_t>(&eng));
        as.cmp8(at(en, &eng, &eng.m_chaining), 0);
        as.jcc(x64::e, no);
        as.mov64(rax, reinterpret_cast<std::uint64_t>(&blk));
        as.cmp8(at(rax, &blk, &blk.dirty), 0);
        as.jcc(x64::e, no);
        as.alu(x64::cmp, at(en, &eng, &eng.m_logged), Engine::logSize);
        as.jcc(ae, no);
        as.mov(r11, word(pcWord));
        as.mov64(next, at(rax, &blk, &blk.follows[0]));
        as.alu(x64::cmp, r11, at(next, &nb, &nb.address));
        as.jcc(x64::e, found);
        as.mov64(next, at(rax, &blk, &blk.follows[1]));
        as.alu(x64::cmp, r11, at(next, &nb, &nb.address));
        as.jcc(ne, no);
        as.bind(found);
        as.mov64(r11, at(next, &nb, &nb.generation));
        as.alu64(x64::cmp, r11, at(en, &eng, &eng.m_chainGeneration));
        as.jcc(ne, no);
        if constexpr (!Core::cortexM) {
            as.mov(r11, word(psrWord));
            as.alu(andOp, r11, 0x3Fu);
            as.alu(x64::cmp, r11, at(next, &nb, &nb.state));
            as.jcc(ne, no);
        }
        as.cmp8(at(next, &nb, &nb.heat), Engine::settledHeat);
        as.jcc(ne, no);
        as.alu64(x64::cmp, at(next, &nb, &nb.chained), 0);
        as.jcc(x64::e, no);
        as.mov64(r11, reinterpret_cast<std::uint64_t>(eng.m_core.runControl().stopRequestFlag()));
        as.cmp8(Mem{r11, 0}, 0);
        as.jcc(ne, no);
        // the steps so far and the next block's within the budget
        as.mov(r11, at(en, &eng, &eng.m_before));
        as.alu(x64::add, r11, rsi);
        as.mov(rax, at(next, &nb, &nb.count));
        as.alu(x64::add, rax, r11);
        as.alu(x64::cmp, rax, at(en, &eng, &eng.m_budget));
        as.jcc(x64::a, no);
        // Gone on: as the loop does after a block and before the next one.
        as.mov(at(en, &eng, &eng.m_before), r11);
        as.mov(rax, at(en, &eng, &eng.m_logged));
        as.shift64(shl, rax, 4);
        static_assert(sizeof(typename Engine::Ran) == 16, "a log entry is 16 bytes");
        as.lea64(rax, Mem{en, at(en, &eng, &eng.m_log[0]).disp, rax, 1});
        as.mov64(r11, reinterpret_cast<std::uint64_t>(&blk));
        as.mov64(Mem{rax, 0}, r11);
        as.mov(Mem{rax, 8}, rsi);
        as.alu(x64::add, at(en, &eng, &eng.m_logged), 1u);
        as.mov64(rax, reinterpret_cast<std::uint64_t>(&blk.exits[0]));
        as.alu(x64::add, Mem{rax, -4, rsi, 4}, 1u);
        as.mov64(at(en, &eng, &eng.m_block), next);
        as.jmp(at(next, &nb, &nb.chained));
        // Back to the loop: rax the op after the last one that completed.
        as.bind(no);
        as.imul64(rsi, rsi, std::int32_t(sizeof(Op)));
        as.mov64(rax, opAddress(0));
        as.alu64(x64::add, rax, rsi);
        as.jmp(m_exit);
    }
    // The unit's op to its handler, nothing of it done.
    x64::Label bail()
    {
        if (m_bailLabel.id < 0) {
            m_bailLabel = as.label();
            const x64::Label l = m_bailLabel;
            const std::uint64_t op = opAddress(m_unit->k);
            const std::uint32_t it = m_itBefore;
            cold([this, l, op, it] {
                as.bind(l);
                writeBack(it);
                as.mov64(x64::rsi, op);
                as.jmp(m_bail);
            });
        }
        return m_bailLabel;
    }

    // A jump to l where ARM condition cond fails (the flags in their registers; eax is used).
    void jumpUnless(unsigned cond, x64::Label l)
    {
        using namespace x64;
        switch (cond) {
        case 0: as.test(nz, nz); as.jcc(ne, l); break;
        case 1: as.test(nz, nz); as.jcc(e, l); break;
        case 2: as.test(carry, carry); as.jcc(e, l); break;
        case 3: as.test(carry, carry); as.jcc(ne, l); break;
        case 4: as.test(nz, nz); as.jcc(ns, l); break;
        case 5: as.test(nz, nz); as.jcc(s, l); break;
        case 6: as.test(overflow, overflow); as.jcc(e, l); break;
        case 7: as.test(overflow, overflow); as.jcc(ne, l); break;
        case 8:
            as.test(carry, carry);
            as.jcc(e, l);
            as.test(nz, nz);
            as.jcc(e, l);
            break;
        case 9: {
            const Label holds = as.label();
            as.test(carry, carry);
            as.jcc(e, holds);
            as.test(nz, nz);
            as.jcc(ne, l);
            as.bind(holds);
            break;
        }
        case 10: case 11:
            signEqualsOverflow();
            as.jcc(cond == 10 ? ne : e, l);
            break;
        case 12:
            as.test(nz, nz);
            as.jcc(e, l);
            signEqualsOverflow();
            as.jcc(ne, l);
            break;
        case 13: {
            const Label holds = as.label();
            as.test(nz, nz);
            as.jcc(e, holds);
            signEqualsOverflow();
            as.jcc(e, l);
            as.bind(holds);
            break;
        }
        default:
            break;
        }
    }
    void jumpWhen(unsigned cond, x64::Label l)
    {
        if (cond >= 14)
            as.jmp(l);
        else
            jumpUnless(cond ^ 1, l);
    }
    // ZF set where N == V.
    void signEqualsOverflow()
    {
        as.mov(x64::rax, nz);
        as.shift(x64::shr, x64::rax, 31);
        as.alu(x64::cmp, x64::rax, overflow);
    }
    // The if-then bits once op k is under way (written where the block leaves).
    void moveIfThen(unsigned k) { m_it = blk.itBits[k]; }

    void emitUnit(const Unit &u)
    {
        const Op &op = blk.ops[u.k];
        m_itBefore = m_it;
        if (!u.covered) {
            writeBack(m_it);
            as.mov64(x64::rsi, opAddress(u.k));
            as.jmp(m_bail);
            return;
        }
        switch (u.outer.kind) {
        case Kind::Conditional:
        case Kind::InIfThen: {
            if (u.outer.kind == Kind::InIfThen)
                moveIfThen(u.k);
            const x64::Label skip = as.label();
            jumpUnless(u.outer.cond, skip);
            emitBody(u.body, op, u);
            as.bind(skip);
            return;
        }
        case Kind::Select: {
            if (u.outer.ifThen)
                moveIfThen(u.k);
            const x64::Label skip = as.label();
            jumpUnless(op.cond, skip);
            dataProcessing(u.outer.o, false, u.outer.f, op, 0, false);
            as.bind(skip);
            return;
        }
        case Kind::SelectExtend: {
            moveIfThen(u.k);
            const x64::Label skip = as.label();
            jumpUnless(op.cond, skip);
            extend(u.outer, op);
            as.bind(skip);
            return;
        }
        case Kind::StayIf:
            if (u.outer.cond < 14) {
                const x64::Label out = as.label();
                jumpUnless(u.outer.cond, out);
                const std::uint32_t pc = op.next();
                const unsigned j = u.k + 1;
                cold([this, out, pc, j, it = m_it] {
                    as.bind(out);
                    leaveTo(j, pc, it);
                });
            }
            return;
        case Kind::DataProcessing:
        case Kind::OperateAndBranch:
            if (u.pair)
                return pair(u, op);
            dataProcessing(u.outer.o, u.outer.S, u.outer.f, op, u.liveAfter, false);
            return;
        default:
            emitBody(u.outer, op, u);
            return;
        }
    }

    // The operation, then the branch on its flags: the host's own where they say the condition, so
    // that the flags the block needs after it go into their registers only there.
    void pair(const Unit &u, const Op &op)
    {
        const What &w = u.outer;
        const unsigned j = u.k + 2;
        const std::uint32_t pc = u.exitPc;
        const int link = u.exitLink;
        const std::uint32_t linkValue = blk.ops[u.k + 1].next() | (link == 2 ? 1u : 0u);
        const std::uint8_t linkWord = blk.ops[u.k + 1].d;
        if (!u.hostFlags) {
            dataProcessing(w.o, true, w.f, op, all, false);
            const x64::Label out = as.label();
            if (u.exitWhen)
                jumpWhen(u.pairCond, out);
            else
                jumpUnless(u.pairCond, out);
            cold([this, out, pc, j, it = m_it] {
                as.bind(out);
                leaveTo(j, pc, it);
            });
            return;
        }
        const unsigned made = dataProcessing(w.o, true, w.f, op, u.liveAfter, true);
        x64::Cond holds = x64::e;
        hostCondition(hostFlagsOf(w.o), u.pairCond, holds);
        const x64::Label out = as.label();
        as.jcc(u.exitWhen ? holds : x64::invert(holds), out);
        // Where it leaves: the flags not made yet, from the host's, which nothing has changed since.
        const unsigned rest = u.kills & ~made;
        const bool subtract = hostFlagsOf(w.o) == Flags::Sub;
        const Reg result = m_result;
        const std::uint32_t it = m_it;
        cold([=] {
            as.bind(out);
            if (rest & NZ)
                as.mov(nz, result);
            if (rest & C)
                as.setcc(subtract ? x64::ae : x64::b, carry);
            if (rest & V)
                as.setcc(x64::o, overflow);
            if (link)
                g.mov(home(linkWord), linkValue);
            leaveTo(j, pc, it);
        });
    }

    // The second operand of a data-processing op into ecx (or as an immediate or a record word, for
    // the instruction to take itself); carryOut: the shifter's carry into its register.
    struct Operand
    {
        enum { Imm, Word, Ecx } kind;
        std::uint32_t value;
    };
    Operand operand(Form f, const Op &op, bool carryOut)
    {
        using namespace x64;
        const Reg cx = rcx;
        switch (f) {
        case Form::Imm:
            if (carryOut && op.s)
                as.mov(carry, std::uint32_t(op.s & 1));
            return {Operand::Imm, op.imm};
        case Form::Reg:
            return {Operand::Word, op.m};
        case Form::Lsl:
            g.mov(cx, home(op.m));
            immediateShift(0, op.shift, carryOut);
            return {Operand::Ecx, 0};
        case Form::Lsr:
            g.mov(cx, home(op.m));
            immediateShift(1, op.shift, carryOut);
            return {Operand::Ecx, 0};
        case Form::ByImmediate:
            g.mov(cx, home(op.m));
            immediateShift(op.s, op.shift, carryOut);
            return {Operand::Ecx, 0};
        case Form::ByRegister:
            registerShift(op, carryOut);
            return {Operand::Ecx, 0};
        }
        return {Operand::Imm, 0};
    }
    // ecx shifted: kind 0 LSL (1-31), 1 LSR (1-32), 2 ASR (1-32), 3 ROR (1-31), 4 RRX.
    void immediateShift(unsigned kind, unsigned amount, bool carryOut)
    {
        using namespace x64;
        const Reg cx = rcx;
        switch (kind) {
        case 0:
            as.shift(shl, cx, amount);
            if (carryOut)
                as.setcc(x64::b, carry);
            return;
        case 1:
        case 2:
            if (amount == 32) {
                if (carryOut) {
                    as.mov(carry, cx);
                    as.shift(shr, carry, 31);
                }
                if (kind == 1)
                    as.mov(cx, 0u);
                else
                    as.shift(sar, cx, 31);
                return;
            }
            as.shift(kind == 1 ? shr : sar, cx, amount);
            if (carryOut)
                as.setcc(x64::b, carry);
            return;
        case 3:
            as.shift(ror, cx, amount);
            if (carryOut)
                as.setcc(x64::b, carry);
            return;
        default:
            as.bt(carry, 0);
            as.shift(rcr, cx, 1);
            if (carryOut)
                as.setcc(x64::b, carry);
            return;
        }
    }
    // Rm (esi) shifted by Rs's low byte (ecx) as the shifter does, into ecx.
    void registerShift(const Op &op, bool carryOut)
    {
        using namespace x64;
        const Reg cx = rcx, si = rsi;
        g.mov(si, home(op.m));
        g.movzx8(cx, home(op.s));
        const Label done = as.label();
        as.test(cx, cx);
        as.jcc(e, done);   // by 0: the value and the carry as they are
        if (op.shift == 3) {
            const Label rotate = as.label();
            as.alu(andOp, cx, 31u);
            as.jcc(ne, rotate);
            if (carryOut) {
                as.mov(carry, si);
                as.shift(shr, carry, 31);
            }
            as.jmp(done);
            as.bind(rotate);
            as.shiftByCl(ror, si);
            if (carryOut)
                as.setcc(x64::b, carry);
        } else {
            const Label big = as.label();
            as.alu(x64::cmp, cx, 32u);
            as.jcc(ae, big);
            as.shiftByCl(op.shift == 0 ? shl : op.shift == 1 ? shr : sar, si);
            if (carryOut)
                as.setcc(x64::b, carry);
            as.jmp(done);
            as.bind(big);
            if (op.shift == 2) {
                as.shift(sar, si, 31);
                if (carryOut) {
                    as.mov(carry, si);
                    as.alu(andOp, carry, 1u);
                }
            } else {
                if (carryOut) {
                    // by 32: the bit shifted out last; by more: none
                    const Label exact = as.label();
                    as.mov(carry, si);
                    if (op.shift == 0)
                        as.alu(andOp, carry, 1u);
                    else
                        as.shift(shr, carry, 31);
                    as.alu(x64::cmp, cx, 32u);
                    as.jcc(e, exact);
                    as.mov(carry, 0u);
                    as.bind(exact);
                }
                as.mov(si, 0u);
            }
        }
        as.bind(done);
        as.mov(cx, si);
    }
    void applyTo(x64::Alu k, Reg d, const Operand &b2)
    {
        if (b2.kind == Operand::Imm)
            as.alu(k, d, b2.value);
        else if (b2.kind == Operand::Word)
            g.alu(k, d, home(b2.value));
        else
            as.alu(k, d, x64::rcx);
    }
    void load(Reg d, const Operand &b2)
    {
        if (b2.kind == Operand::Imm)
            as.mov(d, b2.value);
        else if (b2.kind == Operand::Word)
            g.mov(d, home(b2.value));
        else if (d != x64::rcx)
            as.mov(d, x64::rcx);
    }
    // The operation with its result in eax (and Rd); S: the flags in `need` into their registers (N and
    // Z, and the C a logical operation's operand gives, whenever they are written), answering those
    // made. hostFlags: the host's flags are to say the result's conditions afterwards.
    unsigned dataProcessing(Dp o, bool S, Form f, const Op &op, unsigned need, bool hostFlags)
    {
        using namespace x64;
        const bool test = o == Dp::Tst || o == Dp::Teq || o == Dp::Cmp || o == Dp::Cmn;
        const bool logical = !arithmetic(o);
        S = S || test;
        const bool shifterCarry = S && logical && (need & C || hostFlags) && logicalCarryWrites({Kind::DataProcessing, o, f}, op);
        const Operand b2 = operand(f, op, shifterCarry);
        // The result straight into Rd's host register where it has one and the operand is not Rd.
        const Guest d = home(op.d);
        const bool direct = !test && d.inRegister() && o != Dp::Rsb && o != Dp::Rsc
            && (o == Dp::Mov || o == Dp::Mvn || !(b2.kind == Operand::Word && b2.value == op.d));
        const Reg r = direct ? d.reg : rax, cx = rcx;
        m_result = r;
        switch (o) {
        case Dp::Mov: load(r, b2); if (S && hostFlags) as.test(r, r); break;
        case Dp::Mvn: load(r, b2); as.notOp(r); if (S && hostFlags) as.test(r, r); break;
        case Dp::And: case Dp::Tst: g.mov(r, home(op.n)); applyTo(andOp, r, b2); break;
        case Dp::Eor: case Dp::Teq: g.mov(r, home(op.n)); applyTo(xorOp, r, b2); break;
        case Dp::Orr: g.mov(r, home(op.n)); applyTo(orOp, r, b2); break;
        case Dp::Bic: load(cx, b2); as.notOp(cx); g.mov(r, home(op.n)); as.alu(andOp, r, cx); break;
        case Dp::Orn: load(cx, b2); as.notOp(cx); g.mov(r, home(op.n)); as.alu(orOp, r, cx); break;
        case Dp::Add: case Dp::Cmn: g.mov(r, home(op.n)); applyTo(x64::add, r, b2); break;
        case Dp::Adc: g.mov(r, home(op.n)); as.bt(carry, 0); applyTo(adc, r, b2); break;
        case Dp::Sub: case Dp::Cmp: g.mov(r, home(op.n)); applyTo(x64::sub, r, b2); break;
        case Dp::Sbc: g.mov(r, home(op.n)); as.alu(x64::cmp, carry, 1u); applyTo(sbb, r, b2); break;
        case Dp::Rsb:
            load(cx, b2);
            g.alu(x64::sub, cx, home(op.n));
            as.mov(r, cx);
            break;
        case Dp::Rsc:
            load(cx, b2);
            as.alu(x64::cmp, carry, 1u);
            g.alu(sbb, cx, home(op.n));
            as.mov(r, cx);
            break;
        }
        // Nothing below changes the host's flags.
        if (!test && !direct)
            g.mov(d, r);
        if (!S)
            return 0;
        unsigned made = 0;
        if (need & NZ) {
            as.mov(nz, r);
            made |= NZ;
        }
        if (logical) {
            made |= shifterCarry ? C : 0;
        } else {
            const bool subtract = hostFlagsOf(o) == Flags::Sub;
            if (need & C) {
                as.setcc(subtract ? ae : x64::b, carry);
                made |= C;
            }
            if (need & V) {
                as.setcc(x64::o, overflow);
                made |= V;
            }
        }
        return made;
    }

    void emitBody(const What &what, const Op &op, const Unit &u)
    {
        using namespace x64;
        const unsigned need = u.liveAfter;
        switch (what.kind) {
        case Kind::DataProcessing:
            // under a condition: the flags it writes, all of them where the unit may leave
            dataProcessing(what.o, what.S, what.f, op, need, false);
            return;
        case Kind::Multiply: {
            g.mov(rax, home(op.m));
            g.imul(rax, home(op.s));
            if (what.number == 1) {
                g.alu(x64::add, rax, home(op.n));
            } else if (what.number == 2) {
                g.mov(rcx, home(op.n));
                as.alu(x64::sub, rcx, rax);
                as.mov(rax, rcx);
            }
            g.mov(home(op.d), rax);
            if (what.S)
                as.mov(nz, rax);
            return;
        }
        case Kind::MultiplyLong: {
            if (what.sign) {
                g.mov(rax, home(op.m));
                as.movsxd(rax, rax);
                g.mov(rcx, home(op.n));
                as.movsxd(rcx, rcx);
            } else {
                g.mov(rax, home(op.m));
                g.mov(rcx, home(op.n));
            }
            as.imul64(rax, rcx);
            if (what.accumulateLong) {
                g.mov(rcx, home(op.d));
                g.mov(rsi, home(op.s));
                as.shift64(shl, rsi, 32);
                as.alu64(orOp, rcx, rsi);
                as.alu64(x64::add, rax, rcx);
            }
            g.mov(home(op.d), rax);
            as.mov64(rcx, rax);
            as.shift64(shr, rcx, 32);
            g.mov(home(op.s), rcx);
            if (what.S) {
                // N from the high word, Z from both
                as.mov(rsi, 0u);
                as.test(rax, rax);
                as.setcc(ne, rsi);
                as.alu(orOp, rsi, rcx);
                as.mov(nz, rsi);
            }
            return;
        }
        case Kind::MoveTop:
            g.movzx16(rax, home(op.d));
            as.alu(orOp, rax, op.imm << 16);
            g.mov(home(op.d), rax);
            return;
        case Kind::Extend:
            extend(what, op);
            return;
        case Kind::BitField: {
            const unsigned width = op.imm;
            g.mov(rax, home(op.n));
            if (op.shift & 31)
                as.shift(shr, rax, op.shift & 31);
            if (width < 32) {
                if (what.sign) {
                    as.shift(shl, rax, 32 - width);
                    as.shift(sar, rax, 32 - width);
                } else {
                    as.alu(andOp, rax, (1u << width) - 1);
                }
            }
            g.mov(home(op.d), rax);
            return;
        }
        case Kind::Nothing:
            return;
        case Kind::IfThen:
            m_it = op.imm;
            return;
        case Kind::Transfer:
            transfer(what, op, u.k);
            return;
        case Kind::Multiple:
            multiple(what, op, u.k);
            return;
        case Kind::Branch:
            if (what.number)
                g.mov(home(op.d), op.next() | (what.number == 2 ? 1u : 0u));
            leaveTo(u.k + 1, op.imm, m_it);
            return;
        case Kind::Exchange:
            g.mov(rax, home(op.m));
            if constexpr (Core::cortexM) {
                exceptionReturnBails(rax);
            } else {
                // the state from bit 0
                as.mov(rcx, word(psrWord));
                as.alu(andOp, rcx, Core::psrBits & ~0x20u);
                as.mov(rsi, rax);
                as.alu(andOp, rsi, 1u);
                as.shift(shl, rsi, 5);
                as.alu(orOp, rcx, rsi);
                as.mov(word(psrWord), rcx);
            }
            if (what.number)
                g.mov(home(op.d), op.next() | (what.number == 2 ? 1u : 0u));
            as.alu(andOp, rax, ~1u);
            as.mov(word(pcWord), rax);
            writeBack(m_it);
            goOn(u.k + 1);
            return;
        case Kind::CompareBranch: {
            const Label out = as.label();
            g.alu(x64::cmp, home(op.n), 0u);
            as.jcc(what.nonZero ? ne : e, out);
            const std::uint32_t pc = op.imm;
            const unsigned j = u.k + 1;
            cold([this, out, pc, j, it = m_it] {
                as.bind(out);
                leaveTo(j, pc, it);
            });
            return;
        }
        case Kind::End:
            leaveTo(u.k, op.address, m_it);
            return;
        default:
            // not reached: plan() leaves such ops to their handlers
            writeBack(m_it);
            as.mov64(rsi, opAddress(u.k));
            as.jmp(m_bail);
            return;
        }
    }

    void extend(const What &what, const Op &op)
    {
        using namespace x64;
        g.mov(rax, home(op.m));
        if (op.shift & 31)
            as.shift(ror, rax, op.shift & 31);
        if (what.number == 16)
            what.sign ? as.movsx16(rax, rax) : as.movzx16(rax, rax);
        else
            what.sign ? as.movsx8(rax, rax) : as.movzx8(rax, rax);
        g.mov(home(op.d), rax);
    }

    // On the Cortex-M3 a value in r that may return from an exception goes to the handler, which
    // knows the mode.
    void exceptionReturnBails(Reg r)
    {
        using namespace x64;
        as.mov(rcx, r);
        as.alu(andOp, rcx, 0xFFFFFFF0u);
        as.alu(x64::cmp, rcx, 0xFFFFFFF0u);
        as.jcc(e, bail());
    }
    // A store at eax (+ extra) that may reach a line of decoded code goes to the handler (ecx and r11).
    void codeLineBails(std::uint32_t extra)
    {
        using namespace x64;
        constexpr unsigned shift = ARMInstructionSetSimulatorWithRegisters::codeLineShift;
        if (extra)
            as.lea(rcx, Mem{rax, std::int32_t(extra)});
        else
            as.mov(rcx, rax);
        as.shift(shr, rcx, shift + 6);
        as.mov64(r11, reinterpret_cast<std::uint64_t>(eng.m_core.codeLines));
        as.mov64(r11, Mem{r11, 0, rcx, 8});
        if (extra)
            as.lea(rcx, Mem{rax, std::int32_t(extra)});
        else
            as.mov(rcx, rax);
        as.shift(shr, rcx, shift);
        as.bt64(r11, rcx);
        as.jcc(x64::b, bail());
    }
    // The host address of [eax, eax + n), aligned to `align` (1, 2 or 4), in a direct region (a
    // writable one for a store), as r11 + rcx * scale; the region the op reached last tried first,
    // then the others; else the handler. Where the regions start aligned, the alignment is checked
    // with the range: the offset rotated right by it is below the count of aligned places only where
    // it was aligned.
    Mem reach(const Op &op, std::uint32_t n, unsigned align, bool write)
    {
        using namespace x64;
        std::array<std::uint8_t, DirectMemory::maxRegions> order{};
        unsigned count = 0;
        auto fits = [&](unsigned i) {
            const auto &r = eng.m_regions[i];
            return r.size >= n && (!write || r.writes);
        };
        if (op.region < eng.m_regionCount && fits(op.region))
            order[count++] = op.region;
        for (unsigned i = 0; i < eng.m_regionCount; ++i)
            if (i != op.region && fits(i))
                order[count++] = std::uint8_t(i);
        if (!count) {
            as.jmp(bail());
            return Mem{r11, 0};
        }
        bool rotate = align > 1;
        for (unsigned i = 0; i < count; ++i)
            rotate = rotate && eng.m_regions[order[i]].base % align == 0;
        if (align > 1 && !rotate) {
            as.test(rax, align - 1);
            as.jcc(ne, bail());
        }
        const unsigned shift = !rotate ? 0 : align == 2 ? 1 : 2;
        const Label miss = bail();
        // The first region in line, the others out of it.
        auto check = [this, n, align, shift](unsigned i, Label otherwise) {
            const auto &r = eng.m_regions[i];
            as.lea(rcx, Mem{rax, std::int32_t(0u - r.base)});
            if (shift) {
                as.shift(ror, rcx, shift);
                as.alu(x64::cmp, rcx, (r.size - n) / align + 1);
            } else {
                as.alu(x64::cmp, rcx, r.size - (n - 1));
            }
            as.jcc(ae, otherwise);
            as.mov64(r11, reinterpret_cast<std::uint64_t>(r.bytes));
        };
        Label next = count > 1 ? as.label() : miss;
        check(order[0], next);
        const Label resume = as.label();
        as.bind(resume);
        if (count > 1) {
            const Label first = next;
            cold([this, order, count, first, miss, resume, check] {
                Label at = first;
                for (unsigned i = 1; i < count; ++i) {
                    as.bind(at);
                    at = i + 1 < count ? as.label() : miss;
                    check(order[i], at);
                    as.jmp(resume);
                }
            });
        }
        return Mem{r11, 0, rcx, std::uint8_t(shift ? align : 1)};
    }

    // The PC (and on ARM with interworking the state) from a word in esi; the block ends.
    void jumpToLoaded(unsigned j)
    {
        using namespace x64;
        if (!Core::cortexM && !(blk.state & 0x20)) {
            if (eng.m_core.hasV5T) {
                as.mov(rcx, word(psrWord));
                as.alu(andOp, rcx, Core::psrBits & ~0x20u);
                as.mov(r11, rsi);
                as.alu(andOp, r11, 1u);
                as.shift(shl, r11, 5);
                as.alu(orOp, rcx, r11);
                as.mov(word(psrWord), rcx);
                as.alu(andOp, rsi, ~1u);
            } else {
                as.alu(andOp, rsi, ~3u);
            }
        } else {
            as.alu(andOp, rsi, ~1u);
        }
        as.mov(word(pcWord), rsi);
        writeBack(m_it);
        goOn(j);
    }

    void transfer(const What &what, const Op &op, unsigned k)
    {
        using namespace x64;
        const unsigned size = what.item == Item::Word ? 4 : (what.item == Item::Half || what.item == Item::SignedHalf) ? 2 : 1;
        const bool writeBack = what.x != Index::Offset;
        // eax the address, edi the base written back
        switch (what.offset) {
        case Offset::Absolute:
            as.mov(rax, op.imm);
            break;
        case Offset::FromPCAdd:
            g.mov(rax, home(op.m));
            if (op.shift)
                as.shift(shl, rax, op.shift);
            as.alu(x64::add, rax, op.imm);
            break;
        case Offset::FromPCSubtract:
            g.mov(rcx, home(op.m));
            if (op.shift)
                as.shift(shl, rcx, op.shift);
            as.mov(rax, op.imm);
            as.alu(x64::sub, rax, rcx);
            break;
        default: {
            g.mov(rax, home(op.n));
            Reg moved = writeBack ? rdi : rax;
            if (what.offset == Offset::Imm) {
                as.lea(moved, Mem{rax, std::int32_t(op.imm)});
            } else {
                g.mov(rcx, home(op.m));
                if (op.shift)
                    as.shift(shl, rcx, op.shift);
                if (what.offset == Offset::Add) {
                    as.lea(moved, Mem{rax, 0, rcx, 1});
                } else {
                    if (moved != rax)
                        as.mov(moved, rax);
                    as.alu(x64::sub, moved, rcx);
                }
            }
            if (what.x == Index::Pre)
                as.mov(rax, rdi);
            break;
        }
        }
        if (!what.L)
            codeLineBails(0);
        const Mem at = reach(op, size, size, !what.L);
        if (what.toPC) {
            as.mov(rsi, at);
            if constexpr (Core::cortexM)
                exceptionReturnBails(rsi);
            if (writeBack)
                g.mov(home(op.n), rdi);
            jumpToLoaded(k + 1);
            return;
        }
        if (what.L) {
            switch (what.item) {
            case Item::Word: as.mov(rsi, at); break;
            case Item::Half: as.movzx16(rsi, at); break;
            case Item::SignedHalf: as.movsx16(rsi, at); break;
            case Item::Byte: as.movzx8(rsi, at); break;
            case Item::SignedByte: as.movsx8(rsi, at); break;
            }
            if (writeBack && what.backFirst)
                g.mov(home(op.n), rdi);
            g.mov(home(op.d), rsi);
        } else {
            if (writeBack && what.backFirst)
                g.mov(home(op.n), rdi);
            g.mov(rsi, home(op.d));
            if (size == 4)
                as.mov(at, rsi);
            else if (size == 2)
                as.mov16(at, rsi);
            else
                as.mov8(at, rsi);
        }
        if (writeBack && !what.backFirst)
            g.mov(home(op.n), rdi);
    }

    void multiple(const What &what, const Op &op, unsigned k)
    {
        using namespace x64;
        const std::uint32_t list = op.imm & 0xFFFF;
        const std::uint32_t bytes = 4 * std::uint32_t(__builtin_popcount(list));
        const bool P = op.shift & 1, U = op.shift & 2, W = op.shift & 4;
        const std::int32_t start = U ? (P ? 4 : 0) : (P ? -std::int32_t(bytes) : 4 - std::int32_t(bytes));
        g.mov(rax, home(op.n));
        if (W)
            as.lea(rdi, Mem{rax, U ? std::int32_t(bytes) : -std::int32_t(bytes)});
        if (start)
            as.lea(rax, Mem{rax, start});
        if (!what.L) {
            codeLineBails(0);
            codeLineBails(bytes - 1);
        }
        as.lea64(r11, reach(op, bytes, 4, !what.L));
        if (what.toPC) {
            as.mov(rsi, Mem{r11, std::int32_t(bytes - 4)});
            if constexpr (Core::cortexM)
                exceptionReturnBails(rsi);
        }
        if (W)
            g.mov(home(op.n), rdi);
        std::int32_t at = 0;
        for (std::uint32_t rest = list & 0x7FFF; rest; rest &= rest - 1) {
            const unsigned i = unsigned(__builtin_ctz(rest));
            if (what.L) {
                as.mov(rcx, Mem{r11, at});
                g.mov(home(blk.map[i]), rcx);
            } else {
                g.mov(rcx, home(blk.map[i]));
                as.mov(Mem{r11, at}, rcx);
            }
            at += 4;
        }
        if (what.toPC) {
            if (eng.m_core.hasV5T) {
                if constexpr (!Core::cortexM) {
                    as.mov(rcx, word(psrWord));
                    as.alu(andOp, rcx, Core::psrBits & ~0x20u);
                    as.mov(r11, rsi);
                    as.alu(andOp, r11, 1u);
                    as.shift(shl, r11, 5);
                    as.alu(orOp, rcx, r11);
                    as.mov(word(psrWord), rcx);
                }
                as.alu(andOp, rsi, ~1u);
            } else {
                as.alu(andOp, rsi, (blk.state & 0x20) ? ~1u : ~3u);
            }
            as.mov(word(pcWord), rsi);
            writeBack(m_it);
            goOn(k + 1);
        }
    }

    Engine &eng;
    const Block<Core> &blk;
    x64::Emitter &as;
    std::vector<Unit> m_units;
    std::vector<std::function<void()>> m_cold;
    const Unit *m_unit = nullptr;
    x64::Label m_bailLabel;
    x64::Label m_exit, m_bail, m_chainTail;
    std::size_t m_chainedAt = 0;
    Reg m_home[homeCount] = {};
    Reg m_result = x64::rax;        // where dataProcessing left its result
    std::uint32_t m_it = 0;         // the if-then bits as the ops would have them in the record
    std::uint32_t m_itBefore = 0;   // the same before the unit under way
    std::vector<unsigned> m_kept;   // the words in host registers
    GuestMoves g{as};
};
