#pragma once

// A small x86-64 assembler for the host code of hot blocks: the instructions BlockCompiler needs, on
// 32-bit registers unless the name says 64, written into a byte vector with labels resolved at the
// end. The code it makes is position-independent apart from its 64-bit constants, so it is copied
// into executable memory once it is complete.

#include <cstdint>
#include <cstring>
#include <vector>

namespace x64 {

enum Reg : std::uint8_t { rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8, r9, r10, r11, r12, r13, r14, r15, noReg = 0xFF };

// [base + index * scale + disp]
struct Mem
{
    Reg base;
    std::int32_t disp = 0;
    Reg index = noReg;
    std::uint8_t scale = 1;
};

// Condition codes as the jcc and setcc encodings number them.
enum Cond : std::uint8_t { o, no, b, ae, e, ne, be, a, s, ns, p, np, l, ge, le, g };
inline Cond invert(Cond c) { return Cond(c ^ 1); }

// Group 1 arithmetic, numbered as the /digit of their immediate forms.
enum Alu : std::uint8_t { add, orOp, adc, sbb, andOp, sub, xorOp, cmp };
// Group 2 shifts and rotates, numbered the same way.
enum Shift : std::uint8_t { rol, ror, rcl, rcr, shl, shr, sal, sar };

struct Label
{
    int id = -1;
};

class Emitter
{
public:
    const std::vector<std::uint8_t> &bytes() const { return m_code; }
    std::size_t size() const { return m_code.size(); }
    void clear()
    {
        m_code.clear();
        m_code.reserve(16384);
        m_labels.clear();
        m_fixups.clear();
    }

    Label label()
    {
        m_labels.push_back(-1);
        return Label{int(m_labels.size() - 1)};
    }
    void bind(Label l) { m_labels[std::size_t(l.id)] = int(m_code.size()); }
    // Every rel32 to its label; false where a label was never bound.
    bool resolve()
    {
        for (const Fixup &f : m_fixups) {
            const int target = m_labels[std::size_t(f.label)];
            if (target < 0)
                return false;
            const std::int32_t rel = target - (f.at + 4);
            std::memcpy(m_code.data() + f.at, &rel, 4);
        }
        return true;
    }

    // --- Moves ---------------------------------------------------------------------------------------
    void mov(Reg d, Reg s) { rr(0x89, s, d, false); }
    void mov(Reg d, Mem m) { rm(0x8B, d, m, false); }
    void mov(Mem m, Reg s) { rm(0x89, s, m, false); }
    // (leaves the flags as they are)
    void mov(Reg d, std::uint32_t imm)
    {
        rex(false, 0, 0, d, false);
        byte(std::uint8_t(0xB8 + (d & 7)));
        dword(imm);
    }
    void mov(Mem m, std::uint32_t imm)
    {
        rm(0xC7, Reg(0), m, false);
        dword(imm);
    }
    void mov64(Reg d, std::uint64_t imm)
    {
        rex(true, 0, 0, d, false);
        byte(std::uint8_t(0xB8 + (d & 7)));
        qword(imm);
    }
    void mov64(Reg d, Mem m) { rm(0x8B, d, m, true); }
    void mov64(Reg d, Reg s) { rr(0x89, s, d, true); }
    void mov64(Mem m, Reg s) { rm(0x89, s, m, true); }
    void mov8(Mem m, Reg s) { rm(0x88, s, m, false, true); }
    void mov16(Mem m, Reg s)
    {
        byte(0x66);
        rm(0x89, s, m, false);
    }
    void movzx8(Reg d, Mem m) { rm2(0xB6, d, m); }
    void movzx16(Reg d, Mem m) { rm2(0xB7, d, m); }
    void movsx8(Reg d, Mem m) { rm2(0xBE, d, m); }
    void movsx16(Reg d, Mem m) { rm2(0xBF, d, m); }
    void movzx8(Reg d, Reg s) { rr2(0xB6, d, s, true); }
    void movzx16(Reg d, Reg s) { rr2(0xB7, d, s, false); }
    void movsx8(Reg d, Reg s) { rr2(0xBE, d, s, true); }
    void movsx16(Reg d, Reg s) { rr2(0xBF, d, s, false); }
    // movsxd d64, s32
    void movsxd(Reg d, Reg s) { rr(0x63, d, s, true); }
    void lea(Reg d, Mem m) { rm(0x8D, d, m, false); }
    void lea64(Reg d, Mem m) { rm(0x8D, d, m, true); }

