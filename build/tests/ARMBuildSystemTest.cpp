#include "build/ARMBuildSystem.h"

#include "build/ARMBuildSetUp.h"
#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"

#include <QSettings>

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

// The start-up of the building programs: the settings the user stored (here by another program)
// decide the build system's compatibility mode; the settings are defined before the build system is
// made, so its tool-chain default reaches them.
TEST(ARMBuildSystem, SetUpReadsTheStoredCompatibilitySetting)
{
    initInstallDirs(KESTRUN_STAGE_DIR "/bin/test", 1);
    const QString key = EnvironmentSettings::keyPrefix() + QStringLiteral("ARM/Build/Generate 1 5 Command Line");
    for (const char *stored : {"", "Yes", "No"}) {
        {
            QSettings store(EnvironmentSettings::storeFileName(), QSettings::IniFormat);
            if (*stored)
                store.setValue(key, QString::fromLatin1(stored));
            else
                store.remove(key);
        }
        globalMacroMap().remove(QStringLiteral("Platform"));
        ARMKestrunEnvironmentSettings settings;
        installEnvironmentSettings(settings);
        EXPECT_EQ(environmentSettings, &settings);
        EXPECT_EQ(kestrunEnvironmentSettings, &settings);
        ARMBuildSystem arm({});
        arm.setCompatibility15(*stored == 0); // the opposite of what the store says
        setUpARMBuild(arm);
        const bool on = QByteArray(stored) == "Yes";
        EXPECT_EQ(arm.compatibility15(), on) << stored;
        EXPECT_EQ(arm.entryPoint->defaultValue(), on ? QStringLiteral("0") : QStringLiteral("reset_handler"));
        EXPECT_EQ(globalMacroMap().value(QStringLiteral("Platform")), QStringLiteral("arm"));
        EXPECT_EQ(settings.findValue(QStringLiteral("Environment/Build/Tool Chain Root Directory"))
                      ->propertyClass()->defaultValue(),
                  QStringLiteral("$(VeskDir)/gcc/bin"));
    }
    EXPECT_EQ(environmentSettings, nullptr);
    EXPECT_EQ(kestrunEnvironmentSettings, nullptr);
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
