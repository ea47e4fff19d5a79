#pragma once

#include "plugins/SourceCodeControlSystemProviderInterface.h"
#include "plugins/common/StatusCache.h"

#include <QTemporaryDir>

#include <memory>

// The CVS provider: runs the CVS client for every repository action; check-out means the client's
// edit commands.
class Tarrow : public SourceCodeControlSystemProviderInterface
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

    static void parseStatusOutput(FolderStatus &table, const QStringList &lines);
    // An editor counts as this working copy's when its folder is the queried folder or, for a
    // working copy rooted at localRootPath, a folder of it above the queried one (the client keeps
    // the folder that "edit" ran in, and the provider runs it at the root).
    static void parseEditorsOutput(const QString &folder, FolderStatus &table, const QStringList &lines,
                                   const QString &localRootPath = QString());
    // The client's password-file form of a password; empty when it holds a character the client
    // cannot send.
    static QByteArray scrambledPassword(const QString &password);

private:
    struct Run;
    // Every operand goes after "--".
    int runCvs(const QString &command, const QStringList &globalOptions, const QStringList &options,
               const QString &folder, const QStringList &operands, Run &run);
    int runCvsInLocalRoot(const QString &command, const QStringList &options, const QStringList &file, Run &run);
    bool cvsOk(const QString &command, const QStringList &globalOptions, const QStringList &options,
               const QString &folder, const QStringList &operands);
    bool cvsInLocalRootOk(const QString &command, const QStringList &options, const QStringList &file);
    const FileStatus *lookUpStatus(const QStringList &file);
    bool walkFolders(const QStringList &file, const QStringList &action);
    bool rls(const QString &path, QStringList &lines);
    bool writePasswordEntry();
    void dropPasswordEntry();
    QString localFile(const QStringList &file) const;
    void fail(const QString &title, const QString &text);

    bool m_loginRequired = false;
    bool m_editSupported = false;
    QString m_executable;
    QString m_root;
    QString m_userName;
    QString m_password;
    QStringList m_localRoot;
    QString m_localRootPath;
    QStringList m_repositoryRoot;
    // The root that the working copy found by findRootMappings names ("CVS/Root"); empty when none.
    QString m_workingCopyRoot;
    StatusCache m_statusCache;
    // The client's password file for this connection only, in a folder of our own.
    std::unique_ptr<QTemporaryDir> m_passwordFolder;
    QString m_lastErrorTitle;
    QString m_lastErrorText;
};
