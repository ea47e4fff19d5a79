/*
 * Checks the ELF loader and the ARM attribute reader against an independent witness: the text
 * printed by the ARM binutils, libiberty's demangler, or bytes the tests build themselves. Helpers
 * turn readelf output into records, and the parameterized tests compare those, field by field and
 * in order, with what the loaded image reports for each fixture. Later tests pin single behaviours
 * such as byte order, address lookup, name demangling and the section dump. The last group patches
 * a good image in memory and expects either one exact error message or an image that can still be
 * queried.
 */
#include "ImageTestSupport.h"

#include "debuginfo/DebugInfoMessages.h"
#include "debuginfo/Demangle.h"
#include "debuginfo/ElfArmAttributes.h"
#include "debuginfo/ElfImage.h"
#include "foundation/HException.h"

#include <QRegularExpression>

// string.h already declares basename; keep libiberty from declaring it again.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <tuple>

using namespace imagetest;

namespace {

// Each name here runs through both parameterized tests, so a new fixture must satisfy the
// assumptions of both, for instance that no two named sections share a name.
const char *const kImages[] = {"cm3.elf", "arm.elf", "thumb_be.elf", "thumb_le.elf", "cpp.elf",
                               "arm_be.elf", "big.elf", "program.o"};

// Runs of spaces count as one separator, so column padding vanishes and a token's position is its
// column number. A blank column shifts the later ones to the left, which callers must allow for.
QStringList tokens(const QByteArray &line)
{
    return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A leading 0x wins over the base: "0x10" with base 10 gives 16, while "10" with base 10 gives 10.
// Text that is no number records a test failure but does not stop the test, and 0 is returned.
std::uint32_t number(const QString &text, int base = 16)
{
    bool ok = false;
    std::uint32_t v = text.startsWith(QLatin1String("0x")) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, base);
    EXPECT_TRUE(ok) << text.toStdString();
    return v;
}

// One row of the section table as readelf prints it. The three columns before the flags and the
// size are hexadecimal, the last three decimal, and all are stored as plain numbers.
struct ReadelfSection
{
    QString name;
    QString type;
    std::uint32_t addr, off, size, es, lk, inf, al;
};

// Rows are recognised by their bracketed index, and the result keeps readelf's order, so position
// i in the vector is section index i. That holds only as long as no row is dropped.
std::vector<ReadelfSection> readelfSections(const QString &file)
{
    std::vector<ReadelfSection> out;
    for (const QByteArray &line : run("arm-none-eabi-readelf", {"-S", "-W", file}).split('\n')) {
        if (!line.trimmed().startsWith('['))
            continue;
        QString text = QString::fromLatin1(line);
        int close = text.indexOf(QLatin1Char(']'));
        // Drops the column heading, whose bracket holds "Nr", and lines with nothing in the two
        // characters before the closing bracket.
        if (close < 0 || text.mid(close - 2, 2).trimmed().isEmpty() || text.contains(QLatin1String("Nr]")))
            continue;
        QStringList t = text.mid(close + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The address column is the first token of eight hex digits that follows the type.
        static const QRegularExpression hex8(QStringLiteral("^[0-9a-f]{8}$"));
        // The search starts at 1 because a type must stand before the address. Section 0 has no
        // name, so its tokens begin "NULL 00000000" and k stays 1; ".text PROGBITS 08000000" gives
        // k = 2.
        int k = 1;
        while (k < t.size() && !hex8.match(t[k]).hasMatch())
            ++k;
        // Address, offset, size and entry size occupy k to k + 3, so a shorter row cannot be read
        // without running off the list.
        if (k + 3 >= t.size())
            continue;
        ReadelfSection s;
        s.type = t[k - 1];
        // With k = 1 there is just the type before the address, which leaves the name empty, as
        // for section 0.
        s.name = k >= 2 ? t[k - 2] : QString();
        s.addr = number(t[k]);
        s.off = number(t[k + 1]);
        s.size = number(t[k + 2]);
        s.es = number(t[k + 3]);
        // Alignment, info and link are counted from the end, because the flags column before them
        // may be blank and would shift any position counted from the front.
        s.al = number(t[t.size() - 1], 10);
        s.inf = number(t[t.size() - 2], 10);
        s.lk = number(t[t.size() - 3], 10);
        out.push_back(s);
    }
    return out;
}

// One row of a symbol table, with the value as readelf shows it: for a Thumb function bit 0 is
// still set here, and the tests clear it before comparing.
struct ReadelfSymbol
{
    std::uint32_t value, size;
    QString type, bind, ndx, name;
};

// Collects rows in printed order, which the ordering checks rely on. Rows start with an index such
// as "12:"; the heading starts with "Num:", ends in a colon too, and so is excluded by name.
std::vector<ReadelfSymbol> readelfSymbols(const QString &file)
{
    std::vector<ReadelfSymbol> out;
    for (const QByteArray &line : run("arm-none-eabi-readelf", {"-s", "-W", file}).split('\n')) {
        QStringList t = tokens(line);
        if (t.size() < 7 || !t[0].endsWith(QLatin1Char(':')) || t[0] == QLatin1String("Num:"))
            continue;
        // Token 5, the visibility, is passed over. An unnamed symbol yields seven tokens and gets
        // an empty name instead of a read past the end of the list.
        ReadelfSymbol s{number(t[1]), number(t[2], 10), t[3], t[4], t[6], t.size() > 7 ? t[7] : QString()};
        out.push_back(s);
    }
    return out;
}

} // namespace

// The parameter is a fixture's file name, and each test opens its own image from it, so no state
// passes from one test to the next.
class ElfImageFixtures : public ::testing::TestWithParam<const char *>
{
};

// Compares the loader's tables with three separate readelf runs. The counts are asserted before
// each loop, since the loops index both sides with the same i.
TEST_P(ElfImageFixtures, HeaderSectionsAndSegmentsMatchReadelf)
{
    const QString file = fixture(GetParam());
    ElfImage image(file);
    ASSERT_NE(image.header(), nullptr);

    const QByteArray header = run("arm-none-eabi-readelf", {"-h", file});
    EXPECT_EQ(image.isBigEndian(), header.contains("big endian"));
    QRegularExpression entry(QStringLiteral("Entry point address:\\s+0x([0-9a-f]+)"));
    auto m = entry.match(QString::fromLatin1(header));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(image.entryPoint(), m.captured(1).toUInt(nullptr, 16));

    const std::vector<ReadelfSection> expected = readelfSections(file);
    ASSERT_EQ(image.sectionCount(), int(expected.size()));
    for (int i = 0; i < image.sectionCount(); ++i) {
        SCOPED_TRACE(i);
        const ElfSection *s = image.sectionAt(i);
        const Elf32_Shdr *h = s->header();
        EXPECT_EQ(s->name(), expected[i].name);
        EXPECT_EQ(h->sh_addr, expected[i].addr);
        EXPECT_EQ(h->sh_offset, expected[i].off);
        EXPECT_EQ(h->sh_size, expected[i].size);
        EXPECT_EQ(h->sh_entsize, expected[i].es);
        EXPECT_EQ(h->sh_link, expected[i].lk);
        EXPECT_EQ(h->sh_info, expected[i].inf);
        EXPECT_EQ(h->sh_addralign, expected[i].al);
        // A SHT_NOBITS section such as .bss occupies no bytes in the file, and an empty one has
        // none to point at. For the rest the data must be a pointer into the loaded file itself,
        // not a copy.
        if (h->sh_type != SHT_NOBITS && h->sh_size) {
            EXPECT_EQ(s->data(), image.fileData() + h->sh_offset);
        }
        // Lookup by name must return this very object, not merely one with an equal name, so the
        // check fails for a fixture with duplicate section names.
        if (!expected[i].name.isEmpty()) {
            EXPECT_EQ(image.findSection(expected[i].name), s);
        }
    }
    // An index just outside either end gives null rather than an error.
    EXPECT_EQ(image.sectionAt(-1), nullptr);
    EXPECT_EQ(image.sectionAt(image.sectionCount()), nullptr);

    std::vector<QStringList> segments;
    for (const QByteArray &line : run("arm-none-eabi-readelf", {"-l", "-W", file}).split('\n')) {
        // A segment row has a type, five hex numbers, flags and an alignment: eight tokens at
        // least. Demanding 0x in tokens 1 and 2 keeps out the heading and the section-to-segment
        // mapping.
        QStringList t = tokens(line);
        if (t.size() >= 8 && t[1].startsWith(QLatin1String("0x")) && t[2].startsWith(QLatin1String("0x")))
            segments.push_back(t);
    }
    ASSERT_EQ(image.programSegments().size(), segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Elf32_Phdr *p = image.programSegments()[i]->header();
        EXPECT_EQ(p->p_offset, number(segments[i][1]));
        EXPECT_EQ(p->p_vaddr, number(segments[i][2]));
        EXPECT_EQ(p->p_paddr, number(segments[i][3]));
        EXPECT_EQ(p->p_filesz, number(segments[i][4]));
        EXPECT_EQ(p->p_memsz, number(segments[i][5]));
        // The alignment is taken from the end because flags such as "R E" split into two tokens,
        // which would move it from position 7 to position 8.
        EXPECT_EQ(p->p_align, number(segments[i].last()));
    }
}

// Looks at the symbol lists from three sides: each readelf row is present, both lists have exactly
// the expected order, and the defined symbols agree with nm.
TEST_P(ElfImageFixtures, SymbolsMatchReadelfAndNm)
{
    const QString file = fixture(GetParam());
    ElfImage image(file);

    // Every listed entry of readelf but the unnamed, section and mapping symbols is found by name with
    // the same fields; Thumb functions have bit 0 cleared.
    std::size_t listed = 0;
    for (const ReadelfSymbol &e : readelfSymbols(file)) {
        if (e.type == QLatin1String("SECTION") || e.name.isEmpty() || e.name.startsWith(QLatin1Char('$')))
            continue;
        ++listed;
        const QString name = demangleSymbol(e.name.toLatin1());
        // This proves the name is known, nothing more. Demangled names may repeat, so the row's
        // size and value are searched for among all symbols in the loop that follows.
        const ElfSymbol *s = image.findSymbol(name);
        ASSERT_NE(s, nullptr) << name.toStdString();
        bool found = false;
        for (const ElfSymbol *x : image.symbolsByName())
            if (x->name == name && x->size() == e.size
                && x->value() == (e.type == QLatin1String("FUNC") ? e.value & ~1u : e.value))
                found = true;
        EXPECT_TRUE(found) << name.toStdString();
    }
    // The loop above shows that nothing is missing; equal counts show that nothing extra, such as
    // a mapping or section symbol, was taken in.
    EXPECT_EQ(image.symbolsByName().size(), listed);
    EXPECT_TRUE(std::is_sorted(image.symbolsByName().begin(), image.symbolsByName().end(),
                               [](auto *a, auto *b) { return a->name < b->name; }));
    EXPECT_TRUE(std::is_sorted(image.symbolsByAddress().begin(), image.symbolsByAddress().end(),
                               [](auto *a, auto *b) { return a->value() < b->value(); }));

    // Symbols of one name, and symbols at one address, keep the table's order: the two lists are the
    // table's entries sorted stably by name and by value (those of a section, or undefined, by value).
    using Entry = std::tuple<QString, std::uint32_t, std::uint32_t>;
    // The two expected lists are filled in table order and sorted afterwards, the other two come
    // from the image as they stand.
    std::vector<Entry> inTable, addressedInTable, byName, byAddress;
    for (const ReadelfSymbol &e : readelfSymbols(file)) {
        if (e.type == QLatin1String("SECTION") || e.name.isEmpty() || e.name.startsWith(QLatin1Char('$')))
            continue;
        const Entry entry{demangleSymbol(e.name.toLatin1()),
                          e.type == QLatin1String("FUNC") ? e.value & ~1u : e.value, e.size};
        inTable.push_back(entry);
        // Absolute and common symbols have no address within a section, so they belong to the list
        // by name alone.
        if (e.ndx != QLatin1String("ABS") && e.ndx != QLatin1String("COM"))
            addressedInTable.push_back(entry);
    }
    // The sort must be stable and the comparison must look at the name alone. Comparing whole
    // tuples, or using std::sort, could reorder entries of equal name and lose the table order
    // being tested.
    std::stable_sort(inTable.begin(), inTable.end(),
                     [](const Entry &a, const Entry &b) { return std::get<0>(a) < std::get<0>(b); });
    std::stable_sort(addressedInTable.begin(), addressedInTable.end(),
                     [](const Entry &a, const Entry &b) { return std::get<1>(a) < std::get<1>(b); });
    for (const ElfSymbol *s : image.symbolsByName())
        byName.emplace_back(s->name, s->value(), s->size());
    for (const ElfSymbol *s : image.symbolsByAddress())
        byAddress.emplace_back(s->name, s->value(), s->size());
    EXPECT_EQ(byName, inTable);
    EXPECT_EQ(byAddress, addressedInTable);

    // nm's defined symbols, by mangled name and value (it clears the Thumb bit as well).
    std::multiset<std::pair<QString, std::uint32_t>> fromNm, ours;
    for (const QByteArray &line : run("arm-none-eabi-nm", {"--defined-only", file}).split('\n')) {
        QStringList t = tokens(line);
        // A defined symbol prints as value, type letter and name, hence three tokens. Names are
        // requested in mangled form, so a C++ name holds no spaces that would split it.
        if (t.size() == 3 && !t[2].startsWith(QLatin1Char('$')))
            fromNm.insert({demangleSymbol(t[2].toLatin1()), number(t[0])});
    }
    // Without further options nm leaves out file symbols, and undefined ones were excluded on its
    // command line, so both are removed from this side too.
    for (const ElfSymbol *s : image.symbolsByName())
        if (s->sectionIndex() != SHN_UNDEF && s->type() != STT_FILE)
            ours.insert({s->name, s->value()});
    EXPECT_EQ(ours, fromNm);
}

// Eight fixtures times two tests gives sixteen test cases, each named after its position in the
// list.
INSTANTIATE_TEST_SUITE_P(Images, ElfImageFixtures, ::testing::ValuesIn(kImages));

// Header fields are compared as numbers, so the loader must have converted the big-endian records
// to the host's order; raw fields would differ between the two files.
TEST(ElfImage, BigEndianImageReadsLikeItsLittleEndianTwin)
{
    ElfImage big(fixture("thumb_be.elf"));
    ElfImage little(fixture("thumb_le.elf"));
    EXPECT_TRUE(big.isBigEndian());
    EXPECT_FALSE(little.isBigEndian());
    const Elf32_Ehdr *b = big.header();
    const Elf32_Ehdr *l = little.header();
    EXPECT_EQ(b->e_type, l->e_type);
    EXPECT_EQ(b->e_machine, EM_ARM);
    EXPECT_EQ(b->e_machine, l->e_machine);
    EXPECT_EQ(b->e_entry, l->e_entry);
    EXPECT_EQ(b->e_phnum, l->e_phnum);
    EXPECT_EQ(b->e_shnum, l->e_shnum);
    EXPECT_EQ(b->e_shstrndx, l->e_shstrndx);
    ASSERT_EQ(big.sectionCount(), little.sectionCount());
    for (int i = 0; i < big.sectionCount(); ++i) {
        EXPECT_EQ(big.sectionAt(i)->name(), little.sectionAt(i)->name());
        EXPECT_EQ(big.sectionHeader(i)->sh_type, little.sectionHeader(i)->sh_type);
        EXPECT_EQ(big.sectionHeader(i)->sh_addr, little.sectionHeader(i)->sh_addr);
        EXPECT_EQ(big.sectionHeader(i)->sh_flags, little.sectionHeader(i)->sh_flags);
    }
    for (const char *name : {"add", "_start", "table", "counter", "greeting", "__RAM_segment_used_end__"}) {
        const ElfSymbol *sb = big.findSymbol(QLatin1String(name));
        const ElfSymbol *sl = little.findSymbol(QLatin1String(name));
        // Both pointers are checked before use, as the comparisons below read through them.
        ASSERT_TRUE(sb && sl) << name;
        EXPECT_EQ(sb->value(), sl->value()) << name;
        EXPECT_EQ(sb->size(), sl->size()) << name;
        EXPECT_EQ(sb->entry.st_info, sl->entry.st_info) << name;
    }
    // Section contents keep the file's byte order: the first word of .data is the counter, 5.
    const ElfSection *data = big.findSection(QStringLiteral(".data"));
    // The reader takes its byte order from the image. The word is stored as 00 00 00 05, which a
    // little-endian read would turn into 0x05000000.
    ByteReader r = data->reader();
    EXPECT_TRUE(r.bigEndian());
    EXPECT_EQ(r.u32(), 5u);
}

// The symbol table marks a Thumb function by setting bit 0 of its value. The loader must move that
// fact into instructionSet and leave an even address behind.
TEST(ElfImage, ThumbAndArmFunctionsAndCodeKinds)
{
    ElfImage thumb(fixture("cm3.elf"));
    const ElfSymbol *add = thumb.findSymbol(QStringLiteral("add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->instructionSet, ElfThumbCode);
    EXPECT_EQ(add->value() & 1, 0u);
    // Two bytes into the function the lookup must still lead back to its start. Values are
    // compared rather than pointers, since another symbol may share the address.
    EXPECT_EQ(thumb.findSymbolAt(add->value() + 2)->value(), add->value());
    EXPECT_EQ(thumb.findSymbol(QStringLiteral("table"))->instructionSet, ElfNoCode);

    ElfImage arm(fixture("arm.elf"));
    EXPECT_EQ(arm.findSymbol(QStringLiteral("add"))->instructionSet, ElfArmCode);
}

TEST(ElfImage, AddressLookups)
{
    ElfImage image(fixture("cm3.elf"));
    const auto &byAddress = image.symbolsByAddress();
    ASSERT_FALSE(byAddress.empty());
    const std::uint32_t first = byAddress.front()->value();
    // With a first symbol at address 0, subtracting 1 would wrap to 0xFFFFFFFF, which finds the
    // last symbol instead of none.
    if (first > 0) {
        EXPECT_EQ(image.findSymbolAt(first - 1), nullptr);
    }
    // The lookup takes the nearest symbol at or below the address and puts no limit on the
    // distance, so the highest address yields the last entry of the list.
    EXPECT_EQ(image.findSymbolAt(0xFFFFFFFF), byAddress.back());

    // Between two symbols: the lower one; every symbol at that address is listed.
    const ElfSymbol *table = image.findSymbol(QStringLiteral("table"));
    ASSERT_NE(table, nullptr);
    const ElfSymbol *below = image.findSymbolAt(table->value() + 4);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->value(), table->value());
    std::vector<ElfSymbol *> at;
    // The address 4 bytes into the table need not carry a symbol itself: the call steps down to
    // the nearest one and gathers all that share its address.
    ASSERT_TRUE(image.symbolsAt(table->value() + 4, at));
    EXPECT_NE(std::find(at.begin(), at.end(), table), at.end());
    for (const ElfSymbol *s : at)
        EXPECT_EQ(s->value(), table->value());

    std::vector<ElfSymbol *> none;
    if (first > 0) {
        EXPECT_FALSE(image.symbolsAt(first - 1, none));
    }

    // Flash start holds __FLASH_segment_start__ and the first function.
    std::vector<ElfSymbol *> flash;
    ASSERT_TRUE(image.symbolsAt(0x08000000, flash));
    EXPECT_GE(flash.size(), 2u);

    // Absolute symbols are found by name only; mapping symbols not at all.
    const ElfSymbol *loadStart = image.findSymbol(QStringLiteral("__data_load_start__"));
    ASSERT_NE(loadStart, nullptr);
    EXPECT_EQ(loadStart->sectionIndex(), SHN_ABS);
    // The list is searched for the pointer itself, so another symbol with the same value cannot
    // disturb the result.
    EXPECT_EQ(std::find(byAddress.begin(), byAddress.end(), loadStart), byAddress.end());
    EXPECT_EQ(image.findSymbol(QStringLiteral("$t")), nullptr);
    for (const ElfSymbol *s : byAddress)
        EXPECT_FALSE(s->name.startsWith(QLatin1Char('$')));
}

// Starting 6 bytes into the segment shows that pointer and remaining count move together: with
// p_filesz 100, available would have to be 94.
TEST(ElfImage, ImageDataComesFromProgramSegments)
{
    const QString file = fixture("cm3.elf");
    ElfImage image(file);
    const QByteArray bytes = readAll(file);
    const Elf32_Phdr *text = image.programSegments().front()->header();
    std::uint32_t available = 0;
    const std::uint8_t *p = image.imageDataAt(text->p_vaddr + 6, &available);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(available, text->p_filesz - 6);
    // Comparing all the available bytes with the file read separately checks the start of the
    // range and its length at once.
    EXPECT_EQ(std::memcmp(p, bytes.constData() + text->p_offset + 6, available), 0);
    EXPECT_EQ(image.imageDataAt(text->p_vaddr + text->p_filesz + 0x1000000), nullptr);
    // .data runs in RAM: it is found by its run address.
    EXPECT_NE(image.imageDataAt(0x20000000), nullptr);
}

TEST(ElfImage, CppNamesAreDemangledWithoutParameters)
{
    ElfImage image(fixture("cpp.elf"));
    int clamps = 0;
    for (const ElfSymbol *s : image.symbolsByName())
        if (s->name == QLatin1String("motor::clamp"))
            ++clamps;
    // The overloads differ in their parameters alone, which the demangled name leaves out, so two
    // distinct symbols end up under one name.
    EXPECT_EQ(clamps, 2);
    EXPECT_NE(image.findSymbol(QStringLiteral("motor::Controller::step")), nullptr);
    EXPECT_NE(image.findSymbol(QStringLiteral("controller")), nullptr);
    // A name with two leading underscores loses one before demangling. It stays lost when the rest
    // cannot be demangled, as "__Zx" shows, while "_Znotmangled" comes back untouched.
    EXPECT_EQ(demangleSymbol("__ZN5motor5clampEi"), QStringLiteral("motor::clamp"));
    EXPECT_EQ(demangleSymbol("_Znotmangled"), QStringLiteral("_Znotmangled"));
    EXPECT_EQ(demangleSymbol("__Zx"), QStringLiteral("_Zx"));
    EXPECT_EQ(demangleSymbol("plain"), QStringLiteral("plain"));
}

// The names read without the general demangler (plain and nested plain names) come out as it gives
// them, and every other form still goes to it: each name of the table as the demangler itself spells it.
TEST(ElfImage, CppNamesAgreeWithTheDemangler)
{
    // Besides valid forms the list holds broken lengths: "_ZN3fo" promises three characters and
    // has two, "_Z0a" has length zero, and 9999999999 does not fit in 32 bits. A shortcut that
    // accepts one of these where the demangler refuses would show up here.
    const char *const names[] = {
        "_ZN2ns2f14workEi", "_ZN4data2v1E", "_Z3fooi", "_Z3foo", "_Z3foo.constprop.0", "_ZN1a1bE.part.0",
        "__ZN5motor5clampEi", "_ZN01aE", "_ZN1a02bcE", "_Z3maxIiET_S0_S0_", "_ZN3FooIiE3barEv",
        "_ZN1a1bIiEE", "_Z3fooB5cxx11v", "_ZN3foo3barB5cxx11Ev", "_ZN3FooC2Ev", "_ZN3FooD0Ev",
        "_ZN3FooplERKS_", "_ZNK3Foo3getEv", "_ZNVK3Foo3getEv", "_ZNR3Foo3getEv", "_ZNSt6vectorIiSaIiEE9push_backERKi",
        "_ZSt4cout", "_ZN12_GLOBAL__N_13fooEv", "_ZN12_GLOBAL__N_14data1xE", "_ZN8_GLOBAL_1aE", "_ZZ4mainE5count",
        "_ZL3foov", "_ZTV3Foo", "_ZThn8_N3Foo3barEv", "_ZGVZ4mainE1x", "_ZN4core3fmt5write17h0123456789abcdefE",
        "_ZN3foo3bar17h05af221e174051e9E", "_ZN3foo17habcE", "_ZN3fo", "_ZN3abcXE", "_ZN3abc", "_Z", "_ZN", "_ZNE",
        "_Z0a", "_Z01a", "_Z1234567a", "_ZN9999999999aE", "_ZN2ab3cdeME", "_ZN3fooW3modE", "_ZW3mod3foov",
        "_ZN1aDTcl1bEEE", "_ZN1aUt_E", "_ZN1a3$b$E", "_Z1$", "_Znotmangled", "__Zx", "plain",
    };
    for (const char *name : names) {
        // Repeats the underscore rule independently of the function under test:
        // "__ZN5motor5clampEi" is handed on from its second character.
        const char *mangled = std::strncmp(name, "__Z", 3) == 0 ? name + 1 : name;
        // DMGL_NO_OPTS leaves the parameter list out of the result. The returned text is allocated
        // with malloc and must be freed here; null means the name was refused, and the mangled
        // spelling is then expected.
        char *text = std::strncmp(mangled, "_Z", 2) == 0 ? cplus_demangle(mangled, DMGL_NO_OPTS) : nullptr;
        const QString expected = QString::fromLatin1(text ? text : mangled);
        std::free(text);
        EXPECT_EQ(demangleSymbol(name), expected) << name;
    }
}

TEST(ElfImage, SectionTypeNamesAndStrings)
{
    EXPECT_STREQ(ElfSection::typeName(SHT_PROGBITS), "SHT_PROGBITS");
    // SHT_HIPROC is matched as a single value, not as the end of a range: a smaller number from
    // the processor-specific range gets the general text.
    EXPECT_STREQ(ElfSection::typeName(0x7FFFFFFF), "SHT_HIPROC");
    EXPECT_STREQ(ElfSection::typeName(0x70000003), "UNKNOWN section type");
    ElfImage image(fixture("cm3.elf"));
    const ElfSection *text = image.findSection(QStringLiteral(".text"));
    EXPECT_EQ(text->typeName(), QStringLiteral("SHT_PROGBITS"));
    try {
        text->stringAt(0);
        // Reached only if the call did not throw; FAIL records the failure and leaves the test.
        FAIL();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "not a string section");
    }
    const ElfSection *strtab = image.findSection(QStringLiteral(".strtab"));
    // In a string section an offset past the end gives an empty string, whereas asking a section
    // of another type is an error.
    EXPECT_EQ(strtab->stringAt(strtab->dataSize() + 10), QString());
    EXPECT_EQ(image.stringAt(0), QString());
}

// The dump goes through the library's message sink; without one installed it reaches standard output.
TEST(ElfImage, SectionDumpGoesToTheMessageSinkAndByDefaultToStandardOutput)
{
    ElfImage image(fixture("cm3.elf"));
    const ElfSection *text = image.findSection(QStringLiteral(".text"));
    std::string sent;
    // Text still buffered from earlier output would otherwise be flushed into the capture and
    // counted as part of the dump.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    {
        // The sink is in force until the scope object is destroyed at the closing brace, so the
        // second dump reaches standard output. The text is appended because a dump may arrive in
        // several pieces.
        DebugInfoMessageScope scope([&sent](std::string_view message) { sent += message; });
        text->dump();
    }
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    text->dump();
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    // Name offset, file offset and size depend on how the fixture was linked and are read from its
    // header; the other values are fixed. Only the digits are put in upper case, so the 0x prefix
    // stays as written.
    const QByteArray expected = QStringLiteral(
        "\nsection header\nsh_name     : 0x%1 .text\nsh_type     : 0x1 SHT_PROGBITS\nsh_flags    : 0x6\n"
        "sh_addr     : 0x8000000\nsh_offset   : 0x%2\nsh_size     : 0x%3\nsh_link     : 0x0\nsh_info     : 0x0\n"
        "sh_addralign: 0x4\nsh_entsize  : 0x0\n")
        .arg(QString::number(text->header()->sh_name, 16).toUpper(),
             QString::number(text->header()->sh_offset, 16).toUpper(),
             QString::number(text->header()->sh_size, 16).toUpper())
        .toLatin1();
    EXPECT_EQ(out, expected.toStdString());
    EXPECT_EQ(sent, expected.toStdString());
}

