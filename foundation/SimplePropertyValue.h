#pragma once

#include "foundation/PropertyValue.h"

// A value that keeps its text itself. Made read-only and auto-delete, for information rows that the
// list showing them owns.
class SimplePropertyValue : public PropertyValue
{
public:
    SimplePropertyValue(PropertyClass *propertyClass, const QString &text);
    ~SimplePropertyValue() override;

    void setValueText(const QString &text) override;
    QString valueText() const override;

private:
    QString m_text;
};
