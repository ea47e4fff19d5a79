// Register descriptions from description files and memory maps, the register and field texts of
// every radix, the typed values each radix takes or refuses, and field values composed into their
// register.
#include "debugger/base/ARMRegisters.h"
#include "debuginfo/MemoryMap.h"
#include "ide/windows/debug/RegisterDescriptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes text up to its terminating zero under dir and returns the full path. The QFile closes as
// it goes out of scope, which flushes the bytes before the caller opens the path for reading.
QString writeFile(const QTemporaryDir &dir, const char *name, const char *text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// Start values come in three notations: 0x10 is 16, 020 is octal and also 16, and a leading @
// names a register whose number the callback supplies. Group A stands twice under the root, and
// the register after the nested group shows where reading goes on.
const char *const kDescriptions = R"xml(<?xml version="1.0"?>
<Registers>
  <G name="B"><RegisterGroup name="B"><Register name="b0" start="3"/></RegisterGroup></G>
  <G name="A"><RegisterGroup name="A"><Register name="first" start="1"/></RegisterGroup></G>
  <G name="A">
    <RegisterGroup name="A">
      <Register name="pc" start="@pc" size="0"/>
      <Register name="sixteen" start="0x10" size="2" access="ReadOnly"/>
      <Register name="ctrl" start="020" access="WriteOnly">
        <F name="EN" start="0" size="1"/>
        <F name="DIV" start="4" size="4"/>
        <F name="ARMONLY" start="8" size="1" property="cpu" value="ARM7"/>
        <F name="MODE" start="12" size="2"><V name="Off" value="0"/><V name="On" value="1"/></F>
      </Register>
      <Register name="d0" start="@d0" size="8" format="fp" access="None"/>
      <Register name="gone" start="5" property="cpu" value="ARM7,ARM9"/>
      <RegisterGroup name="Nested"><Register name="n0" start="7"/></RegisterGroup>
      <Register name="after" start="9" access="Other"/>
    </RegisterGroup>
  </G>
  <G name="OnlyM3" property="cpu" value="ARM7,M3"/>
  <G name="OnlyARM9" property="cpu" value="ARM9"/>
  <G name="Undefined" property="nothing" value="x"/>
</Registers>
)xml";

// Holds one description file in a temporary directory together with its reader. The directory is a
// member, so the file stays on disk for as long as the reader is used.
struct Descriptions
{
    explicit Descriptions(const char *text, QString cpu = QStringLiteral("M3"))
    {
        // The processor name is captured by value because the callback outlives the constructor's
        // parameter. No value means that the property is undefined, and a condition on such a
        // property does not exclude its element.
        d.setPropertyLookup([cpu](const QString &name) -> std::optional<QString> {
            if (name == QLatin1String("cpu"))
                return cpu;
            return std::nullopt;
        });
        d.setRegisterNumber([](const QString &name) { return std::uint32_t(armRegisterNumber(name)); });
        loaded = d.load(writeFile(dir, "cpu_registers.xml", text));
    }
    QList<RegisterGroupDescription> group(const QString &name)
    {
        // Starts from an empty tree, since loadGroup appends to what it is given; a test of the
        // appending keeps a tree and calls loadGroup itself.
        QList<RegisterGroupDescription> tree;
        d.loadGroup(name, tree);
        return tree;
    }
    QTemporaryDir dir;
    RegisterDescriptions d;
    bool loaded = false;
};

