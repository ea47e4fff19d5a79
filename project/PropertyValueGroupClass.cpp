#include "project/PropertyValueGroupClass.h"

#include "project/SolutionText.h"

#include "foundation/XMLDocument.h"

#include <cstring>

namespace {

QString attributeText(const XMLElement *element, const char *name)
{
    return decodeXmlText(element->attribute(name));
}

template <typename F> void forEachChildElement(const XMLElement *parent, const char *tag, F f)
{
    for (const XMLNode *n = parent->firstChild; n; n = n->nextSibling) {
        const XMLElement *e = toXMLElement(n);
        if (e && std::strcmp(e->name(), tag) == 0 && !f(e))
            return;
    }
}

} // namespace

PropertyValueGroupClass::PropertyValueGroupClass(const XMLElement *group)
    : m_group(group)
{
    setName(attributeText(group, "name"));
    setGroup(attributeText(group, "group"));
    setShortDescription(attributeText(group, "short"));
    setLongDescription(attributeText(group, "long"));
    setDefaultValue(attributeText(group, "default"));
    setType(Enumeration);
    QStringList entries;
    forEachChildElement(group, "groupEntry", [&](const XMLElement *e) {
        entries.append(attributeText(e, "name"));
        return true;
    });
    setEnumerates(entries);
}

PropertyValueGroupClass::~PropertyValueGroupClass() = default;

QString PropertyValueGroupClass::groupName() const
{
    return attributeText(m_group, "name");
}

const XMLElement *PropertyValueGroupClass::findEntry(const QString &entryName) const
{
    const XMLElement *found = nullptr;
    forEachChildElement(m_group, "groupEntry", [&](const XMLElement *e) {
        if (attributeText(e, "name") == entryName) {
            found = e;
            return false;
        }
        return true;
    });
    return found;
}

QStringList groupEntryChildNames(const XMLElement *entry, const QString &tag)
{
    QStringList names;
    if (!entry)
        return names;
    const QByteArray t = tag.toUtf8();
    forEachChildElement(entry, t.constData(), [&](const XMLElement *e) {
        names.append(attributeText(e, "name"));
        return true;
    });
    return names;
}

QString groupEntryChildValue(const XMLElement *entry, const QString &tag, const QString &name,
                             QString &configuration)
{
    QString value;
    if (!entry)
        return value;
    const QByteArray t = tag.toUtf8();
    forEachChildElement(entry, t.constData(), [&](const XMLElement *e) {
        if (attributeText(e, "name") != name)
            return true;
        value = attributeText(e, "value");
        if (value.isNull())
            value = QStringLiteral("");
        if (e->hasAttribute("configuration"))
            configuration = attributeText(e, "configuration");
        return false;
    });
    return value;
}
