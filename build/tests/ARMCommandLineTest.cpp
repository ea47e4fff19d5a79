// Command lines of the ARM build system, through a builder that only records them.
#include "build/ARMBuildSystem.h"

#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"

#include "arm/ARMTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Tests store properties under "Common" but ask for commands of "Debug", so the expectations also
// depend on a Debug lookup falling back to the Common value. The tools path is the VeskDir value
// from SetUp() plus "/gcc/bin"; change one and the other has to follow.
const QString common = QStringLiteral("Common");
const QString cfg = QStringLiteral("Debug");
const QString tools = QStringLiteral("/opt/kv/gcc/bin");
using Properties = std::map<QString, QString>;

// A 64 KB read-only FLASH at 0 and a 4 KB SRAM at 0x40000000, with no program sections of their
// own. It is enough for a linker script to be generated, which is what the link tests need.
const char mapText[] =
    "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"B\">\n"
    "  <MemorySegment name=\"FLASH\" start=\"0x00000000\" size=\"0x00010000\" access=\"ReadOnly\"/>\n"
    "  <MemorySegment name=\"SRAM\" start=\"0x40000000\" size=\"0x00001000\"/>\n</Root>\n";
// Gives the reuse test a second input file whose modification time can be changed independently of
// the memory map's.
const char placementText[] =
    "<!DOCTYPE Linker_Placement_File>\n<Root name=\"P\">\n"
    "  <MemorySegment name=\"FLASH\"><ProgramSection name=\".text\" load=\"Yes\"/></MemorySegment>\n"
    "</Root>\n";

// Fixture with one executable and one library project in a temporary folder. Commands are recorded
// and not run, so nothing has to be installed under /opt/kv, but no object or assembly text is
// produced either: a test that needs an input file must write it itself.
class ARMCommands : public ::testing::Test
{
protected:
    // The properties set here show up in the literal option lists below: the include directory as
    // -isystem/sys/inc, build_quietly "No" as -v, the debug setting as -gdwarf-2. Changing a value
    // here changes the expectations of several tests. The source files are only registered with
    // the project; they are not written to disk.
    void SetUp() override
    {
        // The expected tool and library paths start with this value. The map is global, so the
        // entry outlives the fixture unless TearDown() takes it out.
        setMacro(globalMacroMap(), QStringLiteral("VeskDir"), QStringLiteral("/opt/kv"));
        appDir = dir.path() + QStringLiteral("/app");
        solution = ps.newSolution(QStringLiteral("S"), dir.path());
        app = ps.newProject(solution, QStringLiteral("app"), appDir, QStringLiteral("Executable"));
        lib = ps.newProject(solution, QStringLiteral("lib"), dir.filePath("lib"), QStringLiteral("Library"));
        cFile = ps.addFile(app, appDir + QStringLiteral("/main.c"), false);
        cppFile = ps.addFile(app, appDir + QStringLiteral("/util.cpp"), false);
        asmFile = ps.addFile(app, appDir + QStringLiteral("/start.s"), false);
        set(app, {{"c_system_include_directories", "/sys/inc"}, {"build_quietly", "No"},
                  {"build_debug_information", "Yes"}, {"build_remove_unused_symbols", "No"},
                  {"gcc_optimization_level", "None"}});
        QDir().mkpath(appDir);
    }
    void TearDown() override
    {
        // The fixture holds the solution as a raw pointer and has to delete it here, while the
        // project system member it came from still exists.
        delete solution;
        globalMacroMap().remove(QStringLiteral("VeskDir"));
    }

    // Overwrites the keys given and leaves the others alone, so calls within one test add up. A
    // later step of a test still sees what an earlier one set, unless it overwrites or removes the
    // key.
    void set(ProjectElement *element, const Properties &values)
    {
        for (const auto &[key, value] : values)
            ps.setPropertyValue(element, key, common, value);
    }
    // The assembler form differs in how byte order is spelled: the compiler gets -mlittle-endian,
    // the assembler -EL or -EB.
    QStringList targetOptions(bool assemblerForm)
    {
        QStringList list;
        arm.addTargetOptions(app, cfg, list, assemblerForm);
        return list;
    }
    // Runs one step directly, without going through build(). The name is relative to the project
    // folder and is also passed as an absolute path, so "Debug/main.o" becomes appDir +
    // "/Debug/main.o"; the expected lines contain both forms. The recorder is returned by value
    // for the caller to inspect.
    CommandRecordingBuilder generate(ProjectElement *element, int kind, const QString &name,
                                     const QStringList &inputs, bool removeOutputs = false)
    {
        CommandRecordingBuilder b;
        // The flag stays set after a failed step, and several tests call this more than once, so a
        // failure left from the call before must not be taken for one of this call.
        arm.failed = false;
        arm.generateCommands(element, cfg, kind, name, absolutePath(appDir, name), inputs, &b, false,
                             removeOutputs);
        return b;
    }

