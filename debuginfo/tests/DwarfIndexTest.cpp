// Address-range and public-name tables, qualified names and scopes over hand-made sections.

#include "debuginfo/tests/DwarfTestSupport.h"

#include "debuginfo/DwarfCompilationUnit.h"

using namespace dwarftest;

namespace {

void arangeSet(Bytes &b, std::uint32_t unitOffset, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> tuples)
{
    std::size_t at = b.size();
    // The header fields take 12 bytes; the extra u32 pads them to 16, as tuples of two 4-byte
    // values start at a multiple of 8 from the set's beginning. The first u32 is the length,
    // patched below without its own four bytes.
    b.u32(0).u16(2).u32(unitOffset).u8(4).u8(0).u32(0);
    for (const auto &t : tuples)
        b.u32(t.first).u32(t.second);
    // A pair of zeros ends the set.
    b.u32(0).u32(0);
    b.patch32(at, static_cast<std::uint32_t>(b.size() - at - 4));
}

// Abbreviations 2.. for the entries of the tests below.
enum { Function = 2, Namespace, Structure, MemberDeclaration, Definition, Variable, Block, Parameter, DeclaredFunction };

void indexAbbreviations(Bytes &abbrev)
{
    // The boolean tells whether entries of this abbreviation have children. Where it is true,
    // indexImage() must close the entry's child list with a u8(0), even when the list is empty;
    // changing it here shifts the whole tree there.
    abbreviation(abbrev, Function, DW_TAG_subprogram, true,
                 {{DW_AT_name, DW_FORM_string}, {DW_AT_external, DW_FORM_flag}, {DW_AT_low_pc, DW_FORM_addr},
                  {DW_AT_high_pc, DW_FORM_addr}});
    abbreviation(abbrev, Namespace, DW_TAG_namespace, true, {{DW_AT_name, DW_FORM_string}});
    abbreviation(abbrev, Structure, DW_TAG_structure_type, true, {{DW_AT_name, DW_FORM_string}});
    abbreviation(abbrev, MemberDeclaration, DW_TAG_subprogram, false,
                 {{DW_AT_name, DW_FORM_string}, {DW_AT_external, DW_FORM_flag}, {DW_AT_declaration, DW_FORM_flag}});
    abbreviation(abbrev, Definition, DW_TAG_subprogram, true,
                 {{DW_AT_specification, DW_FORM_ref4}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_addr}});
    abbreviation(abbrev, Variable, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_external, DW_FORM_flag}});
    abbreviation(abbrev, Block, DW_TAG_lexical_block, true, {{DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_addr}});
    abbreviation(abbrev, Parameter, DW_TAG_formal_parameter, false, {{DW_AT_name, DW_FORM_string}});
    abbreviation(abbrev, DeclaredFunction, DW_TAG_subprogram, false,
                 {{DW_AT_name, DW_FORM_string}, {DW_AT_declaration, DW_FORM_flag}});
}

// namespace outer { namespace inner { struct S { void m(); }; int f() { ... } } } and S::m defined
// outside the namespaces, plus globals and scopes of `scoped` at 0x300..0x340.
Image indexImage()
{
    Image image;
    compileUnit(image, "/cu", [&](Bytes &b) {
        // The entry codes used below must all be in the abbreviation table, whose closing 0 is
        // added only after the unit has been written.
        indexAbbreviations(image.abbrev);
        b.uleb(Variable).str("early").u8(1);
        b.uleb(DeclaredFunction).str("declared").u8(1); // a declaration does not end the walk
        b.uleb(Namespace).str("outer");
        b.uleb(Namespace).str("inner");
        b.uleb(Function).str("f").u8(1).u32(0x100).u32(0x120).u8(0);
        b.uleb(Structure).str("S");
        // DW_FORM_ref4 counts from the start of the unit. The current size serves as that offset
        // because this is the first unit, so the declaration's position must be taken just before
        // it is written.
        std::uint32_t member = static_cast<std::uint32_t>(b.size());
        b.uleb(MemberDeclaration).str("m").u8(1).u8(1);
        b.u8(0).u8(0).u8(0); // S, inner, outer
        b.uleb(Definition).u32(member).u32(0x200).u32(0x220).u8(0);
        b.uleb(Function).str("scoped").u8(1).u32(0x300).u32(0x340);
        // The 0 after each variable's name is its external flag, not the end of a child list. This
        // "early" shares its name with the unit's variable in order to hide it.
        b.uleb(Parameter).str("p").uleb(Variable).str("x").u8(0).uleb(Variable).str("early").u8(0);
        b.uleb(Block).u32(0x310).u32(0x330).uleb(Variable).str("x").u8(0);
        // The first 0 is the flag of "deep", the second closes the inner block. The next two lines
        // close the outer block and the function.
        b.uleb(Block).u32(0x318).u32(0x320).uleb(Variable).str("deep").u8(0).u8(0);
        b.u8(0);
        b.u8(0);
        b.uleb(Variable).str("late").u8(1);
    });
    image.abbrev.u8(0);
    return image;
}