    // --- Arithmetic ----------------------------------------------------------------------------------
    void alu(Alu op, Reg d, Reg s) { rr(std::uint8_t(op << 3 | 1), s, d, false); }
    void alu64(Alu op, Reg d, Reg s) { rr(std::uint8_t(op << 3 | 1), s, d, true); }
    void alu(Alu op, Reg d, Mem m) { rm(std::uint8_t(op << 3 | 3), d, m, false); }
    void alu(Alu op, Reg d, std::uint32_t imm)
    {
        const std::int32_t v = std::int32_t(imm);
        if (v >= -128 && v <= 127) {
            rr(0x83, Reg(op), d, false);
            byte(std::uint8_t(v));
        } else {
            rr(0x81, Reg(op), d, false);
            dword(imm);
        }
    }
    void alu(Alu op, Mem m, std::uint32_t imm)
    {
        const std::int32_t v = std::int32_t(imm);
        if (v >= -128 && v <= 127) {
            rm(0x83, Reg(op), m, false);
            byte(std::uint8_t(v));
        } else {
            rm(0x81, Reg(op), m, false);
            dword(imm);
        }
    }
    void alu64(Alu op, Reg d, Mem m) { rm(std::uint8_t(op << 3 | 3), d, m, true); }
    void alu64(Alu op, Mem m, std::int8_t imm)
    {
        rm(0x83, Reg(op), m, true);
        byte(std::uint8_t(imm));
    }
    // cmp byte [m], imm
    void cmp8(Mem m, std::uint8_t imm)
    {
        rm(0x80, Reg(7), m, false);
        byte(imm);
    }
    void test(Reg a, Reg b) { rr(0x85, b, a, false); }
    void test(Reg a, std::uint32_t imm)
    {
        rr(0xF7, Reg(0), a, false);
        dword(imm);
    }
    void shift(Shift k, Reg d, unsigned amount)
    {
        if (amount == 1) {
            rr(0xD1, Reg(k), d, false);
            return;
        }
        rr(0xC1, Reg(k), d, false);
        byte(std::uint8_t(amount));
    }
    void shift64(Shift k, Reg d, unsigned amount)
    {
        rr(0xC1, Reg(k), d, true);
        byte(std::uint8_t(amount));
    }
    void shiftByCl(Shift k, Reg d) { rr(0xD3, Reg(k), d, false); }
    void notOp(Reg d) { rr(0xF7, Reg(2), d, false); }
    void imul(Reg d, Reg s) { rr2(0xAF, d, s, false, false); }
    void imul(Reg d, Mem m) { rm2(0xAF, d, m); }
    void imul64(Reg d, Reg s) { rr2(0xAF, d, s, false, true); }
    // imul d64, s64, imm32
    void imul64(Reg d, Reg s, std::int32_t imm)
    {
        rr(0x69, d, s, true);
        dword(std::uint32_t(imm));
    }
    // bt d, bit (the bit into CF)
    void bt(Reg d, unsigned bit)
    {
        rr2(0xBA, Reg(4), d, false, false);
        byte(std::uint8_t(bit));
    }
    // bt d64, s64 (bit s mod 64 of d into CF)
    void bt64(Reg d, Reg s) { rr2(0xA3, s, d, false, true); }
    void setcc(Cond c, Reg d) { rr2(std::uint8_t(0x90 + c), Reg(0), d, true, false); }