    // Members are destroyed in reverse order, so the folder goes last, after the build system and
    // the project system that work on files inside it.
    QTemporaryDir dir;
    ARMProjectSystem ps;
    ARMBuildSystem arm{QStringList()};
    QString appDir;
    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
    ProjectElement *lib = nullptr;
    ProjectElement *cFile = nullptr;
    ProjectElement *cppFile = nullptr;
    ProjectElement *asmFile = nullptr;
};

// A core type gives -mcpu and takes precedence over an architecture, which gives -march;
// compatibility mode turns this round. With ARM7TDMI-S and v5TE both set, the result is
// -mcpu=arm7tdmi-s normally and -march=armv5te in compatibility mode.
TEST_F(ARMCommands, TargetOptionsFollowCoreArchitectureAndCompatibility)
{
    struct Case
    {
        Properties properties;
        bool compatibility;
        bool assemblerForm;
        QStringList expected;
    };
    // The tail expected when no float ABI property is set and compatibility mode is off. The case
    // with SoftFP spells out its own tail because only the second option changes.
    const QStringList fp{QStringLiteral("-mfpu=vfp"), QStringLiteral("-mfloat-abi=soft")};
    const Case cases[] = {
        {{}, false, false, QStringList{"-march=armv4t", "-mthumb-interwork", "-mlittle-endian"} + fp},
        {{{"arm_architecture", "v5TE"}}, false, false,
         QStringList{"-march=armv5te", "-mthumb-interwork", "-mlittle-endian"} + fp},
        {{{"arm_core_type", "ARM7TDMI-S"}, {"arm_architecture", "v5TE"}}, false, false,
         QStringList{"-mcpu=arm7tdmi-s", "-mthumb-interwork", "-mlittle-endian"} + fp},
        // Compatibility mode: the architecture wins and no FPU or float ABI option is given.
        {{{"arm_core_type", "ARM7TDMI-S"}, {"arm_architecture", "v5TE"}}, true, false,
         {"-march=armv5te", "-mthumb-interwork", "-mlittle-endian"}},
        {{{"arm_core_type", "Cortex-M3"}, {"arm_instruction_set", "Thumb"}, {"arm_interwork", "No"},
          {"arm_endian", "Big"}, {"arm_fp_abi", "SoftFP"}},
         false, true, {"-mcpu=cortex-m3", "-mthumb", "-EB", "-mfpu=vfp", "-mfloat-abi=softfp"}},
        {{{"arm_architecture", "v7M"}, {"arm_instruction_set", "Thumb"}, {"arm_interwork", "No"}},
         false, true, QStringList{"-march=armv7-m", "-mthumb", "-EL"} + fp},
    };
    for (const Case &c : cases) {
        // The cases share one project, so the keys used by the table are cleared first; otherwise
        // the Cortex-M3 core of one case would hide the v7M architecture of the next. A key added
        // to a case belongs in this list too.
        for (const char *key : {"arm_core_type", "arm_architecture", "arm_instruction_set",
                                "arm_interwork", "arm_endian", "arm_fp_abi"})
            ps.removePropertyValue(app, QLatin1String(key), common);
        set(app, c.properties);
        // Set for each case, also when false, because the build system object is shared and would
        // otherwise stay in compatibility mode after the fourth case.
        arm.setCompatibility15(c.compatibility);
        EXPECT_EQ(targetOptions(c.assemblerForm), c.expected) << c.expected.join(' ').toStdString();
    }
}

// The two settings act independently: turning off the FPU option leaves -mfloat-abi in place, and
// only turning off both removes the whole tail. The second half checks when a build picks up a
// changed setting.
TEST_F(ARMCommands, FpuAndFloatAbiOptionsFollowTheEnvironmentSettings)
{
    initInstallDirs(KESTRUN_STAGE_DIR "/bin/test", 1);
    ARMKestrunEnvironmentSettings settings;
    // A global pointer to a local object. It has to be cleared before the function returns, or
    // later tests would read a destroyed object; the checks in between are EXPECTs, which do not
    // return early, so the reset at the end is reached.
    environmentSettings = &settings;
    settings.defineProperties();
    settings.findValue(QStringLiteral("ARM/Build/GenerateFPUOption"))->setValueText(QStringLiteral("No"));
    EXPECT_EQ(targetOptions(false),
              (QStringList{"-march=armv4t", "-mthumb-interwork", "-mlittle-endian", "-mfloat-abi=soft"}));
    settings.findValue(QStringLiteral("ARM/Build/GenerateFloatABIOption"))->setValueText(QStringLiteral("No"));
    EXPECT_EQ(targetOptions(false), (QStringList{"-march=armv4t", "-mthumb-interwork", "-mlittle-endian"}));

    // A build reads them once; the next build reads them again.
    writeFile(appDir + QStringLiteral("/main.c"), "int main(void) { return 0; }\n");
    // Goes through build() and not addTargetOptions(), because the point is that one build keeps
    // the values it read while the next reads them afresh. The first recorded command is the
    // compiler's.
    const auto compileLine = [&] {
        CommandRecordingBuilder b;
        arm.build(cFile, cfg, &b, BuildForce | BuildQuiet, true, false);
        return b.commands.isEmpty() ? QStringList() : b.commands.first().arguments;
    };
    EXPECT_FALSE(compileLine().contains(QStringLiteral("-mfpu=vfp")));
    // Changed between two builds with nothing else touched, so the option can only reappear if the
    // second build reads the setting again.
    settings.findValue(QStringLiteral("ARM/Build/GenerateFPUOption"))->setValueText(QStringLiteral("Yes"));
    EXPECT_TRUE(compileLine().contains(QStringLiteral("-mfpu=vfp")));
    environmentSettings = nullptr;
}

