// Call-frame rules from hand-made .debug_frame sections.

#include "debuginfo/tests/DwarfTestSupport.h"

using namespace dwarftest;

namespace {

// One CIE (code alignment 2, data alignment -4, return address r14, CFA r13+0) and FDEs over
// [start, start + range) with the given instructions.
struct Frames
{
    // The CIE goes in first, at offset 0 of this buffer, which is why an FDE can name it with a
    // CIE pointer of 0. Calls to fde() append behind it, and info() reads the buffer as it stands,
    // so it comes after the last fde().
    Bytes frame;
    explicit Frames(const Bytes &cieInstructions = Bytes().u8(DW_CFA_def_cfa).uleb(13).uleb(0), unsigned version = 1)
    {
        // The length field starts as 0 and is patched once the end of the entry is known. A stored
        // length leaves out its own four bytes, hence size - at - 4.
        std::size_t at = frame.size();
        frame.u32(0).u32(0xffffffff).u8(version).str("").uleb(2).sleb(-4);
        // From version 3 on the return address register is a ULEB128, before that a plain byte.
        // Register 14 yields the same single byte in both forms, as ULEB128 needs a second byte
        // only from 128 upwards.
        if (version >= 3)
            frame.uleb(14);
        else
            frame.u8(14);
        frame.raw(cieInstructions.data());
        // Padding must come before the length is patched, so that the nops count as part of the
        // CIE.
        while ((frame.size() - at) % 4)
            frame.u8(DW_CFA_nop);
        frame.patch32(at, static_cast<std::uint32_t>(frame.size() - at - 4));
    }
    Frames &fde(std::uint32_t start, std::uint32_t range, const Bytes &instructions)
    {
        std::size_t at = frame.size();
        // The second 0 is the CIE pointer. No padding follows the instructions, so an operand cut
        // short at their end really runs into the end of the entry.
        frame.u32(0).u32(0).u32(start).u32(range).raw(instructions.data());
        frame.patch32(at, static_cast<std::uint32_t>(frame.size() - at - 4));
        return *this;
    }
    DwarfCallFrameInfo info(bool ads = false) const
    {
        DwarfCallFrameInfo cfi(false);
        cfi.setData(frame.reader(), ads);
        return cfi;
    }
};

DwarfFrameRule ruleOf(const DwarfCallFrameInfo &cfi, std::int32_t reg)
{
    // A register without a rule reads as DwarfFrameUndefined with register 0xdead, the same kind
    // as an explicit DW_CFA_undefined. A test that cares about absence itself has to ask
    // rules().count().
    auto it = cfi.rules().find(reg);
    return it == cfi.rules().end() ? DwarfFrameRule{DwarfFrameUndefined, 0xdead, 0} : it->second;
}

} // namespace

