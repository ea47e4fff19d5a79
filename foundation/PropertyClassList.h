#pragma once

#include <QList>

class PropertyClass;

// A subsystem's collection of definitions. It does not own them.
class PropertyClassList : public QList<PropertyClass *>
{
public:
    // Appends the pointer unless that very pointer is already listed.
    void appendUnique(PropertyClass *propertyClass)
    {
        if (!contains(propertyClass))
            append(propertyClass);
    }
};
