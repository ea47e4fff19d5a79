#pragma once

#include "build/GCCBuildSystem.h"

#include <array>

// The build system the programs create: the GNU tool chain for ARM in the installation's gcc/bin
// folder, with the ARM compiler, linker and target property definitions.
class ARMBuildSystem : public GCCBuildSystem
{
public:
    enum ARMProperty : int {
#define ARM_PROPERTY(id, key, type, group, display, def, entries, units, special, registered, help) id,
#include "build/ARMBuildProperties.def"
#undef ARM_PROPERTY
        ARMPropertyCount
    };

    explicit ARMBuildSystem(const QStringList &loadFileFormats);
    ~ARMBuildSystem() override;

    PropertyClass *armProperty(ARMProperty which) const { return m_armProperties[which]; }

    // Adds LibExt (the run-time library suffix) and LoaderType for projects.
    MacroMap getBuildMacros(ProjectElement *element, const QString &configuration) override;

    // The release 1.5 command-line compatibility mode; switches the keep-symbols and entry-point
    // defaults with it.
    void setCompatibility15(bool on);
    bool compatibility15() const { return m_compatibility15; }

private:
    std::array<PropertyClass *, ARMPropertyCount> m_armProperties{};
    bool m_compatibility15 = false;
};
