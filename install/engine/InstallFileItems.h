#pragma once

#include "install/engine/InstallConfigurationItem.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QStringList>

// The installation source: a folder tree or one file, copied as it is.
class Archive : public QObject
{
    Q_OBJECT
public:
    explicit Archive(const QString &path) : m_path(path) {}
    QString path() const { return m_path; }

    virtual QStringList files() = 0;
    virtual void extract(const QStringList &files, const QString &folder);
    virtual qint64 totalSize(const QStringList &files) = 0;

signals:
    void extractingArchive(const QString &path);
    void extractingFile(const QString &file);
    void extractedFile(int bytes);

protected:
    // Copies source to target after confirmOverwrite; links are copied as links. The bytes copied.
    qint64 extractOne(const QString &source, const QString &target);

private:
    // Makes the folder unless it was the last one made.
    void makeFolder(const QString &folder);

    QString m_path;
    QSet<QString> m_madeFolders;
};

class FileSystemArchive : public Archive
{
    Q_OBJECT
public:
    using Archive::Archive;
    QStringList files() override;
    void extract(const QStringList &files, const QString &folder) override;
    qint64 totalSize(const QStringList &files) override;

private:
    QHash<QString, qint64> m_sizes; // of the files the last listing saw
};

class SingleFileArchive : public Archive
{
    Q_OBJECT
public:
    using Archive::Archive;
    QStringList files() override;
    void extract(const QStringList &files, const QString &folder) override;
    qint64 totalSize(const QStringList &files) override;

private:
    QHash<QString, qint64> m_sizes; // of the files the last listing saw
};

// None when nothing is at the path; the caller owns the result.
Archive *openArchive(const QString &path);

// "\" becomes "/", and the key starts with one "/".
QString settingsKey(const QString &text);
QString parentDir(const QString &folder);
bool removeFolder(const QString &path);
// Deletes the folder and the emptied folders above it, up to the first that holds something or is kept.
void pruneEmptyFolders(const QString &folder);
// Something is at the path: a file, a folder or a link (a dangling link too).
bool entryExists(const QString &path);

// Files the running installer needs until it ends (its libraries, its wizard): a removal leaves them,
// and the remover deletes them after the installer has ended. Absolute, clean paths.
void setFilesForRemover(const QStringList &files);
QStringList filesForRemover();

// Deletes files one by one, asking while one cannot be removed, then prunes the emptied folders.
class FileRemoval
{
public:
    // Removes the file at path (nothing when it is absent or a folder); clearReadOnly first makes it writable.
    void remove(const QString &path, bool clearReadOnly);
    void addFolder(const QString &folder);
    // Deepest folder first; missing folders climb to their nearest existing ancestor when asked.
    void prune(bool climbMissing);

private:
    QStringList m_folders;
    QSet<QString> m_known;
};

class InstallArchiveConfigurationItem : public InstallConfigurationItem
{
    Q_OBJECT
    Q_PROPERTY(QStringList files READ files WRITE setFiles)
public:
    InstallArchiveConfigurationItem(const QString &source, const QString &filter, const QString &destination,
                                    InstallConfigurationItem *parent, const QString &name, const QString &description,
                                    int level, bool visible, int platformMask, int flags);

    QStringList files() const { return m_files; }
    void setFiles(const QStringList &files);
    QString source() const { return m_source; }
    QString destination() const { return m_destination; }

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    void readFiles();

    QString m_source;
    QString m_filter;
    QString m_destination;
    QStringList m_files;
    int m_flags;
    bool m_filesKnown = false;
};

struct InstallFileEntry
{
    const char *source;
    const char *destination;
    int flags;
};

class InstallFilesConfigurationItem : public InstallConfigurationItem
{
    Q_OBJECT
public:
    InstallFilesConfigurationItem(const InstallFileEntry *rows, InstallConfigurationItem *parent, const QString &name,
                                  const QString &description, int level, bool visible, int platformMask);

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    const InstallFileEntry *m_rows;
    int m_count = 0;
};

class InstallFileRemovalConfigurationItem : public InstallConfigurationItem
{
    Q_OBJECT
public:
    InstallFileRemovalConfigurationItem(InstallConfigurationItem *parent, const QString &name,
                                        const QString &description, int level, bool visible);
    void addPath(const QString &path) { m_paths.append(path); }

protected:
    void uninstallItem() override;
    // Installed while one of its files is there: a removal then deletes them even when no installed-state
    // file told it so (a damaged one, for example).
    void checkItemInstalled() override;

private:
    QStringList m_paths;
};

// Named values below one key of the settings store.
class InstallSettingKeyConfigurationItem : public InstallConfigurationItem
{
    Q_OBJECT
public:
    InstallSettingKeyConfigurationItem(const QString &baseKey, InstallConfigurationItem *parent, const QString &name,
                                       const QString &description, int level, bool visible);
    void addKey(const QString &name) { m_keys.append(name); }
    void writeValue(const QString &name, const QString &value);
    // Several values of several items, written to the store at once (one save).
    struct Value
    {
        InstallSettingKeyConfigurationItem *item;
        QString name;
        QString value;
    };
    static void writeValues(const QList<Value> &values);
    QString readValue(const QString &name, const QString &defaultValue);

protected:
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    QString key(const QString &name) const;
    void check(const QString &name) const;

    QString m_baseKey;
    QStringList m_keys;
};

// The settings store all programs of the product read: an INI file under the user's configuration folder.
QString installSettingsFile();
