// Units, abbreviations, entries and attribute lookup over hand-made .debug_info and .debug_abbrev.

#include "debuginfo/tests/DwarfTestSupport.h"

#include "debuginfo/DwarfCompilationUnit.h"

using namespace dwarftest;

namespace {

// These codes count up from 0x2100, inside DWARF's user range of 0x2000 to 0x3fff, so none
// collides with a standard attribute. Each must stay distinct, because the test finds a value by
// its attribute code alone.
enum : std::uint32_t {
    AtA = 0x2100, AtB, AtC, AtD, AtE, AtF, AtG, AtH, AtI, AtJ, AtK, AtL, AtM
};

} // namespace

// One compile-unit entry carries fourteen attributes, and the table of cases states what the
// decoder must make of each. Another form therefore needs three edits that agree: the
// abbreviation, the written value and a case.
TEST(DwarfReader, AttributeFormsDecodeWithTheirClassValueAndData)
{
    Image image;
    // "main" sits at offset 0 and "other" at 5, so the section is 11 bytes long and the offset
    // 1000 written for AtB lies far outside it.
    image.str.str("main").str("other");
    abbreviation(image.abbrev, 1, DW_TAG_compile_unit, false,
                 {{DW_AT_name, DW_FORM_string}, {AtA, DW_FORM_strp}, {AtB, DW_FORM_strp}, {AtC, DW_FORM_data1},
                  {AtD, DW_FORM_data2}, {AtE, DW_FORM_data4}, {AtF, DW_FORM_sdata}, {AtG, DW_FORM_udata},
                  {AtH, DW_FORM_block1}, {AtI, DW_FORM_flag}, {AtJ, DW_FORM_addr}, {AtK, DW_FORM_indirect},
                  {AtL, DW_FORM_data8}, {AtM, DW_FORM_block}});
    UnitWriter unit(image.info, 0);
    // Entry data has no tags or separators, so the values must follow the abbreviation's order
    // exactly after its code 1. This line runs from DW_AT_name to AtG; a value of the wrong width
    // would shift all the later ones.
    image.info.uleb(1).str("main").u32(0).u32(1000).u8(0xfe).u16(0x1234).u32(0xdeadbeef).sleb(-3).uleb(300);
    // The block is a length byte of 3 and then its three bytes. The indirect value first names its
    // real form as a ULEB and only then holds the two bytes of 77.
    image.info.u8(3).u8(1).u8(2).u8(3).u8(1).u32(0x8000).uleb(DW_FORM_data2).u16(77);
    // The eight bytes of data8 are written as two words. The general block that follows has a ULEB
    // length of 2 and two bytes.
    image.info.u32(1).u32(2).uleb(2).u8(9).u8(8);
    unit.end();
    auto dwarf = image.load();
    ASSERT_EQ(dwarf->units().size(), 1u);
    DwarfDebuggingInformationEntry *e = dwarf->units()[0]->entries();
    ASSERT_NE(e, nullptr);

    struct Case
    {
        std::uint32_t attribute;
        DwarfAttributeClass cls;
        std::uint32_t value;
        bool hasData;
    };
    // For strings and blocks the value is the length of the data, for constants the number itself.
    // The signed -3 is compared as its 32-bit pattern 0xfffffffd, and data8 is expected as a block
    // of 8 bytes rather than a constant.
    const Case cases[] = {
        {DW_AT_name, DwarfAttributeClass::String, 5, true}, // DW_FORM_string counts the NUL
        {AtA, DwarfAttributeClass::String, 4, true},        // DW_FORM_strp does not
        {AtB, DwarfAttributeClass::String, 0, false},       // offset beyond .debug_str
        {AtC, DwarfAttributeClass::Constant, 0xfe, false},
        {AtD, DwarfAttributeClass::Constant, 0x1234, false},
        {AtE, DwarfAttributeClass::Constant, 0xdeadbeef, false},
        {AtF, DwarfAttributeClass::SignedConstant, static_cast<std::uint32_t>(-3), false},
        {AtG, DwarfAttributeClass::Constant, 300, false},
        {AtH, DwarfAttributeClass::Block, 3, true},
        {AtI, DwarfAttributeClass::Constant, 1, false},
        {AtJ, DwarfAttributeClass::Constant, 0x8000, false},
        {AtK, DwarfAttributeClass::Constant, 77, false},
        {AtL, DwarfAttributeClass::Block, 8, true},
        {AtM, DwarfAttributeClass::Block, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "attribute 0x" << std::hex << c.attribute);
        DwarfAttributeValue v;
        ASSERT_TRUE(e->ownAttribute(c.attribute, v));
        EXPECT_EQ(v.cls, c.cls);
        EXPECT_EQ(v.value, c.value);
        EXPECT_EQ(v.data != nullptr, c.hasData);
    }
    DwarfAttributeValue v;
    // The form reported for AtK is the one read from the entry data, not the DW_FORM_indirect of
    // the abbreviation.
    e->ownAttribute(AtK, v);
    EXPECT_EQ(v.form, DW_FORM_data2);
    e->ownAttribute(AtA, v);
    EXPECT_STREQ(v.string(), "main");
    EXPECT_STREQ(e->name(), "main");
    EXPECT_FALSE(e->ownAttribute(DW_AT_type, v));
}

