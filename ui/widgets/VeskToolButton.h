#pragma once

#include <QToolButton>

// A tool button that reports the mouse entering and leaving it.
class VeskToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit VeskToolButton(QWidget *parent = nullptr, const char *name = nullptr);

signals:
    void entered();
    void left();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
