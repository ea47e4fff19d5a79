#include "target/ObjectTreeObject.h"

ObjectTreeObject::ObjectTreeObject(QObject *parent, const QString &name) : QObject(parent)
{
    setObjectName(name);
}

ObjectTreeObject::~ObjectTreeObject() = default;

QString ObjectTreeObject::pixmap() const
{
    return QString();
}

bool ObjectTreeObject::isActive() const
{
    return false;
}

bool ObjectTreeObject::propertyInfo(const QString &property, ObjectPropertyInfo &out) const
{
    auto it = m_propertyInfo.constFind(property);
    if (it == m_propertyInfo.constEnd())
        return false;
    out = *it;
    return true;
}

bool ObjectTreeObject::isPropertyVisible(const PropertyClass *) const
{
    return true;
}

PropertyValue *ObjectTreeObject::findChild(const PropertyClass *) const
{
    return nullptr;
}

void ObjectTreeObject::setPropertyInfo(const QString &property, const ObjectPropertyInfo &info)
{
    m_propertyInfo.insert(property, info);
}

PropertyClass *ObjectTreeObject::propertyDefinition(const QString &) const
{
    return nullptr;
}

bool ObjectTreeObject::isPropertyShown(const QString &property) const
{
    const PropertyClass *definition = propertyDefinition(property);
    return !definition || isPropertyVisible(definition);
}

PropertyValue *ObjectTreeObject::propertyValue(const QString &property) const
{
    const PropertyClass *definition = propertyDefinition(property);
    return definition ? findChild(definition) : nullptr;
}
