#pragma once

#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

// The environment settings the tool windows read; null and off while no settings exist.
inline EnvironmentPropertyValue *toolSetting(EnvironmentSetting setting)
{
    return environmentSettings ? environmentSettings->value(setting) : nullptr;
}

inline bool toolSettingOn(EnvironmentSetting setting)
{
    EnvironmentPropertyValue *value = toolSetting(setting);
    return value && value->boolValue();
}
