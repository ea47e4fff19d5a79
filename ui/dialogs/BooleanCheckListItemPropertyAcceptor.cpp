#include "ui/dialogs/BooleanCheckListItemPropertyAcceptor.h"

#include "foundation/PropertyValue.h"

BooleanCheckListItemPropertyAcceptor::BooleanCheckListItemPropertyAcceptor(QTreeWidgetItem *parent,
                                                                           const QString &text,
                                                                           PropertyValue *value)
    : QTreeWidgetItem(parent, QStringList(text)), PropertyAcceptorInterface(value)
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setOn(m_value && m_value->boolValue());
}

void BooleanCheckListItemPropertyAcceptor::accept()
{
    if (m_value)
        m_value->setValue(isOn());
}
