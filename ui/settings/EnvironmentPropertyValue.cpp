#include "ui/settings/EnvironmentPropertyValue.h"

#include "foundation/PropertyClass.h"
#include "ui/settings/EnvironmentSettings.h"

EnvironmentPropertyValue::EnvironmentPropertyValue(PropertyClass *propertyClass)
    : PropertyValue(propertyClass)
{
}

EnvironmentPropertyValue::~EnvironmentPropertyValue() = default;

bool EnvironmentPropertyValue::isInherited() const
{
    return true;
}

QString EnvironmentPropertyValue::valueText() const
{
    if (!m_loaded) {
        m_loaded = true;
        if (environmentSettings && propertyClass())
            m_text = environmentSettings->readEntry(propertyClass());
        else if (propertyClass())
            m_text = propertyClass()->defaultValue();
    }
    return m_text;
}

void EnvironmentPropertyValue::setValueText(const QString &text)
{
    const QString current = valueText();
    m_text = text;
    if (current == text)
        return;
    if (environmentSettings && propertyClass())
        environmentSettings->writeEntry(propertyClass(), text);
    emit changed(this);
}

void EnvironmentPropertyValue::resetToDefault()
{
    m_loaded = false;
    if (environmentSettings && propertyClass())
        environmentSettings->removeEntry(propertyClass());
}
