#pragma once

#include <QCheckBox>

class EnvironmentPropertyValue;

// A check box bound to a Boolean setting: toggling it writes the setting at once, and a change of
// the setting made elsewhere updates the box.
class PropertyCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    PropertyCheckBox(EnvironmentPropertyValue *value, const QString &text, QWidget *parent = nullptr);

    EnvironmentPropertyValue *value() const { return m_value; }

private:
    void settingChanged();

    EnvironmentPropertyValue *m_value;
};
