#include "ProjectTestSupport.h"

#include "project/ARMProjectSystem.h"
#include "project/BuildProperties.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyClassList.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"

#include <map>
#include <memory>

#include <sys/stat.h>

namespace {

// A build system stand-in that defines every key it is asked for.
class AllKeysBuildProperties : public BuildProperties
{
public:
    // Each key and variant gets one class, made on first request and owned by the map, so repeated
    // calls return the same pointer. The variant goes into the short description while the name
    // stays the plain key: build_output_file_name for a library is described as
    // build_output_file_name#lib, which is how keys() tells the two apart.
    PropertyClass *findBuildProperty(const QString &key, bool libraryVariant) const override
    {
        const QString id = libraryVariant ? key + QStringLiteral("#lib") : key;
        auto &slot = m_classes[id];
        if (!slot)
            slot = std::make_unique<PropertyClass>(key, PropertyClass::String, QString(), id, QString());
        return slot.get();
    }
    MacroMap getBuildMacros(ProjectElement *element, const QString &configuration) override
    {
        return elementBuildMacros(element, configuration).flattened();
    }

private:
    // It is mutable because the const lookup fills it on demand.
    mutable std::map<QString, std::unique_ptr<PropertyClass>> m_classes;
};

class ProjectTypes : public ::testing::Test
{
protected:
    // The resolved path is set by hand since the solution is never saved to or loaded from a file
    // here.
    void SetUp() override
    {
        setActiveBuildProperties(&build);
        S = system.newSolution(QStringLiteral("S"), dir.path());
        S->setResolvedPath(dir.path() + QStringLiteral("/S.vzp"));
    }
    // The solution goes first, while the build properties are still installed; the pointer is then
    // cleared because build dies with the fixture and must not stay registered.
    void TearDown() override
    {
        delete S;
        setActiveBuildProperties(nullptr);
    }
    // The type string doubles as the project name, so project("Library") makes a project called
    // Library.
    ProjectElement *project(const char *type)
    {
        return system.newProject(S, QString::fromLatin1(type), dir.path(), QString::fromLatin1(type));
    }
    // The caller of elementProperties owns the list, hence the unique_ptr. Short descriptions are
    // preferred because they carry the #lib mark; the name is used for classes that have none.
    QStringList keys(ProjectElement *e)
    {
        std::unique_ptr<PropertyValueList> list(system.elementProperties(e, QStringLiteral("Debug")));
        QStringList out;
        for (PropertyValue *v : *list)
            out.append(v->propertyClass()->shortDescription().isEmpty()
                           ? v->propertyClass()->name()
                           : v->propertyClass()->shortDescription());
        return out;
    }