TEST(DwarfReader, NameComesThroughSpecificationElseEmpty)
{
    Image image;
    // The callback writes the children of the unit. The compile-unit entry comes before them and
    // takes index 0 of the entry table, so the children are entries 1 to 4.
    compileUnit(image, "/cu", [&](Bytes &b) {
        abbreviation(image.abbrev, 2, DW_TAG_subprogram, false, {{DW_AT_name, DW_FORM_strp}, {DW_AT_declaration, DW_FORM_flag}});
        abbreviation(image.abbrev, 3, DW_TAG_subprogram, false, {{DW_AT_specification, DW_FORM_ref4}, {DW_AT_low_pc, DW_FORM_addr}});
        abbreviation(image.abbrev, 4, DW_TAG_variable, false, {{DW_AT_decl_line, DW_FORM_data1}});
        abbreviation(image.abbrev, 5, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_strp}});
        // DW_FORM_ref4 counts from the start of the unit's header, so the size at this moment is
        // the offset of the declaration about to be written. Taken one line later, it would be the
        // offset of the definition, which would then refer to itself.
        std::uint32_t declaration = static_cast<std::uint32_t>(b.size());
        b.uleb(2).u32(0).u8(1);
        b.uleb(3).u32(declaration).u32(0x100);
        b.uleb(4).u8(3);
        b.uleb(5).u32(5000);
    });
    // The zero code ends the abbreviation table, so it has to wait until the callback has added
    // its abbreviations.
    image.abbrev.u8(0);
    image.str.str("declared");
    auto dwarf = image.load();
    DwarfCompilationUnit *unit = dwarf->units().at(0);
    const auto &entries = unit->entryTable();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_STREQ(entries[2]->name(), "declared");
    EXPECT_EQ(entries[2]->declarationEntry(), entries[1]);
    EXPECT_STREQ(entries[3]->name(), "");
    EXPECT_STREQ(entries[4]->name(), ""); // DW_FORM_strp beyond .debug_str
    DwarfAttributeValue v;
    // The specification is followed even with the search through the parents switched off, while
    // ownAttribute looks no further than the entry itself.
    EXPECT_TRUE(entries[2]->attribute(DW_AT_declaration, v, false));
    EXPECT_FALSE(entries[2]->ownAttribute(DW_AT_declaration, v));
    // Through the parents: the unit's own name.
    EXPECT_TRUE(entries[3]->attribute(DW_AT_comp_dir, v, true));
    EXPECT_STREQ(v.string(), "/cu");
    EXPECT_FALSE(entries[3]->attribute(DW_AT_comp_dir, v, false));
}

