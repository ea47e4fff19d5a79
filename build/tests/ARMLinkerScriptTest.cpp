/*
 * Checks the linker scripts generated from a memory map and an optional section placement file. A
 * test writes the XML into a temporary folder that the shared options point to, then either
 * compares the script text or generates the file and links start-up code with the real ARM tools,
 * reading addresses back from the ELF file. Bad input must give an error and leave no script
 * behind, and changed sources must make a script stale. Loaded memory maps are cached outside the
 * fixture, so the cache has to be cleared before a map is rewritten under the same path.
 */
#include "build/LinkerScriptGenerator.h"

#include "arm/ARMTestSupport.h"

#include "debuginfo/MemoryMap.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The .fixed section starts at +0x800 in SRAM, that is at 0x40000800, so sections a placement file
// adds to SRAM follow from there and not from the segment's start. The address_symbol and
// size_symbol attributes ask for extra symbols that the link test reads back.
const char *const kTwoSegments = R"xml(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <MemorySegment name="FLASH" start="0x00000000" size="0x10000" access="ReadOnly">
    <ProgramSection name=".vectors" load="Yes" inputsections="KEEP (*(.vectors))"/>
  </MemorySegment>
  <MemorySegment name="SRAM" start="0x40000000" size="0x1000" address_symbol="__SRAM_base__" size_symbol="__SRAM_size__">
    <ProgramSection name=".fixed" start="+0x800" address_symbol="__fixed_addr__"/>
  </MemorySegment>
</Root>
)xml";

// .data is loaded in FLASH but runs in .data_run in SRAM, which gives it separate load and run
// addresses. The size of .stack is the script symbol __STACKSIZE__, which comes from
// options.stackSize.
const char *const kPlacement = R"xml(<!DOCTYPE Linker_Placement_File>
<Root name="Placement">
  <MemorySegment name="FLASH">
    <ProgramSection name=".text" load="Yes" alignment="4" inputsections="*(.text .text.*)"/>
    <ProgramSection name=".data" load="Yes" alignment="4" runin=".data_run"/>
  </MemorySegment>
  <MemorySegment name="SRAM">
    <ProgramSection name=".data_run" alignment="4"/>
    <ProgramSection name=".bss" alignment="4"/>
    <ProgramSection name=".stack" alignment="8" size="__STACKSIZE__"/>
  </MemorySegment>
</Root>
)xml";

// Tests that call link() or symbol() need the ARM binutils; the others work on the script text or
// on file times alone.
class LinkerScriptTest : public ::testing::Test
{
protected:
    // Only names the files. Each test writes its own map, and the one for an unloadable map relies
    // on there being none. No placement file is set until placementFile() is called.
    void SetUp() override
    {
        clearMemoryMapCache();
        options.memoryMapFile = dir.filePath(QStringLiteral("map.xml"));
        options.scriptFile = dir.filePath(QStringLiteral("out.ld"));
        options.stackSize = QStringLiteral("256");
        options.heapSize = QStringLiteral("128");
    }
    void TearDown() override { clearMemoryMapCache(); }

