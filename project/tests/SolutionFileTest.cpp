/*
 * Checks that solution files survive the trip from disk to the element tree and back, using small
 * files that the tests write themselves. The fixture lays down a main solution, a library it
 * imports and a source directory, and each test then works through the inherited system object.
 * Saved text is read back by the same system and, in two tests, by external XML tools, so an error
 * shared by reader and writer still shows. Failure cases compare the fields of the thrown error,
 * and the failing saves also look at what is left on disk.
 */
#include "ProjectTestSupport.h"

#include "foundation/PropertyClass.h"

#include <QProcess>

namespace {

// Debug names Base before Base is declared, and only Base sets opt, so finding opt under Debug
// proves the inheritance. App depends on a project of the imported solution. The note attribute
// writes its newline and tab as character references, because an XML parser turns raw ones in an
// attribute into spaces.
const QByteArray kMain = solutionText(R"X(<solution Name="Main" version="1">
  <configuration Name="Common" macros="A=1"/>
  <configuration Name="Debug" inherited_configurations="Base"/>
  <configuration Name="Base" hidden="Yes" opt="base"/>
  <project Name="App">
    <configuration Name="Common" project_directory="" project_type="Executable" project_dependencies="Core(Lib)"/>
    <folder Name="Sources" path="src" filter="*.c"/>
    <file Name="x.c" file_name="x.c" note="&lt;&amp;&quot;'&#xa;&#x9;&gt; Grüße"/>
  </project>
  <import file_name="lib/lib.vzp"/>
</solution>
)X");

// Seen from the importing solution this project is called Core(Lib); when the file is opened on
// its own it is plain Core.
const QByteArray kLib = solutionText(R"X(<solution Name="Lib" version="1">
  <project Name="Core">
    <configuration Name="Common" project_type="Library"/>
  </project>
</solution>
)X");

// Returns standard output followed by standard error as one text, so an exact comparison also
// fails when the tool prints a complaint.
QString runTool(const QString &program, const QStringList &arguments, int *status)
{
    QProcess process;
    // The arguments go over as a list with no shell between, so XPath brackets, quotes and slashes
    // need no escaping.
    process.start(program, arguments);
    // Blocks for at most 30000 ms; the exit code and the whole output are there only after the
    // program has ended.
    process.waitForFinished(30000);
    *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

class SolutionFile : public ProjectTest
{
protected:
    void SetUp() override
    {
        writeFile(QStringLiteral("main.vzp"), kMain);
        writeFile(QStringLiteral("lib/lib.vzp"), kLib);
        // b.c is created before A.c, so the expected order A.c, b.c cannot come from the order of
        // creation. readme.txt is there to be rejected by the folder's *.c filter.
        writeFile(QStringLiteral("src/b.c"), "");
        writeFile(QStringLiteral("src/A.c"), "");
        writeFile(QStringLiteral("src/readme.txt"), "");
    }

    // Goes through getFiles rather than the children, and keeps the order it returns, so callers
    // check the sorting as well as the names.
    QStringList fileNames(ProjectElement *folder)
    {
        QStringList names;
        for (ProjectElement *f : system.getFiles(folder))
            names.append(f->fileNameProperty());
        return names;
    }

    // Returns the caught error by value so that the caller can compare its fields. Each use also
    // checks that a failed open leaves no solution behind, not even a partly loaded one.
    SolutionLoadError loadError(const QString &name)
    {
        try {
            system.openSolution(file(name));
        } catch (const SolutionLoadError &e) {
            EXPECT_FALSE(system.hasSolution());
            return e;
        }
        ADD_FAILURE() << "no error for " << name.toStdString();
        // An empty error lets a caller that loops over many files carry on after the recorded
        // failure.
        return SolutionLoadError(QString(), QString());
    }
};

TEST_F(SolutionFile, OpensImportsInheritedConfigurationsAndDirectoryFolders)
{
    int loaded = 0;
    // Connected before the open, because the signal is sent during it. One signal is expected for
    // the whole tree, although two files are loaded.
    QObject::connect(&system, &ProjectSystem::solutionLoaded, [&] { ++loaded; });
    system.openSolution(file(QStringLiteral("main.vzp")));
    EXPECT_EQ(loaded, 1);
    ProjectElement *root = system.root();
    EXPECT_EQ(system.projectNames(), QStringList({"App", "Core(Lib)"}));
    EXPECT_EQ(system.solutionNames(), QStringList({"Lib", "Main"}));
    ProjectElement *lib = system.solutionMap().value(QStringLiteral("Lib"));
    ASSERT_NE(lib, nullptr);
    EXPECT_TRUE(lib->isImported());
    EXPECT_EQ(lib->projectMap().keys(), QStringList({"Core"}));

    ProjectElement *app = system.findProjectByName(root, QStringLiteral("App"));
    // App comes first in the file but depends on Core(Lib), so the library has to be built first.
    EXPECT_EQ(system.getBuildOrder(root, QStringLiteral("Debug")),
              (QList<ProjectElement *>{system.findProjectByName(root, QStringLiteral("Core(Lib)")), app}));
    PropertyClass opt(QStringLiteral("opt"), PropertyClass::String, QString(), QString(), QString());
    // Neither App nor Debug sets opt: the value is reached from Debug through its inherited Base,
    // giving "base".
    EXPECT_EQ(system.getPropertyValue(app, &opt, QStringLiteral("Debug")), QStringLiteral("base"));
    // Base is marked hidden and must not be listed, though its values still take effect.
    EXPECT_EQ(system.getConfigurationNames(root, 5), QStringList({"Common", "Debug"}));
    EXPECT_EQ(system.getProjectType(lib->firstChild()), QStringLiteral("Library"));

    ProjectElement *sources = system.findFolderChild(app, QStringLiteral("Sources"));
    // The names come from the directory listing, relative to the solution's directory, with
    // readme.txt filtered out.
    EXPECT_EQ(fileNames(sources), QStringList({"src/A.c", "src/b.c"}));
    // Filling a folder from disk must not count as an edit, or merely opening a solution would ask
    // for a save.
    EXPECT_FALSE(system.isSolutionModified());
    EXPECT_TRUE(system.solutionWarnings().isEmpty());

    // The fixture never creates x.c on disk; a file element loads without its file, and without a
    // warning.
    ProjectElement *x = system.findElementByName(root, QStringLiteral("x.c"));
    EXPECT_EQ(x->getProperty(QStringLiteral("note")), QString::fromUtf8("<&\"'\n\t> Grüße"));
}

// The second save starts from the output of the first, so equal bytes show that loading and saving
// again loses, adds and reorders nothing.
TEST_F(SolutionFile, SavedTwiceGivesIdenticalValidFilesWithoutDirectoryFiles)
{
    system.openSolution(file(QStringLiteral("main.vzp")));
    // Saved beside main.vzp, so the relative paths to lib and src still lead to the same places
    // when it is opened again.
    ASSERT_TRUE(system.saveSolutionAs(system.root(), file(QStringLiteral("one.vzp"))));
    system.openSolution(file(QStringLiteral("one.vzp")));
    ASSERT_TRUE(system.saveSolutionAs(system.root(), file(QStringLiteral("two.vzp"))));

    // A Save As that cannot write leaves the solution at its own file, where the next save goes.
    QDir().mkpath(file(QStringLiteral("blocked.vzp/inside")));
    // blocked.vzp is a directory with something in it, so no file can take its place.
    EXPECT_FALSE(system.saveSolutionAs(system.root(), file(QStringLiteral("blocked.vzp"))));
    EXPECT_EQ(system.root()->absoluteFilePath(), file(QStringLiteral("two.vzp")));
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("blocked.vzp/inside"))).isDir());

    const QByteArray one = readFile(QStringLiteral("one.vzp"));
    EXPECT_EQ(one, readFile(QStringLiteral("two.vzp")));
    EXPECT_TRUE(one.startsWith("<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"Main\""));
    EXPECT_TRUE(one.contains("\n  <import file_name=\"lib/lib.vzp\"/>\n"));
    // Files found by listing the directory stay out of the saved text; x.c, which the solution
    // lists itself, has to be in it.
    EXPECT_FALSE(one.contains("A.c"));
    EXPECT_TRUE(one.contains("<file Name=\"x.c\" file_name=\"x.c\" note="));
    EXPECT_EQ(fileNames(system.findElementByName(system.root(), QStringLiteral("Sources"))),
              QStringList({"src/A.c", "src/b.c"}));

    int status = 0;
    const QString lint = runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file(QStringLiteral("one.vzp"))}, &status);
    EXPECT_EQ(status, 0) << lint.toStdString();
    // Text output gives the attribute's value unescaped. Newline and tab come back intact only if
    // the writer used character references for them.
    const QString note = runTool(QStringLiteral("xmlstarlet"),
                                 {QStringLiteral("sel"), QStringLiteral("-T"), QStringLiteral("-t"), QStringLiteral("-v"),
                                  QStringLiteral("//file/@note"), file(QStringLiteral("one.vzp"))},
                                 &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(note, QString::fromUtf8("<&\"'\n\t> Grüße"));
}

