#pragma once

#include "ui/settings/widgets/PropertyHistoryComboBox.h"

// An editable combo box whose list is a history setting, newest first; rememberCurrentText puts
// the current text at the front of it.
class FindComboBox : public PropertyHistoryComboBox
{
    Q_OBJECT

public:
    FindComboBox(EnvironmentPropertyValue *history, QWidget *parent = nullptr, bool allowEmpty = false);

signals:
    void textChanged(const QString &text);
};

// The find-text box over "Text Editor/Find/History": a find combo box whose context menu inserts
// regular-expression pieces.
class FindStringComboBox : public FindComboBox
{
    Q_OBJECT

public:
    explicit FindStringComboBox(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// The replacement-text box over "Text Editor/Replace/History"; an empty replacement is remembered
// like any other.
class ReplaceStringComboBox : public FindComboBox
{
    Q_OBJECT

public:
    explicit ReplaceStringComboBox(QWidget *parent = nullptr);
};
