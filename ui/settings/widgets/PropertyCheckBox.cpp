#include "ui/settings/widgets/PropertyCheckBox.h"

#include "foundation/PropertyClass.h"
#include "ui/settings/EnvironmentPropertyValue.h"

PropertyCheckBox::PropertyCheckBox(EnvironmentPropertyValue *value, const QString &text, QWidget *parent)
    : QCheckBox(text, parent), m_value(value)
{
    if (!m_value)
        return;
    if (m_value->propertyClass())
        setWhatsThis(m_value->propertyClass()->longDescription());
    setChecked(m_value->boolValue());
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (m_value->boolValue() != on)
            m_value->setValue(on);
    });
    connect(m_value, &EnvironmentPropertyValue::changed, this, &PropertyCheckBox::settingChanged);
}

void PropertyCheckBox::settingChanged()
{
    const bool on = m_value->boolValue();
    if (isChecked() != on)
        setChecked(on);
}
