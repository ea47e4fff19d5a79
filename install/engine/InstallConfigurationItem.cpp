#include "install/engine/InstallConfigurationItem.h"

#include "install/engine/InstallCore.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallSystem.h"

#include "foundation/FileUtil.h"
#include "foundation/ObjectSerializer.h"
#include "foundation/XMLDocument.h"

#include <QDomImplementation>
#include <QFile>
#include <QFileInfo>

namespace {

// The item trees of this installer are a few levels deep; a state file nested deeper is damaged.
constexpr int MaxStateDepth = 64;

} // namespace

InstallConfigurationItemBuilder::~InstallConfigurationItemBuilder() = default;

int currentPlatform()
{
    return NTPlatforms;
}

InstallConfigurationItem::InstallConfigurationItem(InstallConfigurationItem *parent, const QString &name,
                                                   const QString &description, int level, bool visible,
                                                   int platformMask)
    : QObject(parent)
    , m_parent(parent)
    , m_name(expandMacros(name))
    , m_description(expandMacros(description))
    , m_level(level)
    , m_visible(visible)
    , m_platformMask(platformMask)
    , m_selected(level <= 1)
{
    if (parent)
        parent->m_children.append(this);
}

InstallConfigurationItem::~InstallConfigurationItem()
{
    // The toolkit deletes the children after this object's members are gone.
    for (InstallConfigurationItem *child : std::as_const(m_children))
        child->m_parent = nullptr;
    if (m_parent)
        m_parent->m_children.removeAll(this);
}

InstallConfigurationList *InstallConfigurationItem::root()
{
    InstallConfigurationItem *item = this;
    while (item->m_parent)
        item = item->m_parent;
    return qobject_cast<InstallConfigurationList *>(item);
}

bool InstallConfigurationItem::willInstall() const
{
    if ((m_platformMask & currentPlatform()) == 0)
        return false;
    if (m_parent && !m_parent->willInstall())
        return false;
    if (m_level == 3)
        return m_selected;
    const InstallApplication *application = InstallApplication::instance();
    if (!application)
        return false;
    switch (application->mode()) {
    case InstallApplication::minimal:
        return m_level <= 0;
    case InstallApplication::typical:
        return m_level <= 1;
    case InstallApplication::full:
        return m_level <= 2;
    case InstallApplication::custom:
    case InstallApplication::modify:
    case InstallApplication::repair:
        return m_selected;
    default:
        return false;
    }
}

bool InstallConfigurationItem::parentWillInstall() const
{
    return !m_parent || m_parent->willInstall();
}

bool InstallConfigurationItem::isShown() const
{
    return (m_platformMask & currentPlatform()) != 0 && m_visible;
}

bool InstallConfigurationItem::hasOptionalParts() const
{
    if (m_level > 0)
        return true;
    for (const InstallConfigurationItem *child : m_children) {
        if (child->hasOptionalParts())
            return true;
    }
    return false;
}

int InstallConfigurationItem::countItems() const
{
    int count = 1;
    for (const InstallConfigurationItem *child : m_children)
        count += child->countItems();
    return count;
}

int InstallConfigurationItem::countInState(InstalledState state, bool will) const
{
    int count = m_installed == state && willInstall() == will ? 1 : 0;
    for (const InstallConfigurationItem *child : m_children)
        count += child->countInState(state, will);
    return count;
}

void InstallConfigurationItem::collectItems(const char *className, QList<InstallConfigurationItem *> &list)
{
    if (inherits(className))
        list.append(this);
    for (InstallConfigurationItem *child : std::as_const(m_children))
        child->collectItems(className, list);
}

void InstallConfigurationItem::visit(InstallConfigurationItemBuilder &builder, void *handle, bool withSelf)
{
    if (!isShown())
        return;
    if (withSelf)
        handle = builder.buildItem(handle, this);
    for (InstallConfigurationItem *child : std::as_const(m_children))
        child->visit(builder, handle, true);
}