TEST(ElfImage, IsElfFile)
{
    QTemporaryDir dir;
    EXPECT_TRUE(ElfImage::isElfFile(fixture("cm3.elf")));
    EXPECT_FALSE(ElfImage::isElfFile(dir.filePath(QStringLiteral("missing.elf"))));
    QByteArray head = readAll(fixture("cm3.elf"));
    // A 32-bit ELF header is 52 bytes long. With 51 the file is refused; with exactly 52 it is
    // accepted, although none of the tables the header points to are there.
    writeAll(dir.filePath(QStringLiteral("short.elf")), head.left(51));
    EXPECT_FALSE(ElfImage::isElfFile(dir.filePath(QStringLiteral("short.elf"))));
    writeAll(dir.filePath(QStringLiteral("exact.elf")), head.left(52));
    EXPECT_TRUE(ElfImage::isElfFile(dir.filePath(QStringLiteral("exact.elf"))));
    head[1] = 'X';
    writeAll(dir.filePath(QStringLiteral("magic.elf")), head);
    EXPECT_FALSE(ElfImage::isElfFile(dir.filePath(QStringLiteral("magic.elf"))));
}

namespace {

// Returns the loader's message, or an empty string if the bytes were accepted. An exception of
// another type is not caught and fails the calling test.
std::string loadError(std::vector<std::uint8_t> bytes)
{
    ElfImage image;
    try {
        image.loadFromBytes(std::move(bytes), QStringLiteral("damaged.elf"));
    } catch (const HException &e) {
        return e.message();
    }
    return std::string();
}

std::vector<std::uint8_t> fixtureBytes(const char *name)
{
    QByteArray b = readAll(fixture(name));
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

// Stores the low byte first, so it suits little-endian images only. The caller must keep at + 1
// inside the vector, as nothing is checked.
void put16(std::vector<std::uint8_t> &b, std::size_t at, std::uint16_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

// Four bytes, lowest first: 0x10000000 is stored as 00 00 00 10.
void put32(std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

} // namespace

TEST(ElfImage, OpenErrors)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.elf"));
    try {
        ElfImage image(missing);
        FAIL();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "cannot open " + local(missing));
    }
    const QString text = dir.filePath(QStringLiteral("text.elf"));
    // The text is longer than the 52 bytes of a header, so it is the missing magic number, not the
    // length, that gets it refused.
    writeAll(text, QByteArray("this is not an ELF file at all, but long enough to hold a header........"));
    try {
        ElfImage image(text);
        FAIL();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "invalid ELF file: " + local(text));
    }
}