// DW_FORM_ref_addr counts from the start of .debug_info, not of the unit, so it can lead into
// another unit. The target is the second child there, so landing on the unit's start or its first
// child would show as a wrong name.
TEST(DwarfReader, RefAddrIntoTheMiddleOfTheLastUnitResolves)
{
    Image image;
    abbreviation(image.abbrev, 1, DW_TAG_compile_unit, true, {});
    abbreviation(image.abbrev, 2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref_addr}});
    abbreviation(image.abbrev, 3, DW_TAG_base_type, false, {{DW_AT_name, DW_FORM_string}});
    image.abbrev.u8(0);
    UnitWriter first(image.info, 0);
    // Position of the reference value: past the unit's code, the variable's code and "v" with its
    // NUL. After an 11-byte header that is 11 + 4 = 15. It is worked out before the entries are
    // written, since it starts from the current size.
    std::size_t typeRefAt = image.info.size() + 1 + 1 + 2;
    image.info.uleb(1).uleb(2).str("v").u32(0).u8(0);
    first.end();
    UnitWriter second(image.info, 0);
    image.info.uleb(1).uleb(3).str("char");
    // The first unit takes 20 bytes, the second one's header and unit code reach 32, and the
    // "char" entry needs 6, so "int" starts at 38.
    std::uint32_t typeOffset = static_cast<std::uint32_t>(image.info.size());
    image.info.uleb(3).str("int").u8(0);
    second.end();
    // The reference was written as a zero placeholder, because the offset of "int" is known only
    // after the second unit is laid out.
    image.info.patch32(typeRefAt, typeOffset);

    auto dwarf = image.load();
    ASSERT_EQ(dwarf->units().size(), 2u);
    DwarfDebuggingInformationEntry *v = dwarf->units()[0]->entries()->firstChild();
    DwarfAttributeValue type;
    ASSERT_TRUE(v->attribute(DW_AT_type, type, false));
    DwarfDebuggingInformationEntry *t = type.referencedEntry(dwarf.get());
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name(), "int");
    EXPECT_EQ(dwarf->entryAtInfoOffset(typeOffset), t);
    // Only the exact start of an entry matches. One byte further lies the "i" of "int", inside the
    // entry.
    EXPECT_EQ(dwarf->entryAtInfoOffset(typeOffset + 1), nullptr);
}

TEST(DwarfReader, MissingAbbreviationIsReportedAndDecodingResynchronises)
{
    Image image;
    compileUnit(image, "/cu", [&](Bytes &b) {
        abbreviation(image.abbrev, 2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}});
        b.uleb(2).str("before");
        // 0x55 is below 0x80 and so is a complete one-byte ULEB code. The byte after it is the
        // valid code 2, where decoding can pick up again without losing "after".
        b.u8(0x55); // no abbreviation has this code
        b.uleb(2).str("after");
    });
    image.abbrev.u8(0);
    std::unique_ptr<DwarfInformation> dwarf;
    // The result is assigned to a variable outside the callback so that it outlives the capture.
    // The message arrives during load, which decodes the tree here.
    std::string out = captureMessages([&] { dwarf = image.load(); });
    EXPECT_NE(out.find("what is happening couldn't find abbrev 0x55 offset 0x"), std::string::npos) << out;
    const auto &vars = dwarf->units()[0]->variables();
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_STREQ(vars[0]->name(), "before");
    EXPECT_STREQ(vars[1]->name(), "after");
    // The unknown code leaves no entry in the sibling chain either.
    EXPECT_EQ(vars[0]->nextSibling(), vars[1]);
}

// Only the pair of two zeros ends an attribute list. A pair with a single zero is dropped from the
// abbreviation and takes no bytes from the entry data.
TEST(DwarfReader, AbbreviationPairsWithOneZeroAreSkipped)
{
    Image image;
    abbreviation(image.abbrev, 1, DW_TAG_compile_unit, false,
                 {{DW_AT_name, DW_FORM_string}, {0, DW_FORM_data1}, {DW_AT_byte_size, 0}, {DW_AT_decl_line, DW_FORM_data1}});
    image.abbrev.u8(0);
    UnitWriter unit(image.info, 0);
    // There is data for the two real attributes only, "n" and 7. If the pair with attribute 0 were
    // kept, it would take the 7 and leave nothing for DW_AT_decl_line.
    image.info.uleb(1).str("n").u8(7);
    unit.end();
    auto dwarf = image.load();
    const DwarfAbbreviation *a = dwarf->units().at(0)->findAbbreviation(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->attributes.size(), 2u);
    DwarfAttributeValue v;
    ASSERT_TRUE(dwarf->units()[0]->entries()->attribute(DW_AT_decl_line, v, false));
    EXPECT_EQ(v.value, 7u);
}

