// Staging into packages, the build flow's headings and results, and the build macros.
#include "BuildTestSupport.h"

#include "build/StagePackage.h"

#include "foundation/PackageArchive.h"

namespace {

QStringList members(const QString &package, QTemporaryDir &dir)
{
    const QString archive = dir.path() + QStringLiteral("/check.archive");
    uncompressPackageFile(package, archive);
    PackageArchive a;
    a.read(archive);
    QStringList names;
    for (const PackageEntry &e : a.entries())
        names << QString::fromUtf8(e.name) + (e.readOnly ? QStringLiteral("(ro)") : QString());
    a.discard();
    return names;
}

TEST(Staging, PackageMembersAreAddedKeptAndReplaced)
{
    QTemporaryDir dir;
    BuildSession s;
    const QString package = dir.path() + QStringLiteral("/p.vzq");
    const QString a = dir.path() + QStringLiteral("/a.txt");
    const QString b = dir.path() + QStringLiteral("/b.txt");
    writeText(a, "alpha");
    writeText(b, "beta");
    RecordingBuilder builder;
    stagePackageMember(&builder, package, QStringLiteral("lib/a.txt"), a, false, false);
    EXPECT_EQ(builder.infos, (QStringList{package + QStringLiteral("(lib/a.txt) does not exist."),
                                          QStringLiteral("adding ") + a + QStringLiteral(" to ") + package
                                              + QStringLiteral("(lib/a.txt).")}));
    stagePackageMember(&builder, package, QStringLiteral("lib/b.txt"), b, true, false);
    EXPECT_EQ(members(package, dir), (QStringList{QStringLiteral("lib/a.txt(ro)"), QStringLiteral("lib/b.txt(ro)")}));

    builder.infos.clear();
    stagePackageMember(&builder, package, QStringLiteral("lib/a.txt"), a, false, false);
    EXPECT_TRUE(builder.infos.isEmpty());
    EXPECT_EQ(builder.messages.last(), QLatin1Char('\'') + package + QStringLiteral("(lib/a.txt)' is up to date."));

    stagePackageMember(&builder, package, QStringLiteral("lib/a.txt"), a, true, true);
    EXPECT_EQ(members(package, dir), (QStringList{QStringLiteral("lib/b.txt(ro)"), QStringLiteral("lib/a.txt(ro)")}));
    EXPECT_FALSE(QFileInfo::exists(package + QStringLiteral(".decompressed")));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.staging")}, QDir::Files), QStringList());
}

using Flow = SolutionFixture;

TEST_F(Flow, MacrosOfProjectsAndFiles)
{
    ProjectElement *p = s.system->newProject(solution, QStringLiteral("app"), dir.path(), QStringLiteral("Executable"));
    writeText(dir.path() + QStringLiteral("/main.test.c"), "");
    ProjectElement *f = s.system->addFile(p, dir.path() + QStringLiteral("/main.test.c"), false);
    s.system->setPropertyValue(p, QStringLiteral("macros"), QStringLiteral("Common"),
                               QStringLiteral("ProjectName=mine;Mine=$(ProjectDir)"));
    s.system->setPropertyValue(p, QStringLiteral("build_intermediate_directory"), QStringLiteral("Common"), QString());
    const MacroMap m = s.build->getBuildMacros(f, QStringLiteral("Debug"));
    EXPECT_EQ(m.value(QStringLiteral("ProjectName")), QStringLiteral("app"));
    EXPECT_EQ(m.value(QStringLiteral("Mine")), QStringLiteral("$(ProjectDir)"));
    EXPECT_EQ(m.value(QStringLiteral("IntDir")), QStringLiteral("."));
    EXPECT_EQ(m.value(QStringLiteral("OutDir")), QStringLiteral("Debug"));
    EXPECT_EQ(m.value(QStringLiteral("InputName")), QStringLiteral("main"));
    EXPECT_EQ(m.value(QStringLiteral("InputExt")), QStringLiteral("test.c"));
    EXPECT_EQ(m.value(QStringLiteral("SolutionName")), QStringLiteral("demo"));
    EXPECT_EQ(m.value(QStringLiteral("SolutionExt")), QStringLiteral("vzp"));
    EXPECT_FALSE(s.build->getBuildMacros(solution, QStringLiteral("Debug")).contains(QStringLiteral("ProjectDir")));
    EXPECT_EQ(s.build->stepKindOf(f, QStringLiteral("Debug")), StepC);
    EXPECT_EQ(s.build->outputFile(f, QStringLiteral("Debug"), false), QStringLiteral("./main.o"));
}

// Notes the command lines a build asks for, without running them.
struct CommandsBuilder : RecordingBuilder
{
    QStringList commands;
    void setCommandLine(const QStringList &c) override { commands << c.join(QLatin1Char(' ')); }
};

// Within a build the shared macros are made once per project: each file still gets its own names
// and its own macros property, the link step names the objects the compile steps made, and the
// next build sees a changed property.
TEST_F(Flow, FileMacrosDuringABuildAndAfterAnEdit)
{
    ProjectElement *p = s.system->newProject(solution, QStringLiteral("app"), dir.path(), QStringLiteral("Executable"));
    ProjectElement *files[3];
    int i = 0;
    for (const char *name : {"a.c", "b.c", "c.c"}) {
        writeText(dir.path() + QLatin1Char('/') + QLatin1String(name), "");
        files[i++] = s.system->addFile(p, dir.path() + QLatin1Char('/') + QLatin1String(name), false);
    }
    const QString common = QStringLiteral("Common");
    s.system->setPropertyValue(p, QStringLiteral("macros"), common, QStringLiteral("Tag=p"));
    s.system->setPropertyValue(p, QStringLiteral("build_object_file_name"), common,
                               QStringLiteral("$(IntDir)/$(InputName)_$(Tag)$(Own:x)$(OBJ)"));
    s.system->setPropertyValue(files[1], QStringLiteral("macros"), common, QStringLiteral("Own=f"));

    const auto build = [&]() {
        CommandsBuilder builder;
        s.build->build(p, QStringLiteral("Debug"), &builder, BuildForce | BuildQuiet, true, false);
        return builder.commands;
    };
    QStringList commands = build();
    ASSERT_EQ(commands.size(), 4) << commands.join(QLatin1Char('\n')).toStdString();
    for (const char *object : {"Debug/a_px.o", "Debug/b_pf.o", "Debug/c_px.o"})
        EXPECT_EQ(commands.filter(QLatin1String(object)).size(), 2) << object;
    EXPECT_EQ(commands.filter(QStringLiteral("/b.c -o Debug/b_pf.o")).size(), 1);

    s.system->setPropertyValue(files[1], QStringLiteral("macros"), common, QStringLiteral("Own=g"));
    s.system->setPropertyValue(files[2], QStringLiteral("macros"), common, QStringLiteral("Own=g"));
    commands = build();
    ASSERT_EQ(commands.size(), 4);
    for (const char *object : {"Debug/a_px.o", "Debug/b_pg.o", "Debug/c_pg.o"})
        EXPECT_EQ(commands.filter(QLatin1String(object)).size(), 2) << object;
    EXPECT_TRUE(commands.filter(QStringLiteral("b_pf.o")).isEmpty());
}

TEST_F(Flow, HeadingsOutOfDateCheckAndExcludedProjects)
{
    ProjectElement *p = s.system->newProject(solution, QStringLiteral("app"), dir.path(), QStringLiteral("Executable"));
    writeText(dir.path() + QStringLiteral("/main.c"), "");
    s.system->addFile(p, dir.path() + QStringLiteral("/main.c"), false);
    // With no builder nothing runs; the answer is only whether something is out of date.
    EXPECT_EQ(s.build->build(p, QStringLiteral("Debug"), nullptr, BuildNoCommands | BuildQuiet, true, false),
              BuildResultBuilt);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/Debug")));

    RecordingBuilder builder;
    s.build->build(p, QStringLiteral("Debug"), &builder, BuildRemoveOutputs | BuildForce | BuildNoCommands, true, false);
    ASSERT_FALSE(builder.headings.isEmpty());
    EXPECT_EQ(builder.headings.first(),
              QStringLiteral("Cleaning \u201Capp\u201D in configuration \u201CDebug\u201D"));

    s.system->setPropertyValue(p, QStringLiteral("build_exclude_from_build"), QStringLiteral("Common"), QStringLiteral("Yes"));
    RecordingBuilder none;
    EXPECT_EQ(s.build->build(solution, QStringLiteral("Debug"), &none, 0, true, false), BuildResultUpToDate);
    EXPECT_TRUE(none.headings.isEmpty());
}

} // namespace
