#include "foundation/PropertyValue.h"

#include "foundation/Macros.h"
#include "foundation/PropertyClass.h"

#include <QtGlobal>

PropertyValue::PropertyValue(PropertyClass *propertyClass)
    : m_readOnly(propertyClass ? propertyClass->isReadOnly() : true),
      m_bound(propertyClass != nullptr),
      m_class(propertyClass)
{
}

PropertyValue::PropertyValue() = default;

PropertyValue::~PropertyValue() = default;

bool PropertyValue::isReadOnly() const
{
    return m_readOnly;
}

bool PropertyValue::isInherited() const
{
    return true;
}

void PropertyValue::setPropertyClass(PropertyClass *propertyClass)
{
    if (!propertyClass)
        return;
    m_class = propertyClass;
    m_readOnly = propertyClass->isReadOnly();
    setValueText(propertyClass->defaultValue());
    m_bound = true;
}

int PropertyValue::classType() const
{
    // An unbound value has no choices and no number type: it takes the text paths only.
    return m_class ? m_class->type() : PropertyClass::String;
}

QString PropertyValue::effectiveText() const
{
    QString text = valueText();
    if (text.isEmpty() && m_class)
        text = m_class->defaultValue();
    return text;
}

void PropertyValue::setValue(const QByteArray &text)
{
    setValueText(QString::fromUtf8(text));
}

void PropertyValue::setValue(const QString &text)
{
    setValueText(text);
}

void PropertyValue::setValue(const char *text)
{
    setValueText(QString::fromUtf8(text));
}

void PropertyValue::setValue(const QStringList &list)
{
    setValueText(joinList(list));
}

void PropertyValue::setValue(int n)
{
    switch (classType()) {
    case PropertyClass::Boolean:
    case PropertyClass::Enumeration: {
        const QStringList entries = m_class->enumerates();
        if (n >= 0 && n < entries.size()) {
            setValueText(entries.at(n));
        } else {
            qWarning("PropertyValue::setValue(int): Setting an enumeration to a value which isn't in "
                     "its enumerates");
            setValueText(QString());
        }
        break;
    }
    case PropertyClass::Integer:
    case PropertyClass::IntegerRange:
        setValueText(QString::number(n));
        break;
    default:
        qWarning("PropertyValue::setValue(int): Setting a non-integer property");
        break;
    }
}

void PropertyValue::setValue(bool b)
{
    // The text names the int overload on purpose: it is the text users of the model search for.
    if (classType() != PropertyClass::Boolean)
        qWarning("PropertyValue::setValue(int): Setting a non-Boolean property");
    setValue(b ? 1 : 0);
}

void PropertyValue::setValue(const QRect &rect)
{
    setValueText(QStringLiteral("%1,%2,%3,%4")
                     .arg(rect.left())
                     .arg(rect.top())
                     .arg(rect.width())
                     .arg(rect.height()));
}

QStringList PropertyValue::stringListValue(bool keepEmpty) const
{
    return splitList(effectiveText(), keepEmpty);
}

int PropertyValue::intValue() const
{
    const QString text = effectiveText();
    const int type = classType();
    if (type == PropertyClass::Boolean || type == PropertyClass::Enumeration) {
        const int index = m_class->enumerates().indexOf(text);
        return index < 0 ? 0 : index;
    }
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok ? n : 0;
}

bool PropertyValue::boolValue() const
{
    const QString text = effectiveText();
    if (m_class) {
        const QStringList entries = m_class->enumerates();
        if (!entries.isEmpty() && text == entries.at(0))
            return false;
        if (entries.size() > 1 && text == entries.at(1))
            return true;
    }
    const QString lower = text.toLower();
    return lower == QLatin1String("true") || lower == QLatin1String("yes") || lower == QLatin1String("1");
}

QRect PropertyValue::rectValue() const
{
    const QStringList parts = valueText().split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return QRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return QRect();
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}
