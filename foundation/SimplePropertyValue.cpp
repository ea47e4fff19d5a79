#include "foundation/SimplePropertyValue.h"

SimplePropertyValue::SimplePropertyValue(PropertyClass *propertyClass, const QString &text)
    : PropertyValue(propertyClass)
{
    setReadOnly(true);
    setAutoDelete(true);
    setValueText(text);
}

SimplePropertyValue::~SimplePropertyValue() = default;

void SimplePropertyValue::setValueText(const QString &text)
{
    m_text = text;
}

QString SimplePropertyValue::valueText() const
{
    return m_text;
}
