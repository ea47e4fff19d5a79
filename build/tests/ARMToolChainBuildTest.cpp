// Builds of one small solution (C, C++ and assembly) with the installation's tool chain through
// the ARM build system, checked with binutils.
#include "BuildTestSupport.h"

#include "build/ARMBuildSystem.h"
#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"

#include <QProcess>
#include <QRegularExpression>

#include <map>

namespace {

// Values stored under this name apply to a configuration that sets none of its own. Tiny RAM, for
// instance, replaces the common board.xml with tiny.xml.
const QString common = QStringLiteral("Common");

// SRAM begins at 0x40000000 and is 0x10000 bytes long, so it ends at 0x40010000. The tests check
// these figures against the linker symbols, so change both together.
const char boardMap[] =
    "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"Board\">\n"
    "  <MemorySegment name=\"FLASH\" start=\"0x00000000\" size=\"0x00040000\" access=\"ReadOnly\"/>\n"
    "  <MemorySegment name=\"SRAM\" start=\"0x40000000\" size=\"0x00010000\"/>\n</Root>\n";
// Same flash, but only 16 bytes of SRAM. The variables of main.c need at least 4 + 64 = 68 bytes,
// so the link has to run out of room.
const char tinyMap[] =
    "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"Tiny\">\n"
    "  <MemorySegment name=\"FLASH\" start=\"0x00000000\" size=\"0x00040000\" access=\"ReadOnly\"/>\n"
    "  <MemorySegment name=\"SRAM\" start=\"0x40000000\" size=\"0x00000010\"/>\n</Root>\n";

// The non-zero initial values put counter and table into .data, which the load address and RAM
// size checks rely on. The printf call brings in the C library, and twice() comes from util.cpp or
// twice.c.
const char mainC[] =
    "#include <stdio.h>\n"
    "int twice(int);\n"
    "int counter = 5;\n"
    "char table[64] = {1, 2, 3};\n"
    "int main(void)\n{\n  printf(\"%d %d\\n\", twice(counter), table[1]);\n  return 0;\n}\n";
const char utilCpp[] =
    "#include \"scale.h\"\n"
    "struct Scale { int factor; Scale() : factor(SCALE_FACTOR) {} };\n"
    "static Scale scale;\n"
    "extern \"C\" int twice(int x) { return scale.factor * x; }\n";

// Written to "inc dir", the folder the common user include path names, and later touched to force
// a rebuild.
const char scaleH[] = "#define SCALE_FACTOR 2\n";

// For the placement without .init_array: twice() without a constructor, and a start-up that runs
// none (the bundled ones run the init array through its linker symbols).
const char twiceC[] = "int twice(int x) { return 2 * x; }\n";
// Sets the stack pointer, calls main and then loops. It defines reset_handler, so it must not be
// built together with another start-up that does the same.
const char bareStartS[] =
    "  .section .vectors, \"ax\"\n  .global _vectors\n_vectors:\n  b reset_handler\n"
    "  .text\n  .global reset_handler\nreset_handler:\n  ldr sp, =__stack_end__\n  bl main\n1:\n  b 1b\n";
// Must match the name in the configurations table exactly, because writeSolution() uses it to
// bring twice.c and bare_start.s back into that one configuration.
const QString noInitArray = QStringLiteral("No Init Array");

// One row of the table below. The properties are set on the project and the excluded files are
// switched off, both under the row's name. An excluded name must be one of the seven files
// writeSolution() adds, since its map lookup would yield a null element for another name.
struct Configuration
{
    const char *name;
    std::map<QString, QString> properties;
    QStringList excluded;
};

// ARM7TDMI in ARM and Thumb, Cortex-M3 and a big-endian ARM build without run-time libraries
// (there are none for big endian), in Debug and Release forms; then three that must fail, and
// one to clean.
const Configuration configurations[] = {
    {"ARM Debug", {{"arm_core_type", "ARM7TDMI"}, {"build_debug_information", "Yes"}},
     {"cortexm3_crt0.s", "startup.s"}},
    {"Thumb Release",
     {{"arm_core_type", "ARM7TDMI"}, {"arm_instruction_set", "Thumb"},
      {"arm_library_instruction_set", "Thumb"}, {"build_debug_information", "No"},
      {"gcc_optimization_level", "Level 2"}, {"linker_output_format", "hex"}},
     {"cortexm3_crt0.s", "startup.s"}},
    {"M3 Debug",
     {{"arm_architecture", "v7M"}, {"arm_instruction_set", "Thumb"},
      {"arm_library_instruction_set", "Thumb"}, {"build_debug_information", "Yes"}},
     {"crt0.s", "startup.s"}},
    {"BE Release",
     {{"arm_core_type", "ARM7TDMI"}, {"arm_endian", "Big"}, {"build_debug_information", "No"},
      {"link_include_standard_libraries", "No"}},
     {"crt0.s", "cortexm3_crt0.s", "main.c"}},
    {"Tiny RAM",
     {{"arm_core_type", "ARM7TDMI"}, {"linker_memory_map_file", "tiny.xml"},
      {"arm_linker_stack_size", "0"}, {"arm_linker_irq_stack_size", "0"},
      {"arm_linker_fiq_stack_size", "0"}, {"arm_linker_heap_size", "0"}},
     {"cortexm3_crt0.s", "startup.s"}},
    {"M3 ARM", {{"arm_architecture", "v7M"}}, {"crt0.s", "startup.s"}},
    {"BE Libraries", {{"arm_core_type", "ARM7TDMI"}, {"arm_endian", "Big"}},
     {"cortexm3_crt0.s", "startup.s", "util.cpp"}},
    {"Clean Me",
     {{"arm_core_type", "ARM7TDMI"}, {"linker_output_format", "bin"}, {"arm_keep_assembly", "Yes"}},
     {"cortexm3_crt0.s", "startup.s"}},
    {"Thumb Veneers",
     {{"arm_core_type", "ARM7TDMI"}, {"arm_instruction_set", "Thumb"},
      {"arm_library_instruction_set", "Thumb"}, {"arm_long_calls", "Yes"},
      {"arm_module_call_vias", "Yes"}, {"default_const_section", ".rodata_app"}},
     {"cortexm3_crt0.s", "startup.s"}},
    // A placement without .init_array, a start-up that runs no constructors and C code only (it
    // alone builds twice.c and bare_start.s).
    {"No Init Array", {{"arm_core_type", "ARM7TDMI"}, {"linker_section_placement_file", "noinit.xml"}},
     {"crt0.s", "cortexm3_crt0.s", "startup.s", "util.cpp"}},
};

// Installs its own log and window as the global ones for as long as it lives. Two sessions must
// not overlap: the one that ends first would clear the hooks of the other. The tests therefore
// finish a session, or call outcome(), before they open the next.
struct ARMSession
{
    ARMSession()
    {
        setBuildLog(&log);
        setProjectWindow(&window);
    }
    // The hooks are cleared in the body, ahead of the destruction of the log and window members
    // they point to.
    ~ARMSession()
    {
        setBuildLog(nullptr);
        setProjectWindow(nullptr);
        system.closeSolution();
    }
    ARMProjectSystem system;
    ARMBuildSystem build{QStringList()};
    RecordingBuildLog log;
    RecordingProjectWindow window;
};

// Copies of what a build left behind. The log and the builder die with buildOnce(), so the tests
// can look only at what is kept here.
struct Outcome
{
    BuildResult result = BuildResultFailed;
    QList<QStringList> processes;
    QStringList errors;
    QStringList output;
};

// Returns standard output and standard error together, or an empty string when the program does
// not start, runs longer than 60 seconds or exits with a non-zero code. The symbol lookups turn
// that empty text into -1 because nothing matches.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAll());
}

