// Command lines of the generic GCC build system (compiler driver, objcopy, ar and ranlib).
#include "build/GCCBuildSystem.h"

#include "foundation/Macros.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"

#include "arm/ARMTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString gccCommon = QStringLiteral("Common");
const QString gccCfg = QStringLiteral("Debug");
const QString gccTools = QStringLiteral("/opt/kv/gcc/bin/");

class GCCCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setMacro(globalMacroMap(), QStringLiteral("VeskDir"), QStringLiteral("/opt/kv"));
        appDir = dir.path() + QStringLiteral("/app");
        solution = ps.newSolution(QStringLiteral("S"), dir.path());
        app = ps.newProject(solution, QStringLiteral("app"), appDir, QStringLiteral("Executable"));
        cFile = ps.addFile(app, appDir + QStringLiteral("/main.c"), false);
        cppFile = ps.addFile(app, appDir + QStringLiteral("/util.cpp"), false);
        set(app, {{"build_quietly", "No"}, {"build_debug_information", "No"},
                  {"c_user_include_directories", "inc;;/abs inc"},
                  {"c_preprocessor_definitions", "A=1;B"}, {"c_preprocessor_undefinitions", "C"},
                  {"gcc_optimization_level", "None"}});
    }
    void TearDown() override
    {
        delete solution;
        globalMacroMap().remove(QStringLiteral("VeskDir"));
    }
    void set(ProjectElement *element, const std::map<QString, QString> &values)
    {
        for (const auto &[key, value] : values)
            ps.setPropertyValue(element, key, gccCommon, value);
    }
    CommandRecordingBuilder generate(ProjectElement *element, int kind, const QString &name,
                                     const QStringList &inputs)
    {
        CommandRecordingBuilder b;
        gcc.failed = false;
        gcc.generateCommands(element, gccCfg, kind, name, appDir + QLatin1Char('/') + name, inputs,
                             &b, false, false);
        return b;
    }

    QTemporaryDir dir;
    ARMProjectSystem ps;
    GCCBuildSystem gcc{QStringList(), QString(), QStringLiteral("$(VeskDir)/gcc/bin"), true};
    QString appDir;
    ProjectElement *solution = nullptr;
    ProjectElement *app = nullptr;
    ProjectElement *cFile = nullptr;
    ProjectElement *cppFile = nullptr;
};

TEST_F(GCCCommands, CompileOptionsFollowTheProperties)
{
    const QStringList defines{"-Iinc", "-I/abs inc", "-DA=1", "-DB", "-UC", "-MD", "-MQ", "Debug/main.o"};
    const struct
    {
        const char *debug, *ansi, *level, *omit, *werror, *quiet, *additional;
        QStringList options, tail;
    } cases[] = {
        {"No", "No", "None", "No", "No", "No", "", {"-v"}, {}},
        {"Yes", "Yes", "Level 2", "Yes", "No", "No", "", {"-v"},
         {"-g", "-std=c99", "-O2", "-fomit-frame-pointer"}},
        {"No", "No", "Level 1", "No", "No", "No", "", {"-v"}, {"-O1"}},
        {"No", "No", "Level 3", "No", "No", "No", "", {"-v"}, {"-O3"}},
        // A value outside the enumeration optimises for size.
        {"No", "No", "Fastest", "No", "No", "No", "", {"-v"}, {"-Os"}},
        {"No", "No", "None", "No", "Yes", "Yes", "-Wall;-Wextra", {"-Werror", "-Wall", "-Wextra"}, {}},
    };
    for (const auto &c : cases) {
        set(cFile, {{"build_debug_information", c.debug}, {"c_enforce_ansi_checking", c.ansi},
                    {"gcc_optimization_level", c.level}, {"gcc_omit_frame_pointer", c.omit},
                    {"build_treat_warnings_as_errors", c.werror}, {"build_quietly", c.quiet},
                    {"c_additional_options", c.additional}});
        const auto b = generate(cFile, StepC, QStringLiteral("Debug/main.o"), {"main.c"});
        ASSERT_EQ(b.commands.size(), 1);
        const QStringList expected = QStringList{gccTools + "gcc", "-c", "-fmessage-length=0"}
            + defines + c.options + c.tail
            + QStringList{appDir + "/main.c", "-o", "Debug/main.o"};
        EXPECT_EQ(b.commands[0].arguments, expected) << c.level;
        EXPECT_EQ(b.commands[0].outputs, QStringList{appDir + "/Debug/main.o"});
        EXPECT_EQ(b.headings, QStringList{"Compiling main.c"});
        EXPECT_EQ(b.ended, 1);
    }
}

