#pragma once

#include <QComboBox>

class EnvironmentPropertyValue;

// An editable combo box whose list is a string-list setting kept newest first. Typed text goes to
// the top of the box's own list; only rememberCurrentText stores it in the setting, and every
// change of the setting rebuilds the list with entry 0 current.
class PropertyHistoryComboBox : public QComboBox
{
    Q_OBJECT

public:
    PropertyHistoryComboBox(EnvironmentPropertyValue *value, QWidget *parent = nullptr, bool allowEmpty = false);

    EnvironmentPropertyValue *value() const { return m_value; }
    bool allowEmpty() const { return m_allowEmpty; }

    // Puts the edit text at the front of the history. Without a bound setting the box's own list
    // keeps it.
    void rememberCurrentText();
    QStringList history() const;

protected slots:
    void propertyChanged();

private:
    EnvironmentPropertyValue *m_value;
    bool m_allowEmpty;
};
