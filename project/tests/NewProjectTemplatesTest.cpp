// The templates file as the new-project dialog lists it (group paths of the four groupings,
// captions, damaged and self-including files) and a template's content as the wizard applies it.

#include "ProjectTestSupport.h"

#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "project/DomTemplateContent.h"
#include "project/NewProjectTemplateFile.h"

namespace {

const QByteArray kList = R"X(<!DOCTYPE Project_Templates_File>
<projects>
  <project name="Executable" type="Executable" description="A plain executable." caption="(Other Projects);;Extras"/>
  <vendor>
    <project name="Kit" cpu_name="LPC2148" cpu_generic_name="ARM7" cpu_manufacturer="NXP"
             board_name="Blinky Board" board_manufacturer="Ferro"/>
    <project name="Own" cpu_name="LPC2148" cpu_generic_name="ARM7" cpu_manufacturer="NXP" board_name="Eval"/>
    <configuration name="Inside Vendor"/>
  </vendor>
  <project name="Generic" cpu_name="STM32" cpu_generic_name="Cortex-M3" cpu_manufacturer="ST" board_name=""/>
  <project name="FamilyOnly" cpu_name="" cpu_generic_name="ARM9" cpu_manufacturer="Atmel"/>
  <project name="NoCpu" cpu_name="" cpu_generic_name=""/>
  <configurations><configuration name="Debug"><property name="level" value="0"/></configuration></configurations>
</projects>
)X";

class TemplateListing : public ProjectTest
{
protected:
    QStringList groups(int grouping)
    {
        QStringList list;
        for (const ProjectTemplateEntry &e : listing.templates(grouping))
            list << e.group + QStringLiteral(" : ") + e.name;
        return list;
    }
    NewProjectTemplateFile listing;
};

TEST_F(TemplateListing, EachGroupingGivesItsPaths)
{
    writeFile(QStringLiteral("t.xml"), kList);
    ASSERT_TRUE(listing.load(file(QStringLiteral("t.xml"))));
    const QStringList captions{"(Other Projects) : Executable", "Extras : Executable"};
    struct Case
    {
        int grouping;
        QStringList paths;
    };
    const Case cases[] = {
        {NewProjectTemplateFile::ByDevice,
         {"NXP LPC2148/Ferro Blinky Board : Kit", "NXP LPC2148/NXP Eval : Own", "ST STM32/Generic STM32 Board : Generic",
          "Atmel ARM9/Generic ARM9 Board : FamilyOnly"}},
        {NewProjectTemplateFile::ByFamily,
         {"NXP ARM7/Ferro Blinky Board : Kit", "NXP ARM7/NXP Eval : Own", "ST Cortex-M3/Generic STM32 Board : Generic",
          "Atmel ARM9/Generic ARM9 Board : FamilyOnly"}},
        {NewProjectTemplateFile::ByManufacturer,
         {"Ferro/Blinky Board : Kit", "NXP/Eval : Own", "ST/Generic STM32 Board : Generic",
          "Atmel/Generic ARM9 Board : FamilyOnly"}},
        {NewProjectTemplateFile::Alphabetically,
         {"Ferro Blinky Board : Kit", "NXP Eval : Own", "ST Generic STM32 Board : Generic",
          "Atmel Generic ARM9 Board : FamilyOnly"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grouping);
        EXPECT_EQ(groups(c.grouping), captions + c.paths);
    }
    EXPECT_EQ(listing.configurationNames(), (QStringList{"Debug", "Inside Vendor"}));
    EXPECT_EQ(listing.templates(1).first().description, QStringLiteral("A plain executable."));
}

TEST_F(TemplateListing, AMissingDamagedOrSelfIncludingFileListsNothingAndSaysWhy)
{
    EXPECT_FALSE(listing.load(file(QStringLiteral("none.xml"))));
    EXPECT_TRUE(listing.templates(0).isEmpty());

    writeFile(QStringLiteral("bad.xml"), "<projects><project name=\"x\" cpu_name=\"A\"></projects>");
    EXPECT_FALSE(listing.load(file(QStringLiteral("bad.xml"))));
    EXPECT_TRUE(listing.templates(1).isEmpty());
    EXPECT_FALSE(listing.messages().isEmpty());

    writeFile(QStringLiteral("self.xml"),
              "<projects><include filename=\"self.xml\"/><project name=\"x\" cpu_name=\"A\" cpu_manufacturer=\"M\"/></projects>");
    listing.load(file(QStringLiteral("self.xml")));
    EXPECT_LE(listing.templates(1).size(), 1);
    EXPECT_TRUE(listing.messages().join(QLatin1Char('\n')).contains(QStringLiteral("self.xml")))
        << listing.messages().join(QLatin1Char('\n')).toStdString();
}

const QByteArray kContent = R"X(<projects><project name="P" caption="Tests">
  <property name="a" value="set"/>
  <property name="b" value=""/>
  <property name="c" value="x" choose="no"/>
  <property name="d" value="$(ProjectName)-d" expand="YES"/>
  <folder name="Source Files" filter="c">
    <file name="$(ProjectName)_main.c" source="$(VeskDir)/src.c" action="open"><property name="f" value="1"/></file>
    <file name="$(ProjectName).h" expand="No"/>
    <file name="unreadable.c" source="$(VeskDir)/missing.c"/>
  </folder>
  <configuration name="Debug"/>
  <configuration name=""/>
  <propertygroup name="none" value="x"/>
</project></projects>
)X";

