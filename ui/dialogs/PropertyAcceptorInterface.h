#pragma once

class PropertyValue;

// Widgets and list items of option pages that write what the user edited back into a property
// value when the options dialog is accepted.
class PropertyAcceptorInterface
{
public:
    explicit PropertyAcceptorInterface(PropertyValue *value) : m_value(value) {}
    virtual ~PropertyAcceptorInterface() = default;

    virtual void accept() = 0;
    PropertyValue *propertyValue() const { return m_value; }

protected:
    PropertyValue *m_value;  // not owned
};
