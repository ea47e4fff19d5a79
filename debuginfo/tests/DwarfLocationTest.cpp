// The location-expression machine and location lists.

#include "debuginfo/tests/DwarfTestSupport.h"

#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfLocationExpressionEvaluator.h"

#include <map>

using namespace dwarftest;

namespace {

// Registers r0..r15 hold 0x1000 + 0x100 * n; memory reads give the address plus one.
class TestMachine : public DwarfLocationExpressionEvaluator
{
public:
    TestMachine() : DwarfLocationExpressionEvaluator(false) {}
    std::uint32_t readRegister(std::uint32_t n) override { return 0x1000 + 0x100 * n; }
    std::uint32_t readMemory(std::uint32_t address) override { return address + 1; }
    // Adding the size instead of one makes a sized read distinguishable from a plain one: 0x2000
    // gives 0x2002 for two bytes and 0x2001 for a plain read.
    std::uint32_t readMemorySized(std::uint32_t address, std::uint32_t size) override { return address + size; }
    std::uint32_t programCounter() override { return pc; }
    // Set by a test before a run to choose the entry of a location list.
    std::uint32_t pc = 0;
};

struct Result
{
    bool ok;
    bool isRegister;
    std::uint32_t value;
    std::string printed;
};

// The machine is passed in, not created here, so values pushed beforehand take part in the run and
// leftovers stay for the next one. Messages printed during the evaluation are captured in the
// result.
Result run(TestMachine &m, const Bytes &code, DwarfDebuggingInformationEntry *scope = nullptr)
{
    Result r{};
    r.printed = captureMessages(
        [&] { r.ok = m.evaluate(code.data().data(), static_cast<std::uint32_t>(code.size()), scope, r.isRegister, r.value); });
    return r;
}

} // namespace

