#include "build/ARMBuildSystem.h"

#include "foundation/PropertyClass.h"

#include "arm/ARMTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ARMBuildSystem, DefinitionsAndChangedDefaults)
{
    ARMBuildSystem arm({QStringLiteral("bin")});
    EXPECT_EQ(arm.entryPoint->defaultValue(), QStringLiteral("reset_handler"));
    EXPECT_EQ(arm.property(StandardBuildSystem::LinkerKeepSymbols)->defaultValue(), QStringLiteral("_vectors"));
    EXPECT_EQ(arm.property(StandardBuildSystem::PropertyGroupsFilePath)->defaultValue(), QStringLiteral("None"));
    EXPECT_TRUE(arm.toolPrefix().isEmpty());
    EXPECT_TRUE(arm.startGroup());

    // Two definitions are read through their members only.
    EXPECT_EQ(arm.findPropertyClass(QStringLiteral("arm_keep_assembly")), nullptr);
    EXPECT_EQ(arm.findPropertyClass(QStringLiteral("arm_module_call_vias")), nullptr);
    EXPECT_EQ(arm.armProperty(ARMBuildSystem::KeepAssembly)->name(), QStringLiteral("arm_keep_assembly"));
    const PropertyClass *parameter = arm.findPropertyClass(QStringLiteral("arm_simulator_memory_simulation_parameter"));
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->group(), QStringLiteral("Simulator Options"));

    const PropertyClass *stack = arm.findPropertyClass(QStringLiteral("arm_linker_stack_size"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->defaultValue(), QStringLiteral("1024"));
    EXPECT_EQ(stack->maximum(), 2147483647);
    EXPECT_EQ(stack->units(), QStringLiteral("bytes"));
    EXPECT_EQ(arm.armProperty(ARMBuildSystem::JtagPadPostDr)->units(), QStringLiteral("bits"));
    EXPECT_EQ(arm.armProperty(ARMBuildSystem::JtagPadPostDr)->maximum(), 1024);
    EXPECT_EQ(arm.armProperty(ARMBuildSystem::LoaderFilePath)->specialValueText(), QStringLiteral("Elf (*.elf)"));
    EXPECT_EQ(arm.armProperty(ARMBuildSystem::CoreType)->enumerates().size(), 10);
    EXPECT_EQ(arm.armProperty(ARMBuildSystem::Interwork)->defaultValue(), QStringLiteral("Yes"));
    EXPECT_TRUE(arm.armProperty(ARMBuildSystem::LoaderResetScript)->longDescription().contains(QStringLiteral("\"Reset Script\"")));
}

TEST(ARMBuildSystem, CompatibilityModeSwitchesDefaultsBack)
{
    ARMBuildSystem arm({});
    arm.setCompatibility15(true);
    EXPECT_TRUE(arm.compatibility15());
    EXPECT_EQ(arm.entryPoint->defaultValue(), QStringLiteral("0"));
    EXPECT_EQ(arm.property(StandardBuildSystem::LinkerKeepSymbols)->defaultValue(), QString());
    arm.setCompatibility15(false);
    EXPECT_EQ(arm.entryPoint->defaultValue(), QStringLiteral("reset_handler"));
    EXPECT_EQ(arm.property(StandardBuildSystem::LinkerKeepSymbols)->defaultValue(), QStringLiteral("_vectors"));
}

} // namespace

#include "project/GCCProjectSystem.h"
#include "project/ProjectElement.h"

#include <QTemporaryDir>

namespace {

TEST(ARMBuildSystem, LibraryExtensionAndLoaderTypeMacros)
{
    QTemporaryDir dir;
    GCCProjectSystem ps(QStringLiteral(".elf"));
    ARMBuildSystem arm({});
    ProjectElement *solution = ps.newSolution(QStringLiteral("S"), dir.path());
    ProjectElement *app = ps.newProject(solution, QStringLiteral("app"), dir.filePath("app"), QStringLiteral("Executable"));
    ProjectElement *lib = ps.newProject(solution, QStringLiteral("lib"), dir.filePath("lib"), QStringLiteral("Library"));
    const QString common = QStringLiteral("Common");
    const QString debug = QStringLiteral("Debug");
    EXPECT_EQ(arm.getBuildMacros(app, debug).value(QStringLiteral("LibExt")), QStringLiteral("_v4t_a_le"));
    EXPECT_EQ(arm.getBuildMacros(app, debug).value(QStringLiteral("LoaderType")), QStringLiteral("dcc"));

    ps.setPropertyValue(lib, QStringLiteral("arm_architecture"), common, QStringLiteral("v7M"));
    ps.setPropertyValue(lib, QStringLiteral("arm_instruction_set"), common, QStringLiteral("Thumb"));
    ps.setPropertyValue(lib, QStringLiteral("arm_endian"), common, QStringLiteral("Big"));
    ps.setPropertyValue(lib, QStringLiteral("link_use_multi_threaded_libraries"), common, QStringLiteral("Yes"));
    ps.setPropertyValue(lib, QStringLiteral("arm_target_flash_loader_type"), common, QStringLiteral("RAM Loader"));
    EXPECT_EQ(arm.getBuildMacros(lib, debug).value(QStringLiteral("LibExt")), QStringLiteral("_v7m_t_be_mt"));
    EXPECT_EQ(arm.getBuildMacros(lib, debug).value(QStringLiteral("LoaderType")), QStringLiteral("ram"));

    // An executable takes the library instruction set; compatibility mode marks interworking.
    ps.setPropertyValue(app, QStringLiteral("arm_instruction_set"), common, QStringLiteral("Thumb"));
    ps.setPropertyValue(app, QStringLiteral("arm_fp_abi"), common, QStringLiteral("SoftFP"));
    arm.setCompatibility15(true);
    EXPECT_EQ(arm.getBuildMacros(app, debug).value(QStringLiteral("LibExt")), QStringLiteral("_v4t_vfp_a_i_le"));
    delete solution;
}

} // namespace
