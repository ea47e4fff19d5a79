#include "ui/settings/widgets/PropertyHistoryComboBox.h"

#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

PropertyHistoryComboBox::PropertyHistoryComboBox(EnvironmentPropertyValue *value, QWidget *parent, bool allowEmpty)
    : QComboBox(parent), m_value(value), m_allowEmpty(allowEmpty)
{
    setEditable(true);
    setInsertPolicy(QComboBox::InsertAtTop);
    setDuplicatesEnabled(false);
    if (m_value) {
        connect(m_value, &EnvironmentPropertyValue::changed, this, &PropertyHistoryComboBox::propertyChanged);
        propertyChanged();
    }
}

void PropertyHistoryComboBox::propertyChanged()
{
    clear();
    addItems(m_value->stringListValue(m_allowEmpty));
    if (count() > 0)
        setCurrentIndex(0);
}

void PropertyHistoryComboBox::rememberCurrentText()
{
    const QString text = currentText();
    if (m_value) {
        addToHistory(m_value, text, m_allowEmpty);
        return;
    }
    if (text.isEmpty() && !m_allowEmpty)
        return;
    const int at = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at == 0)
        return;
    if (at > 0)
        removeItem(at);
    insertItem(0, text);
    setCurrentIndex(0);
}

QStringList PropertyHistoryComboBox::history() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << itemText(i);
    return texts;
}
