// Builds of a small solution with the ARM GNU tools through the generic GCC build system.
#include "BuildTestSupport.h"

#include "build/ExportBuilder.h"

#include <QProcess>

#include <ctime>

namespace {

// Also the name of the folder below the project in which the objects and the image are expected.
const QString cfg = QStringLiteral("Debug");

// The parameter is a time zone. Up-to-date checks compare file times, and their outcome must not
// depend on the local offset. SetUp leaves nothing but files behind, and each session opens the
// solution from there.
class GCCBuild : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // A null array means that TZ wasn't set at all, which TearDown needs to know.
        m_oldTz = qgetenv("TZ");
        qputenv("TZ", GetParam());
        // The C library reads TZ anew here; setting the variable alone may not reach its
        // conversion functions.
        tzset();
        // The blanks in this folder and in inc dir make any command or dependency file with
        // missing quoting fail.
        projectDir = m_dir.path() + QStringLiteral("/work dir");
        writeText(projectDir + QStringLiteral("/inc dir/a.h"), "#define A_VALUE 1\n");
        writeText(projectDir + QStringLiteral("/inc dir/b.h"), "#define B_VALUE 2\n");
        writeText(projectDir + QStringLiteral("/main.c"),
                  "#include \"a.h\"\nint value_a(void) { return A_VALUE; }\n");
        writeText(projectDir + QStringLiteral("/other.c"),
                  "#include \"b.h\"\nint value_b(void) { return B_VALUE; }\n");
        // The program is linked without the standard startup code, so it brings its own _start.
        // The volatile variable keeps the sum from being dropped, and the endless loop is there
        // because _start has nowhere to return to.
        writeText(projectDir + QStringLiteral("/start.c"),
                  "int value_a(void); int value_b(void);\n"
                  "void _start(void) { volatile int v = value_a() + value_b(); (void)v; for (;;) ; }\n");
        BuildSession s;
        ProjectSystem &ps = *s.system;
        ProjectElement *solution = ps.newSolution(QStringLiteral("S"), m_dir.path());
        ProjectElement *p = ps.newProject(solution, QStringLiteral("app"), projectDir,
                                          QStringLiteral("Executable"));
        for (const char *f : {"main.c", "other.c", "start.c"})
            ps.addFile(p, projectDir + QLatin1Char('/') + QLatin1String(f), false);
        const QString common = QStringLiteral("Common");
        // Lists are written with semicolons; inc dir is relative to the project folder.
        ps.setPropertyValue(p, QStringLiteral("c_user_include_directories"), common,
                            QStringLiteral(".;inc dir"));
        ps.setPropertyValue(p, QStringLiteral("linker_additional_options"), common,
                            QStringLiteral("-nostdlib;-nostartfiles"));
        ps.setPropertyValue(p, QStringLiteral("linker_map_file"), common, QStringLiteral("No"));
        ps.setPropertyValue(p, QStringLiteral("build_debug_information"), common, QStringLiteral("No"));
        ps.newConfiguration(solution, cfg, false);
        ASSERT_TRUE(ps.writeSolution(solution));
        solutionPath = solution->absoluteFilePath();
        // The caller owns the new solution, and it is deleted while the project system still
        // exists.
        delete solution;
    }
    void TearDown() override
    {
        // An unset variable and an empty one are different to the C library, so each is restored
        // as it was.
        if (m_oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTz);
        tzset();
    }

    // Opens the solution in a new session and builds it; the commands started come back.
    QList<QStringList> buildOnce(BuildResult *result = nullptr,
                                 const std::function<void(BuildSession &)> &change = {})
    {
        // A new session for each build keeps nothing in memory from the last one; whatever is
        // known about earlier builds must come from the disk.
        BuildSession s;
        s.system->openSolution(solutionPath);
        if (change)
            change(s);
        CountingBuilder builder;
        const BuildResult r = s.build->build(s.system->root(), cfg, &builder, 0, true, false);
        // The tools' output is added to the failure text, as an error entry alone may not show
        // what the compiler said.
        EXPECT_TRUE(s.log.errors.isEmpty()) << s.log.errors.join(QLatin1Char('\n')).toStdString()
                                            << s.log.output.join(QLatin1Char('\n')).toStdString();
        if (result)
            *result = r;
        return builder.processes();
    }
    // A compile is recognised by -c, which the link lacks. The names are sorted, so tests compare
    // which files were compiled and not in which order.
    static QStringList compiledSources(const QList<QStringList> &commands)
    {
        QStringList out;
        for (const QStringList &c : commands)
            if (c.contains(QStringLiteral("-c")))
                for (const QString &a : c)
                    if (a.endsWith(QLatin1String(".c")))
                        out << QFileInfo(a).fileName();
        out.sort();
        return out;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldTz;
    QString projectDir;
    QString solutionPath;
};

