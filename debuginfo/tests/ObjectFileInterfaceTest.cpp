/*
 * Checks how object files are presented to the rest of the program: symbol texts, section and
 * segment lists, code and data sizes, source details and the choice of a load file format. The
 * tests open prebuilt ELF fixtures and compare the results with known values or with the output of
 * readelf. Symbols come from an enumeration with a cursor, which has to be rewound before it is
 * read; listAll does that and copies the results. Where no fixture has the needed property, a test
 * writes a changed copy into a temporary folder.
 */
#include "ImageTestSupport.h"

#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/LoadFileFactory.h"
#include "debuginfo/ObjectFileInterface.h"
#include "foundation/HException.h"

#include <map>

using namespace imagetest;

namespace {

// Plain copies of the values, since each symbol object is destroyed before the next one is
// fetched.
struct Listed
{
    std::uint32_t kind;
    std::uint32_t address, size;
    bool local;
    QString section;
};

// Rewinds first, so it can be called repeatedly on one file. If a name occurs twice the map keeps
// the last symbol, while "order" records every one in the sequence delivered.
std::map<QString, Listed> listAll(ObjectFileInterface &file, QStringList *order = nullptr)
{
    std::map<QString, Listed> out;
    file.rewindSymbols();
    while (std::unique_ptr<SymbolInformation> s = file.nextSymbol()) {
        out[s->name()] = {s->kind(), s->address(), s->size(), s->isLocal(), s->sectionName()};
        if (order)
            order->append(s->name());
    }
    return out;
}

// Expected code and data sizes from readelf's section table.
std::pair<std::uint32_t, std::uint32_t> readelfSizes(const QString &file)
{
    std::uint32_t code = 0, data = 0;
    for (const QByteArray &line : run("arm-none-eabi-readelf", {"-S", "-W", file}).split('\n')) {
        const QStringList t = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Columns are counted from the type because the section number splits unevenly: "[ 1]"
        // gives two words and "[10]" one. After the type come address, offset, size, entry size
        // and flags, so the size is at +3 and the flags are at +5.
        const int type = t.indexOf(QStringLiteral("PROGBITS")) >= 0 ? t.indexOf(QStringLiteral("PROGBITS"))
                                                                     : t.indexOf(QStringLiteral("NOBITS"));
        // Skips headings and sections of other types, such as symbol and string tables.
        if (type < 0 || type + 5 >= t.size())
            continue;
        const std::uint32_t size = t[type + 3].toUInt(nullptr, 16);
        const QString flags = t[type + 5];
        // Executable is tested first, so a section flagged AX counts as code only. A section
        // without flags has the next column, a number, in this place and counts as neither.
        if (flags.contains(QLatin1Char('X')))
            code += size;
        else if (flags.contains(QLatin1Char('W')) || flags.contains(QLatin1Char('A')))
            data += size;
    }
    return {code, data};
}

} // namespace

TEST(SymbolInformation, Texts)
{
    SymbolInformation zero(SymbolInformation::VariableSymbol, "v", 0x2000, 0, "", "", "", 0, false);
    // The last address is start + size - 1, so an empty symbol ends one below its start: 0x2000 -
    // 1 = 0x1FFF. The texts must not show that value, and the range shrinks to the start.
    EXPECT_EQ(zero.lastAddress(), 0x1FFFu);
    EXPECT_EQ(zero.sizeText(), QString());
    EXPECT_EQ(zero.endText(), QString());
    EXPECT_EQ(zero.rangeText(), zero.startText());
    EXPECT_EQ(zero.addressText(), QStringLiteral("00002000"));
    SymbolInformation section(SymbolInformation::SectionSymbol, ".empty", 0x2000, 0, "", "", "", 0, false);
    // An empty section shows no range at all, unlike an empty variable.
    EXPECT_EQ(section.rangeText(), QString());
    SymbolInformation big(SymbolInformation::FunctionSymbol, "f", 0x08000000, 1234567, "", "", "", 0, false);
    EXPECT_EQ(big.sizeText(), QStringLiteral("1,234,567"));
    // The end is inclusive: 1234567 is 0x12D687, so the last byte is at 0x0812D686.
    EXPECT_EQ(big.rangeText(), QStringLiteral("08000000-0812d686"));
    SymbolInformation small(SymbolInformation::FunctionSymbol, "f", 0x10, 999, "", "", "", 0, false);
    EXPECT_EQ(small.sizeText(), QStringLiteral("999"));
    SymbolInformation equate(SymbolInformation::EquateSymbol, "e", 0x10, 4, "", "", "", 0, false);
    // An equate is a value and not a place in memory, so it has no range even with a size of 4.
    EXPECT_EQ(equate.rangeText(), QString());
}

