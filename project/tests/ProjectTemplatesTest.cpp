#include "ProjectTestSupport.h"

#include "foundation/Macros.h"

namespace {

const QByteArray kTemplates = R"X(<templates>
  <family>
    <project template_name="Board" type="Executable" name="Board">
      <folder name="Source Files" filter="c;h">
        <file name="$(ProjectName)_main.c"/>
        <file name="$(VeskDir)/lib/start.s" expand="No">
          <property name="opt" value="fromfile"/>
        </file>
      </folder>
      <file name="wizard.c" source="x"><property name="never" value="1"/></file>
      <property name="opt" value="tmpl"/>
      <property name="kept" value="tmpl"/>
      <property name="where" value="$(ProjectName)" expand="YES"/>
      <property name="literal" value="$(ProjectName)"/>
      <property name="dbg" value="1" configuration="Debug"/>
      <property name="novalue"/>
      <propertygroup name="cpu" value="M3"/>
      <configuration name="Debug"/>
      <configuration name="Cyclic"/>
      <configuration name="Unknown"/>
    </project>
  </family>
  <project template_name="Dup" type="Library"/>
  <project template_name="Dup" type="Staging"/>
  <configurations>
    <configuration name="Debug">
      <property name="inherited_configurations" value="Base;Extra"/>
      <property name="level" value="0"/>
      <property name="shared" value="template"/>
      <property name="same" value="v"/>
      <property name="empty" value=""/>
    </configuration>
    <configuration name="Base"><property name="b" value="1"/></configuration>
    <configuration name="Extra"><property name="e" value="1"/></configuration>
    <configuration name="Cyclic"><property name="inherited_configurations" value="Loop"/></configuration>
    <configuration name="Loop"><property name="inherited_configurations" value="Cyclic"/></configuration>
  </configurations>
</templates>
)X";

const QByteArray kTemplateGroups = R"X(<groups>
  <group name="cpu" default="ARM7">
    <groupEntry name="ARM7"><property name="arch" value="v4t"/></groupEntry>
    <groupEntry name="M3"><property name="arch" value="v7m"/></groupEntry>
  </group>
</groups>
)X";

const QByteArray kSolution = solutionText(R"X(<solution Name="S">
  <configuration Name="Debug" shared="solution" same="v"/>
  <project Name="App" template_name="Board">
    <configuration Name="Common" kept="solution" property_groups_file_path="$(SolutionDir)/groups.xml"/>
    <folder Name="Source Files"><configuration Name="Common" filter="x"/></folder>
  </project>
  <project Name="L" template_name="Dup"/>
</solution>
)X");

class ProjectTemplatesTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        setMacro(globalMacroMap(), QStringLiteral("VeskDir"), dir());
        writeFile(QStringLiteral("targets/project_templates.xml"), kTemplates);
        writeFile(QStringLiteral("groups.xml"), kTemplateGroups);
        writeFile(QStringLiteral("s.vzp"), kSolution);
    }
    void TearDown() override { globalMacroMap().remove(QStringLiteral("VeskDir")); }

    QString local(ProjectElement *e, const char *cfg, const char *name)
    {
        ProjectElement *node = e->configurationElement(QString::fromLatin1(cfg));
        return node ? node->getProperty(QString::fromLatin1(name)) : QStringLiteral("<none>");
    }
};

TEST_F(ProjectTemplatesTest, ReferencesAreFilledWhenTheSolutionOpens)
{
    system.openSolution(file(QStringLiteral("s.vzp")));
    ProjectElement *root = system.root();
    ProjectElement *app = system.findProjectByName(root, QStringLiteral("App"));
    ProjectElement *lib = system.findProjectByName(root, QStringLiteral("L"));
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(app->hasProperty(QStringLiteral("template_name")));
    EXPECT_EQ(system.getProjectType(app), QStringLiteral("Executable"));
    EXPECT_EQ(system.getProjectType(lib), QStringLiteral("Staging"));   // the later template

    // Content: the folder of the file is reused with its own filter, files are created once.
    ProjectElement *folder = system.findFolderChild(app, QStringLiteral("Source Files"));
    EXPECT_EQ(local(folder, "Common", "filter"), QStringLiteral("x"));
    QStringList files;
    for (ProjectElement *f : system.getFiles(app))
        files.append(f->fileNameProperty());
    EXPECT_EQ(files, QStringList({"App_main.c", "$(VeskDir)/lib/start.s"}));
    EXPECT_EQ(local(system.findFileChild(folder, QStringLiteral("$(VeskDir)/lib/start.s")), "Common", "opt"),
              QStringLiteral("fromfile"));

    struct Case
    {
        const char *configuration, *name, *expected;
    } values[] = {
        {"Common", "opt", "tmpl"},          {"Common", "kept", "solution"},
        {"Common", "where", "App"},         {"Common", "literal", "$(ProjectName)"},
        {"Debug", "dbg", "1"},              {"Common", "cpu", "M3"},
        {"Common", "arch", "v7m"},          {"Debug", "shared", "template"},
        {"Common", "never", ""},            {"Common", "novalue", ""},
    };
    for (const Case &c : values) {
        QString got = local(app, c.configuration, c.name);
        EXPECT_EQ(got.isNull() ? QStringLiteral("") : got, QString::fromLatin1(c.expected)) << c.name;
    }

    // Configuration templates land on the solution; a differing solution value stays and the
    // project gets the template's.
    EXPECT_EQ(local(root, "Debug", "shared"), QStringLiteral("solution"));
    EXPECT_EQ(local(root, "Debug", "level"), QStringLiteral("0"));
    EXPECT_EQ(local(root, "Debug", "inherited_configurations"), QStringLiteral("Base;Extra"));
    EXPECT_EQ(local(app, "Debug", "same"), QString());
    EXPECT_EQ(local(root, "Base", "b"), QStringLiteral("1"));
    EXPECT_EQ(local(root, "Extra", "e"), QStringLiteral("1"));
    EXPECT_EQ(local(root, "Unknown", "x"), QStringLiteral("<none>"));
    EXPECT_EQ(system.inheritedConfigurations(root, QStringLiteral("Debug")), QStringList({"Base", "Extra"}));
    EXPECT_TRUE(system.solutionWarnings().contains(
        QStringLiteral("Cyclic configuration templates: Cyclic -> Loop -> Cyclic")));
    EXPECT_FALSE(system.isSolutionModified());

    // Once written, the filled project is stored and the reference is gone.
    ASSERT_TRUE(system.saveSolutionAs(root, file(QStringLiteral("filled.vzp"))));
    const QByteArray filled = readFile(QStringLiteral("filled.vzp"));
    EXPECT_FALSE(filled.contains("template_name"));
    EXPECT_TRUE(filled.contains("App_main.c"));
    QFile::remove(file(QStringLiteral("targets/project_templates.xml")));
    system.openSolution(file(QStringLiteral("filled.vzp")));
    EXPECT_EQ(system.getFiles(system.root()).size(), 2);
}

TEST_F(ProjectTemplatesTest, MissingTemplateFileFailsTheOpening)
{
    QFile::remove(file(QStringLiteral("targets/project_templates.xml")));
    try {
        system.openSolution(file(QStringLiteral("s.vzp")));
        ADD_FAILURE();
    } catch (const SolutionLoadError &e) {
        EXPECT_EQ(e.fileName, QStringLiteral("Board"));
        EXPECT_EQ(e.reason, QStringLiteral(" project template not found"));
    }
    EXPECT_FALSE(system.hasSolution());
}

} // namespace
