#pragma once

#include "ui/settings/EnvironmentSettingsTable.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class EnvironmentPropertyValue;
class PropertyClass;
class PropertyValue;
class PropertyValueList;
class QSettings;

// The one store of environment settings: the per-user settings file shared by the IDE and the
// console tools, the definitions and values of every setting, and the dock-window layout maps.
//
// Keys are "/" + company + "/" + product + "/" + setting key inside an INI file under the user's
// configuration folder; every write is synced at once so other programs see it.
class EnvironmentSettings : public QObject
{
    Q_OBJECT

public:
    EnvironmentSettings();
    ~EnvironmentSettings() override;

    // Defines the settings of this class's level of the table; subclasses call the base first.
    // Reads nothing from the store, but the installation folder (initInstallDirs) must be set:
    // "Environment/Projects/Solution Directory" defaults to a folder below it.
    virtual void defineProperties();

    static QString keyPrefix();
    // The INI file behind the store.
    static QString storeFileName();

    // False when the store could not be written (a full disk, a folder that may not be written):
    // the failure goes to writeFailed, or to the warning output when nothing is connected.
    bool writeEntry(const PropertyClass *propertyClass, const QString &text);
    QString readEntry(const PropertyClass *propertyClass) const;
    bool removeEntry(const PropertyClass *propertyClass);

    // While held, writes and removals change the store and wait to reach the file together when
    // released: start-up writes a few settings, and every write of the file syncs it to the disk.
    // Held writes answer true; a failure shows when they are released.
    void holdWrites() { m_holding = true; }
    // False (after writeFailed) when the held writes could not be written.
    bool releaseWrites();

    // The value of a table setting; null when this class's level does not define it.
    EnvironmentPropertyValue *value(EnvironmentSetting setting) const;
    PropertyClass *propertyClass(EnvironmentSetting setting) const;
    // Any setting defined through this object, by key (the latest definition of a key wins).
    EnvironmentPropertyValue *findValue(const QString &key) const;

    // Defines a setting outside the table (dock windows, windows' own settings): takes ownership
    // of the definition and returns its value. Registers nothing.
    EnvironmentPropertyValue *defineSetting(PropertyClass *propertyClass);

    EnvironmentPropertyValue *extendedDataTip(int index) const;
    // Front tabs of a workspace (1 Editing, 2 Debug, 4 Full Screen); null for other codes.
    EnvironmentPropertyValue *frontTabs(int workspaceCode) const;

    // Find options of the code editor: the newest find and replace texts and the four switches.
    void getFindOptions(QString &find, QString &replace, bool &wholeWord, bool &matchCase,
                        bool &regExp, bool &searchUp) const;

    // Dock-window layout. Windows are QObjects here so that this library needs no widgets; the
    // caption is the window's "windowTitle" property when the settings are defined. A window that
    // is destroyed leaves the maps; its settings stay defined.
    using DockMap = QMap<QObject *, PropertyValue *>;
    void defineDockWindowSettings(QObject *window, int dockSite, bool showInEditing, bool showInDebug,
                                  bool showInFullScreen);
    void defineWorkspaceDockVisibility(QObject *window, const QString &workspace, DockMap &map,
                                       bool show);
    DockMap &dockVisibilities(int workspaceCode);
    int dockSite(QObject *window) const;
    void setDockSite(QObject *window, int index);
    QList<QObject *> dockWindows() const;
    // The settings a dock window's stand-in was given go to the window built in its place.
    void moveDockWindow(QObject *from, QObject *to);

signals:
    void settingChanged(const QString &key);
    // A write of the store failed; the message names the file and the reason.
    void writeFailed(const QString &message);

protected:
    // Defines every row of the given level, in table order, and registers the non-internal ones.
    void defineLevel(EnvironmentSettingLevel level);

private:
    // text: what the key should now hold, nullopt when it was removed.
    bool syncStore(const QString &key, const std::optional<QString> &text);
    bool syncOrHold(const QString &key, const std::optional<QString> &text);
    void watchDockWindow(QObject *window);
    void forgetDockWindow(QObject *window);

    std::unique_ptr<QSettings> m_store;
    bool m_holding = false;
    // The last held write (key, text or nullopt for a removal), what releasing checks on the disk.
    std::optional<std::pair<QString, std::optional<QString>>> m_lastHeld;
    std::vector<std::unique_ptr<PropertyClass>> m_classes;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> m_values;
    EnvironmentPropertyValue *m_table[environmentSettingCount] = {};
    QHash<QString, EnvironmentPropertyValue *> m_byKey;
    DockMap m_dockSites;
    DockMap m_debugVisibilities;
    DockMap m_editingVisibilities;
    DockMap m_fullScreenVisibilities;
};

// The program's settings object; main() sets it before defineProperties. Values reach the store
// only through it.
extern EnvironmentSettings *environmentSettings;
// The receiver's slot hears the key of every setting that changes from now on; nothing while the
// program has no settings.
template <class Receiver> void followSettingChanges(Receiver *receiver, void (Receiver::*slot)(const QString &))
{
    if (environmentSettings)
        QObject::connect(environmentSettings, &EnvironmentSettings::settingChanged, receiver, slot);
}
// Start-up of every program that reads settings: settings become the program's settings (for a
// product subclass also kestrunEnvironmentSettings), then their properties are defined. The
// references clear themselves when the object goes.
void installEnvironmentSettings(EnvironmentSettings &settings);

// Option-page category name to the values registered in it, in registration order.
QMap<QString, PropertyValueList *> &environmentPropertyCategories();
void registerEnvironmentProperty(const QString &category, PropertyValue *value);

// Newest first, no duplicates, at most 10 entries.
void addToHistory(EnvironmentPropertyValue *value, const QString &text, bool allowEmpty);

// Dock-site entry texts in index order ("TopLeft" ... "Floating").
QStringList dockSiteNames();
