#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QTreeWidget;

// The modal "Quick Watch": an expression evaluated in a file and line (from 1) of the current frame,
// with its value, and a button that adds it to the watch window.
class QuickWatchDialog : public QDialog
{
    Q_OBJECT

public:
    QuickWatchDialog(QWidget *parent, const QString &file, int line);

    // When the text is not empty, shows it and evaluates it.
    void setExpression(const QString &text);
    QString expression() const;
    QString valueText() const;

public slots:
    void evaluate();
    void addWatch();

private:
    QString m_file;
    int m_line;
    QLineEdit *m_expression;
    QTreeWidget *m_value;
};