TEST(ElfDwarfObjectFileInterface, SizesMatchTheSectionTable)
{
    for (const char *name : {"cm3.elf", "program.o", "cpp.elf"}) {
        ARMElfDwarfObjectFileInterface file(Path(fixture(name)));
        auto [code, data] = readelfSizes(fixture(name));
        EXPECT_EQ(file.codeSize(), code) << name;
        // The relocatable object's common symbol counts as data.
        const std::uint32_t common = QLatin1String(name) == QLatin1String("program.o") ? 4 : 0;
        // A common symbol has no section before linking, so readelf's table does not contain its 4
        // bytes and they are added here.
        EXPECT_EQ(file.dataSize(), data + common) << name;
    }
}

TEST(ElfDwarfObjectFileInterface, ListsSectionsThenSymbols)
{
    ARMElfDwarfObjectFileInterface file(Path(fixture("cm3.elf")));
    QStringList order;
    const auto listed = listAll(file, &order);
    // Guards the split below into four sections and the remaining symbols.
    ASSERT_GE(order.size(), 4);
    EXPECT_EQ(order.mid(0, 4), (QStringList{".text", ".rodata", ".data", ".bss"}));
    EXPECT_EQ(listed.at(".bss").kind, SymbolInformation::SectionSymbol);
    EXPECT_EQ(listed.at(".bss").address, 0x200000B0u);

    // After the sections the symbols must be in name order, which is compared with a sorted copy.
    const QStringList symbols = order.mid(4);
    QStringList sorted = symbols;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(symbols, sorted);
    // The symbol table also holds source file names and the ARM mapping symbols that begin with $.
    // Neither belongs in a list for users.
    EXPECT_FALSE(listed.count("program.c"));
    for (const QString &s : symbols)
        EXPECT_FALSE(s.startsWith(QLatin1Char('$'))) << s.toStdString();

    EXPECT_EQ(listed.at("add").kind, SymbolInformation::FunctionSymbol);
    EXPECT_EQ(listed.at("add").section, QStringLiteral(".text"));
    EXPECT_EQ(listed.at("table").kind, SymbolInformation::VariableSymbol);
    EXPECT_EQ(listed.at("table").size, 160u);
    EXPECT_EQ(listed.at("table").section, QStringLiteral(".data"));
    EXPECT_TRUE(listed.at("hidden_state").local);
    EXPECT_FALSE(listed.at("table").local);
    // Symbols defined by the linker script are neither function nor variable and are listed as
    // labels. One that belongs to no section has an empty section name.
    EXPECT_EQ(listed.at("__FLASH_segment_start__").kind, SymbolInformation::LabelSymbol);
    EXPECT_EQ(listed.at("__data_load_start__").section, QString());

    // A second enumeration gives the same list.
    QStringList again;
    listAll(file, &again);
    EXPECT_EQ(again, order);
}

TEST(ElfDwarfObjectFileInterface, SourceDetailsComeFromDwarf)
{
    ARMElfDwarfObjectFileInterface file(Path(fixture("cm3.elf")));
    std::map<QString, std::unique_ptr<SymbolInformation>> byName;
    file.rewindSymbols();
    // std::move is only a cast here; the pointer leaves s inside the assignment, after s->name()
    // has supplied the key.
    while (auto s = file.nextSymbol())
        byName[s->name()] = std::move(s);
    // The index operator of std::map would insert a null pointer for an absent name, so the
    // presence of these three is checked first.
    ASSERT_TRUE(byName.count("add") && byName.count("counter") && byName.count("table"));
    EXPECT_EQ(byName["add"]->line(), 12);
    EXPECT_TRUE(byName["add"]->fileName().endsWith(QStringLiteral("program.c")))
        << byName["add"]->fileName().toStdString();
    EXPECT_EQ(byName["add"]->typeText(), QStringLiteral("int"));
    // Variables are looked up through the address ranges, which cover code only: data symbols keep
    // empty details.
    EXPECT_EQ(byName["counter"]->line(), 0);
    EXPECT_EQ(byName["counter"]->typeText(), QString());
    EXPECT_EQ(byName["table"]->fileName(), QString());
    EXPECT_EQ(byName["__FLASH_segment_start__"]->line(), 0);
    EXPECT_EQ(byName[".text"]->fileName(), QString());
}