std::vector<std::string> names(const std::vector<DwarfDebuggingInformationEntry *> &list)
{
    // Order is kept, so comparing with a list of names also checks the order in which entries were
    // collected.
    std::vector<std::string> out;
    for (auto *e : list)
        out.push_back(e->name());
    return out;
}

} // namespace

TEST(DwarfIndex, AddressRangesSkipTuplesAtZeroAndScaleForTheRvctProducer)
{
    Bytes aranges;
    arangeSet(aranges, 0, {{0, 0x40}, {0x100, 0x20}, {0x300, 0}});
    arangeSet(aranges, 0x80, {{0x200, 0x10}});
    for (bool rvct : {false, true}) {
        DwarfAddressRangeTable table;
        table.read(rvct, aranges.reader());
        // Of the four tuples, the one at address 0 and the one of length 0 are dropped.
        ASSERT_EQ(table.ranges().size(), 2u);
        EXPECT_EQ(table.find(0x10), nullptr);
        ASSERT_NE(table.find(0x11f), nullptr);
        EXPECT_EQ(table.find(0x11f)->unitOffset, 0u);
        // With rvct set, lengths count four times as much: 0x20 becomes 0x80, so the range from
        // 0x100 reaches 0x17f and takes in 0x120. Otherwise 0x11f is its last address. In the same
        // way 0x10 becomes 0x40 for the second set.
        EXPECT_EQ(table.find(0x120) != nullptr, rvct);
        ASSERT_NE(table.find(0x200), nullptr);
        EXPECT_EQ(table.find(0x200)->unitOffset, 0x80u);
        EXPECT_EQ(table.find(0x20f)->length, rvct ? 0x40u : 0x10u);
    }
    // Cutting the section at any point must neither break the reading nor produce more ranges than
    // the full section holds.
    for (std::size_t n = 0; n < aranges.size(); ++n) {
        DwarfAddressRangeTable table;
        table.read(false, ByteReader(aranges.data().data(), n));
        EXPECT_LE(table.ranges().size(), 2u);
    }
}

TEST(DwarfIndex, RvctProducerIsRecognisedOnlyAtTheStartOfComment)
{
    for (const char *comment : {"ARM Linker, RVCT3.1 [Build 569]", "GCC: ARM Linker, RVCT3.1"}) {
        Image image;
        compileUnit(image, "/cu", [](Bytes &) {});
        image.abbrev.u8(0);
        image.comment.str(comment);
        image.withAranges = true;
        arangeSet(image.aranges, 0, {{0x100, 0x10}});
        auto dwarf = image.load();
        // The range 0x100 + 0x10 contains 0x120 only when scaled to 0x40, so the lookup shows
        // whether the producer was recognised. Just the first of the two strings begins with the
        // name looked for.
        EXPECT_EQ(dwarf->addressRanges().find(0x120) != nullptr, comment[0] == 'A') << comment;
    }
}

