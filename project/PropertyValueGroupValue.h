#pragma once

#include "project/ProjectPropertyValue.h"

class PropertyValueGroupClass;

// The value of a group property of one element in one configuration. Setting it applies the chosen
// entry: the entry's name and every property it lists are stored in the element.
class PropertyValueGroupValue : public ProjectPropertyValue
{
public:
    PropertyValueGroupValue(PropertyValueGroupClass *groupClass, ProjectElement *element,
                            const QString &configuration);
    ~PropertyValueGroupValue() override;

    void setValueText(const QString &text) override;
    // An entry that is not there falls back to the group's default entry.
    void applyGroupEntry(const QString &entryName, bool generated);
    // Removes the group's own value and the values its default entry lists.
    void useInheritedValue();

private:
    PropertyValueGroupClass *m_groupClass;
};