TEST(RegisterDescriptions, GroupsInNameOrderTheLastOfANameAndTheirConditions)
{
    // The default processor is M3, so ARM7,M3 applies and ARM9 or ARM7,ARM9 does not: the value is
    // a comma list, and one equal entry is enough.
    Descriptions f(kDescriptions);
    ASSERT_TRUE(f.loaded) << f.d.error().toStdString();
    // OnlyM3 lists the property's value, OnlyARM9 does not, "nothing" is no build property.
    EXPECT_EQ(f.d.groupNames(), QStringList({"A", "B", "OnlyM3", "Undefined"}));

    const QList<RegisterGroupDescription> tree = f.group(QStringLiteral("A"));
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree[0].name, QStringLiteral("A"));
    EXPECT_EQ(tree[1].name, QStringLiteral("Nested"));
    // The third root child replaced the second; "gone" is left out; after the nested group the
    // registers go into it.
    QStringList names;
    for (const RegisterDescription &r : tree[0].registers)
        names << r.name;
    EXPECT_EQ(names, QStringList({"pc", "sixteen", "ctrl", "d0"}));
    ASSERT_EQ(tree[1].registers.size(), 2);
    EXPECT_EQ(tree[1].registers[1].name, QStringLiteral("after"));

    // One row per register left in A, in file order. A missing size stays 0 in the description, as
    // for ctrl, and pc becomes 15 through the name callback.
    struct Expect { std::uint32_t number, size; int access; bool isFloat; };
    const Expect expected[] = {{15, 0, RegisterAccess::ReadWrite, false}, {16, 2, RegisterAccess::ReadOnly, false}, {16, 0, RegisterAccess::WriteOnly, false},
                               {std::uint32_t(armRegisterNumber("d0")), 8, RegisterAccess::None, true}};
    for (int i = 0; i < 4; ++i) {
        const RegisterDescription &r = tree[0].registers[i];
        EXPECT_EQ(r.number, expected[i].number) << r.name.toStdString();
        EXPECT_EQ(r.size, expected[i].size) << r.name.toStdString();
        EXPECT_EQ(r.access, expected[i].access) << r.name.toStdString();
        EXPECT_EQ(r.isFloat, expected[i].isFloat) << r.name.toStdString();
        EXPECT_TRUE(r.processor);
    }
    // The access word Other is none of the known ones and falls back to read and write.
    EXPECT_EQ(tree[1].registers[1].access, RegisterAccess::ReadWrite);

    // The field for another processor is left out; the others keep their order.
    const RegisterDescription &ctrl = tree[0].registers[2];
    ASSERT_EQ(ctrl.fields.size(), 3);
    EXPECT_EQ(ctrl.fields[0].name, QStringLiteral("EN"));
    EXPECT_EQ(ctrl.fields[0].width, 1u);
    EXPECT_EQ(ctrl.fields[1].offset, 4u);
    EXPECT_EQ(ctrl.fields[1].width, 4u);
    EXPECT_EQ(ctrl.fields[2].name, QStringLiteral("MODE"));
    ASSERT_EQ(ctrl.fields[2].values.size(), 2);
    EXPECT_EQ(ctrl.fields[2].values[1], qMakePair(QStringLiteral("On"), 1u));

    // Loading a group that is already in the tree appends after its registers.
    QList<RegisterGroupDescription> twice = f.group(QStringLiteral("B"));
    // B holds one register, so a second load gives 1 + 1 = 2 in the same group and no second
    // group.
    f.d.loadGroup(QStringLiteral("B"), twice);
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(twice[0].registers.size(), 2);

    // With the other processor the condition turns.
    Descriptions arm(kDescriptions, QStringLiteral("ARM9"));
    EXPECT_EQ(arm.d.groupNames(), QStringList({"A", "B", "OnlyARM9", "Undefined"}));
    // Under ARM9 the register gone passes its condition too: pc, sixteen, ctrl, d0 and gone make
    // 5.
    EXPECT_EQ(arm.group(QStringLiteral("A"))[0].registers.size(), 5);
}

TEST(RegisterDescriptions, AMissingFileOffersNothingAndADamagedOneGivesTheReadersError)
{
    QTemporaryDir dir;
    RegisterDescriptions d;
    // A missing file fails with an empty error, a damaged one with a text, so a caller can stay
    // silent about the first and report the second.
    EXPECT_FALSE(d.load(dir.filePath(QStringLiteral("none.xml"))));
    EXPECT_TRUE(d.error().isEmpty());
    EXPECT_TRUE(d.groupNames().isEmpty());

    const QString damaged = writeFile(dir, "cpu_registers.xml", "<Registers>\n<G name=\"A\">\n<RegisterGroup name=\"A\">\n</G>\n");
    EXPECT_FALSE(d.load(damaged));
    EXPECT_TRUE(d.groupNames().isEmpty());
    // The message opens with the path and a colon; the size check then asks for at least four more
    // characters, so the bare path does not pass.
    EXPECT_TRUE(d.error().startsWith(damaged + QLatin1Char(':'))) << d.error().toStdString();
    EXPECT_GT(d.error().size(), damaged.size() + 4);
}

