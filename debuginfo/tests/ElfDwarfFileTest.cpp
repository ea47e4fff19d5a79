// The reader against the tool chain's own view of real ARM programs: line map, functions, frames.

#include "debuginfo/tests/DwarfTestSupport.h"

#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/ElfDwarfFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace dwarftest;

namespace {

const char *const allPrograms[] = {"c_arm_O0", "c_thumb_O2", "c_m3_O0", "c_m3_O2", "c_arm_be_O0", "cpp_m3_O0",
                                   "cpp_arm_O2"};
// The tests run on this list compare DWARF names directly with ELF symbol names and look for the
// globals counter, origin and util_table, so it leaves out the two C++ programs.
const char *const cPrograms[] = {"c_arm_O0", "c_thumb_O2", "c_m3_O0", "c_m3_O2", "c_arm_be_O0"};
const char *const unoptimisedPrograms[] = {"c_arm_O0", "c_m3_O0", "c_arm_be_O0", "cpp_m3_O0"};

// With debug set to false the symbols and program headers can still be used, but the DWARF side
// stays empty: no units, no rows and no frame rules. Tests that need just the ELF part pass false.
std::unique_ptr<ElfDwarfFile> openProgram(const char *name, bool debug = true)
{
    return std::make_unique<ElfDwarfFile>(Path(programPath(name)), debug);
}

// The form in which both row lists are compared. Equality takes in all three fields, and comparing
// the vectors takes in the order too.
struct Row
{
    QString file; // file name without folder
    int line;
    std::uint32_t address;
    bool operator==(const Row &o) const { return file == o.file && line == o.line && address == o.address; }
};

// Lets a failed comparison print rows in readable form. std::hex stays set on a stream, so
// std::dec puts it back for whatever is printed next.
std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << r.file.toStdString() << ":" << r.line << "@0x" << std::hex << r.address << std::dec;
}

// The rows readelf decodes, reduced to one per address as the address map keeps them: the first file
// seen at an address wins, within that file the greatest line.
std::vector<Row> readelfRows(const QString &program)
{
    QString text = runTool(DWARF_READELF, {"-W", "--debug-dump=decodedline", program});
    std::map<std::uint32_t, Row> byAddress;
    // Captures file name, line number or "-", and hexadecimal address. Headings and blank lines
    // have no 0x address in the third column and fail to match; rows with "-" for the line are
    // dropped below because they name no source line.
    static const QRegularExpression row(R"(^(\S+)\s+(\d+|-)\s+0x([0-9a-f]+)(\s|$))");
    for (const QString &line : text.split('\n')) {
        QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch() || m.captured(2) == "-")
            continue;
        Row r{m.captured(1), m.captured(2).toInt(), m.captured(3).toUInt(nullptr, 16)};
        // Example: main.c:10, main.c:12 and util.h:3 at the same address, in that order, leave
        // main.c:12. The second row raises the line, and the third is ignored because its file
        // differs from the first one seen.
        auto it = byAddress.find(r.address);
        if (it == byAddress.end())
            byAddress.emplace(r.address, r);
        else if (it->second.file == r.file && it->second.line < r.line)
            it->second.line = r.line;
    }
    // The map iterates by ascending address, so the expected rows come out sorted whatever order
    // readelf printed them in.
    std::vector<Row> rows;
    for (const auto &entry : byAddress)
        rows.push_back(entry.second);
    return rows;
}

// Takes the rows in the order the address map holds them, without sorting, so the comparison also
// checks that this order is by ascending address.
std::vector<Row> ourRows(ElfDwarfFile &file)
{
    std::vector<Row> rows;
    for (const SourceLine *l : file.sourceAddressMap().rows())
        rows.push_back(Row{QFileInfo(l->file->path().path()).fileName(), l->line, l->address});
    return rows;
}

} // namespace

class EveryProgram : public testing::TestWithParam<const char *>
{
};

TEST_P(EveryProgram, LineMapMatchesReadelfDecodedLines)
{
    auto file = openProgram(GetParam());
    std::vector<Row> expected = readelfRows(programPath(GetParam()));
    // If the tool fails or its output has another layout, the expected list is empty. Stopping
    // here keeps an empty list from matching an equally empty address map.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ourRows(*file), expected);
}

