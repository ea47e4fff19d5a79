#include "tools/testsupport/RunTool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    ToolRun tessick(const QStringList &args)
    {
        return runTool(stagedProgram("tessick"), args, dir.path(), {"XDG_CONFIG_HOME=" + dir.filePath("config")});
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

// A console build loads Qt's core and XML libraries only: no GUI library and nothing it pulls in.
TEST_F(TessickTest, LoadsNoGuiLibrary)
{
    QProcess readelf;
    readelf.start("readelf", {"-d", stagedProgram("tessick")});
    ASSERT_TRUE(readelf.waitForFinished(10000));
    const QString text = QString::fromUtf8(readelf.readAllStandardOutput());
    ASSERT_TRUE(text.contains("libQt6Core.so")) << text.toStdString();
    for (const char *library : {"libQt6Gui", "libQt6Widgets", "libQt6DBus", "libEGL", "libX11", "libfontconfig"})
        EXPECT_FALSE(text.contains(library)) << library;
}

} // namespace