// The project folder, the saved solution and the first build of each configuration are shared by
// all tests of the suite, since building for each test afresh would repeat the same compiler runs.
// A test that changes files or the solution therefore affects those that run after it.
class ARMToolChainBuild : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // The include path of the saved solution refers to $(VeskDir), so the macro has to be in
        // place before the first build. TearDownTestSuite() takes it out again.
        setMacro(globalMacroMap(), QStringLiteral("VeskDir"), QStringLiteral(KESTRUN_STAGE_DIR));
        s_project = s_dir->path() + QStringLiteral("/app");
        const QString source = QStringLiteral(KESTRUN_SOURCE_DIR);
        writeText(s_project + "/main.c", mainC);
        writeText(s_project + "/util.cpp", utilCpp);
        writeText(s_project + "/twice.c", twiceC);
        writeText(s_project + "/bare_start.s", bareStartS);
        writeText(s_project + "/inc dir/scale.h", scaleH);
        writeText(s_project + "/board.xml", boardMap);
        writeText(s_project + "/tiny.xml", tinyMap);
        // The bundled placement with one more section, for the renamed constants.
        QFile placement(source + "/runtime/targets/Generic_ARM7TDMI/flash_placement.xml");
        ASSERT_TRUE(placement.open(QIODevice::ReadOnly));
        QByteArray text = placement.readAll();
        // The closing quote is part of the search text, so a section whose name merely begins with
        // .rodata is not matched.
        const QByteArray rodata = "    <ProgramSection name=\".rodata\"";
        ASSERT_TRUE(text.contains(rodata));
        // The new section goes directly in front of .rodata, and the matched text is put back
        // after it. Thumb Veneers sends its constants there.
        text.replace(rodata, "    <ProgramSection name=\".rodata_app\" load=\"Yes\" alignment=\"4\"/>\n" + rodata);
        writeText(s_project + "/placement.xml", text);
        // The pattern takes the line break ahead of the entry along with it, so removing the match
        // leaves no empty line.
        const QRegularExpression initArray(QStringLiteral("\\n[^\\n]*name=\".init_array\"[^\\n]*"));
        // Without this check a bundled placement that no longer names the section would give a
        // noinit.xml equal to placement.xml, and the test for it would prove nothing.
        ASSERT_TRUE(initArray.match(QString::fromUtf8(text)).hasMatch());
        writeText(s_project + "/noinit.xml", QString::fromUtf8(text).remove(initArray).toUtf8());
        QFile::copy(source + "/runtime/startup/crt0.s", s_project + "/crt0.s");
        QFile::copy(source + "/runtime/startup/cortexm3_crt0.s", s_project + "/cortexm3_crt0.s");
        QFile::copy(source + "/build/tests/arm/startup.s", s_project + "/startup.s");

        writeSolution();
    }
    // The first build of a configuration, made when a test first asks for it.
    static const Outcome &outcome(const QString &configuration)
    {
        // A failed build is kept like a successful one, so its errors can be examined without
        // running it again. Adding to a std::map leaves references to its other entries valid, so
        // a test may hold one outcome while asking for the next.
        auto it = s_outcomes.find(configuration);
        if (it == s_outcomes.end())
            it = s_outcomes.emplace(configuration, buildOnce(configuration)).first;
        return it->second;
    }
    // Builds the solution through the project system and saves it, so that later sessions can each
    // load it from disk. Common values come first, then each table row adds its configuration, its
    // properties and its exclusions.
    static void writeSolution()
    {
        ARMSession s;
        ProjectSystem &ps = s.system;
        ProjectElement *solution = ps.newSolution(QStringLiteral("S"), s_dir->path());
        ProjectElement *app = ps.newProject(solution, QStringLiteral("app"), s_project,
                                            QStringLiteral("Executable"));
        // Keeps the file elements by name, so that the exclusion lists can refer to them as plain
        // strings.
        std::map<QString, ProjectElement *> files;
        for (const char *f : {"main.c", "util.cpp", "crt0.s", "cortexm3_crt0.s", "startup.s", "twice.c", "bare_start.s"})
            files[QLatin1String(f)] = ps.addFile(app, s_project + QLatin1Char('/') + QLatin1String(f), false);
        ps.setPropertyValue(app, QStringLiteral("c_system_include_directories"), common,
                            QStringLiteral("$(VeskDir)/include"));
        ps.setPropertyValue(app, QStringLiteral("c_user_include_directories"), common, QStringLiteral("inc dir"));
        ps.setPropertyValue(app, QStringLiteral("linker_memory_map_file"), common, QStringLiteral("board.xml"));
        ps.setPropertyValue(app, QStringLiteral("linker_section_placement_file"), common,
                            QStringLiteral("placement.xml"));
        for (const Configuration &c : configurations) {
            const QString name = QLatin1String(c.name);
            ps.newConfiguration(solution, name, false);
            for (const auto &[key, value] : c.properties)
                ps.setPropertyValue(app, key, name, value);
            for (const QString &f : c.excluded)
                ps.setPropertyValue(files[f], QStringLiteral("build_exclude_from_build"), name,
                                    QStringLiteral("Yes"));
        }
        // Off in Common and on again for one configuration. Otherwise twice() would be defined by
        // both util.cpp and twice.c, and reset_handler by two start-up files, and the links would
        // clash.
        for (const char *f : {"twice.c", "bare_start.s"}) {
            ps.setPropertyValue(files[QLatin1String(f)], QStringLiteral("build_exclude_from_build"), common,
                                QStringLiteral("Yes"));
            ps.setPropertyValue(files[QLatin1String(f)], QStringLiteral("build_exclude_from_build"), noInitArray,
                                QStringLiteral("No"));
        }
        ASSERT_TRUE(ps.writeSolution(solution));
        // The path is read before the solution object is deleted, as buildOnce() needs it to open
        // the file.
        s_solution = solution->absoluteFilePath();
        delete solution;
    }
    static void TearDownTestSuite()
    {
        globalMacroMap().remove(QStringLiteral("VeskDir"));
        s_outcomes.clear();
        // Deleting the QTemporaryDir also removes the folder with the sources, objects and images
        // in it.
        delete s_dir;
        s_dir = nullptr;
    }

    // Loads the saved solution into a new session and builds one configuration. Nothing held in
    // memory carries over from an earlier build, so what counts as up to date must come from the
    // files on disk.
    static Outcome buildOnce(const QString &configuration,
                             const std::function<void(ARMSession &)> &change = {})
    {
        ARMSession s;
        s.system.openSolution(s_solution);
        if (change)
            change(s);
        CountingBuilder builder;
        Outcome o;
        // The 0 stands where the clean test passes its BuildRemoveOutputs, BuildForce and
        // BuildNoCommands flags, so this is an ordinary build.
        o.result = s.build.build(s.system.root(), configuration, &builder, 0, true, false);
        o.processes = builder.processes();
        o.errors = s.log.errors;
        o.output = s.log.output;
        return o;
    }
    // Each configuration writes to a folder of its own name below the project, for example
    // "app/ARM Debug/app.elf".
    static QString elf(const QString &configuration)
    {
        return s_project + QLatin1Char('/') + configuration + QStringLiteral("/app.elf");
    }
    static QString readelf(const QStringList &arguments)
    {
        return run(QStringLiteral("arm-none-eabi-readelf"), arguments);
    }
    // The value of a function symbol as the ELF file has it (Thumb functions with bit 0 set).
    static qint64 functionValue(const QString &configuration, const QString &name)
    {
        // Matches a row such as "12: 00000135 20 FUNC GLOBAL DEFAULT 2 twice" and captures
        // 00000135, which is 0x135 and so marks a Thumb function. The blank required before the
        // name and the end of line after it keep longer names such as twice_more out.
        const QRegularExpression line(QStringLiteral("^\\s*\\d+: ([0-9a-f]+)\\s+\\d+\\s+FUNC\\s.*\\s")
                                          + QRegularExpression::escape(name) + QStringLiteral("$"),
                                      QRegularExpression::MultilineOption);
        const auto m = line.match(readelf({"-sW", elf(configuration)}));
        return m.hasMatch() ? m.captured(1).toLongLong(nullptr, 16) : -1;
    }
    // The value of a symbol of the image, -1 when it has none.
    static qint64 symbol(const QString &configuration, const QString &name)
    {
        const QString text = run(QStringLiteral("arm-none-eabi-nm"), {elf(configuration)});
        // Matches a row such as "40000000 D counter" and yields 0x40000000. An undefined symbol
        // has no address column, so it gives -1 like a symbol that is not listed.
        const QRegularExpression line(QStringLiteral("^([0-9a-f]+) \\w ") + QRegularExpression::escape(name) + QStringLiteral("$"),
                                      QRegularExpression::MultilineOption);
        const auto m = line.match(text);
        return m.hasMatch() ? m.captured(1).toLongLong(nullptr, 16) : -1;
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_project;
    static inline QString s_solution;
    static inline std::map<QString, Outcome> s_outcomes;
};