TEST(RegisterDescriptions, TheInstalledFileNamesTheCoreRegistersOfTheDebugger)
{
    RegisterDescriptions d;
    d.setRegisterNumber([](const QString &name) { return std::uint32_t(armRegisterNumber(name)); });
    ASSERT_TRUE(d.load(QStringLiteral(CPU_REGISTERS_XML))) << d.error().toStdString();
    EXPECT_EQ(d.groupNames(), QStringList({"Core", "Status"}));
    QList<RegisterGroupDescription> tree;
    d.loadGroup(QStringLiteral("Core"), tree);
    ASSERT_EQ(tree.size(), 1);
    ASSERT_EQ(tree[0].registers.size(), 16);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(tree[0].registers[n].number, std::uint32_t(n)) << tree[0].registers[n].name.toStdString();
    // The status register by each core's name; on each core the debugger knows only its own.
    tree.clear();
    d.loadGroup(QStringLiteral("Status"), tree);
    ASSERT_EQ(tree[0].registers.size(), 2);
    EXPECT_EQ(tree[0].registers[0].name, QStringLiteral("cpsr"));
    EXPECT_EQ(tree[0].registers[0].number, std::uint32_t(armRegisterNumber("cpsr")));
    EXPECT_EQ(tree[0].registers[1].name, QStringLiteral("xpsr"));
    // With the core known only its own is offered.
    for (const char *cpu : {"arm926ej-s", "cortex-m3"}) {
        // The lookup is replaced first and the file loaded again after it; the captured pointer
        // refers to a string literal and stays valid after the loop turn.
        d.setPropertyLookup([cpu](const QString &name) -> std::optional<QString> {
            return name == QLatin1String("cpu") ? std::optional<QString>(QString::fromLatin1(cpu)) : std::nullopt;
        });
        ASSERT_TRUE(d.load(QStringLiteral(CPU_REGISTERS_XML)));
        tree.clear();
        d.loadGroup(QStringLiteral("Status"), tree);
        ASSERT_EQ(tree[0].registers.size(), 1) << cpu;
        EXPECT_EQ(tree[0].registers[0].name,
                  QLatin1String(QByteArray(cpu).startsWith("cortex") ? "xpsr" : "cpsr")) << cpu;
    }
}

// In a memory map a start with a plus sign is an offset from its group: 0x40000000 + 0x4 gives
// DATA the address 0x40000004. A start with @ still means a processor register, here r13 with
// number 13. GPIO appears in two segments with different bases.
const char *const kMap = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <MemorySegment name="PERIPH" start="0x40000000" size="0x1000">
    <RegisterGroup name="GPIO" start="0x40000000">
      <Register name="DATA" start="+0x4" size="4" access="ReadOnly">
        <BitField name="PIN0" start="0" size="1"/>
        <BitField name="MODE" start="4" size="2"><Enum name="In" start="0"/><Enum name="Out" start="1"/></BitField>
      </Register>
    </RegisterGroup>
    <RegisterGroup name="Core"><Register name="SP" start="@r13" size="4"/></RegisterGroup>
  </MemorySegment>
  <MemorySegment name="MORE" start="0x50000000" size="0x1000">
    <RegisterGroup name="GPIO" start="0x50000000"><Register name="DIR" start="+0x8" size="2"/></RegisterGroup>
  </MemorySegment>
</Root>
)xml";

