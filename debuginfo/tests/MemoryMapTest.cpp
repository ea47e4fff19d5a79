/*
 * Loads memory map XML from disk and checks the resulting element tree: addresses, attributes,
 * lists, saving, copying, preprocessing and the shared cache. Tests that use MapFiles write the
 * two XML strings below into a temporary folder, load the main one and pick elements out by name.
 * Those strings are therefore shared input, and changing either one shifts expected addresses,
 * list orders and element counts in several tests. The cache outlives a single test, so both
 * MemoryMapCache tests clear it before they start and again when they are done with it.
 */
#include "ImageTestSupport.h"

#include "debuginfo/MemoryMap.h"

#include <QDateTime>
#include <QFileInfo>

using namespace imagetest;

namespace {

// Each start attribute exercises a different rule. "+0x100" is relative to the enclosing segment,
// so .text lands at 0x08000100, while "0x100+0x20" has no leading plus and is absolute, giving
// 0x120. "outer" has no start and gets address 0. Of the two imports only peripherals.xml is
// written to disk, so the other one must fail without failing the load.
const char *const kMain = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE Board_Memory_Definition_File>
<Root name="Test board">
  <MemorySegment name="FLASH" start="0x08000000" size="0x40000" access="ReadOnly">
    <ProgramSection name=".text" start="+0x100" load="Yes" inputsections="*(.text .text.*)"/>
    <ProgramSection name=".fixed" start="0x100+0x20" alignment="4"/>
    <ProgramSection name="outer">
      <ProgramSection name="inner"/>
    </ProgramSection>
  </MemorySegment>
  <Import filename="peripherals.xml"/>
  <MemorySegment name="RAM" start="0x20000000" size="0x10000">
    <ProgramSection name=".data" runin="RAM" address_symbol="__data_start__" size_symbol="__data_size__"/>
    <MemorySegment name="NESTED" start="+0x8000"/>
  </MemorySegment>
  <Import filename="missing.xml"/>
  <Processor name="cortex-m3"/>
</Root>
)xml";

// Imported by the main document. LOAD has no size and must take it from its register type, and
// xPSR has a start that is no number, which changes the form of its watch expression.
const char *const kPeripherals = R"xml(<Root name="Peripherals">
  <RegisterGroup name="SysTick" start="0xE000E000">
    <Register name="CTRL" start="+0x10" size="4">
      <BitField name="ENABLE" start="0" size="1"/>
      <BitField name="CLKSOURCE" start="2" size="1">
        <Enum name="External" start="0"/>
      </BitField>
    </Register>
    <Register name="LOAD" start="+0x14" register_type="unsigned long"/>
  </RegisterGroup>
  <RegisterGroup name="Core">
    <Register name="xPSR" start="@xpsr" size="4">
      <BitField name="T" start="24" size="1"/>
    </Register>
  </RegisterGroup>
  <MemorySegment name="PERIPH" start="0x40000000" size="0x100000"/>
</Root>
)xml";

// Owns the folder and the files in it. QTemporaryDir removes the folder when it is destroyed, so
// the object has to live as long as a test reads, stamps or saves files there.
struct MapFiles
{
    // Must stay the first member: members are initialised in declaration order, and the two paths
    // below are built from it.
    QTemporaryDir dir;
    QString main = dir.filePath(QStringLiteral("board.xml"));
    QString peripherals = dir.filePath(QStringLiteral("peripherals.xml"));
    MapFiles()
    {
        writeAll(main, kMain);
        writeAll(peripherals, kPeripherals);
    }
};

// Keeps the order of the list, so one comparison checks both which elements are present and how
// they are sorted.
QStringList names(const QList<MemoryMapElement *> &list)
{
    QStringList out;
    for (const MemoryMapElement *e : list)
        out << e->name();
    return out;
}

// Returns the first element with that name in allElements() order. When there is none it records a
// failure that does not stop the test and returns null, so a caller that needs a clean stop has to
// assert on the result before using it.
MemoryMapElement *named(const MemoryMap &map, const char *name)
{
    for (MemoryMapElement *e : map.allElements())
        if (e->name() == QLatin1String(name))
            return e;
    ADD_FAILURE() << "no element " << name;
    return nullptr;
}

