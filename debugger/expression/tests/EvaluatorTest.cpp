// The evaluator on the Cortex-M3 program's snapshot: errors in the system's words, assignments into
// the snapshot, short-circuit evaluation, register layouts, the lines reported to the variable windows
// and the ownership of the records of each request.

#include "SnapshotSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace snapshot;

class Evaluator : public ::testing::Test
{
protected:
    Evaluator() : s(Programs[0]) {}

    ExpressionType value(const char *text)
    {
        s.evaluator.setRequest(&s.registers, &s.file);
        ExpressionType v = s.evaluator.evaluate(QString::fromLatin1(text));
        v.resolve();
        return v;
    }
    std::string error(const char *text)
    {
        try {
            s.evaluator.setRequest(&s.registers, &s.file);
            ExpressionType v = s.evaluator.evaluate(QString::fromLatin1(text));
            if (v.kind() == ExpressionType::Marker) {
                RecordingBuilder b;
                b.pointerAnswer = 3;
                b.arrayAnswer = 3;
                s.evaluator.report(text, text, static_cast<VarInfo *>(v.marker()), &b);
            }
        } catch (const ParserException &e) {
            return e.message().toStdString();
        }
        return "no error";
    }
    RecordingBuilder report(const char *text, int structs, int arrays, int pointers, int count = 1)
    {
        s.evaluator.setRequest(&s.registers, &s.file);
        ExpressionType v = s.evaluator.evaluate(QString::fromLatin1(text));
        RecordingBuilder b;
        b.structAnswer = structs;
        b.arrayAnswer = arrays;
        b.pointerAnswer = pointers;
        b.pointerCount = count;
        EXPECT_EQ(v.kind(), ExpressionType::Marker) << text;
        if (v.kind() == ExpressionType::Marker)
            s.evaluator.report(text, text, static_cast<VarInfo *>(v.marker()), &b);
        return b;
    }

    Session s;
};

TEST_F(Evaluator, ErrorsInTheSystemsWords)
{
    struct Case { const char *text; const char *message; };
    const Case cases[] = {
        {"nosuch", "nosuch symbol not found"},
        {"geo::nosuch", "geo::nosuch symbol not found"},
        {"::nosuch", "nosuch symbol not found"},
        {"@nosuch", "unknown register"},
        {"(struct nosuch)uc", "struct type not found"},
        {"(nosuch)uc", "unexpected token: uc"},
        {"uc.x", "not a structure type"},
        {"origin.z", "unknown field"},
        {"head->nosuch", "unknown field"},
        {"uc[1]", "not an array type"},
        {"origin[1]", "not an array type"},
        {"&@r0", "can't take the address of a register/constant"},
        {"&&uc", "expression expected"},
        {"&(&uc)", "can't take the address of a register/constant"},
        {"((char)65) = 3", "can't update a constant"},
        {"(char)65 = 3", "bad expression type"}, // the cast takes the whole assignment
        {"uc / zero", "divide by zero"},
        {"fl < db", "unsupported comparison operation"},
        {"text[\"a\"]", "bad index type"},
        {"(int[\"x\"])0", "bad index type"},
        {"*(int *)0x10000000", "can't read memory at 0x10000000"},
        {"records[100000000].s", "can't read memory at 0x"},
        {"matrix[-100000000][0]", "can't read memory at 0x"},
        {"*((int *)0x10000000) = 1", "can't read memory at 0x10000000"}, // the block is read before it is written
        {"((char *)0x10000000)", "can't read memory at 0x10000000"},
        {"1 && *(int *)0x10000000", "can't read memory at 0x10000000"},
        {"(register 0 A 30 3;)(@r0)", "bit field out of range"}, // 0: the 4-byte address size
    };
    // A message ending in "0x" stands for any address.
    for (const Case &c : cases) {
        const std::string got = error(c.text), expected = c.message;
        if (expected.size() > 2 && expected.compare(expected.size() - 2, 2, "0x") == 0)
            EXPECT_EQ(got.substr(0, expected.size()), expected) << c.text;
        else
            EXPECT_EQ(got, expected) << c.text;
    }
}