// Reads objdump's interpreted frame table line by line. Rows are gathered for one FDE at a time
// and compared by checkRows() once the next CIE or FDE header, or the end of the text, shows that
// the FDE is complete.
TEST_P(EveryProgram, FrameRulesMatchObjdumpInterpretation)
{
    auto file = openProgram(GetParam());
    DwarfCallFrameInfo &cfi = file->dwarfInformation().callFrameInfo();
    QString text = runTool(DWARF_OBJDUMP, {"--dwarf=frames-interp", programPath(GetParam())});
    static const QRegularExpression fdeHeader(R"(FDE cie=\S+ pc=([0-9a-f]+)\.\.([0-9a-f]+))");
    static const QRegularExpression rowLine(R"(^([0-9a-f]{8}) (.*)$)");
    QStringList columns;
    std::uint32_t fdeEnd = 0;
    struct Expected
    {
        std::uint32_t location;
        QStringList cells;
    };
    std::vector<Expected> rows;
    int checked = 0;
    // An FDE without instructions has no rows of its own: the CIE's row holds for all of it.
    QStringList cieColumns, cieCells;
    std::uint32_t fdeStart = 0;
    bool inCie = false;
    auto checkRows = [&]() {
        // fdeEnd is nonzero just while an FDE is open, so a call made before the first FDE, or
        // after a CIE header has closed the previous one, adds no row.
        if (rows.empty() && fdeEnd != 0) {
            columns = cieColumns;
            rows.push_back({fdeStart, cieCells});
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A row holds up to the next row, and the last one up to the FDE's exclusive end. Each
            // is tested at its first address and at its last halfword: rows at 0x100 and 0x104
            // with end 0x110 are tested at 0x100 and 0x102, then at 0x104 and 0x10e.
            std::uint32_t next = i + 1 < rows.size() ? rows[i + 1].location : fdeEnd;
            for (std::uint32_t address : {rows[i].location, next - 2}) {
                // When the next boundary is less than two bytes on, next - 2 lies before this row
                // and would be answered by the rules of an earlier one.
                if (address < rows[i].location)
                    continue;
                SCOPED_TRACE(testing::Message() << "address 0x" << std::hex << address);
                ASSERT_TRUE(cfi.findRules(address));
                const DwarfFrameRules &rules = cfi.rules();
                for (int c = 0; c < columns.size(); ++c) {
                    QString cell = rows[i].cells.value(c);
                    QString col = columns[c];
                    // Turns a column heading into the key of the rule map: CFA has a reserved key,
                    // ra stands for the return address register, and a heading such as r7 gives 7.
                    std::int32_t key = col == "CFA" ? DwarfCallFrameInfo::CfaKey
                                       : col == "ra"  ? cfi.returnAddressRegister()
                                                      : col.mid(1).toInt();
                    auto it = rules.find(key);
                    SCOPED_TRACE(col.toStdString() + " = " + cell.toStdString());
                    if (col == "CFA") {
                        ASSERT_NE(it, rules.end());
                        EXPECT_EQ(it->second.kind, DwarfFrameCfa);
                        // A negative offset brings its own minus sign, so a plus is inserted just
                        // for zero and above: register 13 with offset 8 gives r13+8, register 11
                        // with offset -4 gives r11-4.
                        EXPECT_EQ(QString("r%1%2%3").arg(it->second.reg).arg(it->second.offset < 0 ? "" : "+")
                                      .arg(it->second.offset),
                                  cell);
                    } else if (cell == "u" || cell == "s") {
                        // Both cells mean that no saved location exists. The reader may express
                        // this by having no entry at all or by either of the two kinds, so the
                        // test does not tell "u" from "s".
                        EXPECT_TRUE(it == rules.end() || it->second.kind == DwarfFrameUndefined
                                    || it->second.kind == DwarfFrameSameValue);
                    } else if (cell.startsWith('c')) {
                        ASSERT_NE(it, rules.end());
                        EXPECT_EQ(it->second.kind, DwarfFrameOffset);
                        // The cell gives the offset from the CFA after the letter: c-8 must match
                        // an offset of -8.
                        EXPECT_EQ(it->second.offset, cell.mid(1).toInt());
                    } else if (cell.startsWith('r')) {
                        ASSERT_NE(it, rules.end());
                        EXPECT_EQ(it->second.kind, DwarfFrameRegister);
                        EXPECT_EQ(static_cast<int>(it->second.reg), cell.mid(1).toInt());
                    } else {
                        // Other rule kinds fail the test instead of passing unexamined. A row with
                        // fewer cells than columns ends here too, since value() returns an empty
                        // string past the end of the list.
                        ADD_FAILURE() << "rule kind not compared";
                    }
                }
                ++checked;
            }
        }
        rows.clear();
    };
    for (const QString &line : text.split('\n')) {
        QRegularExpressionMatch m = fdeHeader.match(line);
        if (line.contains(" CIE ")) {
            // The finished FDE has to be compared before fdeEnd is reset, because its last row is
            // bounded by that value. The zero then keeps the CIE's own rows out of the list of FDE
            // rows.
            checkRows();
            fdeEnd = 0;
            inCie = true;
            continue;
        }
        if (m.hasMatch()) {
            // Same order here: the previous FDE is compared while its bounds and columns are still
            // in place. Clearing the columns afterwards is harmless for an FDE without a LOC line,
            // as checkRows() fills them from the latest CIE.
            checkRows();
            inCie = false;
            fdeStart = m.captured(1).toUInt(nullptr, 16);
            fdeEnd = m.captured(2).toUInt(nullptr, 16);
            columns.clear();
            continue;
        }
        if (line.trimmed().startsWith("LOC")) {
            // The LOC heading is dropped because rowLine captures the address apart from the
            // cells. Column c of the heading then belongs to cell c of each row.
            columns = line.trimmed().split(' ', Qt::SkipEmptyParts).mid(1);
            if (inCie)
                cieColumns = columns;
            continue;
        }
        m = rowLine.match(line);
        // Each CIE row overwrites the one before, so the state after the CIE's last row is what an
        // FDE without rows inherits.
        if (m.hasMatch() && inCie)
            cieCells = m.captured(2).split(' ', Qt::SkipEmptyParts);
        if (m.hasMatch() && fdeEnd != 0)
            rows.push_back({m.captured(1).toUInt(nullptr, 16), m.captured(2).split(' ', Qt::SkipEmptyParts)});
    }
    // No header follows the last FDE, so its rows are still waiting here.
    checkRows();
    EXPECT_GT(checked, 0);
}

