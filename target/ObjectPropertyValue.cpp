#include "target/ObjectPropertyValue.h"

#include "foundation/PropertyClass.h"

#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace {

QMetaProperty metaProperty(const QObject *object, const PropertyClass *definition)
{
    if (!object || !definition)
        return QMetaProperty();
    const QMetaObject *meta = object->metaObject();
    const int i = meta->indexOfProperty(definition->name().toLatin1().constData());
    return i < 0 ? QMetaProperty() : meta->property(i);
}

} // namespace

VeskObjectPropertyValue::VeskObjectPropertyValue(QObject *object, PropertyClass *definition)
    : PropertyValue(definition), m_object(object)
{
}

bool VeskObjectPropertyValue::isReadOnly() const
{
    const QMetaProperty p = metaProperty(m_object, propertyClass());
    return !p.isValid() || !p.isWritable();
}

void VeskObjectPropertyValue::setValueText(const QString &text)
{
    const QMetaProperty p = metaProperty(m_object, propertyClass());
    if (!p.isValid() || !p.isWritable())
        return;
    if (p.metaType().id() == QMetaType::Bool)
        p.write(m_object, text == QLatin1String("Yes"));
    else
        p.write(m_object, text);
}

QString VeskObjectPropertyValue::valueText() const
{
    const QMetaProperty p = metaProperty(m_object, propertyClass());
    if (!p.isValid())
        return QString();
    const QVariant v = p.read(m_object);
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    return v.toString();
}