// $(InputName) expands to main, util and start in turn, while $(ProjectName) stays app. Options
// set on the project may therefore not be expanded once and shared by its files within a build.
TEST_F(ARMCommands, ProjectOptionsNamingFileMacrosDifferPerFileInOneBuild)
{
    set(app, {{"c_user_include_directories", "$(InputName)_inc;$(ProjectName)_inc"}});
    writeFile(appDir + QStringLiteral("/main.c"), "int main(void) { return 0; }\n");
    writeFile(appDir + QStringLiteral("/util.cpp"), "int util;\n");
    CommandRecordingBuilder b;
    arm.build(app, cfg, &b, BuildForce | BuildQuiet, true, false);
    QStringList includes;
    for (const auto &command : b.commands) {
        // "/cc1" matches both cc1 and cc1plus and leaves out the assembler and rm commands. The
        // assembly source counts as well, since it is preprocessed by cc1. value(0) gives an empty
        // string for a command without arguments.
        if (!command.arguments.value(0).contains(QLatin1String("/cc1")))
            continue;
        for (const QString &argument : command.arguments)
            if (argument.startsWith(QLatin1String("-I")))
                includes << argument;
    }
    // The order is that in which SetUp() added the files. The default "-I." is absent because the
    // property set above replaces it.
    EXPECT_EQ(includes, (QStringList{"-Imain_inc", "-Iapp_inc", "-Iutil_inc", "-Iapp_inc", "-Istart_inc",
                                     "-Iapp_inc"}));
}

// Three calls on one project, each building on the properties left by the one before. The order of
// the options is part of the expectation.
TEST_F(ARMCommands, PreprocessorOptions)
{
    set(app, {{"c_preprocessor_definitions", "USER=1;OTHER"}, {"c_preprocessor_undefinitions", "GONE"},
              {"c_additional_options", "-Wall;-Wextra"}});
    QStringList list;
    // The object name is the dependency target: "Debug/main.o" gives the dependency file
    // "Debug/main.d" after -MD and is itself repeated after -MQ.
    arm.addPreprocessorOptions(app, cfg, QStringLiteral("Debug/main.o"), list);
    EXPECT_EQ(list, (QStringList{"-nostdinc", "-isystem/sys/inc", "-I.", "-D__ARM_ARCH_4T__",
                                 "-D__FERROVANE_ARM", "-DUSER=1", "-DOTHER", "-UGONE", "-MD",
                                 "Debug/main.d", "-MQ", "Debug/main.o", "-v", "-Wall", "-Wextra"}));

    // Undefining everything keeps the user's definitions; no dependency target, no -MD and the
    // like; ignoring includes drops both include paths.
    set(app, {{"c_undefine_all_preprocessor_definitions", "Yes"}, {"c_ignore_includes", "Yes"},
              {"c_additional_options", ""}});
    list.clear();
    arm.addPreprocessorOptions(app, cfg, QString(), list);
    // The built-in -D options go, but USER=1, OTHER and GONE from the first call remain. -v is
    // missing as well, although build_quietly is still "No".
    EXPECT_EQ(list, (QStringList{"-nostdinc", "-undef", "-DUSER=1", "-DOTHER", "-UGONE"}));

    set(app, {{"build_quietly", "Yes"}, {"build_treat_warnings_as_errors", "Yes"}});
    list.clear();
    arm.addPreprocessorOptions(app, cfg, QStringLiteral("main.o"), list);
    // Only the part from -MD on is compared, as the options before it were covered above. A target
    // without a folder gives "./main.d", and a quiet build has -quiet in place of -v, after
    // -Werror.
    EXPECT_EQ(list.mid(list.indexOf(QStringLiteral("-MD"))),
              (QStringList{"-MD", "./main.d", "-MQ", "main.o", "-Werror", "-quiet"}));
}

