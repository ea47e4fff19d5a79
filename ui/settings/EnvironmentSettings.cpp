#include "ui/settings/EnvironmentSettings.h"

#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "foundation/ProductIdentity.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/KestrunEnvironmentSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

EnvironmentSettings *environmentSettings = nullptr;

namespace {

const int historyLimit = 10;

QStringList globalMacroLines()
{
    if (!environmentSettings)
        return {};
    const EnvironmentPropertyValue *macros =
        environmentSettings->value(EnvironmentSetting::MacrosGlobalMacros);
    return macros ? macros->stringListValue(false) : QStringList();
}

// A store that is there but no plain file (a pipe, a device, a folder) is never opened: opening a
// pipe would wait for a writer for ever.
bool isPlainOrAbsent(const QString &name)
{
    const QFileInfo info(name);
    return info.isFile() || !info.exists();
}

// What the file itself holds under key. Another store on the same file in this process would
// answer from the copy in memory that they share, so a copy of the file is read.
QVariant storedOnDisk(const QString &name, const QString &key)
{
    const QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("store.ini"));
    if (!dir.isValid() || !QFile::copy(name, copy))
        return {};
    return QSettings(copy, QSettings::IniFormat).value(key);
}

} // namespace

EnvironmentSettings::EnvironmentSettings()
{
    const QString name = storeFileName();
    if (isPlainOrAbsent(name))
        m_store = std::make_unique<QSettings>(name, QSettings::IniFormat);
    else
        qWarning("The settings cannot be read from \"%s\": it is not a plain file; the defaults are used.",
                 name.toLocal8Bit().constData());
    setGlobalMacroListProvider(&globalMacroLines);
}

EnvironmentSettings::~EnvironmentSettings()
{
    // The category lists outlive this object; they must not keep pointers to its values.
    for (PropertyValueList *list : std::as_const(environmentPropertyCategories())) {
        for (const auto &value : m_values)
            list->removeAll(value.get());
    }
    if (environmentSettings == this)
        environmentSettings = nullptr;
}

QString EnvironmentSettings::keyPrefix()
{
    return QLatin1Char('/') + QString::fromUtf8(companyName()) + QLatin1Char('/')
        + QString::fromUtf8(productName()) + QLatin1Char('/');
}

QString EnvironmentSettings::storeFileName()
{
    // GenericConfigLocation is $XDG_CONFIG_HOME (or ~/.config), read afresh on every call.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QString::fromUtf8(companyName()) + QLatin1Char('/') + QString::fromUtf8(productName())
        + QStringLiteral(".ini");
}

bool EnvironmentSettings::writeEntry(const PropertyClass *propertyClass, const QString &text)
{
    // Nothing is handed to a store that cannot be opened: its later flush would open it.
    const QString key = keyPrefix() + propertyClass->name();
    if (m_store && isPlainOrAbsent(m_store->fileName()))
        m_store->setValue(key, text);
    // Other programs read the same file; a failed write leaves the cached value in use.
    const bool written = syncOrHold(key, text);
    emit settingChanged(propertyClass->name());
    return written;
}

bool EnvironmentSettings::syncOrHold(const QString &key, const std::optional<QString> &text)
{
    if (!m_holding)
        return syncStore(key, text);
    m_lastHeld = std::make_pair(key, text);
    return true;
}

bool EnvironmentSettings::releaseWrites()
{
    m_holding = false;
    if (!m_lastHeld)
        return true;
    const auto [key, text] = *m_lastHeld;
    m_lastHeld.reset();
    return syncStore(key, text);
}

bool EnvironmentSettings::syncStore(const QString &key, const std::optional<QString> &text)
{
    const QString name = m_store ? m_store->fileName() : storeFileName();
    QString reason;
    if (!m_store || !isPlainOrAbsent(name)) {
        reason = QStringLiteral("it is not a plain file");
    } else {
        m_store->sync();
        if (m_store->status() == QSettings::NoError)
            return true;
        // The store keeps the first error of its life (a stray line read at start, an earlier
        // failed write), so what reached the file decides.
        const QVariant stored = storedOnDisk(name, key);
        if (text ? stored.isValid() && stored.toString() == *text : !stored.isValid())
            return true;
        reason = QStringLiteral("the file or its folder cannot be written");
    }
    const QString message = QStringLiteral("The settings could not be saved to \"%1\": %2.").arg(name, reason);
    if (isSignalConnected(QMetaMethod::fromSignal(&EnvironmentSettings::writeFailed)))
        emit writeFailed(message);
    else
        qWarning("%s", message.toLocal8Bit().constData());
    return false;
}

