#pragma once

#include "install/engine/InstallConfigurationItem.h"

#include <QList>
#include <QString>

// A desktop entry in the applications folder.
class InstallShortcutConfigurationItem : public InstallConfigurationItem
{
    Q_OBJECT
public:
    InstallShortcutConfigurationItem(int allUsers, int folder, const QString &linkName, const QString &target,
                                     const QString &workingDirectory, const QString &arguments,
                                     InstallConfigurationItem *parent, const QString &name, const QString &description,
                                     int level, bool visible);
    QString linkPath() const;

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    int m_allUsers;
    int m_folder;
    QString m_linkName;
    QString m_target;
    QString m_workingDirectory;
    QString m_arguments;
};

// The parallel-port JTAG service: its unit and, for all users, the udev rule that gives the port devices
// their group.
class InstallNTDriverConfigurationItem : public InstallConfigurationItem
{
    Q_OBJECT
    Q_PROPERTY(bool alreadyInstalled READ alreadyInstalled WRITE setAlreadyInstalled)
public:
    InstallNTDriverConfigurationItem(const QString &sourceFile, const QString &serviceName, const QString &displayName,
                                     int serviceType, int startAfterCreate, InstallConfigurationItem *parent,
                                     const QString &name, const QString &description, int level, bool visible,
                                     int platformMask);
    bool alreadyInstalled() const { return m_alreadyInstalled; }
    void setAlreadyInstalled(bool value) { m_alreadyInstalled = value; }
    // The unit the build ships and the udev rule (unexpanded).
    void setServiceFiles(const QString &unitTemplate, const QString &rule);

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    QString m_sourceFile;
    QString m_serviceName;
    QString m_displayName;
    bool m_alreadyInstalled = false;
    int m_serviceType;
    int m_startAfterCreate;
    QString m_unitTemplate;
    QString m_rule;
};

struct InstallFileAssociation
{
    QString verb;
    QString command;
};

// A file type (a shared-mime-info package) opened by a desktop entry of its own, made the user's default.
// The class key of the extension is the desktop entry; its previous owner is the previous default.
class InstallFileAssociationConfigurationItem : public InstallConfigurationItem
{
    Q_OBJECT
    Q_PROPERTY(QString associationName READ associationName WRITE setAssociationName)
    Q_PROPERTY(QString lastAssociationName READ lastAssociationName WRITE setLastAssociationName)
    // What the associate page shows of the item.
    Q_PROPERTY(QString extension READ extension STORED false)
    Q_PROPERTY(QString fileTypeName READ fileTypeName STORED false)
public:
    InstallFileAssociationConfigurationItem(int allUsers, const QString &extension, const QString &fileTypeName,
                                            const QString &associationName, InstallConfigurationItem *parent,
                                            const QString &name, const QString &description, int level, bool visible,
                                            int platformMask);
    void addVerb(const QString &verb, const QString &command) { m_verbs.append({verb, command}); }
    void setIconPath(const QString &path) { m_iconPath = path; }
    QString extension() const { return m_extension; }
    QString fileTypeName() const { return m_fileTypeName; }
    QString associationName() const { return m_associationName; }
    void setAssociationName(const QString &name) { m_associationName = name; }
    QString lastAssociationName() const { return m_lastAssociationName; }
    void setLastAssociationName(const QString &name) { m_lastAssociationName = name; }

    QString mimeType() const;
    QString desktopId() const;
    QString desktopFile() const;

    // Writes the file type's package before the walk reaches the item, so that the desktop's database
    // is made while the files are copied; false when it could not (the item's install then reports it).
    bool writeTypeAhead();
    // Takes the package written ahead back when the walk did not install the item; one that was there
    // before stays.
    void takeBackTypeWrittenAhead();

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    bool allUsers() const { return m_allUsers == 1; }

    int m_allUsers;
    QString m_extension;
    QString m_fileTypeName;
    QString m_associationName;
    QString m_lastAssociationName;
    QString m_iconPath;
    QList<InstallFileAssociation> m_verbs;
    bool m_typeWasThere = false;
};

bool filesIdentical(const QString &first, const QString &second);