TEST(ElfDwarfObjectFileInterface, SegmentsFromLinkerSymbols)
{
    ElfDwarfObjectFileInterface file(Path(fixture("cm3.elf")));
    std::vector<std::unique_ptr<SegmentInformation>> segments;
    // The result tells whether segments were found. They come from linker symbols such as
    // __FLASH_segment_start__, which a relocatable object does not have.
    EXPECT_TRUE(file.segments(segments));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0]->name(), QStringLiteral("FLASH"));
    EXPECT_EQ(segments[0]->start(), 0x08000000u);
    EXPECT_EQ(segments[0]->size(), 0x40000u);
    // Far below the size of 0x40000: only 0x40 bytes of FLASH count as used, and the initial
    // values of .data are loaded right behind them, at 0x08000040.
    EXPECT_EQ(segments[0]->usedSize(), 0x40u);
    EXPECT_EQ(segments[1]->name(), QStringLiteral("RAM"));
    EXPECT_EQ(segments[1]->size(), 0x10000u);
    EXPECT_EQ(segments[1]->usedSize(), 0xC0u);

    ElfDwarfObjectFileInterface object(Path(fixture("program.o")));
    std::vector<std::unique_ptr<SegmentInformation>> none;
    EXPECT_FALSE(object.segments(none));
}

TEST(ElfDwarfObjectFileInterface, SectionsWithLoadImagesAndRunCopies)
{
    ElfDwarfObjectFileInterface file(Path(fixture("run.elf")));
    std::vector<std::unique_ptr<SectionInformation>> sections;
    EXPECT_TRUE(file.sections(sections));
    QStringList names;
    for (const auto &s : sections)
        names << s->name();
    // .data_run lies at the address of .data and is left out; .bss_run lies elsewhere.
    EXPECT_EQ(names, (QStringList{".text", ".rodata", ".data", ".data (load image)", ".bss", ".bss_run"}));
    // The indexes below rely on the six names just compared.
    EXPECT_FALSE(sections[0]->isData());
    EXPECT_TRUE(sections[2]->isData());
    // Initialised data is listed twice: once where it runs, and once where its initial values lie
    // in flash.
    EXPECT_EQ(sections[3]->start(), 0x08000040u);
    EXPECT_EQ(sections[3]->size(), sections[2]->size());

    QStringList listed;
    listAll(file, &listed);
    EXPECT_FALSE(listed.contains(QStringLiteral(".data_run")));
    EXPECT_TRUE(listed.contains(QStringLiteral(".bss_run")));
}

TEST(ElfDwarfObjectFileInterface, ArmThumbFunctionType)
{
    // Turn the type of "add" into 13, the old ARM Thumb-function type.
    QByteArray bytes = readAll(fixture("cm3.elf"));
    {
        ElfImage image(fixture("cm3.elf"));
        const ElfSection *symtab = image.findSection(QStringLiteral(".symtab"));
        ByteReader r = symtab->reader();
        // A 32-bit symbol entry takes 16 bytes, with the name offset at 0 and the type byte at 12.
        // The condition admits whole entries only.
        for (std::uint32_t at = 0; at + 16 <= symtab->dataSize(); at += 16) {
            ByteReader e = r.sub(at, 16);
            // The high half of the byte is the binding and the low half the type: 0x10 | 13 is a
            // global symbol of type 13. The position in the file is the section's offset plus that
            // of the entry plus 12.
            if (image.stringAt(e.u32()) == QLatin1String("add"))
                bytes[qsizetype(symtab->header()->sh_offset + at + 12)] = char(0x10 | 13);
        }
    }
    QTemporaryDir dir;
    const QString patched = dir.filePath(QStringLiteral("tfunc.elf"));
    writeAll(patched, bytes);

    ElfImage image(patched);
    ASSERT_NE(image.findSymbol(QStringLiteral("add")), nullptr);
    EXPECT_EQ(image.findSymbol(QStringLiteral("add"))->type(), 13u);
    EXPECT_EQ(image.findSymbol(QStringLiteral("add"))->instructionSet, ElfThumbCode);

    // The braces are needed: with parentheses, Path(patched) would be read as a parameter and the
    // line would declare a function.
    ARMElfDwarfObjectFileInterface arm{Path(patched)};
    EXPECT_EQ(listAll(arm).at("add").kind, SymbolInformation::FunctionSymbol);
    ElfDwarfObjectFileInterface plain{Path(patched)};
    // Only the ARM class knows type 13 as a function; the general class falls back to a label.
    EXPECT_EQ(listAll(plain).at("add").kind, SymbolInformation::LabelSymbol);
}

