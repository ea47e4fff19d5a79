#pragma once

#include "foundation/PropertyClass.h"

#include <QString>
#include <QStringList>

class XMLElement;

// A property whose choices are the entries of a "group" element of a property-groups file; each
// entry stands for a set of project property values. The element lives in the file's document, so
// the file outlives the class.
class PropertyValueGroupClass : public PropertyClass
{
public:
    explicit PropertyValueGroupClass(const XMLElement *group);
    ~PropertyValueGroupClass() override;

    QString groupName() const;
    // The first "groupEntry" child of that exact name, or null.
    const XMLElement *findEntry(const QString &entryName) const;
    const XMLElement *groupElement() const { return m_group; }

private:
    const XMLElement *m_group;
};

// The "name" attributes of the entry's children with that tag, in document order.
QStringList groupEntryChildNames(const XMLElement *entry, const QString &tag);
// The "value" of the first child with that tag and name, null when there is none; its
// "configuration", when it has one, replaces configuration.
QString groupEntryChildValue(const XMLElement *entry, const QString &tag, const QString &name,
                             QString &configuration);