TEST(RegisterDescriptions, MemoryMapGroupsOfOneNameFillOneGroupAtTheirAddresses)
{
    QTemporaryDir dir;
    MemoryMap map;
    ASSERT_TRUE(map.load(writeFile(dir, "board.xml", kMap)));
    RegisterDescriptions d;
    d.setRegisterNumber([](const QString &name) { return std::uint32_t(armRegisterNumber(name)); });
    d.setMemoryMap(map.root());
    // Map groups keep the order of first appearance and are not sorted, and the second GPIO adds
    // no second name.
    EXPECT_EQ(d.memoryMapGroupNames(), QStringList({"GPIO", "Core"}));

    QList<RegisterGroupDescription> tree;
    d.loadGroup(QStringLiteral("GPIO"), tree);
    ASSERT_EQ(tree.size(), 1);
    ASSERT_EQ(tree[0].registers.size(), 2);
    const RegisterDescription &data = tree[0].registers[0];
    // When processor is false, number is a memory address; when it is true, as for SP below,
    // number is a register number.
    EXPECT_FALSE(data.processor);
    EXPECT_EQ(data.number, 0x40000004u);
    EXPECT_EQ(data.access, RegisterAccess::ReadOnly);
    ASSERT_EQ(data.fields.size(), 2);
    EXPECT_EQ(data.fields[1].offset, 4u);
    EXPECT_EQ(data.fields[1].width, 2u);
    ASSERT_EQ(data.fields[1].values.size(), 2);
    EXPECT_EQ(data.fields[1].values[1], qMakePair(QStringLiteral("Out"), 1u));
    EXPECT_EQ(tree[0].registers[1].number, 0x50000008u);
    EXPECT_EQ(tree[0].registers[1].size, 2u);

    tree.clear();
    d.loadGroup(QStringLiteral("Core"), tree);
    ASSERT_EQ(tree[0].registers.size(), 1);
    EXPECT_TRUE(tree[0].registers[0].processor);
    EXPECT_EQ(tree[0].registers[0].number, 13u);
}

// The bits of a float as a register would hold them, copied with memcpy since reading them through
// a cast pointer would break the aliasing rules. Widening leaves the upper 32 bits zero: 1.5 gives
// 0x3fc00000.
std::uint64_t floatBits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

