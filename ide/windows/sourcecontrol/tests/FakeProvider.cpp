// A provider plug-in that records what the IDE hands it: "setProperty key=value", "logout" and
// "release", in one log per loaded library.
#include "StubProvider.h"

namespace {

QStringList calls;

class FakeProvider : public StubProvider
{
public:
    bool setProperty(const QString &key, const QString &value) override
    {
        calls << QStringLiteral("setProperty ") + key + QLatin1Char('=') + value;
        return true;
    }
    bool logout() override
    {
        calls << QStringLiteral("logout");
        return true;
    }
};

} // namespace

extern "C" {

#ifndef FAKE_PROVIDER_WITHOUT_ALLOCATE
__attribute__((visibility("default"))) SourceCodeControlSystemProviderInterface *AllocateSourceCodeControlSystemInterface()
{
    calls << QStringLiteral("allocate");
    return new FakeProvider;
}
#endif

__attribute__((visibility("default"))) void ReleaseSourceCodeControlSystemInterface(SourceCodeControlSystemProviderInterface *provider)
{
    calls << QStringLiteral("release");
    delete provider;
}

__attribute__((visibility("default"))) QStringList *fakeProviderCalls() { return &calls; }
}
