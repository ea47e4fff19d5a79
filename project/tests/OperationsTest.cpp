#include "ProjectTestSupport.h"

namespace {

class Operations : public ProjectTest
{
protected:
    void SetUp() override
    {
        S = system.newSolution(QStringLiteral("S"), dir());
        system.setRoot(S);
    }
    ProjectElement *project(const char *name)
    {
        return system.newProject(S, QString::fromLatin1(name), dir(), QStringLiteral("Executable"));
    }
    void depends(ProjectElement *p, const char *names)
    {
        system.setPropertyValue(p, QStringLiteral("project_dependencies"), QStringLiteral("Common"),
                                QString::fromLatin1(names));
    }
    static QStringList names(const QList<ProjectElement *> &list)
    {
        QStringList out;
        for (ProjectElement *e : list)
            out.append(e->displayName());
        return out;
    }

    ProjectElement *S = nullptr;
};

TEST_F(Operations, FilesGoIntoTheFirstFolderWhoseFilterHoldsTheLowerCasedExtension)
{
    ProjectElement *p = project("app");
    ProjectElement *sources = system.newFolder(p, QStringLiteral("Sources"), QStringLiteral("c;h"), false);
    ProjectElement *assembly = system.newFolder(p, QStringLiteral("Asm"), QString(), false);
    assembly->setProperty(QStringLiteral("filter"), QStringLiteral("asm,s"));
    // The folder's own property wins over the value in its Common configuration.
    system.setPropertyValue(assembly, QStringLiteral("filter"), QStringLiteral("Common"),
                            QStringLiteral("c"));
    ProjectElement *nested = system.newFolder(sources, QStringLiteral("Deep"), QStringLiteral("txt"), false);

    EXPECT_EQ(system.addFile(p, file(QStringLiteral("main.C")), false)->parent(), sources);
    EXPECT_EQ(system.addFile(p, file(QStringLiteral("start.S")), false)->parent(), assembly);
    EXPECT_EQ(system.addFile(p, file(QStringLiteral("notes.txt")), false)->parent(), p);
    EXPECT_EQ(system.addFile(sources, file(QStringLiteral("a.txt")), false)->parent(), sources);
    EXPECT_TRUE(system.getFiles(nested).isEmpty());

    EXPECT_EQ(system.newFolder(p, QStringLiteral("Sources"), QStringLiteral("x"), false), sources);
    EXPECT_EQ(system.getPropertyValue(sources, system.nodeProperty(ProjectSystem::Filter),
                                      QStringLiteral("Common")),
              QStringLiteral("c;h"));
    EXPECT_EQ(names(system.getFiles(p)),
              QStringList({"main.C", "a.txt", "start.S", "notes.txt"}));
}

TEST_F(Operations, FindingByNameFileAndRelativePath)
{
    ProjectElement *p = project("app");
    ProjectElement *f = system.addFile(p, file(QStringLiteral("src/Main.c")), false);
    EXPECT_EQ(system.findElementByName(S, QStringLiteral("Main.c")), f);
    EXPECT_EQ(system.findElementByFile(S, Path(file(QStringLiteral("src/Main.c")))), f);
    EXPECT_EQ(system.findElementByFile(S, Path(file(QStringLiteral("src/main.c")))), nullptr);
    EXPECT_EQ(system.findFileByRelativePath(S, QStringLiteral("SRC/main.C")), f);
    EXPECT_TRUE(system.containsFile(p, Path(file(QStringLiteral("src//Main.c")))));
    EXPECT_EQ(system.findProjectByName(f, QStringLiteral("app")), p);
}

TEST_F(Operations, RenamingReindexesAndCopyingIsDeep)
{
    ProjectElement *p = project("old");
    system.addFile(p, file(QStringLiteral("a.c")), false);
    system.renameElement(p, QStringLiteral("new"));
    EXPECT_EQ(system.findProjectByName(S, QStringLiteral("old")), nullptr);
    EXPECT_EQ(system.findProjectByName(S, QStringLiteral("new")), p);
    EXPECT_EQ(system.projectNameOf(p), QStringLiteral("new"));

    std::unique_ptr<ProjectElement> copy(system.copyElement(p));
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->children().size(), 2);
    EXPECT_NE(copy->configurationElement(QStringLiteral("Common")), nullptr);

