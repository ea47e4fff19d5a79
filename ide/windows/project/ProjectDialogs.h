#pragma once

// The project dialogs the main window opens from its file and project commands. Each edits the
// loaded solution through the project system.

#include "ide/windows/project/BatchBuildConfigurationsDialog.h"
#include "ide/windows/project/MacroDialog.h"
#include "ide/windows/project/NewFileDialog.h"
#include "ide/windows/project/ProjectConfigurationsDialog.h"
#include "ide/windows/project/BuildPropertiesDialog.h"
#include "ide/windows/project/ProjectDependenciesDialog.h"
#include "ide/windows/project/ProjectOptionsDialog.h"