    // --- Flow ----------------------------------------------------------------------------------------
    void jcc(Cond c, Label l)
    {
        byte(0x0F);
        byte(std::uint8_t(0x80 + c));
        rel(l);
    }
    void jmp(Label l)
    {
        byte(0xE9);
        rel(l);
    }
    void jmp(Mem m) { rm(0xFF, Reg(4), m, false); }
    void ret() { byte(0xC3); }
    void push(Reg r)
    {
        rex(false, 0, 0, r, false);
        byte(std::uint8_t(0x50 + (r & 7)));
    }
    void pop(Reg r)
    {
        rex(false, 0, 0, r, false);
        byte(std::uint8_t(0x58 + (r & 7)));
    }

private:
    struct Fixup
    {
        int at;
        int label;
    };
    void byte(std::uint8_t b) { m_code.push_back(b); }
    void dword(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            byte(std::uint8_t(v >> (8 * i)));
    }
    void qword(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            byte(std::uint8_t(v >> (8 * i)));
    }
    void rel(Label l)
    {
        m_fixups.push_back({int(m_code.size()), l.id});
        dword(0);
    }
    // A REX prefix where one is needed: W, the reg field's, the index's and the base's (or r/m's) high
    // bits; byteRegs: a byte register among spl, bpl, sil, dil needs one even without them.
    void rex(bool w, unsigned reg, unsigned index, unsigned base, bool byteRegs)
    {
        const unsigned r = (w ? 8u : 0u) | ((reg & 8) >> 1) | ((index & 8) >> 2) | ((base & 8) >> 3);
        if (r || byteRegs)
            byte(std::uint8_t(0x40 | r));
    }
    // op r/m(=d), reg(=s)
    void rr(std::uint8_t op, Reg reg, Reg d, bool w)
    {
        rex(w, reg, 0, d, false);
        byte(op);
        byte(std::uint8_t(0xC0 | ((reg & 7) << 3) | (d & 7)));
    }
    // 0F op with reg and r/m registers; byteRm: r/m is a byte register.
    void rr2(std::uint8_t op, Reg reg, Reg r, bool byteRm, bool w = false)
    {
        rex(w, reg, 0, r, byteRm && (r & 7) >= 4 && r < 8);
        byte(0x0F);
        byte(op);
        byte(std::uint8_t(0xC0 | ((reg & 7) << 3) | (r & 7)));
    }
    void rm(std::uint8_t op, Reg reg, Mem m, bool w, bool byteReg = false)
    {
        rex(w, reg, m.index == noReg ? 0 : m.index, m.base, byteReg && reg >= 4 && reg < 8);
        byte(op);
        modrm(reg, m);
    }
    void rm2(std::uint8_t op, Reg reg, Mem m)
    {
        rex(false, reg, m.index == noReg ? 0 : m.index, m.base, false);
        byte(0x0F);
        byte(op);
        modrm(reg, m);
    }
    void modrm(unsigned reg, Mem m)
    {
        const bool sib = m.index != noReg || (m.base & 7) == rsp;
        const unsigned rmField = sib ? 4 : (m.base & 7);
        // [rbp] and [r13] have no form without a displacement
        unsigned mod = m.disp == 0 && (m.base & 7) != rbp ? 0 : (m.disp >= -128 && m.disp <= 127) ? 1 : 2;
        byte(std::uint8_t((mod << 6) | ((reg & 7) << 3) | rmField));
        if (sib) {
            const unsigned ss = m.scale == 8 ? 3 : m.scale == 4 ? 2 : m.scale == 2 ? 1 : 0;
            const unsigned idx = m.index == noReg ? 4 : (m.index & 7);
            byte(std::uint8_t((ss << 6) | (idx << 3) | (m.base & 7)));
        }
        if (mod == 1)
            byte(std::uint8_t(m.disp));
        else if (mod == 2)
            dword(std::uint32_t(m.disp));
    }

    std::vector<std::uint8_t> m_code;
    std::vector<int> m_labels;
    std::vector<Fixup> m_fixups;
};

} // namespace x64