std::uint64_t doubleBits(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

TEST(RegisterRadix, TextsOfEveryRadixSizeAndWidth)
{
    // The size counts the bytes of a register and the width the bits of a field; in these cases
    // one of the two, or both, is 0. Radix 1 is character, and 11 is decimal without a sign.
    struct Case { std::uint64_t value; std::uint32_t size, width; bool isFloat; int radix; const char *text; };
    // Digits are padded to the full size: 4 bytes in octal are 11 digits after the leading 0 and
    // one byte is 3, so 0xFF is 0377. A 3-bit field needs one hexadecimal digit, an 8-bit one two.
    // Size 0 with width 0 counts as 4 bytes, bits above the size are dropped, and a character
    // outside printable ASCII becomes an escape.
    const Case cases[] = {
        {0x1234, 4, 0, false, 16, "0x00001234"},
        {0x1234, 4, 0, false, 2, "0b00000000000000000001001000110100"},
        {0x1234, 4, 0, false, 8, "000000011064"},
        {0x1234, 4, 0, false, 10, "4660"},
        {0x1234, 4, 0, false, 11, "4660"},
        {0x1234, 4, 0, false, 1, "\\u1234"},
        {0x41, 4, 0, false, 1, "A"},
        {0x7F, 4, 0, false, 1, "\\u007f"},
        {5, 0, 3, false, 16, "0x5"},
        {5, 0, 3, false, 2, "0b101"},
        {5, 0, 8, false, 16, "0x05"},
        {0, 0, 4, false, 2, "0b0000"},
        {0xFF, 1, 0, false, 8, "0377"},
        {0xFFFFFFFF12345678ull, 4, 0, false, 16, "0x12345678"},
        {0, 0, 0, false, 16, "0x00000000"},
        {10000000000000000000ull, 8, 0, false, 10, "10000000000000000000"},
        {floatBits(1.5f), 4, 0, true, 10, "1.5"},
        {floatBits(1.5f), 4, 0, true, 16, "0x3fc00000"},
        {doubleBits(-0.25), 8, 0, true, 10, "-0.25"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Radix::format(c.value, c.size, c.width, c.isFloat, c.radix), QString::fromLatin1(c.text))
            << c.text << " radix " << c.radix;
}

TEST(RegisterRadix, TypedTextsAreNumbersOfTheirRadixOrRefused)
{
    struct Case { const char *text; std::uint32_t size, width; bool isFloat; int radix; std::optional<std::uint64_t> value; };
    // The value must fit: 0x100 needs 9 bits and is refused for 1 byte, 8 needs 4 bits and is
    // refused for a field of 3. At radix 10 a minus is taken and -1 becomes 0xFFFFFFFF in 4 bytes,
    // at radix 11 it is refused. The same text 2.5 gives different bits for a size of 4 and of 8.
    const Case cases[] = {
        {"0x1f", 4, 0, false, 16, 0x1F},     {"1F", 4, 0, false, 16, 0x1F},   {"0xg", 4, 0, false, 16, std::nullopt},
        {"12", 4, 0, false, 10, 12},         {"-1", 4, 0, false, 10, 0xFFFFFFFF}, {"-1", 4, 0, false, 11, std::nullopt},
        {"1a", 4, 0, false, 10, std::nullopt}, {"", 4, 0, false, 16, std::nullopt}, {"0b101", 4, 0, false, 2, 5},
        {"102", 4, 0, false, 2, std::nullopt}, {"17", 4, 0, false, 8, 15},      {"8", 4, 0, false, 8, std::nullopt},
        {"0x100000000", 4, 0, false, 16, std::nullopt}, {"0x100", 1, 0, false, 16, std::nullopt},
        {"0xff", 1, 0, false, 16, 0xFF},    {"8", 0, 3, false, 10, std::nullopt}, {"7", 0, 3, false, 10, 7},
        {"A", 4, 0, false, 1, 0x41},        {"\\u007f", 4, 0, false, 1, 0x7F}, {"AB", 4, 0, false, 1, std::nullopt},
        {"2.5", 4, 0, true, 10, floatBits(2.5f)}, {"2.5", 8, 0, true, 10, doubleBits(2.5)},
        {"2.5x", 4, 0, true, 10, std::nullopt}, {"2.5", 4, 0, false, 10, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Radix::parse(QString::fromLatin1(c.text), c.size, c.width, c.isFloat, c.radix), c.value)
            << '"' << c.text << "\" radix " << c.radix;
}

TEST(RegisterFields, FieldValuesComeFromAndGoBackIntoTheirRegister)
{
    EXPECT_EQ(fieldValue(0x50, 4, 3), 5u);
    // Width 32 is an edge: shifting a 32-bit one by 32 is undefined in C++, so the mask has to
    // come from wider arithmetic. Bits above 31 are cut off.
    EXPECT_EQ(fieldValue(0xFFFFFFFF12345678ull, 0, 32), 0x12345678u);
    EXPECT_EQ(fieldValue(0x8000000000000000ull, 63, 1), 1u);
    // Only the field's bits change; a value wider than the field is cut to it.
    EXPECT_EQ(composeField(0xFFFFFFFF, 4, 3, 0), 0xFFFFFF8Fu);
    EXPECT_EQ(composeField(0, 4, 3, 0xF), 0x70u);
    EXPECT_EQ(composeField(0x12345678, 0, 32, 0xCAFEF00D), 0xCAFEF00Du);
    EXPECT_EQ(composeField(0, 31, 1, 1), 0x80000000u);
    // A high part sits above the low part's bits: 5 at 4..6 with bit 21 is 13, and back.
    EXPECT_EQ(fieldValue(0x00200050, 4, 3, 21, 1), 13u);
    EXPECT_EQ(fieldValue(0x00000050, 4, 3, 21, 1), 5u);
    // 8 is binary 1000: its low three bits clear bits 4 to 6 and its top bit leaves bit 21 set,
    // hence 0xFFFFFF8F.
    EXPECT_EQ(composeField(0xFFFFFFFF, 4, 3, 8, 21, 1), 0xFFFFFF8Fu);
    EXPECT_EQ(composeField(0, 4, 3, 13, 21, 1), 0x00200050u);
    // 0x1D is binary 11101; cut to the 3 + 1 bits of the field it is 13, which gives the same
    // register as the case above.
    EXPECT_EQ(composeField(0, 4, 3, 0x1D, 21, 1), 0x00200050u);
}

} // namespace
