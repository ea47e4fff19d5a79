#pragma once

#include <QString>
#include <QStringList>

// The object a source-control plug-in hands the IDE. Paths are components: a "relative path" lies
// below the local root, a "folder" is a list of repository path components. Every operation answers
// true on success; after a failure getLastError says what went wrong. The operations keep this order:
// plug-ins built separately rely on it.
class SourceCodeControlSystemProviderInterface
{
public:
    virtual bool setProperty(const QString &key, const QString &value) = 0;
    virtual bool getDatabases(QStringList &databases) = 0;
    virtual bool login(const QString &user, const QString &password, const QString &database) = 0;
    virtual bool logout() = 0;
    virtual bool setRootMappings(const QStringList &localRoot, const QStringList &repositoryRoot) = 0;
    virtual bool findRootMappings(const QStringList &localFolder) = 0;
    virtual bool getRootMappings(QStringList &localRoot, QStringList &repositoryRoot) = 0;
    virtual bool isCheckOutSupported() = 0;
    virtual bool clearStatusCache() = 0;
    virtual bool getStatus(const QStringList &relativePath, bool &controlled, bool &checkedOut, bool &different,
                           bool &old, QString &providerStatus, QString &localRevision, QString &remoteRevision) = 0;
    virtual bool add(const QStringList &relativePath, const QString &comment) = 0;
    virtual bool refreshStatus(const QStringList &relativePath) = 0;
    virtual bool getLatest(const QStringList &relativePath, bool merge) = 0;
    virtual bool getFileVersion(const QStringList &relativePath, const QString &revision, const QString &localFile) = 0;
    virtual bool checkOut(const QStringList &relativePath, const QString &comment, bool overwrite) = 0;
    virtual bool undoCheckOut(const QStringList &relativePath, bool overwrite) = 0;
    virtual bool checkIn(const QStringList &relativePath, const QString &comment) = 0;
    virtual bool markMerged(const QStringList &relativePath, const QString &revision) = 0;
    virtual bool getRootName(QString &name) = 0;
    virtual bool refreshDirectory(const QStringList &folder) = 0;
    virtual bool listDirectories(const QStringList &folder, QStringList &names) = 0;
    virtual bool listFiles(const QStringList &folder, QStringList &names) = 0;
    virtual bool createDirectory(const QStringList &parentFolder, const QString &name) = 0;
    virtual QString getLastError(QString &title) = 0;
    // Only the plug-in's release export deletes the object.
    virtual ~SourceCodeControlSystemProviderInterface() = default;
};

// The plug-in's exports, looked up by these names.
extern "C" {
using AllocateSourceCodeControlSystemInterfaceFunction = SourceCodeControlSystemProviderInterface *(*)();
using ReleaseSourceCodeControlSystemInterfaceFunction = void (*)(SourceCodeControlSystemProviderInterface *);
}
inline constexpr char AllocateSourceCodeControlSystemInterfaceName[] = "AllocateSourceCodeControlSystemInterface";
inline constexpr char ReleaseSourceCodeControlSystemInterfaceName[] = "ReleaseSourceCodeControlSystemInterface";
