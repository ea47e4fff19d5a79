#pragma once

#include <QString>
#include <QStringList>

class PropertyValue;

// The context-menu entries an owner of a property grid offers on a value (for example making a
// value set at this level inherited again). The grid never deletes it.
class PropertyOperations
{
public:
    // The entries for the value, in menu order; an empty list shows no menu.
    virtual QStringList operations(PropertyValue *value) = 0;
    // Performs the entry the user chose.
    virtual void execute(PropertyValue *value, const QString &entry) = 0;

protected:
    ~PropertyOperations() = default;
};