TEST(DwarfLocation, OperationsComputeAsTheStandardSays)
{
    struct Case
    {
        const char *name;
        Bytes code;
        std::uint32_t value;
        bool isRegister;
    };
    auto b = [] { return Bytes(); };
    // For binary operations the value pushed first is the left operand: 5 then 3 gives 2. Division
    // is signed and truncates, so 0xf9, which is -7, divided by 2 gives -3; dividing by zero gives
    // 0 without a message. Comparisons are signed too, so 1 >= -1 holds. Jump distances count from
    // the end of the operand: "skip backwards" goes from 0 to 7, back by 7 from 10 to 3, then to
    // 10, the end, which finishes normally.
    const Case cases[] = {
        {"minus", b().u8(DW_OP_lit5).u8(DW_OP_lit3).u8(DW_OP_minus), 2, false},
        {"div", b().u8(DW_OP_lit7).u8(DW_OP_lit2).u8(DW_OP_div), 3, false},
        {"signed div", b().u8(DW_OP_const1s).u8(0xf9).u8(DW_OP_lit2).u8(DW_OP_div), static_cast<std::uint32_t>(-3), false},
        {"div by zero", b().u8(DW_OP_lit7).u8(DW_OP_lit0).u8(DW_OP_div), 0, false},
        {"mod", b().u8(DW_OP_lit7).u8(DW_OP_lit3).u8(DW_OP_mod), 1, false},
        {"lt holds for 1 < 2", b().u8(DW_OP_lit1).u8(DW_OP_lit2).u8(DW_OP_lt), 1, false},
        {"gt fails for 1 > 2", b().u8(DW_OP_lit1).u8(DW_OP_lit2).u8(DW_OP_gt), 0, false},
        {"ge signed", b().u8(DW_OP_lit1).u8(DW_OP_const1s).u8(0xff).u8(DW_OP_ge), 1, false},
        {"le", b().u8(DW_OP_lit2).u8(DW_OP_lit2).u8(DW_OP_le), 1, false},
        {"eq", b().u8(DW_OP_lit2).u8(DW_OP_lit3).u8(DW_OP_eq), 0, false},
        {"ne", b().u8(DW_OP_lit2).u8(DW_OP_lit3).u8(DW_OP_ne), 1, false},
        {"const1s", b().u8(DW_OP_const1s).u8(0xff), 0xffffffff, false},
        {"const1u", b().u8(DW_OP_const1u).u8(0xff), 255, false},
        {"const2s", b().u8(DW_OP_const2s).u16(0x8000), 0xffff8000, false},
        {"const4u then lit1", b().u8(DW_OP_const4u).u32(0x12345678).u8(DW_OP_lit1), 1, false},
        {"constu/consts", b().u8(DW_OP_constu).uleb(1000).u8(DW_OP_consts).sleb(-1000).u8(DW_OP_plus), 0, false},
        {"shra", b().u8(DW_OP_const1s).u8(0x80).u8(DW_OP_lit4).u8(DW_OP_shra), 0xfffffff8, false},
        {"shr", b().u8(DW_OP_const1s).u8(0x80).u8(DW_OP_lit28).u8(DW_OP_shr), 0xf, false},
        {"shl", b().u8(DW_OP_lit3).u8(DW_OP_lit4).u8(DW_OP_shl), 48, false},
        {"abs neg not", b().u8(DW_OP_lit5).u8(DW_OP_neg).u8(DW_OP_abs).u8(DW_OP_not), ~5u, false},
        {"rot", b().u8(DW_OP_lit1).u8(DW_OP_lit2).u8(DW_OP_lit3).u8(DW_OP_rot).u8(DW_OP_drop).u8(DW_OP_drop), 3, false},
        {"swap over pick", b().u8(DW_OP_lit1).u8(DW_OP_lit2).u8(DW_OP_swap).u8(DW_OP_over).u8(DW_OP_pick).u8(1), 1, false},
        {"skip backwards", b().u8(DW_OP_skip).u16(4).u8(DW_OP_lit1).u8(DW_OP_skip).u16(3).u8(DW_OP_skip).u16(0xfff9),
         1, false},
        {"bra with zero falls through", b().u8(DW_OP_lit0).u8(DW_OP_bra).u16(1).u8(DW_OP_lit4), 4, false},
        {"bra taken", b().u8(DW_OP_lit1).u8(DW_OP_bra).u16(1).u8(DW_OP_lit4).u8(DW_OP_lit6), 6, false},
        {"reg3", b().u8(DW_OP_reg0 + 3), 3, true},
        {"regx", b().u8(DW_OP_regx).uleb(40), 40, true},
        {"breg3 4", b().u8(DW_OP_breg0 + 3).sleb(4), 0x1304, false},
        {"bregx", b().u8(DW_OP_bregx).uleb(13).sleb(-8), 0x1d00 - 8, false},
        {"deref", b().u8(DW_OP_addr).u32(0x2000).u8(DW_OP_deref), 0x2001, false},
        {"deref_size", b().u8(DW_OP_addr).u32(0x2000).u8(DW_OP_deref_size).u8(2), 0x2002, false},
        {"nop", b().u8(DW_OP_lit2).u8(DW_OP_nop), 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh machine per case keeps values left on the stack, as in "const4u then lit1", out
        // of the next case.
        TestMachine m;
        Result r = run(m, c.code);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.value, c.value);
        // For a register location the value is the register's number, not its contents.
        EXPECT_EQ(r.isRegister, c.isRegister);
        EXPECT_EQ(r.printed, "");
    }
}

TEST(DwarfLocation, CallerPushesStartValueAndStackShortagesPrint)
{
    TestMachine m;
    // The pushed value is the left operand of the addition, 0x4000 + 12, and taking the result
    // empties the stack again.
    m.push(0x4000);
    Result r = run(m, Bytes().u8(DW_OP_plus_uconst).uleb(12));
    EXPECT_EQ(r.value, 0x400cu);
    EXPECT_EQ(m.stackSize(), 0u);

    // Indices count from 0 at the top, so with two entries 2 is the first one out of range.
    r = run(m, Bytes().u8(DW_OP_lit1).u8(DW_OP_lit2).u8(DW_OP_pick).u8(2));
    EXPECT_EQ(r.printed, "index bigger than number of stack entries\n");
    EXPECT_EQ(r.value, 0u);
    // Without this, values left over from the failed pick would serve as the result of the empty
    // expression below.
    m.clearStack();

    // An empty expression leaves nothing to take as a result, which gives the underflow message
    // and 0.
    r = run(m, Bytes());
    EXPECT_EQ(r.printed, "stack underflow\n");
    EXPECT_EQ(r.value, 0u);
    r = run(m, Bytes().u8(DW_OP_dup));
    EXPECT_EQ(r.printed, "stack empty\n");
}