TEST(DwarfReader, UnitsOfOtherVersionsAreSkippedByLengthWithOneWarningForAll)
{
    Image image;
    abbreviation(image.abbrev, 1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}});
    // These forms differ in how much data they take: flag_present has none, exprloc starts with a
    // ULEB length, and sec_offset is four bytes in 32-bit DWARF.
    abbreviation(image.abbrev, 2, DW_TAG_subprogram, false,
                 {{DW_AT_name, DW_FORM_string}, {DW_AT_external, DW_FORM_flag_present}, {DW_AT_low_pc, DW_FORM_addr},
                  {DW_AT_high_pc, DW_FORM_data4}, {DW_AT_frame_base, DW_FORM_exprloc}, {DW_AT_sibling, DW_FORM_sec_offset}});
    image.abbrev.u8(0);
    // Version 5 has another header layout; its bytes must not be read as version 2.
    auto version5 = [&] {
        std::size_t v5 = image.info.size();
        // In version 5 a unit type and the address size stand before the abbreviation offset. Read
        // with the older layout, the bytes 1, 4, 0, 0 would be taken for that offset.
        image.info.u32(0).u16(5).u8(1).u8(4).u32(0).uleb(1).str("five").u8(0);
        // The length leaves out its own four bytes: the unit is 19 bytes long, so 15 is stored.
        // The reader needs just this number to step over the unit.
        image.info.patch32(v5, static_cast<std::uint32_t>(image.info.size() - v5 - 4));
    };
    version5();
    // A version 5 unit stands before, between and after the readable ones, four in all. A wrong
    // step over any of the first three would lose the unit behind it.
    for (unsigned version : {2u, 3u, 4u}) {
        UnitWriter unit(image.info, 0, version);
        image.info.uleb(1).str(version == 4 ? "four" : "older");
        // The values follow abbreviation 2, and no byte stands for DW_AT_external. The 1 before
        // the opcode is the length of the exprloc, and the last word is the sibling offset.
        if (version == 4)
            image.info.uleb(2).str("f").u32(0x1000).u32(0x20).uleb(1).u8(DW_OP_reg0 + 13).u32(0);
        image.info.u8(0);
        unit.end();
        version5();
    }
    std::unique_ptr<DwarfInformation> dwarf;
    std::string out = captureMessages([&] { dwarf = image.load(); });
    // one line for the section, however many units it skips
    EXPECT_EQ(out, "DWARF: 4 units of versions other than 2 to 4 skipped\n");
    ASSERT_EQ(dwarf->units().size(), 3u);
    // Skipped units leave no gaps in the list, so index 2 is the version 4 unit.
    EXPECT_EQ(dwarf->units()[2]->version(), 4u);
    DwarfDebuggingInformationEntry *f = dwarf->units()[2]->entries()->firstChild();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lowPc(), 0x1000u);
    EXPECT_EQ(f->highPc(), 0x1020u); // an offset from low_pc in version 4
    EXPECT_TRUE(f->containsAddress(0x101f));
    // The range excludes its end: 0x1000 + 0x20 = 0x1020 is the first address outside.
    EXPECT_FALSE(f->containsAddress(0x1020));
    DwarfAttributeValue v;
    ASSERT_TRUE(f->attribute(DW_AT_external, v, false));
    // The form stores no data; its presence alone counts as 1.
    EXPECT_EQ(v.value, 1u);
    ASSERT_TRUE(f->attribute(DW_AT_frame_base, v, false));
    EXPECT_EQ(v.cls, DwarfAttributeClass::Block);
    EXPECT_EQ(dwarf->subprogramAt(0x1010), f);
}