// Offsets below are those of the 32-bit ELF layout: 28 to 50 lie in the file header, and section
// header i starts at shoff + 40 * i, with type at 4, offset at 16, size at 20 and entry size at
// 36.
TEST(ElfImage, DamagedHeadersAndTablesAreRefused)
{
    const std::vector<std::uint8_t> good = fixtureBytes("cm3.elf");
    ElfImage reference;
    reference.loadFromBytes(good, QStringLiteral("good.elf"));
    // Positions come from an undamaged load, so the cases follow the fixture when it is rebuilt.
    // The lambdas refer to these variables and to reference, which must outlive the loop.
    const std::uint32_t shoff = reference.header()->e_shoff;
    const int symtab = reference.findSection(QStringLiteral(".symtab"))->index();
    const int text = reference.findSection(QStringLiteral(".text"))->index();
    const std::string invalid = "invalid ELF file: damaged.elf";

    struct Case
    {
        const char *what;
        std::function<void(std::vector<std::uint8_t> &)> damage;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"64-bit class", [](auto &b) { b[EI_CLASS] = ELFCLASS64; }, invalid},
        {"no class", [](auto &b) { b[EI_CLASS] = ELFCLASSNONE; }, invalid},
        {"program headers beyond the file", [](auto &b) { put32(b, 28, 0xFFFFFFF0); }, invalid},
        {"program header entry size 0", [](auto &b) { put16(b, 42, 0); }, invalid},
        {"section headers beyond the file", [](auto &b) { put32(b, 32, 0x7FFFFFF0); }, invalid},
        {"section header entry size 0", [](auto &b) { put16(b, 46, 0); }, invalid},
        {"section header count too large", [](auto &b) { put16(b, 48, 0xFFFF); }, invalid},
        {"section data beyond the file",
         [&](auto &b) { put32(b, shoff + 40 * text + 16, 0xFFFFFF00); }, invalid},
        {"section size beyond the file",
         [&](auto &b) { put32(b, shoff + 40 * text + 20, 0x10000000); }, invalid},
        {"symbol entry size 0", [&](auto &b) { put32(b, shoff + 40 * symtab + 36, 0); }, invalid},
        {"symbol entry size too small", [&](auto &b) { put32(b, shoff + 40 * symtab + 36, 8); }, invalid},
        {"section-name table of the wrong type",
         [&](auto &b) { put32(b, shoff + 40 * reference.header()->e_shstrndx + 4, SHT_PROGBITS); },
         "not a string section"},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps one damage from hiding or causing the error of the
        // next.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_EQ(loadError(std::move(bytes)), c.error) << c.what;
    }

    // No section-name table: no names, no map, no symbols, no error.
    std::vector<std::uint8_t> bytes = good;
    // This replaces the index of the section-name table with one far past the last section. The
    // sections stay reachable by index but have empty names, so .symtab is not recognised and no
    // symbols are read.
    put16(bytes, 50, 0xFFFF);
    ElfImage unnamed;
    unnamed.loadFromBytes(bytes, QStringLiteral("unnamed.elf"));
    EXPECT_TRUE(unnamed.sectionMap().empty());
    EXPECT_TRUE(unnamed.symbolsByName().empty());
    EXPECT_EQ(unnamed.sectionAt(1)->name(), QString());
}

