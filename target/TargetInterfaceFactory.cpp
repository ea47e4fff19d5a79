#include "target/TargetInterfaceFactory.h"

#include <cstring>

TargetInterface *TargetInterfaceFactory::create(const char *, QObject *)
{
    return nullptr;
}

const TargetInterfaceFactory::Entry *TargetInterfaceFactory::findEntry(const char *className) const
{
    if (!className)
        return nullptr;
    for (const Entry &e : m_entries)
        if (!std::strcmp(e.className, className))
            return &e;
    return nullptr;
}
