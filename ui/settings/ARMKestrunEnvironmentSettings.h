#pragma once

#include "ui/settings/KestrunEnvironmentSettings.h"

// The settings object of the ARM edition: adds the ARM build compatibility options.
class ARMKestrunEnvironmentSettings : public KestrunEnvironmentSettings
{
    Q_OBJECT

public:
    ARMKestrunEnvironmentSettings();
    ~ARMKestrunEnvironmentSettings() override;

    void defineProperties() override;

    EnvironmentPropertyValue *build15() const { return value(EnvironmentSetting::ARMBuildGenerate15CommandLine); }
    EnvironmentPropertyValue *install15Directory() const
    {
        return value(EnvironmentSetting::ARMBuild15InstallDirectory);
    }
    EnvironmentPropertyValue *generateFPUOption() const
    {
        return value(EnvironmentSetting::ARMBuildGenerateFPUOption);
    }
    EnvironmentPropertyValue *generateFloatABIOption() const
    {
        return value(EnvironmentSetting::ARMBuildGenerateFloatABIOption);
    }
    EnvironmentPropertyValue *generateNoStdlibOption() const
    {
        return value(EnvironmentSetting::ARMBuildGenerateNoStdlibOption);
    }
};