TEST(DwarfIndex, PublicNamesReadFromTheSection)
{
    Image image = indexImage();
    image.withPubnames = true;
    // The set's length covers "zzz" as well, so it is the zero entry offset that stops the reading
    // there, not the end of the set. The second set must still be read.
    std::size_t at = image.pubnames.size();
    image.pubnames.u32(0).u16(2).u32(0).u32(static_cast<std::uint32_t>(image.info.size()));
    image.pubnames.u32(0).str("zzz"); // entry offset 0 ends the set: nothing after it counts
    image.pubnames.patch32(at, static_cast<std::uint32_t>(image.pubnames.size() - at - 4));
    std::size_t second = image.pubnames.size();
    DwarfDebuggingInformationEntry *f = nullptr;
    {
        // The offset of f is known only once a unit has been parsed, so a second image with
        // identical contents is loaded to look it up. The entry belongs to probe, which ends with
        // this block; f must not be used after it.
        Image probeImage = indexImage();
        auto probe = probeImage.load();
        f = probe->units()[0]->subprogramAt(0x100);
        image.pubnames.u32(0).u16(2).u32(0).u32(0).u32(f->offset()).str("outer::inner::f").u32(0);
    }
    image.pubnames.patch32(second, static_cast<std::uint32_t>(image.pubnames.size() - second - 4));
    auto dwarf = image.load();
    ASSERT_EQ(dwarf->publicNames().names().size(), 1u);
    DwarfDebuggingInformationEntry *found = dwarf->entryForName({"outer", "inner", "f"});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->lowPc(), 0x100u);
    // With a public-names section the name must match in full. The next test has no such section,
    // and there the bare "f" is found.
    EXPECT_EQ(dwarf->entryForName({"f"}), nullptr);
}

TEST(DwarfIndex, QualifiedNamesThroughNamespacesNotClasses)
{
    Image image = indexImage();
    auto dwarf = image.load();
    DwarfDebuggingInformationEntry *f = dwarf->entryForName({"outer", "inner", "f"});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lowPc(), 0x100u);
    // A path that leaves out the outermost namespace does not match, although a single unqualified
    // name does.
    EXPECT_EQ(dwarf->entryForName({"inner", "f"}), nullptr);
    EXPECT_EQ(dwarf->entryForName({"f"}), f);
    // A member defined outside its class is qualified by the namespaces around the class only.
    DwarfDebuggingInformationEntry *m = dwarf->entryForName({"outer", "inner", "m"});
    ASSERT_NE(m, nullptr);
    // The definition carries no name of its own; it comes from the declaration that
    // DW_AT_specification refers to.
    EXPECT_STREQ(m->name(), "m");
    EXPECT_EQ(dwarf->entryForName({"outer", "inner", "S", "m"}), nullptr);
    QString name, returnType;
    Path file;
    int line = 0;
    std::uint32_t start, end;
    // One line record at 0x200 is added by hand. Of the two lineRangeAt() calls below, 0x210 lies
    // after it and 0x1ff before it.
    dwarf->sourceAddressMap().addLine(Path("/cu/x.c"), 4, 0x200);
    ASSERT_TRUE(dwarf->functionAt(0x204, name, returnType, file, line, start, end));
    // Here the class does appear in the name while the namespaces do not. An entry without a type
    // is reported as returning void.
    EXPECT_EQ(name, "S::m");
    EXPECT_EQ(returnType, "void");
    EXPECT_EQ(start, 0x200u);
    EXPECT_EQ(end, 0x220u);
    EXPECT_TRUE(dwarf->lineRangeAt(0x210, start, end));
    EXPECT_FALSE(dwarf->lineRangeAt(0x1ff, start, end));
}

TEST(DwarfIndex, UnitRangeWithoutArangesSpansItsFunctions)
{
    Image image = indexImage();
    auto dwarf = image.load();
    ASSERT_EQ(dwarf->addressRanges().ranges().size(), 1u);
    const DwarfAddressRange *r = dwarf->addressRanges().ranges()[0];
    EXPECT_EQ(r->start, 0x100u); // declarations without code do not pull the start to 0
    // The span runs from the lowest low_pc to the highest high_pc and includes the latter: 0x340 -
    // 0x100 + 1 = 0x241. Functions themselves end before their high_pc, so 0x340 is in the unit's
    // range but in no function, and 0x150 falls into the gap between two functions.
    EXPECT_EQ(r->length, 0x340u - 0x100 + 1);
    EXPECT_NE(dwarf->addressRanges().find(0x340), nullptr);
    EXPECT_EQ(dwarf->subprogramAt(0x340), nullptr);
    EXPECT_EQ(dwarf->subprogramAt(0x150), nullptr);
    EXPECT_STREQ(dwarf->subprogramAt(0x33f)->name(), "scoped");
}

