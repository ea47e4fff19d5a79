#pragma once

class ARMBuildSystem;

// The start-up shared by the programs that build ARM projects (the IDE and tessick), once the
// environment settings are installed (installEnvironmentSettings, before the build system is made:
// its constructor reads them) and the build system exists: the build system takes the release 1.5
// command-line compatibility from the settings and "Platform" becomes "arm". The directory macros
// follow with setDirectoryMacros once the program knows its folders.
void setUpARMBuild(ARMBuildSystem &buildSystem);
