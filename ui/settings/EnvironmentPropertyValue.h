#pragma once

#include "foundation/PropertyValue.h"

#include <QObject>
#include <QString>

// The value of one environment setting. Reads its text from the settings store the first time it
// is needed and writes every change through at once; the store is reached through the global
// environmentSettings.
class EnvironmentPropertyValue : public QObject, public PropertyValue
{
    Q_OBJECT

public:
    explicit EnvironmentPropertyValue(PropertyClass *propertyClass);
    ~EnvironmentPropertyValue() override;

    // An environment setting has no levels to inherit from.
    bool isInherited() const override;
    void setValueText(const QString &text) override;
    QString valueText() const override;

    // Forgets the cached text and removes the stored entry; the next read gives the default.
    // Signals nothing.
    void resetToDefault();

signals:
    void changed(EnvironmentPropertyValue *value);

private:
    mutable bool m_loaded = false;
    mutable QString m_text;
};
