#pragma once

#include <QDomDocument>
#include <QList>
#include <QObject>
#include <QString>

class InstallConfigurationItem;

// Fills a feature tree: answers the handle under which the item's children are built.
class InstallConfigurationItemBuilder
{
public:
    virtual ~InstallConfigurationItemBuilder();
    virtual void *buildItem(void *handle, InstallConfigurationItem *item) = 0;
};

enum InstalledState { notInstalled = 0, partiallyInstalled = 1, fullyInstalled = 2 };

// The bit of the running system in an item's platform mask. This system counts as the NT family.
int currentPlatform();
constexpr int AllPlatforms = -1;
constexpr int NTPlatforms = 248;

// One component of the product, or one technical step of the installation. The toolkit's object tree
// owns the children; the walks visit them in construction order.
class InstallConfigurationItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool install READ willInstall WRITE setInstallProperty)
    Q_PROPERTY(int installed READ installedValue WRITE setInstalledValue)
public:
    InstallConfigurationItem(InstallConfigurationItem *parent, const QString &name, const QString &description,
                             int level, bool visible, int platformMask);
    ~InstallConfigurationItem() override;

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    int level() const { return m_level; }
    InstalledState installed() const { return m_installed; }
    bool isSelected() const { return m_selected; }
    bool mayUninstall() const { return m_uninstall; }
    const QList<InstallConfigurationItem *> &items() const { return m_children; }
    InstallConfigurationItem *parentItem() const { return m_parent; }

    bool willInstall() const;
    bool parentWillInstall() const;
    bool isShown() const;
    bool hasOptionalParts() const;
    int countItems() const;
    int countInState(InstalledState state, bool will) const;
    void collectItems(const char *className, QList<InstallConfigurationItem *> &list);
    void visit(InstallConfigurationItemBuilder &builder, void *handle, bool withSelf);

    // The installed-state file of the subtree (path unexpanded).
    bool saveState(const QString &path);
    bool loadState(const QString &path);
    bool saveElement(QDomDocument &document, QDomElement &parent);
    bool loadElement(QDomDocument &document, const QDomElement &element);

public slots:
    bool install();
    bool uninstall();
    bool checkInstalled();
    void setInstall(bool value) { setInstall(value, false); }
    void setInstall(bool value, bool recursive);
    void setInstalled(InstalledState state) { setInstalled(state, false); }
    void setInstalled(InstalledState state, bool recursive);
    void setUninstall(bool value) { m_uninstall = value; }
    void checkWillInstall();

signals:
    void totalSteps(int steps);
    void progress(int steps);
    void progress(const QString &text);
    void willInstallChanged(int will);

protected:
    // Each kind overrides the steps it needs; failures are thrown as InstallException.
    virtual void installItem();
    virtual void uninstallItem();
    virtual void checkItemInstalled();

    class InstallConfigurationList *root();

private:
    void setInstallProperty(bool value) { setInstall(value, false); }
    int installedValue() const { return m_installed; }
    void setInstalledValue(int value);
    bool loadElementAt(const QDomElement &element, int depth);

    InstallConfigurationItem *m_parent;
    QString m_name;
    QString m_description;
    int m_level;
    bool m_visible;
    int m_platformMask;
    QList<InstallConfigurationItem *> m_children;
    bool m_selected;
    bool m_uninstall = true;
    InstalledState m_installed = notInstalled;
    int m_willInstallCache = -1;
};

// The root of the item tree; it announces which item a walk is on. It keeps the folders the
// installation made where there were none (InstallSystem.h), for the removal to take away again.
class InstallConfigurationList : public InstallConfigurationItem
{
    Q_OBJECT
    Q_PROPERTY(QStringList madeFolders READ madeFolders WRITE setMadeFolders)
public:
    InstallConfigurationList();

    QStringList madeFolders() const { return m_madeFolders; }
    void setMadeFolders(const QStringList &folders);
    // The folders an installed-state file records as made (empty when it cannot be read).
    static QStringList madeFoldersInState(const QString &path);

signals:
    void starting(InstallConfigurationItem *item);
    void finished(InstallConfigurationItem *item);
    void skipped(int items);

private:
    friend class InstallConfigurationItem;
    QStringList m_madeFolders;
};