    // Writes the text and also makes it the current placement file. The path is the same for each
    // call, so a second call replaces the first text.
    QString placementFile(const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("placement.xml"));
        writeFile(path, text);
        options.sectionPlacementFile = path;
        return path;
    }

    // Generates, assembles the start-up code and links; the link's result.
    ToolRun link()
    {
        RecordingBuilder builder;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failure is recorded and the function carries on to ld.
        EXPECT_TRUE(LinkerScriptGenerator::generate(options, &builder)) << builder.errors.join("\n").toStdString();
        const QString object = dir.filePath(QStringLiteral("startup.o"));
        const ToolRun as = runTool(toolPath(QStringLiteral("as")),
                                   {QStringLiteral(KESTRUN_SOURCE_DIR "/build/tests/arm/startup.s"),
                                    QStringLiteral("-o"), object});
        EXPECT_EQ(as.status, 0) << as.output.toStdString();
        // The status of ld is returned unchecked, since one test wants the link to fail.
        return runTool(toolPath(QStringLiteral("ld")),
                       {QStringLiteral("-T") + options.scriptFile, QStringLiteral("-e"),
                        QStringLiteral("reset_handler"), QStringLiteral("-o"), elf(), object});
    }
    QString elf() const { return dir.filePath(QStringLiteral("out.elf")); }
    // Returns the address as nm prints it, eight lower-case hex digits, so results can be compared
    // as text. The anchored pattern keeps a name from matching as part of a longer one. A missing
    // symbol gives an empty string, which toUInt() turns into 0.
    QString symbol(const QString &name)
    {
        const ToolRun nm = runTool(QStringLiteral("arm-none-eabi-nm"), {elf()});
        const QRegularExpression re(QStringLiteral("^([0-9a-f]{8}) \\w ") + QRegularExpression::escape(name) + "$",
                                    QRegularExpression::MultilineOption);
        return re.match(nm.output).captured(1);
    }

    QTemporaryDir dir;
    LinkerScriptOptions options;
};

TEST_F(LinkerScriptTest, LinksRunInDataWithLoadAddressInFlashAndSymbols)
{
    writeFile(options.memoryMapFile, kTwoSegments);
    placementFile(kPlacement);
    const ToolRun ld = link();
    ASSERT_EQ(ld.status, 0) << ld.output.toStdString() << readFile(options.scriptFile).toStdString();

    const ToolRun headers = runTool(QStringLiteral("arm-none-eabi-readelf"),
                                    {QStringLiteral("-S"), QStringLiteral("-l"), QStringLiteral("-W"), elf()});
    // .data runs in SRAM behind the map's own section there and is loaded behind .text in flash.
    const QRegularExpression data(QStringLiteral("\\.data\\s+PROGBITS\\s+40000800"));
    EXPECT_TRUE(data.match(headers.output).hasMatch()) << headers.output.toStdString();
    // In the LOAD line the first address is the run address and the second, which is captured, is
    // the load address. It must equal __data_load_start__, from which start-up code can copy the
    // data.
    const QRegularExpression load(QStringLiteral("LOAD\\s+0x[0-9a-f]+ 0x40000800 0x0*([0-9a-f]+) "));
    const QRegularExpressionMatch loadMatch = load.match(headers.output);
    ASSERT_TRUE(loadMatch.hasMatch()) << headers.output.toStdString();
    EXPECT_EQ(loadMatch.captured(1).toUInt(nullptr, 16),
              symbol(QStringLiteral("__data_load_start__")).toUInt(nullptr, 16));
    EXPECT_EQ(symbol(QStringLiteral("__data_load_start__")), symbol(QStringLiteral("__text_end__")));
    EXPECT_EQ(symbol(QStringLiteral("__data_start__")), QStringLiteral("40000800"));
    EXPECT_EQ(symbol(QStringLiteral("__data_run_start__")), QStringLiteral("40000800"));
    EXPECT_EQ(symbol(QStringLiteral("__text_start__")).toUInt(nullptr, 16) % 4, 0u);
    EXPECT_EQ(symbol(QStringLiteral("__stack_start__")).toUInt(nullptr, 16) % 8, 0u);
    // 256 is the stackSize option from SetUp(), which shows that the option reaches the section's
    // size through __STACKSIZE__.
    EXPECT_EQ(symbol(QStringLiteral("__stack_end__")).toUInt(nullptr, 16)
                  - symbol(QStringLiteral("__stack_start__")).toUInt(nullptr, 16),
              256u);
    EXPECT_EQ(symbol(QStringLiteral("__vectors_start__")), QStringLiteral("00000000"));
    // A "+offset" start gives the absolute address, not the offset text.
    EXPECT_EQ(symbol(QStringLiteral("__fixed_addr__")), QStringLiteral("40000800"));
    EXPECT_EQ(symbol(QStringLiteral("__fixed_start__")), QStringLiteral("40000800"));
    EXPECT_EQ(symbol(QStringLiteral("__SRAM_base__")), QStringLiteral("40000000"));
    EXPECT_EQ(symbol(QStringLiteral("__SRAM_size__")), QStringLiteral("00001000"));
    EXPECT_EQ(symbol(QStringLiteral("__SRAM_segment_end__")), QStringLiteral("40001000"));
}