TEST_F(SolutionFile, ValuesWrittenByTheSystemReadBackUnchanged)
{
    // Mixes markup characters, both kinds of quote, whitespace that needs a reference, and letters
    // outside ASCII.
    const QString tricky = QString::fromUtf8("a<b & \"c\" 'd'\nline\ttab é ß Ωmega");
    system.openSolution(file(QStringLiteral("main.vzp")));
    ProjectElement *app = system.findProjectByName(system.root(), QStringLiteral("App"));
    // App has no Debug configuration in the file, so setting the value has to add one below the
    // project; the XPath further down looks for exactly that node.
    system.setPropertyValue(app, QStringLiteral("macros"), QStringLiteral("Debug"), tricky);
    ASSERT_TRUE(system.saveSolutionAs(system.root(), file(QStringLiteral("t.vzp"))));

    int status = 0;
    const QString seen = runTool(QStringLiteral("xmlstarlet"),
                                 {QStringLiteral("sel"), QStringLiteral("-T"), QStringLiteral("-t"), QStringLiteral("-v"),
                                  QStringLiteral("//project/configuration[@Name='Debug']/@macros"),
                                  file(QStringLiteral("t.vzp"))},
                                 &status);
    EXPECT_EQ(seen, tricky);

    system.openSolution(file(QStringLiteral("t.vzp")));
    // Looked up again, because the earlier pointer belongs to the tree that was loaded before this
    // open.
    app = system.findProjectByName(system.root(), QStringLiteral("App"));
    EXPECT_EQ(app->configurationElement(QStringLiteral("Debug"))->getProperty(QStringLiteral("macros")), tricky);
}