TEST_F(ARMToolChainBuild, EveryConfigurationBuildsForItsCoreAndByteOrder)
{
    // What readelf and the symbol table have to show for one configuration. The architecture is
    // the text expected right after "Tag_CPU_arch: ".
    struct Expected
    {
        const char *configuration;
        const char *architecture;
        bool bigEndian;
        bool thumb;
    };
    for (const Expected &e : {Expected{"ARM Debug", "v4T", false, false},
                              Expected{"Thumb Release", "v4T", false, true},
                              Expected{"M3 Debug", "v7", false, true},
                              Expected{"BE Release", "v4T", true, false}}) {
        const QString c = QLatin1String(e.configuration);
        const Outcome &o = outcome(c);
        // The image and object checks below need a finished build, so a failure ends the test with
        // the build's own messages attached.
        ASSERT_EQ(o.result, BuildResultBuilt) << e.configuration << "\n"
            << o.errors.join('\n').toStdString() << o.output.join('\n').toStdString();
        EXPECT_TRUE(readelf({"-h", elf(c)}).contains(e.bigEndian ? "big endian" : "little endian"));
        // util.o is the object that all four configurations have: BE Release leaves out main.c,
        // and the start-up file differs between them.
        const QString attributes = readelf({"-A", s_project + "/" + c + "/util.o"});
        EXPECT_TRUE(attributes.contains(QStringLiteral("Tag_CPU_arch: ") + e.architecture))
            << e.configuration << attributes.toStdString();
        if (c.startsWith(QLatin1String("M3"))) {
            EXPECT_TRUE(attributes.contains("Tag_CPU_arch_profile: Microcontroller"));
        }
        // Thumb functions carry bit 0 in their symbol value.
        const qint64 twice = functionValue(c, QStringLiteral("twice"));
        // A missing symbol gives -1, whose lowest bit is set as well, so it has to be ruled out
        // before the bit is tested.
        ASSERT_GE(twice, 0) << e.configuration;
        EXPECT_EQ(twice & 1, e.thumb ? 1 : 0) << e.configuration;

        // Initialised data is loaded into flash and runs in RAM, at the script's symbols.
        const qint64 loadStart = symbol(c, QStringLiteral("__data_load_start__"));
        const qint64 runStart = symbol(c, QStringLiteral("__data_start__"));
        EXPECT_GE(loadStart, 0);
        // The flash segment covers 0 up to, but not including, 0x40000, so the stored copy of the
        // data has to start in that range.
        EXPECT_LT(loadStart, 0x40000);
        // Clearing the two low bits rounds the address down to a word, so counter must lie in the
        // first word of .data. An object with initialised data linked ahead of it would break this
        // comparison.
        EXPECT_EQ(runStart, symbol(c, QStringLiteral("counter")) & ~qint64(3)) << e.configuration;
        EXPECT_EQ(symbol(c, QStringLiteral("__SRAM_segment_start__")), 0x40000000);
        EXPECT_EQ(symbol(c, QStringLiteral("__SRAM_segment_end__")), 0x40010000);
        const QString headers = run(QStringLiteral("arm-none-eabi-objdump"), {"-h", elf(c)});
        // The three captures are the size, run address and load address columns of objdump. The
        // blank after the name keeps out sections whose names only begin with .data.
        const QRegularExpression data(QStringLiteral("\\.data\\s+([0-9a-f]+)\\s+([0-9a-f]+)\\s+([0-9a-f]+)"));
        const auto m = data.match(headers);
        ASSERT_TRUE(m.hasMatch()) << headers.toStdString();
        EXPECT_EQ(m.captured(2).toLongLong(nullptr, 16), runStart);
        EXPECT_EQ(m.captured(3).toLongLong(nullptr, 16), loadStart);
        EXPECT_TRUE(readelf({"-l", elf(c)}).contains("LOAD"));
    }
}

