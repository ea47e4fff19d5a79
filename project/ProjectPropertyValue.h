#pragma once

#include "foundation/PropertyValue.h"

#include <QString>

class ProjectElement;

// The editable value of one property of one element in one configuration, as the properties window
// and the project dialogs bind it. Owned by the list that holds it.
class ProjectPropertyValue : public PropertyValue
{
public:
    ProjectPropertyValue(PropertyClass *propertyClass, const QString &configuration,
                         ProjectElement *element);
    ~ProjectPropertyValue() override;

    bool isReadOnly() const override;
    bool isInherited() const override;
    void setValueText(const QString &text) override;
    QString valueText() const override;

    ProjectElement *element() const { return m_element; }
    const QString &configuration() const { return m_configuration; }

private:
    ProjectElement *m_element;
    QString m_configuration;
};
