// The IDE's builder, the built-in commands, the diagnostic parser and the build flow's faults.
#include "BuildTestSupport.h"

#include "build/ExportBuilder.h"
#include "build/JobQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QTimer>

namespace {

// The folder is declared before the session and so outlives it: files are still in place while the
// solution is being closed.
struct Fixture : ::testing::Test
{
    QTemporaryDir dir;
    BuildSession s;
    QString path(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
};

using BuilderFaults = Fixture;

// A tool that writes half its output and then dies or hangs must leave no output behind.
TEST_F(BuilderFaults, CrashAndCancelRemoveHalfWrittenOutputs)
{
    const QString out = path("out/obj.o");
    const QString tmp = path("out/obj.tmp");
    // The script writes both files before it sends SIGSEGV to its own shell, so the builder has a
    // listed output and an intermediate file to clear away.
    writeText(path("crash.sh"), "printf half > \"$1\"; printf x > \"$2\"; kill -SEGV $$\n");
    // exec puts sleep in the shell's place, so the process the builder started is the one that
    // hangs, and ending it leaves no child behind.
    writeText(path("hang.sh"), "printf half > \"$1\"; echo started; exec sleep 30\n");

    // The builder isn't handed the session's build system, yet the failure is expected to show in
    // s.build->failed.
    VeskWindowBuilder crash;
    crash.setWorkingDirectory(dir.path());
    crash.setOutputFiles({out});
    crash.setIntermediateFiles({tmp});
    crash.setCommandLine({QStringLiteral("/bin/sh"), path("crash.sh"), out, tmp});
    crash.execute();
    EXPECT_TRUE(s.build->failed);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(tmp));

