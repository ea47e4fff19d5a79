// Variable lines and location lists of real ARM programs; values come from the initialised data of the image.

#include "debuginfo/tests/DwarfTestSupport.h"

#include "debuginfo/DwarfCompilationUnit.h"
#include "debuginfo/DwarfExpressionEvaluator.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"
#include "debuginfo/VarInfo.h"
#include "debuginfo/VariableLineReceiver.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

using namespace dwarftest;

namespace {

// Memory is the image's file bytes at their run-time addresses; there are no registers or frames.
class ImageEvaluator : public DwarfExpressionEvaluator
{
public:
    // Memory is read through loadFile(), so the file is set before any lookup can happen. The
    // evaluator is handed a plain pointer, and the file must outlive its use.
    explicit ImageEvaluator(ElfDwarfFile *file) : DwarfExpressionEvaluator(false, 4, nullptr) { setLoadFile(file); }

    int registerNumber(const char *) override { return -1; }
    QByteArray registerName(int) override { return QByteArray(); }
    void writeRegister(std::uint32_t, std::uint32_t) override {}
    bool hasFrame() override { return false; }
    std::uint32_t scopeAddress() override { return 0; }
    QString sourcePosition(int &) override { return QString(); }
    void readMemory3(std::uint32_t address, std::uint32_t count, std::uint8_t *destination) override
    {
        // Zeros come first, so whatever no segment covers, such as the part of a segment beyond
        // p_filesz, reads as zero.
        std::memset(destination, 0, count);
        for (const auto &segment : loadFile()->elfImage().programSegments()) {
            const Elf32_Phdr *h = segment->header();
            // The lower bound is tested first so that the unsigned difference cannot wrap. With
            // p_vaddr 0x8000, p_filesz 0x100 and a 4-byte read at 0x80fe, two bytes are copied and
            // the other two stay zero. A read that starts below a segment takes nothing from it.
            if (address >= h->p_vaddr && address - h->p_vaddr < h->p_filesz)
                std::memcpy(destination, segment->data() + (address - h->p_vaddr),
                            std::min<std::uint32_t>(count, h->p_filesz - (address - h->p_vaddr)));
        }
    }
    void writeMemory3(std::uint32_t, std::uint32_t, const std::uint8_t *) override {}
    // The other read variants also end in readMemory3, so the evaluator sees the same bytes
    // whichever it picks. Writes are dropped.
    void readMemory2(std::uint32_t a, std::uint32_t n, std::uint8_t *d) override { readMemory3(a, n, d); }
    void writeMemory2(std::uint32_t, std::uint32_t, const std::uint8_t *) override {}
    void readMemory1(std::uint32_t a, std::uint32_t n, std::uint8_t *d) override { readMemory3(a, n, d); }
    void writeMemory1(std::uint32_t, std::uint32_t, const std::uint8_t *) override {}
    void readMemory0(std::uint32_t a, std::uint32_t n, std::uint8_t *d) override { readMemory3(a, n, d); }
    void writeMemory0(std::uint32_t, std::uint32_t, const std::uint8_t *) override {}
};

// Answers each question with the given choice and records the lines and the texts it was asked with.
class Lines : public VariableLineReceiver
{
public:
    explicit Lines(int answer) : m_answer(answer) {}

    // The answer decides how a pointer is reported: in the cases below 0 gives a plain line, 1
    // expands the object pointed to and 3 shows the text. The count is set to 2 whatever the
    // answer.
    int pointerExpansion(const QString &, const QString &typeText, std::uint32_t, int &count) override
    {
        asked << typeText;
        count = 2;
        return m_answer;
    }
    int arrayExpansion(const QString &, const QString &typeText, int &) override
    {
        asked << typeText;
        return m_answer;
    }
    // Structures are always expanded and the question is not recorded, so the list of questions
    // holds pointers and arrays only.
    int structExpansion(const QString &, const QString &) override { return 1; }
    void addValue(const QString &, const QString &expression, const ExpressionType &value, const QString &typeText,
                  std::unique_ptr<VarInfo>) override
    {
        // The line is the expression, the type text and the value, separated by blanks. The first
        // argument is ignored, and the VarInfo handed over is freed on return.
        lines << expression + " " + typeText + " " + value.toString(10);
    }
    int beginStruct(const QString &, const QString &expression, const ExpressionType &, const QString &typeText,
                    std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        lines << "{ " + expression + " " + typeText;
        // Zero serves for every structure, because endStruct ignores its argument and nesting
        // shows only in the order of the lines.
        return 0;
    }
    void endStruct(int) override { lines << "}"; }
    int beginArray(const QString &, const QString &expression, const ExpressionType &, const QString &typeText,
                   std::unique_ptr<VarInfo>, std::uint32_t) override
    {
        lines << "[ " + expression + " " + typeText;
        return 0;
    }
    void endArray(int) override { lines << "]"; }

    QStringList asked, lines;

private:
    int m_answer;
};

} // namespace

