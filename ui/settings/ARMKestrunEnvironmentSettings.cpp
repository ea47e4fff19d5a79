#include "ui/settings/ARMKestrunEnvironmentSettings.h"

ARMKestrunEnvironmentSettings::ARMKestrunEnvironmentSettings() = default;

ARMKestrunEnvironmentSettings::~ARMKestrunEnvironmentSettings() = default;

void ARMKestrunEnvironmentSettings::defineProperties()
{
    KestrunEnvironmentSettings::defineProperties();
    defineLevel(EnvironmentSettingLevel::ARM);
}
