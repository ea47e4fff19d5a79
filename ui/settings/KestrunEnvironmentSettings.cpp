/*
 * Adds the Kestrun level on top of the base settings and clears the global pointer when the object
 * it names is destroyed.
 */
#include "ui/settings/KestrunEnvironmentSettings.h"

KestrunEnvironmentSettings *kestrunEnvironmentSettings = nullptr;

KestrunEnvironmentSettings::KestrunEnvironmentSettings() = default;

KestrunEnvironmentSettings::~KestrunEnvironmentSettings()
{
    if (kestrunEnvironmentSettings == this)
        kestrunEnvironmentSettings = nullptr;
}

void KestrunEnvironmentSettings::defineProperties()
{
    EnvironmentSettings::defineProperties();
    defineLevel(EnvironmentSettingLevel::Kestrun);
}