TEST(DwarfIndex, ScopeIsTheInnermostBlockAndInnerNamesHideOuterOnes)
{
    Image image = indexImage();
    auto dwarf = image.load();
    struct Case
    {
        std::uint32_t address;
        std::uint32_t scopeLow;
        std::vector<std::string> visible;
    };
    // Names are expected from the innermost scope outwards, in entry order within a scope. At
    // 0x312 the block's x comes first and hides the function's x; at 0x318 "deep" is added in
    // front.
    const Case cases[] = {
        {0x300, 0x300, {"p", "x", "early"}},
        {0x312, 0x310, {"x", "p", "early"}},
        {0x318, 0x318, {"deep", "x", "p", "early"}},
        {0x320, 0x310, {"x", "p", "early"}}, // the inner block's high_pc
        {0x330, 0x300, {"p", "x", "early"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        DwarfScope scope(dwarf.get());
        ASSERT_TRUE(scope.find(c.address));
        EXPECT_EQ(scope.scope()->lowPc(), c.scopeLow);
        std::vector<DwarfDebuggingInformationEntry *> list;
        scope.addVisibleVariables(list);
        // The unit's "early" is hidden by the function's; "late" follows the first definition.
        EXPECT_EQ(names(list), c.visible);
        list.clear();
        scope.addParameters(list);
        // Parameters come from the enclosing function, even when the scope found is a nested
        // block.
        EXPECT_EQ(names(list), std::vector<std::string>{"p"});
    }
    DwarfScope none(dwarf.get());
    EXPECT_FALSE(none.find(0x50));
}

TEST(DwarfIndex, EntriesByDeclarationPositionAndTypesByName)
{
    Image image;
    compileUnit(image, "/cu", [&](Bytes &b) {
        abbreviation(image.abbrev, 2, DW_TAG_variable, false,
                     {{DW_AT_name, DW_FORM_string}, {DW_AT_decl_file, DW_FORM_data1}, {DW_AT_decl_line, DW_FORM_data1}});
        abbreviation(image.abbrev, 3, DW_TAG_structure_type, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_declaration, DW_FORM_flag}});
        abbreviation(image.abbrev, 4, DW_TAG_structure_type, false, {{DW_AT_name, DW_FORM_string}});
        abbreviation(image.abbrev, 5, DW_TAG_typedef, false, {{DW_AT_name, DW_FORM_string}});
        b.uleb(2).str("v").u8(1).u8(3).uleb(2).str("v").u8(1).u8(9);
        b.uleb(3).str("T").u8(1).uleb(4).str("T").uleb(5).str("word");
    });
    image.abbrev.u8(0);
    // File number 1 is resolved through this table: a.c with directory 0 lies in the unit's own
    // directory, which gives /cu/a.c.
    std::size_t start = beginLineProgram(image.line, {}, {{"a.c", 0}});
    finishLineProgram(image.line, start);
    auto dwarf = image.load();
    DwarfDebuggingInformationEntry *v9 = dwarf->entryNamedAt("v", Path("/cu/a.c"), 9);
    ASSERT_NE(v9, nullptr);
    EXPECT_NE(v9, dwarf->entryNamedAt("v", Path("/cu/a.c"), 3));
    EXPECT_EQ(dwarf->entryNamedAt("v", Path("/cu/a.c"), 4), nullptr);
    EXPECT_EQ(dwarf->entryNamedAt("v", Path("/cu/b.c"), 9), nullptr);
    DwarfDebuggingInformationEntry *t = dwarf->typeNamed("T");
    ASSERT_NE(t, nullptr);
    DwarfAttributeValue v;
    // The declaration of T comes first in the unit, so finding the entry without DW_AT_declaration
    // shows that a full definition is preferred.
    EXPECT_FALSE(t->attribute(DW_AT_declaration, v, false));
    EXPECT_EQ(dwarf->typeNamed("word")->tag(), DW_TAG_typedef);
    // A variable's name does not count as a type name.
    EXPECT_EQ(dwarf->typeNamed("v"), nullptr);
}