    system.removeConfiguration(S, QStringLiteral("Common"));
    EXPECT_EQ(p->configurationElement(QStringLiteral("Common")), nullptr);
    system.removeElement(p, true);
    EXPECT_TRUE(system.projectNames().isEmpty());
}

// The solution's root is owned by the system: removing it leaves no solution behind, and closing
// afterwards frees nothing a second time.
TEST_F(Operations, RemovingTheRootLeavesNoSolution)
{
    project("app");
    system.removeElement(S, true);
    EXPECT_FALSE(system.hasSolution());
    EXPECT_TRUE(system.projectNames().isEmpty());
    system.closeSolution();

    ProjectElement *kept = system.newSolution(QStringLiteral("T"), dir());
    system.setRoot(kept);
    system.setRoot(kept);
    system.removeElement(kept, false);
    EXPECT_FALSE(system.hasSolution());
    std::unique_ptr<ProjectElement> owned(kept);
    EXPECT_EQ(owned->displayName(), QStringLiteral("T"));
}

TEST_F(Operations, BuildOrderPutsDependenciesFirst)
{
    ProjectElement *app = project("App");
    project("Core");
    ProjectElement *lib = project("Lib");
    ProjectElement *util = project("Util");
    depends(app, "Lib;Missing;Util");
    depends(lib, "Core");
    depends(util, "Core;Lib");
    EXPECT_EQ(names(system.getBuildOrder(S, QStringLiteral("Debug"))),
              QStringList({"Core", "Lib", "Util", "App"}));
    EXPECT_EQ(names(system.getBuildOrder(util, QStringLiteral("Debug"))),
              QStringList({"Core", "Lib", "Util"}));
    EXPECT_EQ(names(system.getAllDependencies(app, QStringLiteral("Debug"))),
              QStringList({"App", "Lib", "Core", "Util"}));
    EXPECT_EQ(names(system.getProjectDependencies(app, QStringLiteral("Debug"))),
              QStringList({"Lib", "Util"}));
}

TEST_F(Operations, CyclicDependenciesEndAndAreReported)
{
    ProjectElement *a = project("A");
    ProjectElement *b = project("B");
    ProjectElement *c = project("C");
    depends(a, "B");
    depends(b, "C");
    depends(c, "A");
    QString cycle;
    const QList<ProjectElement *> order = system.getBuildOrder(S, QStringLiteral("Debug"), &cycle);
    EXPECT_EQ(order.size(), 3);
    EXPECT_EQ(cycle, QStringLiteral("Cyclic project dependencies: A -> B -> C -> A"));
    EXPECT_EQ(names(system.getAllDependencies(b, QStringLiteral("Debug"))),
              QStringList({"B", "C", "A"}));

    QString none;
    depends(c, "");
    system.getBuildOrder(S, QStringLiteral("Debug"), &none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(Operations, NewProjectStoresItsDirectoryRelativeToTheSolution)
{
    ProjectElement *here = project("here");
    ProjectElement *below = system.newProject(S, QStringLiteral("below"), file(QStringLiteral("sub/dir")),
                                              QStringLiteral("Library"));
    EXPECT_EQ(system.getProjectDirectoryProperty(here), QStringLiteral(""));
    EXPECT_FALSE(system.getProjectDirectoryProperty(here).isNull());
    EXPECT_EQ(system.getProjectDirectoryProperty(below), QStringLiteral("sub/dir"));
    EXPECT_EQ(system.getProjectType(below), QStringLiteral("Library"));
    EXPECT_EQ(system.projectDirectoryOf(below), QFileInfo(file(QStringLiteral("sub/dir"))).absoluteFilePath());
}

} // namespace