TEST_F(ARMToolChainBuild, LittleEndianImagesLinkTheRunTimeLibrariesWithPrintf)
{
    for (const char *c : {"ARM Debug", "Thumb Release", "M3 Debug"}) {
        ASSERT_EQ(outcome(QLatin1String(c)).result, BuildResultBuilt) << c;
        EXPECT_GE(symbol(QLatin1String(c), QStringLiteral("main")), 0) << c;
        const QString symbols = run(QStringLiteral("arm-none-eabi-nm"), {elf(QLatin1String(c))});
        // Either name will do, because GCC can turn a printf call without floating-point formats
        // into newlib's iprintf. The format in main.c has only %d.
        const bool printf = symbols.contains(QStringLiteral(" T printf\n"))
            || symbols.contains(QStringLiteral(" T iprintf\n"));
        EXPECT_TRUE(printf) << c;
        EXPECT_TRUE(symbols.contains(QStringLiteral(" reset_handler"))) << c;
    }
    // The converted image sits beside the ELF file and holds what the ELF file loads: compared
    // with srecord's own conversion of a raw binary of the image.
    const QString hex = s_project + QStringLiteral("/Thumb Release/app.hex");
    ASSERT_TRUE(QFileInfo::exists(hex));
    const QString bin = s_dir->path() + QStringLiteral("/thumb.bin");
    const QString reference = s_dir->path() + QStringLiteral("/thumb.hex");
    run(QStringLiteral("arm-none-eabi-objcopy"), {"-O", "binary", elf("Thumb Release"), bin});
    // A raw binary carries no addresses and srec_cat places it at 0. That fits only because the
    // flash in board.xml starts at 0; another start would need an offset here.
    run(QStringLiteral("srec_cat"), {bin, "-binary", "-o", reference, "-intel"});
    // The results of the two conversions are not looked at, so the missing output file is what
    // shows that one of them failed.
    ASSERT_TRUE(QFileInfo::exists(reference));
    // Started directly rather than through run(), which returns an empty string both for a failure
    // and for a program that prints nothing. Here the exit code is the answer.
    QProcess compare;
    // The raw binary has zeros in the alignment gaps between sections.
    compare.start(QStringLiteral("srec_cmp"), {hex, "-intel", "-fill", "0", "-over", hex, "-intel", reference, "-intel"});
    ASSERT_TRUE(compare.waitForFinished());
    EXPECT_EQ(compare.exitCode(), 0) << compare.readAllStandardError().toStdString();
}

