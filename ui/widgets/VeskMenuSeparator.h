#pragma once

#include <QWidget>

// A line that looks like a popup-menu separator (orientation 0) or a thin vertical rule (1).
class VeskMenuSeparator : public QWidget
{
public:
    VeskMenuSeparator(QWidget *parent, int orientation);
    ~VeskMenuSeparator() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_orientation;
};
