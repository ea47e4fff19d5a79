// The product's project explorer's target commands, under a project system and build system of the
// ARM tools: the four actions and the processor menu as the window makes them, the context menu of
// each kind of project, the memory map and section placement viewed and imported into "System
// Files", and the target processor chosen from the menu and kept in the solution.

#include "AnsweringWindow.h"
#include "EditorsStub.h"
#include "ProjectRowsCheck.h"
#include "WidgetTestSupport.h"

#include "build/GCCBuildSystem.h"
#include "debuginfo/MemoryMap.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/project/KestrunProjectWindow.h"
#include "ide/windows/project/ProjectItem.h"
#include "project/GCCProjectSystem.h"
#include "project/PropertyValueGroupClass.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

namespace targetcommands {

using TargetWindow = Answering<KestrunProjectWindow>;

const QByteArray groups = R"xml(<!DOCTYPE PropertyGroups>
<propertyGroups>
  <group name="Target" group="Target Options" short="Target Processor" long="The processor of the board." default="LPC2106">
    <groupEntry name="LPC2106"><property name="arm_core_type" value="ARM7TDMI-S"/></groupEntry>
    <groupEntry name="LPC2138"><property name="arm_core_type" value="ARM7TDMI-S"/><property name="link_use_multi_threaded_libraries" value="Yes"/></groupEntry>
    <groupEntry name="STR912"><property name="arm_core_type" value="ARM966E-S"/></groupEntry>
  </group>
</propertyGroups>
)xml";

const QByteArray memoryMap = R"xml(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Test Board">
  <MemorySegment name="FLASH" start="0x00000000" size="0x20000" access="ReadOnly"/>
  <MemorySegment name="RAM" start="0x40000000" size="0x4000" access="Read/Write"/>
</Root>
)xml";

const QByteArray placement = R"xml(<!DOCTYPE Linker_Placement_File>
<Root name="Flash Section Placement">
  <MemorySegment name="FLASH">
    <ProgramSection name=".text" load="Yes" inputsections="*(.text)"/>
  </MemorySegment>
  <MemorySegment name="RAM">
    <ProgramSection name=".data" load="No"/>
  </MemorySegment>
</Root>
)xml";

// An executable, an externally built one, a library, an executable of no groups file and one that
// holds its memory map and placement itself; the processor of Ext is set in "Debug".
const QByteArray solution = R"xml(<!DOCTYPE Kestrun_Project_File>
<solution Name="Targets" version="1">
  <configuration Name="Common"/>
  <configuration Name="Debug"/>
  <project Name="App">
    <configuration Name="Common" project_directory="app" project_type="Executable" property_groups_file_path="$(SolutionDir)/groups.xml" linker_memory_map_file="$(SolutionDir)/maps/board.xml" linker_section_placement_file="$(SolutionDir)/maps/placement.xml"/>
    <folder Name="Source Files"><file Name="main.c" file_name="main.c"/></folder>
  </project>
  <project Name="Ext">
    <configuration Name="Common" project_directory="ext" project_type="Externally Built Executable" property_groups_file_path="$(SolutionDir)/groups.xml" linker_memory_map_file="$(SolutionDir)/maps/board.xml" linker_section_placement_file="$(SolutionDir)/maps/placement.xml"/>
    <configuration Name="Debug" Target="STR912"/>
  </project>
  <project Name="Lib">
    <configuration Name="Common" project_directory="lib" project_type="Library" property_groups_file_path="$(SolutionDir)/groups.xml"/>
  </project>
  <project Name="Plain">
    <configuration Name="Common" project_directory="plain" project_type="Executable" linker_memory_map_file="$(SolutionDir)/maps/board.xml"/>
  </project>
  <project Name="Own">
    <configuration Name="Common" project_directory="own" project_type="Executable" property_groups_file_path="$(SolutionDir)/groups.xml" linker_section_placement_file="$(SolutionDir)/maps/missing.xml"/>
    <folder Name="System Files"><file Name="board.xml" file_name="board.xml"/></folder>
  </project>