TEST(DwarfLocation, UnsupportedDamagedAndEndlessExpressionsAreReported)
{
    struct Case
    {
        const char *name;
        Bytes code;
        const char *printed;
    };
    // The cases after the first push a literal beforehand, so that their own message is not
    // followed by "stack underflow". The jump outside aims at 4 + 100 in an expression of 4 bytes.
    // In the endless loop 0xfffd is -3, which leads from offset 4 back to the skip at offset 1, so
    // the evaluation has to limit itself.
    const Case cases[] = {
        {"const8u", Bytes().u8(DW_OP_const8u).u32(1).u32(2), "DW_OP_const8u unsupported opcode\nstack underflow\n"},
        {"xderef", Bytes().u8(DW_OP_lit1).u8(DW_OP_lit2).u8(DW_OP_xderef), "unsupported opcode DW_OP_xderef\n"},
        {"unknown code", Bytes().u8(DW_OP_lit1).u8(0x97), "unsupported opcode 0x97\n"},
        {"truncated operand", Bytes().u8(DW_OP_lit1).u8(DW_OP_const4u).u8(1), "damaged location expression\n"},
        {"jump outside", Bytes().u8(DW_OP_lit1).u8(DW_OP_skip).u16(100), "location expression jumps outside itself\n"},
        {"endless loop", Bytes().u8(DW_OP_lit1).u8(DW_OP_skip).u16(0xfffd), "location expression does not end\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine m;
        Result r = run(m, c.code);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.printed, c.printed);
    }
}

TEST(DwarfLocation, PiecesAreRecordedAndReportedAsUnsupportedLocation)
{
    TestMachine m;
    // This describes a value of 8 bytes split over registers 0 and 1. The run fails as a whole,
    // but the pieces stay available in the machine, in the order they were given.
    Result r = run(m, Bytes().u8(DW_OP_reg0).u8(DW_OP_piece).uleb(4).u8(DW_OP_reg0 + 1).u8(DW_OP_piece).uleb(4));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.printed, "unsupported location: DW_OP_piece\n");
    ASSERT_EQ(m.pieces().size(), 2u);
    EXPECT_TRUE(m.pieces()[0].isRegister);
    EXPECT_EQ(m.pieces()[1].value, 1u);
    EXPECT_EQ(m.pieces()[1].size, 4u);
    EXPECT_TRUE(r.isRegister);
    EXPECT_EQ(r.value, 0u);
}

namespace {

// A unit (low_pc 0x8000) with a function whose frame base is given by `frameBase` (a block) or by a
// location list at .debug_loc offset 0.
struct FrameImage
{
    // The members are destroyed in reverse order, so dwarf goes before the image it was loaded
    // from. The function entry belongs to dwarf and is valid only as long as this object.
    Image image;
    std::unique_ptr<DwarfInformation> dwarf;
    DwarfDebuggingInformationEntry *function = nullptr;

