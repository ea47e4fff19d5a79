#include "project/GCCProjectSystem.h"

#include "foundation/PropertyClassList.h"

GCCProjectSystem::GCCProjectSystem(const QString &executableExtension, QObject *parent)
    : StandardProjectSystem(parent)
    , m_executableExtension(executableExtension)
{
}

GCCProjectSystem::~GCCProjectSystem() = default;

void GCCProjectSystem::addCompilerProperties(PropertyClassList &list)
{
    StandardProjectSystem::addCompilerProperties(list);
    StandardProjectSystem::addAssemblerProperties(list);
    appendKey(list, "gcc_optimization_level");
    appendKey(list, "gcc_omit_frame_pointer");
}

void GCCProjectSystem::addLinkerProperties(PropertyClassList &list)
{
    StandardProjectSystem::addLinkerProperties(list);
    appendKey(list, "gcc_entry_point");
}
