#include "tools/testsupport/CopyTree.h"
#include "tools/testsupport/MissingTool.h"
#include "tools/testsupport/RunTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace {

struct TessickTest : ::testing::Test
{
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The no-op records go to the test's own cache folder.
    ToolRun tessick(const QStringList &args, const QStringList &env = {}, const QString &program = "tessick")
    {
        return runTool(stagedProgram(program), args, dir.path(),
                       QStringList{"XDG_CONFIG_HOME=" + dir.filePath("config"), "XDG_CACHE_HOME=" + dir.filePath("cache")}
                           + env);
    }
    void writeSolution()
    {
        write("s.vzp", "<!DOCTYPE Kestrun_Project_File>\n"
                       "<solution Name=\"S\" version=\"1\">\n"
                       "  <configuration Name=\"Debug\"/>\n"
                       "  <configuration Name=\"Base\" hidden=\"Yes\"/>\n"
                       "  <project Name=\"App\">\n"
                       "    <configuration Name=\"Common\" project_type=\"Executable\"/>\n"
                       "  </project>\n"
                       "</solution>\n");
    }
};

TEST_F(TessickTest, UsageOnNoArgumentsAndOnHelp)
{
    for (const QStringList &args : {QStringList{}, QStringList{"-bad", "-help"}}) {
        const ToolRun run = tessick(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains("Usage: tessick [option] <project>.vzp\n")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("  -verbose            show build information\n"));
    }
}

TEST_F(TessickTest, ArgumentChecks)
{
    const QString prefix = stagedProgram("tessick") + ": ";
    struct Case
    {
        QStringList args;
        QString message;
    } cases[] = {
        {{"-config", "Debug"}, ".vzp file must be specified."},
        {{"s.vzp"}, "-config must be specified."},
        {{"s.vzp", "-config", "Debug", "-solution", "A", "-project", "B"}, "-solution and -project are exclusive."},
        {{"s.vzp", "-Config", "Debug"}, "unrecognised option -Config"},
        {{"s.vzp", "-config"}, "expected argument for option -config"},
    };
    for (const Case &c : cases) {
        const ToolRun run = tessick(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(prefix + c.message + "\n")) << run.err.toStdString();
    }
}