TEST_F(SolutionFile, Latin1FilesAreReadAndWrittenBackAsUtf8)
{
    // A lone byte E9 before a quote is not valid UTF-8, so the name can only be read as Latin-1.
    // The reference in note gives the same letter by its code point, whatever the file's encoding.
    writeFile(QStringLiteral("old.vzp"),
              solutionText("<solution Name=\"Caf\xe9\" note=\"&#xe9;\"/>\n"));
    system.openSolution(file(QStringLiteral("old.vzp")));
    EXPECT_EQ(system.root()->displayName(), QString::fromUtf8("Café"));
    EXPECT_EQ(system.root()->getProperty(QStringLiteral("note")), QString::fromUtf8("é"));
    ASSERT_TRUE(system.saveSolutionAs(system.root(), file(QStringLiteral("new.vzp"))));
    // C3 A9 is the UTF-8 form of the letter that was the single byte E9 in the old file.
    EXPECT_TRUE(readFile(QStringLiteral("new.vzp")).contains("Name=\"Caf\xc3\xa9\""));
}

TEST_F(SolutionFile, DamagedFilesGiveTheirLoadErrors)
{
    // These two skip solutionText, which would put the expected doctype line in front.
    writeFile(QStringLiteral("nodoctype.vzp"), "<solution Name=\"x\"/>\n");
    writeFile(QStringLiteral("other.vzp"), "<!DOCTYPE Other_Project_File>\n<solution/>\n");
    writeFile(QStringLiteral("mismatch.vzp"), solutionText("<solution>\n<project></folder>\n</solution>\n"));
    // Single quotes are legal in XML, but this reader accepts only double ones.
    writeFile(QStringLiteral("badattr.vzp"), solutionText("<solution Name='x'/>\n"));
    writeFile(QStringLiteral("noroot.vzp"), solutionText(""));
    writeFile(QStringLiteral("truncated.vzp"), solutionText("<solution Name=\"x\"><project>"));
    writeFile(QStringLiteral("wrongroot.vzp"), solutionText("<project Name=\"x\"/>\n"));
    writeFile(QStringLiteral("unknown.vzp"), solutionText("<solution><widget/></solution>\n"));
    writeFile(QStringLiteral("self.vzp"), solutionText("<solution><import file_name=\"self.vzp\"/></solution>\n"));
    writeFile(QStringLiteral("a.vzp"), solutionText("<solution><import file_name=\"b.vzp\"/></solution>\n"));
    // b names a through a macro and a dot, so the path must be expanded and tidied before it can
    // match the file already loaded.
    writeFile(QStringLiteral("b.vzp"), solutionText("<solution><import file_name=\"$(Here:.)/a.vzp\"/></solution>\n"));
    writeFile(QStringLiteral("template.vzp"), solutionText("<solution><project template_name=\"Nope\"/></solution>\n"));
    writeFile(QStringLiteral("missingimport.vzp"), solutionText("<solution><import file_name=\"gone.vzp\"/></solution>\n"));
    // A directory exists under the name but cannot be read as a file, which gives another reason
    // than a missing one.
    QDir().mkpath(file(QStringLiteral("folder.vzp")));

    struct Case
    {
        const char *file;
        // 1 where the markup cannot be parsed, 0 where the file, its content or something it
        // refers to is refused.
        int kind;
        // The reasons of kind 0 begin with a space, and the comparison includes it.
        QString reason;
        // For a missing import this is the imported file, not the one opened; for a missing
        // template it is the template's name.
        QString named;   // the file named in the error
    } cases[] = {
        {"missing.vzp", 0, QStringLiteral(" does not exist"), file(QStringLiteral("missing.vzp"))},
        {"folder.vzp", 0, QStringLiteral(" cannot access"), file(QStringLiteral("folder.vzp"))},
        {"nodoctype.vzp", 0, QStringLiteral(" not a solution file"), file(QStringLiteral("nodoctype.vzp"))},
        {"other.vzp", 0, QStringLiteral(" not a solution file"), file(QStringLiteral("other.vzp"))},
        {"mismatch.vzp", 1, QStringLiteral("tagName mismatch"), file(QStringLiteral("mismatch.vzp"))},
        {"badattr.vzp", 1, QStringLiteral("bad tagName"), file(QStringLiteral("badattr.vzp"))},
        {"noroot.vzp", 1, QStringLiteral("no root element"), file(QStringLiteral("noroot.vzp"))},
        {"truncated.vzp", 1, QStringLiteral("unexpected end of document"), file(QStringLiteral("truncated.vzp"))},
        {"wrongroot.vzp", 0, QStringLiteral(" not a solution file"), file(QStringLiteral("wrongroot.vzp"))},
        {"unknown.vzp", 0, QStringLiteral(" not a solution file"), file(QStringLiteral("unknown.vzp"))},
        {"self.vzp", 0, QStringLiteral(" solution already loaded"), QFileInfo(file(QStringLiteral("self.vzp"))).absoluteFilePath()},
        {"a.vzp", 0, QStringLiteral(" solution already loaded"), QFileInfo(file(QStringLiteral("a.vzp"))).absoluteFilePath()},
        {"template.vzp", 0, QStringLiteral(" project template not found"), QStringLiteral("Nope")},
        {"missingimport.vzp", 0, QStringLiteral(" does not exist"), file(QStringLiteral("gone.vzp"))},
    };
    for (const Case &c : cases) {
        const SolutionLoadError e = loadError(QString::fromLatin1(c.file));
        EXPECT_EQ(e.kind, c.kind) << c.file;
        EXPECT_EQ(e.reason, c.reason) << c.file;
        EXPECT_EQ(e.fileName, c.named) << c.file;
    }
    EXPECT_EQ(loadError(QStringLiteral("mismatch.vzp")).line, 2);   // counted from 0
}

