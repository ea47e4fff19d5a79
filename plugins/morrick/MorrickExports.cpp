/*
 * Exports the two C functions through which a host obtains and gives back a provider, and supplies
 * the platform behind it. Loading either type library fails there, so login() ends with this
 * platform's message.
 */
#include "plugins/morrick/Morrick.h"

namespace vss {
namespace {

// No SourceSafe on this system: neither type library is registered, no database is listed.
class AbsentPlatform : public Platform
{
public:
    HResult loadTypeLibrary(int, int) override { return TypeLibraryNotRegistered; }
    HResult createDatabase(bool, IVSSDatabase *&database) override
    {
        database = nullptr;
        return TypeLibraryNotRegistered;
    }
    bool errorDescription(QByteArray &) override { return false; }
    QByteArray systemMessage(HResult result) override
    {
        return result == TypeLibraryNotRegistered ? QByteArrayLiteral("SourceSafe is not installed on this system.")
                                                  : QByteArray();
    }
    bool registeredDatabases(QList<QByteArray> &) override { return false; }

private:
    static constexpr HResult TypeLibraryNotRegistered = static_cast<HResult>(0x8002801DU);
};

} // namespace

Platform &systemPlatform()
{
    // Created on first use and kept until the program ends, so the reference held by each provider
    // stays valid.
    static AbsentPlatform platform;
    return platform;
}

} // namespace vss

extern "C" {
__attribute__((visibility("default"))) SourceCodeControlSystemProviderInterface *AllocateSourceCodeControlSystemInterface()
{
    return new Morrick(vss::systemPlatform());
}

__attribute__((visibility("default"))) void ReleaseSourceCodeControlSystemInterface(SourceCodeControlSystemProviderInterface *provider)
{
    // Matches the new above, so that allocation and deletion happen in the same library.
    delete provider;
}
}