// Uses the configuration that turns on long calls and call veneers and renames the constant
// section, and looks at main.o before the link as well as at the finished image.
TEST_F(ARMToolChainBuild, LongThumbCallsLinkAndDefaultSectionsAreRenamed)
{
    const QString c = QStringLiteral("Thumb Veneers");
    const Outcome &o = outcome(c);
    ASSERT_EQ(o.result, BuildResultBuilt) << o.errors.join('\n').toStdString() << o.output.join('\n').toStdString();
    // This compiler makes long Thumb calls through its own local stubs, never through
    // _call_via_rX, so the veneer step finds nothing to add and the module must still link.
    const QString code = run(QStringLiteral("arm-none-eabi-objdump"), {"-d", s_project + "/" + c + "/main.o"});
    EXPECT_FALSE(code.contains(QStringLiteral("<_call_via_r"))) << code.toStdString();
    // The compiler's constants went into the section the project names instead of .rodata.
    const QString sections = readelf({"-SW", s_project + "/" + c + "/main.o"});
    EXPECT_TRUE(sections.contains(QStringLiteral(".rodata_app"))) << sections.toStdString();
    // The blank after .rodata in the pattern lets .rodata_app pass, so only a section with the
    // plain name fails the check.
    EXPECT_FALSE(QRegularExpression(QStringLiteral("\\.rodata\\s")).match(sections).hasMatch());
    EXPECT_EQ(functionValue(c, QStringLiteral("twice")) & 1, 1);
}