void InstallConfigurationItem::checkWillInstall()
{
    const int will = willInstall() ? 1 : 0;
    if (will == m_willInstallCache)
        return;
    m_willInstallCache = will;
    emit willInstallChanged(will);
    for (InstallConfigurationItem *child : std::as_const(m_children))
        child->checkWillInstall();
}

void InstallConfigurationItem::setInstall(bool value, bool recursive)
{
    if (value != m_selected) {
        m_selected = value;
        if (value) {
            for (InstallConfigurationItem *child : std::as_const(m_children)) {
                if (child->m_level <= 1)
                    child->setInstall(true, false);
            }
        }
        checkWillInstall();
    }
    if (recursive) {
        for (InstallConfigurationItem *child : std::as_const(m_children))
            child->setInstall(value, true);
    }
}

void InstallConfigurationItem::setInstalled(InstalledState state, bool recursive)
{
    m_installed = state;
    if (recursive) {
        for (InstallConfigurationItem *child : std::as_const(m_children))
            child->setInstalled(state, true);
    }
}

void InstallConfigurationItem::setInstalledValue(int value)
{
    if (value >= notInstalled && value <= fullyInstalled)
        setInstalled(InstalledState(value), false);
}

void InstallConfigurationItem::installItem() {}
void InstallConfigurationItem::uninstallItem() {}
void InstallConfigurationItem::checkItemInstalled() {}

bool InstallConfigurationItem::install()
{
    InstallConfigurationList *top = root();
    if (willInstall() && m_installed != fullyInstalled) {
        if (top)
            emit top->starting(this);
        InstallApplication::checkShutdown();
        try {
            installItem();
            m_installed = fullyInstalled;
        } catch (const InstallException &e) {
            const int answer = askMessage(
                m_name + QStringLiteral(" Installation Failed"),
                QStringLiteral("<p>The installation of the ") + m_name + QStringLiteral(" component has failed.</p><p>")
                    + e.message()
                    + QStringLiteral(".</p><p>Do you want to terminate the installation? Click Yes to terminate "
                                     "installation or No to continue.</p>"),
                InstallButton::Yes | InstallButton::No, InstallButton::Yes);
            if (answer == InstallButton::Yes)
                throw InstallUserCancelException();
        }
        if (top)
            emit top->finished(this);
        InstallApplication::checkShutdown();
    }
    for (InstallConfigurationItem *child : std::as_const(m_children)) {
        if (!child->install())
            return false;
    }
    return true;
}

bool InstallConfigurationItem::uninstall()
{
    for (auto it = m_children.crbegin(); it != m_children.crend(); ++it) {
        if (!(*it)->uninstall())
            return false;
    }
    if (m_installed == notInstalled || !m_uninstall)
        return true;
    const InstallApplication *application = InstallApplication::instance();
    const bool repair = application && application->mode() == InstallApplication::repair;
    if (!repair && willInstall())
        return true;
    InstallConfigurationList *top = root();
    if (top)
        emit top->starting(this);
    InstallApplication::checkShutdown();
    try {
        uninstallItem();
        m_installed = notInstalled;
    } catch (const InstallException &e) {
        if (!repair) {
            const int answer = askMessage(
                m_name + QStringLiteral(" Removal Failed"),
                QStringLiteral("The removal of the ") + m_name + QStringLiteral(" component has failed.<p>")
                    + e.message()
                    + QStringLiteral(".<p>Do you want to terminate the installation? Click Yes to terminate "
                                     "installation or No to continue."),
                InstallButton::Yes | InstallButton::No, InstallButton::Yes);
            if (answer == InstallButton::Yes)
                throw InstallUserCancelException();
        }
    }
    if (top)
        emit top->finished(this);
    InstallApplication::checkShutdown();
    return true;
}