// Moves the modification time relative to the present one and leaves the contents alone, because
// ReadWrite does not truncate. The assertions leave only this function, not the calling test.
void touch(const QString &path, int secondsLater)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime t = QFileInfo(path).lastModified().addSecs(secondsLater);
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

} // namespace

TEST(MemoryMap, LoadsImportsAndComputesAddresses)
{
    MapFiles files;
    MemoryMap map;
    ASSERT_TRUE(map.load(files.main)) << map.errorText;
    ASSERT_NE(map.root(), nullptr);
    EXPECT_EQ(map.root()->kind(), MemoryMapElement::Root);
    EXPECT_EQ(map.documentType(), QStringLiteral("Board_Memory_Definition_File"));
    EXPECT_EQ(map.fileName(), files.main);

    struct Expect
    {
        const char *name;
        int kind;
        std::uint32_t address;
    };
    // The values follow from the start texts: CTRL is 0xE000E000 + 0x10 = 0xE000E010 and NESTED is
    // 0x20000000 + 0x8000 = 0x20008000. Bit fields and enums do not add the register address;
    // CLKSOURCE gives its bit number 2.
    for (const Expect &e : {Expect{"FLASH", MemoryMapElement::MemorySegment, 0x08000000},
                            Expect{".text", MemoryMapElement::ProgramSection, 0x08000100},
                            Expect{".fixed", MemoryMapElement::ProgramSection, 0x120},
                            Expect{"outer", MemoryMapElement::ProgramSection, 0},
                            Expect{"SysTick", MemoryMapElement::RegisterGroup, 0xE000E000},
                            Expect{"CTRL", MemoryMapElement::Register, 0xE000E010},
                            Expect{"ENABLE", MemoryMapElement::BitField, 0},
                            Expect{"CLKSOURCE", MemoryMapElement::BitField, 2},
                            Expect{"External", MemoryMapElement::Enum, 0},
                            Expect{"LOAD", MemoryMapElement::Register, 0xE000E014},
                            Expect{"NESTED", MemoryMapElement::MemorySegment, 0x20008000},
                            Expect{"cortex-m3", MemoryMapElement::Processor, 0}}) {
        MemoryMapElement *element = named(map, e.name);
        // Stops before the dereferences below if the lookup failed.
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->kind(), e.kind) << e.name;
        EXPECT_EQ(element->address(), e.address) << e.name;
    }

    // The imported document element stands where its Import element stood, linked back to it.
    MemoryMapElement *imported = named(map, "Peripherals");
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->parentElement(), map.root());
    ASSERT_NE(imported->importLink(), nullptr);
    EXPECT_STREQ(imported->importLink()->attribute("filename"), "peripherals.xml");
    // The element reports the time of the file it came from, not that of the main document, and in
    // whole seconds.
    EXPECT_EQ(imported->modificationTime(), QFileInfo(files.peripherals).lastModified().toSecsSinceEpoch());
    // A failed import stays an Import element of kind Unsupported.
    int unsupported = 0;
    for (const MemoryMapElement *e : map.allElements())
        if (e->kind() == MemoryMapElement::Unsupported)
            ++unsupported;
    // The one left is missing.xml. The Import of peripherals.xml is not counted, since the
    // imported root has taken its place in the tree.
    EXPECT_EQ(unsupported, 1);
    // An import that could not be read does not make the map count as out of date.
    EXPECT_TRUE(map.isUpToDate());
}