// The entry chosen for a group supplies its cdefine as a -D option. Three builds with one build
// system object show the default entry, a chosen entry and a project without a group file.
TEST_F(ARMCommands, PropertyGroupDefinesComeFromTheBuiltProjectsOwnFile)
{
    writeFile(appDir + QStringLiteral("/groups.xml"),
              "<!DOCTYPE PropertyGroups>\n<propertyGroups>\n"
              "  <group name=\"Placement\" group=\"Linker Options\" short=\"P\" long=\"P\" default=\"Flash\">\n"
              "    <groupEntry name=\"Flash\"><cdefine name=\"__FLASH_BUILD\" value=\"1\"/></groupEntry>\n"
              "    <groupEntry name=\"RAM\"><cdefine name=\"__RAM_BUILD\" value=\"1\"/></groupEntry>\n"
              "  </group>\n</propertyGroups>\n");
    writeFile(appDir + QStringLiteral("/main.c"), "int main(void) { return 0; }\n");
    writeFile(dir.filePath("lib/lib.c"), "int f;\n");
    ProjectElement *libFile = ps.addFile(lib, dir.filePath("lib/lib.c"), false);
    set(app, {{"property_groups_file_path", appDir + QStringLiteral("/groups.xml")}});

    const auto compileLine = [&](ProjectElement *file) {
        CommandRecordingBuilder b;
        arm.build(file, cfg, &b, BuildForce | BuildQuiet, true, false);
        return b.commands.isEmpty() ? QStringList() : b.commands.first().arguments;
    };
    // The project has no "Placement" value yet, so the group's default "Flash" applies. Setting
    // the property to "RAM" below selects the other entry, and __RAM_BUILD is defined.
    EXPECT_TRUE(compileLine(cFile).contains(QStringLiteral("-D__FLASH_BUILD=1")));
    ps.setPropertyValue(app, QStringLiteral("Placement"), common, QStringLiteral("RAM"));
    EXPECT_TRUE(compileLine(cFile).contains(QStringLiteral("-D__RAM_BUILD=1")));
    // The library has no group file ("None"): nothing of the application's file is left over.
    const QStringList libLine = compileLine(libFile);
    // An empty line would pass the check that follows without proving anything, so the compile
    // command must exist first.
    ASSERT_FALSE(libLine.isEmpty());
    EXPECT_FALSE(libLine.join(QLatin1Char(' ')).contains(QStringLiteral("_BUILD=1")));
}

// One C file gives three commands: cc1 writes a temporary assembly file, as turns it into the
// object, rm deletes it. The full argument lists are compared here; the tests that follow check
// only what differs.
TEST_F(ARMCommands, CompileRunsCompilerProperAssemblerAndRemovesTheAssembly)
{
    const auto b = generate(cFile, StepC, QStringLiteral("Debug/main.o"), {QStringLiteral("main.c")});
    ASSERT_EQ(b.commands.size(), 3);
    const QString assembly = b.commands[0].intermediates.value(0);
    // No compiler has run, so the file exists because the step itself created it while choosing
    // its name.
    EXPECT_TRUE(QFileInfo::exists(assembly)) << assembly.toStdString();
    // The dependency file and target keep the relative name, while the source and the output are
    // absolute paths.
    EXPECT_EQ(b.commands[0].arguments,
              (QStringList{tools + "/cc1", "-fmessage-length=0", "-fno-diagnostics-show-caret",
                           "-march=armv4t", "-mthumb-interwork", "-mlittle-endian", "-mfpu=vfp",
                           "-mfloat-abi=soft", "-nostdinc", "-isystem/sys/inc", "-I.",
                           "-D__ARM_ARCH_4T__", "-D__FERROVANE_ARM", "-MD", "Debug/main.d", "-MQ",
                           "Debug/main.o", "-v", "-gdwarf-2", "-gstrict-dwarf", "-fno-builtin",
                           appDir + "/main.c", "-o", assembly}));
    // The target options are repeated for the assembler in its own spelling, so both tools agree
    // on architecture, interworking, byte order and float ABI.
    EXPECT_EQ(b.commands[1].arguments,
              (QStringList{tools + "/as", "--traditional-format", "-march=armv4t", "-mthumb-interwork",
                           "-EL", "-mfpu=vfp", "-mfloat-abi=soft", assembly, "-o",
                           appDir + "/Debug/main.o"}));
    EXPECT_EQ(b.commands[1].outputs, QStringList{appDir + "/Debug/main.o"});
    EXPECT_EQ(b.commands[2].arguments, (QStringList{"rm", assembly}));
    EXPECT_EQ(b.headings, QStringList{"Compiling main.c"});
    EXPECT_EQ(b.ended, 1);
    // The rm command was only recorded, so the test has to delete the temporary file. The other
    // tests that get an intermediate file do the same.
    removeFile(assembly);
}