bool InstallConfigurationItem::checkInstalled()
{
    InstallConfigurationList *top = root();
    for (auto it = m_children.crbegin(); it != m_children.crend(); ++it) {
        if (top)
            emit top->starting(this);
        const bool ok = (*it)->checkInstalled();
        if (top)
            emit top->finished(this);
        InstallApplication::checkShutdown();
        if (!ok) {
            if (top)
                emit top->skipped(countItems() - 1);
            return false;
        }
    }
    checkItemInstalled();
    if (m_installed != notInstalled && !m_selected) {
        m_selected = true;
        for (InstallConfigurationItem *child : std::as_const(m_children)) {
            if (child->m_level <= 1)
                child->setInstall(true, false);
        }
        checkWillInstall();
    }
    return true;
}

bool InstallConfigurationItem::saveState(const QString &path)
{
    QDomImplementation implementation;
    // No XML declaration: the file starts with its document type; the text is UTF-8, which the reader
    // takes for UTF-8 without being told.
    QDomDocument document(implementation.createDocumentType(QStringLiteral("Install"), QString(), QString()));
    QDomElement configuration = document.createElement(QStringLiteral("configuration"));
    document.appendChild(configuration);
    if (!saveElement(document, configuration))
        return false;
    // Replaced as a whole, like the installed files it lists and as little flushed to the disk as they
    // are: a flush here would wait for the whole installation to reach the disk.
    return writeOwnFile(expandMacros(path), document.toString(1).toUtf8());
}

bool InstallConfigurationItem::saveElement(QDomDocument &document, QDomElement &parent)
{
    QDomElement element;
    saveObject(document, parent, this, element);
    for (InstallConfigurationItem *child : std::as_const(m_children)) {
        if (!child->saveElement(document, element))
            return false;
    }
    return true;
}

bool InstallConfigurationItem::loadState(const QString &path)
{
    QFile file(expandMacros(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    // The declared encoding is honoured; older files without one are read as UTF-8 or Latin-1.
    const std::string utf8 = xmlBytesToUtf8(bytes.constData(), size_t(bytes.size()));
    QDomDocument document;
    if (!document.setContent(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))))
        return false;
    if (document.doctype().name() != QLatin1String("Install"))
        return false;
    const QDomElement element = document.firstChildElement(QStringLiteral("configuration")).firstChild().toElement();
    return loadElement(document, element);
}

bool InstallConfigurationItem::loadElement(QDomDocument &, const QDomElement &element)
{
    return loadElementAt(element, 0);
}

bool InstallConfigurationItem::loadElementAt(const QDomElement &element, int depth)
{
    if (element.isNull() || depth > MaxStateDepth)
        return false;
    QDomElement restored = element;
    if (!restoreObject(restored, this))
        return false;
    QDomNode node = element.firstChild();
    for (InstallConfigurationItem *child : std::as_const(m_children)) {
        while (!node.isNull() && !node.isElement())
            node = node.nextSibling();
        if (node.isNull())
            return false;
        if (!child->loadElementAt(node.toElement(), depth + 1))
            return false;
        node = node.nextSibling();
    }
    return true;
}

InstallConfigurationList::InstallConfigurationList()
    : InstallConfigurationItem(nullptr, QStringLiteral("Install Configuration List"), QString(), 0, true, AllPlatforms)
{
}

void InstallConfigurationList::setMadeFolders(const QStringList &folders)
{
    // An empty attribute reads back as one empty name: that is no folder.
    m_madeFolders = folders;
    m_madeFolders.removeAll(QString());
}

QStringList InstallConfigurationList::madeFoldersInState(const QString &path)
{
    QFile file(expandMacros(path));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const std::string utf8 = xmlBytesToUtf8(bytes.constData(), size_t(bytes.size()));
    QDomDocument document;
    if (!document.setContent(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))))
        return {};
    const QDomElement root = document.firstChildElement(QStringLiteral("configuration")).firstChildElement();
    const QString folders = root.attribute(QStringLiteral("madeFolders"));
    QStringList list = folders.split(QLatin1Char('\n'));
    list.removeAll(QString());
    return list;
}