TEST(MemoryMap, AttributeAccessors)
{
    MapFiles files;
    MemoryMap map;
    ASSERT_TRUE(map.load(files.main));
    MemoryMapElement *flash = map.findMemorySegment(QStringLiteral("FLASH"));
    MemoryMapElement *text = named(map, ".text");
    MemoryMapElement *data = named(map, ".data");
    MemoryMapElement *fixed = named(map, ".fixed");
    // One check for all four pointers, since the lookups themselves do not end the test and
    // everything below dereferences them.
    ASSERT_TRUE(flash && text && data && fixed);
    EXPECT_TRUE(flash->isReadOnlyAccess());
    EXPECT_FALSE(flash->isWriteOnlyAccess());
    EXPECT_EQ(flash->size(), 0x40000u);
    EXPECT_TRUE(flash->hasSize());
    // .text carries load="Yes"; .data has no load attribute, and that reads as not loaded.
    EXPECT_TRUE(text->isLoaded());
    EXPECT_FALSE(data->isLoaded());
    EXPECT_TRUE(text->hasInputSections());
    EXPECT_EQ(text->inputSections(), QStringLiteral("*(.text .text.*)"));
    EXPECT_TRUE(data->hasRunin());
    EXPECT_EQ(data->runin(), QStringLiteral("RAM"));
    EXPECT_TRUE(data->hasAddressSymbol());
    EXPECT_EQ(data->sizeSymbol(), QStringLiteral("__data_size__"));
    EXPECT_FALSE(text->hasAddressSymbol());
    EXPECT_TRUE(fixed->hasAlignment());
    EXPECT_EQ(fixed->alignment(), 4u);
    EXPECT_FALSE(text->hasStart() && text->start() != QStringLiteral("+0x100"));

    // Text that parses as a number is stored as hexadecimal, so "256" becomes "0x100". Other text
    // is kept as it stands, and a null string removes the attribute instead of storing an empty
    // one.
    text->setSize(QStringLiteral("256"));
    EXPECT_EQ(text->sizeText(), QStringLiteral("0x100"));
    text->setSize(QStringLiteral("SIZE"));
    EXPECT_EQ(text->sizeText(), QStringLiteral("SIZE"));
    text->setSize(QString());
    EXPECT_FALSE(text->hasAttribute("size"));
    text->setSizeValue(0x20);
    EXPECT_EQ(text->sizeText(), QStringLiteral("0x20"));
    // Same conversion as for sizes: decimal 16 is stored as "0x10".
    fixed->setAlignment(QStringLiteral("16"));
    EXPECT_EQ(fixed->alignmentText(), QStringLiteral("0x10"));
    fixed->setAlignmentValue(8);
    EXPECT_EQ(fixed->alignment(), 8u);

    // Still relative to FLASH: 0x08000000 + 0x200.
    text->setStart(QStringLiteral("+0x200"));
    EXPECT_EQ(text->address(), 0x08000200u);
    // Writes an absolute start without leading zeros or a plus sign, so the address no longer
    // depends on the segment.
    text->setStartAddress(0x08001000);
    EXPECT_EQ(text->start(), QStringLiteral("0x8001000"));
    EXPECT_EQ(text->address(), 0x08001000u);
    text->setStart(QString());
    EXPECT_FALSE(text->hasAttribute("start"));
    // Without a start the address is 0, not the base of the enclosing segment.
    EXPECT_EQ(text->address(), 0u);

    // The setters differ on a null string: setAccess leaves an access attribute in place, whereas
    // setRunin removes its own.
    data->setAccess(QString());
    EXPECT_TRUE(data->hasAttribute("access"));
    data->setRunin(QString());
    EXPECT_FALSE(data->hasRunin());
    // A character outside ASCII must survive the way into the attribute and back.
    data->setName(QStringLiteral("Daten \u00e4"));
    EXPECT_EQ(data->name(), QStringLiteral("Daten \u00e4"));
    // The base class name() is the XML tag, while MemoryMapElement::name() is the name attribute,
    // so renaming the element leaves the tag unchanged.
    EXPECT_STREQ(data->XMLNode::name(), "ProgramSection");
}

TEST(MemoryMapElement, SizesFromRegisterTypes)
{
    const std::vector<std::pair<const char *, std::uint32_t>> cases = {
        {"unsigned char", 1}, {"signed char", 1}, {"short", 2}, {"unsigned short", 2}, {"int", 0},
        {"unsigned int", 0},  {"long", 4},        {"unsigned long", 4}, {"float", 4}, {"double", 8},
        {"char", 8},
    };
    MemoryMap map;
    // Elements made by hand need a current arena for their attributes; here they borrow the map's.
    // The map is declared first and so is destroyed after the arena guard and the elements.
    CurrentPoolArena arena(map.arena());
    for (const auto &c : cases) {
        MemoryMapElement e(MemoryMapElement::Register);
        e.setAttribute("register_type", c.first);
        EXPECT_EQ(e.size(), c.second) << c.first;
    }
    // Neither size nor register_type is set, which gives 0.
    MemoryMapElement none(MemoryMapElement::Register);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_STREQ(MemoryMapElement::kindName(MemoryMapElement::BitField), "BitField");
    // A kind number outside the known range gives an empty string, not null.
    EXPECT_STREQ(MemoryMapElement::kindName(9), "");
    // Import has no kind of its own, which is why an import that fails to load shows up as
    // Unsupported.
    EXPECT_EQ(MemoryMapElement::kindOfTag("Import"), MemoryMapElement::Unsupported);
    EXPECT_FALSE(MemoryMapElement::isReadOnly(nullptr));
}