// Changes the options the full comparison left at their defaults, then switches to kept assembly.
// The properties carry over to the C file further down.
TEST_F(ARMCommands, CppStandardOptimisationAndKeptAssembly)
{
    set(app, {{"c_enforce_ansi_checking", "Yes"}, {"gcc_optimization_level", "Optimize For Size"},
              {"arm_long_calls", "Yes"}, {"build_remove_unused_symbols", "Yes"},
              {"build_debug_information", "No"}, {"cpp_enable_rtti", "Yes"}});
    auto b = generate(cppFile, StepCpp, QStringLiteral("Debug/util.o"), {QStringLiteral("util.cpp")});
    ASSERT_EQ(b.commands.size(), 3);
    QStringList cc1 = b.commands[0].arguments;
    EXPECT_EQ(cc1.mid(0, 3), (QStringList{tools + "/cc1plus", "-fno-exceptions", "-fmessage-length=0"}));
    EXPECT_FALSE(cc1.contains("-fno-rtti"));
    EXPECT_FALSE(cc1.contains("-gdwarf-2"));
    // The position is looked up so that the check does not depend on the options in front, and it
    // must be above 0 because indexOf() gives -1 for a missing option. The seven arguments from
    // there fix the order up to the source file.
    const int std = cc1.indexOf("-std=c++98");
    ASSERT_GT(std, 0);
    EXPECT_EQ(cc1.mid(std, 7), (QStringList{"-std=c++98", "-Os", "-mlong-calls", "-fno-builtin",
                                            "-ffunction-sections", "-fdata-sections", appDir + "/util.cpp"}));
    removeFile(b.commands[0].intermediates.value(0));

    b = generate(cFile, StepC, QStringLiteral("Debug/main.o"), {QStringLiteral("main.c")});
    // The same property picks the standard by language: c++98 for util.cpp, c99 for main.c.
    EXPECT_TRUE(b.commands[0].arguments.contains("-std=c99"));
    removeFile(b.commands[0].intermediates.value(0));

    // Kept assembly sits beside the object under its name and is not removed.
    set(app, {{"arm_keep_assembly", "Yes"}});
    b = generate(cFile, StepC, QStringLiteral("Debug/main.o"), {QStringLiteral("main.c")});
    // Two commands instead of three, as the rm step is dropped. The assembly also moves from the
    // intermediates to the outputs of the compile command.
    ASSERT_EQ(b.commands.size(), 2);
    EXPECT_EQ(b.commands[0].arguments.mid(b.commands[0].arguments.size() - 2),
              (QStringList{"-o", appDir + "/Debug/main.asm"}));
    EXPECT_EQ(b.commands[0].outputs, QStringList{appDir + "/Debug/main.asm"});
    EXPECT_EQ(b.commands[1].arguments.value(0), tools + "/as");
}

// An assembly source takes the same three steps, with cc1 -E in place of compiling. -P suppresses
// line markers; with debug information they stay, so that the assembler can relate its line table
// to start.s and not to the preprocessed copy.
TEST_F(ARMCommands, AssemblySourceIsPreprocessedWithLineMarkersOnlyForDebugging)
{
    set(app, {{"build_debug_information", "No"}, {"build_treat_warnings_as_errors", "Yes"}});
    auto b = generate(asmFile, StepAssembly, QStringLiteral("Debug/start.o"), {QStringLiteral("start.s")});
    ASSERT_EQ(b.commands.size(), 3);
    const QString pre = b.commands[0].intermediates.value(0);
    EXPECT_EQ(b.commands[0].arguments.mid(0, 3), (QStringList{tools + "/cc1", "-E", "-P"}));
    EXPECT_EQ(b.commands[0].arguments.mid(b.commands[0].arguments.size() - 4),
              (QStringList{"-lang-asm", appDir + "/start.s", "-o", pre}));
    // Treating warnings as errors reaches the assembler as --fatal-warnings, placed after the
    // output name. The input is the preprocessed file, not start.s.
    EXPECT_EQ(b.commands[1].arguments.mid(b.commands[1].arguments.size() - 4),
              (QStringList{pre, "-o", appDir + "/Debug/start.o", "--fatal-warnings"}));
    EXPECT_EQ(b.headings, QStringList{"Assembling start.s"});
    removeFile(pre);

    set(app, {{"build_debug_information", "Yes"}});
    b = generate(asmFile, StepAssembly, QStringLiteral("Debug/start.o"), {QStringLiteral("start.s")});
    ASSERT_EQ(b.commands.size(), 3);
    EXPECT_FALSE(b.commands[0].arguments.contains("-P"));
    EXPECT_TRUE(b.commands[1].arguments.contains("--gdwarf2"));
    removeFile(b.commands[0].intermediates.value(0));
}

// A step stops at the first failing command and does not report its end. The number is 1-based:
// with 2, the compiler succeeds, the assembler fails and rm is never recorded, so exactly two
// commands are seen.
TEST_F(ARMCommands, AFailingToolEndsTheStep)
{
    struct Case
    {
        ProjectElement *file;
        int kind;
        int failing;
    };
    for (const Case &c : {Case{cFile, StepC, 1}, Case{cFile, StepC, 2}, Case{asmFile, StepAssembly, 1}}) {
        CommandRecordingBuilder b;
        b.failOnCommand = c.failing;
        // Ties the recorder to the build system's own failure flag, so that a failure made up by
        // the recorder is one the step can notice.
        b.failed = &arm.failed;
        arm.failed = false;
        arm.generateCommands(c.file, cfg, c.kind, QStringLiteral("Debug/x.o"), appDir + "/Debug/x.o",
                             {c.file->resolvedPath()}, &b, false, false);
        EXPECT_EQ(b.commands.size(), c.failing);
        EXPECT_EQ(b.ended, 0);
        // The step stopped before its clean-up command in each of the cases, and nothing recorded
        // is run anyway.
        removeFile(b.commands[0].intermediates.value(0));
    }
}