QString EnvironmentSettings::readEntry(const PropertyClass *propertyClass) const
{
    const QVariant stored = m_store ? m_store->value(keyPrefix() + propertyClass->name()) : QVariant();
    if (!stored.isValid())
        return propertyClass->defaultValue();
    // A hand-edited file may hold an unquoted "a, b", which the INI reader turns into a list.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QStringLiteral(", "));
    // Another program may have stored a value that has no text form (a rectangle, a size).
    if (!stored.canConvert<QString>())
        return propertyClass->defaultValue();
    return stored.toString();
}

bool EnvironmentSettings::removeEntry(const PropertyClass *propertyClass)
{
    const QString key = keyPrefix() + propertyClass->name();
    if (m_store && isPlainOrAbsent(m_store->fileName()))
        m_store->remove(key);
    return syncOrHold(key, std::nullopt);
}

void EnvironmentSettings::defineProperties()
{
    defineLevel(EnvironmentSettingLevel::Base);
}

void EnvironmentSettings::defineLevel(EnvironmentSettingLevel level)
{
    for (const EnvironmentSettingRow &row : environmentSettingTable) {
        if (row.level != level)
            continue;
        EnvironmentPropertyValue *value = defineSetting(createEnvironmentPropertyClass(row));
        m_table[static_cast<int>(row.id)] = value;
        if (!row.isInternal())
            registerEnvironmentProperty(QString::fromUtf8(row.category), value);
    }
}

EnvironmentPropertyValue *EnvironmentSettings::defineSetting(PropertyClass *propertyClass)
{
    m_classes.emplace_back(propertyClass);
    m_values.push_back(std::make_unique<EnvironmentPropertyValue>(propertyClass));
    EnvironmentPropertyValue *value = m_values.back().get();
    m_byKey.insert(propertyClass->name(), value);
    return value;
}

EnvironmentPropertyValue *EnvironmentSettings::value(EnvironmentSetting setting) const
{
    const int index = static_cast<int>(setting);
    if (index < 0 || index >= environmentSettingCount)
        return nullptr;
    return m_table[index];
}

PropertyClass *EnvironmentSettings::propertyClass(EnvironmentSetting setting) const
{
    const EnvironmentPropertyValue *v = value(setting);
    return v ? v->propertyClass() : nullptr;
}

EnvironmentPropertyValue *EnvironmentSettings::findValue(const QString &key) const
{
    return m_byKey.value(key, nullptr);
}

EnvironmentPropertyValue *EnvironmentSettings::extendedDataTip(int index) const
{
    if (index < 0 || index >= extendedDataTipCount)
        return nullptr;
    return value(extendedDataTipSettings[index]);
}

EnvironmentPropertyValue *EnvironmentSettings::frontTabs(int workspaceCode) const
{
    return value(frontTabsSetting(workspaceCode));
}

void EnvironmentSettings::getFindOptions(QString &find, QString &replace, bool &wholeWord,
                                         bool &matchCase, bool &regExp, bool &searchUp) const
{
    const auto first = [](const EnvironmentPropertyValue *v, bool keepEmpty) {
        const QStringList list = v ? v->stringListValue(keepEmpty) : QStringList();
        return list.isEmpty() ? QString() : list.first();
    };
    const auto flag = [this](EnvironmentSetting s) {
        const EnvironmentPropertyValue *v = value(s);
        return v && v->boolValue();
    };
    find = first(value(EnvironmentSetting::TextEditorFindHistory), false);
    replace = first(value(EnvironmentSetting::TextEditorReplaceHistory), true);
    wholeWord = flag(EnvironmentSetting::TextEditorFindMatchWholeWord);
    matchCase = flag(EnvironmentSetting::TextEditorFindMatchCase);
    regExp = flag(EnvironmentSetting::TextEditorFindUseRegExp);
    searchUp = flag(EnvironmentSetting::TextEditorFindSearchUp);
}

QStringList dockSiteNames()
{
    return {QStringLiteral("TopLeft"), QStringLiteral("MiddleLeft"), QStringLiteral("BottomLeft"),
            QStringLiteral("Bottom"), QStringLiteral("TopRight"), QStringLiteral("MiddleRight"),
            QStringLiteral("BottomRight"), QStringLiteral("Floating")};
}

void EnvironmentSettings::watchDockWindow(QObject *window)
{
    connect(window, &QObject::destroyed, this, &EnvironmentSettings::forgetDockWindow, Qt::UniqueConnection);
}