TEST_F(GCCCommands, CppOptionsAndAbsoluteSource)
{
    set(cppFile, {{"cpp_enable_exceptions", "No"}, {"cpp_enable_rtti", "No"}});
    auto b = generate(cppFile, StepCpp, QStringLiteral("Debug/util.o"), {"/src/util.cpp"});
    ASSERT_EQ(b.commands.size(), 1);
    QStringList args = b.commands[0].arguments;
    EXPECT_EQ(args.mid(0, 4), (QStringList{gccTools + "g++", "-c", "-fno-exceptions", "-fno-rtti"}));
    EXPECT_EQ(args.mid(args.size() - 3), (QStringList{"/src/util.cpp", "-o", "Debug/util.o"}));

    set(cppFile, {{"cpp_enable_exceptions", "Yes"}, {"cpp_enable_rtti", "Yes"}});
    args = generate(cppFile, StepCpp, QStringLiteral("Debug/util.o"), {"util.cpp"}).commands[0].arguments;
    EXPECT_EQ(args.mid(0, 3), (QStringList{gccTools + "g++", "-c", "-fmessage-length=0"}));
    EXPECT_TRUE(args.contains(appDir + "/util.cpp"));

    // A C file never gets them.
    set(app, {{"cpp_enable_exceptions", "No"}, {"cpp_enable_rtti", "No"}});
    args = generate(cFile, StepC, QStringLiteral("Debug/main.o"), {"main.c"}).commands[0].arguments;
    EXPECT_FALSE(args.contains("-fno-exceptions"));
    EXPECT_FALSE(args.contains("-fno-rtti"));
}

TEST_F(GCCCommands, LinkConvertsAndArchiveRunsRanlib)
{
    set(app, {{"linker_additional_options", "-nostdlib;-Ttext=0"}, {"linker_output_format", "srec"},
              {"build_treat_warnings_as_errors", "Yes"}});
    auto b = generate(app, StepExecutable, QStringLiteral("Debug/app.elf"),
                      {"Debug/main.o", "Debug/util.o"});
    ASSERT_EQ(b.commands.size(), 2);
    EXPECT_EQ(b.commands[0].arguments,
              (QStringList{gccTools + "g++", "-v", "--fatal-warnings", "-nostdlib", "-Ttext=0",
                           "-Wl,--start-group", "Debug/main.o", "Debug/util.o", "-o",
                           "Debug/app.elf"}));
    EXPECT_EQ(b.commands[1].arguments,
              (QStringList{gccTools + "objcopy", "Debug/app.elf", appDir + "/Debug/app.srec",
                           "-Osrec"}));
    EXPECT_EQ(b.commands[1].outputs, QStringList{appDir + "/Debug/app.srec"});
    EXPECT_EQ(b.headings, QStringList{"Linking app.elf"});
    EXPECT_EQ(b.ended, 1);

    set(app, {{"linker_output_format", "None"}});
    EXPECT_EQ(generate(app, StepExecutable, QStringLiteral("Debug/app.elf"), {"Debug/main.o"})
                  .commands.size(),
              1);

    b = generate(app, StepLibrary, QStringLiteral("Debug/app.a"), {"Debug/main.o", "Debug/util.o"});
    EXPECT_EQ(b.argumentLists(),
              (QList<QStringList>{{gccTools + "ar", "-rcs", "Debug/app.a", "Debug/main.o",
                                   "Debug/util.o"},
                                  {gccTools + "ranlib", "Debug/app.a"}}));
    EXPECT_EQ(b.headings, QStringList{"Archiving app.a"});
    EXPECT_EQ(b.ended, 1);
}

// The compiler escapes "#" as "\#" and "$" as "$$" in its dependency files; read literally, such
// headers never existed and their sources were compiled on every build.
TEST(GCCDependencies, CompilerEscapesAreUndone)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/src dir");
    for (const char *name : {"h#1.h", "h$2.h", "h 3.h", "a\\b.h"})
        writeFile(folder + QLatin1Char('/') + QLatin1String(name), "#define V 1\n");
    writeFile(folder + QStringLiteral("/d.c"),
              "#include \"h#1.h\"\n#include \"h$2.h\"\n#include \"h 3.h\"\n#include \"a\\b.h\"\n"
              "int f(void) { return V; }\n");
    QDir(folder).mkpath(QStringLiteral("obj"));
    const ToolRun cc1 = runTool(toolPath(QStringLiteral("cc1")),
                                {"-quiet", "-nostdinc", "-MD", "obj/d.d", "-MQ", "obj/d.o", "d.c", "-o",
                                 "obj/d.s"},
                                folder);
    ASSERT_EQ(cc1.status, 0) << cc1.output.toStdString();
    GCCBuildSystem gcc{QStringList(), QString(), QString(), true};
    const QStringList deps = gcc.readDependencies(folder, QString(), folder + QStringLiteral("/obj/d.o"));
    EXPECT_EQ(deps, (QStringList{folder + "/d.c", folder + "/h#1.h", folder + "/h$2.h",
                                 folder + "/h 3.h", folder + "/a\\b.h"}));
    EXPECT_EQ(GCCBuildSystem::parseDependencies(QStringLiteral("/p"),
                                                QStringLiteral("x.o: a$b.h c\\$$d.h e\\#\n")),
              (QStringList{"/p/a$b.h", "/p/c\\$d.h", "/p/e#"}));
}

} // namespace