// The result goes next to the source, not into Debug: util.cpp gives util_PP.cpp. The run has no
// object as its target, so -MD and -v are left out, although build_quietly is "No".
TEST_F(ARMCommands, PreprocessingAFileWritesItsPPFileBesideIt)
{
    CommandRecordingBuilder b;
    const QString out = arm.preprocessFile(cppFile, cfg, &b);
    EXPECT_EQ(out, appDir + "/util_PP.cpp");
    ASSERT_EQ(b.commands.size(), 1);
    const QStringList &a = b.commands[0].arguments;
    EXPECT_EQ(a.mid(0, 2), (QStringList{tools + "/cc1plus", "-E"}));
    EXPECT_FALSE(a.contains("-MD"));
    EXPECT_FALSE(a.contains("-v"));
    EXPECT_EQ(a.mid(a.size() - 3), (QStringList{appDir + "/util.cpp", "-o", out}));
    EXPECT_EQ(b.headings, QStringList{"Preprocessing util.cpp"});
}

// These cores execute only Thumb code, and the project's default instruction set is ARM. Naming
// either the architecture or the core is enough to be refused, before a command is recorded.
TEST_F(ARMCommands, CortexM3SetToArmCodeIsABuildError)
{
    for (const Properties &p : {Properties{{"arm_architecture", "v7M"}},
                                Properties{{"arm_core_type", "Cortex-M3"}}}) {
        // Takes out the architecture of the first case, so that in the second the core type alone
        // has to cause the error.
        ps.removePropertyValue(app, QStringLiteral("arm_architecture"), common);
        set(app, p);
        const auto b = generate(cFile, StepC, QStringLiteral("Debug/main.o"), {QStringLiteral("main.c")});
        EXPECT_TRUE(b.commands.isEmpty());
        EXPECT_EQ(b.errors, QStringList{ARMBuildSystem::thumbOnlyMessage()});
        EXPECT_TRUE(arm.failed);
    }
    CommandRecordingBuilder b;
    // The project still has the Cortex-M3 core from the loop. Preprocessing makes the same check
    // and signals refusal with an empty path; selecting Thumb is all it takes to lift it.
    EXPECT_TRUE(arm.preprocessFile(asmFile, cfg, &b).isEmpty());
    EXPECT_EQ(b.errors, QStringList{ARMBuildSystem::thumbOnlyMessage()});
    set(app, {{"arm_instruction_set", "Thumb"}});
    EXPECT_FALSE(arm.preprocessFile(asmFile, cfg, &b).isEmpty());
}

// With a default code section set, the compiler's assembly is edited before it is assembled.
// Keeping the assembly gives it the predictable name Debug/main.asm, which lets the test block it.
TEST_F(ARMCommands, UnwritableAssemblyFailsThePostProcessing)
{
    set(app, {{"arm_keep_assembly", "Yes"}, {"default_code_section", ".fast"}});
    // A folder where the compiler's output should be: no tool has run, the edit cannot read it.
    QDir().mkpath(appDir + QStringLiteral("/Debug/main.asm"));
    const auto b = generate(cFile, StepC, QStringLiteral("Debug/main.o"), {QStringLiteral("main.c")});
    // Only the compile command is there: the failed edit stops the step before the assembler.
    EXPECT_EQ(b.commands.size(), 1);
    ASSERT_EQ(b.errors.size(), 1);
    EXPECT_TRUE(b.errors[0].contains(QStringLiteral("main.asm")));
    EXPECT_TRUE(arm.failed);
    EXPECT_EQ(b.ended, 0);
}