// Compares two builds of the same configuration that differ in nothing but the time stamp of
// scale.h.
TEST_F(ARMToolChainBuild, TouchingAHeaderInAFolderWithABlankRebuildsItsDependantsOnly)
{
    const QString c = QStringLiteral("M3 Debug");
    ASSERT_EQ(outcome(c).result, BuildResultBuilt);
    // These are the three objects of M3 Debug. Together with the next step the times run in build
    // order, objects at 5 and image at 10, so the build below finds nothing to do.
    for (const char *f : {"main.o", "util.o", "cortexm3_crt0.o"})
        setModified(s_project + QLatin1Char('/') + c + QLatin1Char('/') + QLatin1String(f), 5);
    setModified(elf(c), 10);
    EXPECT_TRUE(buildOnce(c).processes.isEmpty());

    // 60 is later than both the objects at 5 and the image at 10. Only util.cpp includes the
    // header, so only its object, and then the image, are out of date.
    setModified(s_project + QStringLiteral("/inc dir/scale.h"), 60);
    const Outcome again = buildOnce(c);
    ASSERT_EQ(again.result, BuildResultBuilt);
    // Collects the tool and last argument of each process, just for the message shown when the
    // count is wrong.
    QStringList tools;
    for (const QStringList &p : again.processes)
        tools << QFileInfo(p.first()).fileName() + QLatin1Char(' ') + QFileInfo(p.last()).fileName();
    // util.cpp through the compiler proper and the assembler, then the link.
    ASSERT_EQ(again.processes.size(), 3) << tools.join(QLatin1String(", ")).toStdString();
    // The processes are recorded in the order they ran, and the count of three was asserted first,
    // so these positions exist. The compiler proper is started directly, not through the g++
    // driver.
    EXPECT_EQ(QFileInfo(again.processes[0].first()).fileName(), QStringLiteral("cc1plus"));
    EXPECT_TRUE(again.processes[0].contains(s_project + QStringLiteral("/util.cpp")));
    EXPECT_EQ(QFileInfo(again.processes[1].first()).fileName(), QStringLiteral("as"));
    EXPECT_EQ(QFileInfo(again.processes[2].first()).fileName(), QStringLiteral("ld"));
    // Leave the header older than every configuration's objects for the other tests.
    setModified(s_project + QStringLiteral("/inc dir/scale.h"), -3600);
}

