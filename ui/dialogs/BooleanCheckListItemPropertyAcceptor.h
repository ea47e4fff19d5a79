#pragma once

#include "ui/dialogs/PropertyAcceptorInterface.h"

#include <QTreeWidgetItem>

// A check-box list item that edits one Boolean setting, written back on accept.
class BooleanCheckListItemPropertyAcceptor : public QTreeWidgetItem, public PropertyAcceptorInterface
{
public:
    BooleanCheckListItemPropertyAcceptor(QTreeWidgetItem *parent, const QString &text, PropertyValue *value);

    bool isOn() const { return checkState(0) == Qt::Checked; }
    void setOn(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
    void accept() override;
};
