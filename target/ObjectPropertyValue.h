#pragma once

#include "foundation/PropertyValue.h"

#include <QMetaProperty>
#include <QPointer>

class QObject;

// A property-grid value bound to one Qt property of an object, so that editing the value edits that
// property. Enumerations show their key names with every "_" as a blank, Booleans "Yes" and "No",
// string lists the ";" list text.
class VeskObjectPropertyValue : public PropertyValue
{
public:
    // Bound to a predefined definition: the Qt property named by the definition's key.
    VeskObjectPropertyValue(QObject *object, PropertyClass *definition);
    // Makes and owns its definition, typed from the property's current value; kind 1 shows a plain
    // text property as a file name.
    VeskObjectPropertyValue(QObject *object, const QMetaProperty &property, const QString &group,
                            const QString &title, const QString &description, bool readOnly, int kind,
                            const QString &units);
    ~VeskObjectPropertyValue() override;

    bool isReadOnly() const override;
    bool isInherited() const override { return true; }
    void setValueText(const QString &text) override;
    QString valueText() const override;

    QObject *object() const { return m_object; }
    const QMetaProperty &metaProperty() const { return m_property; }

private:
    QPointer<QObject> m_object;
    QMetaProperty m_property;
    bool m_ownsClass = false;
    bool m_ready = false;
    bool m_forcedReadOnly = false;
};