TEST_P(GCCBuild, BuildsThenStaysUpToDateAndRebuildsOnlyDependants)
{
    BuildResult result;
    const auto first = buildOnce(&result);
    EXPECT_EQ(result, BuildResultBuilt);
    EXPECT_EQ(compiledSources(first),
              (QStringList{QStringLiteral("main.c"), QStringLiteral("other.c"), QStringLiteral("start.c")}));
    const QString elf = projectDir + QStringLiteral("/Debug/app.elf");
    ASSERT_TRUE(QFileInfo::exists(elf));
    QProcess nm;
    nm.start(QStringLiteral("arm-none-eabi-nm"), {elf});
    ASSERT_TRUE(nm.waitForFinished());
    // value_b is defined in other.c alone, so its symbol shows that this object really went into
    // the image.
    EXPECT_TRUE(nm.readAllStandardOutput().contains("value_b"));

    // Objects and outputs are older than the sources' "now" only by whole seconds; put them
    // clearly after their inputs so the second build sees equal-or-older inputs.
    for (const char *f : {"Debug/main.o", "Debug/other.o", "Debug/start.o"})
        setModified(projectDir + QLatin1Char('/') + QLatin1String(f), 5);
    // The image must be newer than the objects as well, or the link alone would run again.
    setModified(elf, 10);

    // No process may start; built-in commands such as rm wouldn't be noticed here.
    EXPECT_TRUE(buildOnce(&result).isEmpty());
    EXPECT_EQ(result, BuildResultUpToDate);

    // Only main.c includes a.h, so its object is now older than a dependency. The objects of
    // other.c and start.c stay valid, but the image is linked again because one of its inputs is
    // new.
    setModified(projectDir + QStringLiteral("/inc dir/a.h"), 60);
    const auto third = buildOnce(&result);
    EXPECT_EQ(result, BuildResultBuilt);
    EXPECT_EQ(compiledSources(third), QStringList{QStringLiteral("main.c")});
    ASSERT_EQ(third.size(), 2);   // the compile and the link
    EXPECT_TRUE(third.last().contains(QStringLiteral("-o")));
}

TEST_P(GCCBuild, EditWithinTheSecondOfTheBuildIsCompiled)
{
    buildOnce();
    // Everything inside one second: sources and headers first, then the objects, then the image.
    const qint64 second = QDateTime::currentSecsSinceEpoch() + 5;
    // Sources get .1, objects .2 and the image .3 of the same second. In whole seconds they are
    // equal, so only the finer part of the time tells their order.
    for (const char *f : {"main.c", "other.c", "start.c", "inc dir/a.h", "inc dir/b.h"})
        setModifiedAt(projectDir + QLatin1Char('/') + QLatin1String(f), second, 100000000);
    for (const char *f : {"Debug/main.o", "Debug/other.o", "Debug/start.o"})
        setModifiedAt(projectDir + QLatin1Char('/') + QLatin1String(f), second, 200000000);
    setModifiedAt(projectDir + QStringLiteral("/Debug/app.elf"), second, 300000000);
    BuildResult result;
    EXPECT_TRUE(buildOnce(&result).isEmpty());
    EXPECT_EQ(result, BuildResultUpToDate);

    // Saved after its object was written, in the same second; a header likewise.
    setModifiedAt(projectDir + QStringLiteral("/other.c"), second, 250000000);
    // The header is a single nanosecond newer than main.o, the smallest difference there is.
    // main.c must be compiled because of it, and other.c because it was itself saved at .25, after
    // its object at .2.
    setModifiedAt(projectDir + QStringLiteral("/inc dir/a.h"), second, 200000001);
    const auto rebuilt = buildOnce(&result);
    EXPECT_EQ(result, BuildResultBuilt);
    EXPECT_EQ(compiledSources(rebuilt), (QStringList{QStringLiteral("main.c"), QStringLiteral("other.c")}));
}

