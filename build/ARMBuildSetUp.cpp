#include "build/ARMBuildSetUp.h"

#include "build/ARMBuildSystem.h"
#include "foundation/Macros.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

void setUpARMBuild(ARMBuildSystem &buildSystem)
{
    const EnvironmentPropertyValue *compatibility =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::ARMBuildGenerate15CommandLine) : nullptr;
    buildSystem.setCompatibility15(compatibility && compatibility->boolValue());
    setMacro(globalMacroMap(), QStringLiteral("Platform"), QStringLiteral("arm"));
}