// One link step writes the script itself, then records ld and, for the hex format, objcopy. The
// second half repeats it with a linker script that belongs to the project.
TEST_F(ARMCommands, LinkArgumentsInOrderThenMapScriptAndHexOutputs)
{
    writeFile(appDir + "/board.xml", mapText);
    set(app, {{"linker_memory_map_file", "board.xml"}, {"link_symbol_definitions", "A=1;;B=2"},
              {"linker_keep_symbols", "_vectors;other"}, {"linker_additional_options", "--cref"},
              {"linker_output_format", "hex"}, {"arm_linker_no_warn_on_mismatch", "Yes"}});
    const auto b = generate(app, StepExecutable, QStringLiteral("Debug/app.elf"),
                            {QStringLiteral("Debug/main.o"), QStringLiteral("Debug/util.o")});
    // The script is generated before ld is recorded, so a problem with the map shows up as missing
    // commands; the errors are printed to tell why.
    ASSERT_EQ(b.commands.size(), 2) << b.errors.join('\n').toStdString();
    const QString script = appDir + "/Debug/app.ld";
    const QString libs = QStringLiteral("/opt/kv/lib");
    // The empty entry in "A=1;;B=2" produces no --defsym, and each kept symbol becomes its own -u
    // option. Objects and libraries stand between --start-group and --end-group, which makes ld
    // search the archives repeatedly until their mutual references are resolved.
    EXPECT_EQ(b.commands[0].arguments,
              (QStringList{tools + "/ld", "-X", "-nostdlib", "-ereset_handler", "--omagic", "-v",
                           "--fatal-warnings", "--no-warn-mismatch", "--cref", "-EL", "-T" + script,
                           "-Map", "Debug/app.map", "--defsym", "A=1", "--defsym", "B=2", "-u_vectors",
                           "-uother", "-o", "Debug/app.elf", "--start-group", "Debug/main.o",
                           "Debug/util.o", libs + "/libarmdi_v4t_a_le.a", libs + "/libm_v4t_a_le.a",
                           libs + "/libc_v4t_a_le.a", libs + "/libcpp_v4t_a_le.a",
                           libs + "/libdebugio_v4t_a_le.a", libs + "/libc_targetio_impl_v4t_a_le.a",
                           libs + "/lib_vfprintf_long_v4t_a_le.a", libs + "/lib_vfscanf_long_v4t_a_le.a",
                           "--end-group"}));
    EXPECT_TRUE(QFileInfo::exists(script));
    EXPECT_EQ(b.infos, QStringList{"Generating linker script"});
    EXPECT_EQ(b.commands[1].arguments,
              (QStringList{tools + "/objcopy", "Debug/app.elf", appDir + "/Debug/app.hex", "-Oihex"}));
    // The reported files include the map and the script, which are by-products of the link, as
    // well as the ELF and the hex file.
    EXPECT_EQ(b.reported, (QStringList{appDir + "/Debug/app.elf", appDir + "/Debug/app.map", script,
                                       appDir + "/Debug/app.hex"}));
    EXPECT_EQ(b.headings, QStringList{"Linking app.elf"});
    EXPECT_EQ(b.ended, 1);

    // The project's own script is used as it is and is no output of the step.
    writeFile(appDir + "/own.ld", "SECTIONS { }\n");
    ProjectElement *own = ps.addFile(app, appDir + "/own.ld", false);
    ps.setPropertyValue(own, QStringLiteral("file_type"), common, QStringLiteral("Linker Script"));
    // The script of the first link has to go, or its presence below would not tell whether the
    // second link generated one.
    removeFile(script);
    const auto withOwn = generate(app, StepExecutable, QStringLiteral("Debug/app.elf"),
                                  {QStringLiteral("Debug/main.o")});
    ASSERT_EQ(withOwn.commands.size(), 2);
    EXPECT_TRUE(withOwn.commands[0].arguments.contains("-T" + appDir + "/own.ld"));
    EXPECT_FALSE(QFileInfo::exists(script));
    EXPECT_FALSE(withOwn.reported.contains(appDir + "/own.ld"));
}

// The table gives bare names in link order; the folder, the variant suffix and ".a" are added in
// the loop. The debug interface picks the first library. Floating-point printf gives
// "double_long_long" with or without width and precision support, while the long variant gets
// "_nwp" without it. Compatibility mode drops libdebugio and adds a floating-point library, which
// arm_use_gcc_libraries chooses.
TEST_F(ARMCommands, LibraryChoice)
{
    struct Case
    {
        Properties properties;
        bool compatibility;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, false,
         {"libarmdi", "libm", "libc", "libcpp", "libdebugio", "libc_targetio_impl", "lib_vfprintf_long",
          "lib_vfscanf_long"}},
        {{{"arm_target_debug_interface_type", "XScale7BitIR"}, {"link_IOLibraryName", "debug"},
          {"cpp_enable_exceptions", "Yes"}, {"linker_printf_fp_enabled", "Yes"},
          {"linker_printf_width_precision_supported", "No"}, {"linker_scanf_fp_enabled", "Yes"},
          {"linker_scanf_character_group_matching_enabled", "Yes"}},
         false,
         {"libxscale", "libm", "libc", "libcpp", "libdebugio", "libc_debugio_impl", "libgccxceptrtti",
          "lib_vfprintf_double_long_long", "lib_vfscanf_double_long_long_cc"}},
        {{{"arm_target_debug_interface_type", "ADIv5"}, {"linker_printf_width_precision_supported", "No"},
          {"linker_scanf_fmt_level", "long long"}},
         true,
         {"libadiv5", "libm", "libc", "libcpp", "libgccfp", "lib_vfprintf_long_nwp",
          "lib_vfscanf_long_long"}},
        {{{"arm_use_gcc_libraries", "No"}, {"cpp_enable_rtti", "Yes"}}, true,
         {"libarmdi", "libm", "libc", "libcpp", "libvexfp", "lib_vfprintf_long", "lib_vfscanf_long"}},
        {{{"link_include_standard_libraries", "No"}}, false, {}},
    };
    for (const Case &c : cases) {
        // A new project for each case, removed at its end, so that no property carries over and
        // none has to be cleared by key.
        ProjectElement *p = ps.newProject(solution, QStringLiteral("p"), dir.filePath("p"),
                                          QStringLiteral("Executable"));
        set(p, c.properties);
        arm.setCompatibility15(c.compatibility);
        // Compatibility mode also changes the file names: libm is libm_v4t_a_le.a normally and
        // libm_v4t_a_i_le.a there.
        const QString ext = c.compatibility ? QStringLiteral("_v4t_a_i_le") : QStringLiteral("_v4t_a_le");
        QStringList expected;
        for (const QString &name : c.expected)
            expected << QStringLiteral("/opt/kv/lib/") + name + ext + QStringLiteral(".a");
        EXPECT_EQ(arm.standardLibraries(p, cfg), expected);
        ps.removeElement(p, true);
    }
}