TEST_F(SolutionFile, MissingFileHandlerMayProvideTheFile)
{
    struct Provider : ProjectFileNotFoundErrorHandler
    {
        bool fileNotFound(const QString &name) override
        {
            asked = name;
            // f closes when it goes out of scope, so the text is on disk before the loader looks
            // again.
            QFile f(name);
            if (f.open(QIODevice::WriteOnly))
                f.write(solutionText("<solution Name=\"Late\"/>\n"));
            // True asks the loader to try the same name once more.
            return true;
        }
        QString asked;
    } provider;
    system.openSolution(file(QStringLiteral("late.vzp")), &provider);
    EXPECT_EQ(provider.asked, file(QStringLiteral("late.vzp")));
    EXPECT_EQ(system.root()->displayName(), QStringLiteral("Late"));
}

TEST_F(SolutionFile, DeeplyNestedFileIsRefusedWithoutCrashing)
{
    QByteArray body = "<solution>";
    // The test fixes no depth limit; it only asks that 1500 levels end in an ordinary load error
    // with a reason.
    for (int i = 0; i < 1500; ++i)
        body += "<folder>";
    for (int i = 0; i < 1500; ++i)
        body += "</folder>";
    body += "</solution>\n";
    writeFile(QStringLiteral("deep.vzp"), solutionText(body));
    const SolutionLoadError e = loadError(QStringLiteral("deep.vzp"));
    EXPECT_FALSE(e.reason.isEmpty());
}

