/*
 * Checks which property keys the ARM project system offers for a project or file, and in what
 * order. The helper functions hold the expected keys in blocks, and the tests join those blocks or
 * cut slices of the real list to match them. The fixture makes a fresh solution for each test,
 * asks the project system for an element's Debug properties and reduces them to names. Position
 * matters throughout, so a new property has to go into the matching block at the place where the
 * real list shows it.
 */
#include "build/ARMBuildSystem.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"

#include <QTemporaryDir>

#include "foundation/tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

// The property lists the project system shows, drawn from the real ARM build system's definitions.

namespace {

// These 19 keys form the middle of the list armCompilerList() returns. Their order is part of what
// the tests compare, so moving an entry here changes the expected display order.
const char *const kCompileList[] = {
    "c_preprocessor_definitions", "c_preprocessor_undefinitions", "c_user_include_directories",
    "c_system_include_directories", "c_undefine_all_preprocessor_definitions", "c_ignore_includes",
    "build_treat_warnings_as_errors", "build_suppress_warnings", "build_debug_information",
    "build_quietly", "default_code_section", "default_data_section", "default_zeroed_section",
    "default_const_section", "default_vector_section", "compile_pre_build_command",
    "compile_pre_build_command_wd", "compile_post_build_command", "compile_post_build_command_wd"};

// Takes the left list by value, so the caller's list is untouched. The callers spell out
// std::initializer_list because a bare braced list is not allowed as an operand of +.
QStringList operator+(QStringList list, std::initializer_list<const char *> more)
{
    for (const char *m : more)
        list.append(QString::fromLatin1(m));
    return list;
}

// Gives 35 keys: 2 in front, the 19 of kCompileList, then 14 more. The tests use its size() as a
// slice length, so a key added here widens those slices without further edits.
QStringList armCompilerList()
{
    QStringList list = QStringList() + std::initializer_list<const char *>{"c_additional_options", "c_enforce_ansi_checking"};
    for (const char *k : kCompileList)
        list.append(QString::fromLatin1(k));
    return list + std::initializer_list<const char *>{
        "asm_additional_options", "gcc_optimization_level", "gcc_omit_frame_pointer",
        "arm_instruction_set", "arm_architecture", "arm_core_type", "arm_fpu_type", "arm_fp_abi",
        "arm_endian", "arm_interwork", "arm_keep_assembly", "arm_long_calls", "arm_module_call_vias",
        "build_remove_unused_symbols"};
}

// The block for linking, 35 keys. An executable shows it between the C++ switches and the target
// block; for a library the second test checks that linker_map_file is absent.
QStringList armLinkerList()
{
    return QStringList() + std::initializer_list<const char *>{
        "linker_memory_map_file", "linker_map_file", "linker_section_placement_file",
        "link_include_standard_libraries", "link_standard_libraries_directory",
        "link_use_multi_threaded_libraries", "link_IOLibraryName", "linker_additional_files",
        "linker_additional_options", "linker_output_format", "linker_printf_fmt_level",
        "linker_printf_fp_enabled", "linker_printf_width_precision_supported", "linker_scanf_fmt_level",
        "linker_scanf_fp_enabled", "linker_scanf_character_group_matching_enabled",
        "linker_pre_build_command", "linker_pre_build_command_wd", "linker_post_build_command",
        "linker_post_build_command_wd", "link_symbol_definitions", "linker_keep_symbols",
        "gcc_entry_point", "arm_library_instruction_set", "arm_library_check_memory_segment_overflow",
        "arm_use_gcc_libraries", "arm_linker_stack_size", "arm_linker_irq_stack_size",
        "arm_linker_fiq_stack_size", "arm_linker_svc_stack_size", "arm_linker_abt_stack_size",
        "arm_linker_und_stack_size", "arm_linker_heap_size", "arm_linker_treat_warnings_as_errors",
        "arm_linker_no_warn_on_mismatch"};
}

// The block for debugging, loading and simulation, 27 keys. It follows the linker block directly
// in an executable's list.
QStringList armTargetList()
{
    return QStringList() + std::initializer_list<const char *>{
        "target_reset_script", "target_attach_script", "target_go_script", "target_stop_script",
        "target_connect_script", "target_disconnect_script", "debug_command_arguments",
        "debug_working_directory", "arm_linker_jtag_pad_pre_ir", "arm_linker_jtag_pad_post_ir",
        "arm_linker_jtag_pad_pre_dr", "arm_linker_jtag_pad_post_dr", "target_loader_reset_script",
        "arm_target_debug_interface_type", "arm_target_stop_cpu_using_dbgrq",
        "arm_target_flash_loader_file_path", "arm_target_flash_loader_type", "arm_target_loader_parameter",
        "arm_target_loader_first_program_section", "arm_target_loader_last_program_section",
        "arm_target_loader_reset_after_download", "arm_target_debug_handler_file_path",
        "arm_target_debug_handler_load_address", "arm_simulator_memory_simulation_filename",
        "arm_simulator_memory_simulation_parameter", "arm_simulator_run_target_loader",
        "arm_fp_format"};
}

// The project system supplies the lists, while the separate build system object serves only to
// recognise a property class by its address.
class ARMPropertyLists : public ::testing::Test
{
protected:
    // The fixture owns the solution. TearDown() runs before the members are destroyed, so the
    // solution is deleted while the project system and the temporary folder still exist.
    void SetUp() override { S = system.newSolution(QStringLiteral("S"), dir.path()); }
    void TearDown() override { delete S; }

