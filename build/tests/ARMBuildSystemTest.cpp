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