// Generation succeeds here, as section sizes are known only when linking; it is ld that fails, on
// an assertion in the script. SRAM has 16 bytes and the stack size is 0, so the stack itself does
// not cause the overflow.
TEST_F(LinkerScriptTest, DataTooLargeForRamFailsTheLink)
{
    writeFile(options.memoryMapFile, R"xml(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <MemorySegment name="FLASH" start="0x00000000" size="0x10000" access="ReadOnly"/>
  <MemorySegment name="SRAM" start="0x40000000" size="0x10"/>
</Root>
)xml");
    placementFile(kPlacement);
    options.stackSize = QStringLiteral("0");
    const ToolRun ld = link();
    EXPECT_NE(ld.status, 0);
    EXPECT_TRUE(ld.output.contains(QStringLiteral("is too large to fit in SRAM memory segment")))
        << ld.output.toStdString();
}

// Uses the map without a placement file and looks at the text only. Sections without load="Yes"
// are marked NOLOAD, as .fixed shows next to .vectors.
TEST_F(LinkerScriptTest, ScriptLayout)
{
    writeFile(options.memoryMapFile, kTwoSegments);
    QString text, message;
    ASSERT_TRUE(LinkerScriptGenerator::scriptText(options, text, message));
    // The last segment of the document comes first.
    EXPECT_LT(text.indexOf(QStringLiteral("  SRAM (wx) : ORIGIN = 0x40000000, LENGTH = 0x00001000")),
              text.indexOf(QStringLiteral("  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 0x00010000")));
    EXPECT_LT(text.indexOf(QStringLiteral("  .fixed 0x40000800 (NOLOAD) :")),
              text.indexOf(QStringLiteral("  .vectors __FLASH_segment_start__ :")));
    EXPECT_TRUE(text.contains(QStringLiteral("UNPLACED_SECTIONS")));
    EXPECT_TRUE(text.contains(QStringLiteral("  __HEAPSIZE__ = 128;\n")));
    // An option that was not set still gets a symbol, with the value 0.
    EXPECT_TRUE(text.contains(QStringLiteral("  __STACKSIZE_FIQ__ = 0;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "  . = ASSERT(__vectors_end__ >= __FLASH_segment_start__ && __vectors_end__ <= "
        "(__FLASH_segment_start__ + 0x00010000) , \"error: .vectors is too large to fit in FLASH memory segment\");")));

    // Switching the check off removes the overflow assertions and the part for unplaced sections
    // together.
    options.checkOverflow = false;
    ASSERT_TRUE(LinkerScriptGenerator::scriptText(options, text, message));
    EXPECT_FALSE(text.contains(QStringLiteral("UNPLACED_SECTIONS")));
    EXPECT_FALSE(text.contains(QStringLiteral("ASSERT")));
}

// A placement segment may list several names separated by semicolons. The map has no IRAM, so
// "IRAM;SRAM" resolves to SRAM.
TEST_F(LinkerScriptTest, PlacementSegmentChoosesFirstNameTheMapHas)
{
    writeFile(options.memoryMapFile, kTwoSegments);
    placementFile(R"xml(<Root name="P"><MemorySegment name="IRAM;SRAM">
      <ProgramSection name=".bss" alignment="4" size="0x20"/></MemorySegment></Root>)xml");
    QString text, message;
    ASSERT_TRUE(LinkerScriptGenerator::scriptText(options, text, message)) << message.toStdString();
    // Chained behind the map's own section of that segment, its space reserved and aligned.
    EXPECT_TRUE(text.contains(QStringLiteral("  .bss ALIGN(__fixed_end__ , 4) (NOLOAD) :")));
    // The size is a minimum: MAX keeps the section's real end when its contents need more than
    // 0x20 bytes.
    EXPECT_TRUE(text.contains(QStringLiteral("    . = ALIGN(MAX(__bss_start__ + 0x20 , .), 4);\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("  __SRAM_segment_used_end__ = ALIGN(__fixed_end__ , 4) + SIZEOF(.bss);")));
}

// .a starts at the segment's 0x1000 and may grow towards .b, fixed at 0x1800. Its size is unknown
// until linking, so the check is an assertion in the script.
TEST_F(LinkerScriptTest, FixedSectionBehindAnotherGetsOverlapCheck)
{
    writeFile(options.memoryMapFile, R"xml(<Root name="B"><MemorySegment name="RAM" start="0x1000" size="0x1000">
      <ProgramSection name=".a"/><ProgramSection name=".b" start="0x1800" load="Yes"/></MemorySegment></Root>)xml");
    QString text, message;
    ASSERT_TRUE(LinkerScriptGenerator::scriptText(options, text, message));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "  . = ASSERT(__a_end__ <= __b_start__ , \"error: section .a overlaps absolute placed section .b\");")));
}

// Every failure is a failed generation: reported, and no script is left to link with.
TEST_F(LinkerScriptTest, FailuresReportAndRemoveTheScript)
{
    // Each entry has a map, a placement text or nullptr for none, and the start of the expected
    // message. In the first, 0x2000 lies outside the segment, which covers 0x1000 to 0x10FF. In
    // the cyclic one, .a needs the address of .b, which in turn follows .a.
    const struct {
        const char *map;
        const char *placement;
        const char *message;
    } cases[] = {
        {R"(<Root name="B"><MemorySegment name="RAM" start="0x1000" size="0x100"><ProgramSection name=".x" start="0x2000"/></MemorySegment></Root>)",
         nullptr, "The .x section has been placed at an absolute address outside of its segment range."},
        {R"(<Root name="B"><MemorySegment name="RAM" start="0x1000" size="0x100"><ProgramSection name=".x" runin=".x"/></MemorySegment></Root>)",
         nullptr, "run section .x cannot have run in sections"},
        {R"(<Root name="B"><MemorySegment name="RAM" start="0x1000" size="0x100"><ProgramSection name=".x" runin=".y"/></MemorySegment></Root>)",
         nullptr, "cannot find run section .y referenced in x"},
        {R"(<Root name="B"><MemorySegment name="RAM" start="0x1000" size="0x100"><ProgramSection name=".a" runin=".b"/><ProgramSection name=".b"/></MemorySegment></Root>)",
         nullptr, "cyclic memory section dependency with section .a"},
        {R"(<Root name="B"><MemorySegment name="RAM" start="0x1000" size="0x100"/></Root>)",
         R"(<Root name="P"><MemorySegment name="ROM;FLASH"><ProgramSection name=".t"/></MemorySegment></Root>)",
         "section placement file referenced segment ROM;FLASH not in memory map file"},
        {R"(<Root name="B"><MemorySegment name="RAM" start="0x1000" size="0x100"/></Root>)", "<Root",
         "cannot load section placement file: "},
    };
    for (const auto &c : cases) {
        // The maps are written to one path in turn, so without clearing the cache a case could be
        // judged by the map of the case before.
        clearMemoryMapCache();
        writeFile(options.memoryMapFile, c.map);
        options.sectionPlacementFile.clear();
        if (c.placement)
            placementFile(c.placement);
        // A leftover script is put in place first, so the check at the end shows that the failure
        // removes it and does not merely write none.
        writeFile(options.scriptFile, "stale");
        RecordingBuilder builder;
        EXPECT_FALSE(LinkerScriptGenerator::generate(options, &builder)) << c.message;
        ASSERT_EQ(builder.errors.size(), 1) << c.message;
        // Compares only the beginning, because the last message goes on after its colon.
        EXPECT_TRUE(builder.errors[0].startsWith(QString::fromUtf8(c.message))) << builder.errors[0].toStdString();
        EXPECT_FALSE(QFile::exists(options.scriptFile)) << c.message;
    }
}

// No map was written. The message names the path, and the newest source time is -1, which cannot
// be mistaken for the time of an existing file.
TEST_F(LinkerScriptTest, UnloadableMemoryMapIsReported)
{
    RecordingBuilder builder;
    EXPECT_FALSE(LinkerScriptGenerator::generate(options, &builder));
    EXPECT_EQ(builder.errors, QStringList{QStringLiteral("cannot load memory map file: ") + options.memoryMapFile});
    EXPECT_EQ(LinkerScriptGenerator::newestSourceTime(options.memoryMapFile), -1);
}

// Negative seconds lie in the past. The file must be open for its time to be set, and ReadWrite
// keeps its contents.
void setFileTime(const QString &path, qint64 secondsFromNow)
{
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(secondsFromNow), QFileDevice::FileModificationTime);
}