// ar -r replaces or adds members but keeps the rest, so objects no longer part of the project
// would stay in an existing archive. The step deletes the old file itself; that is why it is gone
// although only the ar command was recorded.
TEST_F(ARMCommands, ArchiveReplacesTheOldArchive)
{
    const QString archive = dir.filePath("lib/Debug/lib.a");
    writeFile(archive, "old");
    CommandRecordingBuilder b;
    arm.generateCommands(lib, cfg, StepLibrary, QStringLiteral("Debug/lib.a"), archive,
                         {QStringLiteral("Debug/a.o"), QStringLiteral("Debug/b.o")}, &b, false, false);
    EXPECT_FALSE(QFileInfo::exists(archive));
    ASSERT_EQ(b.commands.size(), 1);
    EXPECT_EQ(b.commands[0].arguments,
              (QStringList{tools + "/ar", "-rcs", "Debug/lib.a", "Debug/a.o", "Debug/b.o"}));
    EXPECT_EQ(b.headings, QStringList{"Archiving lib.a"});
}

// Each problem gives one error, no command and no end of the step. Relative file names are
// resolved against the project folder, as the messages show.
TEST_F(ARMCommands, LinkerScriptProblemsFailTheBuild)
{
    struct Case
    {
        Properties properties;
        QString error;
    };
    writeFile(appDir + "/board.xml", mapText);
    writeFile(appDir + "/broken.xml", "<Root><MemorySegment");
    // The order matters. The case without properties must come first, as the map file property is
    // never removed, only overwritten by the cases after it.
    const Case cases[] = {
        {{}, "no linker script or memory map file specified"},
        {{{"linker_memory_map_file", "missing.xml"}}, "memory map file does not exist: " + appDir + "/missing.xml"},
        {{{"linker_memory_map_file", "board.xml"}, {"linker_section_placement_file", "gone.xml"}},
         "section placement file does not exist: " + appDir + "/gone.xml"},
        {{{"linker_memory_map_file", "broken.xml"}}, "cannot load memory map file: " + appDir + "/broken.xml"},
    };
    for (const Case &c : cases) {
        // Without this, the placement file "gone.xml" of the third case would still be set when
        // the broken map is tried.
        ps.removePropertyValue(app, QStringLiteral("linker_section_placement_file"), common);
        set(app, c.properties);
        const auto b = generate(app, StepExecutable, QStringLiteral("Debug/app.elf"), {QStringLiteral("Debug/main.o")});
        EXPECT_TRUE(b.commands.isEmpty());
        EXPECT_EQ(b.errors, QStringList{c.error});
        EXPECT_TRUE(arm.failed) << c.error.toStdString();
        EXPECT_EQ(b.ended, 0);
    }
}

// The script is written again when it is older than one of its inputs. The file times are set by
// hand, so the test needs no waiting and does not depend on the file system's time resolution.
TEST_F(ARMCommands, LinkerScriptIsReusedUntilAnInputChanges)
{
    writeFile(appDir + "/board.xml", mapText);
    writeFile(appDir + "/place.xml", placementText);
    set(app, {{"linker_memory_map_file", "board.xml"}, {"linker_section_placement_file", "place.xml"}});
    // True if the link generated the script, told by the single info message that goes with it. No
    // info means that the existing script was used.
    const auto link = [&](bool removeOutputs = false) {
        return generate(app, StepExecutable, QStringLiteral("Debug/app.elf"),
                        {QStringLiteral("Debug/main.o")}, removeOutputs).infos.size() == 1;
    };
    const QString script = appDir + "/Debug/app.ld";
    // Sets a file's modification time relative to now; negative seconds lie in the past.
    // setFileTime() needs an open file, and ReadWrite opens it without cutting off its contents.
    const auto age = [&](const QString &file, int seconds) {
        QFile f(file);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(seconds), QFileDevice::FileModificationTime);
    };
    // The property changes of this session are "now"; the script is made newer than them.
    EXPECT_TRUE(link());
    age(appDir + "/board.xml", -100);
    age(appDir + "/place.xml", -100);
    age(script, 50);
    // Map and placement at -100, script at +50: the script is newer than both and is kept.
    EXPECT_FALSE(link());
    EXPECT_TRUE(link(true));   // a rebuild always writes it
    // The forced link has just written the script, so its time is about now again. It goes back to
    // +50, then the placement file at +60 is newer and forces a new one.
    age(script, 50);
    age(appDir + "/place.xml", 60);
    EXPECT_TRUE(link());
    // At +100 the script is ahead of the placement file's +60 and is reused, until the map moves
    // to +150. This shows that both inputs are checked.
    age(script, 100);
    EXPECT_FALSE(link());
    age(appDir + "/board.xml", 150);
    EXPECT_TRUE(link());
}

} // namespace
