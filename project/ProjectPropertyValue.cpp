#include "project/ProjectPropertyValue.h"

#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"

#include "foundation/PropertyClass.h"

ProjectPropertyValue::ProjectPropertyValue(PropertyClass *propertyClass,
                                           const QString &configuration, ProjectElement *element)
    : PropertyValue(propertyClass)
    , m_element(element)
    , m_configuration(configuration)
{
    setAutoDelete(true);
}

ProjectPropertyValue::~ProjectPropertyValue() = default;

bool ProjectPropertyValue::isReadOnly() const
{
    if (PropertyValue::isReadOnly())
        return true;
    return !propertyClass()->isConfigurable() && m_configuration != QLatin1String("Common");
}

bool ProjectPropertyValue::isInherited() const
{
    ProjectElement *node = m_element->configurationElement(m_configuration);
    return !node || !node->hasProperty(propertyClass()->name());
}

void ProjectPropertyValue::setValueText(const QString &text)
{
    theProjectSystem->setPropertyValue(m_element, propertyClass(), m_configuration, text, false);
}

QString ProjectPropertyValue::valueText() const
{
    if (propertyClass()->type() != PropertyClass::StringList)
        return theProjectSystem->getPropertyValue(m_element, propertyClass(), m_configuration);
    ProjectElement *node = m_element->configurationElement(m_configuration);
    return node ? node->getProperty(propertyClass()->name()) : QString();
}