    QTemporaryDir dir;
    AllKeysBuildProperties build;
    ARMProjectSystem system;
    ProjectElement *S = nullptr;
};

TEST_F(ProjectTypes, FileTypesFromPropertyNameAndContent)
{
    ProjectElement *p = project("Executable");
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.path() + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Only these two files exist on disk. Both end in .xml, so the DOCTYPE line is what makes one
    // a Section Placement and leaves the other without a type.
    write("place.xml", "<!DOCTYPE Linker_Placement_File>\n<Root/>\n");
    write("plain.xml", "<Root/>\n");
    // Extensions match without regard to case (main.C is C, app.ELF is an executable), and only
    // the last one counts, so archive.tar.gz gets no type. An empty string stands for an unknown
    // type.
    struct Case
    {
        const char *file, *type;
    } cases[] = {
        {"main.C", "C"},          {"x.cc", "C++"},       {"boot.S", "Assembly"},   {"v.asm", "Assembly"},
        {"lib.A", "Library"},     {"app.ELF", "Executable"}, {"o.o", "Object file"}, {"notes.txt", ""},
        {"archive.tar.gz", ""},   {"place.xml", "Section Placement"}, {"plain.xml", ""}, {"Makefile", ""},
    };
    for (const Case &c : cases) {
        ProjectElement *f = system.addFile(p, dir.path() + QLatin1Char('/') + QString::fromLatin1(c.file), false);
        EXPECT_EQ(system.getFileType(f), QString::fromLatin1(c.type)) << c.file;
    }

    ProjectElement *f = system.addFile(p, dir.path() + QStringLiteral("/script.c"), false);
    system.setPropertyValue(f, QStringLiteral("file_type"), QStringLiteral("Debug"), QStringLiteral("Basic"));
    EXPECT_EQ(system.getFileType(f), QStringLiteral("C"));   // only Common counts
    system.setPropertyValue(f, QStringLiteral("file_type"), QStringLiteral("Common"), QStringLiteral("Linker Script"));
    EXPECT_EQ(system.getFileType(f), QStringLiteral("Linker Script"));
    // Default is not a type of its own: it gives the choice back to the file name, and script.c is
    // C again.
    system.setPropertyValue(f, QStringLiteral("file_type"), QStringLiteral("Common"), QStringLiteral("Default"));
    EXPECT_EQ(system.getFileType(f), QStringLiteral("C"));
    // Once typed from its name, a file keeps its type.
    f->setFileName(dir.path() + QStringLiteral("/renamed.s"));
    EXPECT_EQ(system.getFileType(f), QStringLiteral("C"));
}

TEST_F(ProjectTypes, PropertyListsByElementKind)
{
    ProjectElement *combining = project("Combining");
    ProjectElement *folder = system.newFolder(combining, QStringLiteral("F"), QString(), false);
    EXPECT_EQ(keys(folder), QStringList({"build_exclude_from_build", "build_always_rebuild"}));
    // The whole list is compared, so the order of the properties is checked too: the project's own
    // come before the two it shares with its folder.
    EXPECT_EQ(keys(combining), QStringList({"build_output_directory", "combine_command", "combine_command_wd",
                                            "combine_output_filepath", "combine_set_readonly",
                                            "build_exclude_from_build", "build_always_rebuild"}));

    ProjectElement *staging = project("Staging");
    ProjectElement *staged = system.addFile(staging, dir.path() + QStringLiteral("/a.c"), false);
    const QStringList stagedKeys = keys(staged);
    EXPECT_FALSE(stagedKeys.contains(QStringLiteral("file_codec")));
    EXPECT_FALSE(stagedKeys.contains(QStringLiteral("file_type")));
    EXPECT_EQ(stagedKeys.first(), QStringLiteral("stage_output_filepath"));

    ProjectElement *exe = project("Executable");
    QStringList exeKeys = keys(exe);
    EXPECT_TRUE(exeKeys.contains(QStringLiteral("property_groups_file_path")));
    EXPECT_TRUE(exeKeys.contains(QStringLiteral("build_output_file_name")));
    // removeDuplicates returns how many entries it dropped, so zero proves that no key is listed
    // twice. It edits the list, which is why exeKeys is not const.
    EXPECT_EQ(exeKeys.removeDuplicates(), 0);
    ProjectElement *lib = project("Library");
    const QStringList libKeys = keys(lib);
    EXPECT_FALSE(libKeys.contains(QStringLiteral("property_groups_file_path")));
    // The suffix shows that the library variant of the property was asked for, not the one
    // executables use.
    EXPECT_TRUE(libKeys.contains(QStringLiteral("build_output_file_name#lib")));
    EXPECT_FALSE(libKeys.contains(QStringLiteral("linker_map_file")));

    ProjectElement *exeFolder = system.newFolder(exe, QStringLiteral("Src"), QString(), false);
    const QStringList folderKeys = keys(exeFolder);
    EXPECT_TRUE(folderKeys.contains(QStringLiteral("build_intermediate_directory")));
    EXPECT_TRUE(folderKeys.contains(QStringLiteral("c_additional_options")));
    EXPECT_FALSE(folderKeys.contains(QStringLiteral("linker_map_file")));

    ProjectElement *cfg = exe->configurationElement(QStringLiteral("Common"));
    EXPECT_TRUE(keys(cfg).isEmpty());
}

TEST_F(ProjectTypes, ArmCompilerListHoldsTheAssemblerOptionsOnce)
{
    PropertyClassList list;
    system.addCompilerProperties(list);
    QStringList names;
    for (PropertyClass *c : list)
        names.append(c->name());
    // An exact comparison catches a property that is missing, out of place or added twice, such as
    // asm_additional_options arriving from both the compiler and the assembler options.
    const QStringList expected = {
        "c_additional_options", "c_enforce_ansi_checking", "c_preprocessor_definitions",
        "c_preprocessor_undefinitions", "c_user_include_directories", "c_system_include_directories",
        "c_undefine_all_preprocessor_definitions", "c_ignore_includes", "build_treat_warnings_as_errors",
        "build_suppress_warnings", "build_debug_information", "build_quietly", "default_code_section",
        "default_data_section", "default_zeroed_section", "default_const_section", "default_vector_section",
        "compile_pre_build_command", "compile_pre_build_command_wd", "compile_post_build_command",
        "compile_post_build_command_wd", "asm_additional_options", "gcc_optimization_level",
        "gcc_omit_frame_pointer", "arm_instruction_set", "arm_architecture", "arm_core_type", "arm_fpu_type",
        "arm_fp_abi", "arm_endian", "arm_interwork", "arm_keep_assembly", "arm_long_calls",
        "arm_module_call_vias", "build_remove_unused_symbols"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(system.executableFileExtension(), QStringLiteral(".elf"));
    EXPECT_EQ(system.assemblerFileExtension(), QStringLiteral(".s"));
}

TEST_F(ProjectTypes, OlderStartupCodeLayoutIsConverted)
{
    QFile f(dir.path() + QStringLiteral("/targets.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two targets end in RAM and FLASH and supply the values expected below. The third ends in
    // lower-case flash and has the script none, which must not replace flashReset().
    f.write(R"X(<!DOCTYPE Kestrun_Target_Definition_File>
<objects>
  <Target name="Board RAM" resetScript="ramReset()" targetScriptFilePath="board.js"/>
  <Target name="Board FLASH" resetScript="flashReset()" loaderPath="loader.elf" loaderType="x" targetScriptFilePath="other.js"/>
  <Target name="Board flash" resetScript="none"/>
</objects>
)X");
    // Writes are buffered, so the file has to be closed before the conversion reads it by path.
    f.close();
    ProjectElement *exe = project("Executable");
    ProjectElement *startup = system.newFolder(exe, QStringLiteral("Startup Code"), QString(), false);
    system.addFile(startup, dir.path() + QStringLiteral("/targets.xml"), false);
    // The conversion runs inside this call, so the startup folder and its targets file must
    // already be in the tree.
    system.solutionFileRead(S);

    auto value = [&](const char *cfg, const char *name) {
        return exe->configurationElement(QString::fromLatin1(cfg))->getProperty(QString::fromLatin1(name));
    };
    EXPECT_EQ(value("RAM", "target_reset_script"), QStringLiteral("ramReset()"));
    EXPECT_EQ(value("Flash", "target_reset_script"), QStringLiteral("flashReset()"));
    EXPECT_EQ(value("Flash", "arm_target_flash_loader_file_path"), QStringLiteral("loader.elf"));
    // The loader type does not come from the file, where it is x; the converted project gets the
    // fixed text RAM Loader.
    EXPECT_EQ(value("Flash", "arm_target_flash_loader_type"), QStringLiteral("RAM Loader"));
    const QList<ProjectElement *> files = system.getFiles(startup);
    // The targets file gives way to a single script, the board.js of the first target; other.js
    // from the second is not added.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]->fileNameProperty(), QStringLiteral("board.js"));
    EXPECT_EQ(system.getFileType(files[0]), QStringLiteral("Reset Script"));
    // Only the project entry is removed. The file itself stays on disk.
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/targets.xml")));
}

TEST_F(ProjectTypes, AStartupTargetsFileThatIsAPipeIsNotRead)
{
    // Opening a pipe would wait for a writer: the solution loads without its targets.
    const QString targets = dir.path() + QStringLiteral("/targets.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(targets).constData(), 0600), 0);
    ProjectElement *exe = project("Executable");
    ProjectElement *startup = system.newFolder(exe, QStringLiteral("Startup Code"), QString(), false);
    ProjectElement *file = system.addFile(startup, targets, false);
    // The type is stored as a property so that the pipe is taken for a targets file without its
    // content being needed. The check after it makes sure the conversion really meets such a file;
    // otherwise the test would prove nothing.
    system.setPropertyValue(file, QStringLiteral("file_type"), QStringLiteral("Common"),
                            QStringLiteral("Target Definitions"));
    ASSERT_EQ(system.getFileType(file), QStringLiteral("Target Definitions"));
    system.solutionFileRead(S);
    // Taken out of the project as a read one is, with nothing added from it.
    EXPECT_TRUE(system.getFiles(startup).isEmpty());
}

} // namespace
