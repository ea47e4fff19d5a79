#pragma once

#include "ui/options/PropertyOperations.h"

// The context-menu entries of the project window's property values: "Use &Inherited Value" for a
// value set at its own level, "&Open" for file names.
class ProjectPropertyOperations : public PropertyOperations
{
public:
    QStringList operations(PropertyValue *value) override;
    void execute(PropertyValue *value, const QString &entry) override;
};
