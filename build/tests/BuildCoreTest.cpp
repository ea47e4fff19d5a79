// Diagnostic lines, built-in commands and their script form, the file helpers and the job queue.
#include "BuildTestSupport.h"

#include "build/JobQueue.h"

#include "build/StagePackage.h"

#include "foundation/FileUtil.h"
#include "foundation/PackageArchive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

// Hands back a marker text when the file can't be opened, so a missing file never compares equal
// to an expected empty or short content and the failed check shows why.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

TEST(DiagnosticLines, PositionsLevelsAndTexts)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeText(d + QStringLiteral("/a.c"), "");
    writeText(d + QStringLiteral("/inc/a.h"), "");
    const QString a = d + QStringLiteral("/a.c");
    struct Case
    {
        QString line;
        bool recognised;
        // Empty means that the parser must leave the path empty, even where the line names a file,
        // as in the rows for gone.c and "../a.c".
        QString path;
        // -1 stands for no position.
        int lineNumber;
        // In these rows 4 goes with errors and with lines that carry no severity word but still
        // count as a failure, 3 with warnings, and 0 with context lines such as "In function" or
        // with lines not recognised.
        int level;
        QString text;
    };
    // Null and empty are different results here: the "In function" row expects null, the "In file
    // included from" row an empty but non-null text.
    const QString none; // text left null
    const Case cases[] = {
        {a + QStringLiteral(":12: error: bad thing"), true, a, 12, 4, QStringLiteral("bad thing")},
        {a + QStringLiteral(":7:3: warning: unused variable 'u' [-Wunused-variable]"), true, a, 7, 3,
         QStringLiteral("unused variable 'u' [-Wunused-variable]")},
        {a + QStringLiteral(":9:2: garbage at end"), true, a, 9, 4, QStringLiteral(" garbage at end")},
        {a + QStringLiteral(": In function 'f':"), true, a, -1, 0, none},
        {QStringLiteral("In file included from ") + d + QStringLiteral("/inc/a.h:3,"), true,
         d + QStringLiteral("/inc/a.h"), 3, 0, QStringLiteral("")},
        {QStringLiteral("./a.c:2: warning: w"), true, d + QStringLiteral("/./a.c"), 2, 3, QStringLiteral("w")},
        {d + QStringLiteral("/gone.c:4: error: x"), true, QString(), 4, 4, QStringLiteral("x")},
        {QStringLiteral("../a.c:3: error: e"), true, QString(), -1, 4, QStringLiteral("e")},
        {a + QStringLiteral("(12): error: e"), true, QString(), -1, 4, QStringLiteral("e")},
        {a + QStringLiteral(":5: undefined reference to `f'"), true, a, 5, 4,
         a + QStringLiteral(":5: undefined reference to `f'")},
        {QStringLiteral("ld: cannot open output file x.elf"), true, QString(), -1, 4,
         QStringLiteral("ld: cannot open output file x.elf")},
        {QStringLiteral("plain words"), false, QString(), -1, 0, none},
    };
    // One parser takes all rows in turn, so anything it carried over from one line to the next
    // would spoil a later row.
    GCCDiagnosticParser parser;
    for (const Case &c : cases) {
        DiagnosticData r;
        EXPECT_EQ(parser.parse(d, c.line, r), c.recognised) << c.line.toStdString();
        // Both sides go through Path, so a spelling such as "/./a.c" is compared in the form that
        // Path gives it.
        EXPECT_EQ(r.path.path(), c.path.isEmpty() ? QString() : Path(c.path).path()) << c.line.toStdString();
        EXPECT_EQ(r.line, c.lineNumber) << c.line.toStdString();
        EXPECT_EQ(r.column, -1) << c.line.toStdString();
        EXPECT_EQ(r.level, c.level) << c.line.toStdString();
        EXPECT_EQ(r.text, c.text) << c.line.toStdString();
        // QString's == treats null and empty as equal, so the check above can't tell them apart
        // and this one is needed.
        EXPECT_EQ(r.text.isNull(), c.text.isNull()) << c.line.toStdString();
    }
}