    explicit FrameImage(const Bytes *frameBase)
    {
        abbreviation(image.abbrev, 1, DW_TAG_compile_unit, true, {{DW_AT_low_pc, DW_FORM_addr}});
        // The form decides how the attribute is read: a block holds the expression itself, a
        // 4-byte constant is an offset into .debug_loc. The entry written below must use the
        // matching layout.
        abbreviation(image.abbrev, 2, DW_TAG_subprogram, false,
                     {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_addr},
                      frameBase ? std::pair<std::uint32_t, std::uint32_t>{DW_AT_frame_base, DW_FORM_block1}
                                : std::pair<std::uint32_t, std::uint32_t>{DW_AT_frame_base, DW_FORM_data4}});
        image.abbrev.u8(0);
        UnitWriter unit(image.info, 0);
        image.info.uleb(1).u32(0x8000).uleb(2).str("f").u32(0x8000).u32(0x8040);
        if (frameBase)
            image.info.u8(static_cast<std::uint32_t>(frameBase->size())).raw(frameBase->data());
        else
            image.info.u32(0);
        // Ends the children of the unit; the function's abbreviation has none, so it needs no end
        // mark.
        image.info.u8(0);
        unit.end();
        // Unit-relative ranges: [0, 4) r13 (0x1d00), then a base selection to 0x8010 and [0x8010, 0x8040) r7 + 8.
        image.withLoc = true;
        // Each expression is preceded by its 16-bit length, here 2 for an opcode and a one-byte
        // operand. The pair starting with 0xffffffff is no range but sets the base for the ranges
        // after it, so 0 to 0x30 then means 0x8010 to 0x8040. A pair of zeros ends the list.
        image.loc.u32(0).u32(4).u16(2).u8(DW_OP_breg0 + 13).u8(0)
            .u32(0xffffffff).u32(0x8010).u32(0).u32(0x30).u16(2).u8(DW_OP_breg0 + 7).sleb(8)
            .u32(0).u32(0);
        dwarf = image.load();
        function = dwarf->units().at(0)->subprograms().at(0);
    }
};

} // namespace

TEST(DwarfLocation, FbregUsesTheScopesFrameBaseBlockOrList)
{
    Bytes base;
    base.u8(DW_OP_breg0 + 13).sleb(0);
    FrameImage block(&base);
    TestMachine m;
    Result r = run(m, Bytes().u8(DW_OP_fbreg).sleb(-8), block.function);
    EXPECT_TRUE(r.ok);
    // The frame base is r13 + 0 = 0x1d00, to which DW_OP_fbreg adds its own offset of -8.
    EXPECT_EQ(r.value, 0x1d00u - 8);
    EXPECT_EQ(m.scope(), nullptr); // restored after the run

    Bytes regBase;
    regBase.u8(DW_OP_reg0 + 7);
    FrameImage registerBase(&regBase);
    r = run(m, Bytes().u8(DW_OP_fbreg).sleb(4), registerBase.function);
    // A frame base that names a register stands for that register's contents, here r7 with 0x1700.
    EXPECT_EQ(r.value, 0x1700u + 4);

    FrameImage list(nullptr);
    struct Case
    {
        std::uint32_t pc;
        bool found;
        std::uint32_t value;
    };
    // Range ends are exclusive: 0x8003 is in the first range and 0x8004 in none. From 0x8010 on
    // the base is 0x1700 + 8 = 0x1708.
    for (const Case &c : {Case{0x8000, true, 0x1d00 - 8}, Case{0x8003, true, 0x1d00 - 8}, Case{0x8004, false, 0},
                          Case{0x8010, true, 0x1708 - 8}, Case{0x803f, true, 0x1708 - 8}, Case{0x8040, false, 0}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pc);
        // Both the list lookup and the run below ask the machine for its program counter, so it is
        // set before either.
        m.pc = c.pc;
        DwarfAttributeValue v;
        ASSERT_TRUE(list.function->attribute(DW_AT_frame_base, v, false));
        std::uint32_t length = 0;
        EXPECT_EQ(m.locationExpression(list.function, v, length) != nullptr, c.found);
        r = run(m, Bytes().u8(DW_OP_fbreg).sleb(-8), list.function);
        // Where no range covers the program counter the frame base counts as 0, leaving just the
        // offset -8.
        EXPECT_EQ(r.value, c.found ? c.value : 0u - 8);
    }
    std::uint32_t length = 0;
    // Offset 1000 lies beyond the 40 bytes of the section, and the lookup must report no
    // expression.
    EXPECT_EQ(list.dwarf->locationLists().find(1000, 0, length), nullptr);
}
