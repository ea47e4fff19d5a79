#pragma once

#include "project/GCCProjectSystem.h"

// The project system of the GNU tool chain for ARM: the ARM options, and the conversion of
// projects that kept their target description in a "Startup Code" folder.
class ARMProjectSystem : public GCCProjectSystem
{
public:
    explicit ARMProjectSystem(QObject *parent = nullptr);
    ~ARMProjectSystem() override;

    void addCompilerProperties(PropertyClassList &list) override;
    void addAssemblerProperties(PropertyClassList &list) override;
    void addLinkerProperties(PropertyClassList &list) override;
    void addTargetScriptProperties(PropertyClassList &list) override;
    void solutionFileRead(ProjectElement *element) override;
};