// A typedef of a pointer or an array names the variable's line; the builder is still asked with the
// pointed-to or element type's own text, which is how it tells characters from other data.
TEST(DwarfReport, TypedefOfAPointerOrAnArrayNamesItsLine)
{
    struct Case
    {
        const char *variable;
        int answer;
        const char *asked;
        const char *firstLine;
    };
    // Answers 0, 1 and 2 keep the typedef's name, while answer 3 shows "char *" and the text.
    // Where an address would follow, the expected text stops short of it, so one table fits all
    // the programs.
    const Case cases[] = {
        {"util_label", 0, "char", "util_label label_t "},
        {"util_label", 1, "char", "{ util_label label_t"},
        {"util_label", 3, "char", "util_label char * ready"},
        {"util_triple", 0, "int[3]", "util_triple triple_t @0x"},
        {"util_triple", 2, "int[3]", "[ util_triple triple_t"},
    };
    for (const char *program : {"c_arm_O0", "c_m3_O2", "c_arm_be_O0"}) {
        ElfDwarfFile file(Path(programPath(program)), true);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(program) + " " + c.variable + " answer " + std::to_string(c.answer));
            // Evaluator and receiver are new for each case, so no question or line of an earlier
            // one is left over.
            ImageEvaluator evaluator(&file);
            Lines lines(c.answer);
            // The cast is unchecked, so each name in the table must be that of a variable in the
            // program.
            auto *record = static_cast<VarInfo *>(evaluator.lookupIdentifier(c.variable));
            evaluator.report(c.variable, c.variable, record, &lines);
            ASSERT_FALSE(lines.lines.isEmpty());
            // value(0) gives an empty string if nothing was asked, so the check then fails instead
            // of reading out of range.
            EXPECT_EQ(lines.asked.value(0).toStdString(), c.asked);
            EXPECT_TRUE(lines.lines[0].startsWith(QLatin1String(c.firstLine))) << lines.lines[0].toStdString();
        }
    }
    // The elements and the object pointed to keep their own type texts.
    ElfDwarfFile file(Path(programPath("c_m3_O0")), true);
    ImageEvaluator evaluator(&file);
    Lines elements(2);
    evaluator.report("util_triple", "util_triple", static_cast<VarInfo *>(evaluator.lookupIdentifier("util_triple")),
                     &elements);
    EXPECT_EQ(elements.lines.join('|').toStdString(),
              "[ util_triple triple_t|util_triple[0] int 7|util_triple[1] int 8|util_triple[2] int 9|]");
    Lines pointed(1);
    evaluator.report("util_label", "util_label", static_cast<VarInfo *>(evaluator.lookupIdentifier("util_label")),
                     &pointed);
    // The opening line, the one character and the closing line. The size is asserted first because
    // the next check reads the second line.
    ASSERT_EQ(pointed.lines.size(), 3);
    EXPECT_TRUE(pointed.lines[1].startsWith(QLatin1String("(*util_label) char "))) << pointed.lines[1].toStdString();
}

// A C++ class is named like a structure, directly, through a pointer and when the pointer is expanded.
TEST(DwarfReport, ClassTypesAreNamed)
{
    for (const char *program : {"cpp_m3_O0", "cpp_arm_O2"}) {
        SCOPED_TRACE(program);
        ElfDwarfFile file(Path(programPath(program)), true);
        ImageEvaluator evaluator(&file);
        // Each call has a receiver of its own, so the joined text belongs to one report only.
        auto report = [&](const char *variable, int answer) {
            Lines lines(answer);
            evaluator.report(variable, variable, static_cast<VarInfo *>(evaluator.lookupIdentifier(variable)), &lines);
            return lines.lines.join('|').toStdString();
        };
        // The answer 0 plays no part for this variable, as the receiver always expands structures.
        EXPECT_EQ(report("gauge", 0), "{ gauge Gauge|gauge.level int 5|gauge.limit int 9|}");
        // "gaugeRef Gauge* " is exactly 16 characters; the pointer's value after it is left out of
        // the comparison.
        EXPECT_EQ(report("gaugeRef", 0).substr(0, 16), "gaugeRef Gauge* ");
        // Expanding the pointer drops the star from the type text, and the members are reached
        // with an arrow.
        EXPECT_EQ(report("gaugeRef", 1), "{ gaugeRef Gauge|gaugeRef->level int 5|gaugeRef->limit int 9|}");
    }
}