class TemplateContent : public ProjectTest
{
protected:
    void SetUp() override
    {
        globalMacroMap()[QStringLiteral("VeskDir")] = dir();
        solution = system.newSolution(QStringLiteral("S"), dir());
        system.setRoot(solution);
        project = system.newProject(solution, QStringLiteral("Blink"), file(QStringLiteral("Blink")),
                                    QStringLiteral("Executable"));
        writeFile(QStringLiteral("t.xml"), kContent);
        ASSERT_TRUE(templates.load(file(QStringLiteral("t.xml"))));
        content.apply(project, toXMLElement(templates.templates(0).first().element->firstChild));
    }
    void TearDown() override
    {
        globalMacroMap().remove(QStringLiteral("VeskDir"));
        setConfirmAsker({});
    }
    QString value(ProjectElement *e, const char *name)
    {
        return system.getPropertyValue(e, system.findNodeProperty(QString::fromLatin1(name)), QStringLiteral("Common"));
    }

    ProjectElement *solution = nullptr;
    ProjectElement *project = nullptr;
    NewProjectTemplateFile templates;
    DomTemplateContent content;
};

TEST_F(TemplateContent, ValuesAreSetAndEmptyOrChosenOnesAreOfferedFilesWaitAndConfigurationsAreCollected)
{
    EXPECT_EQ(project->configurationElement(QStringLiteral("Common"))->getProperty(QStringLiteral("a")), QStringLiteral("set"));
    EXPECT_EQ(project->configurationElement(QStringLiteral("Common"))->getProperty(QStringLiteral("d")),
              QStringLiteral("Blink-d"));
    EXPECT_EQ(content.propertiesToChoose, (QStringList{"b", "c"}));
    EXPECT_TRUE(content.propertyGroupsToChoose.isEmpty());
    EXPECT_EQ(content.configurations, (QStringList{"Debug", ""}));
    ASSERT_EQ(content.files.size(), 3);
    EXPECT_EQ(content.files[0].fileName, QStringLiteral("Blink_main.c"));
    EXPECT_FALSE(content.files[0].link);
    EXPECT_EQ(content.files[1].fileName, QStringLiteral("$(ProjectName).h"));
    EXPECT_TRUE(content.files[1].link);
    EXPECT_EQ(content.files[0].parent->displayName(), QStringLiteral("Source Files"));
    // Nothing of the files exists yet.
    EXPECT_TRUE(system.getFiles(project).isEmpty());
}

TEST_F(TemplateContent, CopiedFilesGetTheirSourceAndWhatCannotBeCopiedIsNamed)
{
    writeFile(QStringLiteral("src.c"), "int main(void) { return 0; }\n");
    QStringList opened;
    QStringList problems;
    const auto opener = [&](const QString &path) { opened << path; };
    ProjectElement *copied = content.createFile(content.files[0], problems, opener);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    const QString destination = file(QStringLiteral("Blink/Blink_main.c"));
    EXPECT_EQ(readFile(QStringLiteral("Blink/Blink_main.c")), QByteArray("int main(void) { return 0; }\n"));
    EXPECT_EQ(opened, QStringList{destination});
    EXPECT_EQ(copied->configurationElement(QStringLiteral("Common"))->getProperty(QStringLiteral("f")), QStringLiteral("1"));

    ProjectElement *linked = content.createFile(content.files[1], problems, opener);
    ASSERT_NE(linked, nullptr);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Blink/$(ProjectName).h"))));

    content.createFile(content.files[2], problems, opener);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(file(QStringLiteral("missing.c")))) << problems[0].toStdString();

    // Declining to replace the file keeps it as it was, and says so.
    writeFile(QStringLiteral("Blink/Blink_main.c"), "mine\n");
    QStringList asked;
    setConfirmAsker([&](ConfirmQuestion, const QString &, const QString &text) {
        asked << text;
        return false;
    });
    problems.clear();
    content.createFile(content.files[0], problems, opener);
    EXPECT_EQ(readFile(QStringLiteral("Blink/Blink_main.c")), QByteArray("mine\n"));
    ASSERT_EQ(asked.size(), 1);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(destination)) << problems[0].toStdString();
}

TEST_F(TemplateContent, ConfigurationTemplatesAreMadeAsSetByTheUser)
{
    writeFile(QStringLiteral("list.xml"), kList);
    NewProjectTemplateFile list;
    ASSERT_TRUE(list.load(file(QStringLiteral("list.xml"))));
    list.applyConfiguration(solution, project, QStringLiteral("Debug"));
    list.applyConfiguration(solution, project, QStringLiteral("Absent"));
    ProjectElement *debug = system.findConfigurationChild(solution, QStringLiteral("Debug"));
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->getProperty(QStringLiteral("level")), QStringLiteral("0"));
    EXPECT_EQ(system.findConfigurationChild(solution, QStringLiteral("Absent")), nullptr);
}

} // namespace