// A changed placement file or a changed file imported by the map makes the script stale.
TEST_F(LinkerScriptTest, ScriptIsStaleAfterPlacementOrImportedFileChanged)
{
    // The map imports this file by its bare name, which is found because both lie in the same
    // folder. It is not named in the options, so a change to it is noticed only by following the
    // import.
    const QString imported = dir.filePath(QStringLiteral("periph.xml"));
    writeFile(imported, R"(<Root name="P"><MemorySegment name="PERIPH" start="0xE0000000" size="0x100"/></Root>)");
    writeFile(options.memoryMapFile, R"(<Root name="B"><MemorySegment name="RAM" start="0x1000" size="0x100"/><Import filename="periph.xml"/></Root>)");
    const QString placement = placementFile(R"(<Root name="P"><MemorySegment name="RAM"><ProgramSection name=".bss"/></MemorySegment></Root>)");
    for (const QString &f : {imported, options.memoryMapFile, placement})
        setFileTime(f, -100);
    RecordingBuilder builder;
    ASSERT_TRUE(LinkerScriptGenerator::generate(options, &builder));
    // The sources are at -100 and the script at -50, so it is current. The wide gaps keep the
    // result independent of how fast the test runs.
    setFileTime(options.scriptFile, -50);
    EXPECT_TRUE(LinkerScriptGenerator::isScriptCurrent(options));

    setFileTime(placement, -10);
    EXPECT_FALSE(LinkerScriptGenerator::isScriptCurrent(options));
    // Back to -100 before the imported file is touched, so that each file alone has to make the
    // script stale.
    setFileTime(placement, -100);
    setFileTime(imported, -10);
    EXPECT_FALSE(LinkerScriptGenerator::isScriptCurrent(options));
    setFileTime(imported, -100);
    EXPECT_TRUE(LinkerScriptGenerator::isScriptCurrent(options));
    // A script that does not exist is not current, however old its sources are.
    QFile::remove(options.scriptFile);
    EXPECT_FALSE(LinkerScriptGenerator::isScriptCurrent(options));
}

TEST_F(LinkerScriptTest, BundledTargetMapsLink)
{
    const QString targets = QStringLiteral(KESTRUN_SOURCE_DIR "/runtime/targets/Generic_ARM7TDMI/");
    // Skips instead of failing when the source tree comes without the target files.
    if (!QFile::exists(targets + "flash_placement.xml"))
        GTEST_SKIP() << "bundled targets not present";
    options.memoryMapFile = targets + "Generic_ARM7TDMI_MemoryMap.xml";
    options.sectionPlacementFile = targets + "flash_placement.xml";
    const ToolRun ld = link();
    ASSERT_EQ(ld.status, 0) << ld.output.toStdString();
    // Here .data starts at the very beginning of SRAM, unlike in the test above, where the map's
    // own .fixed section pushes it to 0x40000800.
    EXPECT_EQ(symbol(QStringLiteral("__data_start__")), QStringLiteral("40000000"));
    EXPECT_EQ(symbol(QStringLiteral("__vectors_start__")), QStringLiteral("00000000"));
}

} // namespace