// runInternalCommand returns true when it has dealt with the command itself, even if that failed;
// a failure shows only in the error text. False leaves the command to be run as a program. The
// argument list can be changed by the call, which is why each one is a named variable.
TEST(BuiltinCommands, CopyChmodRemoveAndSuiteTools)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeText(d + QStringLiteral("/src.txt"), "new");
    writeText(d + QStringLiteral("/dst.txt"), "old");
    // Without the protection the copy below would prove nothing about read-only targets, so the
    // test stops here if it can't be set.
    ASSERT_TRUE(setFileWritable(d + QStringLiteral("/dst.txt"), false));
    QString error;
    QStringList cp{QStringLiteral("cp"), QStringLiteral("src.txt"), QStringLiteral("dst.txt")};
    EXPECT_TRUE(BuildSystem::runInternalCommand(d, cp, error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(bytesOf(d + QStringLiteral("/dst.txt")), QByteArray("new"));

    // Into a folder, over a protected file of the same name.
    QDir(d).mkdir(QStringLiteral("out"));
    writeText(d + QStringLiteral("/out/src.txt"), "old");
    ASSERT_TRUE(setFileWritable(d + QStringLiteral("/out/src.txt"), false));
    QStringList into{QStringLiteral("cp"), QStringLiteral("src.txt"), QStringLiteral("out")};
    EXPECT_TRUE(BuildSystem::runInternalCommand(d, into, error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(bytesOf(d + QStringLiteral("/out/src.txt")), QByteArray("new"));

    // Onto itself (an output folder of "."): the file stays.
    QStringList self{QStringLiteral("cp"), QStringLiteral("src.txt"), QStringLiteral("./src.txt")};
    // The two names differ as text but reach the same file. A copy that removed its target first
    // would destroy its own source, so the content is checked as well as the error.
    EXPECT_TRUE(BuildSystem::runInternalCommand(d, self, error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(bytesOf(d + QStringLiteral("/src.txt")), QByteArray("new"));

    QStringList missing{QStringLiteral("cp"), QStringLiteral("none.txt"), QStringLiteral("x.txt")};
    EXPECT_TRUE(BuildSystem::runInternalCommand(d, missing, error));
    // The single arg() call fills both places marked %1, and the message shows the names resolved
    // against the folder, not as they were passed.
    EXPECT_EQ(error, QStringLiteral("cp failed: can't copy \"%1/none.txt\" to \"%1/x.txt\"").arg(d));

    // Cleared before each further command so that a message left by the previous one can't be
    // mistaken for this one's.
    error.clear();
    QStringList rm{QStringLiteral("rm"), QStringLiteral("none.txt")};
    EXPECT_TRUE(BuildSystem::runInternalCommand(d, rm, error));
    EXPECT_EQ(error, QStringLiteral("rm failed: can't remove \"%1/none.txt\" writable").arg(d));

    error.clear();
    QStringList chmod{QStringLiteral("chmod"), QStringLiteral("-w"), QStringLiteral("none.txt")};
    EXPECT_TRUE(BuildSystem::runInternalCommand(d, chmod, error));
    EXPECT_EQ(error, QStringLiteral("chmod failed: can't make \"%1/none.txt\" writable").arg(d));

    error.clear();
    QStringList tool{QStringLiteral("orvith"), QStringLiteral("map.xml")};
    EXPECT_FALSE(BuildSystem::runInternalCommand(d, tool, error));
    // The name of a suite tool is replaced in place by its full path under the installation's bin
    // folder, the other arguments stay, and the result is still false because the tool has to be
    // started. The name "as" below gets no such treatment.
    EXPECT_EQ(tool, (QStringList{installDir() + QStringLiteral("/bin/orvith"), QStringLiteral("map.xml")}));
    QStringList other{QStringLiteral("as"), QStringLiteral("x.s")};
    EXPECT_FALSE(BuildSystem::runInternalCommand(d, other, error));
    EXPECT_EQ(other.first(), QStringLiteral("as"));
    EXPECT_EQ(error, QString());
}

// exportCommand turns a built-in command into shell text. Handled with an empty text differs from
// not handled: "vostra" and "orvith" give true and nothing to write, "as" gives false. "chmod" is
// also false here, although runInternalCommand accepts it.
TEST(BuiltinCommands, ScriptForms)
{
    struct Case
    {
        QStringList arguments;
        bool handled;
        QString out;
    };
    // Names are put in single quotes. An apostrophe closes the quotes, is written escaped and
    // opens them again, so it's becomes 'it'\''s'. The trailing slash of "c/" is dropped.
    const Case cases[] = {
        {{QStringLiteral("cp"), QStringLiteral("a/b.o"), QStringLiteral("c/")}, true, QStringLiteral("cp -f 'a/b.o' 'c'")},
        {{QStringLiteral("rm"), QStringLiteral("it's")}, true, QStringLiteral("rm -f 'it'\\''s'")},
        {{QStringLiteral("vostra"), QStringLiteral("x")}, true, QString()},
        {{QStringLiteral("orvith"), QStringLiteral("x")}, true, QString()},
        {{QStringLiteral("chmod"), QStringLiteral("-w"), QStringLiteral("x")}, false, QString()},
        {{QStringLiteral("as"), QStringLiteral("x")}, false, QString()},
    };
    for (const Case &c : cases) {
        // Starts with text so that a handled command with nothing to write must really empty it.
        // For commands not handled the content is left unchecked.
        QString out = QStringLiteral("stale");
        EXPECT_EQ(BuildSystem::exportCommand(QString(), c.arguments, out), c.handled) << c.arguments.join(' ').toStdString();
        if (c.handled) {
            EXPECT_EQ(out, c.out) << c.arguments.join(' ').toStdString();
        }
    }
}

TEST(BuildFileHelpers, JoinSplitTimesAndFolders)
{
    // Only a blank brings quotes: the argument with a tab stays bare, and the empty argument
    // leaves just two blanks in a row, so splitting the line again would not bring it back.
    EXPECT_EQ(BuildSystem::joinCommandLine({QStringLiteral("cc1"), QStringLiteral("-o"), QStringLiteral("D:/My Files/a.s"),
                                            QString(), QStringLiteral("t\tab")}),
              QStringLiteral("cc1 -o \"D:/My Files/a.s\"  t\tab"));
    EXPECT_EQ(BuildSystem::joinCommandLine({QStringLiteral("/my tools/as")}), QStringLiteral("\"/my tools/as\""));
    // Runs of blanks separate only once, and a quote that is never closed reaches to the end of
    // the line, so the last argument is d.
    EXPECT_EQ(StandardBuildSystem::splitCommandLine(QStringLiteral("cp \"a b\"  c \"d")),
              (QStringList{QStringLiteral("cp"), QStringLiteral("a b"), QStringLiteral("c"), QStringLiteral("d")}));

    QTemporaryDir dir;
    const QString d = dir.path();
    writeText(d + QStringLiteral("/out.o"), "");
    writeText(d + QStringLiteral("/same.c"), "");
    writeText(d + QStringLiteral("/newer.c"), "");
    // same.c gets exactly the object's time, newer.c differs only by 501 against 500 in the last
    // argument. The comparison therefore has to be strict and must not round that part away.
    setModifiedAt(d + QStringLiteral("/out.o"), 1700000000, 500);
    setModifiedAt(d + QStringLiteral("/same.c"), 1700000000, 500);
    setModifiedAt(d + QStringLiteral("/newer.c"), 1700000000, 501);
    RecordingBuilder builder;
    QString path;
    FileTime time;
    // Fills in the path and the time that the isUpToDate calls below compare against, so going on
    // after a failure would be pointless.
    ASSERT_TRUE(BuildSystem::fileTime(d, QStringLiteral("out.o"), path, time, &builder, false));
    EXPECT_EQ(path, d + QStringLiteral("/out.o"));
    // An input with the same time as the output counts as up to date, and so does an output
    // without inputs.
    EXPECT_TRUE(BuildSystem::isUpToDate(d, QStringLiteral("out.o"), time, {QStringLiteral("same.c")}, &builder, false));
    EXPECT_TRUE(BuildSystem::isUpToDate(d, QStringLiteral("out.o"), time, {}, &builder, false));
    EXPECT_FALSE(BuildSystem::isUpToDate(d, QStringLiteral("out.o"), time,
                                         {QStringLiteral("gone.h"), QStringLiteral("newer.c")}, &builder, false));
    EXPECT_FALSE(BuildSystem::isUpToDate(d, QStringLiteral("out.o"), time, {QStringLiteral("newer.c")}, &builder, false));
    EXPECT_FALSE(BuildSystem::fileTime(d, QStringLiteral("x.o"), path, time, &builder, false));
    EXPECT_FALSE(BuildSystem::isUpToDate(d, QStringLiteral("out.o"), time, {QStringLiteral("gone.h")}, &builder, true));
    // One message for each failing call that isn't quiet. The call with gone.h and newer.c adds
    // only the first, so checking stops at the first input that fails; the last call passes true
    // and adds none.
    EXPECT_EQ(builder.infos, (QStringList{QStringLiteral("gone.h does not exist."),
                                          QStringLiteral("newer.c is newer than out.o."),
                                          QStringLiteral("x.o does not exist.")}));

    // Creates all the missing parent folders of the name, but not the file itself.
    BuildSystem::makeFileDirectory(d + QStringLiteral("/x/y/z/file.o"));
    EXPECT_TRUE(QFileInfo(d + QStringLiteral("/x/y/z")).isDir());
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("/x/y/z/file.o")));
}

// Joins all output into one string without adding separators, so the tests see the order of the
// pieces and any line end that is or isn't there.
struct QueueLog : TextLogOutput
{
    QString text;
    void append(const QString &t) override { text += t; }
};

struct Queue : ::testing::Test
{
    QueueLog log;
    // Declared after the log because it takes its address: the log is built first and destroyed
    // last.
    JobQueue queue{nullptr, &log, false};
    QList<int> done;
    // Counts the allJobsDone signals. A test that starts the queue again sets it back to 0,
    // otherwise waitForAll would return at once.
    int all = 0;
    void SetUp() override
    {
        QObject::connect(&queue, &JobQueue::jobDone, [this](int s) { done << s; });
        QObject::connect(&queue, &JobQueue::allJobsDone, [this] { ++all; });
    }
    // The end of a process is noticed through the event loop, so events must be processed while
    // waiting. It gives up after 1000 rounds, roughly 5 to 15 seconds, without reporting a
    // failure; the caller has to check the count.
    void waitForAll()
    {
        for (int i = 0; i < 1000 && all == 0; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
    }
};

// Nothing here waits for events: starting an empty queue must signal the end at once, and failed
// starts and built-in copies must be worked off within the call to start(). Three failing programs
// in a row show that each failure leads on to the next job.
TEST_F(Queue, UnstartableJobsAndCopiesFinishWithinOneStart)
{
    queue.start();
    EXPECT_EQ(all, 1);
    all = 0;
    QTemporaryDir dir;
    writeText(dir.path() + QStringLiteral("/a"), "a");
    for (const char *program : {"/no/such/one", "/no/such/two", "/no/such/three"})
        queue.addJob({QString(), dir.path(), {QLatin1String(program)}, {}});
    queue.addJob({QStringLiteral("copy "), dir.path(),
                  {QStringLiteral("cp"), dir.path() + QStringLiteral("/a"), dir.path() + QStringLiteral("/b")}, {}});
    queue.addJob({QStringLiteral("bad copy "), dir.path(),
                  {QStringLiteral("cp"), dir.path() + QStringLiteral("/none"), dir.path() + QStringLiteral("/c")}, {}});
    queue.start();
    EXPECT_EQ(all, 1);
    // Five jobs leave four statuses, all 1 and no 0, so counting jobDone signals doesn't tell when
    // the queue is empty; allJobsDone does.
    EXPECT_EQ(done, (QList<int>{1, 1, 1, 1}));
    EXPECT_EQ(log.text, QStringLiteral("Can't start process /no/such/oneCan't start process /no/such/two"
                                       "Can't start process /no/such/threecopy bad copy Copy failed"));
    EXPECT_EQ(bytesOf(dir.path() + QStringLiteral("/b")), QByteArray("a"));
}

TEST_F(Queue, CommandLinesShowTheCanonicalFolderAndClearLetsTheJobFinish)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    queue.setShowCommandLines(true);
    // The sleep keeps this job running while clear() is called, so the waiting job is dropped but
    // the running one still delivers its output, its status 3 and the final signal.
    queue.addJob({QStringLiteral("run\n"), dir.path() + QStringLiteral("/sub/.."),
                  {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("sleep 0.2; echo out; echo err >&2; exit 3")}, {}});
    queue.addJob({QStringLiteral("later\n"), dir.path() + QStringLiteral("/missing"), {QStringLiteral("/bin/true")}, {}});
    queue.start();
    queue.clear();
    waitForAll();
    EXPECT_EQ(all, 1);
    EXPECT_EQ(done, (QList<int>{3}));
    // The temporary folder may itself be reached through a link, so the expected text is resolved
    // too.
    const QString canonical = QFileInfo(dir.path()).canonicalFilePath();
    // The label comes first, then the folder, then the arguments joined by blanks without quotes
    // around the script.
    EXPECT_TRUE(log.text.startsWith(QStringLiteral("run\ncd ") + canonical
                                    + QStringLiteral("\n/bin/sh -c sleep 0.2; echo out; echo err >&2; exit 3\n")))
        << log.text.toStdString();
    // The two streams are looked for separately, since their order in the log isn't fixed.
    EXPECT_TRUE(log.text.contains(QStringLiteral("out\n")));
    EXPECT_TRUE(log.text.contains(QStringLiteral("err\n")));
    EXPECT_FALSE(log.text.contains(QStringLiteral("later")));

    // A folder that does not exist shows as an empty path.
    all = 0;
    queue.addJob({QString(), dir.path() + QStringLiteral("/missing"), {QStringLiteral("/no/such/tool")}, {}});
    queue.start();
    EXPECT_TRUE(log.text.endsWith(QStringLiteral("cd \n/no/such/tool\nCan't start process /no/such/tool")))
        << log.text.toStdString();
}

} // namespace

namespace {

// The IDE's builder, noting which elements its groups end with.
struct EndingBuilder : VeskWindowBuilder
{
    // Holds null entries too, because a group can be ended without an element.
    QList<ProjectElement *> ended;
    QStringList headings;
    void beginElement(ProjectElement *e, const QString &t, bool h) override
    {
        headings << t;
        VeskWindowBuilder::beginElement(e, t, h);
    }
    void endElement(ProjectElement *e) override
    {
        ended << e;
        VeskWindowBuilder::endElement(e);
    }
};

struct ExternalFlow : SolutionFixture
{
    // The commands are set for "Common" while the tests build "Debug", so they take effect only
    // because Debug inherits from it.
    ProjectElement *external(const char *name, const QString &build, const QString &clean = QString())
    {
        ProjectElement *p = s.system->newProject(solution, QLatin1String(name), dir.path(),
                                                 QStringLiteral("Externally Built Executable"));
        s.system->setPropertyValue(p, QStringLiteral("external_build_command"), QStringLiteral("Common"), build);
        s.system->setPropertyValue(p, QStringLiteral("external_clean_command"), QStringLiteral("Common"), clean);
        return p;
    }
    // The heading has typographic quotes: "Building" and "first" give Building “first” in
    // configuration “Debug”.
    static QString heading(const char *verb, const char *project)
    {
        return QLatin1String(verb) + QStringLiteral(" \u201C") + QLatin1String(project)
            + QStringLiteral("\u201D in configuration \u201CDebug\u201D");
    }
};

// /bin/false ends with a non-zero status. The exact list of headings shows that the second project
// was not even begun.
TEST_F(ExternalFlow, FailingCommandStopsTheSolution)
{
    external("first", QStringLiteral("/bin/false"));
    external("second", QStringLiteral("/bin/true"));
    EndingBuilder builder;
    EXPECT_EQ(s.build->build(solution, QStringLiteral("Debug"), &builder, 0, true, false), BuildResultFailed);
    EXPECT_EQ(builder.headings, (QStringList{heading("Building", "first"), QStringLiteral("Running Build command first")}));
    // The step's own group, the project's heading, then once more for the element built.
    ASSERT_EQ(builder.ended.size(), 3);
    EXPECT_EQ(builder.ended.at(1), nullptr);
    EXPECT_EQ(builder.ended.at(2), solution);
}

TEST_F(ExternalFlow, BuildCommandRunsEveryTimeAndCleanRunsOnlyTheCleanCommand)
{
    const QString log = dir.path() + QStringLiteral("/log");
    external("ext", QStringLiteral("/bin/sh -c \"echo built >> ") + log + QStringLiteral("\""),
             QStringLiteral("/bin/sh -c \"echo cleaned >> ") + log + QStringLiteral("\""));
    // The second round would be skipped if the project were judged by file times; an external
    // command has to run again, without an "is up to date" message.
    for (int i = 0; i < 2; ++i) {
        EndingBuilder builder;
        s.build->build(solution, QStringLiteral("Debug"), &builder, 0, true, false);
        EXPECT_EQ(builder.headings.value(1), QStringLiteral("Running Build command ext"));
        EXPECT_TRUE(s.log.messages.filter(QStringLiteral("is up to date")).isEmpty());
    }
    EndingBuilder cleaning;
    // The clean command runs in spite of BuildNoCommands, and BuildForce doesn't bring the build
    // command back: the log ends with one "cleaned" and has no third "built".
    EXPECT_EQ(s.build->build(solution, QStringLiteral("Debug"), &cleaning,
                             BuildRemoveOutputs | BuildForce | BuildNoCommands, true, false),
              BuildResultBuilt);
    EXPECT_EQ(cleaning.headings, (QStringList{heading("Cleaning", "ext"), QStringLiteral("Running Clean command ext")}));
    EXPECT_EQ(bytesOf(log), QByteArray("built\nbuilt\ncleaned\n"));
}

TEST_F(ExternalFlow, CancelDuringACommandEndsTheBuild)
{
    external("slow", QStringLiteral("/bin/sleep 20"));
    external("later", QStringLiteral("/bin/true"));
    // build() doesn't return until it is done, so this timer can fire only because events are
    // processed while the command runs.
    QTimer::singleShot(200, [] { cancelBuild(); });
    EndingBuilder builder;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(s.build->build(solution, QStringLiteral("Debug"), &builder, 0, true, false), BuildResultCancelled);
    // Well below the 20 seconds of the sleep, so the build can't simply have waited for the
    // command to end.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(builder.headings.filter(QStringLiteral("later")), QStringList());
}

} // namespace

namespace {

TEST(IdeBuilder, ToolLinesReachTheLogAndGroupsReachTheProjectWindow)
{
    QTemporaryDir dir;
    BuildSession s;
    VeskWindowBuilder builder;
    builder.setWorkingDirectory(dir.path());
    // Only the error output, status 0, UTF-8, a last line without its line end.
    builder.setCommandLine({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QStringLiteral("printf 'one\\ncaf\\303\\251\\nlast' >&2")});
    builder.execute();
    EXPECT_FALSE(s.build->failed);
    EXPECT_EQ(s.log.output, (QStringList{QStringLiteral("one"), QStringLiteral("caf\u00E9"), QStringLiteral("last")}));
    EXPECT_EQ(s.log.folder, dir.path());

    ProjectElement element(QStringLiteral("file"));
    const QStringList files{dir.path() + QStringLiteral("/x/a.o"), dir.path() + QStringLiteral("/y/b.o")};
    // Outside a group there is no element to report the files for, but their folders are created
    // all the same. Within a group the same call also reaches the project window.
    builder.setOutputFiles(files);
    EXPECT_TRUE(s.window.outputs.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/y")).isDir());
    builder.beginElement(&element, QStringLiteral("Compiling a"), false);
    builder.setOutputFiles(files);
    ASSERT_EQ(s.window.outputs.size(), 1);
    EXPECT_EQ(s.window.outputs.first().first, &element);
    EXPECT_EQ(s.window.outputs.first().second, files);
    // Ending with null closes the log's group without telling the window of an ended element. The
    // current element is gone as well, so the next setOutputFiles adds nothing.
    builder.endElement(nullptr);
    EXPECT_EQ(s.window.ended, 0);
    EXPECT_EQ(s.log.openGroups, 0);
    builder.setOutputFiles(files);
    EXPECT_EQ(s.window.outputs.size(), 1);

    // A listed environment is the tool's whole environment; an empty list is the IDE's own.
    s.log.output.clear();
    qputenv("KESTRUN_PROBE", "ide");
    // Prints both variables around a colon: with the list only ONLY is known, giving ":listed";
    // with the empty list the probe is inherited and ONLY is unset, giving "ide:".
    builder.setCommandLine({QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo \"$KESTRUN_PROBE:$ONLY\"")});
    builder.setEnvironment({QStringLiteral("ONLY=listed")});
    builder.execute();
    builder.setEnvironment({});
    builder.execute();
    // The variable belongs to the whole test process and would otherwise remain for later tests.
    qunsetenv("KESTRUN_PROBE");
    EXPECT_EQ(s.log.output, (QStringList{QStringLiteral(":listed"), QStringLiteral("ide:")}));

    builder.setCommandLine({QStringLiteral("/no/such/tool")});
    builder.execute();
    EXPECT_TRUE(s.build->failed);
    EXPECT_EQ(s.log.errors, QStringList{QStringLiteral("Can't start process /no/such/tool")});
}

} // namespace

namespace {

// Gives each member as name=time, with the time in seconds, from the uncompressed form at the
// scratch path. One comparison then covers the names, their number and their times.
QStringList packageMembers(const QString &package, const QString &scratch)
{
    uncompressPackageFile(package, scratch);
    PackageArchive a;
    a.read(scratch);
    QStringList names;
    for (const PackageEntry &e : a.entries())
        names << QString::fromUtf8(e.name) + QLatin1Char('=') + QString::number(e.modificationTime);
    a.discard();
    return names;
}

// The file times drive the steps: the source starts at -100, the staged copy is set to 50 and is
// thus current, then the source moves to 100 and is newer again.
TEST_F(ExternalFlow, StagingCopiesProtectsAndKeepsThePackageInLine)
{
    ProjectElement *p = s.system->newProject(solution, QStringLiteral("stage"), dir.path(), QStringLiteral("Staging"));
    const QString source = dir.path() + QStringLiteral("/data.txt");
    writeText(source, "one");
    setModified(source, -100);
    ProjectElement *f = s.system->addFile(p, source, false);
    const QString common = QStringLiteral("Common");
    // A relative package lies in the project's folder.
    const QString package = dir.path() + QStringLiteral("/out.vzq");
    s.system->setPropertyValue(p, QStringLiteral("stage_set_readonly"), common, QStringLiteral("Yes"));
    s.system->setPropertyValue(p, QStringLiteral("stage_package_filepath"), common, QStringLiteral("out.vzq"));
    // The macro becomes the name of the staged file, so the member is m/data.txt.
    s.system->setPropertyValue(p, QStringLiteral("stage_package_member_name"), common, QStringLiteral("m/$(InputFileName)"));

    const QString staged = dir.path() + QStringLiteral("/Debug/data.txt");
    const QString debug = QStringLiteral("Debug");
    EndingBuilder first;
    // An empty post-stage command: the project reports nothing built although its file was copied.
    EXPECT_EQ(s.build->build(p, debug, &first, 0, true, false), BuildResultUpToDate);
    EXPECT_EQ(bytesOf(staged), QByteArray("one"));
    // The read-only setting must have taken the owner's write permission from the copy.
    EXPECT_EQ(QFileInfo(staged).permissions() & QFile::WriteOwner, QFile::Permissions());
    EXPECT_EQ(first.headings.value(1), QStringLiteral("Copying data.txt"));
    EXPECT_EQ(packageMembers(package, dir.path() + QStringLiteral("/scratch")).size(), 1);

    // The member is made older than the staged file: the up-to-date file brings it back in line.
    stagePackageMember(&first, package, QStringLiteral("m/data.txt"), source, true, true);
    setModified(staged, 50);
    // Drops the first build's messages so that the one looked for below can only come from the
    // second.
    s.log.messages.clear();
    EndingBuilder second;
    EXPECT_EQ(s.build->build(p, debug, &second, 0, true, false), BuildResultUpToDate);
    EXPECT_TRUE(s.log.messages.contains(QStringLiteral("'Debug/data.txt' is up to date.")))
        << s.log.messages.join('\n').toStdString();
    // Still one member, replaced and not added twice, and its time equals that of the staged file
    // although nothing was copied.
    EXPECT_EQ(packageMembers(package, dir.path() + QStringLiteral("/scratch")),
              QStringList{QStringLiteral("m/data.txt=") + QString::number(QFileInfo(staged).lastModified().toSecsSinceEpoch())});

    // A changed source is copied over the protected output.
    writeText(source, "two");
    setModified(source, 100);
    // With BuildNoCommands the newer source is not copied, so the old content must remain until
    // the normal build that follows.
    s.build->build(p, debug, &second, BuildNoCommands | BuildQuiet, true, false);
    EXPECT_EQ(bytesOf(staged), QByteArray("one"));
    EndingBuilder third;
    s.build->build(p, debug, &third, 0, true, false);
    // The staged file is still read-only from the first build, so the copy has to get past that
    // protection without logging an error.
    EXPECT_EQ(bytesOf(staged), QByteArray("two"));
    EXPECT_TRUE(s.log.errors.isEmpty()) << s.log.errors.join('\n').toStdString();
    (void)f;
}

} // namespace
