/*
 * Holds one plain pointer to the build manager, null until a manager is installed; replacing it
 * deletes nothing.
 */
#include "ide/windows/base/BuildManagerInterface.h"

namespace {
BuildManagerInterface *installedBuildManager = nullptr;
} // namespace

BuildManagerInterface *buildManagerInterface()
{
    return installedBuildManager;
}

void setBuildManagerInterface(BuildManagerInterface *manager)
{
    installedBuildManager = manager;
}
