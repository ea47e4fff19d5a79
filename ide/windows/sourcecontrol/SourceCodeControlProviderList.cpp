#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"

#include "ide/windows/sourcecontrol/SourceCodeControlOwner.h"

#include "plugins/SourceCodeControlSystemProviderInterface.h"

#include "foundation/FileUtil.h"
#include "foundation/PropertyClass.h"
#include "foundation/XMLDocument.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QFile>
#include <QLibrary>

#include <cctype>

SourceCodeControlProviderList *sourceCodeControlProviders = nullptr;

namespace {

const QLatin1String SettingPrefix("Environment/Source Code Control/");
const QLatin1String EnabledKey("Environment/Source Code Control/Enabled");
const QLatin1String ProviderKey("Environment/Source Code Control/Provider");

QString attributeText(const XMLElement *element, const char *name)
{
    const char *text = element->attribute(name);
    return text ? QString::fromUtf8(text) : QString();
}

bool isBlank(const XMLNode *node)
{
    if (!dynamic_cast<const XMLData *>(node) || !node->name())
        return false;
    for (const char *c = node->name(); *c; ++c) {
        if (!std::isspace(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

// The element children of a node up to the first child that is text; comments and the blanks that
// indent the file are passed over.
template <typename Visit> void forEachLeadingElement(const XMLNode *parent, Visit visit)
{
    for (XMLNode *child = parent->firstChild; child; child = child->nextSibling) {
        if (isBlank(child) || dynamic_cast<const XMLComment *>(child))
            continue;
        const XMLElement *element = toXMLElement(child);
        if (!element)
            return;
        visit(element);
    }
}

// A library name stays inside the bin folder: no folder part and no way up.
bool isPlainLibraryName(const QString &dll)
{
    return !dll.isEmpty() && !dll.contains(QLatin1Char('/')) && !dll.contains(QLatin1Char('\\')) &&
           !dll.contains(QLatin1String(".."));
}

} // namespace

SourceCodeControlProviderList::SourceCodeControlProviderList() = default;

SourceCodeControlProviderList::~SourceCodeControlProviderList()
{
    if (sourceCodeControlProviders == this)
        sourceCodeControlProviders = nullptr;
    unbind(m_owner);
}

void SourceCodeControlProviderList::bind(SourceCodeControlOwner *owner)
{
    if (m_owner != owner)
        unbind(m_owner);
    m_owner = owner;
    if (m_owner)
        m_owner->m_list = this;
    tellOwner();
}

void SourceCodeControlProviderList::unbind(SourceCodeControlOwner *owner)
{
    if (!owner || m_owner != owner)
        return;
    m_owner->setProvider(nullptr);
    m_owner->m_list = nullptr;
    m_owner = nullptr;
}

void SourceCodeControlProviderList::tellOwner()
{
    if (m_owner)
        m_owner->setProvider(m_provider, m_provider ? m_current : nullptr);
}

QString sourceCodeControlProvidersFile() { return installDir() + QStringLiteral("/bin/scproviders.xml"); }

void SourceCodeControlProviderList::readSourceCodeControlProviders(const QString &file)
{
    XMLDocument document(true);
    if (!QFile::exists(file) || !document.load(QFile::encodeName(file).constData()) || !document.root)
        return;
    QStringList names;
    forEachLeadingElement(document.root, [&](const XMLElement *providerElement) {
        auto entry = std::make_unique<SourceCodeControlProviderEntry>();
        entry->name = attributeText(providerElement, "name");
        entry->dll = attributeText(providerElement, "dll");
        entry->repositoryName = attributeText(providerElement, "repositoryname");
        entry->browse = attributeText(providerElement, "browse");
        forEachLeadingElement(providerElement, [&](const XMLElement *propertyElement) {
            if (!environmentSettings)
                return;
            EnvironmentPropertyValue *value = environmentSettings->defineSetting(new PropertyClass(propertyElement));
            registerEnvironmentProperty(QStringLiteral("Source Control"), value);
            entry->properties.append(value);
        });
        names.append(entry->name);
        m_entryList.append(entry.get());
        m_entries.push_back(std::move(entry));
    });
    if (environmentSettings) {
        if (EnvironmentPropertyValue *provider = environmentSettings->findValue(ProviderKey))
            provider->propertyClass()->setEnumerates(names);
    }
    m_current = nullptr;
}

void SourceCodeControlProviderList::loadSourceCodeControlProvider()
{
    EnvironmentPropertyValue *setting = environmentSettings ? environmentSettings->findValue(ProviderKey) : nullptr;
    if (!setting)
        return;
    const QString wanted = setting->valueText();
    SourceCodeControlProviderEntry *entry = nullptr;
    for (SourceCodeControlProviderEntry *candidate : std::as_const(m_entryList)) {
        if (candidate->name == wanted) {
            entry = candidate;
            break;
        }
    }
    if (!entry || !isPlainLibraryName(entry->dll))
        return;
    auto library = std::make_unique<QLibrary>(installDir() + QStringLiteral("/bin/") + entry->dll);
    if (!library->load())
        return;
    auto allocate = reinterpret_cast<AllocateSourceCodeControlSystemInterfaceFunction>(
        library->resolve(AllocateSourceCodeControlSystemInterfaceName));
    // Without the export the library stays loaded until the process ends.
    m_library = std::move(library);
    if (!allocate)
        return;
    m_provider = allocate();
    if (!m_provider) {
        tellOwner();
        return;
    }
    for (EnvironmentPropertyValue *value : std::as_const(entry->properties))
        m_provider->setProperty(value->propertyClass()->name(), value->valueText());
    m_current = entry;
    tellOwner();
}

void SourceCodeControlProviderList::unloadSourceCodeControlProvider()
{
    // The owner lets go of the object before its library takes it back.
    SourceCodeControlSystemProviderInterface *loaded = m_provider;
    m_provider = nullptr;
    m_current = nullptr;
    tellOwner();
    if (loaded && m_library && m_library->isLoaded()) {
        if (auto release = reinterpret_cast<ReleaseSourceCodeControlSystemInterfaceFunction>(
                m_library->resolve(ReleaseSourceCodeControlSystemInterfaceName)))
            release(loaded);
        m_library->unload();
        m_library.reset();
    }
}

void SourceCodeControlProviderList::setSourceCodeControlProviderProperty(const QString &key)
{
    if (!m_current || !m_provider)
        return;
    for (EnvironmentPropertyValue *value : std::as_const(m_current->properties)) {
        if (value->propertyClass()->name() == key)
            m_provider->setProperty(key, value->valueText());
    }
}

SourceCodeControlSettingChange sourceCodeControlSettingChange(const QString &key)
{
    if (key == EnabledKey || key == ProviderKey)
        return SourceCodeControlSettingChange::Reload;
    if (key.startsWith(SettingPrefix))
        return SourceCodeControlSettingChange::Property;
    return SourceCodeControlSettingChange::None;
}