    // Keys of the element's list; the two build_output_file_name variants are told apart.
    QStringList keys(ProjectElement *e)
    {
        // The returned list belongs to the caller, so the unique_ptr frees it once the names are
        // copied out.
        std::unique_ptr<PropertyValueList> list(system.elementProperties(e, QStringLiteral("Debug")));
        QStringList out;
        for (PropertyValue *v : *list) {
            const PropertyClass *cls = v->propertyClass();
            // This compares pointers, not names, so it works only while the project system and the
            // fixture's build object share the same PropertyClass instances. A library's output
            // name then reads as build_output_file_name#lib.
            out.append(cls == build.buildLibraryFileName ? QStringLiteral("build_output_file_name#lib")
                                                          : cls->name());
        }
        return out;
    }

    QTemporaryDir dir;
    ARMProjectSystem system;
    ARMBuildSystem build{QStringList()};
    ProjectElement *S = nullptr;
};

TEST_F(ARMPropertyLists, ExecutableProjectShowsEveryListOnceInOrder)
{
    ProjectElement *exe = system.newProject(S, QStringLiteral("app"), dir.path(), QStringLiteral("Executable"));
    // The whole list: 3 output keys, 35 compiler, 2 C++, 35 linker, 27 target and 4 closing keys,
    // 106 in all.
    const QStringList expected =
        (QStringList() + std::initializer_list<const char *>{"build_output_directory", "build_intermediate_directory",
                                                             "build_object_file_name"})
        + armCompilerList() + (QStringList() + std::initializer_list<const char *>{"cpp_enable_exceptions", "cpp_enable_rtti"})
        + armLinkerList() + armTargetList()
        + (QStringList() + std::initializer_list<const char *>{"build_output_file_name", "property_groups_file_path",
                                                               "build_exclude_from_build", "build_always_rebuild"});
    // One key per line lets the test framework print a line-by-line difference. A missing,
    // repeated or moved key fails here, not just a wrong set.
    EXPECT_EQ(keys(exe).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(ARMPropertyLists, FilesAndLibrariesDrawOnTheSameDefinitions)
{
    ProjectElement *lib = system.newProject(S, QStringLiteral("lib"), dir.path(), QStringLiteral("Library"));
    const QStringList libKeys = keys(lib);
    // Index 3 skips the output directory, intermediate directory and object file name, which stand
    // ahead of the compiler block as they do for an executable.
    EXPECT_EQ(libKeys.mid(3, armCompilerList().size()), armCompilerList());
    EXPECT_TRUE(libKeys.contains(QStringLiteral("build_output_file_name#lib")));
    EXPECT_FALSE(libKeys.contains(QStringLiteral("linker_map_file")));

    // The test writes no start.s to disk; the path passed here is all the project system gets to
    // classify the file.
    ProjectElement *asmFile = system.addFile(lib, dir.filePath(QStringLiteral("start.s")), false);
    const QStringList asmKeys = keys(asmFile);
    ASSERT_GE(asmKeys.size(), 3);
    EXPECT_EQ(asmKeys.mid(0, 3), QStringList({"file_codec", "file_type", "asm_additional_options"}));
    EXPECT_TRUE(asmKeys.contains(QStringLiteral("arm_keep_assembly")));
    // Both this key and arm_keep_assembly belong to the compiler block, so the pair shows that an
    // assembly file gets a selection from it rather than the whole.
    EXPECT_FALSE(asmKeys.contains(QStringLiteral("arm_long_calls")));

    ProjectElement *cppFile = system.addFile(lib, dir.filePath(QStringLiteral("util.cpp")), false);
    const QStringList cppKeys = keys(cppFile);
    // The slice starts at 2 here, not 3 as for the library: a file has two entries ahead of the
    // compiler block in place of the project's three output keys.
    EXPECT_EQ(cppKeys.mid(2, armCompilerList().size()), armCompilerList());
    EXPECT_TRUE(cppKeys.contains(QStringLiteral("cpp_enable_rtti")));
    EXPECT_EQ(cppKeys.last(), QStringLiteral("build_always_rebuild"));
}

} // namespace
