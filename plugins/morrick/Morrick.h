/*
 * Declares a source control provider that works on one platform object and at most one open
 * database at a time. A host calls login(), sets or finds the root mappings and then asks for file
 * operations; a false result is explained by getLastError(). The private helpers turn component
 * lists into paths and look items up for the public methods.
 */
#pragma once

#include "plugins/SourceCodeControlSystemProviderInterface.h"
#include "plugins/morrick/SourceSafeAutomation.h"

// The SourceSafe provider: every repository action through SourceSafe's automation objects, one
// database per login, no status cache.
class Morrick : public SourceCodeControlSystemProviderInterface
{
public:
    // Keeps a reference to platform, which must therefore outlive the provider.
    explicit Morrick(vss::Platform &platform);

    bool setProperty(const QString &key, const QString &value) override;
    bool getDatabases(QStringList &databases) override;
    bool login(const QString &user, const QString &password, const QString &database) override;
    bool logout() override;
    bool setRootMappings(const QStringList &localRoot, const QStringList &repositoryRoot) override;
    bool findRootMappings(const QStringList &localFolder) override;
    bool getRootMappings(QStringList &localRoot, QStringList &repositoryRoot) override;
    bool isCheckOutSupported() override;
    bool clearStatusCache() override;
    bool getStatus(const QStringList &relativePath, bool &controlled, bool &checkedOut, bool &modified, bool &old,
                   QString &statusText, QString &localVersion, QString &repositoryVersion) override;
    bool add(const QStringList &relativePath, const QString &comment) override;
    bool refreshStatus(const QStringList &relativePath) override;
    bool getLatest(const QStringList &relativePath, bool leaveLocalChanges) override;
    bool getFileVersion(const QStringList &relativePath, const QString &revision, const QString &localFile) override;
    bool checkOut(const QStringList &relativePath, const QString &comment, bool replaceLocalCopy) override;
    bool undoCheckOut(const QStringList &relativePath, bool replaceLocalCopy) override;
    bool checkIn(const QStringList &relativePath, const QString &comment) override;
    bool markMerged(const QStringList &relativePath, const QString &revision) override;
    bool getRootName(QString &name) override;
    bool refreshDirectory(const QStringList &folder) override;
    bool listDirectories(const QStringList &folder, QStringList &names) override;
    bool listFiles(const QStringList &folder, QStringList &names) override;
    bool createDirectory(const QStringList &parentFolder, const QString &name) override;
    QString getLastError(QString &title) override;
    ~Morrick() override;

    // Whether SourceSafe knows the working file.
    virtual bool isInRepository(const QStringList &relativePath, bool &controlled);
    // Both of these answer a fixed value whatever the arguments are.
    virtual bool reservedTrue(const QStringList &relativePath, const QString &text);
    virtual bool reservedFalse(const QStringList &relativePath);

private:
    // On success the caller owns item and has to release it; on failure item is null and the error
    // is recorded.
    bool lookUpItem(const QStringList &file, vss::IVSSItem *&item);
    QByteArray localPathOf(const QStringList &file) const;
    QByteArray localFolderOf(const QStringList &file) const;
    QByteArray itemPathOf(const QStringList &file) const;
    bool checkOutVersionOf(vss::IVSSItem *item, const QStringList &file, long &version);
    void recordComError(vss::HResult result, const QString &title);
    bool listChildren(const QStringList &folder, bool wantFolders, QStringList &names);

    vss::Platform &m_platform;
    // Owned. Null until login() succeeds and again after logout(); the destructor releases one
    // that is still held.
    vss::IVSSDatabase *m_database = nullptr;
    // Describes the object in m_database, so it may change only while no database is open.
    bool m_newerTypeLibrary = false;
    // Check-outs are shared until setProperty() asks for exclusive ones.
    bool m_exclusiveCheckOut = false;
    // Path components, for example {"$", "lib"} here and {"C:", "work"} for the local root.
    QStringList m_repositoryRoot;
    QStringList m_localRoot;
    // The latest recorded failure; a later success does not clear it.
    QString m_lastErrorTitle;
    QString m_lastErrorText;
};
