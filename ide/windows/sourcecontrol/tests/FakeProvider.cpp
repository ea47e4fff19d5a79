// A provider plug-in that records what the IDE hands it: "setProperty key=value", "logout" and
// "release", in one log per loaded library.
#include "plugins/SourceCodeControlSystemProviderInterface.h"

namespace {

QStringList calls;

class FakeProvider : public SourceCodeControlSystemProviderInterface
{
public:
    bool setProperty(const QString &key, const QString &value) override
    {
        calls << QStringLiteral("setProperty ") + key + QLatin1Char('=') + value;
        return true;
    }
    bool getDatabases(QStringList &) override { return true; }
    bool login(const QString &, const QString &, const QString &) override { return true; }
    bool logout() override
    {
        calls << QStringLiteral("logout");
        return true;
    }
    bool setRootMappings(const QStringList &, const QStringList &) override { return true; }
    bool findRootMappings(const QStringList &) override { return false; }
    bool getRootMappings(QStringList &, QStringList &) override { return true; }
    bool isCheckOutSupported() override { return false; }
    bool clearStatusCache() override { return true; }
    bool getStatus(const QStringList &, bool &, bool &, bool &, bool &, QString &, QString &, QString &) override
    {
        return false;
    }
    bool add(const QStringList &, const QString &) override { return false; }
    bool refreshStatus(const QStringList &) override { return true; }
    bool getLatest(const QStringList &, bool) override { return false; }
    bool getFileVersion(const QStringList &, const QString &, const QString &) override { return false; }
    bool checkOut(const QStringList &, const QString &, bool) override { return false; }
    bool undoCheckOut(const QStringList &, bool) override { return false; }
    bool checkIn(const QStringList &, const QString &) override { return false; }
    bool markMerged(const QStringList &, const QString &) override { return false; }
    bool getRootName(QString &) override { return true; }
    bool refreshDirectory(const QStringList &) override { return true; }
    bool listDirectories(const QStringList &, QStringList &) override { return true; }
    bool listFiles(const QStringList &, QStringList &) override { return true; }
    bool createDirectory(const QStringList &, const QString &) override { return false; }
    QString getLastError(QString &) override { return QString(); }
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