// Covers an object each from C, C++ and assembly, then checks that a configuration without debug
// information has none.
TEST_F(ARMToolChainBuild, DebugBuildsCarryDwarfVersion2)
{
    ASSERT_EQ(outcome(QStringLiteral("ARM Debug")).result, BuildResultBuilt);
    ASSERT_EQ(outcome(QStringLiteral("Thumb Release")).result, BuildResultBuilt);
    for (const char *object : {"main.o", "util.o", "crt0.o"}) {
        const QString info = readelf({"--debug-dump=info", s_project + "/ARM Debug/" + object});
        // readelf prints one Version line for each compilation unit, so each unit in the object is
        // checked, not just the first.
        const auto versions = QRegularExpression(QStringLiteral("Version:\\s+(\\d+)")).globalMatch(info);
        int count = 0;
        for (auto it = versions; it.hasNext(); ++count)
            EXPECT_EQ(it.next().captured(1), QStringLiteral("2")) << object;
        // Without this an object with no debug information would pass, since the loop would have
        // nothing to compare.
        EXPECT_GT(count, 0) << object;
    }
    // Either an empty dump or the absence of a .debug_info section is enough. The second half
    // covers a readelf that prints some text even when there is nothing to dump.
    EXPECT_TRUE(readelf({"--debug-dump=info", s_project + "/Thumb Release/main.o"}).trimmed().isEmpty()
                || !readelf({"-S", s_project + "/Thumb Release/main.o"}).contains(".debug_info"));
}

TEST_F(ARMToolChainBuild, SecondBuildStartsNoProcessAndAnOptionChangeRelinks)
{
    ASSERT_EQ(outcome(QStringLiteral("ARM Debug")).result, BuildResultBuilt);
    Outcome again = buildOnce(QStringLiteral("ARM Debug"));
    // A build with nothing to do has a result of its own, distinct from BuildResultBuilt.
    EXPECT_EQ(again.result, BuildResultUpToDate);
    EXPECT_TRUE(again.processes.isEmpty()) << again.processes.value(0).join(' ').toStdString();

    // Saved by another run: its change records are gone, only the command-line record knows.
    {
        // The inner block ends this session before buildOnce() opens another, which would
        // otherwise have its log and window hooks cleared.
        ARMSession s;
        s.system.openSolution(s_solution);
        ProjectElement *p = s.system.findProjectByName(s.system.root(), QStringLiteral("app"));
        ASSERT_NE(p, nullptr);
        s.system.setPropertyValue(p, QStringLiteral("arm_linker_no_warn_on_mismatch"), common,
                                  QStringLiteral("Yes"));
        // The option is saved to the shared solution and is not taken back, so configurations
        // first built after this test link with it too.
        ASSERT_TRUE(s.system.writeSolution(s.system.root()));
    }
    // Makes the image newer than its objects, so time stamps give no reason to link. Only the
    // changed linker command line is left to cause the rebuild.
    setModified(elf(QStringLiteral("ARM Debug")), 10);
    again = buildOnce(QStringLiteral("ARM Debug"));
    EXPECT_EQ(again.result, BuildResultBuilt);
    // A single process means that the objects were kept and just the link was repeated.
    ASSERT_EQ(again.processes.size(), 1);
    EXPECT_TRUE(again.processes[0].contains(QStringLiteral("--no-warn-mismatch")));
    setModified(elf(QStringLiteral("ARM Debug")), 20);
    // Shows that the relink also renewed the command-line record. If the old one remained, the
    // option would cause a link on each build.
    EXPECT_TRUE(buildOnce(QStringLiteral("ARM Debug")).processes.isEmpty());
}

// The C library claims its heap when malloc first runs, not from a constructor, so a placement
// without .init_array still links a program that uses printf (and with it the heap).
TEST_F(ARMToolChainBuild, APlacementWithoutInitArrayLinksAProgramThatUsesPrintf)
{
    const QString c = noInitArray;
    const Outcome &o = outcome(c);
    ASSERT_EQ(o.result, BuildResultBuilt) << o.errors.join('\n').toStdString() << o.output.join('\n').toStdString();
    const QString symbols = run(QStringLiteral("arm-none-eabi-nm"), {elf(c)});
    EXPECT_TRUE(symbols.contains(QStringLiteral(" T printf\n")) || symbols.contains(QStringLiteral(" T iprintf\n")));
    EXPECT_TRUE(symbols.contains(QStringLiteral(" T main\n")));
    EXPECT_TRUE(symbols.contains(QStringLiteral(" T _sbrk\n"))) << "the heap is not linked";
    // The placement has no such section, so none may turn up in the image, whether from the
    // project's objects or from the libraries.
    EXPECT_FALSE(readelf({"-SW", elf(c)}).contains(QStringLiteral(".init_array")));
}