</solution>
)xml";

QImage targetIconImage(const QIcon &icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

} // namespace targetcommands

using namespace targetcommands;

// The project system of the ARM tools, not the fixture's plain one.
class KestrunProjectWindowTest : public ::testing::Test
{
protected:
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(file(name)).absolutePath());
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readFile(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void SetUp() override
    {
        writeFile(QStringLiteral("groups.xml"), groups);
        writeFile(QStringLiteral("maps/board.xml"), memoryMap);
        writeFile(QStringLiteral("maps/placement.xml"), placement);
        writeFile(QStringLiteral("own/board.xml"), memoryMap);
        writeFile(QStringLiteral("app/main.c"), "int main(void) { return 0; }\n");
        writeFile(QStringLiteral("Targets.vzp"), solution);
        ASSERT_TRUE(window.loadSolution(file(QStringLiteral("Targets.vzp"))));
        window.resize(360, 420);
    }
    void TearDown() override { window.closeSolution(); }

    // The row's context menu as the tree builds it; its entries (submenus by title, "-" separators).
    std::unique_ptr<QMenu> menuOf(const char *row)
    {
        ProjectItem *item = rowNamed(window.getTopProjectItem(), QString::fromLatin1(row));
        EXPECT_TRUE(item) << row;
        window.listView()->setCurrentItem(item);
        return std::unique_ptr<QMenu>(window.buildContextMenu(item));
    }
    QStringList targetEntries(const char *row)
    {
        std::unique_ptr<QMenu> menu = menuOf(row);
        QStringList out;
        for (QAction *a : menu->actions()) {
            const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
            if (name.contains(QLatin1String("MemoryMap")) || name.contains(QLatin1String("SectionPlacement"))
                || name == QLatin1String("TargetProcessorMenu"))
                out << name + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
        return out;
    }
    // The processor menu as it drops from the context menu of the row: its entries, "*" checked.
    QStringList processors(const char *row)
    {
        std::unique_ptr<QMenu> menu = menuOf(row);
        QAction *sub = menuEntry(menu.get(), QStringLiteral("Target Processor"));
        EXPECT_TRUE(sub && sub->menu()) << row;
        if (!sub || !sub->menu())
            return {};
        emit sub->menu()->aboutToShow();
        QStringList out;
        for (QAction *a : sub->menu()->actions())
            out << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        return out;
    }
    void chooseProcessor(const char *row, const QString &name)
    {
        std::unique_ptr<QMenu> menu = menuOf(row);
        QMenu *sub = menuEntry(menu.get(), QStringLiteral("Target Processor"))->menu();
        emit sub->aboutToShow();
        QAction *choice = menuEntry(sub, name);
        ASSERT_TRUE(choice) << name.toStdString();
        choice->trigger();
    }
    ProjectElement *project(const char *name) { return system.findProjectByName(system.root(), QString::fromLatin1(name)); }

    // Named actions go to the configuration's registry, as in the IDE.
    struct Host : UiHost
    {
        Host() { setWindowHost(this); }
        ~Host() override { setWindowHost(nullptr); }
    } host;
    QTemporaryDir m_dir;
    GCCProjectSystem system{QStringLiteral(".elf")};
    GCCBuildSystem build{QStringList{QStringLiteral("bin")}, QStringLiteral("arm-none-eabi-"), QStringLiteral("/usr/bin"), false};
    OpenedFiles editors;
    TargetWindow window;
};

TEST_F(KestrunProjectWindowTest, TheWindowMakesTheFourActionsAndTheProcessorMenuRegisteredByName)
{
    struct Expected
    {
        const char *name, *text, *menuText;
        QPixmap *(*icon)();
        const char *statusTip, *whatsThis;
    };
    const Expected expected[] = {
        {"ViewMemoryMap", "View Memory Map", "View Memor&y Map", iconChip, "Open the memory map file to be used in the build.",
         "<b>Open Memory Map</b><p>Open the memory map file to be used in the build."},
        {"ImportMemoryMap", "Import Memory Map", "Import Memor&y Map", nullptr, "Import the memory map file into the project.",
         "<b>Import Memory Map</b><p>Import the memory map file into the project."},
        {"ViewSectionPlacement", "View Section Placement", "View Section Placement", iconSectionPlacement,
         "Open the section placement file to be used in the build.",
         "<b>Open Section Placement</b><p>Open the section placement file to be used in the build."},
        {"ImportSectionPlacement", "Import Section Placement", "Import Section Placement", nullptr,
         "Import the section placemenet file into the project.",
         "<b>Import Section Placement</b><p>Import the section placement file into the project."},
    };
    for (const Expected &e : expected) {
        auto *action = qobject_cast<VeskAction *>(GUIBuilder::namedObject(QString::fromLatin1(e.name)));
        ASSERT_TRUE(action) << e.name;
        EXPECT_EQ(action->parent(), &window) << e.name;
        EXPECT_EQ(action->menuText(), QString::fromLatin1(e.menuText)) << e.name;
        EXPECT_EQ(action->iconText(), QString::fromLatin1(e.text)) << e.name;
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(e.statusTip)) << e.name;
        EXPECT_EQ(action->whatsThis(), QString::fromLatin1(e.whatsThis)) << e.name;
        EXPECT_TRUE(action->shortcut().isEmpty()) << e.name;
        EXPECT_FALSE(action->isCheckable()) << e.name;
        if (e.icon)
            EXPECT_EQ(targetIconImage(action->icon()), targetIconImage(QIcon(*e.icon()))) << e.name;
        else
            EXPECT_TRUE(action->icon().isNull()) << e.name;
    }
    auto *processorMenu = window.findChild<VeskPopupMenu *>(QStringLiteral("TargetProcessorMenu"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(processorMenu);
    EXPECT_EQ(processorMenu->title(), QStringLiteral("Target Processor"));
    // The window's tool bar ends in the stretch that keeps its buttons to the left.
    QToolBar *bar = window.findChild<QToolBar *>(QStringLiteral("project-tool-bar"));
    ASSERT_TRUE(bar);
    QWidget *last = bar->widgetForAction(bar->actions().last());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->objectName(), QStringLiteral("project-tool-bar-stretch"));
    EXPECT_EQ(last->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(last->sizePolicy().horizontalStretch(), 100);
}

TEST_F(KestrunProjectWindowTest, EachKindOfProjectGetsTheCommandsItsTypeAndFilesAllow)
{
    EXPECT_EQ(targetEntries("App"), (QStringList{"ViewMemoryMap", "ImportMemoryMap", "ViewSectionPlacement",
                                                  "ImportSectionPlacement", "TargetProcessorMenu"}));
    // An externally built program is placed by its own build: the memory map and the processor only.
    EXPECT_EQ(targetEntries("Ext"), (QStringList{"ViewMemoryMap", "ImportMemoryMap", "TargetProcessorMenu"}));
    EXPECT_TRUE(targetEntries("Lib").isEmpty());
    // No "Target" group in a groups file of the project: none of the commands.
    EXPECT_TRUE(targetEntries("Plain").isEmpty());
    // A memory map in the project: no memory-map commands; a placement file that is not there: the
    // placement commands are shown, but off.
    EXPECT_EQ(targetEntries("Own"), (QStringList{"ViewSectionPlacement (off)", "ImportSectionPlacement (off)", "TargetProcessorMenu"}));
    // Folders and files get none of them.
    EXPECT_TRUE(targetEntries("Source Files").isEmpty());
    EXPECT_TRUE(targetEntries("main.c").isEmpty());

    // The entries stand after the project's debug entries, fenced by separators.
    std::unique_ptr<QMenu> menu = menuOf("App");
    const QStringList texts = menuEntryTexts(menu.get());
    const int at = texts.indexOf(QStringLiteral("View Memor&y Map"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(texts.mid(at - 1, 9), (QStringList{"-", "View Memor&y Map", "Import Memor&y Map", "-", "View Section Placement",
                                                  "Import Section Placement", "-", "Target Processor", "-"}))
        << texts.join(',').toStdString();

    menu->show();
    saveScreen(menu.get(), QStringLiteral("project-explorer-target-commands"));
}

TEST_F(KestrunProjectWindowTest, ViewOpensTheFileTheBuildUses)
{
    std::unique_ptr<QMenu> menu = menuOf("App");
    menuEntry(menu.get(), QStringLiteral("View Memor&y Map"))->trigger();
    menuEntry(menu.get(), QStringLiteral("View Section Placement"))->trigger();
    EXPECT_EQ(editors.opened, (QStringList{file(QStringLiteral("maps/board.xml")), file(QStringLiteral("maps/placement.xml"))}));
}

TEST_F(KestrunProjectWindowTest, ImportWritesTheDocumentIntoTheProjectAndItsSystemFilesAskingBeforeItOverwrites)
{
    ASSERT_FALSE(rowNamed(window.findItem(project("App")), QStringLiteral("System Files")));
    menuEntry(menuOf("App").get(), QStringLiteral("Import Memor&y Map"))->trigger();
    EXPECT_TRUE(window.questions.isEmpty()) << window.questions.join('\n').toStdString();
    // The copy is the document written again: the same segments, read back as a memory map.
    MemoryMap copy;
    ASSERT_TRUE(copy.load(file(QStringLiteral("app/board.xml"))));
    QList<MemoryMapElement *> segments;
    copy.memorySegments(segments, false);
    QStringList names;
    for (MemoryMapElement *s : segments)
        names << s->name();
    EXPECT_EQ(names, (QStringList{"FLASH", "RAM"}));
    EXPECT_EQ(copy.documentType(), QStringLiteral("Board_Memory_Definition_File"));
    // The folder is made for it, and the file's row shown in it.
    ProjectItem *systemFiles = rowNamed(window.findItem(project("App")), QStringLiteral("System Files"));
    ASSERT_TRUE(systemFiles);
    ProjectItem *row = rowNamed(systemFiles, QStringLiteral("board.xml"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->filePath(), file(QStringLiteral("app/board.xml")));
    // Now in the project, the memory map needs no commands of its own.
    EXPECT_EQ(targetEntries("App"), (QStringList{"ViewSectionPlacement", "ImportSectionPlacement", "TargetProcessorMenu"}));

    // A placement that does not read as a document: the reason is shown, nothing written or added.
    writeFile(QStringLiteral("maps/placement.xml"), "<Root><unclosed></Root>\n");
    menuEntry(menuOf("App").get(), QStringLiteral("Import Section Placement"))->trigger();
    ASSERT_EQ(window.questions.size(), 1);
    EXPECT_TRUE(window.questions[0].startsWith(QStringLiteral("Failure|Cannot read ") + file(QStringLiteral("maps/placement.xml"))))
        << window.questions[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("app/placement.xml"))));
    EXPECT_FALSE(rowNamed(systemFiles, QStringLiteral("placement.xml")));
    window.questions.clear();

    // Readable again, it goes into the same folder.
    writeFile(QStringLiteral("maps/placement.xml"), placement);
    menuEntry(menuOf("App").get(), QStringLiteral("Import Section Placement"))->trigger();
    EXPECT_TRUE(window.questions.isEmpty()) << window.questions.join('\n').toStdString();
    EXPECT_TRUE(rowNamed(systemFiles, QStringLiteral("placement.xml")));
    EXPECT_EQ(targetEntries("App"), QStringList{"TargetProcessorMenu"});

    // Ext has a file of that name in its directory already: No leaves file and project alone.
    writeFile(QStringLiteral("ext/board.xml"), "<!-- mine -->\n");
    menuEntry(menuOf("Ext").get(), QStringLiteral("Import Memor&y Map"))->trigger();
    const QString destination = file(QStringLiteral("ext/board.xml"));
    ASSERT_EQ(window.questions, QStringList{QStringLiteral("Warning|The file \"%1\" already exists.\nDo you want to overwrite \"%1\"?")
                                                .arg(destination)});
    EXPECT_EQ(readFile(QStringLiteral("ext/board.xml")), QByteArray("<!-- mine -->\n"));
    EXPECT_FALSE(rowNamed(window.findItem(project("Ext")), QStringLiteral("board.xml")));
    // Yes rewrites it and adds it to a "System Files" folder made for it.
    window.questions.clear();
    window.answers = {VeskMessageBox::Yes};
    menuEntry(menuOf("Ext").get(), QStringLiteral("Import Memor&y Map"))->trigger();
    EXPECT_EQ(window.questions.size(), 1);
    EXPECT_TRUE(readFile(QStringLiteral("ext/board.xml")).contains("Test Board"));
    EXPECT_TRUE(rowNamed(rowNamed(window.findItem(project("Ext")), QStringLiteral("System Files")), QStringLiteral("board.xml")));
}

TEST_F(KestrunProjectWindowTest, TheProcessorMenuChecksTheProjectsProcessorAndAChoiceIsKeptInTheSolution)
{
    // Nothing chosen: the group's default is the value.
    EXPECT_EQ(processors("App"), (QStringList{"LPC2106 *", "LPC2138", "STR912"}));
    chooseProcessor("App", QStringLiteral("LPC2138"));
    PropertyValueGroupClass *target = KestrunProjectWindow::targetGroup(project("App"), QStringLiteral("Common"));
    ASSERT_TRUE(target);
    // Set in "Common", where no configuration of its own holds one; the entry's properties come along.
    EXPECT_EQ(system.getLocalPropertyValue(project("App"), target, QStringLiteral("Common")), QStringLiteral("LPC2138"));
    EXPECT_EQ(system.getPropertyValue(project("App"), target, QStringLiteral("Debug")), QStringLiteral("LPC2138"));
    EXPECT_EQ(system.getLocalPropertyValue(project("App"), build.findPropertyClass(QStringLiteral("link_use_multi_threaded_libraries")),
                                           QStringLiteral("Common")),
              QStringLiteral("Yes"));
    EXPECT_EQ(processors("App"), (QStringList{"LPC2106", "LPC2138 *", "STR912"}));

    // In "Debug" Ext has a processor of its own: the choice goes there, Common stays without one.
    window.setActiveConfiguration(QStringLiteral("Debug"));
    EXPECT_EQ(processors("Ext"), (QStringList{"LPC2106", "LPC2138", "STR912 *"}));
    chooseProcessor("Ext", QStringLiteral("LPC2106"));
    EXPECT_EQ(system.getLocalPropertyValue(project("Ext"), target, QStringLiteral("Debug")), QStringLiteral("LPC2106"));
    EXPECT_TRUE(system.getLocalPropertyValue(project("Ext"), target, QStringLiteral("Common")).isEmpty());

    // Saved, the solution carries the choices as the projects' "Target" values.
    ASSERT_TRUE(window.saveSolution());
    const QByteArray saved = readFile(QStringLiteral("Targets.vzp"));
    EXPECT_TRUE(saved.contains("Target=\"LPC2138\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("Target=\"LPC2106\"")) << saved.constData();

    // A value that is no entry checks nothing.
    system.setPropertyValue(project("App"), target, QStringLiteral("Common"), QStringLiteral("LPC9999"));
    window.setActiveConfiguration(QStringLiteral("Common"));
    EXPECT_EQ(processors("App"), (QStringList{"LPC2106", "LPC2138", "STR912"}));
}