TEST(CallFrameInfo, RowsFollowTheAdvancesScaledByCodeAlignment)
{
    Frames f;
    // Advances count in units of the code alignment 2: 3 units move from 0x8000 to 0x8006, 2 more
    // to 0x800a. Saved-register offsets are multiplied by the data alignment, so operand 1 for r14
    // becomes -4, while the CFA offset 8 is taken as written.
    f.fde(0x8000, 0x20, Bytes()
                            .u8(DW_CFA_advance_loc + 3) // to 0x8006
                            .u8(DW_CFA_def_cfa_offset).uleb(8)
                            .u8(DW_CFA_offset + 14).uleb(1)
                            .u8(DW_CFA_advance_loc1).u8(2) // to 0x800a
                            .u8(DW_CFA_def_cfa_register).uleb(7));
    DwarfCallFrameInfo cfi = f.info();
    struct Case
    {
        std::uint32_t address;
        std::uint32_t cfaRegister;
        std::int32_t cfaOffset;
        bool lrSaved;
    };
    // The addresses sit on both sides of each row change: 0x8005 still has the CIE's rules, 0x8006
    // is the first with the new ones. The range is half open, so 0x801f is covered and 0x8020 is
    // not.
    for (const Case &c : {Case{0x8000, 13, 0, false}, Case{0x8005, 13, 0, false}, Case{0x8006, 13, 8, true},
                          Case{0x8009, 13, 8, true}, Case{0x800a, 7, 8, true}, Case{0x801f, 7, 8, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        ASSERT_TRUE(cfi.findRules(c.address));
        DwarfFrameRule cfa = ruleOf(cfi, DwarfCallFrameInfo::CfaKey);
        EXPECT_EQ(cfa.kind, DwarfFrameCfa);
        EXPECT_EQ(cfa.reg, c.cfaRegister);
        EXPECT_EQ(cfa.offset, c.cfaOffset);
        EXPECT_EQ(ruleOf(cfi, 14).kind == DwarfFrameOffset, c.lrSaved);
        if (c.lrSaved) {
            EXPECT_EQ(ruleOf(cfi, 14).offset, -4);
        }
    }
    EXPECT_FALSE(cfi.findRules(0x8020));
    EXPECT_FALSE(cfi.findRules(0x7fff));
    EXPECT_EQ(cfi.returnAddressRegister(), 14);
}

TEST(CallFrameInfo, RememberRestoreAndRestoreToTheCiesRule)
{
    // The CIE saves r5 at 3 * -4 = -12, which is what DW_CFA_restore must bring back later.
    Frames f(Bytes().u8(DW_CFA_def_cfa).uleb(13).uleb(0).u8(DW_CFA_offset + 5).uleb(3));
    f.fde(0x100, 0x40, Bytes()
                           .u8(DW_CFA_offset + 4).uleb(2)
                           .u8(DW_CFA_remember_state)
                           .u8(DW_CFA_offset + 4).uleb(5)
                           .u8(DW_CFA_register).uleb(6).uleb(1)
                           .u8(DW_CFA_advance_loc + 1)
                           .u8(DW_CFA_restore_state)
                           .u8(DW_CFA_offset + 5).uleb(9)
                           .u8(DW_CFA_undefined).uleb(8)
                           .u8(DW_CFA_advance_loc + 1)
                           .u8(DW_CFA_restore + 5)
                           .u8(DW_CFA_restore_extended).uleb(4));
    DwarfCallFrameInfo cfi = f.info();
    ASSERT_TRUE(cfi.findRules(0x100));
    // The row at 0x100 shows the state after everything before the first advance: r4 was set to 2
    // * -4 = -8, remembered, then overwritten with 5 * -4 = -20.
    EXPECT_EQ(ruleOf(cfi, 4).offset, -20);
    EXPECT_EQ(ruleOf(cfi, 6).kind, DwarfFrameRegister);
    EXPECT_EQ(ruleOf(cfi, 6).reg, 1u);
    ASSERT_TRUE(cfi.findRules(0x102));
    EXPECT_EQ(ruleOf(cfi, 4).offset, -8);
    // Restoring a state replaces the whole rule set, so r6, set after the remember, disappears
    // instead of keeping its register rule.
    EXPECT_EQ(cfi.rules().count(6), 0u);
    EXPECT_EQ(ruleOf(cfi, 5).offset, -36);
    EXPECT_EQ(ruleOf(cfi, 8).kind, DwarfFrameUndefined);
    ASSERT_TRUE(cfi.findRules(0x104));
    EXPECT_EQ(ruleOf(cfi, 5).kind, DwarfFrameOffset); // the CIE's rule again
    EXPECT_EQ(ruleOf(cfi, 5).offset, -12);
    EXPECT_EQ(ruleOf(cfi, 4).kind, DwarfFrameSameValue); // the CIE set none
}

TEST(CallFrameInfo, OffsetEncodingsAndProducerFactor)
{
    // Signed factored operands are multiplied by the data alignment: -2 gives 8, -3 gives 12 and
    // -1 gives 4. The GNU negative form subtracts, so 2 gives -(2 * -4) = 8. DW_CFA_GNU_args_size
    // changes no rule, but its two-byte operand must be skipped for the following instructions to
    // decode.
    Bytes code = Bytes()
                     .u8(DW_CFA_def_cfa_offset).uleb(4)
                     .u8(DW_CFA_advance_loc + 1)
                     .u8(DW_CFA_def_cfa_sf).uleb(7).sleb(-2)
                     .u8(DW_CFA_advance_loc + 1)
                     .u8(DW_CFA_def_cfa_offset_sf).sleb(-3)
                     .u8(DW_CFA_GNU_args_size).uleb(300)
                     .u8(DW_CFA_offset_extended_sf).uleb(4).sleb(-1)
                     .u8(DW_CFA_GNU_negative_offset_extended).uleb(5).uleb(2);
    Frames f;
    f.fde(0x200, 0x10, code);
    for (bool ads : {false, true}) {
        SCOPED_TRACE(ads);
        DwarfCallFrameInfo cfi = f.info(ads);
        ASSERT_TRUE(cfi.findRules(0x200));
        // Only the plain DW_CFA_def_cfa_offset depends on the flag: operand 4 is an offset of 4
        // bytes, or 4 units of 4 bytes when ads is set. Key -1 holds the CFA rule.
        EXPECT_EQ(ruleOf(cfi, -1).offset, ads ? 16 : 4);
        ASSERT_TRUE(cfi.findRules(0x202));
        EXPECT_EQ(ruleOf(cfi, -1).reg, 7u);
        EXPECT_EQ(ruleOf(cfi, -1).offset, 8);
        ASSERT_TRUE(cfi.findRules(0x204));
        EXPECT_EQ(ruleOf(cfi, -1).offset, 12); // the same sign as DW_CFA_def_cfa_sf
        EXPECT_EQ(ruleOf(cfi, 4).offset, 4);
        EXPECT_EQ(ruleOf(cfi, 5).offset, 8);
    }
}

TEST(CallFrameInfo, UnsupportedOrDamagedInstructionsFailTheSearch)
{
    struct Case
    {
        const char *name;
        Bytes code;
    };
    // These instructions stand before any advance, so even a search for the FDE's first address
    // has to execute them. The hundred remembered states are never restored, which makes the
    // search give up rather than let the saved states grow.
    const Case cases[] = {
        {"expression", Bytes().u8(DW_CFA_expression).uleb(4).uleb(1).u8(DW_OP_lit0)},
        {"def_cfa_expression", Bytes().u8(DW_CFA_def_cfa_expression).uleb(1).u8(DW_OP_lit0)},
        {"val_offset", Bytes().u8(DW_CFA_val_offset).uleb(4).uleb(1)},
        {"unknown code", Bytes().u8(0x20)},
        {"truncated operand", Bytes().u8(DW_CFA_advance_loc4).u8(1)},
        {"endless remembered states", [] {
             Bytes b;
             for (int i = 0; i < 100; ++i)
                 b.u8(DW_CFA_remember_state);
             return b;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Frames f;
        f.fde(0x300, 0x10, c.code);
        DwarfCallFrameInfo cfi = f.info();
        EXPECT_FALSE(cfi.findRules(0x300));
    }
    // A later row is still found when the unsupported instruction lies beyond it.
    Frames later;
    // Two units of 2 bytes put the row change at 0x304. The search for 0x302 stops there and does
    // not reach the expression.
    later.fde(0x300, 0x10, Bytes().u8(DW_CFA_advance_loc + 2).u8(DW_CFA_expression).uleb(4).uleb(0));
    DwarfCallFrameInfo cfi = later.info();
    EXPECT_TRUE(cfi.findRules(0x302));
    EXPECT_FALSE(cfi.findRules(0x304));
}

TEST(CallFrameInfo, FdeAtAddressZeroAndDamagedSectionsAreNeverUsed)
{
    Frames f;
    // 0x10 lies within the first FDE's range, yet that FDE is passed over because it starts at 0.
    // The one behind it must still be found.
    f.fde(0, 0x100, Bytes()).fde(0x100, 0x10, Bytes());
    DwarfCallFrameInfo cfi = f.info();
    EXPECT_FALSE(cfi.findRules(0x10));
    EXPECT_TRUE(cfi.findRules(0x100));

    Frames v3(Bytes().u8(DW_CFA_def_cfa).uleb(13).uleb(0), 3);
    v3.fde(0x400, 4, Bytes());
    DwarfCallFrameInfo cfi3 = v3.info();
    EXPECT_TRUE(cfi3.findRules(0x400));

    // Every prefix of the section and every single inverted byte is tried. Results are ignored,
    // since some damage leaves a usable entry; the point is that the searches return.
    for (std::size_t n = 0; n < f.frame.size(); ++n) {
        for (int variant = 0; variant < 2; ++variant) {
            std::vector<std::uint8_t> bytes = f.frame.data();
            if (variant == 0)
                bytes.resize(n);
            else
                bytes[n] ^= 0xff;
            // The reader gets a bare pointer into bytes, so bytes is declared first and outlives
            // this object.
            DwarfCallFrameInfo damaged(false);
            damaged.setData(ByteReader(bytes.data(), bytes.size()), false);
            for (std::uint32_t a : {0x10u, 0x100u, 0x108u})
                damaged.findRules(a);
        }
    }
    DwarfCallFrameInfo empty(false);
    EXPECT_FALSE(empty.findRules(0x100));
}
