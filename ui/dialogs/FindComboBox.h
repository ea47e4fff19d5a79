#pragma once

#include <QComboBox>

// An editable combo box whose list is the history of texts searched for, newest first.
class FindComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit FindComboBox(QWidget *parent = nullptr);

    // Puts the current text at the front of the history (once).
    void rememberCurrentText();
    QStringList history() const;

signals:
    void textChanged(const QString &text);
};

// The find-text box: a find combo box whose context menu inserts regular-expression pieces.
class FindStringComboBox : public FindComboBox
{
    Q_OBJECT

public:
    explicit FindStringComboBox(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