TEST_P(GCCBuild, FileWrittenByACommandIsSeenLaterInTheSameBuild)
{
    {
        // late.c includes the header that the pre-compile command of other.c rewrites.
        writeText(projectDir + QStringLiteral("/late.c"),
                  "#include \"a.h\"\nint value_late(void) { return A_VALUE; }\n");
        // This session ends with the block, so the following builds learn of the new file and the
        // command from the saved solution.
        BuildSession s;
        s.system->openSolution(solutionPath);
        ProjectElement *p = s.system->findProjectByName(s.system->root(), QStringLiteral("app"));
        ASSERT_NE(p, nullptr);
        s.system->addFile(p, projectDir + QStringLiteral("/late.c"), false);
        ProjectElement *other = nullptr;
        for (ProjectElement *e = p->firstChild(); e; e = e->nextSibling())
            if (e->displayName() == QLatin1String("other.c"))
                other = e;
        ASSERT_NE(other, nullptr);
        // The command moves a.h an hour ahead while the build is running. Its path is quoted for
        // the blank and relative to the project folder.
        s.system->setPropertyValue(other, QStringLiteral("compile_pre_build_command"),
                                   QStringLiteral("Common"),
                                   QStringLiteral("touch -d \"+1 hour\" \"inc dir/a.h\""));
        ASSERT_TRUE(s.system->writeSolution(s.system->root()));
    }
    // This build runs the touch too, so the header's time has to be set back below before the
    // solution can count as up to date.
    buildOnce();
    for (const char *f : {"Debug/main.o", "Debug/other.o", "Debug/start.o", "Debug/late.o"})
        setModified(projectDir + QLatin1Char('/') + QLatin1String(f), 5);
    setModified(projectDir + QStringLiteral("/Debug/app.elf"), 10);
    setModified(projectDir + QStringLiteral("/inc dir/a.h"), -60);
    EXPECT_TRUE(buildOnce().isEmpty());

    // main.c reads the header's time before other.c's command changes it; late.c must see the
    // new time.
    setModified(projectDir + QStringLiteral("/other.c"), 60);
    const auto commands = buildOnce();
    // late.c was added last and is judged after other.c's command has run. If the time of a.h read
    // for main.c were kept for the whole build, late.c would look up to date and only other.c
    // would be compiled.
    EXPECT_EQ(compiledSources(commands), (QStringList{QStringLiteral("late.c"), QStringLiteral("other.c")}));
}

// A session keeps the dependency lists of the objects it found up to date; an object another
// program built again meanwhile, from a source that now includes another header, is judged by
// its new dependency file.
TEST_P(GCCBuild, ObjectRebuiltByAnotherProgramIsJudgedByItsNewDependencies)
{
    // Unlike the other tests, this one keeps a session open throughout, because what it remembers
    // between builds is being tested.
    BuildSession s;
    s.system->openSolution(solutionPath);
    const auto buildInSession = [&] {
        CountingBuilder builder;
        s.build->build(s.system->root(), cfg, &builder, 0, true, false);
        return builder.processes();
    };
    // Makes objects newer than sources and the image newer than objects, so that afterwards only a
    // deliberate change can cause a compile.
    const auto settle = [&] {
        for (const char *f : {"Debug/main.o", "Debug/other.o", "Debug/start.o"})
            setModified(projectDir + QLatin1Char('/') + QLatin1String(f), 5);
        setModified(projectDir + QStringLiteral("/Debug/app.elf"), 10);
    };
    buildInSession();
    settle();
    // Finding the objects up to date is the step after which the session holds their dependency
    // lists.
    ASSERT_TRUE(buildInSession().isEmpty());

    writeText(projectDir + QStringLiteral("/main.c"),
              "#include \"a.h\"\n#include \"b.h\"\nint value_a(void) { return A_VALUE + B_VALUE; }\n");
    setModified(projectDir + QStringLiteral("/main.c"), 30);
    // buildOnce() opens its own session and so acts as the other program. It writes a new object
    // and a dependency file that now names b.h, unknown to the session above.
    EXPECT_EQ(compiledSources(buildOnce()), QStringList{QStringLiteral("main.c")});
    // The source goes back to the present, below the objects' +5 seconds, so it can't itself be
    // the reason for the next compile.
    setModified(projectDir + QStringLiteral("/main.c"), 0);
    settle();

    setModified(projectDir + QStringLiteral("/inc dir/b.h"), 60);
    // With the remembered list, which has just a.h, main.c would be skipped and other.c compiled
    // alone.
    EXPECT_EQ(compiledSources(buildInSession()), (QStringList{QStringLiteral("main.c"), QStringLiteral("other.c")}));
}

