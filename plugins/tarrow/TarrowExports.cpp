#include "plugins/tarrow/Tarrow.h"

extern "C" {
__attribute__((visibility("default"))) SourceCodeControlSystemProviderInterface *AllocateSourceCodeControlSystemInterface()
{
    return new Tarrow;
}

__attribute__((visibility("default"))) void ReleaseSourceCodeControlSystemInterface(SourceCodeControlSystemProviderInterface *provider)
{
    delete provider;
}
}