TEST(MemoryMap, WatchExpressions)
{
    MapFiles files;
    MemoryMap map;
    ASSERT_TRUE(map.load(files.main));
    // The register size comes first, then name, start bit and width of each bit field: ENABLE 0 1,
    // CLKSOURCE 2 1. The enum below CLKSOURCE adds nothing. The stars make it a pointer that is
    // dereferenced at the address.
    EXPECT_EQ(named(map, "CTRL")->watchExpression(),
              QStringLiteral("*(register 4 ENABLE 0 1 CLKSOURCE 2 1;*)0xe000e010"));
    // A start beginning with @ goes in as it is and without the stars, because the value is not
    // read through a memory address.
    EXPECT_EQ(named(map, "xPSR")->watchExpression(), QStringLiteral("(register 4 T 24 1;)@xpsr"));
    // No bit fields, and the size 4 comes from "unsigned long".
    EXPECT_EQ(named(map, "LOAD")->watchExpression(), QStringLiteral("*(register 4;*)0xe000e014"));
}

TEST(MemoryMap, SegmentAndSectionLists)
{
    MapFiles files;
    MemoryMap map;
    ASSERT_TRUE(map.load(files.main));
    QList<MemoryMapElement *> segments;
    map.memorySegments(segments, false);
    // This is document order with the import in its place, not address order, which would put RAM
    // at 0x20000000 before PERIPH at 0x40000000. NESTED is left out because it lies inside another
    // segment.
    EXPECT_EQ(names(segments), (QStringList{"FLASH", "PERIPH", "RAM"}));
    segments.clear();
    map.memorySegments(segments, true);
    // The flag reverses the list.
    EXPECT_EQ(names(segments), (QStringList{"RAM", "PERIPH", "FLASH"}));
    // Lookup by name goes deeper than the list above and finds nested segments. It is
    // case-sensitive and ignores elements of other kinds, such as the register group SysTick.
    ASSERT_NE(map.findMemorySegment(QStringLiteral("NESTED")), nullptr);
    EXPECT_EQ(map.findMemorySegment(QStringLiteral("nested")), nullptr);
    EXPECT_EQ(map.findMemorySegment(QStringLiteral("SysTick")), nullptr);

    QList<MemoryMapElement *> sections;
    map.programSections(map.findMemorySegment(QStringLiteral("FLASH")), sections, true);
    // For sections the flag works the other way round: true gives document order and false the
    // reverse. "inner" is not listed because it is inside another section.
    EXPECT_EQ(names(sections), (QStringList{".text", ".fixed", "outer"}));
    sections.clear();
    map.programSections(map.root(), sections, false);
    // Starting at the root collects the sections of every top-level segment, last one first.
    EXPECT_EQ(names(sections), (QStringList{".data", "outer", ".fixed", ".text"}));

    const QStringList all = names(map.allElements());
    EXPECT_EQ(all.first(), QStringLiteral("Test board"));
    EXPECT_LT(all.indexOf(QStringLiteral("FLASH")), all.indexOf(QStringLiteral(".text")));
    EXPECT_LT(all.indexOf(QStringLiteral(".text")), all.indexOf(QStringLiteral("SysTick")));
    // FLASH with its four sections and the root make 6, the imported document 11, RAM with its two
    // children 3, and the failed import and the processor 2.
    EXPECT_EQ(all.size(), 22);
}