TEST(DwarfReader, ReferenceCyclesAndDeepTreesEndAtTheirCaps)
{
    Image image;
    compileUnit(image, "/cu", [&](Bytes &b) {
        abbreviation(image.abbrev, 2, DW_TAG_subprogram, false, {{DW_AT_specification, DW_FORM_ref4}});
        abbreviation(image.abbrev, 3, DW_TAG_lexical_block, true, {});
        std::uint32_t a = static_cast<std::uint32_t>(b.size());
        // An entry is one code byte and a four-byte reference here, so the second starts at a + 5.
        // Following the specifications would go back and forth between the two forever without a
        // cap.
        b.uleb(2).u32(a + 5); // each names the other
        b.uleb(2).u32(a);
        // Each block opens a level of children and none is closed, so the nesting passes the limit
        // by about ten levels whatever its value.
        for (int i = 0; i < Dwarf::MaxTreeDepth + 10; ++i)
            b.uleb(3);
    });
    image.abbrev.u8(0);
    std::unique_ptr<DwarfInformation> dwarf;
    std::string out = captureMessages([&] { dwarf = image.load(); });
    DwarfCompilationUnit *unit = dwarf->units().at(0);
    EXPECT_NE(out.find("DWARF entries nested too deeply"), std::string::npos);
    DwarfDebuggingInformationEntry *a = unit->subprograms().at(0);
    // This lookup and those below must return with nothing found, rather than run on round the
    // cycle or down the deep tree.
    EXPECT_STREQ(a->name(), "");
    DwarfAttributeValue v;
    EXPECT_FALSE(a->attribute(DW_AT_type, v, true));
    EXPECT_EQ(a->enclosingStructure(), nullptr);
    EXPECT_EQ(dwarf->entryForName({"ns", "f"}), nullptr);
}

TEST(DwarfReader, UnknownFormIsReportedAndEndsTheUnit)
{
    Image image;
    compileUnit(image, "/cu", [&](Bytes &b) {
        abbreviation(image.abbrev, 2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}});
        abbreviation(image.abbrev, 3, DW_TAG_variable, false, {{DW_AT_name, 0x50}});
        // The size of a value follows from its form, so after form 0x50 the reader cannot tell
        // where the next entry begins. Unlike a missing abbreviation, this gives no point to pick
        // up again, and "lost" is never reached.
        b.uleb(2).str("good").uleb(3).u8(1).u8(2).uleb(2).str("lost");
    });
    image.abbrev.u8(0);
    std::unique_ptr<DwarfInformation> dwarf;
    std::string out = captureMessages([&] { dwarf = image.load(); });
    // The message gives the form in decimal: 0x50 is 80.
    EXPECT_NE(out.find("80 unknown form"), std::string::npos) << out;
    // The entry with the unknown form is not listed either.
    ASSERT_EQ(dwarf->units()[0]->variables().size(), 1u);
    EXPECT_STREQ(dwarf->units()[0]->variables()[0]->name(), "good");
}

// The units own their entries, the compile-unit entry read before the tree included (it is read once):
// values added to it go with the unit, and a sink that gives up at the first damaged record (as a
// cancelled window may) throws through the decoding, with nothing left for the leak checker.
TEST(DwarfReader, EntriesAreOwnedThroughAThrowingMessageSink)
{
    Image image;
    compileUnit(image, "/cu", [&](Bytes &b) {
        abbreviation(image.abbrev, 2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}});
        abbreviation(image.abbrev, 3, DW_TAG_variable, false, {{DW_AT_name, 0x50}});
        b.uleb(2).str("good").uleb(3).u8(1);
    });
    image.abbrev.u8(0);
    // With both index sections the load decodes no tree.
    image.withPubnames = image.withAranges = true;
    std::unique_ptr<DwarfInformation> dwarf = image.load();
    DwarfCompilationUnit *unit = dwarf->units()[0];
    DwarfDebuggingInformationEntry *root = unit->rootEntry();
    ASSERT_NE(root, nullptr);
    // Both calls must give the same object, or a value added through one pointer would be missing
    // from the other.
    EXPECT_EQ(unit->rootEntry(), root);
    DwarfAttributeValue size;
    size.attribute = DW_AT_byte_size;
    size.cls = DwarfAttributeClass::Constant;
    size.value = 4;
    root->addAttribute(size);

    // A type of its own, so that no other exception can satisfy the EXPECT_THROW checks.
    struct GiveUp
    {
    };
    // The scope begins after the first load and lasts to the end of the test, so both checks below
    // run with the throwing sink.
    DebugInfoMessageScope scope([](std::string_view) { throw GiveUp(); });
    // The tree is decoded only at this request, and the entry with form 0x50 causes the message
    // that throws.
    EXPECT_THROW(unit->entries(), GiveUp);
    // Without the index sections load decodes the tree itself, so the exception leaves load and no
    // result is handed back.
    image.withPubnames = image.withAranges = false;
    EXPECT_THROW(image.load(), GiveUp);
}

