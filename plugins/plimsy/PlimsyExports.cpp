#include "plugins/plimsy/Plimsy.h"

extern "C" {
__attribute__((visibility("default"))) SourceCodeControlSystemProviderInterface *AllocateSourceCodeControlSystemInterface()
{
    return new Plimsy;
}

__attribute__((visibility("default"))) void ReleaseSourceCodeControlSystemInterface(SourceCodeControlSystemProviderInterface *provider)
{
    delete provider;
}
}
