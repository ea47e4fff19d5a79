#include "project/PropertyValueGroupValue.h"

#include "project/ProjectSystem.h"
#include "project/PropertyValueGroupClass.h"
#include "project/SolutionText.h"

#include "foundation/XMLDocument.h"

#include <cstring>

namespace {

template <typename F> void forEachProperty(const XMLElement *entry, F f)
{
    for (const XMLNode *n = entry->firstChild; n; n = n->nextSibling) {
        const XMLElement *e = toXMLElement(n);
        if (e && std::strcmp(e->name(), "property") == 0)
            f(e);
    }
}

} // namespace

PropertyValueGroupValue::PropertyValueGroupValue(PropertyValueGroupClass *groupClass,
                                                 ProjectElement *element,
                                                 const QString &configuration)
    : ProjectPropertyValue(groupClass, configuration, element)
    , m_groupClass(groupClass)
{
}

PropertyValueGroupValue::~PropertyValueGroupValue() = default;

void PropertyValueGroupValue::setValueText(const QString &text)
{
    applyGroupEntry(text, false);
}

void PropertyValueGroupValue::applyGroupEntry(const QString &entryName, bool generated)
{
    QString chosen = entryName;
    const XMLElement *entry = m_groupClass->findEntry(entryName);
    if (!entry) {
        chosen = m_groupClass->defaultValue();
        entry = m_groupClass->findEntry(chosen);
    }
    theProjectSystem->setPropertyValue(element(), m_groupClass, configuration(), chosen, generated);
    if (!entry)
        return;
    forEachProperty(entry, [&](const XMLElement *p) {
        const QString cfg = p->hasAttribute("configuration")
                                ? decodeXmlText(p->attribute("configuration"))
                                : configuration();
        QString value = decodeXmlText(p->attribute("value"));
        if (value.isNull())
            value = QStringLiteral("");
        theProjectSystem->setPropertyValue(element(), decodeXmlText(p->attribute("name")), cfg,
                                           value, generated);
    });
}

void PropertyValueGroupValue::useInheritedValue()
{
    theProjectSystem->removePropertyValue(element(), m_groupClass, configuration());
    const XMLElement *entry = m_groupClass->findEntry(m_groupClass->defaultValue());
    if (!entry)
        return;
    forEachProperty(entry, [&](const XMLElement *p) {
        const QString cfg = p->hasAttribute("configuration")
                                ? decodeXmlText(p->attribute("configuration"))
                                : configuration();
        theProjectSystem->removePropertyValue(element(), decodeXmlText(p->attribute("name")), cfg);
    });
}