TEST(MemoryMap, SaveWritesImportsBackAndReloads)
{
    MapFiles files;
    MemoryMap map;
    ASSERT_TRUE(map.load(files.main));
    named(map, ".text")->setStart(QStringLiteral("+0x400"));
    // The copy goes into the same folder, so the relative import names in it still resolve when it
    // is loaded again.
    const QString copy = files.dir.filePath(QStringLiteral("copy.xml"));
    ASSERT_TRUE(map.save(copy));
    EXPECT_EQ(map.fileName(), copy);
    // The map still shows the imported parts.
    EXPECT_NE(map.findMemorySegment(QStringLiteral("PERIPH")), nullptr);
    // Saving also moves the map to the new file, and it is that file's state the map now has to
    // match.
    EXPECT_TRUE(map.isUpToDate());

    const QByteArray saved = readAll(copy);
    EXPECT_TRUE(saved.contains("<Import filename=\"peripherals.xml\"/>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<Import filename=\"missing.xml\"/>"));
    // Imported content must go back to being an Import element; otherwise each save would copy the
    // peripherals into the main document.
    EXPECT_FALSE(saved.contains("SysTick"));
    EXPECT_TRUE(saved.contains("start=\"+0x400\""));
    // xmllint accepts what was written.
    run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), copy});

    MemoryMap again;
    ASSERT_TRUE(again.load(copy));
    EXPECT_EQ(named(again, ".text")->address(), 0x08000400u);
    EXPECT_EQ(named(again, "CTRL")->address(), 0xE000E010u);
    // Equal name lists show that the import was expanded again at the same place in the tree.
    EXPECT_EQ(names(again.allElements()), names(map.allElements()));
    EXPECT_EQ(again.documentType(), QStringLiteral("Board_Memory_Definition_File"));
}

TEST(MemoryMap, DeepCopyIsIndependent)
{
    MapFiles files;
    MemoryMap map;
    ASSERT_TRUE(map.load(files.main));
    MemoryMap other;
    MemoryMapElement *copy;
    {
        // The copy is allocated in the arena current at that moment, here that of the map it is
        // meant for. The block ends the guard as soon as the copy is made, and "other" has to
        // outlive the copy.
        CurrentPoolArena arena(other.arena());
        copy = MemoryMap::deepCopy(named(map, "SysTick"));
    }
    QStringList copied;
    for (const MemoryMapElement *e = copy->firstChildElement(); e; e = e->nextSiblingElement())
        copied << e->name();
    EXPECT_EQ(copied, (QStringList{"CTRL", "LOAD"}));
    EXPECT_EQ(copy->address(), 0xE000E000u);
    EXPECT_EQ(copy->importLink(), nullptr);
    // Goes two levels down, to the second bit field of CTRL, to show that the whole subtree was
    // copied.
    EXPECT_EQ(copy->firstChildElement()->firstChildElement()->nextSiblingElement()->name(),
              QStringLiteral("CLKSOURCE"));
    copy->setName(QStringLiteral("SysTick2"));
    EXPECT_EQ(named(map, "SysTick")->name(), QStringLiteral("SysTick"));
}

TEST(MemoryMap, PreprocessedLoadUsesTheMacros)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pp.xml"));
    writeAll(file, "<Root><ifdef name=\"BIG\"><MemorySegment name=\"BIG\" start=\"0x1000\"/></ifdef>"
                   "<MemorySegment name=\"ALWAYS\" start=\"0x2000\"/></Root>");
    // Without the preprocessor the conditional is an element of its own.
    MemoryMap plain;
    ASSERT_TRUE(plain.load(file));
    // The segment inside the conditional is found although its parent is of kind Unsupported, so
    // such elements do not hide their children.
    ASSERT_NE(plain.findMemorySegment(QStringLiteral("BIG")), nullptr);
    EXPECT_EQ(plain.findMemorySegment(QStringLiteral("BIG"))->parentElement()->kind(),
              MemoryMapElement::Unsupported);
    MemoryMap without;
    // The second argument holds the macro definitions and the third turns the preprocessor on.
    // With no macros the conditional and its content vanish.
    ASSERT_TRUE(without.load(file, QString(), true));
    EXPECT_EQ(without.findMemorySegment(QStringLiteral("BIG")), nullptr);
    MemoryMap withMacro;
    ASSERT_TRUE(withMacro.load(file, QStringLiteral("BIG=1"), true));
    ASSERT_NE(withMacro.findMemorySegment(QStringLiteral("BIG")), nullptr);
    EXPECT_EQ(withMacro.findMemorySegment(QStringLiteral("BIG"))->address(), 0x1000u);
}

