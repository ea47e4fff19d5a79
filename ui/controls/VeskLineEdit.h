#pragma once

#include <QLineEdit>

// A line edit with a one-pixel plain box frame.
class VeskLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit VeskLineEdit(QWidget *parent = nullptr, const QString &name = QString());

    int lineWidth() const { return 1; }
    int frameStyle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
