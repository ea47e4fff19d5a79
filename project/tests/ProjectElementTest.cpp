#include "ProjectTestSupport.h"

#include "foundation/Macros.h"

namespace {

using E = ProjectElement;

TEST(ProjectElement, DisplayNameFallsBackToFileNameThenNull)
{
    E named(QStringLiteral("file"));
    named.setProperty(QStringLiteral("Name"), QStringLiteral("main"));
    EXPECT_EQ(named.displayName(), QStringLiteral("main"));

    named.setProperty(QStringLiteral("Name"), QString());
    named.setResolvedPath(QStringLiteral("/tmp/x/util.c"));
    named.setProperty(QStringLiteral("file_name"), QStringLiteral("util.c"));
    EXPECT_EQ(named.displayName(), QStringLiteral("util.c"));

    E bare(QStringLiteral("folder"));
    bare.setProperty(QStringLiteral("Name"), QString());
    EXPECT_EQ(bare.displayName(), QStringLiteral("<NULL>"));
}

TEST(ProjectElement, TypeNamesAndUnknownTags)
{
    EXPECT_EQ(E(QStringLiteral("configuration")).type(), E::Configuration);
    EXPECT_EQ(E(QStringLiteral("project")).typeName(), QStringLiteral("project"));
    EXPECT_TRUE(E(QStringLiteral("widget")).typeName().isNull());
}

TEST(ProjectElement, EditSetThenRemoveCommitsAsRemovalAndCancelLeavesNothing)
{
    for (bool commit : {true, false}) {
        E e(QStringLiteral("configuration"));
        e.setProperty(QStringLiteral("keep"), QStringLiteral("1"));
        e.clearModified(false, true);
        e.clearChangeTimes();
        e.setModified(false);

        e.beginEdit();
        e.setProperty(QStringLiteral("x"), QStringLiteral("v"));
        EXPECT_EQ(e.getProperty(QStringLiteral("x")), QStringLiteral("v"));
        e.removeProperty(QStringLiteral("x"));
        e.removeProperty(QStringLiteral("keep"));
        EXPECT_FALSE(e.hasProperty(QStringLiteral("x")));
        EXPECT_FALSE(e.hasProperty(QStringLiteral("keep")));
        EXPECT_FALSE(e.isModified(false));
        EXPECT_EQ(e.properties().size(), 1);

        if (commit) {
            e.commitEdit();
            EXPECT_FALSE(e.hasProperty(QStringLiteral("x")));
            EXPECT_FALSE(e.hasProperty(QStringLiteral("keep")));
            EXPECT_TRUE(e.changeTime(QStringLiteral("x")));
            EXPECT_TRUE(e.isModified(false));
        } else {
            e.cancelEdit();
            EXPECT_EQ(e.getProperty(QStringLiteral("keep")), QStringLiteral("1"));
            EXPECT_FALSE(e.changeTime(QStringLiteral("x")));
            EXPECT_FALSE(e.isModified(false));
        }
    }
}

TEST(ProjectElement, RemovingAbsentPropertyStillCountsAsChange)
{
    E e(QStringLiteral("configuration"));
    e.removeProperty(QStringLiteral("nothing"));
    EXPECT_TRUE(e.isModified(false));
    EXPECT_TRUE(e.changeTime(QStringLiteral("nothing")));
}

TEST(ProjectElement, ConfigurationOfSameNameReplacesMapEntryButStaysInChain)
{
    E parent(QStringLiteral("project"));
    auto *first = new E(QStringLiteral("configuration"));
    first->setName(QStringLiteral("Debug"));
    auto *second = new E(QStringLiteral("configuration"));
    second->setName(QStringLiteral("Debug"));
    parent.appendChild(first);
    parent.appendChild(second);
    EXPECT_EQ(parent.configurationElement(QStringLiteral("Debug")), second);
    EXPECT_EQ(parent.children().size(), 2);
}

TEST(ProjectElement, ModifiedLooksIntoSolutionsOnlyWhenAsked)
{
    E root(QStringLiteral("solution"));
    auto *imported = new E(QStringLiteral("solution"));
    root.appendChild(imported);
    root.clearModified(true, true);
    imported->setProperty(QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_FALSE(root.isModified(false));
    EXPECT_TRUE(root.isModified(true));
}

class ProjectElementFiles : public ProjectTest
{
protected:
    void SetUp() override
    {
        solution = system.newSolution(QStringLiteral("s"), dir());
        project = system.newProject(solution, QStringLiteral("app"), file(QStringLiteral("proj")),
                                    QStringLiteral("Executable"));
        setMacro(globalMacroMap(), QStringLiteral("VeskDir"), file(QStringLiteral("install")));
    }
    void TearDown() override
    {
        globalMacroMap().remove(QStringLiteral("VeskDir"));
        delete solution;
    }

    ProjectElement *solution = nullptr;
    ProjectElement *project = nullptr;
};

TEST_F(ProjectElementFiles, FileNamesAreStoredRelativeToProjectOrInstallation)
{
    struct Case
    {
        QString path;
        QString stored;
    } cases[] = {
        {file(QStringLiteral("proj/src/main.c")), QStringLiteral("src/main.c")},
        {file(QStringLiteral("install/lib/crt0.s")), QStringLiteral("$(VeskDir)/lib/crt0.s")},
        {file(QStringLiteral("install/top.h")), QStringLiteral("$(VeskDir)/top.h")},
        {file(QStringLiteral("sibling/x.c")), QStringLiteral("../sibling/x.c")},
        {QStringLiteral("/elsewhere/x.c"), QStringLiteral("/elsewhere/x.c")},
    };
    for (const Case &c : cases) {
        ProjectElement *f = system.addFile(project, c.path, false);
        EXPECT_EQ(f->fileNameProperty(), c.stored) << c.path.toStdString();
        EXPECT_EQ(f->getProperty(QStringLiteral("Name")), QFileInfo(c.path).fileName());
        EXPECT_EQ(f->absoluteFilePath(), QFileInfo(c.path).absoluteFilePath());
    }
    EXPECT_EQ(system.findFileChild(project, QStringLiteral("src/main.c"))->resolvedPath(),
              QStringLiteral("src/main.c"));
}

TEST_F(ProjectElementFiles, MacroPathsStayUnexpandedAndResolve)
{
    ProjectElement *f = system.addFile(project, QStringLiteral("$(VeskDir)/lib/a.c"), false);
    EXPECT_EQ(f->fileNameProperty(), QStringLiteral("$(VeskDir)/lib/a.c"));
    EXPECT_EQ(f->absoluteFilePath(), file(QStringLiteral("install/lib/a.c")));
}

TEST_F(ProjectElementFiles, ReadingFileNameOfNodeWithoutOneAddsNoProperty)
{
    ProjectElement *folder = system.newFolder(project, QStringLiteral("src"), QString(), false);
    const int before = folder->properties().size();
    folder->fileName();
    folder->resolvedPath();
    EXPECT_EQ(folder->properties().size(), before);
}

TEST(ProjectElement, PathFormsAreThoseOfFileInfo)
{
    for (const char *path : {"/tmp/x/util.c", "/tmp/x/../y/util.c", "/tmp//x/util.c", "/tmp/x/./util.c",
                             "/tmp/x/", "/", "/tmp/.hidden/a.c", "/tmp/x/util..c", "/tmp/x/..", "/tmp/x/."}) {
        E element(QStringLiteral("file"));
        element.setResolvedPath(QString::fromUtf8(path));
        const QFileInfo info(QString::fromUtf8(path));
        EXPECT_EQ(element.filePath(), info.filePath()) << path;
        EXPECT_EQ(element.absoluteFilePath(), info.absoluteFilePath()) << path;
        EXPECT_EQ(element.fileName(), info.fileName()) << path;
        EXPECT_EQ(element.dirPath(false), info.path()) << path;
        EXPECT_EQ(element.dirPath(true), info.absolutePath()) << path;
    }
}

TEST(ProjectElement, ChildrenKeepTheirOrderWhateverIsRemoved)
{
    E parent(QStringLiteral("folder"));
    const auto child = [&](const char *name) {
        E *c = new E(QStringLiteral("file"));
        c->setProperty(QStringLiteral("Name"), QString::fromUtf8(name));
        parent.appendChild(c);
        return c;
    };
    const auto names = [&] {
        QStringList list;
        for (E *c = parent.firstChild(); c; c = c->nextSibling())
            list << c->displayName();
        return list;
    };
    E *a = child("a");
    child("b");
    E *c = child("c");
    parent.removeChild(c);
    delete c;
    child("d");
    EXPECT_EQ(names(), QStringList({"a", "b", "d"}));
    parent.removeChild(a);
    delete a;
    child("e");
    EXPECT_EQ(names(), QStringList({"b", "d", "e"}));
    while (E *first = parent.firstChild()) {
        parent.removeChild(first);
        delete first;
    }
    child("f");
    EXPECT_EQ(names(), QStringList({"f"}));
}

TEST_F(ProjectElementFiles, ProjectFolderFollowsTheSolutionAndItsProperty)
{
    ProjectElement *f = system.addFile(project, file(QStringLiteral("proj/main.c")), false);
    EXPECT_EQ(ProjectSystem::getProjectDirectory(project), file(QStringLiteral("proj")));
    // Saved elsewhere: a relative project folder lies beside the solution's new place.
    system.setPropertyValue(project, QStringLiteral("project_directory"), QStringLiteral("Common"),
                            QStringLiteral("rel"));
    EXPECT_EQ(ProjectSystem::getProjectDirectory(project), file(QStringLiteral("rel")));
    solution->setResolvedPath(file(QStringLiteral("moved/s.vzp")));
    EXPECT_EQ(ProjectSystem::getProjectDirectory(project), file(QStringLiteral("moved/rel")));
    EXPECT_EQ(f->fileNameProperty(), QStringLiteral("main.c"));
}

TEST_F(ProjectElementFiles, DirPathAndBaseName)
{
    ProjectElement *f = system.addFile(project, file(QStringLiteral("proj/src/main.tar.gz")), false);
    EXPECT_EQ(f->dirPath(true), file(QStringLiteral("proj/src")));
    EXPECT_EQ(f->baseName(false), QStringLiteral("main"));
    EXPECT_EQ(f->baseName(true), QStringLiteral("main.tar"));
    EXPECT_EQ(solution->dirPath(true), QFileInfo(dir()).absoluteFilePath());
}

} // namespace