    // The crash left the flag set; without this reset the later check would pass even if
    // cancelling didn't count as a failure.
    s.build->failed = false;
    VeskWindowBuilder hang;
    hang.setWorkingDirectory(dir.path());
    hang.setOutputFiles({out});
    hang.setCommandLine({QStringLiteral("/bin/sh"), path("hang.sh"), out});
    // The timer can fire only if execute() handles events while it waits for the tool. The 300 ms
    // give the script time to write its half output first; without the cancel the step would last
    // the full 30 seconds.
    QTimer::singleShot(300, [] { cancelBuild(); });
    hang.execute();
    // Cancelling sets both flags, so code that looks at failed alone stops as well.
    EXPECT_TRUE(s.build->cancelled);
    EXPECT_TRUE(s.build->failed);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(BuilderFaults, ToolOutputReachesLogAndFailureRemovesOutputs)
{
    // Both outputs exist before the step and the command never touches them. They must go all the
    // same: after a failure the builder removes what is listed as output, whoever wrote it.
    writeText(path("a.o"), "x");
    writeText(path("b.o"), "x");
    VeskWindowBuilder b;
    b.beginElement(nullptr, QStringLiteral("Compiling x"), false);
    b.setWorkingDirectory(dir.path());
    b.setOutputFiles({path("a.o"), path("b.o")});
    // One command writes to both output streams and then ends with status 3, so a single step
    // covers the log as well as the failure.
    b.setCommandLine({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                      QStringLiteral("echo out1; echo err1 >&2; echo out2; exit 3")});
    b.execute();
    b.endElement(nullptr);
    EXPECT_TRUE(s.build->failed);
    EXPECT_FALSE(QFileInfo::exists(path("a.o")));
    EXPECT_FALSE(QFileInfo::exists(path("b.o")));
    EXPECT_TRUE(s.log.output.contains(QStringLiteral("err1")));
    EXPECT_TRUE(s.log.output.contains(QStringLiteral("out2")));
    // The two files arrive as one list, so the window is told once and not once per file.
    EXPECT_EQ(s.window.outputs.size(), 1);

    s.build->failed = false;
    VeskWindowBuilder missing;
    // Here no process comes into being, so there is no exit status to judge. The step must still
    // fail, and the message names the program that was asked for.
    missing.setCommandLine({path("no-such-tool")});
    missing.execute();
    EXPECT_TRUE(s.build->failed);
    EXPECT_TRUE(s.log.errors.contains(QStringLiteral("Can't start process ") + path("no-such-tool")));
}

// The error field has three meanings: null asks for some message without fixing its wording, an
// empty string asks for success, and other text must match exactly.
struct BuiltinCase
{
    QStringList arguments;
    const char *error;
};

TEST_F(BuilderFaults, BuiltinCommandsReportTheirErrors)
{
    writeText(path("src.txt"), "data");
    const QString d = dir.path();
    // The rows share one folder and depend on their order. The first good cp creates copy.txt,
    // chmod makes it read-only, the next cp has to replace it in that state, and the last rm
    // deletes it. Relative names are looked up in the folder passed to the call, not in the
    // current one.
    const BuiltinCase cases[] = {
        {{"cp"}, "cp: missing operand"},
        {{"cp", "src.txt"}, "cp: missing destination file operand after 'src.txt'"},
        {{"chmod", "+w"}, "chmod: missing operand"},
        {{"rm"}, "rm: missing operand"},
        {{"rm", "gone.txt"}, nullptr},
        {{"cp", "nothing.txt", "x.txt"}, nullptr},
        {{"cp", "src.txt", "copy.txt"}, ""},
        {{"chmod", "-w", "copy.txt"}, ""},
        {{"cp", "src.txt", "copy.txt"}, ""},   // replaces the read-only copy
        {{"rm", "copy.txt"}, ""},
    };
    for (const BuiltinCase &c : cases) {
        QStringList arguments = c.arguments;
        // Declared inside the loop, so a message from an earlier row can't make a later one pass
        // or fail.
        QString error;
        // The result says whether the command is a built-in one, not whether it worked. Rows that
        // fail also return true, and their failure is found in the error text alone.
        EXPECT_TRUE(BuildSystem::runInternalCommand(d, arguments, error)) << c.arguments.join(' ').toStdString();
        if (!c.error)
            EXPECT_FALSE(error.isEmpty()) << c.arguments.join(' ').toStdString();
        else
            EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
    QString error;
    QStringList rm{QStringLiteral("rm"), QStringLiteral("gone.txt")};
    BuildSystem::runInternalCommand(d, rm, error);
    // The message gives the full path, made of the working folder and the relative argument.
    EXPECT_EQ(error, QStringLiteral("rm failed: can't remove \"%1/gone.txt\" writable").arg(d));

    // For a command that isn't built in the call returns false and changes the list in place: the
    // bare name becomes a path ending in /bin/orvith, ready to be started as a process. That is
    // why the list is a variable here.
    QStringList tool{QStringLiteral("orvith"), QStringLiteral("x")};
    EXPECT_FALSE(BuildSystem::runInternalCommand(d, tool, error));
    EXPECT_TRUE(tool.first().endsWith(QLatin1String("/bin/orvith")));

    // Through the builder a failed built-in command fails the step.
    s.build->failed = false;
    VeskWindowBuilder b;
    b.setWorkingDirectory(d);
    b.setCommandLine({QStringLiteral("cp")});
    b.execute();
    EXPECT_TRUE(s.build->failed);
    EXPECT_TRUE(s.log.errors.contains(QStringLiteral("cp: missing operand")));
}

TEST_F(BuilderFaults, CyclicProjectDependenciesFailTheBuild)
{
    ProjectSystem &ps = *s.system;
    std::unique_ptr<ProjectElement> owner(ps.newSolution(QStringLiteral("S"), dir.path()));
    ProjectElement *solution = owner.get();
    ProjectElement *a = ps.newProject(solution, QStringLiteral("A"), dir.path(), QStringLiteral("Library"));
    ProjectElement *b = ps.newProject(solution, QStringLiteral("B"), dir.path(), QStringLiteral("Library"));
    // A needs B and B needs A, so neither can be built first.
    ps.setPropertyValue(a, QStringLiteral("project_dependencies"), QStringLiteral("Common"), QStringLiteral("B"));
    ps.setPropertyValue(b, QStringLiteral("project_dependencies"), QStringLiteral("Common"), QStringLiteral("A"));
    ASSERT_TRUE(ps.writeSolution(solution));
    // The solution is written and opened again, so the dependencies come from the file. From here
    // on the pointer means the project system's own root, while owner still holds the elements
    // created above.
    ps.openSolution(solution->absoluteFilePath());
    solution = ps.root();
    CountingBuilder builder;
    EXPECT_EQ(s.build->build(solution, QStringLiteral("Debug"), &builder, 0, true, false), BuildResultFailed);
    // Must be fatal, because first() on an empty list is not allowed.
    ASSERT_FALSE(s.log.errors.isEmpty());
    // Only the start is compared, which leaves the order of the names in the cycle open.
    EXPECT_TRUE(s.log.errors.first().startsWith(QStringLiteral("Cyclic project dependencies: ")));
}

TEST_F(BuilderFaults, RelativeMemoryMapIsFoundInTheProjectFolder)
{
    ProjectSystem &ps = *s.system;
    std::unique_ptr<ProjectElement> owner(ps.newSolution(QStringLiteral("S"), dir.path()));
    ProjectElement *solution = owner.get();
    // The project lies one folder below the solution, so a path resolved against the wrong one of
    // the two would be noticed.
    ProjectElement *p = ps.newProject(solution, QStringLiteral("P"), dir.path() + QStringLiteral("/p"),
                                      QStringLiteral("Executable"));
    ps.setPropertyValue(p, QStringLiteral("linker_memory_map_file"), QStringLiteral("Common"),
                        QStringLiteral("map.xml"));
    writeText(QDir::currentPath() + QStringLiteral("/map.xml.probe"), "");   // current folder is not used
    QString out;
    // With the file missing the call returns false. Once p/map.xml exists the same call returns
    // true and yields the absolute path, so the earlier miss is not remembered.
    EXPECT_FALSE(s.build->getMemoryMapFile(p, QStringLiteral("Debug"), out));
    writeText(dir.path() + QStringLiteral("/p/map.xml"), "<x/>");
    EXPECT_TRUE(s.build->getMemoryMapFile(p, QStringLiteral("Debug"), out));
    EXPECT_EQ(out, dir.path() + QStringLiteral("/p/map.xml"));
    QFile::remove(QDir::currentPath() + QStringLiteral("/map.xml.probe"));

    // The name comes with a file already created in the project's configuration folder. That
    // reserves it, and the second call below has to give a different one.
    const QString tmp = s.build->temporaryFileName(p, QStringLiteral("Debug"));
    EXPECT_TRUE(tmp.startsWith(dir.path() + QStringLiteral("/p/Debug/")));
    EXPECT_TRUE(QFileInfo(tmp).isFile());
    EXPECT_NE(tmp, s.build->temporaryFileName(p, QStringLiteral("Debug")));
}

TEST(CommandLines, SplitJoinAndDependencies)
{
    // Quotes hold an argument together and are dropped from it: the blank in "a b" doesn't split,
    // and three arguments come out.
    EXPECT_EQ(StandardBuildSystem::splitCommandLine(QStringLiteral("cp \"a b\" c")),
              (QStringList{QStringLiteral("cp"), QStringLiteral("a b"), QStringLiteral("c")}));
    // Only the argument with a blank gets quotes; cc1 and -o stay as they are.
    EXPECT_EQ(BuildSystem::joinCommandLine({QStringLiteral("cc1"), QStringLiteral("-o"), QStringLiteral("D:/My Files/a.s")}),
              QStringLiteral("cc1 -o \"D:/My Files/a.s\""));
    // Inside single quotes a shell has no escape, so the quote in it's closes the string, adds an
    // escaped quote and opens a new string.
    EXPECT_EQ(BuildSystem::joinShellCommand({QStringLiteral("a b"), QStringLiteral("it's")}),
              QStringLiteral("'a b' 'it'\\''s'"));
    // What stands before the colon is the target and is dropped. The escaped blank becomes part of
    // inc dir/a.h, the backslash at the line end just continues the list, relative names get /p in
    // front, and /abs/b.h stays as it is.
    EXPECT_EQ(GCCBuildSystem::parseDependencies(QStringLiteral("/p"),
                  QStringLiteral("x.o: main.c inc\\ dir/a.h \\\n /abs/b.h\n")),
              (QStringList{QStringLiteral("/p/main.c"), QStringLiteral("/p/inc dir/a.h"), QStringLiteral("/abs/b.h")}));
    // Text without a colon names no target, so nothing in it is taken for a dependency.
    EXPECT_TRUE(GCCBuildSystem::parseDependencies(QStringLiteral("/p"), QStringLiteral("no colon")).isEmpty());
    // A continuation or a lone line feed inside a name joins its pieces; a backslash before
    // anything else stays; blanks in a row make no empty names.
    EXPECT_EQ(GCCBuildSystem::parseDependencies(QStringLiteral("/p"),
                  QStringLiteral("x.o:  a\\\nb.h c\nd.h e\\f.h \\ g.h\\  h.h   /abs/i\\ j.h")),
              (QStringList{QStringLiteral("/p/ab.h"), QStringLiteral("/p/cd.h"), QStringLiteral("/p/e\\f.h"),
                           QStringLiteral("/p/ g.h "), QStringLiteral("/p/h.h"), QStringLiteral("/abs/i j.h")}));
}

TEST(CommandLines, DependencyNamesAreSharedAndFilesLieBesideTheirObjects)
{
    // With a name set each name is kept once, whichever file names it.
    QSet<QString> names;
    // Both texts name inc/h.h and /abs/g.h, but with different line breaks, so sharing must depend
    // on the finished name and not on its place in the text.
    const QString first = QStringLiteral("a.o: a.c inc/h.h \\\n /abs/g.h\n");
    const QStringList a = GCCBuildSystem::parseDependencies(QStringLiteral("/p"), first, &names);
    const QStringList b = GCCBuildSystem::parseDependencies(QStringLiteral("/p"),
                                                            QStringLiteral("b.o: b.c inc/h.h /abs/g.h\n"), &names);
    // The name set may change where the strings are stored but not what they say.
    EXPECT_EQ(a, GCCBuildSystem::parseDependencies(QStringLiteral("/p"), first));
    EXPECT_EQ(b, (QStringList{QStringLiteral("/p/b.c"), QStringLiteral("/p/inc/h.h"), QStringLiteral("/abs/g.h")}));
    // Compares addresses, not text: the two lists must hold the same string buffer, which saves
    // memory when many objects include the same headers. The lists are const and read with at(),
    // so no string is detached by looking at it.
    EXPECT_EQ(a.at(1).constData(), b.at(1).constData());
    EXPECT_EQ(a.at(2).constData(), b.at(2).constData());
    // Two lists of three names with two in common leave 3 + 3 - 2 = 4.
    EXPECT_EQ(names.size(), 4);

    // The dependency file as the object's folder, absolute and clean, gives it.
    const QString here = QDir::currentPath();
    // The name is cut at its first dot, so f.x.o gives f.d and not f.x.d. Dots in a folder name
    // don't count, as .obj shows. For /f.o the folder is already "/", and the separator added
    // after it makes //f.d. Relative objects are resolved against the current folder.
    const struct
    {
        QString object;
        QString expected;
    } cases[] = {
        {QStringLiteral("/p/Debug/f.o"), QStringLiteral("/p/Debug/f.d")},
        {QStringLiteral("/p/Debug/f.x.o"), QStringLiteral("/p/Debug/f.d")},
        {QStringLiteral("/p/./Debug/f.o"), QStringLiteral("/p/Debug/f.d")},
        {QStringLiteral("/p//Debug/f.o"), QStringLiteral("/p/Debug/f.d")},
        {QStringLiteral("/p/Debug/../obj/f.o"), QStringLiteral("/p/obj/f.d")},
        {QStringLiteral("/p/.obj/f.o"), QStringLiteral("/p/.obj/f.d")},
        {QStringLiteral("/f.o"), QStringLiteral("//f.d")},
        {QStringLiteral("Debug/f.o"), here + QStringLiteral("/Debug/f.d")},
        {QStringLiteral("f.o"), here + QStringLiteral("/f.d")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GCCBuildSystem::dependencyFile(c.object), c.expected) << c.object.toStdString();
}

TEST(ExportBuilderScript, FoldersBuiltinsAndUnexportable)
{
    // execute() isn't called: the lines are gathered as the folder and the command are set.
    ExportBuilder e;
    e.setWorkingDirectory(QStringLiteral("/a"));
    e.setCommandLine({QStringLiteral("cp"), QStringLiteral("x y"), QStringLiteral("d/")});
    e.setWorkingDirectory(QStringLiteral("/a"));
    e.setCommandLine({QStringLiteral("orvith"), QStringLiteral("h")});
    e.setWorkingDirectory(QStringLiteral("/b"));
    e.setCommandLine({QStringLiteral("rm"), QStringLiteral("z")});
    // The second change to /a writes no cd, because the script is already there; /b needs one. The
    // slash after d is dropped, each argument is quoted, and cp and rm become shell commands with
    // -f. A command that can't be put into the script leaves an echo to standard error in its
    // place.
    EXPECT_EQ(e.lines, (QStringList{QStringLiteral("#!/bin/sh"), QStringLiteral("set -e"),
                                    QStringLiteral("cd '/a'"), QStringLiteral("cp -f 'x y' 'd'"),
                                    QStringLiteral("echo 'ERROR occured orvith not exportable' >&2"),
                                    QStringLiteral("cd '/b'"), QStringLiteral("rm -f 'z'")}));
}

// The parser's (file, line, level) set for GCC's text output equals what GCC reports as JSON.
TEST(GCCDiagnostics, MatchTheCompilersJsonReport)
{
    QTemporaryDir dir;
    // The source includes the header, so messages arise in two files. The header declares one name
    // with clashing linkage and type, which yields errors with notes that point at the earlier
    // declaration.
    writeText(dir.path() + QStringLiteral("/bad.c"),
              "#include \"bad.h\"\n"
              "int f(int x) { int unused; return x + y; }\n"
              "int g(void) { return (int)\"text\"; }\n"
              "void h(void) { undeclared(); }\n");
    writeText(dir.path() + QStringLiteral("/bad.h"), "static int twice;\nstatic int twice = 2;\nint twice;\nextern float twice;\n");
    // Both runs share these arguments and differ in the report format only. Source excerpts are
    // switched off, so the text holds messages and not quoted code.
    const QStringList base{QStringLiteral("-c"), QStringLiteral("-Wall"), QStringLiteral("-fno-diagnostics-show-caret"),
                           dir.path() + QStringLiteral("/bad.c"), QStringLiteral("-o"), QStringLiteral("/dev/null")};
    QProcess text;
    text.setWorkingDirectory(dir.path());
    text.start(QStringLiteral("arm-none-eabi-gcc"), base);
    // The compile is meant to fail, so its exit status isn't looked at. The wait also returns
    // false when the compiler can't be started, which ends the test here.
    ASSERT_TRUE(text.waitForFinished());
    QProcess json;
    json.setWorkingDirectory(dir.path());
    json.start(QStringLiteral("arm-none-eabi-gcc"), QStringList{QStringLiteral("-fdiagnostics-format=json")} + base);
    ASSERT_TRUE(json.waitForFinished());

    QSet<QString> parsed;
    GCCDiagnosticParser parser;
    for (const QByteArray &line : text.readAllStandardError().split('\n')) {
        DiagnosticData d;
        // Lines that merely give context carry no level or no line number and are left out, since
        // the JSON report has no entry of its own for them.
        if (parser.parse(dir.path(), QString::fromUtf8(line), d) && d.level > 0 && d.line > 0)
            parsed << QStringLiteral("%1:%2:%3").arg(QFileInfo(d.path.path()).fileName()).arg(d.line).arg(d.level);
    }
    QSet<QString> expected;
    // The lambda calls itself for nested entries, so it needs a named std::function and can't be a
    // plain auto variable.
    const std::function<void(const QJsonArray &)> collect = [&](const QJsonArray &list) {
        for (const QJsonValue &v : list) {
            const QJsonObject o = v.toObject();
            const QString kind = o.value(QStringLiteral("kind")).toString();
            // Puts the compiler's kinds on the parser's scale: error is 4, warning 3, and the
            // rest, such as a note, 2.
            const int level = kind == QLatin1String("error") ? 4 : kind == QLatin1String("warning") ? 3 : 2;
            // An entry may have several locations; the first one's caret is the position that the
            // text output prints.
            const QJsonObject caret = o.value(QStringLiteral("locations")).toArray().first().toObject()
                                          .value(QStringLiteral("caret")).toObject();
            expected << QStringLiteral("%1:%2:%3").arg(QFileInfo(caret.value(QStringLiteral("file")).toString()).fileName())
                            .arg(caret.value(QStringLiteral("line")).toInt()).arg(level);
            // Notes hang below the message they explain, while the text output lists them one
            // after the other.
            collect(o.value(QStringLiteral("children")).toArray());
        }
    };
    collect(QJsonDocument::fromJson(json.readAllStandardError()).array());
    // Two empty sets would be equal, so a compiler that reported nothing must not count as a
    // match.
    EXPECT_GE(expected.size(), 4);
    // Sets ignore order and repeats, so only the positions and levels have to agree.
    EXPECT_EQ(parsed, expected);
}

TEST(GCCDiagnostics, LinesWithoutPositions)
{
    GCCDiagnosticParser parser;
    DiagnosticData d;
    EXPECT_FALSE(parser.parse(QStringLiteral("/"), QStringLiteral("plain words"), d));
    EXPECT_EQ(d.level, 0);
    DiagnosticData u;
    // A linker line has no word such as error in it, yet it is rated 4 and its number after the
    // object name is taken as the line.
    EXPECT_TRUE(parser.parse(QStringLiteral("/"), QStringLiteral("/x/a.o:12: undefined reference to `f'"), u));
    EXPECT_EQ(u.level, 4);
    EXPECT_EQ(u.line, 12);
    DiagnosticData n;
    // A line number without a column is not taken as a position: the message is recognised and its
    // text cut out, but line stays at -1.
    EXPECT_TRUE(parser.parse(QStringLiteral("/"), QStringLiteral("main.c:3: error: bad"), n));
    EXPECT_EQ(n.line, -1);
    EXPECT_EQ(n.text, QStringLiteral("bad"));
}

// Joins the pieces into one string, so a search finds a line even if it was delivered in parts.
struct TextLog : TextLogOutput
{
    QString text;
    void append(const QString &t) override { text += t; }
};

TEST(JobQueueRun, RunsJobsInOrderAndReportsEach)
{
    TextLog log;
    JobQueue queue(nullptr, &log, false);
    QList<int> done;
    int all = 0;
    QObject::connect(&queue, &JobQueue::jobDone, [&](int s) { done << s; });
    QObject::connect(&queue, &JobQueue::allJobsDone, [&] { ++all; });
    // The first field is put before the job's output, so "one " and "hi" appear as "one hi". This
    // job ends with status 2 and the next can't start, which is reported as 1; neither failure
    // stops the queue.
    queue.addJob({QStringLiteral("one "), QDir::tempPath(), {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo hi; exit 2")}, {}});
    queue.addJob({QStringLiteral("two "), QDir::tempPath(), {QStringLiteral("/no/such/program")}, {}});
    queue.start();
    // The jobs' events arrive through the event loop, which nothing else runs here. The limit of
    // 1000 rounds, each at least 5 ms long, ends the test after some seconds if the last signal
    // never comes.
    for (int i = 0; i < 1000 && all == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    EXPECT_EQ(all, 1);
    EXPECT_EQ(done, (QList<int>{2, 1}));
    EXPECT_TRUE(log.text.contains(QStringLiteral("one hi\n")));
    EXPECT_TRUE(log.text.contains(QStringLiteral("Can't start process /no/such/program")));
}

} // namespace

namespace {

TEST(JobQueueRun, KillEndsTheRunningJobAndEmptiesTheQueue)
{
    TextLog log;
    JobQueue queue(nullptr, &log, false);
    QList<int> done;
    int all = 0;
    QObject::connect(&queue, &JobQueue::jobDone, [&](int s) { done << s; });
    QObject::connect(&queue, &JobQueue::allJobsDone, [&] { ++all; });
    // The word goes to standard error, which shows that this stream is logged too. Because of
    // exec, the process to be killed is the sleep itself and not a shell waiting for it.
    queue.addJob({QStringLiteral("long "), QDir::tempPath(),
                  {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo begun >&2; exec sleep 30")}, {}});
    queue.addJob({QStringLiteral("never "), QDir::tempPath(), {QStringLiteral("/bin/true")}, {}});
    queue.start();
    EXPECT_TRUE(queue.isRunning());
    // Killing must meet a job that is really running, so the test waits until its output has
    // arrived.
    for (int i = 0; i < 1000 && !log.text.contains(QStringLiteral("begun")); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    queue.kill();
    // The end of the killed process is also reported through events, so kill() alone doesn't
    // complete the run.
    for (int i = 0; i < 1000 && all == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    EXPECT_EQ(all, 1);
    // One report for two jobs: the killed one counts as done, and the waiting one was dropped
    // without being started or reported.
    EXPECT_EQ(done.size(), 1);
    // value(0) gives 0 for an empty list, so a missing report fails this check and doesn't crash
    // the test.
    EXPECT_NE(done.value(0), 0);
    EXPECT_TRUE(log.text.contains(QStringLiteral("long begun\n"))) << log.text.toStdString();
    EXPECT_FALSE(log.text.contains(QStringLiteral("never")));
    EXPECT_FALSE(queue.isRunning());
}

} // namespace