TEST(DwarfReader, SubprogramAndVariableLookupsByAddress)
{
    Image image;
    compileUnit(image, "/cu", [&](Bytes &b) {
        abbreviation(image.abbrev, 2, DW_TAG_subprogram, false,
                     {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_addr}});
        abbreviation(image.abbrev, 3, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_location, DW_FORM_block1}});
        // "g" is written before "f" although its addresses are higher, so the lookup must not rely
        // on the entries being in address order. DW_AT_high_pc has an address form here and is the
        // end itself, not a length.
        b.uleb(2).str("g").u32(0x120).u32(0x130);
        b.uleb(2).str("f").u32(0x100).u32(0x120);
        b.uleb(2).str("h").u32(0x200).u32(0x210);
        // The block length 5 is the opcode and its four-byte address.
        b.uleb(3).str("var").u8(5).u8(DW_OP_addr).u32(0x2000);
    });
    image.abbrev.u8(0);
    auto dwarf = image.load();
    DwarfCompilationUnit *unit = dwarf->units().at(0);
    EXPECT_STREQ(unit->subprogramAt(0x100)->name(), "f");
    EXPECT_STREQ(unit->subprogramAt(0x11f)->name(), "f");
    // 0x120 is both the end of "f" and the start of "g"; as ends are excluded, it belongs to "g"
    // alone.
    EXPECT_STREQ(unit->subprogramAt(0x120)->name(), "g");
    EXPECT_EQ(unit->subprogramAt(0x210), nullptr);
    // This address lies in the gap between "g" and "h". Finding the nearest lower start is not
    // enough, the end has to be checked too.
    EXPECT_EQ(unit->subprogramAt(0x150), nullptr);
    EXPECT_EQ(unit->subprogramAt(0xff), nullptr);
    ASSERT_NE(unit->variableAtAddress(0x2000), nullptr);
    EXPECT_STREQ(unit->variableAtAddress(0x2000)->name(), "var");
    // The variable has no type to give it a size, so only its exact address matches.
    EXPECT_EQ(unit->variableAtAddress(0x2001), nullptr);
}

TEST(DwarfReader, TruncatedOrDamagedDebugInfoEndsTheWalk)
{
    Image image;
    compileUnit(image, "/cu", [&](Bytes &b) {
        abbreviation(image.abbrev, 2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}});
        b.uleb(2).str("x");
    });
    image.abbrev.u8(0);
    // The copy is taken before the damage, so the first image stays intact for the prefixes below.
    Image second = image;
    second.info.u32(1000).u16(2); // a unit whose length runs past the section
    auto dwarf = second.load();
    EXPECT_EQ(dwarf->units().size(), 1u);

    // Every prefix of the section: never more units than fit, never a fault.
    for (std::size_t n = 0; n < image.info.size(); ++n) {
        Image cut = image;
        std::vector<std::uint8_t> bytes(image.info.data().begin(), image.info.data().begin() + n);
        cut.info = Bytes();
        cut.info.raw(bytes);
        std::string out = captureMessages([&] {
            auto d = cut.load();
            EXPECT_TRUE(d->units().empty());
        });
    }
}

