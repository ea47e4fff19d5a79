#pragma once

// A window's session XML as the tests compare it: written under a "Key" element, read back from
// one, and put in a form that does not depend on the order the DOM keeps attributes in.

#include "ide/app/SessionFile.h"

#include <QDomDocument>
#include <QStringList>

#include <gtest/gtest.h>

namespace windowstest {

inline QString canonical(const QDomElement &element)
{
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes << map.item(i).nodeName() + QStringLiteral("=\"") + map.item(i).nodeValue() + QLatin1Char('"');
    attributes.sort();
    QString text = QLatin1Char('<') + element.tagName();
    for (const QString &a : std::as_const(attributes))
        text += QLatin1Char(' ') + a;
    text += QLatin1Char('>');
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        text += canonical(child);
    return text + QStringLiteral("</") + element.tagName() + QLatin1Char('>');
}

inline QString canonicalText(const char *xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(QString::fromUtf8(xml))) << xml;
    return canonical(document.documentElement());
}

inline QString savedXml(SessionObject &object)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Key"));
    document.appendChild(root);
    object.save(document, root);
    return document.toString(-1);
}

inline void loadXml(SessionObject &object, const QString &text)
{
    QDomDocument document;
    document.setContent(text);
    QDomElement key = document.documentElement();
    object.load(document, key);
}

} // namespace windowstest