void EnvironmentSettings::forgetDockWindow(QObject *window)
{
    // The address may come back as another window, which must not find these settings.
    for (DockMap *map : {&m_dockSites, &m_editingVisibilities, &m_debugVisibilities, &m_fullScreenVisibilities})
        map->remove(window);
}

void EnvironmentSettings::defineWorkspaceDockVisibility(QObject *window, const QString &workspace,
                                                        DockMap &map, bool show)
{
    if (!window)
        return;
    watchDockWindow(window);
    const QString caption = window->property("windowTitle").toString();
    auto *propertyClass = new PropertyClass(
        QStringLiteral("Environment/Workspace/") + workspace + QStringLiteral("/DockVisibilities/") + caption,
        workspace + QStringLiteral(" Workspace Options"), caption + QStringLiteral(" Window"),
        QStringLiteral("Show or hide the ") + caption + QStringLiteral(" window when the ") + workspace
            + QStringLiteral(" workspace is active."),
        show ? 1 : 0, {QStringLiteral("Hide"), QStringLiteral("Show")});
    map.insert(window, defineSetting(propertyClass));
}

void EnvironmentSettings::defineDockWindowSettings(QObject *window, int dockSite, bool showInEditing,
                                                   bool showInDebug, bool showInFullScreen)
{
    if (!window)
        return;
    defineWorkspaceDockVisibility(window, QStringLiteral("Editing"), m_editingVisibilities, showInEditing);
    defineWorkspaceDockVisibility(window, QStringLiteral("Debug"), m_debugVisibilities, showInDebug);
    defineWorkspaceDockVisibility(window, QStringLiteral("Full Screen"), m_fullScreenVisibilities,
                                  showInFullScreen);

    const QString caption = window->property("windowTitle").toString();
    const QStringList sites = dockSiteNames();
    auto *propertyClass = new PropertyClass(
        QStringLiteral("Environment/Workspace/DockSites/") + caption, PropertyClass::Enumeration, sites,
        QStringLiteral("Dock Site Workspace Options"), caption + QStringLiteral(" Window"),
        QStringLiteral("Dock position of ") + caption + QLatin1Char('.'), sites.value(dockSite));
    m_dockSites.insert(window, defineSetting(propertyClass));
}

EnvironmentSettings::DockMap &EnvironmentSettings::dockVisibilities(int workspaceCode)
{
    switch (workspaceCode) {
    case 2: return m_debugVisibilities;
    case 4: return m_fullScreenVisibilities;
    default: return m_editingVisibilities;
    }
}

int EnvironmentSettings::dockSite(QObject *window) const
{
    const PropertyValue *v = m_dockSites.value(window, nullptr);
    return v ? v->intValue() : 0;
}

void EnvironmentSettings::setDockSite(QObject *window, int index)
{
    if (PropertyValue *v = m_dockSites.value(window, nullptr))
        v->setValue(index);
}

void EnvironmentSettings::moveDockWindow(QObject *from, QObject *to)
{
    if (!from || !to || from == to)
        return;
    for (DockMap *map : {&m_dockSites, &m_editingVisibilities, &m_debugVisibilities, &m_fullScreenVisibilities})
        if (map->contains(from))
            map->insert(to, map->take(from));
    watchDockWindow(to);
}

QList<QObject *> EnvironmentSettings::dockWindows() const
{
    return m_dockSites.keys();
}

QMap<QString, PropertyValueList *> &environmentPropertyCategories()
{
    // Lives until the program ends, lists included: never destroyed, so no exit-time order issues.
    static auto *categories = new QMap<QString, PropertyValueList *>;
    return *categories;
}

void installEnvironmentSettings(EnvironmentSettings &settings)
{
    environmentSettings = &settings;
    if (auto *product = dynamic_cast<KestrunEnvironmentSettings *>(&settings))
        kestrunEnvironmentSettings = product;
    settings.defineProperties();
}

void registerEnvironmentProperty(const QString &category, PropertyValue *value)
{
    PropertyValueList *&list = environmentPropertyCategories()[category];
    if (!list)
        list = new PropertyValueList(false);
    list->appendUnique(value);
}

void addToHistory(EnvironmentPropertyValue *value, const QString &text, bool allowEmpty)
{
    if (!value || (text.isEmpty() && !allowEmpty))
        return;
    QStringList list = value->stringListValue(false);
    list.removeOne(text);
    list.prepend(text);
    while (list.size() > historyLimit)
        list.removeLast();
    value->setValue(list);
}
