#include "target/ObjectPropertyValue.h"

#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"

#include <QMetaEnum>
#include <QObject>
#include <QVariant>

namespace {

QMetaProperty propertyNamed(const QObject *object, const PropertyClass *definition)
{
    if (!object || !definition)
        return QMetaProperty();
    const QMetaObject *meta = object->metaObject();
    const int i = meta->indexOfProperty(definition->name().toLatin1().constData());
    return i < 0 ? QMetaProperty() : meta->property(i);
}

bool isInteger(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QStringList shownKeys(const QMetaEnum &enumeration)
{
    QStringList keys;
    for (int i = 0; i < enumeration.keyCount(); ++i)
        keys << QString::fromLatin1(enumeration.key(i)).replace(QLatin1Char('_'), QLatin1Char(' '));
    return keys;
}

} // namespace

VeskObjectPropertyValue::VeskObjectPropertyValue(QObject *object, PropertyClass *definition)
    : PropertyValue(definition), m_object(object), m_property(propertyNamed(object, definition)), m_ready(true)
{
}

VeskObjectPropertyValue::VeskObjectPropertyValue(QObject *object, const QMetaProperty &property,
                                                 const QString &group, const QString &title,
                                                 const QString &description, bool readOnly, int kind,
                                                 const QString &units)
    : m_object(object), m_property(property), m_ownsClass(true), m_forcedReadOnly(readOnly)
{
    const QString name = QString::fromLatin1(property.name());
    PropertyClass *definition = nullptr;
    const int type = property.metaType().id();
    if (property.isEnumType()) {
        definition = new PropertyClass(name, PropertyClass::Enumeration, shownKeys(property.enumerator()), group,
                                       title, description, QString());
    } else {
        int propertyType = PropertyClass::String;
        if (type == QMetaType::Bool)
            propertyType = PropertyClass::Boolean;
        else if (isInteger(type))
            propertyType = PropertyClass::Integer;
        else if (type == QMetaType::QStringList)
            propertyType = PropertyClass::StringList;
        else if (kind == 1)
            propertyType = PropertyClass::FileName;
        definition = new PropertyClass(name, propertyType, group, title, description, QString());
        // The class default stays empty, as the grid shows the property's own value.
        definition->setDefaultValue(QString());
        definition->setUnits(units);
    }
    setPropertyClass(definition);
    setReadOnly(readOnly || !property.isWritable());
    m_ready = true;
}

VeskObjectPropertyValue::~VeskObjectPropertyValue()
{
    if (m_ownsClass)
        delete propertyClass();
}

bool VeskObjectPropertyValue::isReadOnly() const
{
    if (!m_property.isValid() || !m_property.isWritable() || m_forcedReadOnly)
        return true;
    return m_ownsClass && PropertyValue::isReadOnly();
}

void VeskObjectPropertyValue::setValueText(const QString &text)
{
    if (!m_ready || !m_object || !m_property.isValid() || !m_property.isWritable())
        return;
    QVariant value;
    const int type = m_property.metaType().id();
    if (m_property.isEnumType()) {
        QString key = text;
        key.replace(QLatin1Char(' '), QLatin1Char('_'));
        bool ok = false;
        const int n = m_property.enumerator().keyToValue(key.toLatin1().constData(), &ok);
        value = ok ? n : -1;
    } else if (type == QMetaType::Bool) {
        value = text == QLatin1String("Yes");
    } else if (isInteger(type)) {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok, 10);
        value = ok ? n : 0;
        value.convert(m_property.metaType());
    } else if (type == QMetaType::QStringList) {
        value = splitList(text);
    } else {
        value = text;
    }
    m_object->setProperty(m_property.name(), value);
}

QString VeskObjectPropertyValue::valueText() const
{
    if (!m_object || !m_property.isValid())
        return QString();
    const QVariant v = m_property.read(m_object);
    if (m_property.isEnumType()) {
        const char *key = m_property.enumerator().valueToKey(v.toInt());
        return key ? QString::fromLatin1(key).replace(QLatin1Char('_'), QLatin1Char(' ')) : QString();
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case QMetaType::QStringList:
        return joinList(v.toStringList());
    default:
        return v.toString();
    }
}
