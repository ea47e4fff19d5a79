#pragma once

#include "plugins/SourceCodeControlSystemProviderInterface.h"
#include "plugins/common/StatusCache.h"

// The Subversion provider: runs the Subversion client for every repository action; check-out means
// locking.
class Plimsy : public SourceCodeControlSystemProviderInterface
{
public:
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

    // The client's XML status of one folder into its table; false when it is no such document.
    static bool parseSvnStatusOutput(FolderStatus &table, const QByteArray &xml);

private:
    // Every operand goes after "--".
    bool runSvn(const QString &command, const QStringList &options, const QString &folder, const QStringList &operands,
                QByteArray *output = nullptr, QStringList *outputLines = nullptr);
    bool runSvnInLocalRoot(const QString &command, const QStringList &options, const QStringList &file,
                           QByteArray *output = nullptr);
    bool inWorkingCopy(const QString &folder) const;
    bool isVersionedFolder(const QString &folder);
    const FileStatus *lookUpSvnStatus(const QStringList &file);
    bool folderStatus(const QString &folder, const QString &name, FolderStatus &table);
    bool list(const QStringList &folder, QStringList &lines);
    QString localFile(const QStringList &file) const;

    QString m_executable;
    QString m_repositoryURL;
    QString m_userName;
    QString m_password;
    QStringList m_localRoot;
    QStringList m_repositoryRoot;
    QString m_localRootPath;
    QString m_workingCopyURL;
    // The repository root URL of the working copy found by findRootMappings; empty when none.
    QString m_workingCopyRepositoryURL;
    bool m_lockSupported = false;
    StatusCache m_statusCache;
    QString m_lastErrorTitle;
    QString m_lastErrorText;
};
