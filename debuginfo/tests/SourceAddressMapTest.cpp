// Rows of the source address map, and line programs read into it.

#include "debuginfo/tests/DwarfTestSupport.h"

#include "debuginfo/DwarfCompilationUnit.h"

#include <algorithm>
#include <map>
#include <random>

using namespace dwarftest;

TEST(SourceAddressMap, OneRowPerAddressFirstFileWinsGreatestLineWithinIt)
{
    // Rows are file, line and address, in the order they are added; file and line below them are
    // the one row that must remain.
    struct Case
    {
        const char *name;
        std::vector<std::tuple<const char *, int, std::uint32_t>> rows;
        const char *file;
        int line;
    };
    const Case cases[] = {
        {"rising lines", {{"a.c", 10, 0x100}, {"a.c", 12, 0x100}}, "a.c", 12},
        {"falling lines", {{"a.c", 12, 0x100}, {"a.c", 10, 0x100}}, "a.c", 12},
        {"other file later", {{"a.c", 10, 0x100}, {"b.h", 40, 0x100}}, "a.c", 10},
        {"other file first", {{"b.h", 40, 0x100}, {"a.c", 10, 0x100}}, "b.h", 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SourceAddressMap map;
        for (const auto &r : c.rows)
            map.addLine(Path(std::get<0>(r)), std::get<1>(r), std::get<2>(r));
        ASSERT_EQ(map.rows().size(), 1u);
        EXPECT_EQ(map.rows()[0]->file->path(), Path(c.file));
        EXPECT_EQ(map.rows()[0]->line, c.line);
        std::vector<std::uint32_t> out;
        EXPECT_EQ(map.addressesForLine(Path(c.file), c.line, out), true);
        for (const auto &r : c.rows) {
            if (std::get<1>(r) != c.line) {
                EXPECT_FALSE(map.addressesForLine(Path(std::get<0>(r)), std::get<1>(r), out));
            }
        }
    }
    SourceAddressMap map;
    // An empty path gives no row and a null result.
    EXPECT_EQ(map.addLine(Path(), 3, 0x10), nullptr);
    EXPECT_TRUE(map.rows().empty());
}

TEST(SourceAddressMap, AddressesOfALineNewestFirstAndNoSearchNearby)
{
    SourceAddressMap map;
    map.addLine(Path("/src/a.c"), 5, 0x100);
    map.addLine(Path("/src/a.c"), 6, 0x104);
    map.addLine(Path("/src/a.c"), 5, 0x108);
    // Starts with a value in it to show that addresses are appended and the caller's content is
    // kept.
    std::vector<std::uint32_t> out{0xffff};
    ASSERT_TRUE(map.addressesForLine(Path("/src/a.c"), 5, out));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0xffff, 0x108, 0x100}));
    EXPECT_FALSE(map.addressesForLine(Path("/src/a.c"), 7, out));
    EXPECT_FALSE(map.addressesForLine(Path("/src/b.c"), 5, out));
    // Separators written either way name one file; letter case makes another on this file system.
    EXPECT_NE(map.findFile(Path("\\src\\a.c")), nullptr);
    EXPECT_EQ(map.findFile(Path("/SRC/a.c")), nullptr);
    map.clear();
    EXPECT_TRUE(map.rows().empty());
    // clear() forgets the files as well as the rows, so pointers to them must not be kept across
    // it.
    EXPECT_EQ(map.findFile(Path("/src/a.c")), nullptr);
}