TEST(DwarfReader, SyntheticUnitsKeepAddedEntriesAndValues)
{
    DwarfCompilationUnit unit(false);
    DwarfDebuggingInformationEntry *e;
    {
        // The unit's arena is current just for this block, while the entry is created, and nothing
        // here deletes the entry.
        CurrentPoolArena current(unit.arena());
        e = new DwarfDebuggingInformationEntry(false, &unit, DW_TAG_pointer_type);
    }
    // The first entry added gets 0, and entryAtOffset finds it under that same number.
    EXPECT_EQ(unit.addEntry(e), 0u);
    DwarfAttributeValue size;
    size.attribute = DW_AT_byte_size;
    size.cls = DwarfAttributeClass::Constant;
    size.value = 4;
    e->addAttribute(size);
    DwarfAttributeValue v;
    ASSERT_TRUE(e->attribute(DW_AT_byte_size, v, false));
    EXPECT_EQ(v.value, 4u);
    EXPECT_EQ(unit.entryAtOffset(0), e);
    // An added entry does not become the root of a decoded tree, so entries() stays null and the
    // entry is reached by its offset.
    EXPECT_EQ(unit.entries(), nullptr);
    DwarfDebuggingInformationEntry copy(*e);
    EXPECT_TRUE(copy.ownAttribute(DW_AT_byte_size, v));
}

TEST(DwarfReader, UnitsWithTheSameAbbreviationBytesShareOneTable)
{
    // Tables at four offsets: two alike, one that differs in a form, one without its zero code at the
    // end of the section. Each unit holds one variable entry named after its table.
    Image image;
    // Writes two abbreviations without the closing zero, which is left to the caller, and returns
    // the table's start for the unit header.
    auto table = [&](std::uint32_t nameForm) {
        const auto offset = static_cast<std::uint32_t>(image.abbrev.size());
        abbreviation(image.abbrev, 1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}});
        abbreviation(image.abbrev, 2, DW_TAG_variable, false, {{DW_AT_name, nameForm}, {DW_AT_decl_line, DW_FORM_data1}});
        return offset;
    };
    const std::uint32_t first = table(DW_FORM_string);
    image.abbrev.u8(0);
    const std::uint32_t same = table(DW_FORM_string);
    image.abbrev.u8(0);
    // This table differs from the first in a single byte, the form of the name, so equal length or
    // equal codes must not be enough for sharing.
    const std::uint32_t other = table(DW_FORM_strp);
    image.abbrev.u8(0);
    // This has to be the last table written, as only the end of the section ends it.
    const std::uint32_t unterminated = table(DW_FORM_string);
    image.str.str("from the string section");
    // With strp set the name argument is ignored, and the entry refers to offset 0 of .debug_str
    // instead.
    auto unit = [&](std::uint32_t abbrevOffset, bool strp, const char *name) {
        UnitWriter writer(image.info, abbrevOffset);
        image.info.uleb(1).str("unit.c").uleb(2);
        if (strp)
            image.info.u32(0);
        else
            image.info.str(name);
        image.info.u8(9).u8(0);
        writer.end();
    };
    unit(first, false, "first");
    unit(same, false, "same");
    unit(other, true, "");
    unit(unterminated, false, "unterminated");
    auto dwarf = image.load();
    const auto &units = dwarf->units();
    ASSERT_EQ(units.size(), 4u);
    // Equal data pointers mean one table in memory, although the two unit headers give different
    // offsets.
    EXPECT_EQ(units[0]->abbreviations().data(), units[1]->abbreviations().data());
    EXPECT_NE(units[0]->abbreviations().data(), units[2]->abbreviations().data());
    // The same two abbreviations as in the first table, but without the closing zero the bytes
    // differ, so the table is kept apart.
    EXPECT_NE(units[0]->abbreviations().data(), units[3]->abbreviations().data());
    const char *const names[] = {"first", "same", "from the string section", "unterminated"};
    for (std::size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(units[i]->abbreviations().size(), 2u);
        const auto &vars = units[i]->variables();
        ASSERT_EQ(vars.size(), 1u);
        EXPECT_STREQ(vars[0]->name(), names[i]);
        DwarfAttributeValue v;
        ASSERT_TRUE(vars[0]->attribute(DW_AT_decl_line, v, false));
        EXPECT_EQ(v.value, 9u);
    }
}
