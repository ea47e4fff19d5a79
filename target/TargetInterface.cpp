#include "target/TargetInterface.h"

#include "target/ObjectPropertyValue.h"
#include "target/TargetMemoryInterface.h"

#include "build/BuildSystem.h"
#include "build/StandardBuildSystem.h"
#include "foundation/PropertyClass.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

#include <cstdio>

TargetInterface::TargetInterface(std::uint32_t capabilities, QObject *parent, const QString &name)
    : ObjectTreeObject(parent, name), ESClass("TargetInterface"), m_capabilities(capabilities),
      m_deviceIdValue(std::make_unique<VeskObjectPropertyValue>(this, deviceIdDefinition())),
      m_loaderEraseAllValue(std::make_unique<VeskObjectPropertyValue>(this, loaderEraseAllDefinition()))
{
}

TargetInterface::~TargetInterface() = default;

PropertyClass *TargetInterface::deviceIdDefinition()
{
    static PropertyClass definition(QStringLiteral("device_id"), PropertyClass::String, QStringLiteral("Current"),
                                    QStringLiteral("Device Type"),
                                    QStringLiteral("The detected type of the currently connected target device."));
    return &definition;
}

PropertyClass *TargetInterface::loaderEraseAllDefinition()
{
    static PropertyClass definition(
        QStringLiteral("loaderEraseAll"), PropertyClass::Boolean, QStringLiteral("Loader"), QStringLiteral("Erase All"),
        QStringLiteral("Erase all erasable memory rather than individual segments when downloading."));
    return &definition;
}

QString TargetInterface::pixmap() const
{
    return isConnected() ? QStringLiteral("target-connected") : QStringLiteral("chip");
}

bool TargetInterface::isActive() const
{
    return isConnected();
}

bool TargetInterface::isPropertyVisible(const PropertyClass *definition) const
{
    if (definition == deviceIdDefinition() || definition != loaderEraseAllDefinition())
        return true;
    return (m_capabilities & TargetCapability::LoaderErase) != 0;
}

PropertyValue *TargetInterface::findChild(const PropertyClass *definition) const
{
    if (definition == deviceIdDefinition())
        return m_deviceIdValue.get();
    if (definition == loaderEraseAllDefinition())
        return m_loaderEraseAllValue.get();
    return nullptr;
}

PropertyClass *TargetInterface::propertyDefinition(const QString &property) const
{
    if (property == deviceIdDefinition()->name())
        return deviceIdDefinition();
    if (property == loaderEraseAllDefinition()->name())
        return loaderEraseAllDefinition();
    return nullptr;
}

bool TargetInterface::supportsConnectionCheck() const
{
    return false;
}

bool TargetInterface::isConnectionLost()
{
    return false;
}

TargetMemoryInterface *TargetInterface::secondaryMemoryInterface()
{
    return nullptr;
}

TargetRegisterInterface *TargetInterface::registers()
{
    return nullptr;
}

std::uint32_t TargetInterface::executionCount()
{
    return 0;
}

bool TargetInterface::matchesProcessor(const QString &)
{
    return true;
}

std::uint32_t TargetInterface::capabilities() const
{
    return m_capabilities;
}

void TargetInterface::attach()
{
    executeAttachScript();
}

void TargetInterface::loadLoader() {}

void TargetInterface::unloadLoader() {}

bool TargetInterface::loaderEraseAll() const
{
    return m_loaderEraseAll;
}

int TargetInterface::interruptCount()
{
    return 0;
}

void TargetInterface::interruptInfo(int, int &, QString &, QString &) {}

QString TargetInterface::addressText(std::uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", address);
    return QString::fromLatin1(text);
}

void TargetInterface::bindToProject(ProjectElement *project, const QString &configuration)
{
    m_project = project;
    m_configuration = configuration;
}

void TargetInterface::raiseInterrupt(int) {}

QString TargetInterface::projectProperty(const PropertyClass *definition, bool expandMacros) const
{
    if (!m_project || m_configuration.isEmpty() || !definition)
        return QString();
    if (expandMacros)
        return theBuildSystem ? theBuildSystem->expandedPropertyValue(m_project, definition, m_configuration)
                              : QString();
    return theProjectSystem ? theProjectSystem->getPropertyValue(m_project, definition, m_configuration) : QString();
}

QString TargetInterface::projectProperty(const QString &name, bool expandMacros) const
{
    if (!theBuildSystem)
        return QString();
    return projectProperty(theBuildSystem->findPropertyClass(name), expandMacros);
}

QString TargetInterface::memoryMapFilePath() const
{
    auto *system = dynamic_cast<StandardBuildSystem *>(theBuildSystem);
    QString path;
    if (!m_project || m_configuration.isEmpty() || !system || !system->getMemoryMapFile(m_project, m_configuration, path))
        return QString();
    return path;
}

QString TargetInterface::deviceId() const
{
    return isConnected() ? m_deviceId : QString();
}

QString TargetInterface::description() const
{
    return deviceId();
}

void TargetInterface::setDeviceId(const QString &id)
{
    m_deviceId = id;
}

void TargetInterface::setLoaderEraseAll(bool eraseAll)
{
    m_loaderEraseAll = eraseAll;
}

void TargetInterface::reconnectIfConnected()
{
    if (isConnected()) {
        disconnect();
        connect();
    }
}
