#pragma once

#include "ide/windows/debug/WatchWindow.h"
#include "ui/dialogs/VeskDialog.h"

#include <QString>

class QLineEdit;

// The quick watch tree: one expression evaluated in a fixed source context, rebuilt at every
// evaluation; values typed over it are written in the same context.
class QuickWatchVariableView : public WatchVariableView
{
    Q_OBJECT

public:
    QuickWatchVariableView(QWidget *parent, const QString &file, int line);

    void evaluateExpression(const QString &expression);
    QString expression() const { return m_expression; }

    void writeValue(VariableViewItem *item, const ExpressionType &value) override;
    void itemValueChanged(VariableViewItem *item) override;

private:
    QString m_expression;
    QString m_file;
    int m_line;
};

// The modal "Quick Watch": an expression typed by the user, evaluated in a code editor's file and
// line (from 1) of the current frame, shown as a tree whose values can be edited.
class QuickWatchDialog : public VeskDialog
{
    Q_OBJECT

public:
    QuickWatchDialog(QWidget *parent, const QString &file, int line);

    // When the text is not empty, shows it all selected and evaluates it.
    void setExpression(const QString &text);
    QString expression() const;
    // The value column of the first row; empty when there is none.
    QString valueText() const;
    QuickWatchVariableView *view() const { return m_view; }
    QLineEdit *expressionEdit() const { return m_edit; }

private slots:
    void updateExpression();

private:
    QuickWatchVariableView *m_view;
    QLineEdit *m_edit;
};
