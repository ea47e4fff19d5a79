#include "ui/settings/widgets/PropertyAction.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

namespace {

QString propertyDescription(const PropertyValue *value)
{
    return value && value->propertyClass() ? value->propertyClass()->longDescription() : QString();
}

QString propertyDisplayName(const PropertyValue *value)
{
    return value && value->propertyClass() ? value->propertyClass()->shortDescription() : QString();
}

} // namespace

PropertyAction::PropertyAction(PropertyValue *value, const QString &text, const QIcon &icon,
                               const QString &menuText, const QKeySequence &accel, QObject *parent,
                               const char *name)
    : VeskAction(text, icon, menuText, accel, parent, name, false), m_value(value)
{
    setCheckable(true);
    setStatusTip(propertyDescription(m_value));
    // A click toggles the QAction without passing through setOn, so the state change writes too.
    connect(this, &QAction::toggled, this, [this](bool on) {
        if (m_value)
            m_value->setValue(on);
    });
    if (m_value)
        setOn(m_value->boolValue());
    if (environmentSettings)
        connect(environmentSettings, &EnvironmentSettings::settingChanged, this, &PropertyAction::settingChanged);
}

void PropertyAction::setOn(bool on)
{
    setChecked(on);
    // Written even when the state did not change, so the stored text becomes the Boolean's entry.
    if (m_value)
        m_value->setValue(on);
}

void PropertyAction::settingChanged()
{
    if (m_value)
        setOn(m_value->boolValue());
}

PropertyValueAction::PropertyValueAction(PropertyValue *value, const QString &choiceText, const QString &menuText,
                                         const QKeySequence &accel, QObject *parent, const char *name)
    : VeskAction(propertyDisplayName(value), QIcon(), menuText, accel, parent, name, false), m_value(value),
      m_choiceText(choiceText)
{
    setStatusTip(propertyDescription(m_value));
    connect(this, &QAction::toggled, this, [this](bool on) {
        if (on && m_value)
            m_value->setValue(m_choiceText);
    });
    if (environmentSettings)
        connect(environmentSettings, &EnvironmentSettings::settingChanged, this,
                &PropertyValueAction::settingChanged);
}

void PropertyValueAction::setOn(bool on)
{
    setChecked(on);
    if (on && m_value)
        m_value->setValue(m_choiceText);
}

void PropertyValueAction::settingChanged()
{
    if (m_value && m_value->valueText() == m_choiceText)
        setOn(true);
}
