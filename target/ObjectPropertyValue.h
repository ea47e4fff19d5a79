#pragma once

#include "foundation/PropertyValue.h"

#include <QPointer>

class QObject;

// A property-grid value bound by name to the Qt property of its definition's name on an object, so
// that editing the value edits that property.
class VeskObjectPropertyValue : public PropertyValue
{
public:
    VeskObjectPropertyValue(QObject *object, PropertyClass *definition);

    bool isReadOnly() const override;
    void setValueText(const QString &text) override;
    QString valueText() const override;

private:
    QPointer<QObject> m_object;
};