TEST(ElfImage, ASymbolTableOfNoTypeHoldsNoSymbolsWhateverSizeItClaims)
{
    // Its claimed size once reserved gigabytes before the first record was read.
    std::vector<std::uint8_t> bytes = fixtureBytes("cm3.elf");
    ElfImage reference;
    reference.loadFromBytes(bytes, QStringLiteral("good.elf"));
    const int symtab = reference.findSection(QStringLiteral(".symtab"))->index();
    // Start of the .symtab header; its type lies 4 bytes in and its size 20 bytes in.
    const std::uint32_t header = reference.header()->e_shoff + 40 * symtab;
    put32(bytes, header + 4, SHT_NULL);
    // At 16 bytes a record this claims 251658240 symbols. With the type set to SHT_NULL the load
    // must succeed all the same, so the size may not be trusted when memory is set aside.
    put32(bytes, header + 20, 0xF0000000);
    ElfImage image;
    image.loadFromBytes(bytes, QStringLiteral("claims.elf"));
    EXPECT_TRUE(image.symbolsByName().empty());
    EXPECT_NE(image.findSection(QStringLiteral(".text")), nullptr);
}

TEST(ElfImage, TruncatedAndScrambledFilesNeverReadOutside)
{
    const std::vector<std::uint8_t> good = fixtureBytes("cpp.elf");
    // Every cut through the header, the program headers and the section-header table.
    for (std::size_t n = 0; n < good.size(); n += (n < 256 ? 1 : 97)) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + n);
        const std::string error = loadError(cut);
        EXPECT_EQ(error, "invalid ELF file: damaged.elf") << n;
    }
    // Random bytes over the headers and tables: an error or an image, never a fault.
    std::mt19937 random(1234);
    ElfImage reference;
    reference.loadFromBytes(good, QStringLiteral("good.elf"));
    const std::size_t shoff = reference.header()->e_shoff;
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint8_t> bytes = good;
        for (int k = 0; k < 4; ++k) {
            // Odd rounds hit the 52-byte file header, even rounds anything from the section-header
            // table to the end of the file. Four bytes are overwritten, possibly the same one
            // twice.
            std::size_t at = (round & 1) ? random() % 52 : shoff + random() % (good.size() - shoff);
            bytes[at] = std::uint8_t(random());
        }
        ElfImage image;
        try {
            image.loadFromBytes(bytes, QStringLiteral("scrambled.elf"));
            // An image that loads may still hold nonsense addresses and name offsets, so lookups
            // and names are exercised too. No result is checked: the round passes if nothing but
            // HException is thrown.
            for (const ElfSymbol *s : image.symbolsByName())
                image.findSymbolAt(s->value());
            for (int i = 0; i < image.sectionCount(); ++i)
                image.sectionAt(i)->name();
        } catch (const HException &) {
        }
    }
}