TEST_F(SolutionFile, SaveWritesOnlyChangedSolutionsAndFailureKeepsOldFile)
{
    system.openSolution(file(QStringLiteral("main.vzp")));
    ProjectElement *lib = system.solutionMap().value(QStringLiteral("Lib"));
    const QByteArray libBefore = readFile(QStringLiteral("lib/lib.vzp"));

    QList<Path> saved;
    QObject::connect(&system, &ProjectSystem::fileSaved, [&](const Path &p) { saved.append(p); });
    // Changes the root only, so main.vzp is the one file the save may touch.
    system.setPropertyValue(system.root(), QStringLiteral("macros"), QStringLiteral("Common"),
                            QStringLiteral("B=2"));
    system.saveSolution();
    EXPECT_EQ(saved, QList<Path>({Path(file(QStringLiteral("main.vzp")))}));
    EXPECT_EQ(readFile(QStringLiteral("lib/lib.vzp")), libBefore);
    EXPECT_FALSE(system.isSolutionModified());

    // The imported solution's file is written once something in it changed, and only its own
    // nodes go there: the importing file keeps the reference.
    system.setPropertyValue(lib->firstChild(), QStringLiteral("opt"), QStringLiteral("Common"),
                            QStringLiteral("v"));
    system.saveSolution();
    EXPECT_TRUE(readFile(QStringLiteral("lib/lib.vzp")).contains("opt=\"v\""));
    // In memory the imported node carries file_name itself, so writing its own file has to leave
    // that attribute out.
    EXPECT_FALSE(readFile(QStringLiteral("lib/lib.vzp")).contains("file_name"));
    EXPECT_EQ(lib->getProperty(QStringLiteral("file_name")), QStringLiteral("lib/lib.vzp"));

    // A file that cannot be replaced: the save fails loudly and nothing on disk changes.
    const QByteArray mainBefore = readFile(QStringLiteral("main.vzp"));
    QDir().mkpath(file(QStringLiteral("blocked.vzp/inside")));
    // Points the root at the directory without touching main.vzp, so the next save has a target it
    // cannot write.
    system.root()->setResolvedPath(file(QStringLiteral("blocked.vzp")));
    // Without a fresh change there would be nothing to save and so no failure.
    system.setPropertyValue(system.root(), QStringLiteral("macros"), QStringLiteral("Common"),
                            QStringLiteral("C=3"));
    struct Retry : ProjectFileSaveErrorHandler
    {
        // Agrees to one more attempt on the first call and would refuse on a second.
        bool saveFailed(ProjectElement *) override { return ++calls == 1; }
        int calls = 0;
    } retry;
    bool thrown = false;
    try {
        system.saveSolution(&retry);
    } catch (const SolutionSaveError &e) {
        thrown = true;
        EXPECT_EQ(e.solution, system.root());
    }
    EXPECT_TRUE(thrown);
    // The retry fails too, and the save then throws without asking the handler again.
    EXPECT_EQ(retry.calls, 1);
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("blocked.vzp/inside"))).isDir());
    EXPECT_EQ(readFile(QStringLiteral("main.vzp")), mainBefore);
    // The edit still counts as unsaved, so a later save tries again; with no handler it throws at
    // once.
    EXPECT_TRUE(system.isSolutionModified());
    EXPECT_THROW(system.saveSolution(), SolutionSaveError);
}