TEST_F(TessickTest, MissingSolutionProjectAndConfiguration)
{
    ToolRun run = tessick({"none.vzp", "-config", "Debug"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(stagedProgram("tessick") + ": load error: ")) << run.err.toStdString();

    writeSolution();
    run = tessick({"s.vzp", "-config", "Release"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "can't find configuration 'Release' supported configurations:\nDebug\n");

    run = tessick({"s.vzp", "-config", "Base"});
    EXPECT_EQ(run.exitCode, 1);

    run = tessick({"s.vzp", "-config", "Debug", "-project", "Other"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "can't find project 'Other' supported projects:\nApp\n");

    run = tessick({"s.vzp", "-config", "Debug", "-solution", "Other"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.startsWith("can't find solution 'Other' supported solutions:\n"));
}

TEST_F(TessickTest, MacroDefinitionsAreStoredInTheGlobalMacros)
{
    write("s.vzp", "<!DOCTYPE Kestrun_Project_File>\n"
                   "<solution Name=\"S\" version=\"1\">\n"
                   "  <configuration Name=\"Debug\"/>\n"
                   "  <project Name=\"Lib\">\n"
                   "    <configuration Name=\"Common\" project_type=\"Library\" build_output_directory=\"out$(X)\"/>\n"
                   "  </project>\n"
                   "</solution>\n");
    const QString storeFile = dir.filePath("config/Tellwyn Associates Limited/Kestrun for ARM.ini");
    auto storedMacros = [&] {
        QSettings store(storeFile, QSettings::IniFormat);
        return store.value("/Tellwyn Associates Limited/Kestrun for ARM/Environment/Macros/Global Macros").toString();
    };
    ToolRun run = tessick({"s.vzp", "-config", "Debug", "-D", "X=1", "-D", "Y=a=b", "-show"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("ar -rcs out1/Lib.a\n")) << run.out.toStdString();
    EXPECT_TRUE(storedMacros().contains("X=1")) << storedMacros().toStdString();
    EXPECT_TRUE(storedMacros().contains("Y=a=b")) << storedMacros().toStdString();

    // A later build (and the IDE) sees the stored definition; "-D X" and "-D X=" remove it.
    run = tessick({"s.vzp", "-config", "Debug", "-show", "-rebuild"});
    EXPECT_TRUE(run.out.contains("ar -rcs out1/Lib.a\n")) << run.out.toStdString();
    for (const char *removal : {"X", "X="}) {
        tessick({"s.vzp", "-config", "Debug", "-D", "X=2", "-show"});
        run = tessick({"s.vzp", "-config", "Debug", "-D", removal, "-show", "-rebuild"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(storedMacros().contains("X=")) << removal << " " << storedMacros().toStdString();
        EXPECT_TRUE(storedMacros().contains("Y=a=b"));
    }

    // A store that cannot be written is reported, and the run fails.
    ASSERT_TRUE(QFile::remove(storeFile));
    ASSERT_TRUE(QDir().mkpath(storeFile));
    run = tessick({"s.vzp", "-config", "Debug", "-D", "Z=1", "-show"});
    EXPECT_EQ(run.exitCode, 1);
    // A folder where the store belongs is also reported when the settings are read.
    EXPECT_TRUE(run.err.contains(stagedProgram("tessick") + ": The settings could not be saved")) << run.err.toStdString();
}

TEST_F(TessickTest, CutShortSolutionIsABadXmlFile)
{
    for (const QByteArray &text : {QByteArray("<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"S\">\n  <configuration Name=\"Debug\"/>\n"),
                                   QByteArray(""),
                                   QByteArray("<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"S")}) {
        write("s.vzp", text);
        const ToolRun run = tessick({"s.vzp", "-config", "Debug"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("load error: bad XML file - ")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("not a solution file")) << run.err.toStdString();
    }
}

TEST_F(TessickTest, BannerNamesTheConsoleTools)
{
    const ToolRun run = tessick({});
    EXPECT_TRUE(run.err.startsWith("Ferrovane for ARM tessick   Release 1.7\n")) << run.err.toStdString();
}

TEST_F(TessickTest, StoredCompatibilitySettingShapesTheCommands)
{
    write("a.c", "int a;\n");
    write("s.vzp", "<!DOCTYPE Kestrun_Project_File>\n"
                   "<solution Name=\"S\" version=\"1\">\n"
                   "  <configuration Name=\"Debug\"/>\n"
                   "  <project Name=\"Lib\">\n"
                   "    <configuration Name=\"Common\" project_type=\"Library\" arm_core_type=\"ARM7TDMI\"/>\n"
                   "    <file file_name=\"a.c\"/>\n"
                   "  </project>\n"
                   "</solution>\n");
    ToolRun run = tessick({"s.vzp", "-config", "Debug", "-show"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(" -mcpu=arm7tdmi ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(" -mfpu=vfp "));

    {
        QSettings store(dir.filePath("config/Tellwyn Associates Limited/Kestrun for ARM.ini"), QSettings::IniFormat);
        store.setValue("/Tellwyn Associates Limited/Kestrun for ARM/ARM/Build/Generate 1 5 Command Line", "Yes");
    }
    run = tessick({"s.vzp", "-config", "Debug", "-show", "-rebuild"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(" -march=armv4t ")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("-mfpu"));
}

TEST_F(TessickTest, EchoedCommandsPasteIntoAShell)
{
    write("a b.c", "int a;\n");
    write("s.vzp", "<!DOCTYPE Kestrun_Project_File>\n"
                   "<solution Name=\"S\" version=\"1\">\n"
                   "  <configuration Name=\"Debug\"/>\n"
                   "  <project Name=\"Lib\">\n"
                   "    <configuration Name=\"Common\" project_type=\"Library\" build_output_directory=\"it's out\"/>\n"
                   "    <file file_name=\"a b.c\"/>\n"
                   "  </project>\n"
                   "</solution>\n");
    const ToolRun run = tessick({"s.vzp", "-config", "Debug", "-show"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QString archive;
    for (const QString &line : run.out.split('\n'))
        if (line.contains("/ar "))
            archive = line.trimmed();
    ASSERT_FALSE(archive.isEmpty()) << run.out.toStdString();
    // The shell reads back the very arguments of the command.
    QProcess sh;
    sh.start("/bin/sh", {"-c", "for a in " + archive + "; do printf '%s\\n' \"$a\"; done"});
    ASSERT_TRUE(sh.waitForFinished());
    const QStringList words = QString::fromUtf8(sh.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 4) << archive.toStdString();
    EXPECT_TRUE(words[0].endsWith("/gcc/bin/ar"));
    EXPECT_EQ(words[1], "-rcs");
    EXPECT_EQ(words[2], "it's out/Lib.a");
    EXPECT_EQ(words[3], "Debug/a b.o");
}

TEST_F(TessickTest, CleanRemovesWhatTheBuildWrote)
{
    write("a.c", "int a(void) { return 1; }\n");
    write("s.vzp", "<!DOCTYPE Kestrun_Project_File>\n"
                   "<solution Name=\"S\" version=\"1\">\n"
                   "  <configuration Name=\"Debug\"/>\n"
                   "  <project Name=\"Lib\">\n"
                   "    <configuration Name=\"Common\" project_type=\"Library\" arm_core_type=\"ARM7TDMI\"/>\n"
                   "    <file file_name=\"a.c\"/>\n"
                   "  </project>\n"
                   "</solution>\n");
    ToolRun run = tessick({"s.vzp", "-config", "Debug"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QDir debug(path("Debug"));
    EXPECT_EQ(debug.entryList(QDir::Files).join(' '), "a.d a.o a.o.cmdline Lib.a Lib.a.cmdline");

    run = tessick({"s.vzp", "-config", "Debug", "-clean", "-verbose"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(debug.entryList(QDir::Files).join(' '), "") << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Remove " + QString(debug.filePath("a.d")).replace('/', '\\')))
        << run.out.toStdString();
    EXPECT_TRUE(QFile::exists(path("a.c")));
}

TEST_F(TessickTest, TargetsAndSamplesFollowThePackagesFolder)
{
    write("s.vzp", "<!DOCTYPE Kestrun_Project_File>\n"
                   "<solution Name=\"S\" version=\"1\">\n"
                   "  <configuration Name=\"Debug\"/>\n"
                   "  <project Name=\"Lib\">\n"
                   "    <configuration Name=\"Common\" project_type=\"Library\""
                   " build_output_directory=\"$(VeskDir),$(PackagesDir),$(TargetsDir),$(SamplesDir)\"/>\n"
                   "  </project>\n"
                   "</solution>\n");
    // -show still makes the output folder: the folders named stay in the test's own folder.
    ToolRun run = tessick({"s.vzp", "-config", "Debug", "-show", "-veskdir", "v"});
    EXPECT_TRUE(run.out.contains(" v,v,v/targets,v/samples/Lib.a")) << run.out.toStdString();
    run = tessick({"s.vzp", "-config", "Debug", "-show", "-VeskDir", "v", "-packagesdir", "p"});
    EXPECT_TRUE(run.out.contains(" v,p,p/targets,p/samples/Lib.a")) << run.out.toStdString();
}

// A command that cannot start says so; one that fails (a compiler error) ends the run without a
// word of tessick's own. Both end with status 1.
TEST_F(TessickTest, FailingCommandsEndTheRunWithStatusOne)
{
    write("a.c", "int a = ;\n");
    write("s.vzp", "<!DOCTYPE Kestrun_Project_File>\n"
                   "<solution Name=\"S\" version=\"1\">\n"
                   "  <configuration Name=\"Debug\"/>\n"
                   "  <project Name=\"Lib\">\n"
                   "    <configuration Name=\"Common\" project_type=\"Library\" arm_core_type=\"ARM7TDMI\"/>\n"
                   "    <file file_name=\"a.c\"/>\n"
                   "  </project>\n"
                   "</solution>\n");
    ToolRun run = tessick({"s.vzp", "-config", "Debug", "-veskdir", path("none")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.endsWith("    Compiling a.c\n    can't execute command \"" + path("none") + "/gcc/bin/cc1\"\n"))
        << run.out.toStdString();

    run = tessick({"s.vzp", "-config", "Debug"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.endsWith("    Compiling a.c\n")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("error: expected expression")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("Debug/Lib.a")));
}

// A console build loads Qt's core and XML libraries only: no GUI library and nothing it pulls in.
// (tessick itself is the front end without the toolkit; the build is tessick-full's.)
TEST_F(TessickTest, LoadsNoGuiLibrary)
{
    QProcess readelf;
    readelf.start("readelf", {"-d", stagedProgram("tessick-full")});
    ASSERT_TRUE(readelf.waitForFinished(10000));
    const QString text = QString::fromUtf8(readelf.readAllStandardOutput());
    ASSERT_TRUE(text.contains("libQt6Core.so")) << text.toStdString();
    for (const char *library : {"libQt6Gui", "libQt6Widgets", "libQt6DBus", "libEGL", "libX11", "libfontconfig"})
        EXPECT_FALSE(text.contains(library)) << library;
    readelf.start("readelf", {"-d", stagedProgram("tessick")});
    ASSERT_TRUE(readelf.waitForFinished(10000));
    EXPECT_FALSE(readelf.readAllStandardOutput().contains("libQt6")) << "the front end loads the toolkit";
}

// A library of one C file that includes a header, built by the installed tool chain.
struct NoOpTest : TessickTest
{
    const QStringList args{"s.vzp", "-config", "Debug"};

    void writeProject(const QByteArray &extra = "")
    {
        write("s.vzp", "<!DOCTYPE Kestrun_Project_File>\n"
                       "<solution Name=\"S\" version=\"1\">\n"
                       "  <configuration Name=\"Debug\"/>\n"
                       "  <project Name=\"Lib\">\n"
                       "    <configuration Name=\"Common\" project_type=\"Library\" arm_core_type=\"ARM7TDMI\"" + extra + "/>\n"
                       "    <file file_name=\"a.c\"/>\n"
                       "  </project>\n"
                       "</solution>\n");
    }
    void SetUp() override
    {
        write("inc.h", "#define A 1\n");
        write("a.c", "#include \"inc.h\"\nint a(void) { return A; }\n");
        writeProject();
        settle();
    }
    // A file changed within the last tick of the file system's clock cannot vouch for itself, so a
    // no-op build that soon after a change leaves no record; nor does a build that began within a
    // tick of a change to what it reads before it builds (the solution, the settings). A user's
    // project is older.
    static void settle() { QThread::msleep(150); }
    // The record file's identity and time; empty when there is none. One command line, one record.
    QString record() const
    {
        const QStringList names = QDir(dir.filePath("cache/tessick")).entryList(QDir::Files);
        if (names.size() != 1)
            return names.isEmpty() ? QString() : "several records: " + names.join(' ');
        struct stat st;
        if (::stat(QFile::encodeName(dir.filePath("cache/tessick/" + names[0])).constData(), &st) != 0)
            return QString();
        return QString("%1 %2.%3").arg(st.st_ino).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    }
    static QString time(const QString &path)
    {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return QString();
        return QString("%1.%2").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    }
    // The same length and modification time: only the change time tells.
    void rewriteInPlace(const QString &name, const QByteArray &from, const QByteArray &to)
    {
        ASSERT_EQ(from.size(), to.size());
        struct stat before;
        ASSERT_EQ(::stat(QFile::encodeName(path(name)).constData(), &before), 0);
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        ASSERT_TRUE(text.contains(from)) << name.toStdString() << ": " << text.toStdString();
        text.replace(from, to);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(text), text.size());
        f.close();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(name)).constData(), times, 0), 0);
    }
    struct NoOp
    {
        ToolRun run;
        bool repeated = false;   // the front end answered from the record: tessick-full did not run
        bool built = false;      // the object or the library was made again
    };
    NoOp build(const QStringList &env = {})
    {
        const QString before = record();
        const QString object = time(path("Debug/a.o")), library = time(path("Debug/Lib.a"));
        NoOp r;
        r.run = tessick(args, env);
        r.repeated = !before.isEmpty() && record() == before;
        r.built = time(path("Debug/a.o")) != object || time(path("Debug/Lib.a")) != library;
        return r;
    }
};

// A no-op build prints what it printed before and ends with 0 whether tessick-full ran or the front
// end answered from the record; any change to what the build reads goes to tessick-full, which
// decides as it always does.
TEST_F(NoOpTest, RepeatedFromTheRecordUntilAnInputChanges)
{
    NoOp r = build();
    ASSERT_EQ(r.run.exitCode, 0) << r.run.out.toStdString() << r.run.err.toStdString();
    ASSERT_TRUE(r.built);
    ASSERT_NE(record(), "") << "a build that ran commands leaves the record of the no-op build after it";
    const NoOp first = build();
    ASSERT_EQ(first.run.exitCode, 0) << first.run.err.toStdString();
    EXPECT_EQ(first.run.out, "  Building Lib in configuration Debug\n");
    EXPECT_TRUE(first.repeated);
    EXPECT_FALSE(first.built);
    EXPECT_EQ(first.run.err, "");

    const QString settings = dir.filePath("config/Tellwyn Associates Limited/Kestrun for ARM.ini");
    // leavesRecord: the build right after the change leaves the record the next one is repeated
    // from (it ran commands, and the change was not to what it read before it built). After a change
    // to the solution or the settings it leaves one only when it began a tick or more after the
    // change, which a loaded machine may or may not give it.
    struct Change
    {
        const char *what;
        std::function<void()> make;
        bool rebuilds;
        bool leavesRecord;
        QStringList env;
    } changes[] = {
        {"a touched header", [&] { write("inc.h", "#define A 1\n"); }, true, true, {}},
        {"an option in the solution", [&] { writeProject(" gcc_optimization_level=\"Level 1\""); }, true, false, {}},
        {"an environment variable", [] {}, false, false, {"TESSICK_TEST_VARIABLE=1"}},
        {"a setting", [&] {
             QSettings store(settings, QSettings::IniFormat);
             store.setValue("/Tellwyn Associates Limited/Kestrun for ARM/ARM/Build/Generate 1 5 Command Line", "Yes");
         }, true, false, {}},
        {"a removed output", [&] { QFile::remove(path("Debug/Lib.a")); }, true, true, {}},
        {"a removed command record", [&] { QFile::remove(path("Debug/a.o.cmdline")); }, true, true, {}},
        {"a changed source", [&] { write("a.c", "#include \"inc.h\"\nint a(void) { return A + 1; }\n"); }, true, true, {}},
    };
    for (const Change &c : changes) {
        c.make();
        r = build(c.env);
        EXPECT_EQ(r.run.exitCode, 0) << c.what << r.run.err.toStdString();
        EXPECT_FALSE(r.repeated) << c.what;
        EXPECT_EQ(r.built, c.rebuilds) << c.what << r.run.out.toStdString();
        if (!c.rebuilds) {
            EXPECT_EQ(r.run.out, first.run.out) << c.what;
        }
        // Back to a record, and from it again.
        if (!c.leavesRecord) {
            const bool left = c.env.isEmpty() && !record().isEmpty();
            settle();
            const NoOp again = build();
            EXPECT_EQ(again.repeated, left) << c.what;
            EXPECT_FALSE(again.built) << c.what;
        }
        r = build();
        EXPECT_TRUE(r.repeated) << c.what;
        EXPECT_FALSE(r.built) << c.what;
        EXPECT_EQ(r.run.out, first.run.out) << c.what;
    }

    // The record keeps the environment as a digest: a variable's value is nowhere in it, and it
    // still tells one value from another.
    const QStringList secret = {"TESSICK_TEST_TOKEN=s3cr3t-value"};
    settle();
    build(secret);
    ASSERT_TRUE(build(secret).repeated);
    {
        const QStringList names = QDir(dir.filePath("cache/tessick")).entryList(QDir::Files);
        ASSERT_EQ(names.size(), 1);
        QFile file(dir.filePath("cache/tessick/" + names[0]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_FALSE(text.contains("s3cr3t-value"));
        EXPECT_FALSE(text.contains("TESSICK_TEST_TOKEN"));
    }
    EXPECT_FALSE(build({"TESSICK_TEST_TOKEN=s3cr3t-valuf"}).repeated);
    // The shell's `_` names whatever started the run (a wrapper such as env): not part of the build.
    EXPECT_TRUE(build({"TESSICK_TEST_TOKEN=s3cr3t-valuf", "_=/usr/bin/env"}).repeated);

    // What writes or runs leaves no record, so it is never answered from one. (-show that finds
    // nothing to do is a no-op like any other.)
    settle();
    QDir(dir.filePath("cache")).removeRecursively();
    for (const QStringList &more : {QStringList{"-rebuild"}, QStringList{"-D", "X=1"}}) {
        for (int i = 0; i < 2; ++i) {
            const ToolRun run = tessick(args + more);
            EXPECT_EQ(run.exitCode, 0) << more.join(' ').toStdString();
        }
    }
    EXPECT_EQ(QDir(dir.filePath("cache/tessick")).entryList(QDir::Files).join(' '), "");
}

// A build that ran its commands and succeeded checks again, as a no-op build would, and leaves the
// record the next no-op build is repeated from at once. A change made right after it, within the
// same tick of the file system's clock as the build's last writes, still goes to tessick-full;
// a failed build leaves no record and takes away the one before.
TEST_F(NoOpTest, BuildThatRanCommandsLeavesTheRecordOfTheNextNoOp)
{
    struct Change
    {
        const char *what;
        std::function<void()> make;
        bool rebuilds;
    } changes[] = {
        {"a command record rewritten to the same size and modification time",
         [&] { rewriteInPlace("Debug/a.o.cmdline", "-fno-builtin", "-fno-builtiN"); }, true},
        {"a header rewritten to the same size and modification time", [&] { rewriteInPlace("inc.h", "1", "2"); }, false},
        {"a removed object", [&] { QFile::remove(path("Debug/a.o")); }, true},
    };
    for (const Change &c : changes) {
        write("a.c", QByteArray("#include \"inc.h\"\nint a(void) { return A; } /* ") + c.what + " */\n");
        NoOp r = build();
        ASSERT_EQ(r.run.exitCode, 0) << c.what << r.run.err.toStdString();
        ASSERT_TRUE(r.built) << c.what;
        ASSERT_NE(record(), "") << c.what;
        c.make();
        r = build();
        EXPECT_EQ(r.run.exitCode, 0) << c.what << r.run.err.toStdString();
        EXPECT_FALSE(r.repeated) << c.what;
        EXPECT_EQ(r.built, c.rebuilds) << c.what;
    }
    NoOp r = build();
    ASSERT_TRUE(r.repeated);
    EXPECT_EQ(r.run.out, "  Building Lib in configuration Debug\n");

    write("a.c", "int a(void) { return }\n");
    r = build();
    EXPECT_EQ(r.run.exitCode, 1);
    EXPECT_EQ(record(), "") << "a failed build leaves a record";
}

// tessick-full answers the build files it read last time (dependency files, command records) from
// its store after a stat, and only while each is as it was: one rewritten in place to the same
// length and modification time is read again, and a damaged or missing store decides nothing.
TEST_F(NoOpTest, StoredBuildFilesAnswerOnlyWhileUnchanged)
{
    ASSERT_EQ(build().run.exitCode, 0);
    settle();
    const auto full = [&](const QString &program = stagedProgram("tessick-full"), const QStringList &front = {}) {
        const QString object = time(path("Debug/a.o")), library = time(path("Debug/Lib.a"));
        NoOp r;
        r.run = runTool(program, front + args, dir.path(),
                        {"XDG_CONFIG_HOME=" + dir.filePath("config"), "XDG_CACHE_HOME=" + dir.filePath("cache"),
                         "ASAN_OPTIONS=detect_leaks=0"});
        r.built = time(path("Debug/a.o")) != object || time(path("Debug/Lib.a")) != library;
        return r;
    };
    const NoOp first = full();
    ASSERT_EQ(first.run.exitCode, 0) << first.run.err.toStdString();
    ASSERT_FALSE(first.built);
    const QStringList stores = QDir(dir.filePath("cache/tessick/files")).entryList(QDir::Files);
    ASSERT_EQ(stores.size(), 1);
    const QString store = dir.filePath("cache/tessick/files/" + stores[0]);

    // With the store in place the files are asked about, not read.
    const QString strace = QStandardPaths::findExecutable("strace");
    if (!strace.isEmpty()) {
        const NoOp traced = full(strace, {"-qq", "-e", "trace=open,openat", "-o", path("trace"), stagedProgram("tessick-full")});
        ASSERT_EQ(traced.run.exitCode, 0) << traced.run.err.toStdString();
        QFile trace(path("trace"));
        ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
        const QByteArray opened = trace.readAll();
        EXPECT_FALSE(opened.contains("Debug/a.d\"")) << opened.toStdString();
        EXPECT_FALSE(opened.contains("Debug/a.o.cmdline\"")) << opened.toStdString();
    }

    struct Case
    {
        const char *what;
        std::function<void()> make;
        bool rebuilds;
    } cases[] = {
        {"a cut short store", [&] { QFile::resize(store, QFileInfo(store).size() / 2); }, false},
        {"a store whose copy of the dependency file names another header", [&] {
             QFile f(store);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             QByteArray text = f.readAll();
             f.close();
             const qsizetype at = text.indexOf("inc.h");
             ASSERT_GE(at, 0);
             text[at + 4] = 'x';
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(text);
         }, false},
        {"no store", [&] { QFile::remove(store); }, false},
        {"a dependency file naming a missing header", [&] { rewriteInPlace("Debug/a.d", "inc.h", "inc.x"); }, true},
        {"a changed command record", [&] { rewriteInPlace("Debug/a.o.cmdline", "-fno-builtin", "-fno-builtiN"); }, true},
    };
    for (const Case &c : cases) {
        c.make();
        const NoOp r = full();
        EXPECT_EQ(r.run.exitCode, 0) << c.what << r.run.err.toStdString();
        EXPECT_EQ(r.built, c.rebuilds) << c.what << r.run.out.toStdString();
        if (!c.rebuilds) {
            EXPECT_EQ(r.run.out, first.run.out) << c.what;
        }
        // The files as they are now, kept again.
        settle();
        EXPECT_FALSE(full().built) << c.what;
    }
}

// Every file tessick-full asks the system about in a no-op build is in its record, as strace sees
// the questions, and in the record the check after a build that ran commands left (after an edit
// of a source): in a library and in the staged sample, whose build stages board files with
// vostra and orvith and links with generated linker scripts.
TEST_F(NoOpTest, RecordNamesEveryFileTheBuildAsksAbout)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        KESTRUN_MISSING_TOOL() << "strace is not installed";
    ASSERT_TRUE(copyTree(QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello"), path("Hello")));
    settle();
    struct Case
    {
        QString folder;
        QStringList args;
        QString source;
    } cases[] = {{dir.path(), args, path("a.c")},
                 {path("Hello"), {"Hello.vzp", "-config", "ARM7TDMI Debug"}, path("Hello/src/main.c")}};
    // The files named in the one record there is.
    const auto recordedFiles = [&](const QString &folder) {
        QSet<QString> recorded;
        const QStringList records = QDir(dir.filePath("cache/tessick")).entryList(QDir::Files);
        EXPECT_EQ(records.size(), 1) << folder.toStdString() << ": the build left no record";
        QFile file(dir.filePath("cache/tessick/" + records.value(0)));
        if (!file.open(QIODevice::ReadOnly))
            return recorded;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].startsWith("file "))
                recorded << QString::fromUtf8(lines[++i]);
        return recorded;
    };
    for (const Case &c : cases) {
        const QStringList env{"XDG_CONFIG_HOME=" + dir.filePath("config"), "XDG_CACHE_HOME=" + dir.filePath("cache")};
        ToolRun run = runTool(stagedProgram("tessick"), c.args, c.folder, env);
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        // The record the build's check left, and the one of a no-op build by the full program.
        settle();
        QDir(dir.filePath("cache")).removeRecursively();
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(c.source).constData(), nullptr, 0), 0);
        run = runTool(stagedProgram("tessick"), c.args, c.folder, env);
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        ASSERT_TRUE(run.out.contains("Compiling")) << run.out.toStdString();
        const QSet<QString> checked = recordedFiles(c.folder);
        settle();
        QDir(dir.filePath("cache")).removeRecursively();
        // The leak checker of a sanitizer build does not run under a tracer.
        run = runTool(strace, QStringList{"-f", "-qq", "-e", "trace=%file", "-o", path("trace"),
                                          stagedProgram("tessick-full")} + c.args, c.folder,
                      env + QStringList{"ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QSet<QString> recorded = recordedFiles(c.folder);
        QFile trace(path("trace"));
        ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
        const QRegularExpression question(R"re(^\d+\s+\w+\((?:AT_FDCWD, )?"([^"]+)")re");
        // The loader's search for the libraries (the record holds the ones it loaded).
        const QRegularExpression loaderSearch(R"re((\.so(\.\d+)*|/glibc-hwcaps/[^/]+|/tls|/x86_64)$)re");
        QStringList missing;
        for (const QString &line : QString::fromUtf8(trace.readAll()).split('\n')) {
            const QRegularExpressionMatch m = question.match(line);
            if (!m.hasMatch())
                continue;
            const QString asked = m.captured(1);
            if (loaderSearch.match(asked).hasMatch() || asked.startsWith("/proc/") || asked.startsWith("/sys/")
                || asked.startsWith("/dev/") || asked == dir.filePath("cache") || asked.startsWith(dir.filePath("cache") + "/")
                || asked == stagedProgram("tessick-full"))
                continue;
            // The folders on the way to a recorded path, which resolving it reads.
            for (const auto &[which, files] : {std::pair{"no-op", &recorded}, std::pair{"check", &checked}}) {
                bool onTheWay = files->contains(asked);
                for (const QString &r : *files)
                    onTheWay = onTheWay || r.startsWith(asked + "/");
                if (!onTheWay)
                    missing << QString(which) + ": " + line;
            }
        }
        EXPECT_TRUE(missing.isEmpty()) << c.folder.toStdString() << ":\n" << missing.join('\n').toStdString();
    }
}

} // namespace