TEST(ElfArmAttributes, TheArchitectureIsTheOneTheToolChainReports)
{
    const struct
    {
        const char *image;
        const char *architecture;
        bool microcontroller;
    } images[] = {
        {"cm3.elf", "v7M", true},      {"cpp.elf", "v7M", true},      {"arm.elf", "v4T", false},
        {"thumb_le.elf", "v4T", false}, {"thumb_be.elf", "v4T", false}, {"arm_be.elf", "v4T", false},
    };
    for (const auto &i : images) {
        SCOPED_TRACE(i.image);
        const QString file = fixture(i.image);
        // The image is a temporary that is gone after this statement, so the attributes must not
        // depend on its memory.
        const ElfArmAttributes attributes = ElfArmAttributes::read(ElfImage(file));
        EXPECT_EQ(attributes.architectureName(), QLatin1String(i.architecture));
        EXPECT_EQ(attributes.isMicrocontroller(), i.microcontroller);
        const QByteArray readelf = run("arm-none-eabi-readelf", {"-A", file});
        // readelf prints the profile on a line of its own, so "v7M" is looked up as "v7" and "v4T"
        // in full. The newline stops "v7" from matching a longer name such as "v7E-M".
        EXPECT_TRUE(readelf.contains("Tag_CPU_arch: " + QByteArray(i.architecture).left(i.microcontroller ? 2 : 3) +
                                     "\n"))
            << readelf.toStdString();
        EXPECT_EQ(readelf.contains("Tag_CPU_arch_profile: Microcontroller"), i.microcontroller);
    }
}

