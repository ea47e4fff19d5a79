#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Describes a new breakpoint or edits one: every field of a breakpoint row. The fields a type does
// not use are disabled, not cleared.
class BreakpointDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BreakpointDialog(QWidget *parent = nullptr);
    ~BreakpointDialog() override;

    QComboBox *type;
    QComboBox *action;
    QLineEdit *count;
    QLineEdit *expression;
    QLineEdit *fileName;
    QLineEdit *lineNumber;
    QCheckBox *useHardware;
    QLineEdit *size;
    QComboBox *trigger;
    QLineEdit *value;
    QLineEdit *mask;
    QComboBox *comparison;
    QLabel *help;
    QPushButton *apply;
    QPushButton *cancel;

public slots:
    // Enables the fields of the type and explains it.
    void activated(int type);
};

// Chooses the breakpoint another one is chained from: a root row showing the breakpoint, one
// radio-button child per candidate.
class ChainFromDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChainFromDialog(QWidget *parent = nullptr);
    ~ChainFromDialog() override;

    QTreeWidget *list;
    QPushButton *ok;
};