namespace {

// Answers with the program counter it is set to.
class PcMachine : public DwarfLocationExpressionEvaluator
{
public:
    explicit PcMachine(bool bigEndian) : DwarfLocationExpressionEvaluator(bigEndian) {}
    // Setting pc is enough to move the machine, so one object can serve all the addresses of a
    // program.
    std::uint32_t programCounter() override { return pc; }
    std::uint32_t pc = 0;
};

// The list field is the offset of the first entry of the same list, which is also the number an
// attribute holds to refer to it. An entry covers begin up to, but not including, end.
struct ListEntry
{
    std::uint32_t list, entry, begin, end;
};

// The location-list entries as readelf shows them (absolute addresses), each with its list's offset.
std::vector<ListEntry> readelfLocationLists(const QString &path)
{
    std::vector<ListEntry> entries;
    // A line counts only with an offset, two addresses and the opening bracket of the expression,
    // so headings and end markers do not match.
    static const QRegularExpression line(QStringLiteral("^\\s+([0-9a-f]{8}) ([0-9a-f]{8}) ([0-9a-f]{8}) \\("));
    std::uint32_t list = 0;
    bool startOfList = true;
    for (const QString &text : runTool(DWARF_READELF, {"--debug-dump=loc", path}).split('\n')) {
        if (text.contains(QLatin1String("<End of list>"))) {
            startOfList = true;
            continue;
        }
        QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        std::uint32_t entry = m.captured(1).toUInt(nullptr, 16);
        // Entries at 0x00 and 0x14 before an end marker both get list 0x00; if the next entry is
        // at 0x30, it starts list 0x30.
        if (startOfList)
            list = entry;
        startOfList = false;
        entries.push_back({list, entry, m.captured(2).toUInt(nullptr, 16), m.captured(3).toUInt(nullptr, 16)});
    }
    return entries;
}

// Maps the offset of each location list to an entry that refers to it. Siblings are walked in the
// loop and only children recurse, so the stack grows with the nesting alone, at most 64 levels.
void collectLocationLists(DwarfDebuggingInformationEntry *e, std::map<std::uint32_t, DwarfDebuggingInformationEntry *> &out,
                          int depth = 0)
{
    for (; e && depth < 64; e = e->nextSibling()) {
        for (std::uint32_t attribute : {DW_AT_location, DW_AT_frame_base}) {
            DwarfAttributeValue v;
            // A constant here is an offset into .debug_loc, while an expression held in the entry
            // itself is a block and is passed over. If several entries name one list, the last one
            // visited stays.
            if (e->ownAttribute(attribute, v) && v.cls == DwarfAttributeClass::Constant)
                out[v.value] = e;
        }
        collectLocationLists(e->firstChild(), out, depth + 1);
    }
}

} // namespace

// At -O2 variables move between registers and the stack: at every address where readelf shows a list
// entry starting or ending, the machine picks that very entry, and outside all of a list's entries none.
TEST(DwarfReport, LocationListsPickTheEntriesReadelfShows)
{
    for (const char *program : {"c_thumb_O2", "c_m3_O2", "cpp_arm_O2"}) {
        SCOPED_TRACE(program);
        ElfDwarfFile file(Path(programPath(program)), true);
        const ElfSection *loc = file.elfImage().findSection(QStringLiteral(".debug_loc"));
        ASSERT_NE(loc, nullptr);
        std::map<std::uint32_t, DwarfDebuggingInformationEntry *> owners;
        for (DwarfCompilationUnit *unit : file.dwarfInformation().units())
            collectLocationLists(unit->entries(), owners);
        std::vector<ListEntry> entries = readelfLocationLists(programPath(program));
        ASSERT_FALSE(entries.empty());
        // The addresses and lengths in a list are stored in the program's byte order, so the
        // machine takes it from the file.
        PcMachine machine(file.elfImage().isBigEndian());
        for (const ListEntry &e : entries) {
            SCOPED_TRACE(e.entry);
            // This also keeps the lookup on the next line from inserting a null owner into the
            // map.
            ASSERT_EQ(owners.count(e.list), 1u);
            DwarfDebuggingInformationEntry *owner = owners[e.list];
            DwarfAttributeValue v;
            ASSERT_TRUE(owner->ownAttribute(DW_AT_location, v) || owner->ownAttribute(DW_AT_frame_base, v));
            // The end is exclusive, so the last address of an entry is end - 1: one from 0x8000 to
            // 0x8010 is tried at 0x8000 and 0x800f.
            for (std::uint32_t pc : {e.begin, e.end - 1}) {
                machine.pc = pc;
                std::uint32_t length = 0;
                const std::uint8_t *bytes = machine.locationExpression(owner, v, length);
                ASSERT_NE(bytes, nullptr) << std::hex << pc;
                // An entry starts with two four-byte addresses and a two-byte length, so its
                // expression lies 10 bytes in: at 0x1e for an entry at 0x14. Comparing positions
                // proves the choice of entry even where two expressions have equal bytes.
                EXPECT_EQ(bytes - loc->data(), e.entry + 10) << std::hex << pc;
            }
        }
        // Below the lowest address of a list nothing applies.
        for (const auto &[offset, owner] : owners) {
            // The search starts from the highest address so that the first matching entry lowers
            // it. Entries are compared one by one because a list need not be in address order.
            std::uint32_t lowest = 0xffffffffu;
            for (const ListEntry &e : entries)
                if (e.list == offset)
                    lowest = std::min(lowest, e.begin);
            DwarfAttributeValue v;
            ASSERT_TRUE(owner->ownAttribute(DW_AT_location, v) || owner->ownAttribute(DW_AT_frame_base, v));
            machine.pc = lowest - 1;
            std::uint32_t length = 0;
            EXPECT_EQ(machine.locationExpression(owner, v, length), nullptr) << std::hex << offset;
        }
    }
}
