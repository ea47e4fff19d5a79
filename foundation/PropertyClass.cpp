#include "foundation/PropertyClass.h"

#include "foundation/XMLDocument.h"

#include <QtGlobal>

#include <climits>

namespace {

// Indexed by type code.
const char *const typeWords[PropertyClass::TypeCount] = {
    "Boolean", "Integer", "IntegerHex", "IntegerRange", "String", "FileName", "ProjFileName", "Binary",
    "AID", "StringList", "DirPath", "DirPathList", "Enumeration", "Color", "Font", "FixedPitchFont",
    "Custom",
};

QString attributeText(const XMLElement *element, const char *name)
{
    return QString::fromUtf8(element->attribute(name));
}

} // namespace

PropertyClass::PropertyClass() = default;

PropertyClass::PropertyClass(const QString &name, int type, const QString &group,
                             const QString &shortDescription, const QString &longDescription,
                             const QString &defaultValue)
    : m_name(name),
      m_group(group),
      m_shortDescription(shortDescription),
      m_longDescription(longDescription),
      m_defaultValue(defaultValue),
      m_type(type)
{
    if (type == Boolean && defaultValue.isNull())
        m_defaultValue = QStringLiteral("No");
}

PropertyClass::PropertyClass(const QString &name, int type, int minimum, int maximum,
                             const QString &group, const QString &shortDescription,
                             const QString &longDescription, int defaultValue)
    : m_name(name),
      m_group(group),
      m_shortDescription(shortDescription),
      m_longDescription(longDescription),
      m_defaultValue(QString::number(defaultValue)),
      m_type(type),
      m_minimum(minimum),
      m_maximum(maximum)
{
}

PropertyClass::PropertyClass(const QString &name, const QString &group, const QString &shortDescription,
                             const QString &longDescription, int defaultIndex, const QStringList &entries)
    : m_name(name),
      m_group(group),
      m_shortDescription(shortDescription),
      m_longDescription(longDescription),
      m_type(Boolean),
      m_enumeration(entries)
{
    if (defaultIndex >= 0 && defaultIndex < entries.size())
        m_defaultValue = entries.at(defaultIndex);
    else
        qWarning("PropertyClass::PropertyClass: Default index %d out of range for \"%s\"", defaultIndex,
                 qPrintable(name));
}

PropertyClass::PropertyClass(const QString &name, int type, const QStringList &entries,
                             const QString &group, const QString &shortDescription,
                             const QString &longDescription, const QString &defaultValue)
    : m_name(name),
      m_group(group),
      m_shortDescription(shortDescription),
      m_longDescription(longDescription),
      m_defaultValue(defaultValue),
      m_type(type),
      m_enumeration(entries)
{
}

PropertyClass::PropertyClass(const XMLElement *element)
{
    if (!element)
        return;
    m_name = attributeText(element, "name");
    m_type = typeFromWord(attributeText(element, "type"));
    m_group = attributeText(element, "group");
    m_shortDescription = attributeText(element, "short");
    m_longDescription = attributeText(element, "long");
    if (element->hasAttribute("default"))
        m_defaultValue = attributeText(element, "default");
    bool ok = false;
    if (element->hasAttribute("minimum")) {
        const uint minimum = attributeText(element, "minimum").toUInt(&ok, 10);
        if (ok)
            m_minimum = static_cast<int>(qMin<uint>(minimum, INT_MAX));
    }
    if (element->hasAttribute("maximum")) {
        const uint maximum = attributeText(element, "maximum").toUInt(&ok, 10);
        if (ok)
            m_maximum = static_cast<int>(qMin<uint>(maximum, INT_MAX));
    }
    m_enumeration = attributeText(element, "enumeration").split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

PropertyClass::~PropertyClass() = default;

QStringList PropertyClass::enumerates() const
{
    if (m_type == Boolean && m_enumeration.isEmpty())
        return {QStringLiteral("No"), QStringLiteral("Yes")};
    return m_enumeration;
}

QString PropertyClass::typeWord(int type)
{
    if (type < 0 || type >= TypeCount)
        return QString();
    return QString::fromLatin1(typeWords[type]);
}

int PropertyClass::typeFromWord(const QString &word)
{
    for (int type = 0; type < TypeCount; ++type) {
        if (word == QLatin1String(typeWords[type]))
            return type;
    }
    return Boolean;
}