TEST_F(Evaluator, AssignmentsWriteTheSnapshotRightToLeft)
{
    EXPECT_EQ(value("tally = uc = 7").toSigned(), 7);
    EXPECT_EQ(value("uc").toUnsigned(), 7u);
    EXPECT_EQ(value("tally").toSigned(), 7);
    EXPECT_EQ(value("origin.y += 10").toSigned(), 6);
    EXPECT_EQ(value("origin.y").toSigned(), 6);
    EXPECT_EQ(value("head->next->value++").toSigned(), 21);
    EXPECT_EQ(value("nodes[1].value").toSigned(), 21);
    // A bit field changes alone.
    EXPECT_EQ(value("gflags.c = 5").toUnsigned(), 5u);
    EXPECT_EQ(value("gflags.c").toUnsigned(), 5u);
    EXPECT_EQ(value("gflags.b").toUnsigned(), 9u);
    EXPECT_EQ(value("gflags.d").toUnsigned(), 12345u);
    EXPECT_DOUBLE_EQ(value("db = 1.5").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(value("fl = db * 2").toDouble(), 3.0);
    EXPECT_EQ(value("gcolor = \"GREEN\"").text(), "GREEN");
    EXPECT_EQ(value("gcolor").text(), "GREEN");
    EXPECT_EQ(value("gcolor = \"PURPLE\"").text(), "RED"); // an unknown name writes 0
    EXPECT_EQ(value("null_node = &nodes[2]").toUnsigned(), value("&nodes[2]").toUnsigned());
    EXPECT_EQ(value("null_node->value").toSigned(), 30);
    EXPECT_EQ(value("@r0 = 0x1234").toUnsigned(), 0x1234u);
    EXPECT_EQ(s.registers.value(0), 0x1234u);
    EXPECT_FALSE(value("flag = 2").toBool()); // a C boolean holding 2 reads false
}

TEST_F(Evaluator, SoftwareFpaDoublesKeepTheirHighWordFirstAndFloatsAreNeverSwapped)
{
    const std::uint32_t db = std::uint32_t(value("&db").toUnsigned());
    const std::uint32_t fl = std::uint32_t(value("&fl").toUnsigned());
    auto store = [&](std::uint32_t address, std::uint32_t word) {
        const std::uint8_t bytes[4] = {std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
                                       std::uint8_t(word >> 24)};
        ASSERT_TRUE(s.snapshot.writeMemory(address, 4, bytes));
    };
    auto word = [&](std::uint32_t address) {
        std::uint8_t bytes[4] = {};
        EXPECT_TRUE(s.snapshot.readMemory(address, 4, bytes));
        return std::uint32_t(bytes[0]) | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
    };
    // 1.0 as two words, the more significant one at the lower address.
    store(db, 0x3FF00000u);
    store(db + 4, 0);
    store(fl, 0x3F800000u);
    s.evaluator.setWordSwap(true);
    EXPECT_DOUBLE_EQ(value("db").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(value("fl").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(value("db = 2.5").toDouble(), 2.5); // 0x40040000 00000000
    EXPECT_EQ(word(db), 0x40040000u);
    EXPECT_EQ(word(db + 4), 0u);
    // Any other format: the ordinary little-endian double.
    s.evaluator.setWordSwap(false);
    std::uint64_t bits = 0x40040000ull;
    double swapped;
    std::memcpy(&swapped, &bits, 8);
    EXPECT_EQ(value("db").toDouble(), swapped);
    EXPECT_DOUBLE_EQ(value("fl").toDouble(), 1.0);
}

TEST_F(Evaluator, LogicalOperatorsNeverReadThroughANullPointer)
{
    // null_node is 0 and address 0 is code here: the unmapped address shows whether it was read.
    EXPECT_EQ(value("zero && *(int *)0x10000000").toSigned(), 0);
    EXPECT_EQ(value("head || *(int *)0x10000000").toUnsigned(), 1u);
    std::uint64_t reads = s.snapshot.readCount();
    EXPECT_EQ(value("null_node && null_node->value").toUnsigned(), 0u);
    EXPECT_EQ(s.snapshot.readCount(), reads + 1); // null_node itself only
}

TEST_F(Evaluator, RegisterLayoutCast)
{
    // Little-endian target: register fields count from the least significant bit.
    RecordingBuilder b = report("(register 4 M 0 5 T 5 1;)(@r0)", 1, 2, 0);
    ASSERT_GE(b.lines.size(), 4u);
    EXPECT_EQ(b.lines[0].kind, RecordingBuilder::Line::BeginStruct);
    EXPECT_EQ(b.lines[0].value, QString::number(s.registers.value(0)));
    ASSERT_TRUE(b.lines[1].variable && b.lines[2].variable);
    EXPECT_EQ(b.lines[1].variable->bitOffset, 27u);
    EXPECT_EQ(b.lines[2].variable->bitOffset, 26u);
    EXPECT_EQ(b.lines[1].expression, "(register 4 M 0 5 T 5 1;)(@r0).M");
    EXPECT_EQ(b.lines[1].value, QString::number(s.registers.value(0) & 31));
    EXPECT_TRUE(s.evaluator.registerLayout());
    // Writing a field through the layout changes only its bits of the register.
    const std::uint32_t before = s.registers.value(0);
    EXPECT_EQ(value("((register 4 M 0 5 T 5 1;)(@r0)).T = 1").toUnsigned(), 1u);
    EXPECT_EQ(s.registers.value(0), before | 0x20);
    // The system's own status register views.
    EXPECT_EQ(value("((register 4 M 0 9 T 24 1 Q 27 1 V 28 1 C 29 1 Z 30 1 N 31 1;)(@xpsr)).T").toUnsigned(), 1u);
    EXPECT_EQ(value("(*(register 4 LOW 0 8 HIGH 24 8;*)&num.i).HIGH").toUnsigned(), 0x41u);
}

TEST_F(Evaluator, ArraysReportTheirElementsAndStrings)
{
    RecordingBuilder b = report("matrix", 1, 2, 0);
    ASSERT_EQ(b.lines.size(), 14u) << b.text().join('\n').toStdString();
    EXPECT_EQ(b.lines[0].type, "int[3][4]");
    EXPECT_TRUE(b.lines[0].value.startsWith("@0x2000")) << b.lines[0].value.toStdString();
    EXPECT_EQ(b.lines[7].name, "[1][2]");
    EXPECT_EQ(b.lines[7].expression, "matrix[1][2]");
    EXPECT_EQ(b.lines[7].value, "12");
    EXPECT_EQ(b.lines[7].variable->offset, 24u);

    b = report("text", 1, 3, 0);
    ASSERT_EQ(b.lines.size(), 1u);
    EXPECT_EQ(b.lines[0].value, "hello");
    EXPECT_EQ(b.lines[0].type, "char *");
    b = report("records[2].name", 1, 3, 0);
    EXPECT_EQ(b.lines[0].value, "gamma");

    b = report("matrix[1]", 1, 0, 0);
    EXPECT_EQ(b.lines[0].type, "int[4]");
    EXPECT_EQ(value("matrix[2][3]").toSigned(), 23);
    EXPECT_EQ(value("*matrix[1]").toSigned(), 10);
}

TEST_F(Evaluator, PointersExpandAsTheBuilderAsks)
{
    RecordingBuilder one = report("head", 1, 2, 1);
    ASSERT_GE(one.lines.size(), 3u) << one.text().join('\n').toStdString();
    EXPECT_EQ(one.lines[0].kind, RecordingBuilder::Line::BeginStruct);
    EXPECT_EQ(one.lines[1].expression, "head->value");
    EXPECT_EQ(one.lines[1].value, "10");
    EXPECT_EQ(one.lines[2].expression, "head->next");

    RecordingBuilder many = report("head", 1, 2, 2, 3);
    EXPECT_EQ(many.lines[0].type, "node[3]");
    EXPECT_NE(many.find("head[2].value"), nullptr);
    EXPECT_EQ(many.find("head[2].value")->value, "30");

    RecordingBuilder text = report("message", 1, 2, 3);
    EXPECT_EQ(text.lines[0].value, "pointer text");
    EXPECT_EQ(text.lines[0].type, "char *");

    RecordingBuilder scalar = report("&tally", 1, 2, 1);
    EXPECT_NE(scalar.find("(*&tally)"), nullptr);
    EXPECT_EQ(scalar.find("(*&tally)")->value, "42");

    RecordingBuilder plain = report("head", 1, 2, 0);
    EXPECT_EQ(plain.lines[0].type, "node*");
    EXPECT_EQ(plain.lines[0].raw.toUnsigned(), value("&nodes[0]").toUnsigned());
}

TEST_F(Evaluator, ANullStringPointerIsStillReadThroughTheTarget)
{
    const std::uint64_t reads = s.snapshot.readCount();
    RecordingBuilder b = report("(char *)0", 1, 2, 3);
    ASSERT_EQ(b.lines.size(), 1u);
    EXPECT_EQ(b.lines[0].type, "char *");
    EXPECT_GT(s.snapshot.readCount(), reads); // 256 bytes at address 0, the vector table here
}

TEST(EvaluatorCpp, BaseClassMembersAndImplicitThis)
{
    Session s(Programs[2]);
    s.evaluator.setRequest(&s.registers, &s.file);
    ExpressionType gc = s.evaluator.evaluate("gc");
    RecordingBuilder b;
    b.structAnswer = 1;
    s.evaluator.report("gc", "gc", static_cast<VarInfo *>(gc.marker()), &b);
    ASSERT_NE(b.find("gc.Shape::id"), nullptr) << b.text().join('\n').toStdString();
    EXPECT_EQ(b.find("gc.Shape::id")->value, "7");
    EXPECT_EQ(b.find("gc.Shape::kind")->value, "2");
    EXPECT_EQ(b.find("gc.radius")->value, "5");

    // A member name inside a member function is the member of *this.
    s.evaluator.setRequest(&s.registers, &s.file);
    ExpressionType radius = s.evaluator.evaluate("radius");
    RecordingBuilder r;
    s.evaluator.report("radius", "radius", static_cast<VarInfo *>(radius.marker()), &r);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].expression, "this->radius");
    EXPECT_EQ(r.lines[0].value, "5");
    s.evaluator.setRequest(&s.registers, &s.file);
    ExpressionType id = s.evaluator.evaluate("id + geo::Circle::count");
    id.resolve();
    EXPECT_EQ(id.toSigned(), 9);
    // Without a frame there is no this.
    s.evaluator.setRequest(nullptr, &s.file);
    try {
        ExpressionType v = s.evaluator.evaluate("geo::Circle::radius");
        v.resolve();
        ADD_FAILURE() << "a member was read without an object";
    } catch (const ParserException &e) {
        EXPECT_EQ(e.message(), "this symbol not found");
    }
}

TEST_F(Evaluator, CastsAndAddresses)
{
    EXPECT_EQ(value("(unsigned char)sh").toUnsigned(), 0x2eu);
    EXPECT_EQ(value("((point_t *)&records[1].corner[1])->y").toSigned(), 40);
    EXPECT_EQ(value("((struct point *)&origin)->x").toSigned(), 3);
    EXPECT_EQ(value("(*(int[2] *)&other_points[1])[1]").toSigned(), 8);
    EXPECT_EQ(value("((int[3])matrix[1])[2]").toSigned(), 12);
    EXPECT_EQ(value("sizeof(records)").toUnsigned(), 3 * value("sizeof(records[0])").toUnsigned());
    EXPECT_EQ(value("sizeof(gflags.c)").toUnsigned(), 4u);
    EXPECT_EQ(value("&records[1].s").toUnsigned() - value("&records[1]").toUnsigned(), 30u);
    EXPECT_EQ(value("*&*&origin.y").toSigned(), -4);
}

TEST_F(Evaluator, GlobalsOfOtherUnitsAndElfSymbols)
{
    EXPECT_EQ(value("other_counter").toSigned(), 1234);
    EXPECT_EQ(value("other_points[0].x").toSigned(), 5);
    EXPECT_EQ(value("::other_counter").toSigned(), 1234);
    // A frame in main.c sees its own file_static; a function name is its address.
    EXPECT_EQ(value("file_static").toSigned(), 77);
    ElfSymbol *bump = s.file.elfImage().findSymbol("bump");
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(value("bump").toUnsigned(), bump->value());
    // Without a frame the locals are gone and globals remain.
    s.evaluator.setRequest(nullptr, &s.file);
    ExpressionType x = s.evaluator.evaluate("origin.x");
    x.resolve();
    EXPECT_EQ(x.toSigned(), 3);
    try {
        s.evaluator.evaluate("deeper");
        ADD_FAILURE() << "a local was found without a frame";
    } catch (const ParserException &e) {
        EXPECT_EQ(e.message(), "deeper symbol not found");
    }
}

TEST_F(Evaluator, HugeObjectsAreReadOnlyAsFarAsShown)
{
    // A 400 MB array at an address is read lazily; the builder shows a thousand elements.
    RecordingBuilder big = report("(int[100000000])0x20000000", 1, 2, 0);
    EXPECT_EQ(big.lines.size(), 1002u);
    EXPECT_EQ(big.lines[0].type, "int[100000000]");
    // A huge constant or register object reads zeros beyond its value, without a huge block.
    RecordingBuilder constant = report("(char[2000000000])(char)5", 1, 2, 0);
    ASSERT_EQ(constant.lines.size(), 1002u);
    EXPECT_EQ(constant.lines[1].value, "5");
    EXPECT_EQ(constant.lines[2].value, "0");
    RecordingBuilder registers = report("(unsigned char[100000])@r0", 1, 2, 0);
    EXPECT_EQ(registers.lines.size(), 1002u);
    RecordingBuilder text = report("(char[100000000])0x20000000", 1, 3, 0);
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_EQ(error("(char[100000000])0x1fffff00"), "can't read memory at 0x1fffff00");
}

TEST_F(Evaluator, RecordsBelongToTheRequestThatMadeThem)
{
    for (int i = 0; i < 50; ++i)
        value("records[1].corner[1].y + head->next->value + matrix[1][2]");
    std::size_t perRequest = s.evaluator.recordCount();
    EXPECT_GT(perRequest, 0u);
    EXPECT_LT(perRequest, 20u);
    s.evaluator.setRequest(&s.registers, &s.file);
    EXPECT_EQ(s.evaluator.recordCount(), 0u);
    // The lines' copies belong to the builder and outlive the request.
    RecordingBuilder b = report("origin", 1, 2, 0);
    s.evaluator.setRequest(&s.registers, &s.file);
    ASSERT_TRUE(b.lines[1].variable);
    EXPECT_EQ(b.lines[1].variable->locationText(), b.lines[0].value.mid(1));
    EXPECT_EQ(b.lines[1].variable->value().toSigned(), 3);
}

} // namespace