TEST(ElfArmAttributes, DamagedSectionsGiveWhatWasReadBeforeTheDamage)
{
    // "A", a vendor section "aeabi" with a file subsection: Tag_CPU_name "X", Tag_CPU_arch 2,
    // Tag_compatibility 1 "y", Tag_CPU_arch_profile 'M'.
    const std::string attributes("\x01\x00\x00\x00\x00\x05X\x00\x06\x02\x20\x01y\x00\x07M", 17);
    // Wraps a body in both length fields, each counting itself. With "aeabi" and the 12-byte body
    // the file subsection is 1 + 4 + 12 = 17 bytes, the vendor section 4 + 6 + 17 = 27, the whole
    // 28. The deltas falsify one length and leave the bytes alone.
    auto section = [&](std::string vendor, std::string body, int lengthDelta = 0, int fileDelta = 0) {
        std::string file = "\x01" + std::string(4, '\0') + body;
        const std::uint32_t fileSize = std::uint32_t(int(file.size()) + fileDelta);
        std::memcpy(&file[1], &fileSize, 4);
        std::string v = std::string(4, '\0') + vendor + '\0' + file;
        const std::uint32_t length = std::uint32_t(int(v.size()) + lengthDelta);
        std::memcpy(&v[0], &length, 4);
        return "A" + v;
    };
    // Drops the subsection tag and its empty length field, since the lambda writes its own.
    const std::string body = attributes.substr(5);
    const struct
    {
        const char *what;
        std::string bytes;
        const char *architecture;
        unsigned profile;
    } cases[] = {
        {"whole", section("aeabi", body), "v4T", 'M'},
        {"another vendor's", section("gnu", body), "", 0},
        {"not the format", "B" + section("aeabi", body).substr(1), "", 0},
        {"vendor longer than the section", section("aeabi", body, 1), "", 0},
        {"vendor length below its own size", section("aeabi", body, -int(section("aeabi", body).size()) + 2), "", 0},
        {"subsection longer than its vendor", section("aeabi", body, 0, 1), "", 0},
        {"cut short", section("aeabi", body).substr(0, section("aeabi", body).size() - 1), "", 0},
        {"a damaged attribute after them", section("aeabi", body + "\x05Z"), "v4T", 'M'},
        {"empty", "", "", 0},
        {"name without its end", section("aeabi", "\x05X"), "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ElfArmAttributes a = ElfArmAttributes::read(ByteReader(c.bytes));
        EXPECT_EQ(a.architectureName(), QLatin1String(c.architecture));
        EXPECT_EQ(a.profile, c.profile);
    }
}