// Many rows in random order, with lookups between the additions, against a plain model of the rules:
// one row per address (first file wins, then the greatest line), a file's rows by line with the
// newest first among equal lines.
TEST(SourceAddressMap, RandomRowsAndLookupsMatchAPlainModel)
{
    // The serial number records when a row got its present line. A row that is replaced receives a
    // new one and so counts as the newest among equal lines.
    struct ModelRow
    {
        int file, line;
        std::uint32_t address;
        int serial;
    };
    const char *const names[] = {"/src/a.c", "/src/b.c", "/inc/c.h", "\\src\\a.c"};
    auto fileOf = [](int f) { return f == 3 ? 0 : f; }; // the last name is the first file
    // Keyed by address, which gives both the one row per address and the order that rows() must
    // have.
    std::map<std::uint32_t, ModelRow> model;
    // A fixed seed makes every run use the same sequence, so a failure can be repeated.
    std::mt19937 random(7);
    SourceAddressMap map;
    int serial = 0;
    // The assertions leave only this lambda, so the loop further down carries on after a failed
    // check.
    auto check = [&](int step) {
        SCOPED_TRACE(testing::Message() << "after " << step << " rows");
        ASSERT_EQ(map.rows().size(), model.size());
        auto it = model.begin();
        for (const SourceLine *row : map.rows()) {
            ASSERT_EQ(row->address, it->first);
            ASSERT_EQ(row->line, it->second.line);
            // Compares pointers: both spellings of the first file must lead to the same object.
            ASSERT_EQ(row->file, map.findFile(Path(names[it->second.file])));
            ++it;
        }
        for (int f = 0; f < 3; ++f) {
            for (int line = 0; line < 40; ++line) {
                std::vector<ModelRow> rows;
                for (const auto &m : model)
                    if (m.second.file == f && m.second.line == line)
                        rows.push_back(m.second);
                std::sort(rows.begin(), rows.end(), [](const ModelRow &a, const ModelRow &b) { return a.serial > b.serial; });
                std::vector<std::uint32_t> expected, out;
                for (const ModelRow &r : rows)
                    expected.push_back(r.address);
                // The result must be false exactly when no row exists; "out" starts empty here, so
                // it has to equal the expected list.
                EXPECT_EQ(map.addressesForLine(Path(names[f]), line, out), !expected.empty());
                ASSERT_EQ(out, expected) << names[f] << ":" << line;
            }
        }
    };
    for (int step = 1; step <= 3000; ++step) {
        const int name = static_cast<int>(random() % 4);
        const int line = static_cast<int>(random() % 40);
        // Mostly rising addresses as line programs give them, some going back.
        const std::uint32_t address = random() % 4 == 0 ? static_cast<std::uint32_t>(random() % 600)
                                                       : static_cast<std::uint32_t>(step / 5);
        map.addLine(Path(names[name]), line, address);
        const int file = fileOf(name);
        auto it = model.find(address);
        // A new address always gets a row. An existing one changes only for the same file with a
        // greater line; in the other cases the addition is ignored.
        if (it == model.end())
            model.emplace(address, ModelRow{file, line, address, serial++});
        else if (it->second.file == file && it->second.line < line)
            it->second = ModelRow{file, line, address, serial++};
        // Checks early and then at intervals, so that rows are also added after lookups have
        // already taken place.
        if (step % 500 == 0 || step == 7)
            check(step);
    }
    // Equal lines may stand next to each other; only a decreasing line breaks the order.
    for (const SourceFileLines *f : map.files())
        EXPECT_TRUE(std::is_sorted(f->lines().begin(), f->lines().end(),
                                   [](const SourceLine *a, const SourceLine *b) { return a->line < b->line; }));
}

