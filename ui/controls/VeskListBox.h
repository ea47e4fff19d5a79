#pragma once

#include <QListWidget>

// The drop-down list of the main window's combo boxes; widens itself to its longest entry when shown.
class VeskListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit VeskListBox(QWidget *parent = nullptr, const QString &name = QString());

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
};
