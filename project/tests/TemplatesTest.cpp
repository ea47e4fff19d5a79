/*
 * Checks the text templates read from an installed XML file and the templates that create projects
 * in a solution. The first part builds a throwaway install directory, since the file is found
 * relative to the program's path; the second works on a new solution set as root before each test.
 */
#include "ProjectTestSupport.h"

#include "project/FileTemplates.h"
#include "project/NewProjectTemplate.h"

#include "foundation/FileUtil.h"

namespace {

TEST(FileTemplates, LaterTemplateOfSameReferenceWinsAndNeedsLeadingCData)
{
    QTemporaryDir install;
    const QString program = install.path() + QStringLiteral("/bin/ProjectTests");
    // Must run before the first lookup: it takes the program path from which the templates file in
    // bin is found.
    initInstallDirs(QFile::encodeName(program).constData(), 1);
    // Absent at first: nothing, and the next call looks again.
    EXPECT_TRUE(fileTemplateText(QStringLiteral("Misc/XML File")).isNull());

    QDir().mkpath(install.path() + QStringLiteral("/bin"));
    QFile f(install.path() + QStringLiteral("/bin/templates.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // C/Source appears three times. The second replaces the first, and the third is ignored
    // because another element comes before its text, so "second" is the answer. Inner shows that a
    // template nested in another is found as well.
    f.write(R"(<templates>
  <group>
    <template reference="Misc/XML File"><![CDATA[<?xml version="1.0"?>
]]></template>
    <template reference="C/Source"><![CDATA[first]]></template>
  </group>
  <template reference="C/Source"><![CDATA[second]]><template reference="Inner"><![CDATA[nested]]></template></template>
  <template reference="C/Source"><x/><![CDATA[not first child]]></template>
</templates>
)");
    f.close();

    EXPECT_EQ(fileTemplateText(QStringLiteral("Misc/XML File")), QStringLiteral("<?xml version=\"1.0\"?>\n"));
    EXPECT_EQ(fileTemplateText(QStringLiteral("C/Source")), QStringLiteral("second"));
    EXPECT_EQ(fileTemplateText(QStringLiteral("Inner")), QStringLiteral("nested"));
    // References are matched with case, and an unknown one gives a null string.
    EXPECT_TRUE(fileTemplateText(QStringLiteral("c/source")).isNull());

    // Loaded once: later changes on disk are not seen.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<t><template reference=\"C/Source\"><![CDATA[changed]]></template></t>");
    f.close();
    EXPECT_EQ(fileTemplateText(QStringLiteral("C/Source")), QStringLiteral("second"));
}

class NewProjectTemplates : public ProjectTest
{
protected:
    void SetUp() override
    {
        S = system.newSolution(QStringLiteral("S"), dir());
        system.setRoot(S);
    }
    ProjectElement *S = nullptr;
    // As a fixture member it outlives the templates, which are locals of the tests.
    QObject owner;
};

TEST_F(NewProjectTemplates, ExecutableAndLibraryEnsureDebugAndRelease)
{
    // Debug exists already, so create may add only Release: with the project that makes the three
    // children counted below.
    system.newConfiguration(S, QStringLiteral("Debug"), false);
    NewProjectTemplate exe(&owner, QStringLiteral("(Other Projects)"), QStringLiteral("Executable"),
                           QStringLiteral("Executable"), QStringLiteral("An executable."), QPixmap());
    ProjectElement *p = exe.create(S, QStringLiteral("app"), file(QStringLiteral("app")));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(system.getConfigurationNames(S, 4), QStringList({"Debug", "Release"}));
    EXPECT_EQ(S->children().size(), 3);
    EXPECT_EQ(system.getProjectType(p), QStringLiteral("Executable"));
    EXPECT_EQ(system.getProjectDirectoryProperty(p), QStringLiteral("app"));

    // Neither an unknown kind nor a wrongly cased one gets Debug and Release added.
    for (const char *kind : {"Staging", "executable"}) {
        ProjectElement other(QStringLiteral("solution"));
        other.setResolvedPath(file(QStringLiteral("o.vzp")));
        NewProjectTemplate t(&owner, QStringLiteral("g"), QString::fromLatin1(kind),
                             QString::fromLatin1(kind), QString(), QPixmap());
        t.create(&other, QStringLiteral("x"), dir());
        EXPECT_EQ(system.getConfigurationNames(&other, 4), QStringList({"Common"})) << kind;
    }
}

TEST_F(NewProjectTemplates, EmptySolutionCreatesNothing)
{
    NewEmptySolutionTemplate empty(&owner, QStringLiteral("(Other Projects)"),
                                   QStringLiteral("Empty Solution"),
                                   QStringLiteral("Create an empty solution containing no projects."));
    // A null result is the normal outcome here, so callers of create must allow for it.
    EXPECT_EQ(empty.create(S, QStringLiteral("x"), dir()), nullptr);
    EXPECT_EQ(S->firstChild(), nullptr);
    EXPECT_EQ(empty.projectType(), QStringLiteral("Empty Solution"));
    EXPECT_EQ(empty.icon().size(), QSize(32, 32));
}

} // namespace
