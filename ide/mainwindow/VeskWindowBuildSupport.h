#pragma once

// Small helpers the build and debug parts of the main window share.

#include "project/ProjectSystem.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <memory>

namespace buildsupport {

inline EnvironmentPropertyValue *envSetting(EnvironmentSetting which)
{
    return environmentSettings ? environmentSettings->value(which) : nullptr;
}

inline bool envOn(EnvironmentSetting which, bool fallback = false)
{
    EnvironmentPropertyValue *value = envSetting(which);
    return value ? value->boolValue() : fallback;
}

inline bool solutionIsOpen()
{
    return theProjectSystem && theProjectSystem->hasSolution();
}

} // namespace buildsupport

class BuildManager;
class VeskWindow;

// The build manager of the main window, with the window as its host (VeskWindowBuild.cpp).
std::unique_ptr<BuildManager> makeWindowBuildManager(VeskWindow &window);