TEST_P(GCCBuild, OptionChangedBetweenRunsRebuilds)
{
    buildOnce();
    for (const char *f : {"Debug/main.o", "Debug/other.o", "Debug/start.o"})
        setModified(projectDir + QLatin1Char('/') + QLatin1String(f), 5);
    setModified(projectDir + QStringLiteral("/Debug/app.elf"), 10);
    {
        // Another run changes an option and saves; its change records die with it.
        BuildSession s;
        s.system->openSolution(solutionPath);
        ProjectElement *p = s.system->findProjectByName(s.system->root(), QStringLiteral("app"));
        ASSERT_NE(p, nullptr);
        // Set on the project, so it reaches the command lines of its three sources.
        s.system->setPropertyValue(p, QStringLiteral("c_preprocessor_definitions"),
                                   QStringLiteral("Common"), QStringLiteral("EXTRA=1"));
        ASSERT_TRUE(s.system->writeSolution(s.system->root()));
    }
    // The file times still say that nothing is to be done, so the rebuild must come from comparing
    // the options with those of the last build.
    const auto rebuilt = buildOnce();
    EXPECT_EQ(compiledSources(rebuilt).size(), 3);
    ASSERT_FALSE(rebuilt.isEmpty());
    EXPECT_TRUE(rebuilt.first().contains(QStringLiteral("-DEXTRA=1")));
    for (const char *f : {"Debug/main.o", "Debug/other.o", "Debug/start.o"})
        setModified(projectDir + QLatin1Char('/') + QLatin1String(f), 5);
    setModified(projectDir + QStringLiteral("/Debug/app.elf"), 10);
    // The rebuild has to record the new options; otherwise the sources would be compiled again on
    // each run.
    EXPECT_TRUE(buildOnce().isEmpty());
}

TEST_P(GCCBuild, ExportedScriptBuildsUnderSh)
{
    QString script;
    {
        BuildSession s;
        s.system->openSolution(solutionPath);
        ExportBuilder exporter;
        // The exporter takes the builder's place in an ordinary build call, so the script follows
        // the same steps as a real build.
        s.build->build(s.system->root(), cfg, &exporter, BuildForce | BuildQuiet, true, false);
        script = exporter.script();
    }
    EXPECT_TRUE(script.startsWith(QStringLiteral("#!/bin/sh\nset -e\ncd '")));
    const QString path = m_dir.path() + QStringLiteral("/build.sh");
    writeText(path, script.toUtf8());
    // The output folder is made here, before the script's tools write into it.
    QDir(projectDir).mkpath(QStringLiteral("Debug"));
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {path});
    ASSERT_TRUE(sh.waitForFinished(60000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    // The exit status alone wouldn't show that the script contains the link.
    EXPECT_TRUE(QFileInfo::exists(projectDir + QStringLiteral("/Debug/app.elf")));
}

// UTC has no offset, New York lies behind it and has daylight saving time, and Kolkata is ahead by
// five and a half hours, so an offset assumed to be whole hours would show up.
INSTANTIATE_TEST_SUITE_P(TimeZones, GCCBuild, ::testing::Values("UTC", "America/New_York", "Asia/Kolkata"));

} // namespace