TEST(ElfDwarfObjectFileInterface, OtherFilesAreEmptyAndDamagedOnesThrow)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("readme.txt"));
    writeAll(text, "not an object file");
    // A file that is not ELF is no error. It has no sizes, symbols or segments, and sections()
    // still succeeds with an empty list.
    ElfDwarfObjectFileInterface empty{Path(text)};
    EXPECT_EQ(empty.codeSize(), 0u);
    EXPECT_EQ(empty.dataSize(), 0u);
    empty.rewindSymbols();
    EXPECT_EQ(empty.nextSymbol(), nullptr);
    std::vector<std::unique_ptr<SegmentInformation>> segments;
    EXPECT_FALSE(empty.segments(segments));
    std::vector<std::unique_ptr<SectionInformation>> sections;
    EXPECT_TRUE(empty.sections(sections));
    EXPECT_TRUE(sections.empty());

    QByteArray bytes = readAll(fixture("cm3.elf"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.elf"));
    // Keeps the ELF header but cuts off the end of the file, so it is still recognised as ELF and
    // then found to be incomplete.
    writeAll(damaged, bytes.left(bytes.size() - 100));
    // Stands outside the try block because the constructor must not throw; the error is expected
    // from the first query.
    ElfDwarfObjectFileInterface broken{Path(damaged)};
    try {
        broken.codeSize();
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const HException &e) {
        EXPECT_EQ(e.message(), "invalid ELF file: " + local(damaged));
    }
}

TEST(ElfDwarfLoadFileFactory, ElfFirstAndRecognisedByContents)
{
    ElfDwarfLoadFileFactory &factory = ElfDwarfLoadFileFactory::instance();
    EXPECT_EQ(&factory, &ElfDwarfLoadFileFactory::instance());
    // The order is part of what is checked: ELF has to be the first entry.
    ASSERT_EQ(factory.formats.size(), 6u);
    EXPECT_EQ(factory.formats[0].name, "elf");
    EXPECT_EQ(factory.formats[0].pattern, "*.elf *.exe");
    EXPECT_EQ(factory.formats[0].description, "Elf");
    EXPECT_EQ(factory.formats[1].name, "bin");

    QTemporaryDir dir;
    const QString disguised = dir.filePath(QStringLiteral("firmware.bin"));
    ASSERT_TRUE(QFile::copy(fixture("cm3.elf"), disguised));
    // The contents decide before the extension does, so an ELF file named .bin is still "elf".
    EXPECT_STREQ(factory.formatForFileName(local(disguised).c_str()), "elf");
    // These two files do not exist, so only the name can decide. The extension in capitals is
    // accepted, the mixed spelling is not.
    EXPECT_EQ(factory.formatForFileName(local(dir.filePath(QStringLiteral("x.Hex"))).c_str()), nullptr);
    EXPECT_STREQ(factory.formatForFileName(local(dir.filePath(QStringLiteral("x.HEX"))).c_str()), "ihex");

    // create() returns a bare pointer that the caller owns. The temporary strings behind c_str()
    // last until the end of the full expression, which covers the call.
    std::unique_ptr<LoadFileInterface> file(factory.create(local(disguised).c_str(), "elf"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->debugFile(), nullptr);
    EXPECT_EQ(file->elfDwarfFile(), file->debugFile());
    EXPECT_TRUE(file->hasAddresses());
    EXPECT_EQ(file->entryPoint(), file->debugFile()->elfImage().entryPoint());
    // Download sections: the program headers with file bytes, at their physical addresses.
    const auto &main = file->sections().main;
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0]->address(), 0x08000000u);
    // The second part runs in RAM but is listed where it is programmed. Its 0xB0 bytes are those
    // present in the file; zero-initialised data takes no space there.
    EXPECT_EQ(main[1]->address(), 0x08000040u);
    EXPECT_EQ(main[1]->size(), 0xB0u);

    // The format is named outright, so the error comes from opening the file and not from
    // recognising it.
    EXPECT_THROW(factory.create(local(dir.filePath(QStringLiteral("none.elf"))).c_str(), "elf"), HException);
}