TEST_F(SolutionFile, ChangeOnDiskIsNoticed)
{
    system.openSolution(file(QStringLiteral("main.vzp")));
    EXPECT_FALSE(system.isSolutionChangedOnDisk());
    QFile f(file(QStringLiteral("lib/lib.vzp")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The content stays the same: a new time alone counts as a change. A minute ahead differs from
    // the remembered time even where the file system keeps coarse times.
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_TRUE(system.isSolutionChangedOnDisk());
    // Accepts the present times as the known state, as after a user declines to reload.
    system.rememberFileTimes();
    EXPECT_FALSE(system.isSolutionChangedOnDisk());
}

TEST_F(SolutionFile, LinkingASolutionIntoItselfFails)
{
    system.openSolution(file(QStringLiteral("lib/lib.vzp")));
    try {
        system.linkSolution(system.root(), file(QStringLiteral("lib/lib.vzp")));
        // Reached only if linking the root's own file did not throw.
        ADD_FAILURE();
    } catch (const SolutionLoadError &e) {
        EXPECT_EQ(e.reason, QStringLiteral(" solution already loaded"));
    }
    writeFile(QStringLiteral("other/o.vzp"), solutionText("<solution Name=\"O\"><project Name=\"P\"/></solution>\n"));
    ProjectElement *o = system.linkSolution(system.root(), file(QStringLiteral("other/o.vzp")));
    // Relative to the directory of the linking solution: from lib up one level, then into other.
    EXPECT_EQ(o->getProperty(QStringLiteral("file_name")), QStringLiteral("../other/o.vzp"));
    // Lib is the root here, so its project has no suffix, while the linked one carries its
    // solution's name.
    EXPECT_EQ(system.projectNames(), QStringList({"Core", "P(O)"}));
    EXPECT_TRUE(system.isSolutionModified());
}

TEST_F(SolutionFile, CyclesAndSelfInheritanceInAHandEditedFileAreReported)
{
    writeFile(QStringLiteral("cycle.vzp"), solutionText(R"X(<solution Name="C">
  <configuration Name="Debug" inherited_configurations="Debug;Base"/>
  <project Name="A"><configuration Name="Common" project_dependencies="B"/></project>
  <project Name="B"><configuration Name="Common" project_dependencies="A"/></project>
</solution>
)X"));
    system.openSolution(file(QStringLiteral("cycle.vzp")));
    // Both faults are warnings, so the file still opens and can be repaired.
    EXPECT_EQ(system.solutionWarnings(),
              QStringList({"Cyclic project dependencies: A -> B -> A",
                           "Configuration \"Debug\" inherits itself"}));
    // Debug is dropped from its own list, while Base stays even though the file does not define
    // it.
    EXPECT_EQ(system.inheritedConfigurations(system.root(), QStringLiteral("Debug")),
              QStringList({"Base"}));
    // The cycle must neither hang the ordering nor lose a project; which of the two comes first is
    // left open.
    EXPECT_EQ(system.getBuildOrder(system.root(), QStringLiteral("Debug")).size(), 2);
}

} // namespace