TEST(MemoryMap, UnreadableFilesFail)
{
    QTemporaryDir dir;
    MemoryMap missing;
    EXPECT_FALSE(missing.load(dir.filePath(QStringLiteral("none.xml"))));
    EXPECT_EQ(missing.root(), nullptr);
    // A map that never loaded counts as out of date.
    EXPECT_FALSE(missing.isUpToDate());
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    // The segment is never closed, so the end tag of Root does not match. The parser must report
    // an error and leave no partial tree.
    writeAll(broken, "<Root><MemorySegment name=\"x\"></Root>");
    MemoryMap bad;
    EXPECT_FALSE(bad.load(broken));
    EXPECT_EQ(bad.root(), nullptr);
    EXPECT_STRNE(bad.errorText, "");
    // The cache hands out null for a file that fails to load, not a map without a root.
    EXPECT_EQ(cachedMemoryMap(Path(broken)), nullptr);
}

TEST(MemoryMap, ReadOnlyFilesGiveReadOnlyElements)
{
    MapFiles files;
    QFile::setPermissions(files.peripherals, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Some users, such as root, can write regardless of the permission bits, and then the
    // condition under test cannot be set up.
    if (QFileInfo(files.peripherals).isWritable())
        GTEST_SKIP() << "permissions do not apply to this user";
    MemoryMap map;
    ASSERT_TRUE(map.load(files.main));
    // The map follows its main file, while each element follows the file it was read from: CTRL
    // comes from the write-protected import, FLASH from the writable board file.
    EXPECT_FALSE(map.isReadOnly());
    EXPECT_TRUE(MemoryMapElement::isReadOnly(named(map, "CTRL")));
    EXPECT_FALSE(MemoryMapElement::isReadOnly(named(map, "FLASH")));
}

TEST(MemoryMapCache, AnImportRewrittenWithinTheSameSecondIsReadAgain)
{
    MapFiles files;
    clearMemoryMapCache();
    // Cut to a whole second, so that the stamps at 100 ms and 600 ms fall within the same one.
    const QDateTime second = QDateTime::fromSecsSinceEpoch(QFileInfo(files.peripherals).lastModified().toSecsSinceEpoch());
    const auto stampAt = [&](int ms) {
        QFile f(files.peripherals);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(second.addMSecs(ms), QFileDevice::FileModificationTime));
    };
    stampAt(100);
    std::shared_ptr<MemoryMap> first = cachedMemoryMap(Path(files.main));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->findMemorySegment(QStringLiteral("PERIPH"))->address(), 0x40000000u);

    QByteArray text(kPeripherals);
    // The replacement has the same length, so the file size does not change either and only the
    // milliseconds tell the two versions apart.
    text.replace("0x40000000", "0x50000000");
    writeAll(files.peripherals, text);
    // Has to come after the write, which sets a modification time of its own.
    stampAt(600);
    std::shared_ptr<MemoryMap> again = cachedMemoryMap(Path(files.main));
    ASSERT_NE(again, nullptr);
    // Comparing pointers is meaningful because "first" is still held, so its memory cannot have
    // been reused for the new map.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->findMemorySegment(QStringLiteral("PERIPH"))->address(), 0x50000000u);
    // With no further change the cache returns the same object again.
    EXPECT_EQ(cachedMemoryMap(Path(files.main)), again);
    clearMemoryMapCache();
}

TEST(MemoryMapCache, SharedMapsAreReplacedWhenAFileChanges)
{
    MapFiles files;
    clearMemoryMapCache();
    std::shared_ptr<MemoryMap> first = cachedMemoryMap(Path(files.main));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cachedMemoryMap(Path(files.main)), first);

    // A changed import: the cache reads the map again, while the first holder keeps a working map.
    touch(files.peripherals, 5);
    std::shared_ptr<MemoryMap> second = cachedMemoryMap(Path(files.main));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->findMemorySegment(QStringLiteral("PERIPH"))->address(), 0x40000000u);
    EXPECT_EQ(cachedMemoryMap(Path(files.main)), second);

    // The main file is watched as well as its imports.
    touch(files.main, 10);
    EXPECT_NE(cachedMemoryMap(Path(files.main)), second);
    clearMemoryMapCache();
    // Clearing the cache drops only its own reference; the map lives on while "second" holds it.
    EXPECT_EQ(second->findMemorySegment(QStringLiteral("FLASH"))->address(), 0x08000000u);
}
