#pragma once

#include <QList>

#include <utility>

class PropertyClass;
class PropertyValue;

// The values an object shows. The list deletes only the values marked auto-delete, when it goes.
class PropertyValueList : public QList<PropertyValue *>
{
public:
    // autoDelete: the properties window deletes the list itself when it replaces or removes it.
    explicit PropertyValueList(bool autoDelete = false);
    ~PropertyValueList();

    // A copy would delete the auto-delete values twice; a move hands them over.
    PropertyValueList(const PropertyValueList &) = delete;
    PropertyValueList &operator=(const PropertyValueList &) = delete;
    PropertyValueList(PropertyValueList &&other) noexcept
        : QList<PropertyValue *>(std::move(other)), m_autoDelete(other.m_autoDelete)
    {
        other.clear();
    }

    bool autoDelete() const { return m_autoDelete; }

    // The first value of that class, else null.
    PropertyValue *find(const PropertyClass *propertyClass) const;
    // Appends unless a value of the same class is listed; a null or unbound value is refused with
    // a warning.
    void appendUnique(PropertyValue *value);

private:
    bool m_autoDelete;
};