TEST(SourceAddressMap, AMapReservedForManyRowsGivesWhatASmallOneGives)
{
    // Past 2 MiB of rows the rows and the row table live in regions of large pages: the same rows,
    // in the same order, as in a map that grew from nothing, across several regions and after clear.
    SourceAddressMap small, big;
    // Only this map is told the number of rows beforehand; the other one has to grow as it goes.
    big.reserveRows(400000);
    const Path files[] = {Path("/src/a.c"), Path("/src/b.c"), Path("/inc/c.h")};
    // File entries fetched once and passed to addLine in place of a path. They belong to their own
    // map, so each map needs its own set.
    SourceFileLines *smallFiles[3], *bigFiles[3];
    for (int f = 0; f < 3; ++f) {
        smallFiles[f] = small.fileLines(files[f]);
        bigFiles[f] = big.fileLines(files[f]);
    }
    std::mt19937 random(11);
    for (std::uint32_t step = 0; step < 300000; ++step) {
        const int f = static_cast<int>(random() % 3);
        const int line = static_cast<int>(random() % 500);
        // Rising addresses with repeats, and now and then one further back.
        const std::uint32_t address = random() % 2000 == 0 ? static_cast<std::uint32_t>(random() % (step + 1))
                                                          : step - step % 2;
        small.addLine(smallFiles[f], line, address);
        big.addLine(bigFiles[f], line, address);
    }
    ASSERT_EQ(big.rows().size(), small.rows().size());
    // Makes sure the test still reaches past one region if the row type changes. At 16 bytes a
    // row, for example, the limit is 131,072 rows.
    EXPECT_GT(big.rows().size(), (std::size_t(2) << 20) / sizeof(SourceLine)); // more than one region
    for (std::size_t i = 0; i < small.rows().size(); ++i) {
        const SourceLine *a = small.rows()[i], *b = big.rows()[i];
        ASSERT_EQ(b->address, a->address) << i;
        ASSERT_EQ(b->line, a->line) << i;
        ASSERT_EQ(b->file->path(), a->file->path()) << i;
    }
    // The order within a file is kept apart from the order by address, so it is compared
    // separately.
    for (int f = 0; f < 3; ++f) {
        const auto &a = small.findFile(files[f])->lines();
        const auto &b = big.findFile(files[f])->lines();
        ASSERT_EQ(b.size(), a.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(b[i]->address, a[i]->address) << files[f].path().toStdString() << " " << i;
    }
    // The map must be usable again after clear(). The entries in bigFiles are no longer used from
    // here on, and the row is added by path.
    big.clear();
    EXPECT_TRUE(big.rows().empty());
    big.reserveRows(300000);
    ASSERT_NE(big.addLine(Path("/src/a.c"), 3, 0x40), nullptr);
    ASSERT_EQ(big.rows().size(), 1u);
    EXPECT_EQ(big.rows()[0]->line, 3);
}

TEST(SourceAddressMap, LineRangeWithinFunctionBounds)
{
    SourceAddressMap map;
    map.addLine(Path("g.c"), 2, 0x50);
    map.addLine(Path("f.c"), 10, 0x104);
    map.addLine(Path("f.c"), 11, 0x10c);
    map.addLine(Path("g.c"), 20, 0x200);
    // low and high are the bounds of the enclosing function, both inclusive; start and end are the
    // expected range, inclusive as well.
    struct Case
    {
        std::uint32_t address, low, high;
        bool found;
        int line;
        std::uint32_t start, end;
    };
    const Case cases[] = {
        {0x04f, 0x04f, 0x04f, false, 0, 0, 0},   // below every row
        {0x102, 0x100, 0x120, true, 10, 0x100, 0x103}, // before the function's first row
        {0x106, 0x100, 0x120, true, 10, 0x104, 0x10b},
        {0x110, 0x100, 0x120, true, 11, 0x10c, 0x120}, // the last row ends at the bound
        {0x150, 0x150, 0x150, false, 0, 0, 0},   // no function: the next row lies outside
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        Path file;
        int line = 0;
        std::uint32_t start = 0, end = 0;
        ASSERT_EQ(map.lineRange(c.address, c.low, c.high, file, line, start, end), c.found);
        // The outputs are compared only when a range was found.
        if (!c.found)
            continue;
        EXPECT_EQ(file, Path("f.c"));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

namespace {

// A unit whose line program is written by `program` after a standard header.
std::unique_ptr<DwarfInformation> loadProgram(Image &image, std::initializer_list<const char *> dirs,
                                              std::initializer_list<std::pair<const char *, std::uint32_t>> files,
                                              const std::function<void(Bytes &)> &program, unsigned version = 2,
                                              std::uint8_t lineRange = 14)
{
    compileUnit(image, "/work/cu", [](Bytes &) {});
    // A zero byte ends the abbreviation table, which has to be complete before the image is
    // loaded.
    image.abbrev.u8(0);
    // The 2 is the minimum instruction length, by which address advances are multiplied. The
    // returned position goes to finishLineProgram once the program has been written.
    std::size_t start = beginLineProgram(image.line, dirs, files, version, 2, lineRange);
    program(image.line);
    finishLineProgram(image.line, start);
    return image.load();
}

// Rows come out in address order, not in the order the line program produced them.
std::vector<std::tuple<std::string, int, std::uint32_t>> rowsOf(const DwarfInformation &dwarf)
{
    std::vector<std::tuple<std::string, int, std::uint32_t>> rows;
    for (const SourceLine *l : dwarf.sourceAddressMap().rows())
        rows.emplace_back(l->file->path().ascii(), l->line, l->address);
    return rows;
}

} // namespace

TEST(LineProgram, EndSequenceEmitsNothingAndRestartsAtAddressZeroFileOneLineOne)
{
    Image image;
    auto dwarf = loadProgram(image, {}, {{"a.c", 0}, {"b.c", 0}}, [](Bytes &b) {
        setAddress(b, 0x8000);
        b.u8(DW_LNS_advance_line).sleb(9).u8(DW_LNS_copy);     // line 10 at 0x8000
        b.u8(13 + 5 + 14 * 2);                                  // special: address += 2*2, line += 0
        b.u8(DW_LNS_set_file).uleb(2).u8(DW_LNS_advance_pc).uleb(3).u8(DW_LNS_copy); // b.c:10 at 0x800a
        b.u8(DW_LNS_const_add_pc).u8(DW_LNS_fixed_advance_pc).u16(0x10).u8(DW_LNS_copy);
        endSequence(b);
        b.u8(DW_LNS_copy); // a.c:1 at 0
    });
    using R = std::tuple<std::string, int, std::uint32_t>;
    // DW_LNS_const_add_pc advances like opcode 255: 242 / 14 = 17 units, or 34 bytes.
    // DW_LNS_fixed_advance_pc adds its operand without multiplying it, so the row is at 0x800A +
    // 0x22 + 0x10 = 0x803C.
    std::uint32_t afterConstAdd = 0x800a + ((255 - 13) / 14) * 2 + 0x10;
    EXPECT_EQ(rowsOf(*dwarf), (std::vector<R>{{"/work/cu/a.c", 1, 0},
                                              {"/work/cu/a.c", 10, 0x8000},
                                              {"/work/cu/a.c", 10, 0x8004},
                                              {"/work/cu/b.c", 10, 0x800a},
                                              {"/work/cu/b.c", 10, afterConstAdd}}));
}

TEST(LineProgram, FileNamesJoinIncludeFoldersAndRelativeOnesTheCompilationFolder)
{
    Image image;
    // The number after each name is a folder index: 0 is the compilation folder, 1 is "inc" and 2
    // is "/abs". Index 9 does not exist, and that name stays as it is without any folder.
    auto dwarf = loadProgram(image, {"inc", "/abs"},
                             {{"a.c", 0}, {"b.h", 1}, {"c.h", 2}, {"/x/d.h", 1}, {"e.h", 9}}, [](Bytes &b) {
                                 setAddress(b, 0x100);
                                 b.u8(DW_LNS_copy);
                                 // An extended opcode gives its length first: 1 byte for the
                                 // opcode, 4 for "f.h" with its terminator and 3 for the numbers
                                 // make 8. The file defined this way becomes number 6.
                                 b.u8(0).uleb(8).u8(DW_LNE_define_file).str("f.h").uleb(1).uleb(0).uleb(0);
                                 endSequence(b);
                             });
    DwarfCompilationUnit *unit = dwarf->units().at(0);
    ASSERT_EQ(unit->fileCount(), 6u);
    EXPECT_EQ(unit->filePath(1), Path("/work/cu/a.c"));
    EXPECT_EQ(unit->filePath(2), Path("/work/cu/inc/b.h"));
    EXPECT_EQ(unit->filePath(3), Path("/abs/c.h"));
    EXPECT_EQ(unit->filePath(4), Path("/x/d.h"));
    EXPECT_EQ(unit->filePath(5), Path("e.h"));
    EXPECT_EQ(unit->filePath(6), Path("/work/cu/inc/f.h"));
    // File numbers start at 1, so 0 and anything past the last give an empty path.
    EXPECT_TRUE(unit->filePath(0).isEmpty());
    EXPECT_TRUE(unit->filePath(7).isEmpty());
    EXPECT_TRUE(unit->hasFile(Path("/abs/c.h")));
    // Whole paths are compared, not just the last part.
    EXPECT_FALSE(unit->hasFile(Path("c.h")));
}

TEST(LineProgram, OtherVersionsAreSkippedWithAWarningAndVersionFourIsRead)
{
    for (unsigned version : {3u, 4u, 5u}) {
        SCOPED_TRACE(version);
        Image image;
        // Declared outside the lambda so that the result is still there after the messages have
        // been captured.
        std::unique_ptr<DwarfInformation> dwarf;
        std::string out = captureMessages([&] {
            dwarf = loadProgram(image, {}, {{"a.c", 0}}, [](Bytes &b) {
                setAddress(b, 0x40);
                b.u8(DW_LNS_copy);
            }, version);
        });
        if (version == 5) {
            // A skipped program must say so and must not stop the load.
            EXPECT_EQ(out, "DWARF line program at offset 0x0 has version 5, skipped\n");
            EXPECT_TRUE(dwarf->sourceAddressMap().rows().empty());
        } else {
            EXPECT_EQ(out, "");
            ASSERT_EQ(dwarf->sourceAddressMap().rows().size(), 1u);
            EXPECT_EQ(dwarf->sourceAddressMap().rows()[0]->address, 0x40u);
        }
    }
}

TEST(LineProgram, DamagedProgramsNeverFault)
{
    Image zeroRange;
    // A line range of 0 would be a division by zero in every special opcode, and 20 is one, being
    // above 12. No rows may come from such a program, not even from the copy that follows.
    auto dwarf = loadProgram(zeroRange, {}, {{"a.c", 0}}, [](Bytes &b) { b.u8(20).u8(DW_LNS_copy); }, 2, 0);
    EXPECT_TRUE(dwarf->sourceAddressMap().rows().empty());

    // Every prefix of a program, and every program with one byte changed.
    Image image;
    // The four rows come from the copy and from the special opcodes 40, 60 and 70, at 0x100,
    // 0x102, 0x108 and 0x110.
    auto whole = loadProgram(image, {"inc"}, {{"a.c", 0}, {"b.h", 1}}, [](Bytes &b) {
        setAddress(b, 0x100);
        b.u8(DW_LNS_advance_line).sleb(4).u8(DW_LNS_copy).u8(40).u8(DW_LNS_set_file).uleb(2).u8(60);
        b.u8(12).uleb(1); // DW_LNS_set_isa, skipped by its operand count
        b.u8(70);
        endSequence(b);
    });
    ASSERT_EQ(whole->sourceAddressMap().rows().size(), 4u);
    for (std::size_t n = 0; n < image.line.size(); ++n) {
        // Variant 0 keeps the first n bytes, starting with none at all; variant 1 inverts byte n
        // and keeps the length.
        for (int variant = 0; variant < 2; ++variant) {
            Image cut = image;
            std::vector<std::uint8_t> bytes = image.line.data();
            if (variant == 0)
                bytes.resize(n);
            else
                bytes[n] ^= 0xff;
            cut.line = Bytes();
            cut.line.raw(bytes);
            // Damaged input may cause warnings, which are captured to keep them out of the test
            // output.
            captureMessages([&] {
                auto d = cut.load();
                // What the rows contain is left open here. Loading has to return, and the damage
                // must not make the number of rows explode.
                EXPECT_LE(d->sourceAddressMap().rows().size(), 64u);
            });
        }
    }
}

TEST(LineProgram, WithAddressRangesOnlyRowsOfTheUnitsOwnRangesAreKept)
{
    Image image;
    image.withAranges = true;
    // Position of the length field, which is written as 0 and filled in once the size is known.
    std::size_t set = image.aranges.size();
    // Length, version 2, unit offset 0, address size 4 and segment size 0 take 12 bytes. The last
    // four pad to 16, because the address pairs must start at a multiple of their own size of 8.
    image.aranges.u32(0).u16(2).u32(0).u8(4).u8(0).u32(0);
    // One range, 0x100 to 0x10F, followed by the pair of zeros that ends the list.
    image.aranges.u32(0x100).u32(0x10).u32(0).u32(0);
    // The length does not include its own 4 bytes: 16 of header and 16 of pairs give 28.
    image.aranges.patch32(set, static_cast<std::uint32_t>(image.aranges.size() - set - 4));
    auto dwarf = loadProgram(image, {}, {{"a.c", 0}}, [](Bytes &b) {
        setAddress(b, 0x100);
        b.u8(DW_LNS_copy);
        // Lies outside the unit's only range, so the row made here must be dropped.
        setAddress(b, 0x200);
        b.u8(DW_LNS_copy);
    });
    ASSERT_EQ(dwarf->sourceAddressMap().rows().size(), 1u);
    EXPECT_EQ(dwarf->sourceAddressMap().rows()[0]->address, 0x100u);
}