TEST_P(EveryProgram, SourceFilesJoinRelativeIncludeFolderToCompilationFolder)
{
    auto file = openProgram(GetParam());
    std::vector<Path> files = file->sourceFiles();
    QString dir = DWARF_SOURCE_DIR;
    bool cpp = QString(GetParam()).startsWith("cpp");
    std::vector<Path> expected;
    if (cpp)
        expected = {Path(dir + "/geometry.cpp")};
    else
        expected = {Path(dir + "/main.c"), Path(dir + "/inc/util.h"), Path(dir + "/util.c"), Path(dir + "/start.c")};
    for (const Path &p : expected)
        EXPECT_NE(std::find(files.begin(), files.end(), p), files.end()) << p.ascii();
    // A set drops duplicates, so equal sizes mean that no path is listed twice, even if several
    // units refer to the same file.
    std::set<Path> unique(files.begin(), files.end());
    EXPECT_EQ(unique.size(), files.size());
}

// Loading builds no entry tree: the public names of a unit come from a scan of its bytes, and they are
// those the decoded tree gives, in the same order.
TEST_P(EveryProgram, PublicNamesFromTheScanMatchThoseOfTheTree)
{
    auto file = openProgram(GetParam());
    DwarfInformation &dwarf = file->dwarfInformation();
    std::size_t names = 0;
    for (DwarfCompilationUnit *unit : dwarf.units()) {
        SCOPED_TRACE(testing::Message() << "unit 0x" << std::hex << unit->offset());
        // The order matters: the first unitPublicNames() call must find the unit undecoded to take
        // the scanning path. The entries() call then builds the tree, and the second
        // unitPublicNames() call works from it.
        ASSERT_FALSE(unit->isDecoded());
        std::vector<DwarfCompilationUnit::PublicEntry> scanned = dwarf.unitPublicNames(unit);
        ASSERT_NE(unit->entries(), nullptr);
        std::vector<DwarfCompilationUnit::PublicEntry> decoded = dwarf.unitPublicNames(unit);
        ASSERT_EQ(scanned.size(), decoded.size());
        for (std::size_t i = 0; i < scanned.size(); ++i) {
            EXPECT_STREQ(scanned[i].name, decoded[i].name);
            EXPECT_EQ(scanned[i].offset, decoded[i].offset);
        }
        names += scanned.size();
    }
    // Two empty lists would compare equal for each unit, so a minimum total shows that names were
    // really compared.
    EXPECT_GT(names, 3u);
    EXPECT_NE(dwarf.entryForName({"main"}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, testing::ValuesIn(allPrograms));

class UnoptimisedProgram : public testing::TestWithParam<const char *>
{
};

// addr2line names the function and line of every row start the same way.
TEST_P(UnoptimisedProgram, FunctionAndLineMatchAddr2line)
{
    auto file = openProgram(GetParam());
    QStringList arguments{"-f", "-e", programPath(GetParam())};
    std::vector<std::uint32_t> addresses;
    for (const SourceLine *l : file->sourceAddressMap().rows()) {
        addresses.push_back(l->address);
        arguments << QString("0x%1").arg(l->address, 0, 16);
    }
    ASSERT_FALSE(addresses.empty());
    QStringList out = runTool(DWARF_ADDR2LINE, arguments).split('\n');
    // With -f, addr2line prints two lines for each address, the function name and then file:line.
    // Three addresses need six lines, and the address with index 1 has its name in out[2] and its
    // place in out[3].
    ASSERT_GE(out.size(), static_cast<int>(2 * addresses.size()));
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "address 0x" << std::hex << addresses[i]);
        QString name, returnType;
        Path path;
        int line = 0;
        std::uint32_t start = 0, end = 0;
        ASSERT_TRUE(file->dwarfInformation().functionAt(addresses[i], name, returnType, path, line, start, end));
        // Keeps the text before the first space, which drops a note such as "(discriminator 2)"
        // that addr2line may add after the line number.
        QString where = out[2 * i + 1].section(' ', 0, 0);
        EXPECT_EQ(path.path() + ":" + QString::number(line), where);
        // Each address asked for is the first of its row, so the range returned with it has to
        // begin exactly there.
        EXPECT_EQ(start, addresses[i]);
        QString expectedName = out[2 * i];
        // Names are compared for C alone. addr2line runs without its demangling option here, while
        // the reader gives C++ members in the form Vec::dot.
        if (!QString(GetParam()).startsWith("cpp")) {
            EXPECT_EQ(name, expectedName);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, UnoptimisedProgram, testing::ValuesIn(unoptimisedPrograms));

class CProgram : public testing::TestWithParam<const char *>
{
};

TEST_P(CProgram, EveryFunctionSymbolHasItsSubprogramAndGlobalsTheirAddress)
{
    auto file = openProgram(GetParam());
    DwarfInformation &dwarf = file->dwarfInformation();
    int functions = 0;
    for (const ElfSymbol *s : file->elfImage().symbolsByAddress()) {
        // Data symbols and labels without a size describe no function body, so no subprogram entry
        // is demanded for them.
        if (s->type() != STT_FUNC || s->size() == 0)
            continue;
        SCOPED_TRACE(s->name.toStdString());
        DwarfDebuggingInformationEntry *f = dwarf.subprogramAt(s->value());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(QString::fromLatin1(f->name()), s->name);
        EXPECT_EQ(f->lowPc(), s->value());
        ++functions;
    }
    EXPECT_GE(functions, 4);
    for (const char *global : {"counter", "origin", "util_table"}) {
        const ElfSymbol *s = file->elfImage().findSymbol(global);
        ASSERT_NE(s, nullptr);
        DwarfDebuggingInformationEntry *v = nullptr;
        // The first unit that has a variable at the address supplies the entry; the remaining
        // units are then passed over.
        for (DwarfCompilationUnit *unit : dwarf.units())
            if (!v)
                v = unit->variableAtAddress(s->value());
        ASSERT_NE(v, nullptr) << global;
        EXPECT_STREQ(v->name(), global);
        EXPECT_EQ(v->staticAddress(), s->value());
        // One byte past the start must find nothing in any unit: the lookup matches a variable's
        // start address, not the range it occupies.
        for (DwarfCompilationUnit *unit : dwarf.units())
            EXPECT_EQ(unit->variableAtAddress(s->value() + 1), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, CProgram, testing::ValuesIn(cPrograms));

TEST(ElfDwarfFile, InnerBlockScopeHidesOuterNames)
{
    auto file = openProgram("c_m3_O0");
    DwarfInformation &dwarf = file->dwarfInformation();
    std::vector<std::uint32_t> addresses;
    ASSERT_TRUE(dwarf.sourceAddressMap().addressesForLine(Path(QString(DWARF_SOURCE_DIR) + "/main.c"), 19,
                                                           addresses));
    DwarfScope scope(&dwarf);
    ASSERT_TRUE(scope.find(addresses.front()));
    EXPECT_EQ(scope.scope()->tag(), DW_TAG_lexical_block);
    EXPECT_STREQ(scope.function()->name(), "scale");

    std::vector<DwarfDebuggingInformationEntry *> parameters, visible;
    scope.addParameters(parameters);
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_STREQ(parameters[0]->name(), "v");
    EXPECT_STREQ(parameters[1]->name(), "f");

    scope.addVisibleVariables(visible);
    std::vector<std::string> names;
    for (auto *e : visible)
        names.push_back(e->name());
    // The innermost variables come first, and a name already listed hides the same name further
    // out. So shadow appears once, at the front and with the inner block as its parent, while a
    // name that is not hidden, such as r, stays in the list.
    EXPECT_EQ(std::count(names.begin(), names.end(), "shadow"), 1);
    ASSERT_FALSE(visible.empty());
    EXPECT_STREQ(visible.front()->name(), "shadow");
    EXPECT_EQ(visible.front()->parent(), scope.scope());
    EXPECT_NE(std::find(names.begin(), names.end(), "r"), names.end());

    // At the function's first row the scope is the function itself.
    DwarfScope outer(&dwarf);
    ASSERT_TRUE(outer.find(scope.function()->lowPc()));
    EXPECT_EQ(outer.scope(), scope.function());
}

TEST(ElfDwarfFile, CppMembersAndNamespacesAreFound)
{
    for (const char *program : {"cpp_m3_O0", "cpp_arm_O2"}) {
        SCOPED_TRACE(program);
        auto file = openProgram(program);
        DwarfInformation &dwarf = file->dwarfInformation();
        // Strict DWARF 2 has no namespace entries, so only the plain public name finds the function.
        DwarfDebuggingInformationEntry *twice = dwarf.entryForName({"twice"});
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(twice->tag(), DW_TAG_subprogram);
        // A wrong qualifier must make the lookup fail, even though the last part of the name
        // exists.
        EXPECT_EQ(dwarf.entryForName({"other", "twice"}), nullptr);
        EXPECT_EQ(dwarf.entryForName({"nothing"}), nullptr);
        ASSERT_NE(dwarf.entryForName({"gv"}), nullptr);

        const ElfSymbol *dot = file->elfImage().findSymbol("geo::Vec::dot");
        ASSERT_NE(dot, nullptr);
        QString name, returnType;
        Path path;
        int line = 0;
        std::uint32_t start = 0, end = 0;
        ASSERT_TRUE(dwarf.functionAt(dot->value(), name, returnType, path, line, start, end));
        // The class is part of the name but geo is not, because these programs have no namespace
        // entries. The ELF symbol above does carry it, since its name comes from the mangled form.
        EXPECT_EQ(name, "Vec::dot");
        EXPECT_EQ(returnType, "int");
        EXPECT_EQ(path, Path(QString(DWARF_SOURCE_DIR) + "/geometry.cpp"));

        DwarfDebuggingInformationEntry *vec = dwarf.typeNamed("Vec");
        ASSERT_NE(vec, nullptr);
        EXPECT_EQ(vec->tag(), DW_TAG_structure_type);
        EXPECT_NE(dwarf.typeNamed("int"), nullptr);
        // A function's name must not be found as a type, although entryForName() finds it.
        EXPECT_EQ(dwarf.typeNamed("twice"), nullptr);
    }
}

// The ELF reader's demangled symbol names agree with the tool chain's demangler.
TEST(ElfDwarfFile, SymbolNamesAreDemangledLikeCxxfilt)
{
    auto file = openProgram("cpp_m3_O0", false);
    QString symbols = runTool(DWARF_READELF, {"-W", "-s", programPath("cpp_m3_O0")});
    int compared = 0;
    for (const QString &line : symbols.split('\n')) {
        QString mangled = line.section(' ', -1);
        if (!mangled.startsWith("_Z"))
            continue;
        // The -p option leaves out the parameter types, which the reader's symbol names do not
        // have either: the member function is geo::Vec::dot with no argument list.
        QString demangled = runTool(DWARF_CXXFILT, {"-p", mangled}).trimmed();
        bool found = false;
        for (const ElfSymbol *s : file->elfImage().symbolsByName())
            found = found || s->name == demangled;
        EXPECT_TRUE(found) << demangled.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 3);
}

TEST(ElfDwarfFile, DownloadSectionsComeFromProgramHeadersAtLoadAddress)
{
    auto file = openProgram("c_m3_O0", false);
    EXPECT_TRUE(file->hasEntryPoint());
    // The entry address of Thumb code has bit 0 set, so a symbol at 0x8000 would give an expected
    // entry point of 0x8001.
    EXPECT_EQ(file->entryPoint(), file->elfImage().findSymbol("_start")->value() | 1);
    EXPECT_EQ(file->debugFile(), file.get());
    LoadFileSections &sections = file->sections();
    // Counts the segments that have bytes in the file and indexes the download sections in step
    // with them. Segments without file bytes are skipped without advancing it, so the final
    // comparison also finds surplus sections.
    std::size_t i = 0;
    for (const auto &segment : file->elfImage().programSegments()) {
        if (segment->header()->p_filesz == 0)
            continue;
        ASSERT_LT(i, sections.main.size());
        // The physical address is where the bytes are loaded; for initialised data it can differ
        // from the virtual address used at run time.
        EXPECT_EQ(sections.main[i]->address(), segment->header()->p_paddr);
        EXPECT_EQ(sections.main[i]->size(), segment->header()->p_filesz);
        EXPECT_EQ(sections.main[i]->data(), segment->data());
        ++i;
    }
    EXPECT_EQ(i, sections.main.size());
    EXPECT_GT(i, 0u);
}

TEST(ElfDwarfFile, WithoutDebugFlagEveryLookupIsEmpty)
{
    auto file = openProgram("c_m3_O0", false);
    DwarfInformation &dwarf = file->dwarfInformation();
    std::uint32_t main = file->elfImage().findSymbol("main")->value();
    EXPECT_TRUE(dwarf.units().empty());
    EXPECT_TRUE(file->sourceFiles().empty());
    EXPECT_TRUE(dwarf.sourceAddressMap().rows().empty());
    EXPECT_EQ(dwarf.subprogramAt(main), nullptr);
    EXPECT_FALSE(dwarf.callFrameInfo().findRules(main));
    std::uint32_t start, end;
    EXPECT_FALSE(dwarf.lineRangeAt(main, start, end));
}

TEST(ElfDwarfFile, GlobalLocationEvaluatesToItsSymbolAddress)
{
    auto file = openProgram("c_arm_be_O0");
    ASSERT_TRUE(file->elfImage().isBigEndian());
    DwarfInformation &dwarf = file->dwarfInformation();
    const ElfSymbol *counter = file->elfImage().findSymbol("counter");
    DwarfDebuggingInformationEntry *v = nullptr;
    for (DwarfCompilationUnit *unit : dwarf.units())
        if (!v)
            v = unit->variableAtAddress(counter->value());
    ASSERT_NE(v, nullptr);
    DwarfAttributeValue location;
    ASSERT_TRUE(v->attribute(DW_AT_location, location, false));
    DwarfLocationExpressionEvaluator machine(true);
    std::uint32_t length = 0;
    const std::uint8_t *bytes = machine.locationExpression(v, location, length);
    ASSERT_NE(bytes, nullptr);
    // Starts with the opposite of the expected result, so the check below passes just if
    // evaluate() has written it.
    bool isRegister = true;
    std::uint32_t value = 0;
    EXPECT_TRUE(machine.evaluate(bytes, length, nullptr, isRegister, value));
    EXPECT_FALSE(isRegister);
    EXPECT_EQ(value, counter->value());
}

namespace {

// The debugging sections of a real program copied out, so that single sections can be damaged.
struct CopiedSections
{
    std::map<QString, std::vector<std::uint8_t>> bytes;

    explicit CopiedSections(const ElfImage &image)
    {
        for (const char *name : {".debug_info", ".debug_abbrev", ".debug_str", ".debug_line", ".debug_loc",
                                 ".debug_frame", ".debug_aranges", ".debug_pubnames"}) {
            if (ElfSection *s = image.findSection(name))
                bytes[name] = std::vector<std::uint8_t>(s->data(), s->data() + s->dataSize());
        }
    }
    // The readers are built on the vectors of this object, so callers keep it alive and unchanged
    // while they use what was loaded from them.
    DwarfSections sections() const
    {
        DwarfSections s;
        auto span = [&](const char *name, ByteReader &out) {
            // A section missing from the program has no map entry and leaves its flag false. A
            // section cut down to zero bytes still has an entry, so its flag is true and its
            // reader is empty.
            auto it = bytes.find(name);
            if (it == bytes.end())
                return false;
            out = ByteReader(it->second.data(), it->second.size());
            return true;
        };
        span(".debug_info", s.info);
        span(".debug_abbrev", s.abbrev);
        span(".debug_str", s.str);
        span(".debug_line", s.line);
        s.hasLoc = span(".debug_loc", s.loc);
        s.hasFrame = span(".debug_frame", s.frame);
        s.hasAranges = span(".debug_aranges", s.aranges);
        s.hasPubnames = span(".debug_pubnames", s.pubnames);
        return s;
    }
};

// Every lookup the debugger makes, over all rows and functions.
void exercise(DwarfInformation &dwarf, const std::vector<std::uint32_t> &addresses)
{
    for (DwarfCompilationUnit *unit : dwarf.units())
        for (DwarfDebuggingInformationEntry *e : unit->entryTable())
            e->name();
    dwarf.sourceFiles();
    for (std::uint32_t a : addresses) {
        QString name, type;
        Path file;
        int line;
        std::uint32_t start, end;
        dwarf.functionAt(a, name, type, file, line, start, end);
        dwarf.callFrameInfo().findRules(a);
        DwarfScope scope(&dwarf);
        if (scope.find(a)) {
            std::vector<DwarfDebuggingInformationEntry *> list;
            scope.addVisibleVariables(list);
            DwarfLocationExpressionEvaluator machine(false);
            for (DwarfDebuggingInformationEntry *v : list) {
                DwarfAttributeValue location;
                std::uint32_t length = 0, value = 0;
                bool isRegister = false;
                if (!v->attribute(DW_AT_location, location, false))
                    continue;
                if (const std::uint8_t *code = machine.locationExpression(v, location, length))
                    machine.evaluate(code, length, scope.function(), isRegister, value);
            }
        }
    }
}

} // namespace

TEST(ElfDwarfFile, TruncatedAndDamagedDebugSectionsNeverFault)
{
    for (const char *program : {"c_m3_O2", "cpp_m3_O0"}) {
        SCOPED_TRACE(program);
        auto file = openProgram(program);
        std::vector<std::uint32_t> addresses;
        // One past the row start, so that lookups have to find the range around an address and not
        // just an exact start.
        for (const SourceLine *l : file->sourceAddressMap().rows())
            addresses.push_back(l->address + 1);
        const CopiedSections original(file->elfImage());
        // The fixed seed makes each run damage the same bits, so a failure can be repeated. The
        // sequence relies on unsigned arithmetic wrapping around and runs on from one section to
        // the next.
        std::uint32_t seed = 12345;
        auto random = [&seed] { return seed = seed * 1103515245u + 12345u; };
        for (const auto &section : original.bytes) {
            std::size_t size = section.second.size();
            for (int variant = 0; variant < 40; ++variant) {
                CopiedSections damaged = original;
                std::vector<std::uint8_t> &bytes = damaged.bytes[section.first];
                if (variant < 20) {
                    // Cuts in steps of a twentieth: a section of 1000 bytes is left with 0, 50,
                    // 100 and so on up to 950 bytes. The later twenty variants keep the size and
                    // flip four bits picked by the generator.
                    bytes.resize(size * variant / 20);
                } else {
                    for (int flips = 0; flips < 4; ++flips)
                        bytes[random() % size] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                }
                // Any messages are accepted and dropped, but captureMessages() still fails the
                // test if something reaches standard output.
                captureMessages([&] {
                    DwarfInformation dwarf(false);
                    dwarf.load(damaged.sections());
                    exercise(dwarf, addresses);
                });
            }
        }
    }
}

TEST(ElfDwarfFile, TruncatedDebugInfoKeepsTheUnitsBeforeTheCut)
{
    auto file = openProgram("c_m3_O0");
    ASSERT_EQ(file->dwarfInformation().units().size(), 3u);
    CopiedSections copy(file->elfImage());
    std::uint32_t third = file->dwarfInformation().units()[2]->offset();
    // Twenty bytes keep the third unit's header and the start of its entries, but its length field
    // now points past the end of the section. Such a unit is left out whole, not kept in part.
    copy.bytes[".debug_info"].resize(third + 20);
    DwarfInformation dwarf(false);
    dwarf.load(copy.sections());
    ASSERT_EQ(dwarf.units().size(), 2u);
    EXPECT_EQ(dwarf.units()[1]->offset(), file->dwarfInformation().units()[1]->offset());
}

// The entry trees against readelf's dump: offsets, depths, tags, attribute names and entry names.
TEST_P(EveryProgram, EntryTreesMatchReadelfInfoDump)
{
    auto file = openProgram(GetParam());
    QString text = runTool(DWARF_READELF, {"-W", "--debug-dump=info", programPath(GetParam())});
    struct Entry
    {
        std::uint32_t offset;
        int depth;
        QString tag;
        QStringList attributes;
        QString name;
    };
    std::vector<Entry> expected;
    // Example: "<1><2d>: Abbrev Number: 2 (DW_TAG_base_type)" gives depth 1, offset 0x2d and the
    // tag. Abbreviation number 0 ends a list of children and is no entry, so it is skipped below.
    static const QRegularExpression entryLine(R"(^\s*<(\d+)><([0-9a-f]+)>: Abbrev Number: (\d+)(?: \((\w+)\))?)");
    static const QRegularExpression attributeLine(R"(^\s*<[0-9a-f]+>\s+(DW_AT_\w+)\s*:\s*(.*)$)");
    for (const QString &line : text.split('\n')) {
        QRegularExpressionMatch m = entryLine.match(line);
        if (m.hasMatch()) {
            if (m.captured(3) != "0")
                expected.push_back({m.captured(2).toUInt(nullptr, 16), m.captured(1).toInt(), m.captured(4), {}, {}});
            continue;
        }
        m = attributeLine.match(line);
        if (m.hasMatch() && !expected.empty()) {
            expected.back().attributes << m.captured(1);
            if (m.captured(1) == "DW_AT_name") {
                // Removes leading notes in brackets such as "(indirect string, offset: 0x1a): " so
                // that just the name remains.
                static const QRegularExpression form(R"(^(\([^)]*\):?\s*)+)");
                expected.back().name = m.captured(2).remove(form).trimmed();
            }
        }
    }
    std::vector<Entry> ours;
    for (DwarfCompilationUnit *unit : file->dwarfInformation().units()) {
        for (DwarfDebuggingInformationEntry *e : unit->entryTable()) {
            int depth = 0;
            for (auto *p = e->parent(); p; p = p->parent())
                ++depth;
            // Entry offsets count from the start of their unit, while readelf prints offsets
            // within the section: entry 0xb of a unit at 0x100 is shown as 0x10b.
            Entry x{unit->offset() + e->offset(), depth, Dwarf::tagName(e->tag()), {}, {}};
            for (const auto &pair : e->abbreviation()->attributes) {
                const char *name = Dwarf::attributeName(pair.first);
                // An attribute code without a known name is kept as an empty string. This holds
                // its position so that the later ones still line up, and the comparison below
                // passes over it.
                x.attributes << (name ? QString(name) : QString());
            }
            DwarfAttributeValue v;
            // readelf lists the attributes stored in the entry itself, so the name is filled in
            // just when the entry has its own name attribute.
            if (e->ownAttribute(DW_AT_name, v))
                x.name = QString::fromLatin1(e->name());
            ours.push_back(x);
        }
    }
    ASSERT_EQ(ours.size(), expected.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "entry at 0x" << std::hex << expected[i].offset);
        EXPECT_EQ(ours[i].offset, expected[i].offset);
        EXPECT_EQ(ours[i].depth, expected[i].depth);
        EXPECT_EQ(ours[i].tag, expected[i].tag);
        ASSERT_EQ(ours[i].attributes.size(), expected[i].attributes.size());
        for (int a = 0; a < ours[i].attributes.size(); ++a) {
            if (!ours[i].attributes[a].isEmpty()) {
                EXPECT_EQ(ours[i].attributes[a], expected[i].attributes[a]);
            }
        }
        EXPECT_EQ(ours[i].name, expected[i].name);
    }
}