// The configuration sets the main, IRQ and FIQ stacks and the heap to 0, so that the program's
// data, at least 68 bytes against 16, is itself too big.
TEST_F(ARMToolChainBuild, RamTooSmallForDataFailsTheLink)
{
    const Outcome &o = outcome(QStringLiteral("Tiny RAM"));
    EXPECT_EQ(o.result, BuildResultFailed);
    // The message is looked for among the output lines of the tools, not in the build's error
    // list.
    EXPECT_TRUE(o.output.join('\n').contains(QStringLiteral("too large to fit in SRAM memory segment")))
        << o.output.join('\n').toStdString();
    // A failed link must not leave an image that a later build could take for a finished one.
    EXPECT_FALSE(QFileInfo::exists(elf(QStringLiteral("Tiny RAM"))));
}

TEST_F(ARMToolChainBuild, BigEndianWithoutItsLibrariesStopsBeforeTheLink)
{
    const Outcome &o = outcome(QStringLiteral("BE Libraries"));
    EXPECT_EQ(o.result, BuildResultFailed);
    // Exactly one message is allowed, and the count has to hold before errors[0] is read.
    ASSERT_EQ(o.errors.size(), 1) << o.errors.join('\n').toStdString() << o.output.join('\n').toStdString();
    EXPECT_TRUE(o.errors[0].startsWith(QStringLiteral("Configuration \u201CBE Libraries\u201D links the big-endian run-time libraries")))
        << o.errors[0].toStdString();
    EXPECT_TRUE(o.errors[0].contains(QStringLiteral("_be.a is missing")));
    EXPECT_TRUE(o.errors[0].contains(QStringLiteral("\u201CByte Order\u201D to Little")));
    // Compiling and assembling may still run; what must not appear is the linker.
    for (const QStringList &p : o.processes)
        EXPECT_NE(QFileInfo(p.first()).fileName(), QStringLiteral("ld")) << p.join(' ').toStdString();
    // "cannot find" is how ld reports a missing library, so its absence confirms that the build's
    // own check came first.
    EXPECT_FALSE(o.output.join('\n').contains(QStringLiteral("cannot find")));
}

TEST_F(ARMToolChainBuild, CleanRemovesEverythingTheBuildWrote)
{
    const QString c = QStringLiteral("Clean Me");
    ASSERT_EQ(outcome(c).result, BuildResultBuilt) << outcome(c).errors.join('\n').toStdString();
    const QDir folder(s_project + QLatin1Char('/') + c);
    // Listed before the clean, to prove that the files were there to be removed. app.bin and
    // main.asm come from the output format and keep-assembly settings of this configuration.
    const QStringList written = folder.entryList(QDir::Files);
    for (const char *f : {"app.elf", "app.bin", "app.map", "app.ld", "app.elf.cmdline", "main.o",
                          "main.d", "main.o.cmdline", "main.asm", "crt0.o", "crt0.d"})
        EXPECT_TRUE(written.contains(QLatin1String(f))) << f << " " << written.join(' ').toStdString();

    // Opened after outcome(), which runs a session of its own for the first build.
    ARMSession s;
    s.system.openSolution(s_solution);
    CountingBuilder builder;
    // The remove flag turns the same call into a clean. BuildNoCommands goes with the check below
    // that no command was started.
    EXPECT_EQ(s.build.build(s.system.root(), c, &builder,
                            BuildRemoveOutputs | BuildForce | BuildNoCommands, true, false),
              BuildResultBuilt);
    EXPECT_TRUE(builder.commands.isEmpty());
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList()) << s.log.notes.join('\n').toStdString();
    // The log writes paths with backslashes, so the expected note is converted to match.
    EXPECT_TRUE(s.log.notes.contains(QStringLiteral("Remove ") + folder.filePath("app.ld").replace('/', '\\')))
        << s.log.notes.join('\n').toStdString();
    // Files of the project itself stay.
    EXPECT_TRUE(QFileInfo::exists(s_project + QStringLiteral("/board.xml")));
    EXPECT_TRUE(QFileInfo::exists(s_project + QStringLiteral("/main.c")));
}

// The configuration sets v7M but no instruction set, so it keeps the default, ARM, which a
// Cortex-M3 cannot execute.
TEST_F(ARMToolChainBuild, CortexM3SetToArmFailsWithAClearError)
{
    const Outcome &o = outcome(QStringLiteral("M3 ARM"));
    EXPECT_EQ(o.result, BuildResultFailed);
    EXPECT_EQ(o.errors, QStringList{ARMBuildSystem::thumbOnlyMessage()});
    // No process at all means that the setting is checked before the first file is compiled,
    // unlike the missing library case, where only the link is ruled out.
    EXPECT_TRUE(o.processes.isEmpty());
}

} // namespace
